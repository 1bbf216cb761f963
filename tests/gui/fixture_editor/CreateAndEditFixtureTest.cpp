// The flows that open the fixture editor: the create-fixture dialog with its checks and progress
// view, Create Fixture from the main window's menu and "New Fixture..." in the chooser, and Edit
// Fixture on an existing fixture (the bundled one) saved under a new name and applied again.
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "FixtureEditorTestSupport.h"
#include "settings/Settings.h"
#include "fixture_editor/CreateFixtureDialog.h"
#include "fixture_editor/FixtureCommands.h"
#include "fixture/FixtureFile.h"
#include "shell/MainFrame.h"
#include "shell/StartupDialog.h"
#include "viewport/GLCanvas.h"

namespace {

namespace fs = std::filesystem;

// Destroying a top-level window is deferred, so an editor on its way out can still be listed in
// wxTopLevelWindows. Skipping those gives the number of editors that are still in use.
int OpenEditors() {
    int count = 0;
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<FixtureEditor*>(w) && !w->IsBeingDeleted()) ++count;
    return count;
}

// Sends the button event to the window itself, with no button involved. ProcessEvent runs the
// handler before it returns, so a caller can look at the result on the next line.
void Press(wxWindow* window, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Installs the flows' seams for a test and removes them afterwards.
class FlowTest : public ::testing::Test {
protected:
    // Every editor that reaches the hook is recorded, and its two dialog seams are replaced before
    // a test uses them. Both answers are computed when the editor asks, so a test can still change
    // saveAnswer after the editor is open.
    void SetUp() override {
        SetFixtureEditorHook([this](FixtureEditor& editor) {
            editors.push_back(&editor);
            editor.runDialog = [this](wxDialog& dialog) {
                // An injection point dialog is filled in and accepted. Coordinate 1 is y, and the
                // value 40 is what makes the saved point come back with type 1. Any other dialog
                // is cancelled.
                if (auto* point = dynamic_cast<InjectionPointDialog*>(&dialog)) {
                    point->LabelField()->ChangeValue("Gate 1");
                    point->CoordinateField(1)->ChangeValue("40");
                    return static_cast<int>(wxID_OK);
                }
                return static_cast<int>(wxID_CANCEL);
            };
            // The request is kept so that a test can check the proposed name and folder. The
            // returned string is the path to write.
            editor.runFileDialog = [this](const FileDialogRequest& request) {
                saveRequests.push_back(request);
                return saveAnswer;
            };
        });
    }
    // The hook and the runner hold `this`, so they are removed before anything else. Destroy
    // defers the deletion of a top-level window, and the final Pump gives those deletions a chance
    // to run while the members still exist.
    void TearDown() override {
        SetFixtureEditorHook({});
        SetCreateFixtureDialogRunner({});
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<FixtureEditor*>(w)) w->Destroy();
        if (frame) frame->Destroy();
        guitest::Pump(30);
    }
    // Runs the create dialog for real (modal), typing `name` and the bundled halves and pressing
    // Create; records what the progress view showed at the end.
    void CreateWith(const std::string& name, bool cancel = false) {
        // This call just installs the runner; the dialog runs later, when a test sends the menu
        // command or presses the chooser's button. Because of that, `name` and `cancel` are
        // captured by value: the reference passed in may be gone by then. A second call replaces
        // the earlier runner.
        SetCreateFixtureDialogRunner([this, name, cancel](CreateFixtureDialog& dialog) {
            return guitest::RunModal(
                dialog,
                [&dialog, this, name, cancel] {
                    // The cancel path leaves before any field is typed, so progressText,
                    // progressValue and progressShown keep their previous values.
                    if (cancel) {
                        Press(&dialog, createfixtureid::Cancel);
                        return;
                    }
                    dialog.NameField()->ChangeValue(wxString::FromUTF8(name));
                    // The added spaces check trimming: the editor must later report this path
                    // without them.
                    dialog.HalfField(0)->ChangeValue("  " + fxtest::BundledHalf("half_a.step") + " ");
                    dialog.HalfField(1)->ChangeValue(fxtest::BundledHalf("half_b.step"));
                    Press(&dialog, createfixtureid::Create);
                    // Press has already run the whole Create handler here, so these three reads
                    // see the final state of the progress view, while the dialog object still
                    // exists.
                    progressText = std::string(dialog.ProgressLabel()->GetLabel().utf8_str());
                    progressValue = dialog.ProgressGauge()->GetValue();
                    progressShown = dialog.ProgressPanel()->IsShown() && !dialog.FormPanel()->IsShown();
                },
                30000);
        });
    }

    // Members are destroyed in reverse order, so the settings folder outlives the temporary folder
    // and the message recorder below it.
    testsupport::ScopedSettingsFolder settings;
    testsupport::TempDir dir;
    guitest::MessageRecorder messages;
    // A raw pointer, because wxWidgets deletes top-level windows itself. A test that sets it
    // leaves the destruction to TearDown.
    MainFrame* frame = nullptr;
    // Editors in the order they reached the hook. Entries stay when an editor closes, so an old
    // pointer must not be used after a successful save or a cancelled creation.
    std::vector<FixtureEditor*> editors;
    std::vector<FileDialogRequest> saveRequests;
    std::string saveAnswer;
    std::string progressText;
    // A gauge never reports -1, so this value shows that the progress view was not read.
    int progressValue = -1;
    bool progressShown = false;
};

