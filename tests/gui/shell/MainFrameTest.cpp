// The main window: menus, command bindings, dropped files, tool toggles and the fixture and
// project commands, driven through the window's seams (fixture chooser, model importer).
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/weakref.h>

#include <filesystem>
#include <set>

#include "BoxMesh.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "mould/ToolHints.h"
#include "viewport/ModeHints.h"
#include "settings/Settings.h"
#include "shell/MainFrame.h"
#include "shell/StartupDialog.h"
#include "widgets/ToolCard.h"
#include "viewport/GLCanvas.h"

namespace fs = std::filesystem;

namespace {

// Writes a fixture whose two halves are named relative to its folder, but creates neither half
// file. The definition therefore reads and can be listed and chosen, while loading its halves
// fails. The extra text is appended as it stands, so a new section in it must bring its own
// header, as "[injection_point.0]" does below. The returned string is what tests compare with
// filePath and the stored last fixture.
std::string WriteFixture(const fs::path& file, const std::string& extra = "") {
    fs::create_directories(file.parent_path());
    testsupport::WriteTextFile(file.string(), "[fixture]\nmodelA = halfA.step\nmodelB = halfB.step\n" + extra);
    return file.string();
}

// Shares one window, a temporary fixtures folder and a set of recorders among the tests. A test
// calls Open, acts through Command, ClickCard or a viewport event, then reads the window's state
// and what the hooks recorded. gtest builds a new object for each test, so counters and recorded
// paths start fresh, but they do carry over between several Open calls within one test.
class MainFrameTest : public testing::Test {
protected:
    // Destroying a top-level window is deferred to the event loop, so the pump lets the deletion
    // happen while the members captured by the window's hooks still exist. A test whose window is
    // already gone must have set the pointer to null, or this would call into a deleted object.
    void TearDown() override {
        if (frame) frame->Destroy();
        guitest::Pump(20);
    }
    // Builds the window with a recording importer and a scripted fixture chooser.
    MainFrame* Open(const FixtureDefinition& fixture = {}) {
        // The hooks are replaced after the constructor returns, so whatever the constructor does
        // itself still runs with the window's own hooks. Open neither shows the window nor pumps
        // events; a test that needs a laid-out viewport does both itself. The pointer is
        // overwritten without destroying the previous window, so a test that opens twice must
        // destroy the first one.
        frame = new MainFrame(fixture);
        frame->fixturesFolder = fixturesDir.Path().string();
        // Records the path and drops the unit; no mesh reaches the viewport. Paths given to it
        // need not exist, and the models list changes only where a test edits it.
        frame->modelImporter = [this](const std::string& path, std::optional<MeshUnit>) { imported.push_back(path); };
        frame->runFixtureChooser = [this](StartupDialog& dialog) {
            ++chooserRuns;
            // Read before the scripted answer runs, because that answer may itself move the
            // selection with PreselectFixture.
            preselected = dialog.GetSelectedFixture().filePath;
            // With no answer set the chooser counts as cancelled. The member is looked up at each
            // call, so a test can set or change the answer after Open.
            return chooserAnswer ? chooserAnswer(dialog) : static_cast<int>(wxID_CANCEL);
        };
        // The Move, Rotate, Scale and Pattern dialogs are cancelled, never shown modally.
        frame->runToolDialog = [](wxDialog&) { return static_cast<int>(wxID_CANCEL); };
        return frame;
    }
    // Hands the event straight to the window's handler, which runs before this returns. The menu
    // item or button itself is not operated, so its check mark does not change by this call alone;
    // a test that then finds an item checked has shown that the window updated it. The integer
    // carries what IsChecked reports for check and toggle events and is ignored by plain commands.
    void Command(wxEventType type, int id, bool checked = false) {
        wxCommandEvent event(type, id);
        event.SetInt(checked ? 1 : 0);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    // Gives null both when no child has the id and when the control found is not a ToolCard, so
    // tests assert on it before relying on a card.
    ToolCard* Card(int id) { return wxDynamicCast(frame->FindWindow(id), ToolCard); }
    std::set<int> PressedCards() {
        std::set<int> pressed;
        // Center (6106) is included although it does not toggle, so a test comparing the whole set
        // would also notice it staying pressed.
        for (int id : {6102, 6103, 6104, 6105, 6106, 6107, 6108})
            if (Card(id) && Card(id)->IsActive()) pressed.insert(id);
        return pressed;
    }
    // Sends press and release at the same point of the card, so the click passes through the
    // card's own mouse handling, unlike Command, which starts at the window. The card must exist.
    void ClickCard(int id) {
        guitest::SendMouse(Card(id), wxEVT_LEFT_DOWN, 5, 5);
        guitest::SendMouse(Card(id), wxEVT_LEFT_UP, 5, 5);
    }

    // Declared first, so it is set up before the other members and removed after them; settings
    // written by the window or a test stay in the temporary folder for the whole test.
    testsupport::ScopedSettingsFolder settingsDir;
    testsupport::TempDir fixturesDir;
    // Not owned here: wxWidgets deletes the window after Destroy. Null means there is nothing left
    // for TearDown to close.
    MainFrame* frame = nullptr;
    std::vector<std::string> imported;
    int chooserRuns = 0;
    std::string preselected;
    // May change the dialog's selection before returning wxID_OK; the window then applies whatever
    // fixture is selected.
    std::function<int(StartupDialog&)> chooserAnswer;
    guitest::MessageRecorder messages;
};

// Labels are compared with their mnemonic and the shortcut after the tab, so changing a shortcut
// fails here as well as changing a name. The ids are written as numbers, which pins their values
// too.
TEST_F(MainFrameTest, MenusCarryTheirLabelsIdentifiersAndKinds) {
    Open();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Stops the test when the count differs, because the menus are fetched by position further
    // down.
    ASSERT_EQ(bar->GetMenuCount(), 8u);
    const char* titles[] = {"&File", "&Edit", "&Mould", "&Fixture", "&Units", "&Import", "&View", "&Help"};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);

