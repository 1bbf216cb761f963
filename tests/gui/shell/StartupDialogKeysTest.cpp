// The fixture chooser's keys, pressed through the display server as a user would: Escape
// cancels, Return chooses the selected fixture wherever the focus is.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include <filesystem>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "shell/StartupDialog.h"

namespace fs = std::filesystem;

namespace {

// Runs StartupDialog modally over a temporary folder holding one fixture and checks how it reacts
// to real keyboard input. The key test walks a table, building a new dialog per row, setting
// selection and focus inside the modal callback, then sending the key with wxUIActionSimulator. It
// compares the modal result, the recorded warnings and the chosen fixture. The second test reads
// which window has the focus just after opening. Focus must settle before a key is sent, hence the
// pumping between steps.
std::string WriteCompleteFixture(const fs::path& file) {
    fs::create_directories(file.parent_path() / "halves");
    testsupport::WriteTextFile((file.parent_path() / "halves" / "a.step").string(), "solid\n");
    testsupport::WriteTextFile((file.parent_path() / "halves" / "b.step").string(), "solid\n");
    testsupport::WriteTextFile(file.string(), "[fixture]\nmodelA = halves/a.step\nmodelB = halves/b.step\n");
    return file.string();
}

struct KeyCase {
    const char* name;
    bool preselect;   // a complete fixture is selected
    bool focusClose;  // the close button holds the focus when the key is pressed
    int key;
    int expectedResult;  // wxID_ABORT: still open when the test ends it
    size_t warnings;
};

TEST(StartupDialogKeys, EscapeCancelsAndReturnChoosesTheSelectedFixture) {
    testsupport::TempDir dir;
    const std::string path = WriteCompleteFixture(dir.Path() / "Block.fixture");
    const KeyCase cases[] = {
        {"Escape, nothing selected", false, false, WXK_ESCAPE, wxID_CANCEL, 0},
        {"Escape, a fixture selected", true, false, WXK_ESCAPE, wxID_CANCEL, 0},
        {"Escape on the close button", true, true, WXK_ESCAPE, wxID_CANCEL, 0},
        {"Return, a fixture selected", true, false, WXK_RETURN, wxID_OK, 0},
        {"Return on the close button", true, true, WXK_RETURN, wxID_OK, 0},
        {"Return, nothing selected", false, false, WXK_RETURN, wxID_ABORT, 1},
        {"Return on the close button, nothing selected", false, true, WXK_RETURN, wxID_ABORT, 1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        guitest::MessageRecorder messages;
        StartupDialog dialog(nullptr, dir.Path().string());
        // Without this call nothing is selected. Passing an empty path instead would not do,
        // because PreselectFixture picks the fixture by itself when the folder holds only one, as
        // here.
        if (c.preselect) dialog.PreselectFixture(path);
        bool focusInside = false;
        const int result = guitest::RunModal(dialog, [&] {
            guitest::Pump(100);
            if (c.focusClose) dialog.FindWindow(wxID_CANCEL)->SetFocus();
            guitest::Pump(50);
            const wxWindow* focus = wxWindow::FindFocus();
            focusInside = focus && (focus == &dialog || dialog.IsDescendant(const_cast<wxWindow*>(focus)));
            if (c.focusClose && focus != dialog.FindWindow(wxID_CANCEL)) focusInside = false;
            // A simulated key goes to whatever window has the focus, so the dialog is closed
            // before any key is sent if the focus is elsewhere.
            if (!focusInside) {
                dialog.EndModal(wxID_ABORT);
                return;
            }
            wxUIActionSimulator sim;
            sim.Char(c.key);
            guitest::Pump(200);
            // A key that closed the dialog has already set the result. Otherwise wxID_ABORT ends
            // the modal loop and marks the dialog as having stayed open.
            if (dialog.IsModal()) dialog.EndModal(wxID_ABORT);  // still open
        });
        // The skip leaves the whole test, so the remaining rows are not run either.
        if (!focusInside) GTEST_SKIP() << "the display gives the dialog no keyboard focus";
        EXPECT_EQ(result, c.expectedResult);
        ASSERT_EQ(messages.messages.size(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(messages.messages[0].caption, "No Fixture Selected");
        }
        if (result == wxID_OK) {
            EXPECT_EQ(dialog.GetSelectedFixture().filePath, path);
        }
    }
}

TEST(StartupDialogKeys, TheListHasTheFocusWhenTheDialogOpens) {
    testsupport::TempDir dir;
    WriteCompleteFixture(dir.Path() / "Block.fixture");
    StartupDialog dialog(nullptr, dir.Path().string());
    const wxWindow* focus = nullptr;
    guitest::RunModal(dialog, [&] {
        guitest::Pump(100);
        // Read while the dialog is still modal, since closing it moves the focus away.
        focus = wxWindow::FindFocus();
        dialog.EndModal(wxID_CANCEL);
    });
    ASSERT_NE(focus, nullptr);
    // The report list's focus may sit on its inner window.
    EXPECT_TRUE(focus == dialog.GetFixtureList() ||
                dialog.GetFixtureList()->IsDescendant(const_cast<wxWindow*>(focus)));
}

}  // namespace