// Calls OnCreate directly, without a modal loop. Each rejected case has one fault and must give
// one message, while the last case must pass with its spaces trimmed.
TEST_F(FlowTest, CreateDialogChecksItsFieldsInOrder) {
    // The files hold just "x", which is no STEP data, and the accepted case even names a folder as
    // half B. What the dialog checks here is that the paths exist; reading the geometry comes
    // later.
    testsupport::WriteTextFile(dir.File("a.step"), "x");
    testsupport::WriteTextFile(dir.File("b.step"), "x");
    fs::create_directories(dir.Path() / "folder");
    const std::string a = dir.File("a.step"), b = dir.File("b.step"), missing = dir.File("gone.step");
    const struct {
        std::string name, halfA, halfB;
        const char* text;  // nullptr: accepted
        // A null caption marks the accepted case. A caption with a null text means that the
        // message is checked by its caption alone, as its text contains a path that changes from
        // run to run.
        const char* caption;
    } cases[] = {
        {"", a, b, "Please enter a fixture name.", "Missing Information"},
        {"   ", a, b, "Please enter a fixture name.", "Missing Information"},
        {"N", "", b, "Please select both mould halves.", "Missing Information"},
        {"N", a, "  ", "Please select both mould halves.", "Missing Information"},
        {"N", missing, b, nullptr, "File Not Found"},
        {"N", a, missing, nullptr, "File Not Found"},
        {" N ", " " + a + " ", dir.File("folder"), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        CreateFixtureDialog dialog(nullptr);
        dialog.NameField()->ChangeValue(wxString::FromUTF8(c.name));
        dialog.HalfField(0)->ChangeValue(wxString::FromUTF8(c.halfA));
        dialog.HalfField(1)->ChangeValue(wxString::FromUTF8(c.halfB));
        // Cleared for each case, so that the count of one below belongs to this case and not to an
        // earlier one.
        messages.messages.clear();
        const bool created = dialog.OnCreate();
        if (!c.caption) {
            EXPECT_TRUE(created);
            EXPECT_TRUE(messages.messages.empty());
            // The return code is set although the dialog was never shown modally, so OnCreate
            // itself has to store it.
            EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
            EXPECT_EQ(dialog.GetFixtureName(), "N");
            EXPECT_EQ(dialog.GetHalfAPath(), a);
            continue;
        }
        EXPECT_FALSE(created) << c.name << "|" << c.halfA << "|" << c.halfB;
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].caption, c.caption);
        if (c.text) {
            EXPECT_EQ(messages.messages[0].text, c.text);
        }
        // A rejected input leaves the form in view, so the user can correct it; the progress view
        // must not have replaced it.
        EXPECT_TRUE(dialog.FormPanel()->IsShown());
    }
    // The full text is checked once, outside the table. The recorder is empty at this point
    // because the accepted case came last and left no message; with a rejected case at the end of
    // the table, the count below would be two.
    CreateFixtureDialog dialog(nullptr);
    dialog.NameField()->ChangeValue("N");
    dialog.HalfField(0)->ChangeValue(wxString::FromUTF8(missing));
    dialog.HalfField(1)->ChangeValue(wxString::FromUTF8(b));
    dialog.OnCreate();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Mould Half A file does not exist:\n" + missing);
    EXPECT_TRUE(messages.messages[0].style & wxICON_ERROR);
}

