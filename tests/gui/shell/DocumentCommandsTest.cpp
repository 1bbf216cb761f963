// The main window's side of the document: the Edit menu follows the history, the title marks
// unsaved work, Close/New/Open/Change Fixture ask before unsaved work is lost, and File > Open
// Recent lists saved projects.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BoxMesh.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "mould/FeaturePlacement.h"
#include "project/ProjectSession.h"
#include "settings/RecentProjects.h"
#include "settings/Version.h"
#include "shell/MainFrame.h"
#include "shell/StartupDialog.h"
#include "viewport/GLCanvas.h"

namespace fs = std::filesystem;

namespace {

// Each test drives one real main window whose blocking dialogs are replaced by hooks. Tests act
// either through Menu, which sends a command as the Edit or File menu would, or directly on the
// viewport and document, then read back the title, menu labels, history and recorded messages.
// GoogleTest builds a new fixture object per test, so no history or recent list carries over, but
// cases inside one test do share the window.
class DocumentCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        frame = new MainFrame(FixtureDefinition{});
        // Imports do nothing here; parts come only from ImportBox, so no mesh file or unit
        // question is involved.
        frame->modelImporter = [](const std::string&, std::optional<MeshUnit>) {};
        frame->runFixtureChooser = [](StartupDialog&) { return static_cast<int>(wxID_CANCEL); };
        // Captures the fixture rather than a value, so a test can change saveAnswer after the
        // window exists and the next save dialog returns the new text.
        frame->runSaveProjectDialog = [this](const std::string&, const std::string&) {
            ++saveDialogs;
            return saveAnswer;
        };
        frame->Show();
        guitest::Pump(50);
        viewport = frame->GetViewport();
    }
    void TearDown() override {
        // The frame is null when a test has already closed the window; destroying it again would
        // touch a deleted object. Destroy on a top-level window is deferred, so the pump
        // afterwards lets the deletion happen before the folders below go.
        if (frame) frame->Destroy();
        guitest::Pump(20);
    }
    // An imported part (a box), committed as the "Import" step.
    void ImportBox() {
        const testmesh::Mesh box = testmesh::Box(-5, 0, -5, 5, 10, 5);
        viewport->models.emplace_back();
        viewport->models.back().path = "box.stl";
        viewport->models.back().positions = box.positions;
        viewport->models.back().indices = box.indices;
        // The model is written straight into the scene first; this commit turns the change into a
        // named undo step. Without it the Edit menu and title would have nothing to follow.
        viewport->CommitSceneEdit("Import");
    }
    // GetItemLabel keeps the accelerator after the tab, which is why the expected texts contain
    // "\tCtrl+Z" as well as the step name.
    std::string Label(int id) { return frame->GetEditMenu()->FindItem(id)->GetItemLabel().ToStdString(); }
    bool Enabled(int id) { return frame->GetEditMenu()->IsEnabled(id); }
    void Menu(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        // ProcessEvent runs the handler before it returns, so callers can check the outcome on the
        // next line without pumping events.
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // Both folders are members, so they exist before SetUp creates the first window and are
    // removed only after TearDown has destroyed the last one.
    testsupport::ScopedSettingsFolder settingsDir;
    testsupport::TempDir dir;
    MainFrame* frame = nullptr;
    GLCanvas* viewport = nullptr;
    int saveDialogs = 0;
    std::string saveAnswer;
};