    const struct {
        int id;
        const char* label;
        wxItemKind kind;
    } items[] = {
        {6136, "New Project...\tCtrl+N", wxITEM_NORMAL},
        {6135, "Open Project...\tCtrl+O", wxITEM_NORMAL},
        {6134, "Save Project\tCtrl+S", wxITEM_NORMAL},
        {6163, "Save Project As...\tCtrl+Shift+S", wxITEM_NORMAL},
        {6164, "Frame All\tF", wxITEM_NORMAL},
        {6160, "Arrange Parts\tA", wxITEM_NORMAL},
        {6166, "Scale to Fit", wxITEM_NORMAL},
        {6161, "Auto Feed", wxITEM_NORMAL},
        {6162, "Auto Ejectors", wxITEM_NORMAL},
        {6165, "Feature List...\tCtrl+L", wxITEM_NORMAL},
        {6112, "Generate Mould\tCtrl+G", wxITEM_NORMAL},
        {6111, "Export Mould Halves...\tCtrl+E", wxITEM_NORMAL},
        {wxID_EXIT, "Exit\tAlt+F4", wxITEM_NORMAL},
        {wxID_UNDO, "Undo\tCtrl+Z", wxITEM_NORMAL},
        {wxID_REDO, "Redo\tCtrl+Shift+Z", wxITEM_NORMAL},
        {wxID_CUT, "Cut\tCtrl+X", wxITEM_NORMAL},
        {wxID_COPY, "Copy\tCtrl+C", wxITEM_NORMAL},
        {wxID_PASTE, "Paste\tCtrl+V", wxITEM_NORMAL},
        {wxID_DELETE, "Delete\tDel", wxITEM_NORMAL},
        {wxID_SELECTALL, "Select All\tCtrl+A", wxITEM_NORMAL},
        {wxID_ABOUT, "About Tessavy...", wxITEM_NORMAL},
        {6113, "Create Fixture...", wxITEM_NORMAL},
        {6114, "Change Fixture...", wxITEM_NORMAL},
        {6137, "Metric (mm)", wxITEM_RADIO},
        {6138, "Imperial (in)", wxITEM_RADIO},
        {6100, "Import Model...\tCtrl+I", wxITEM_NORMAL},
        {6139, "Off (no simplification)", wxITEM_RADIO},
        {6140, "Draft (~2,000 triangles)", wxITEM_RADIO},
        {6141, "Normal (~10,000 triangles)", wxITEM_RADIO},
        {6142, "High (~50,000 triangles)", wxITEM_RADIO},
        {6180, "Section View\tCtrl+Shift+X", wxITEM_CHECK},
        {6181, "Section Across X", wxITEM_RADIO},
        {6182, "Section Across Z", wxITEM_RADIO},
        {6183, "Section Square to the View", wxITEM_RADIO},
    };
    for (const auto& item : items) {
        // Searches all menus by id, so this loop does not fix which menu holds an item; the
        // positions checked below do that for a few of them.
        wxMenuItem* found = bar->FindItem(item.id);
        ASSERT_NE(found, nullptr) << item.label;
        EXPECT_EQ(found->GetItemLabel(), item.label);
        EXPECT_EQ(found->GetKind(), item.kind) << item.label;
    }
    EXPECT_TRUE(bar->IsChecked(6137));
    EXPECT_FALSE(bar->IsChecked(6138));
    EXPECT_FALSE(bar->IsChecked(6180));
    // The cutting plane has a default choice even while the section view is off, since the plane
    // and the switch are separate items.
    EXPECT_TRUE(bar->IsChecked(6181));