TEST_F(FlowTest, CreateFixtureFromTheMenuLoadsTheEditorSavesAndTheChooserListsIt) {
    frame = new MainFrame(FixtureDefinition{});
    frame->Show();
    // Has to come before the menu event, whose handler runs the create dialog through this runner
    // and does not return until the dialog has ended.
    CreateWith("Shop Mould");
    wxCommandEvent menu(wxEVT_MENU, mainid::CreateFixture);
    frame->GetEventHandler()->ProcessEvent(menu);

    EXPECT_TRUE(progressShown);
    EXPECT_EQ(progressText, "Opening editor...");
    EXPECT_EQ(progressValue, 100);
    ASSERT_EQ(editors.size(), 1u);
    FixtureEditor* editor = editors[0];
    ASSERT_EQ(OpenEditors(), 1);
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->GetParent(), frame);
    EXPECT_EQ(editor->FixtureName(), "Shop Mould");
    EXPECT_EQ(editor->HalfPath(0), fxtest::BundledHalf("half_a.step"));  // trimmed
    // Both halves are already loaded when the menu command returns; no events are pumped between
    // the command and these checks.
    EXPECT_TRUE(editor->GetCanvas()->Half(0).loaded);
    EXPECT_TRUE(editor->GetCanvas()->Half(1).loaded);
    guitest::Pump(100);

    // The hook answers the dialog that this opens, so the editor gets the point "Gate 1" with y =
    // 40.
    wxCommandEvent add(wxEVT_BUTTON, fixtureid::AddInjectionPoint);
    editor->GetEventHandler()->ProcessEvent(add);
    saveAnswer = dir.File("Shop Mould.fixture");
    wxCommandEvent save(wxEVT_BUTTON, fixtureid::SaveFixture);
    editor->GetEventHandler()->ProcessEvent(save);
    ASSERT_EQ(saveRequests.size(), 1u);
    EXPECT_EQ(saveRequests[0].fileName, "Shop Mould.fixture");
    // Lets the closed editor's deferred deletion run. From here on `editor` must not be used.
    guitest::Pump(50);
    EXPECT_EQ(OpenEditors(), 0) << "a successful save closes the editor";
    EXPECT_TRUE(messages.messages.empty());

    // The chooser lists the folder that was just saved to, so finding one path there shows that
    // the written file is recognised as a fixture.
    StartupDialog chooser(frame, dir.Path().string());
    ASSERT_EQ(chooser.GetFixturePaths().size(), 1u);
    FixtureDefinition read;
    ASSERT_EQ(ReadFixtureFile(chooser.GetFixturePaths()[0], read).error(), "");
    ASSERT_EQ(read.injectionPoints.size(), 1u);
    EXPECT_EQ(read.injectionPoints[0].label, "Gate 1");
    EXPECT_EQ(read.injectionPoints[0].type, 1);
}

TEST_F(FlowTest, CancelLeavesNoEditorAndTheChoosersNewFixtureOutlivesTheChooser) {
    frame = new MainFrame(FixtureDefinition{});
    frame->Show();
    // An empty name does no harm here, since the runner presses Cancel before it would type it.
    CreateWith("", true);
    wxCommandEvent menu(wxEVT_MENU, mainid::CreateFixture);
    frame->GetEventHandler()->ProcessEvent(menu);
    guitest::Pump(30);
    EXPECT_EQ(OpenEditors(), 0);

    // "New Fixture..." in the chooser: the editor belongs to the chooser's owner.
    CreateWith("From Chooser");
    {
        StartupDialog chooser(frame, dir.Path().string());
        Press(&chooser, 6300);
        // Two, although one editor is open: the cancelled run had also passed an editor to the
        // hook before it went away. The chooser's editor is therefore entry 1, and entry 0 points
        // to a window that no longer exists.
        ASSERT_EQ(editors.size(), 2u);
        EXPECT_EQ(editors[1]->GetParent(), frame);
    }
    // The chooser was destroyed at the end of the block. An editor parented to it would have gone
    // too, whereas one parented to the frame is still counted.
    guitest::Pump(30);
    EXPECT_EQ(OpenEditors(), 1);
}