TEST_F(DocumentCommandsTest, EditMenuAndTitleFollowTheHistory) {
    struct Expect {
        const char* undo;
        bool canUndo;
        const char* redo;
        bool canRedo;
        const char* title;
    };
    // Checks both menu items and the title together after every action; the second argument names
    // the action in a failure, since all calls fail on the same lines.
    const auto check = [&](const Expect& e, const char* after) {
        EXPECT_EQ(Label(wxID_UNDO), e.undo) << after;
        EXPECT_EQ(Enabled(wxID_UNDO), e.canUndo) << after;
        EXPECT_EQ(Label(wxID_REDO), e.redo) << after;
        EXPECT_EQ(Enabled(wxID_REDO), e.canRedo) << after;
        EXPECT_EQ(frame->GetTitle().ToStdString(), e.title) << after;
    };
    check({"Undo\tCtrl+Z", false, "Redo\tCtrl+Shift+Z", false, "Tessavy - New Project"}, "start");
    ImportBox();
    check({"Undo Import\tCtrl+Z", true, "Redo\tCtrl+Shift+Z", false, "Tessavy - New Project *"}, "import");
    viewport->selection = {0};
    viewport->ApplyTranslation({5, 0, 0});
    check({"Undo Move\tCtrl+Z", true, "Redo\tCtrl+Shift+Z", false, "Tessavy - New Project *"}, "move");
    Menu(wxID_UNDO);
    EXPECT_EQ(viewport->models[0].placement.posX, 0.0f);
    check({"Undo Import\tCtrl+Z", true, "Redo Move\tCtrl+Shift+Z", true, "Tessavy - New Project *"}, "undo");
    Menu(wxID_UNDO);
    EXPECT_TRUE(viewport->models.empty());
    // The star goes away again: undoing Move and then Import brings the document back to its
    // unsaved starting point, so being modified depends on the place in the history, not on
    // whether an edit ever happened.
    check({"Undo\tCtrl+Z", false, "Redo Import\tCtrl+Shift+Z", true, "Tessavy - New Project"}, "undo to clean");
    Menu(wxID_REDO);
    Menu(wxID_REDO);
    EXPECT_EQ(viewport->models[0].placement.posX, 5.0f);
    check({"Undo Move\tCtrl+Z", true, "Redo\tCtrl+Shift+Z", false, "Tessavy - New Project *"}, "redo twice");

    // Saved: clean under the project's name; Delete from the menu is a step again.
    saveAnswer = dir.File("bracket.tvp");
    ASSERT_TRUE(frame->SaveProject());
    check({"Undo Move\tCtrl+Z", true, "Redo\tCtrl+Shift+Z", false, "Tessavy - bracket"}, "save");
    viewport->selection = {0};
    Menu(wxID_DELETE);
    EXPECT_TRUE(viewport->models.empty());
    check({"Undo Delete\tCtrl+Z", true, "Redo\tCtrl+Shift+Z", false, "Tessavy - bracket *"}, "delete");
}

TEST_F(DocumentCommandsTest, TitleMenusAndViewportFollowAnEditMadeStraightOnTheDocument) {
    // No window code is told about these edits: the views hear the document's signal.
    ASSERT_TRUE(viewport->MakeCurrent());
    // OpenGL calls act on the current context, so MakeCurrent has to succeed before this set-up.
    viewport->InitGLOnce();
    int sceneEdits = 0;
    viewport->onSceneEdited = [&] { ++sceneEdits; };
    ::Document& document = frame->GetSession().Doc();
    ASSERT_TRUE(document.Edit("Place Ejector", [](SceneDocument& s) {
        s.features.ejectors.push_back(Ejector{});
        return true;
    }));
    EXPECT_EQ(frame->GetTitle().ToStdString(), "Tessavy - New Project *");
    EXPECT_EQ(Label(wxID_UNDO), "Undo Place Ejector\tCtrl+Z");
    EXPECT_EQ(viewport->GetFeatureDisplay().ejectors.size(), 1u);
    EXPECT_EQ(sceneEdits, 1);

    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(frame->GetTitle().ToStdString(), "Tessavy - New Project");
    EXPECT_EQ(Label(wxID_REDO), "Redo Place Ejector\tCtrl+Shift+Z");
    EXPECT_TRUE(viewport->GetFeatureDisplay().ejectors.empty());
    EXPECT_EQ(sceneEdits, 2);

    ASSERT_TRUE(document.Redo());
    // Saves through the session, not the frame, so the new name and the missing star can reach the
    // title only by way of the document.
    ASSERT_EQ(frame->GetSession().SaveTo(dir.File("pins.tvp")).error(), "");
    EXPECT_EQ(frame->GetTitle().ToStdString(), "Tessavy - pins");
    document.MarkModified();
    EXPECT_EQ(frame->GetTitle().ToStdString(), "Tessavy - pins *");
}

