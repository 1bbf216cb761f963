#pragma once
#include <wx/app.h>

// The application object: brings up the main window for the fixture chosen last time.
class MyApp : public wxApp {
public:
    ~MyApp() override = default;
    bool OnInit() override;
};