TEST_F(FlowTest, EditingTheBundledFixtureSavesItUnderANewNameAndTheMainWindowAppliesIt) {
    FixtureDefinition bundled;
    ASSERT_EQ(ReadFixtureFile(fxtest::BundledFixture(), bundled).error(), "");
    frame = new MainFrame(bundled);
    frame->Show();
    guitest::Pump(50);
    ASSERT_EQ(frame->GetViewport()->halves.size(), 2u);

    wxCommandEvent menu(wxEVT_MENU, mainid::EditFixture);
    frame->GetEventHandler()->ProcessEvent(menu);
    ASSERT_EQ(editors.size(), 1u);
    FixtureEditor* editor = editors[0];
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->EditedFilePath(), fxtest::BundledFixture());
    ASSERT_EQ(editor->InjectionPoints().size(), 2u);
    EXPECT_EQ(editor->InjectionPoints()[1].label, "Side");
    EXPECT_TRUE(editor->GetCanvas()->Half(1).loaded);
    EXPECT_EQ(editor->HalfPath(0), bundled.modelA);

    // Save proposes the fixture's own file; the user names a new one.
    saveAnswer = dir.File("Renamed Block.fixture");
    // Calls the save directly instead of through the button; the file dialog is still answered by
    // the hook with the new path.
    ASSERT_TRUE(editor->SaveFixture());
    ASSERT_EQ(saveRequests.size(), 1u);
    EXPECT_EQ(saveRequests[0].fileName, "Standard Block 120x40x120.fixture");
    EXPECT_EQ(saveRequests[0].folder, fxtest::BundledFolder());
    EXPECT_TRUE(messages.messages.empty());

    FixtureDefinition saved;
    ASSERT_EQ(ReadFixtureFile(saveAnswer, saved).error(), "");
    EXPECT_EQ(saved.modelA, bundled.modelA);
    EXPECT_EQ(saved.modelB, bundled.modelB);
    ASSERT_EQ(saved.injectionPoints.size(), 2u);
    // Coordinates are compared exactly, so reading, editing and writing must not round them.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(saved.injectionPoints[i].label, bundled.injectionPoints[i].label);
        EXPECT_EQ(saved.injectionPoints[i].x, bundled.injectionPoints[i].x);
        EXPECT_EQ(saved.injectionPoints[i].y, bundled.injectionPoints[i].y);
        EXPECT_EQ(saved.injectionPoints[i].type, bundled.injectionPoints[i].type);
    }
    EXPECT_TRUE(saved.halfATransform.IsIdentity());
    EXPECT_TRUE(saved.halfBTransform.IsIdentity());
    // The bundled fixture sets no sprue override, and passing through the editor's cards must not
    // turn their displayed defaults into one.
    EXPECT_FALSE(saved.sprueDefaults.type.has_value());

    // The main window now works with the saved fixture.
    EXPECT_EQ(frame->currentFixture.filePath, saveAnswer);
    // The saved file also becomes the remembered fixture, not just the one that the open window
    // shows.
    EXPECT_EQ(GetLastFixture(), saveAnswer);
    EXPECT_EQ(frame->GetViewport()->halves.size(), 2u);
    EXPECT_EQ(frame->GetViewport()->injectionPoints.size(), 2u);
}

