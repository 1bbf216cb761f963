// The fixture chooser over several folders, as an installed program has them: the bundled
// fixtures first, then the user's own; a folder that does not exist yet adds nothing.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "shell/StartupDialog.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Checks how the fixture chooser gathers fixtures from a list of folders and what it says when it
// finds none. Small fixture files are written to temporary folders, which are handed to
// StartupDialog in order; the dialog is built but never shown, and its list, paths and labels are
// read directly.
std::string Text(wxStaticText* label) { return std::string(label->GetLabel().utf8_str()); }

// The two model files hold only a line of text, which is enough here because the tests list and
// select fixtures without loading geometry. The path is returned in the form the chooser is
// expected to report.
std::string WriteFixture(const fs::path& file) {
    fs::create_directories(file.parent_path());
    testsupport::WriteTextFile((file.parent_path() / "a.step").string(), "solid\n");
    testsupport::WriteTextFile((file.parent_path() / "b.step").string(), "solid\n");
    testsupport::WriteTextFile(file.string(), "[fixture]\nmodelA = a.step\nmodelB = b.step\n");
    return file.string();
}

TEST(FixtureFolders, BundledThenUserFoldersAreListedTogether) {
    testsupport::TempDir dir;
    const fs::path bundled = dir.Path() / "share" / "tessavy" / "fixtures";
    const fs::path user = dir.Path() / "data" / "tessavy" / "fixtures";
    const std::string standard = WriteFixture(bundled / "default" / "Standard.fixture");
    const std::string mine = WriteFixture(user / "shop" / "Mine.fixture");
    const std::string absent = (dir.Path() / "nowhere").string();

    StartupDialog dialog(nullptr, Strings{bundled.string(), absent, user.string()});
    wxListCtrl* list = dialog.GetFixtureList();
    // The paths run parallel to the list rows, in the order the folders were given: row 0 is the
    // bundled fixture, row 1 the user's.
    ASSERT_EQ(dialog.GetFixturePaths(), (Strings{standard, mine}));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "Standard");
    EXPECT_EQ(list->GetItemText(1, 0), "Mine");
    // The second column shows the first model's file name without its extension, so a.step appears
    // as "a".
    EXPECT_EQ(list->GetItemText(1, 1), "a");

    // The user's fixture is chosen like a bundled one.
    dialog.PreselectFixture(mine);
    EXPECT_EQ(dialog.GetSelectedFixture().filePath, mine);
    EXPECT_TRUE(dialog.GetSelectedFixture().IsUsable());
}

TEST(FixtureFolders, SummaryWhenNothingIsListed) {
    testsupport::TempDir dir;
    const std::string absent = (dir.Path() / "absent").string();
    const std::string empty = (dir.Path() / "empty").string();
    fs::create_directories(empty);
    struct Case {
        Strings folders;
        std::string halfA;
    };
    // One existing folder is enough to change the message: the last case has a missing folder and
    // an empty one, and reports no fixtures instead of no folder.
    const Case cases[] = {
        {{absent, ""}, "Mould Half A: (fixtures folder not found)"},
        {{}, "Mould Half A: (fixtures folder not found)"},
        {{absent, empty}, "Mould Half A: (no fixtures found)"},
    };
    for (const Case& c : cases) {
        // The first two cases expect the same text, so the folder count, 2 or 0, tells them apart
        // in a failure.
        SCOPED_TRACE(c.halfA + " / " + std::to_string(c.folders.size()) + " folders");
        StartupDialog dialog(nullptr, c.folders);
        EXPECT_EQ(dialog.GetFixtureList()->GetItemCount(), 0);
        EXPECT_EQ(Text(dialog.GetHalfALabel()), c.halfA);
    }
}

}  // namespace
