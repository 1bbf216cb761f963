#include "app/MyApp.h"

#include "app/Startup.h"
#include "platform/gl/GLDriverWarmUp.h"
#include "settings/Paths.h"
#include "fixture_editor/FixtureCommands.h"

namespace {
std::string& CommandLineFile() {
    static std::string file;
    return file;
}
}  // namespace

void MyApp::SetCommandLineFile(const std::string& file) { CommandLineFile() = file; }

bool MyApp::OnInit() {
    // The GL driver loads while the main window's widgets are made, before its canvas needs it.
    StartGLDriverWarmUp();
    // The base class's OnInit is not called: main has already parsed the command line (and
    // refused unknown options); what is left is a file to open (a project, a model or a fixture).
    const std::string file = CommandLineFile();
    // A fixture named on the command line opens in the fixture editor.
    SetCommandLineFixtureOpener([](MainFrame& frame, const std::string& path) { EditFixtureFile(frame, path); });
    OpenMainWindow(file, StateDirectory());
    return true;
}