    // Positions count from zero, so 5 is "&Import" in the titles above. Its 13 entries are the
    // import command, a separator, a caption and four levels (0 to 6), then a separator, a caption
    // and four units (7 to 12).
    wxMenu* import = bar->GetMenu(5);
    // Import, the simplification levels, then the unit of mesh files.
    ASSERT_EQ(import->GetMenuItemCount(), 13u);
    EXPECT_TRUE(import->FindItemByPosition(1)->IsSeparator());
    wxMenuItem* caption = import->FindItemByPosition(2);
    EXPECT_EQ(caption->GetItemLabel(), "Mesh Simplification (STL/OBJ):");
    // A menu has no heading of its own kind here, so the caption is a disabled item that can be
    // read but not chosen.
    EXPECT_FALSE(caption->IsEnabled());
    EXPECT_TRUE(import->FindItemByPosition(7)->IsSeparator());
    wxMenuItem* units = import->FindItemByPosition(8);
    EXPECT_EQ(units->GetItemLabel(), "Mesh File Units (STL/OBJ):");
    EXPECT_FALSE(units->IsEnabled());
    // Adjacent radio items form one group in wxWidgets. The separator and caption between the
    // levels and the units keep them two groups, so choosing a unit does not clear the chosen
    // level.
    for (size_t i = 9; i < 13; ++i) EXPECT_EQ(import->FindItemByPosition(i)->GetKind(), wxITEM_RADIO) << i;
    EXPECT_EQ(import->FindItemByPosition(9)->GetItemLabel(), "Millimetres");
    EXPECT_TRUE(import->FindItemByPosition(9)->IsChecked()) << "millimetres by default";
    EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(4)->GetItemLabel(), "Open Recent");
    EXPECT_TRUE(bar->GetMenu(0)->FindItemByPosition(5)->IsSeparator());
}

// Follows the help text through three places: the tips on the controls, the hint in status field
// 0, which follows the viewport's mode, and the pointer's position in field 1.
TEST_F(MainFrameTest, ToolsHaveTipsAndTheStatusBarShowsTheHintAndThePointer) {
    Open();
    const std::pair<int, const char*> tools[] = {
        {mainid::Move, "Move"},
        {mainid::Rotate, "Rotate"},
        {mainid::Scale, "Scale"},
        {mainid::Center, "Center"},
        {mainid::Pattern, "Pattern"},
        {mainid::AlignFace, "Align Face"},
        {mainid::AlignMidplane, "Align Midplane"},
        {mainid::PlaceSprue, "Place Sprue"},
        {mainid::PlaceRunner, "Place Runner"},
        {mainid::PlaceGate, "Place Gate"},
        {mainid::PlaceVent, "Place Vent"},
        {mainid::PlaceEjector, "Place Ejector"},
        {mainid::Arrange, "Arrange"},
        {mainid::ImportModel, "Import Model"},
        {mainid::GenerateMould, "Generate Mould"},
        {mainid::Export, "Export"},
        {mainid::AutoFeed, "Auto Feed"},
        {mainid::AutoEjectors, "Auto Ejectors"},
    };
    for (const auto& [id, label] : tools) {
        wxWindow* control = frame->FindWindow(id);
        ASSERT_NE(control, nullptr) << label;
        // The expected tip is looked up by the label in the table, so that spelling matters. Two
        // empty texts would also compare equal, hence the separate check that a tip is present.
        EXPECT_EQ(std::string(control->GetToolTipText().utf8_str()), ToolTipText(label)) << label;
        EXPECT_FALSE(control->GetToolTipText().empty()) << label;
    }
    // The card's label carries the same tip, so it shows wherever the pointer is on the card.
    EXPECT_EQ(Card(mainid::Move)->GetLabelControl()->GetToolTipText(), Card(mainid::Move)->GetToolTipText());

    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(std::string(status->GetStatusText(0).utf8_str()), ToolHintText(InteractionMode::Idle));
    // The command stands for pressing the place button, while the Escape below goes to the
    // viewport. The hint must follow the mode whichever side changed it.
    Command(wxEVT_TOGGLEBUTTON, mainid::PlaceVent, true);
    EXPECT_EQ(std::string(status->GetStatusText(0).utf8_str()), ToolHintText(InteractionMode::PlaceVent));
    guitest::SendKeyDown(frame->GetViewport(), WXK_ESCAPE);
    EXPECT_EQ(std::string(status->GetStatusText(0).utf8_str()), ToolHintText(InteractionMode::Idle));

    // The pointer over the middle of the view meets the parting plane: its place in the display
    // unit; the units switch changes the unit shown with the next move.
    GLCanvas* view = frame->GetViewport();
    // The window is shown and given time to lay out first, because the middle is computed from the
    // viewport's client size.
    frame->Show();
    guitest::Pump(50);
    const wxSize size = view->GetClientSize();
    guitest::SendMouse(view, wxEVT_MOTION, size.x / 2, size.y / 2);
    guitest::SendMouse(view, wxEVT_MOTION, size.x / 2 + 1, size.y / 2);
    const std::string metric(status->GetStatusText(1).utf8_str());
    EXPECT_EQ(metric.rfind("X ", 0), 0u) << metric;
    // Both units are a space and two letters, so the last three characters are enough and the test
    // does not depend on the coordinates themselves.
    EXPECT_EQ(metric.substr(metric.size() - 3), " mm") << metric;
    Command(wxEVT_MENU, mainid::UnitsImperial);
    guitest::SendMouse(view, wxEVT_MOTION, size.x / 2, size.y / 2);
    const std::string imperial(status->GetStatusText(1).utf8_str());
    EXPECT_EQ(imperial.substr(imperial.size() - 3), " in") << imperial;
}

