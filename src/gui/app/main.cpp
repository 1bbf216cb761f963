#include <wx/app.h>
#include <wx/log.h>

#include <cstdio>

#include "app/MyApp.h"
#include "app/StderrLog.h"
#include "settings/CommandLine.h"
#include "settings/Version.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv) {
    // --help, --version and a refused command line answer without opening a window (and
    // without a display).
    const Result<CommandLineRequest> parsed = ParseCommandLine(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "tessavy: %s\n\n%s", parsed.error().c_str(), CommandLineUsage(TessavyVersion()).c_str());
        return 2;
    }
    const CommandLineRequest& request = parsed.value();
    switch (request.action) {
        case CommandLineRequest::Action::Help:
            std::fputs(CommandLineUsage(TessavyVersion()).c_str(), stdout);
            return 0;
        case CommandLineRequest::Action::Version:
            std::printf("Tessavy %s\n", TessavyVersion());
            return 0;
        case CommandLineRequest::Action::Run:
            break;
    }
    // The toolkit takes its own options out of argv, so the file is handed over as parsed here.
    MyApp::SetCommandLineFile(request.file);
    // Failed toolkit assertions are ignored silently; Info and more severe records are logged,
    // to standard error rather than to a dialog.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    InstallStderrLog();
    return wxEntry(argc, argv);
}
