#include "app/MyApp.h"

#include "app/Startup.h"
#include "fixture_editor/FixtureCommands.h"

bool MyApp::OnInit() {
    // The base class's OnInit is not called: its option parser would reject a file name. The one
    // argument is a file to open (a project, a model or a fixture).
    std::string file;
    if (argc > 1) file = std::string(argv[1].utf8_str());
    // A fixture named on the command line opens in the fixture editor.
    SetCommandLineFixtureOpener([](MainFrame& frame, const std::string& path) { EditFixtureFile(frame, path); });
    OpenMainWindow(file);
    return true;
}