TEST_F(FlowTest, AnEditedFixtureKeepsItsPlacementsAndDefaultsExactly) {
    const std::string original = dir.File("Placed.fixture");
    // Values such as -60.1, 0.3 and 1.1 have no exact binary form and differ between float and
    // double. A position that had passed through a float would come back as about -60.0999985 and
    // fail the exact comparison below.
    testsupport::WriteTextFile(original, "[fixture]\nmodelA = " + fxtest::BundledHalf("half_a.step") +
                                             "\nmodelB = " + fxtest::BundledHalf("half_b.step") +
                                             "\n\n[injection_point.0]\nlabel = Top\ny = 40\n"
                                             "\n[gate_defaults]\ntype = Tapered Cylinder\ndiameter = 2.2\n"
                                             "\n[ejector_defaults]\nlength = 31.7\n"
                                             "\n[half_b_transform]\nposition_y = -60.1\nrotation_x = 180\n"
                                             "rotation_z = 0.3\nscale = 1.1\n");
    FixtureDefinition fixture;
    ASSERT_EQ(ReadFixtureFile(original, fixture).error(), "");
    FixtureEditor* editor = OpenFixtureEditor(nullptr, fixture);
    ASSERT_NE(editor, nullptr);
    // The file's rotation_x arrives as the placement's pitch.
    EXPECT_FLOAT_EQ(editor->GetCanvas()->Half(1).model.placement.pitch, 180.0f);
    // Entry 0 of a block's choice is "No Override" and the types follow. The gate section
    // therefore selects entry 1 and opens its details, while the sprue, which has no section,
    // stays at 0.
    EXPECT_EQ(editor->BlockChoice(DefaultsBlock::Gate)->GetSelection(), 1);
    EXPECT_TRUE(editor->BlockDetails(DefaultsBlock::Gate)->IsShown());
    EXPECT_EQ(editor->BlockChoice(DefaultsBlock::Sprue)->GetSelection(), 0);

    saveAnswer = original;  // written back to the same file
    ASSERT_TRUE(editor->SaveFixture());
    FixtureDefinition saved;
    ASSERT_EQ(ReadFixtureFile(original, saved).error(), "");
    EXPECT_EQ(saved.halfBTransform.position_y, -60.1);
    EXPECT_EQ(saved.halfBTransform.rotation_z, 0.3);
    EXPECT_EQ(saved.halfBTransform.scale, 1.1);
    EXPECT_TRUE(saved.halfATransform.IsIdentity());
    EXPECT_EQ(saved.gateDefaults.type, std::optional<std::string>("Tapered Cylinder"));
    EXPECT_EQ(saved.gateDefaults.diameter, std::optional<float>(2.2f));
    EXPECT_FALSE(saved.gateDefaults.draft_angle.has_value()) << "an unset field stays unset";
    EXPECT_EQ(saved.ejectorDefaults.length, std::optional<float>(31.7f));
    // The file gave the ejector a length but no type. The block still counts as overridden, and
    // saving writes the selected type along with the length, while the missing diameter stays
    // unset.
    EXPECT_EQ(saved.ejectorDefaults.type, std::optional<std::string>("Cylindrical"));
    EXPECT_FALSE(saved.ejectorDefaults.diameter.has_value());
    EXPECT_FALSE(saved.sprueDefaults.type.has_value());
    ASSERT_EQ(saved.injectionPoints.size(), 1u);
    EXPECT_EQ(saved.injectionPoints[0].type, 1);
}

// A fixture named on the command line goes through EditFixtureFile (installed as the start-up's
// fixture opener): the editor opens on it, or "Load Failed" says why it cannot.
TEST_F(FlowTest, AFixtureFileOpensInTheEditorOrSaysWhyNot) {
    frame = new MainFrame(FixtureDefinition{});
    frame->Show();
    // A file that cannot be read gives a null result and one message, and no editor window is left
    // behind.
    EXPECT_EQ(EditFixtureFile(*frame, dir.File("missing.fixture")), nullptr);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Load Failed");
    EXPECT_EQ(messages.messages[0].text, "Could not open file: " + dir.File("missing.fixture"));
    EXPECT_EQ(OpenEditors(), 0);

    FixtureEditor* editor = EditFixtureFile(*frame, fxtest::BundledFixture());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->InjectionPoints().size(), 2u);
    EXPECT_TRUE(editor->GetCanvas()->Half(0).loaded);
}

}  // namespace