TEST_F(DocumentCommandsTest, EveryToolEditIsOneUndoStep) {
    ImportBox();
    ImportBox();
    ::Document& document = frame->GetSession().Doc();
    ASSERT_TRUE(document.Edit("Place Ejector", [](SceneDocument& s) {
        s.features.ejectors.resize(2);
        return true;
    }));
    // The order matters. Each tool ends redone, so the next starts from its result: Remove Ejector
    // takes index 1 of the two ejectors and leaves one for Clear Ejectors, and Delete comes last.
    const struct {
        const char* step;
        std::function<void()> run;
    } tools[] = {
        {"Move", [&] { viewport->ApplyTranslation({5, 0, 2}); }},
        {"Rotate", [&] { viewport->ApplyRotation({0, 30, 0}); }},
        {"Scale", [&] { viewport->ApplyScale(2.0f); }},
        {"Center", [&] { viewport->CenterSelection(); }},
        {"Paste",
         [&] {
             viewport->CopySelection();
             viewport->PasteClipboard();
         }},
        {"Remove Ejector", [&] { viewport->RemoveFeatureAt(FeatureKind::Ejector, 1); }},
        {"Clear Ejectors", [&] { viewport->ClearFeatures(FeatureKind::Ejector); }},
        {"Delete", [&] { Menu(wxID_DELETE); }},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.step);
        viewport->selection = {1};
        // A separate snapshot is needed because the tool changes the live scene it would otherwise
        // be compared with.
        const SceneDocument before = SceneSnapshot(document.Scene());
        const size_t depth = document.UndoDepth();
        tool.run();
        // Exactly one more: a tool that committed twice, or not at all, fails here.
        EXPECT_EQ(document.UndoDepth(), depth + 1);
        EXPECT_EQ(document.UndoName(), tool.step);
        // Guards the comparisons below, which would also pass for a step that changed nothing.
        EXPECT_FALSE(SameDesign(document.Scene(), before));
        const SceneDocument after = SceneSnapshot(document.Scene());
        Menu(wxID_UNDO);
        EXPECT_TRUE(SameDesign(document.Scene(), before));
        Menu(wxID_REDO);
        EXPECT_TRUE(SameDesign(document.Scene(), after));
    }
}

TEST_F(DocumentCommandsTest, ClosePromptsOnlyWhenModifiedAndCancelKeepsTheWindow) {
    struct Case {
        bool modified;
        int answer;
        bool prompted, closes;
        int saveDialogs;
    };
    const Case cases[] = {
        {false, wxCANCEL, false, true, 0},
        {true, wxCANCEL, true, false, 0},
        {true, wxYES, true, false, 1},  // Save, but the save dialog is cancelled: stays open
        {true, wxNO, true, true, 0},    // Don't Save
    };
    for (const Case& c : cases) {
        // The first case closes its window, so the second needs a new one. Cases two and three
        // leave theirs open, and the later cases go on with it, each adding another box.
        if (!frame) SetUp();
        if (c.modified) ImportBox();
        saveDialogs = 0;
        saveAnswer.clear();
        guitest::MessageRecorder messages(c.answer);
        // The weak reference turns null when the window is deleted, which a plain pointer could
        // not show. The pump after Close gives the deferred deletion time to run.
        wxWeakRef<MainFrame> alive(frame);
        frame->Close();
        guitest::Pump(50);
        ASSERT_EQ(messages.messages.size(), c.prompted ? 1u : 0u);
        if (c.prompted) {
            EXPECT_EQ(messages.messages[0].text, "Save changes to New Project?");
            EXPECT_NE(messages.messages[0].style & wxCANCEL, 0);
        }
        EXPECT_EQ(saveDialogs, c.saveDialogs);
        EXPECT_EQ(alive.get() == nullptr, c.closes) << "modified " << c.modified << " answer " << c.answer;
        // Tells the next case to build a window, and TearDown that none is left to destroy.
        if (!alive) frame = nullptr;
    }
}

