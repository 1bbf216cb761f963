// Entry point of the GUI test executables: starts the toolkit without showing any window,
// then runs the tests on the GUI thread. Tests create their own windows and destroy them.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

#include "GuiTestSupport.h"
#include "app/StderrLog.h"

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // test discovery needs no display

    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot start the GUI toolkit (is DISPLAY set?)\n");
        return 1;
    }
    // Log records go to standard error as in the application: an error record must never open a
    // modal log window that would stall the run.
    InstallStderrLog();
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