TEST_F(MainFrameTest, TheWindowOpensInsideTheScreensWorkArea) {
    Open();
    const int found = wxDisplay::GetFromWindow(frame);
    // A window lying on no display gives wxNOT_FOUND, in which case display 0 is used. The client
    // area leaves out space taken by the system, such as a taskbar, and the window's whole
    // rectangle must fit in it.
    const wxRect area = wxDisplay(found == wxNOT_FOUND ? 0u : static_cast<unsigned>(found)).GetClientArea();
    const wxRect rect = frame->GetRect();
    EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << " in "
                                     << area.width << "x" << area.height;
}

TEST_F(MainFrameTest, StoredSimplificationLevelIsCheckedAndChoosingAnotherStoresIt) {
    // Stored levels 0 to 3 map to ids 6139 to 6142 in order: level 2 must check 6141 and leave the
    // other three unchecked.
    for (int level = 0; level <= 3; ++level) {
        testsupport::WriteTextFile(SettingsFilePath(), "meshImportQuality=" + std::to_string(level) + "\n");
        // The level is cached within the process, so without this reset the next window could
        // still see the value from the previous round. Both this and the file must be in place
        // before Open.
        ResetMeshImportQualityCacheForTesting();
        Open();
        for (int id = 6139; id <= 6142; ++id)
            EXPECT_EQ(frame->GetMenuBar()->IsChecked(id), id == 6139 + level) << "level " << level << " id " << id;
        frame->Destroy();
        // Cleared so that the pointer never refers to a window already on its way out when the
        // next one opens.
        frame = nullptr;
    }
    Open();
    Command(wxEVT_MENU, 6140);
    EXPECT_EQ(GetMeshImportQuality(), 1);
    // The getter alone could be answered from the cache, so the stored setting is read as well.
    // The value is the id's distance from 6139: 6140 stores 1 and 6139 stores 0.
    EXPECT_EQ(LoadSettings()["meshImportQuality"], "1");
    Command(wxEVT_MENU, 6139);
    EXPECT_EQ(LoadSettings()["meshImportQuality"], "0");
}

// Checks the state of a window opened with an empty fixture: no project path, no mould and no
// active tool. It also fixes which cards stay pressed when clicked; Center acts at once and is the
// one that does not.
TEST_F(MainFrameTest, WindowStartsAsANewProjectWithTopBarAndLeftPanel) {
    Open();
    EXPECT_EQ(frame->GetTitle(), "Tessavy - New Project");
    EXPECT_EQ(frame->GetSize(), wxSize(1200, 800));
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::NotGenerated);
    EXPECT_EQ(frame->units, UnitSystem::Metric);
    EXPECT_TRUE(frame->projectPath.empty());
    ASSERT_NE(frame->GetViewport(), nullptr);
    EXPECT_EQ(frame->GetViewport()->GetMode(), InteractionMode::Idle);
    EXPECT_NE(frame->GetFeatureCardsWindow(), nullptr);

    const struct {
        int id;
        const char* label;
    } buttons[] = {{6100, "Import Model"}, {6112, "Generate Mould"}, {6111, "Export"}};
    for (const auto& b : buttons) {
        wxWindow* w = frame->FindWindow(b.id);
        ASSERT_NE(w, nullptr) << b.label;
        EXPECT_EQ(w->GetLabel(), b.label);
    }
    const struct {
        int id;
        const char* label;
        bool toggles;
    } cards[] = {{6102, "Move", true},          {6103, "Rotate", true},  {6104, "Scale", true},
                 {6106, "Center", false},       {6105, "Pattern", true}, {6107, "Align Face", true},
                 {6108, "Align Midplane", true}};
    for (const auto& c : cards) {
        ToolCard* card = Card(c.id);
        ASSERT_NE(card, nullptr) << c.label;
        EXPECT_EQ(card->GetLabelControl()->GetLabel(), c.label);
        EXPECT_EQ(card->Toggles(), c.toggles) << c.label;
        EXPECT_NE(card->GetIconControl(), nullptr) << c.label;
    }

    // The search is limited to this window's children, and the cast makes the test fail if the "?"
    // found is a control of another kind.
    auto* help = wxDynamicCast(wxWindow::FindWindowByLabel("?", frame), wxStaticText);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetToolTipText(), "Align selected geometry to a reference face or midplane of another object.");
    for (const char* heading : {"MODEL TOOLS", "MODEL ALIGNMENT", "MOULD TOOL SETTINGS"})
        EXPECT_NE(wxWindow::FindWindowByLabel(heading, frame), nullptr) << heading;
}