TEST_F(DocumentCommandsTest, NewProjectAndChangeFixtureAskFirstAndCancelKeepsTheWork) {
    ImportBox();
    const struct {
        int id;
        const char* name;
    } commands[] = {{mainid::NewProject, "New Project"}, {mainid::OpenProject, "Open Project"},
                    {mainid::ChangeFixture, "Change Fixture"}};
    for (const auto& command : commands) {
        // A new recorder for each command, so the count of one covers that command alone. All
        // three run against the same box, which survives because every prompt is cancelled.
        guitest::MessageRecorder messages(wxCANCEL);
        Menu(command.id);
        ASSERT_EQ(messages.messages.size(), 1u) << command.name;
        // "New Project" here is the unsaved project's title, so the text is the same for all three
        // commands.
        EXPECT_EQ(messages.messages[0].text, "Save changes to New Project?") << command.name;
        EXPECT_EQ(viewport->models.size(), 1u) << command.name << ": cancelled, the part stays";
        EXPECT_TRUE(frame->IsDocumentModified()) << command.name;
    }
}

TEST_F(DocumentCommandsTest, OpenRecentListsSavedProjectsAndDropsMissingOnes) {
    ImportBox();
    const std::string first = dir.File("first.tvp"), second = dir.File("second.tvp");
    ASSERT_TRUE(frame->SaveProjectTo(first));
    ASSERT_TRUE(frame->SaveProjectTo(second));
    wxMenu* recent = frame->GetRecentMenu();
    ASSERT_EQ(recent->GetMenuItemCount(), 2u);
    EXPECT_EQ(recent->FindItemByPosition(0)->GetItemLabelText().ToStdString(), second);
    EXPECT_EQ(recent->FindItemByPosition(1)->GetItemLabelText().ToStdString(), first);
    EXPECT_EQ(GetRecentProjects(), (std::vector<std::string>{second, first}));

    // Choosing the first entry of a fresh window opens it.
    guitest::MessageRecorder messages;
    // Entries count from zero with the latest save on top, so +1 is the older project, first.
    // Opening it moves it to the top and pushes second down to position 1.
    Menu(mainid::RecentFirst + 1);
    EXPECT_EQ(frame->projectPath, first);
    EXPECT_EQ(frame->GetTitle().ToStdString(), "Tessavy - first");
    EXPECT_EQ(GetRecentProjects().front(), first);

    // A file that is gone is removed with a message.
    fs::remove(second);
    messages.messages.clear();
    // The same id now means second, because the list was reordered by the opening above.
    Menu(mainid::RecentFirst + 1);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "The project " + second + " no longer exists; it was removed from the recent projects.");
    EXPECT_EQ(GetRecentProjects(), std::vector<std::string>{first});
    EXPECT_EQ(recent->GetMenuItemCount(), 1u);
}

TEST_F(DocumentCommandsTest, AboutNamesTheVersionAndTheLibrariesWithTheirLicences) {
    guitest::MessageRecorder messages;
    Menu(wxID_ABOUT);
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string& text = messages.messages[0].text;
    EXPECT_NE(text.find(std::string("Tessavy ") + TessavyVersion()), std::string::npos);
    // Looks for each library and licence name on its own; which licence stands beside which
    // library is not checked.
    for (const char* part : {"OpenCASCADE", "LGPL-2.1", "wxWidgets", "wxWindows Library Licence",
                             "OpenMesh", "BSD-3-Clause", "meshoptimizer", "MIT"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

}  // namespace
