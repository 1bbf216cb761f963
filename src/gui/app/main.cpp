#include <wx/app.h>
#include <wx/log.h>

#include "app/MyApp.h"
#include "app/StderrLog.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv) {
    // Failed toolkit assertions are ignored silently; Info and more severe records are logged,
    // to standard error rather than to a dialog.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    InstallStderrLog();
    return wxEntry(argc, argv);
}