TEST_F(MainFrameTest, ToggleCardsRegisterSettersAndOnlyTheActiveOneShowsPressed) {
    Open();
    std::set<int> keys;
    // Only the ids are collected; the setters themselves are exercised through
    // SetActivePlaceButton below. Center (6106) must be absent, because it has no pressed state to
    // set.
    for (const auto& entry : frame->toolButtonSetters) keys.insert(entry.first);
    // The toggle tool cards and the place toggles of the Vents, Runners, Gates, Ejectors,
    // Registration Keys and Cooling Channels cards.
    EXPECT_EQ(keys, (std::set<int>{6102, 6103, 6104, 6105, 6107, 6108, 6109, 6118, 6120, 6122,
                                   mainid::KindButtons(FeatureKind::Key).place,
                                   mainid::KindButtons(FeatureKind::Channel).place}));

    frame->SetActivePlaceButton(6107);
    EXPECT_EQ(PressedCards(), std::set<int>{6107});
    frame->SetActivePlaceButton(6105);
    EXPECT_EQ(PressedCards(), std::set<int>{6105});
    // No tool has the id -1, so this is how the window releases the pressed card without pressing
    // another.
    frame->SetActivePlaceButton(-1);
    EXPECT_TRUE(PressedCards().empty());
}

// After each step both the viewport's mode and the pressed card are checked, because the two are
// held in different objects and must change together.
TEST_F(MainFrameTest, AlignmentCardsToggleTheirModeAndEscapeReleasesThem) {
    Open();
    GLCanvas* viewport = frame->GetViewport();
    ClickCard(6107);
    EXPECT_EQ(viewport->GetMode(), InteractionMode::AlignFace);
    EXPECT_EQ(PressedCards(), std::set<int>{6107});

    ClickCard(6108);  // switching straight to the other alignment tool
    EXPECT_EQ(viewport->GetMode(), InteractionMode::AlignMidplane);
    EXPECT_EQ(PressedCards(), std::set<int>{6108});

    ClickCard(6108);  // the active tool again: back to Idle
    EXPECT_EQ(viewport->GetMode(), InteractionMode::Idle);
    EXPECT_TRUE(PressedCards().empty());

    ClickCard(6107);
    // The key goes to the viewport, not to a card, so the change of mode has to travel back to the
    // window for the card to be released.
    guitest::SendKeyDown(viewport, WXK_ESCAPE);
    EXPECT_EQ(viewport->GetMode(), InteractionMode::Idle);
    EXPECT_TRUE(PressedCards().empty()) << "Escape in the viewport releases the tool toggles";
}

TEST_F(MainFrameTest, TransformCardsReleaseTheToolsAndLeaveTheSceneAlone) {
    Open();
    // Presses an alignment tool first, so the first transform card in the loop has something to
    // release; the later ones start from Idle. Each dialog is answered with Cancel by the hook
    // from Open.
    ClickCard(6107);
    for (int id : {6102, 6103, 6104, 6105}) {
        ClickCard(id);
        EXPECT_TRUE(PressedCards().empty()) << id;
        EXPECT_EQ(frame->GetViewport()->GetMode(), InteractionMode::Idle) << id;
    }
    ClickCard(6106);
    // With no model in the scene, neither the cancelled dialogs nor Center may put up a message.
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(MainFrameTest, DroppingAStepAndATextFileWarnsAboutTheTextFileAndImportsTheStep) {
    Open();
    // Set beforehand so the check further down can tell that a drop alone leaves the state as it
    // was; any change must come from an import that alters the scene.
    frame->GetViewport()->History().SetGeneration(GenerationState::Generated);
    auto* target = dynamic_cast<ModelFileDropTarget*>(frame->GetViewport()->GetDropTarget());
    ASSERT_NE(target, nullptr);

    wxArrayString files;
    // None of these files exists: sorting goes by extension and the importer only records.
    // "LID.STL" shows that case is ignored, and "noext" that a name without an extension is
    // refused.
    files.Add("/data/parts/housing.step");
    files.Add("/data/notes/readme.txt");
    files.Add("/data/parts/LID.STL");
    files.Add("/data/parts/noext");
    EXPECT_TRUE(target->OnDropFiles(0, 0, files));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Unsupported file type");
    EXPECT_EQ(messages.messages[0].style, wxOK | wxICON_WARNING);
    // The refused files share one message and appear by name without folder, in the order dropped,
    // while the importer below receives full paths.
    EXPECT_EQ(messages.messages[0].text,
              "The following file(s) cannot be imported (only STEP, STL and OBJ are supported):\n\n"
              "    readme.txt\n    noext\n");
    EXPECT_EQ(imported, (std::vector<std::string>{"/data/parts/housing.step", "/data/parts/LID.STL"}));
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::Generated) << "the recording importer changed nothing";

    // Nothing importable: the drop is refused after the warning.
    wxArrayString onlyText;
    onlyText.Add("/tmp/a.txt");
    // The return value tells whether anything was accepted, so it is false here though the mixed
    // drop above gave true. Totals run on: two messages and two imports now, then still two
    // messages and four imports after the last drop.
    EXPECT_FALSE(target->OnDropFiles(0, 0, onlyText));
    EXPECT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(imported.size(), 2u);

    // All importable: no warning.
    wxArrayString models;
    models.Add("/tmp/a.obj");
    models.Add("/tmp/b.stp");
    EXPECT_TRUE(target->OnDropFiles(0, 0, models));
    EXPECT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(imported.size(), 4u);
}

