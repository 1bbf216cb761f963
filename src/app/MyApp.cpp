#include "app/MyApp.h"

#include "app/Startup.h"

bool MyApp::OnInit() {
    // The base class's OnInit is not called: there is no command line to parse.
    OpenMainWindow();
    return true;
}
