#include <wx/app.h>
#include <wx/log.h>

#include <cstdio>
#include <cstring>

#include "app/MyApp.h"
#include "app/StderrLog.h"
#include "settings/Version.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv) {
    // --help and --version answer without opening a window (and without a display).
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Tessavy %s: design two-part injection moulds.\n\n"
                    "usage: tessavy [FILE]\n"
                    "  FILE  a project (.tvp) to open, a model (.step, .stp, .stl, .obj) to import,\n"
                    "        or a fixture (.fixture) to open in the fixture editor\n"
                    "  --help, -h     print this text\n"
                    "  --version      print the version\n",
                    TessavyVersion());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Tessavy %s\n", TessavyVersion());
        return 0;
    }
    // Failed toolkit assertions are ignored silently; Info and more severe records are logged,
    // to standard error rather than to a dialog.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    InstallStderrLog();
    return wxEntry(argc, argv);
}