TEST_F(MainFrameTest, DroppedStepFileIsImportedIntoTheViewport) {
    REQUIRE_MODEL(step, "screw.step");
    // Built directly instead of through Open, which would replace the importer with the recording
    // one.
    frame = new MainFrame(FixtureDefinition{});  // with its own importer: the real pipeline
    frame->Show();
    guitest::Pump(100);
    auto* target = dynamic_cast<ModelFileDropTarget*>(frame->GetViewport()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString files;
    files.Add(wxString::FromUTF8(step));
    files.Add("/tmp/readme.txt");
    EXPECT_TRUE(target->OnDropFiles(0, 0, files));
    // Exactly one message also means that importing the STEP file reported nothing.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Unsupported file type");
    ASSERT_EQ(frame->GetViewport()->models.size(), 1u);
    EXPECT_EQ(frame->GetViewport()->models[0].path, step);
}

TEST_F(MainFrameTest, ImportCommandAndSceneEditsMarkAGeneratedMouldOutOfDate) {
    Open();
    GLCanvas* viewport = frame->GetViewport();
    frame->ImportPath("/tmp/part.stl");
    EXPECT_EQ(imported, std::vector<std::string>{"/tmp/part.stl"});
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::NotGenerated);

    // Each kind of step after a generation leaves the mould out of date; without a mould the
    // state stays "not generated".
    const testmesh::Mesh box = testmesh::Box(-5, 0, -5, 5, 10, 5);
    // The order matters, since each edit runs twice in the loop below. Import leaves two models,
    // which gives Move its models[0]; the two moves give Undo two steps to take back, and those
    // give Redo two steps to bring back.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"Import",
         [&] {
             viewport->models.emplace_back();
             viewport->models.back().positions = box.positions;
             viewport->models.back().indices = box.indices;
             viewport->CommitSceneEdit("Import");
         }},
        {"Move",
         [&] {
             viewport->models[0].placement.posX += 5;
             viewport->CommitSceneEdit("Move");
         }},
        {"Undo", [&] { viewport->Undo(); }},
        {"Redo", [&] { viewport->Redo(); }},
    };
    for (const auto& [name, edit] : edits) {
        // The state is set anew before each run, because the previous run has already changed it.
        // Generated must turn into EditedSinceGeneration, while NotGenerated must stay as it is.
        viewport->History().SetGeneration(GenerationState::Generated);
        edit();
        EXPECT_EQ(frame->GetGenerationState(), GenerationState::EditedSinceGeneration) << name;
        viewport->History().SetGeneration(GenerationState::NotGenerated);
        edit();
        EXPECT_EQ(frame->GetGenerationState(), GenerationState::NotGenerated) << name;
    }
}

TEST_F(MainFrameTest, UnitsMenuSetsTheDisplayUnits) {
    Open();
    Command(wxEVT_MENU, 6138);
    EXPECT_EQ(frame->units, UnitSystem::Imperial);
    // Choosing the unit already in use must keep it; a handler that merely switched between the
    // two would return to metric here.
    Command(wxEVT_MENU, 6138);
    EXPECT_EQ(frame->units, UnitSystem::Imperial);
    Command(wxEVT_MENU, 6137);
    EXPECT_EQ(frame->units, UnitSystem::Metric);
}

