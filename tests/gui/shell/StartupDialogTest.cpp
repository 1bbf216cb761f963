// The fixture chooser: scanning the fixtures folder, selection, activation, confirmation,
// preselection, closing and moving the dialog by its header.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "fixture_editor/CreateFixtureDialog.h"
#include "shell/StartupDialog.h"

namespace fs = std::filesystem;

namespace {

// Builds fixture folders in temporary directories, opens StartupDialog on them and checks its list
// rows, half labels, selected fixture and modal result. The helpers deliver list events and key
// presses straight to the controls, so only the dragging test depends on the real pointer. Modal
// tests act inside the callback given to RunModal, which must call EndModal itself whenever the
// action under test leaves the dialog open. Warnings and errors are collected by a MessageRecorder
// created before the dialog and are checked in the order they appeared.
const std::string kDash = "\xE2\x80\x94";

// Labels are converted to UTF-8 so that they compare byte for byte with kDash, whatever the
// locale.
std::string Text(wxStaticText* label) { return std::string(label->GetLabel().utf8_str()); }

// Writes a fixture naming two half files in `halves/` beside it (the half files are created,
// so the reader stores their canonical paths).
std::string WriteFixture(const fs::path& file, const std::string& a, const std::string& b) {
    // Creating the halves folder also creates the fixture's own folder above it, so nested paths
    // need no earlier step.
    fs::create_directories(file.parent_path() / "halves");
    testsupport::WriteTextFile((file.parent_path() / "halves" / a).string(), "solid\n");
    testsupport::WriteTextFile((file.parent_path() / "halves" / b).string(), "solid\n");
    testsupport::WriteTextFile(file.string(), "[fixture]\nmodelA = halves/" + a + "\nmodelB = halves/" + b + "\n");
    return file.string();
}

// Runs the dialog's handler before returning. The row is only written into the event and the
// list's own selection is not touched, so a test can also send rows that do not exist, such as 5
// or -1.
void SendListEvent(wxListCtrl* list, wxEventType type, long row) {
    wxListEvent event(type, list->GetId());
    event.m_itemIndex = row;
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
}

void Press(wxWindow* button) { guitest::SendKeyDown(button, WXK_SPACE); }

TEST(StartupDialog, EmptyFolderListsNothingAndSelectWarns) {
    testsupport::TempDir dir;
    guitest::MessageRecorder messages;
    StartupDialog dialog(nullptr, dir.Path().string());
    EXPECT_EQ(dialog.GetFixtureList()->GetItemCount(), 0);
    EXPECT_EQ(Text(dialog.GetHalfALabel()), "Mould Half A: (no fixtures found)");
    EXPECT_EQ(Text(dialog.GetHalfBLabel()), "Mould Half B: " + kDash);

    bool stayedOpen = false;
    const int result = guitest::RunModal(dialog, [&] {
        Press(dialog.FindWindow(wxID_OK));
        // Read before EndModal, because afterwards the dialog is no longer modal and a dialog that
        // stayed open could not be told from one that closed itself.
        stayedOpen = dialog.IsModal();
        dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Please select a fixture before continuing.");
    EXPECT_EQ(messages.messages[0].caption, "No Fixture Selected");
    EXPECT_EQ(messages.messages[0].style, wxOK | wxICON_WARNING);
}

TEST(StartupDialog, MissingFolderSaysSo) {
    testsupport::TempDir dir;
    // The second path exists but is a fixture file, not a folder, and must give the same label as
    // an absent one. An existing folder without fixtures has a different label.
    for (const fs::path& folder :
         {dir.Path() / "absent", fs::path(WriteFixture(dir.Path() / "f.fixture", "a.step", "b.step"))}) {
        StartupDialog dialog(nullptr, folder.string());
        EXPECT_EQ(dialog.GetFixtureList()->GetItemCount(), 0) << folder;
        EXPECT_EQ(Text(dialog.GetHalfALabel()), "Mould Half A: (fixtures folder not found)") << folder;
        EXPECT_EQ(Text(dialog.GetHalfBLabel()), "Mould Half B: " + kDash);
    }
}

// Three files must be listed: Top, Nested and alias. The upper-case extension, the fixture without
// modelB, the complete text under a .txt name and the directory named folder.fixture are all left
// out.
TEST(StartupDialog, ScanListsFixturesInSubfoldersButNotOtherSpellingsOrUnreadableFiles) {
    testsupport::TempDir dir;
    const fs::path root = dir.Path() / "fixtures";
    const std::string top = WriteFixture(root / "Top.fixture", "topA.step", "topB.stp");
    const std::string nested = WriteFixture(root / "sub" / "deeper" / "Nested.fixture", "nestA.stl", "nestB.obj");
    WriteFixture(root / "x.FIXTURE", "upperA.step", "upperB.step");
    testsupport::WriteTextFile((root / "incomplete.fixture").string(), "[fixture]\nmodelA = a.step\n");
    testsupport::WriteTextFile((root / "notes.txt").string(), "[fixture]\nmodelA = a\nmodelB = b\n");
    fs::create_directories(root / "folder.fixture");
    // A linked folder is not entered (so a link back up cannot loop); a linked file is listed.
    WriteFixture(dir.Path() / "outside" / "Linked.fixture", "la.step", "lb.step");
    fs::create_directory_symlink(dir.Path() / "outside", root / "linkdir");
    // Following this link would lead back to the root and list Top and Nested again under longer
    // paths.
    fs::create_directory_symlink(root, root / "sub" / "loop");
    // The link is listed under its own path and its row is named alias, not Linked after its
    // target.
    fs::create_symlink(dir.Path() / "outside" / "Linked.fixture", root / "alias.fixture");
    const std::string alias = (root / "alias.fixture").string();

    StartupDialog dialog(nullptr, root.string());
    wxListCtrl* list = dialog.GetFixtureList();
    ASSERT_EQ(list->GetItemCount(), 3);
    ASSERT_EQ(dialog.GetFixturePaths().size(), 3u);
    // Compared as sets so that the test does not depend on the order of the scan.
    EXPECT_EQ(std::set<std::string>(dialog.GetFixturePaths().begin(), dialog.GetFixturePaths().end()),
              (std::set<std::string>{top, nested, alias}));
    // Row i shows the fixture of path i: its name and the names of its two half files.
    const std::map<std::string, std::vector<std::string>> rows = {
        {top, {"Top", "topA", "topB"}}, {nested, {"Nested", "nestA", "nestB"}}, {alias, {"alias", "la", "lb"}}};
    // Expected texts are looked up by the path at the same index, which ties each row to its path
    // in any scan order. Selection relies on this pairing.
    for (long row = 0; row < 3; ++row) {
        const std::vector<std::string>& expected = rows.at(dialog.GetFixturePaths()[row]);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(list->GetItemText(row, column), expected[column]) << row << "," << column;
    }
    // Fixtures were found but none is chosen, so the label shows the dash and not the text for an
    // empty folder.
    EXPECT_EQ(Text(dialog.GetHalfALabel()), "Mould Half A: " + kDash);
}

TEST(StartupDialog, SelectingARowShowsItsHalvesAndDoubleClickConfirms) {
    testsupport::TempDir dir;
    const std::string path = WriteFixture(dir.Path() / "One.fixture", "blockA.step", "blockB.step");
    StartupDialog dialog(nullptr, dir.Path().string());
    ASSERT_EQ(dialog.GetFixtureList()->GetItemCount(), 1);

    SendListEvent(dialog.GetFixtureList(), wxEVT_LIST_ITEM_SELECTED, 0);
    // The reader stores canonical paths, so the expected ones are resolved too. They would differ
    // if the temporary folder were itself reached through a link.
    const std::string a = fs::canonical(dir.Path() / "halves" / "blockA.step").string();
    const std::string b = fs::canonical(dir.Path() / "halves" / "blockB.step").string();
    EXPECT_EQ(Text(dialog.GetHalfALabel()), "Mould Half A: " + a);
    EXPECT_EQ(Text(dialog.GetHalfBLabel()), "Mould Half B: " + b);
    // Rows out of range change nothing.
    SendListEvent(dialog.GetFixtureList(), wxEVT_LIST_ITEM_SELECTED, 5);
    SendListEvent(dialog.GetFixtureList(), wxEVT_LIST_ITEM_SELECTED, -1);
    EXPECT_EQ(dialog.GetSelectedFixture().modelA, a);

    // The callback never calls EndModal, so the wxID_OK result can come only from the activation.
    const int result =
        guitest::RunModal(dialog, [&] { SendListEvent(dialog.GetFixtureList(), wxEVT_LIST_ITEM_ACTIVATED, 0); });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetSelectedFixture().filePath, path);
    EXPECT_EQ(dialog.GetSelectedFixture().modelB, b);
}

TEST(StartupDialog, SelectConfirmsACompleteChoice) {
    testsupport::TempDir dir;
    WriteFixture(dir.Path() / "One.fixture", "a.step", "b.step");
    guitest::MessageRecorder messages;
    StartupDialog dialog(nullptr, dir.Path().string());
    const int result = guitest::RunModal(dialog, [&] {
        // The selection has to come first, as pressing the button with nothing chosen only warns.
        SendListEvent(dialog.GetFixtureList(), wxEVT_LIST_ITEM_SELECTED, 0);
        Press(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(messages.messages.empty());
}

TEST(StartupDialog, AFixtureThatNoLongerReadsShowsLoadErrorAndCannotBeConfirmed) {
    testsupport::TempDir dir;
    const std::string path = WriteFixture(dir.Path() / "Gone.fixture", "a.step", "b.step");
    guitest::MessageRecorder messages;
    StartupDialog dialog(nullptr, dir.Path().string());
    ASSERT_EQ(dialog.GetFixtureList()->GetItemCount(), 1);
    // Removed after the constructor has scanned the folder, so the row is still there but reading
    // its file again fails.
    fs::remove(path);

    bool stayedOpen = false;
    const int result = guitest::RunModal(dialog, [&] {
        // Activation reports the load error and chooses nothing, so the press that follows adds
        // the second message, No Fixture Selected.
        SendListEvent(dialog.GetFixtureList(), wxEVT_LIST_ITEM_ACTIVATED, 0);
        Press(dialog.FindWindow(wxID_OK));
        stayedOpen = dialog.IsModal();
        dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, wxID_CANCEL);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, "Could not open file: " + path);
    EXPECT_EQ(messages.messages[0].caption, "Load Error");
    EXPECT_EQ(messages.messages[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(messages.messages[1].caption, "No Fixture Selected");
    EXPECT_EQ(Text(dialog.GetHalfALabel()), "Mould Half A: " + kDash);
}

TEST(StartupDialog, PreselectChoosesOnlyAnExactlyMatchingPath) {
    testsupport::TempDir dir;
    const std::string first = WriteFixture(dir.Path() / "First.fixture", "a1.step", "b1.step");
    const std::string second = WriteFixture(dir.Path() / "sub" / "Second.fixture", "a2.step", "b2.step");
    const struct {
        std::string path;
        bool selects;
    } cases[] = {
        {"", false},
        {(dir.Path() / "Elsewhere.fixture").string(), false},
        {(dir.Path() / "." / "First.fixture").string(), false},  // the same file, spelled differently
        {first, true},
        {second, true},
    };
    for (const auto& c : cases) {
        StartupDialog dialog(nullptr, dir.Path().string());
        // Two fixtures are needed here: with a single one, PreselectFixture would select it even
        // for a path that does not match.
        ASSERT_EQ(dialog.GetFixtureList()->GetItemCount(), 2);
        dialog.PreselectFixture(c.path);
        wxListCtrl* list = dialog.GetFixtureList();
        EXPECT_EQ(list->GetSelectedItemCount(), c.selects ? 1 : 0) << c.path;
        if (c.selects) {
            // Starting from -1 makes the search include row 0; the result is -1 when no row is
            // selected.
            const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
            ASSERT_GE(row, 0);
            EXPECT_EQ(dialog.GetFixturePaths()[row], c.path);
            EXPECT_EQ(dialog.GetSelectedFixture().filePath, c.path);
            EXPECT_NE(Text(dialog.GetHalfALabel()), "Mould Half A: " + kDash);
        } else {
            EXPECT_TRUE(dialog.GetSelectedFixture().filePath.empty()) << c.path;
            EXPECT_EQ(Text(dialog.GetHalfALabel()), "Mould Half A: " + kDash) << c.path;
            EXPECT_EQ(Text(dialog.GetHalfBLabel()), "Mould Half B: " + kDash) << c.path;
        }
    }
}

TEST(StartupDialog, TheOnlyFixtureIsPreselectedAndTheWindowHasATitle) {
    testsupport::TempDir dir;
    const std::string only = WriteFixture(dir.Path() / "Only.fixture", "a1.step", "b1.step");
    // An empty path, a path no longer in the folder and the fixture's own path must all end with
    // the only fixture selected.
    for (const std::string& last : {std::string(), (dir.Path() / "Deleted.fixture").string(), only}) {
        StartupDialog dialog(nullptr, dir.Path().string());
        EXPECT_EQ(dialog.GetTitle(), "Select Fixture");
        dialog.PreselectFixture(last);
        EXPECT_EQ(dialog.GetFixtureList()->GetSelectedItemCount(), 1) << last;
        EXPECT_EQ(dialog.GetSelectedFixture().filePath, only) << last;
        EXPECT_NE(Text(dialog.GetHalfALabel()), "Mould Half A: " + kDash) << last;
    }
    // An empty folder has nothing to choose.
    testsupport::TempDir empty;
    StartupDialog none(nullptr, empty.Path().string());
    none.PreselectFixture("");
    EXPECT_TRUE(none.GetSelectedFixture().filePath.empty());
}

TEST(StartupDialog, CancelAndCloseEndWithCancelAndNewFixtureKeepsTheDialogOpen) {
    testsupport::TempDir dir;
    guitest::MessageRecorder messages;
    // Each of the two controls must close the dialog by itself, since the callback makes no
    // EndModal call. The cast gives both list elements the type int, which the braced list needs.
    for (int id : {6301, static_cast<int>(wxID_CANCEL)}) {
        StartupDialog dialog(nullptr, dir.Path().string());
        EXPECT_EQ(guitest::RunModal(dialog, [&] { Press(dialog.FindWindow(id)); }), wxID_CANCEL) << id;
    }
    StartupDialog dialog(nullptr, dir.Path().string());
    // "New Fixture..." runs the create-fixture dialog over the chooser; here it is cancelled.
    wxWindow* createParent = nullptr;
    // The runner stands in for showing the second dialog, so no nested modal loop waits for input.
    // It records the parent to prove the new dialog belongs to the chooser.
    SetCreateFixtureDialogRunner([&](CreateFixtureDialog& create) {
        createParent = create.GetParent();
        return static_cast<int>(wxID_CANCEL);
    });
    bool stayedOpen = false;
    guitest::RunModal(dialog, [&] {
        Press(dialog.FindWindow(6300));
        stayedOpen = dialog.IsModal();
        dialog.EndModal(wxID_CANCEL);
    });
    // The runner holds a reference to the local createParent, so it must be cleared before this
    // test returns.
    SetCreateFixtureDialogRunner({});
    EXPECT_EQ(createParent, &dialog);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(messages.messages.empty());
}

TEST(StartupDialog, DraggingTheHeaderOrTitleMovesTheDialogAndLostCaptureStops) {
    testsupport::TempDir dir;
    StartupDialog dialog(nullptr, dir.Path().string());
    dialog.Show();
    guitest::Pump(100);
    wxPanel* header = dialog.GetHeaderPanel();
    wxUIActionSimulator sim;
    // Kept in screen coordinates, because the header's client coordinates shift along with the
    // dialog once it moves.
    const wxPoint grab = header->ClientToScreen(wxPoint(200, 10));
    sim.MouseMove(grab);
    guitest::Pump(100);
    if (wxGetMousePosition() != grab) GTEST_SKIP() << "the display does not let tests move the pointer";

    const wxPoint start = dialog.GetPosition();
    guitest::SendMouse(header, wxEVT_LEFT_DOWN, 200, 10);
    EXPECT_TRUE(dialog.IsDragging());
    // The pointer is really moved and a matching motion event is sent as well: from (200, 10) by
    // (50, 30) gives (250, 40), and the dialog must shift by the same (50, 30).
    sim.MouseMove(grab + wxPoint(50, 30));
    guitest::Pump(50);
    guitest::SendMouse(header, wxEVT_MOTION, 250, 40, true);
    EXPECT_EQ(dialog.GetPosition(), start + wxPoint(50, 30));
    guitest::SendMouse(header, wxEVT_LEFT_UP, 250, 40);
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_FALSE(header->HasCapture());

    // The title starts a drag too; losing the capture ends it.
    wxWindow* title = nullptr;
    for (wxWindow* child : header->GetChildren())
        if (child->GetLabel() == "Select Fixture") title = child;
    ASSERT_NE(title, nullptr);
    guitest::SendMouse(title, wxEVT_LEFT_DOWN, 5, 5);
    EXPECT_TRUE(dialog.IsDragging());
    // Sent by hand to imitate the system taking the mouse away in the middle of a drag.
    wxMouseCaptureLostEvent lost(header->GetId());
    lost.SetEventObject(header);
    header->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(dialog.IsDragging());
    const wxPoint before = dialog.GetPosition();
    sim.MouseMove(grab + wxPoint(120, 80));
    guitest::Pump(50);
    // The button is still reported as down, so the dialog stays put only if the lost capture
    // really ended the drag.
    guitest::SendMouse(header, wxEVT_MOTION, 320, 90, true);
    EXPECT_EQ(dialog.GetPosition(), before);
    // The handmade event does not itself take the capture from the header, and wxWidgets requires
    // a window to release the mouse before it is destroyed.
    if (header->HasCapture()) header->ReleaseMouse();
}

}  // namespace
