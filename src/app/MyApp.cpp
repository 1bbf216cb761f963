#include "app/MyApp.h"

#include "app/Startup.h"

bool MyApp::OnInit() {
    // The base class's OnInit is not called: its option parser would reject a file name. The one
    // argument is a file to open (a project, a model or a fixture).
    std::string file;
    if (argc > 1) file = std::string(argv[1].utf8_str());
    OpenMainWindow(file);
    return true;
}