// Takes EnsureFixture through its three outcomes: not asked, cancelled and confirmed. chooserRuns
// goes 0, 1, 2 because it is never reset in between.
TEST_F(MainFrameTest, EnsureFixtureAsksOnlyWithoutAFixtureAndStoresTheChoice) {
    const std::string listed =
        WriteFixture(fixturesDir.Path() / "Block.fixture", "\n[injection_point.0]\nlabel = Top\nx = 1\ny = 2\nz = 3\n");
    SetLastFixture(listed);

    FixtureDefinition usable;
    usable.modelA = "/x/a.step";
    usable.modelB = "/x/b.step";
    Open(usable);
    // Drops anything recorded while the window was being opened.
    imported.clear();
    frame->EnsureFixture();
    EXPECT_EQ(chooserRuns, 0) << "a window with a fixture does not ask";
    frame->Destroy();

    // Cancelled: the window stays empty and the setting keeps its value.
    Open();
    SetLastFixture("/old/choice.fixture");
    frame->EnsureFixture();
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_TRUE(frame->currentFixture.modelA.empty());
    EXPECT_EQ(GetLastFixture(), "/old/choice.fixture");

    // Confirmed: the remembered fixture was preselected; the choice is stored and applied.
    SetLastFixture(listed);
    // Confirms without touching the selection, so the fixture applied below has to be the one the
    // dialog had preselected.
    chooserAnswer = [](StartupDialog&) { return static_cast<int>(wxID_OK); };
    frame->EnsureFixture();
    EXPECT_EQ(chooserRuns, 2);
    EXPECT_EQ(preselected, listed);
    EXPECT_EQ(frame->currentFixture.filePath, listed);
    EXPECT_EQ(GetLastFixture(), listed);
    // The extra section written at the top gives the fixture one injection point, and applying the
    // fixture selects it: index 0 of one.
    ASSERT_EQ(frame->GetViewport()->injectionPoints.size(), 1u);
    EXPECT_EQ(frame->GetViewport()->injectionPoints[0].label, "Top");
    EXPECT_EQ(frame->GetViewport()->selectedInjectionPoint, 0);
}

TEST_F(MainFrameTest, ChangeFixtureCancelledChangesNothingConfirmedReplacesTheHalvesOnly) {
    const std::string first = WriteFixture(fixturesDir.Path() / "First.fixture");
    const std::string second = WriteFixture(fixturesDir.Path() / "Second.fixture");
    FixtureDefinition start;
    // Start from a fixture object; its halves do not load (files absent), which is reported.
    start.modelA = "/absent/a.step";
    start.modelB = "/absent/b.step";
    start.filePath = first;
    Open(start);
    GLCanvas* viewport = frame->GetViewport();
    // Bare placeholders, added by hand so that the test can see what a change of fixture keeps and
    // what it removes. They need no geometry, since their counts are what is checked.
    viewport->models.emplace_back();
    viewport->halves.emplace_back();
    viewport->partingOutline = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    frame->GetViewport()->History().SetGeneration(GenerationState::Generated);

    Command(wxEVT_MENU, 6114);
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(frame->currentFixture.filePath, first);
    EXPECT_EQ(viewport->halves.size(), 1u);
    EXPECT_EQ(viewport->models.size(), 1u);
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::Generated);

    chooserAnswer = [&](StartupDialog& dialog) {
        // Selects the second fixture only if the chooser lists it, so the path check below also
        // proves the listing.
        for (size_t row = 0; row < dialog.GetFixturePaths().size(); ++row)
            if (dialog.GetFixturePaths()[row] == second) dialog.PreselectFixture(second);
        return static_cast<int>(wxID_OK);
    };
    Command(wxEVT_MENU, 6114);
    EXPECT_EQ(frame->currentFixture.filePath, second);
    EXPECT_EQ(GetLastFixture(), second);
    EXPECT_TRUE(viewport->halves.empty()) << "the old halves go; the new ones fail to load here";
    EXPECT_TRUE(viewport->partingOutline.empty());
    EXPECT_EQ(viewport->models.size(), 1u) << "imported parts stay";
    // The mould belonged to the removed halves, so the state goes back to NotGenerated and not to
    // EditedSinceGeneration, which a scene edit would give.
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::NotGenerated);
    EXPECT_FALSE(messages.messages.empty()) << "the failed half imports are reported";

    // A fixture whose halves load (the bundled blocks) brings both in. The change above is a
    // step of unsaved work; answered Don't Save, the prompt lets the change go on.
    frame->GetViewport()->History().MarkSaved();
    const fs::path blocks = fs::path(TESSAVY_BIN_DIR) / "fixtures" / "default";
    ASSERT_TRUE(fs::is_regular_file(blocks / "half_a.step")) << "the build generates the bundled fixture";
    const std::string real = (fixturesDir.Path() / "Real.fixture").string();
    // The fixture lies in the temporary folder and the halves in the build's folder, so their full
    // paths are written; relative names would be looked for in the wrong place.
    testsupport::WriteTextFile(real, "[fixture]\nmodelA = " + (blocks / "half_a.step").string() +
                                         "\nmodelB = " + (blocks / "half_b.step").string() + "\n");
    chooserAnswer = [&](StartupDialog& dialog) {
        dialog.PreselectFixture(real);
        return static_cast<int>(wxID_OK);
    };
    Command(wxEVT_MENU, 6114);
    EXPECT_EQ(frame->currentFixture.filePath, real);
    EXPECT_EQ(viewport->halves.size(), 2u);
    // The outline was emptied by the failed load above, so a filled one must come from the halves
    // just loaded.
    EXPECT_FALSE(viewport->partingOutline.empty());
    EXPECT_EQ(viewport->models.size(), 1u);
}

