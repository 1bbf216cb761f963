#pragma once
#include <wx/app.h>

#include <string>

// The application object: brings up the main window for the fixture chosen last time.
class MyApp : public wxApp {
public:
    ~MyApp() override = default;
    bool OnInit() override;
    // The file named on the command line, as main parsed it before the toolkit started.
    static void SetCommandLineFile(const std::string& file);
};