// The last fixture counts as valid although its half files are absent: a definition that can be
// read is enough to skip the chooser.
TEST_F(MainFrameTest, NewProjectReloadsAValidLastFixtureWithoutAsking) {
    const std::string fixture = WriteFixture(fixturesDir.Path() / "Valid.fixture");
    SetLastFixture(fixture);
    Open();
    // Title, path, state, models and selection are all moved off their starting values, so each
    // check after the command shows a real reset.
    frame->SetTitle("Tessavy - something");
    frame->projectPath = "/tmp/p.tvp";
    frame->GetViewport()->History().SetGeneration(GenerationState::EditedSinceGeneration);
    frame->GetViewport()->models.emplace_back();
    frame->GetViewport()->selection = {0};

    Command(wxEVT_MENU, 6136);
    EXPECT_EQ(chooserRuns, 0);
    EXPECT_TRUE(frame->GetViewport()->models.empty());
    EXPECT_TRUE(frame->GetViewport()->selection.empty());
    EXPECT_EQ(frame->currentFixture.filePath, fixture);
    EXPECT_TRUE(frame->projectPath.empty());
    EXPECT_EQ(frame->GetTitle(), "Tessavy - New Project");
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::NotGenerated);
}

TEST_F(MainFrameTest, NewProjectWithoutAValidLastFixtureAsksAndCancelKeepsTheScene) {
    // This file is never written, so the remembered path leads nowhere and the command has to ask.
    SetLastFixture((fixturesDir.Path() / "deleted.fixture").string());
    const std::string other = WriteFixture(fixturesDir.Path() / "Other.fixture");
    Open();
    frame->projectPath = "/tmp/p.tvp";
    frame->GetViewport()->models.emplace_back();

    Command(wxEVT_MENU, 6136);
    EXPECT_EQ(chooserRuns, 1);
    // The choice must come before any clearing: if the scene were emptied first, cancelling could
    // not bring back the model or the project path.
    EXPECT_EQ(frame->GetViewport()->models.size(), 1u) << "cancelled: nothing is cleared";
    EXPECT_EQ(frame->projectPath, "/tmp/p.tvp");

    chooserAnswer = [&](StartupDialog& dialog) {
        dialog.PreselectFixture(other);
        return static_cast<int>(wxID_OK);
    };
    Command(wxEVT_MENU, 6136);
    EXPECT_EQ(chooserRuns, 2);
    EXPECT_TRUE(frame->GetViewport()->models.empty());
    EXPECT_EQ(frame->currentFixture.filePath, other);
    EXPECT_EQ(GetLastFixture(), other);
    EXPECT_TRUE(frame->projectPath.empty());
}

TEST_F(MainFrameTest, ExitClosesTheWindow) {
    Open();
    frame->Show();
    // Turns null by itself when the window is deleted, which the plain pointer would not do, so it
    // can be tested after the window is gone.
    wxWeakRef<MainFrame> alive(frame);
    Command(wxEVT_MENU, wxID_EXIT);
    // Closing only schedules the deletion; the event loop has to run before the reference can turn
    // null.
    guitest::Pump(50);
    EXPECT_FALSE(alive) << "the window is destroyed without asking";
    // Keeps TearDown from calling Destroy on the deleted window.
    frame = nullptr;
}

}  // namespace

TEST_F(MainFrameTest, ViewMenuTurnsTheSectionViewOnAndChoosesItsPlane) {
    Open();
    GLCanvas* view = frame->GetViewport();
    EXPECT_FALSE(view->GetSectionView().on);
    // The flag is the item's new state: the handler sets the view to it, on here and off at the
    // end.
    Command(wxEVT_MENU, mainid::SectionView, true);
    EXPECT_TRUE(view->GetSectionView().on);
    EXPECT_EQ(view->GetSectionView().axis, SectionAxis::X);
    // The plane ids follow each other in menu order, so the one after SectionAcrossX chooses Z.
    Command(wxEVT_MENU, mainid::SectionAcrossX + 1);
    EXPECT_EQ(view->GetSectionView().axis, SectionAxis::Z);
    // Sending the command did not mark the item, so a check mark here shows that the window keeps
    // the menu in step with the view.
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(mainid::SectionAcrossX + 1));
    Command(wxEVT_MENU, mainid::SectionAlongView);
    EXPECT_EQ(view->GetSectionView().axis, SectionAxis::ViewDepth);
    Command(wxEVT_MENU, mainid::SectionView, false);
    EXPECT_FALSE(view->GetSectionView().on);
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(mainid::SectionView));
}
