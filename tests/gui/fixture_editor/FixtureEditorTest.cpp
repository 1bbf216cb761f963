// The fixture editor window and its canvas under Xvfb: loading the halves, selection and
// hiding, the transform tools, Align Face, the injection point list, the unit toggle, the
// defaults cards and Save with its checks.
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>

#include "FixtureEditorTestSupport.h"
#include "fixture/FixtureFile.h"
#include "shell/StartupDialog.h"
#include "widgets/ToolCard.h"

#include "platform/gl/GLFunctions.h"

namespace {

using fxtest::EditorTest;
namespace fs = std::filesystem;

// Returns the field's text as UTF-8, so it can be compared directly with string literals and
// paths.
std::string Text(wxTextCtrl* field) { return std::string(field->GetValue().utf8_str()); }

// Takes a fixture through the whole editor and back: load, select, transform, add points, override
// defaults, save, read the file and list it in the chooser.
TEST_F(EditorTest, SavedFileReadsBackAsTheEditorsFixtureAndTheChooserListsIt) {
    LoadBundled("Shop Block");
    ASSERT_TRUE(Canvas()->Half(0).loaded);
    ASSERT_TRUE(Canvas()->Half(1).loaded);
    EXPECT_EQ(Text(editor->HalfPathField(0)), fxtest::BundledHalf("half_a.step"));

    // Half B selected by clicking it, then moved down and turned over.
    Canvas()->camera.yawDeg = -90.0f;
    Canvas()->camera.pitchDeg = 0.0f;
    Canvas()->camera.target = {0, 0, 0};
    Canvas()->camera.distance = 400.0f;
    // With this camera the halves' faces at z = 60 are in view. A point at y = -20 lies on half B,
    // and one at y = 20 would lie on half A.
    Click(fxtest::Project(Canvas(), {0, -20, 60}));
    // selectedHalf counts from 1, with 0 for no selection, whereas Half() and HideBox() count from
    // 0. Selection 2 is therefore Half(1).
    ASSERT_EQ(Canvas()->selectedHalf, 2);
    // The answer has to be in place before the command, which opens the dialog and applies its
    // values before it returns. Move takes x, y and z, Rotate takes pitch, yaw and roll, and Scale
    // takes a single number.
    AnswerWith({"0", "-15.5", "0"});
    Command(wxEVT_TOGGLEBUTTON, fixtureid::Move, 1);
    AnswerWith({"180", "0", "0"});
    Command(wxEVT_TOGGLEBUTTON, fixtureid::Rotate, 1);
    AnswerWith({"0.5"});
    Command(wxEVT_TOGGLEBUTTON, fixtureid::Scale, 1);
    dialogAnswer = nullptr;

    // The second value is y. With 40 the point is saved as type 1, while the next point, with y =
    // 0, is saved as type 0. The second point also has no label, which does not prevent it from
    // being added.
    AddPoint("Top", "0", "40", "12.5");
    AddPoint("", "60", "0", "0");
    ASSERT_EQ(editor->InjectionPoints().size(), 2u);

    // Every defaults block overridden except the runner's; the sub-runner's diameter cleared.
    for (const DefaultsBlockSpec& spec : DefaultsBlockSpecs()) {
        if (spec.block == DefaultsBlock::Runner) continue;
        // Entry 1 is the first type after "No Override". It brings the card's default values with
        // it, such as the sprue length of 20.0 that is read back below.
        editor->BlockChoice(spec.block)->SetSelection(1);
    }
    // Field 0 of these blocks is the diameter. The three edits cover a changed value that is
    // saved, an emptied one that is saved as unset, and one whose block has no override and is
    // ignored.
    editor->BlockFields(DefaultsBlock::Sprue)[0]->ChangeValue("6.5");
    editor->BlockFields(DefaultsBlock::SubRunner)[0]->ChangeValue("");
    editor->BlockFields(DefaultsBlock::Runner)[0]->ChangeValue("9");  // hidden, "No Override"

    testsupport::TempDir dir;
    fileAnswer = dir.File("Shop Block.fixture");
    ASSERT_TRUE(editor->SaveFixture());
    editor = nullptr;  // a successful save closes (destroys) the window
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].fileName, "Shop Block.fixture");
    EXPECT_EQ(fileRequests[0].title, "Save Fixture");
    EXPECT_EQ(fileRequests[0].wildcard, "Fixture files (*.fixture)|*.fixture");
    EXPECT_TRUE(messages.messages.empty());

    FixtureDefinition read;
    ASSERT_EQ(ReadFixtureFile(fileAnswer, read).error(), "");
    // The file holds the resolved path of each half, so the expected value goes through
    // fs::canonical too; symbolic links or dots in the bundled folder would otherwise make equal
    // files look different.
    EXPECT_EQ(read.modelA, fs::canonical(fxtest::BundledHalf("half_a.step")).string());
    EXPECT_EQ(read.modelB, fs::canonical(fxtest::BundledHalf("half_b.step")).string());
    EXPECT_TRUE(read.halfATransform.IsIdentity());
    // The test picks -15.5, 180 and 0.5 because they are exact in both float and double, which
    // lets these comparisons be exact after the values have been through the canvas placement.
    EXPECT_EQ(read.halfBTransform.position_y, -15.5);
    EXPECT_EQ(read.halfBTransform.rotation_x, 180.0);
    EXPECT_EQ(read.halfBTransform.scale, 0.5);
    ASSERT_EQ(read.injectionPoints.size(), 2u);
    EXPECT_EQ(read.injectionPoints[0].label, "Top");
    EXPECT_EQ(read.injectionPoints[0].type, 1);
    EXPECT_EQ(read.injectionPoints[0].z, 12.5f);
    EXPECT_EQ(read.injectionPoints[1].type, 0);
    EXPECT_EQ(read.sprueDefaults.type, std::optional<std::string>("Cylinder"));
    EXPECT_EQ(read.sprueDefaults.diameter, std::optional<float>(6.5f));
    EXPECT_EQ(read.sprueDefaults.length, std::optional<float>(20.0f));
    EXPECT_FALSE(read.runnerDefaults.type.has_value());
    EXPECT_FALSE(read.runnerDefaults.diameter.has_value());
    EXPECT_EQ(read.gateDefaults.type, std::optional<std::string>("Tapered Cylinder"));
    EXPECT_EQ(read.gateDefaults.draft_angle, std::optional<float>(1.0f));
    EXPECT_EQ(read.subRunnerDefaults.type, std::optional<std::string>("Cylinder"));
    // The type is saved while the diameter is not: clearing a field drops that value alone and
    // keeps the override of its block.
    EXPECT_FALSE(read.subRunnerDefaults.diameter.has_value());
    EXPECT_EQ(read.ventDefaults.type, std::optional<std::string>("Rectangular"));
    EXPECT_EQ(read.ventDefaults.overrun_start, std::optional<float>(0.5f));
    EXPECT_EQ(read.ejectorDefaults.type, std::optional<std::string>("Cylindrical"));
    EXPECT_EQ(read.ejectorDefaults.length, std::optional<float>(25.0f));

    StartupDialog chooser(nullptr, dir.Path().string());
    ASSERT_EQ(chooser.GetFixturePaths().size(), 1u);
    EXPECT_EQ(chooser.GetFixturePaths()[0], fileAnswer);
}

// Without a fixture name the save dialog proposes a stand-by file name and folder. An empty answer
// means that the user cancelled, which is no error and leaves the editor open.
TEST_F(EditorTest, EmptyNameProposesNewFixtureInTheFixturesFolderAndCancelWritesNothing) {
    LoadBundled();
    AddPoint("P", "1", "2", "3");
    fileAnswer.clear();  // Cancel
    EXPECT_FALSE(editor->SaveFixture());
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].fileName, "NewFixture.fixture");
    // weakly_canonical accepts a path whose last parts do not exist yet, and normalising both
    // sides makes different spellings of the same folder compare equal.
    EXPECT_EQ(fs::weakly_canonical(fileRequests[0].folder),
              fs::weakly_canonical(fs::path(TESSAVY_BIN_DIR) / "fixtures"));
    EXPECT_TRUE(editor->IsShown());
}

// Each stage removes the obstacle of the one before, so that the next check is reached: no halves,
// then halves without a point, then a target that cannot be written.
TEST_F(EditorTest, SaveChecksStopBeforeTheFileDialog) {
    // No halves at all.
    editor->Show();
    // Points are missing here as well, yet just one message appears: the save stops at its first
    // failed check.
    EXPECT_FALSE(editor->SaveFixture());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Both Mould Half A and Mould Half B must be imported before generating a fixture.");
    EXPECT_EQ(messages.messages[0].caption, "Generate Fixture");
    EXPECT_TRUE(messages.messages[0].style & wxICON_WARNING);

    // Both halves but no injection point.
    LoadBundled();
    messages.messages.clear();
    EXPECT_FALSE(editor->SaveFixture());
    ASSERT_EQ(messages.messages.size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the message can change without
    // breaking this test.
    EXPECT_EQ(messages.messages[0].text.rfind("Add at least one injection point", 0), 0u);

    // An unwritable target keeps the window open with the writer's message.
    AddPoint("P", "0", "0", "0");
    messages.messages.clear();
    // The parent folder does not exist, so the failure comes from writing the file, after all the
    // editor's own checks have passed.
    fileAnswer = "/nonexistent-folder/x.fixture";
    EXPECT_FALSE(editor->SaveFixture());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Failed to save fixture file:\n\nCould not write file: /nonexistent-folder/x.fixture (No such file or "
              "directory). No file was written.");
    EXPECT_TRUE(messages.messages[0].style & wxICON_ERROR);
    EXPECT_TRUE(editor->IsShown());
}

TEST_F(EditorTest, AnIgesHalfIsRejectedByTheLoaderAndBlocksTheSave) {
    testsupport::TempDir dir;
    // The content is irrelevant, because the file is turned down for its extension.
    testsupport::WriteTextFile(dir.File("half.iges"), "not read\n");
    editor->LoadHalves("X", fxtest::BundledHalf("half_a.step"), dir.File("half.iges"));
    editor->Show();
    // The import message is expected after the window has been shown and its events have run, not
    // straight after LoadHalves.
    guitest::Pump(100);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Import failed");
    EXPECT_EQ(messages.messages[0].text.rfind("Unsupported file extension: '.iges'", 0), 0u)
        << messages.messages[0].text;
    EXPECT_TRUE(messages.messages[0].style & wxICON_ERROR);
    EXPECT_FALSE(Canvas()->Half(1).loaded);
    EXPECT_EQ(editor->HalfPath(1), dir.File("half.iges"));  // kept, so the save check catches it

    AddPoint("P", "0", "0", "0");
    messages.messages.clear();
    // A path is set for both halves, so what stops the save is the loaded state of half B. The
    // file dialog must not appear, as the empty fileRequests below confirms.
    EXPECT_FALSE(editor->SaveFixture());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "Both halves must finish loading into the viewport before generating a fixture. Try re-importing any "
              "half whose load may have failed.");
    EXPECT_TRUE(fileRequests.empty());
}

TEST_F(EditorTest, ClickingSelectsAHalfEmptySpaceDeselectsAndHiddenHalvesAreNotPickedButSaved) {
    LoadBundled();
    Canvas()->camera.yawDeg = -90.0f;
    Canvas()->camera.pitchDeg = 0.0f;
    Canvas()->camera.target = {0, 0, 0};
    Canvas()->camera.distance = 400.0f;
    const wxPoint onA = fxtest::Project(Canvas(), {0, 20, 60});
    const wxPoint onB = fxtest::Project(Canvas(), {0, -20, 60});
    Click(onA);
    EXPECT_EQ(Canvas()->selectedHalf, 1);
    Click(onB);
    EXPECT_EQ(Canvas()->selectedHalf, 2);
    // A point close to the canvas corner, well away from both halves in this view, so the click
    // hits nothing and clears the selection.
    Click({2, 2});
    EXPECT_EQ(Canvas()->selectedHalf, 0);

    // Hidden: not selectable, not aligned; Move does nothing without a selection.
    editor->HideBox(0)->SetValue(true);
    // SetValue on a check box sends no event, so the command is sent separately; without it the
    // canvas would not hear of the change.
    Command(wxEVT_CHECKBOX, fixtureid::HideHalfA, 1);
    EXPECT_FALSE(Canvas()->Half(0).visible);
    Click(onA);
    EXPECT_EQ(Canvas()->selectedHalf, 0);
    // The click lands where half A would be. If hidden halves could still be picked, aligning
    // would have changed the pitch or the position checked next.
    Command(wxEVT_TOGGLEBUTTON, fixtureid::AlignFace, 1);
    Click(onA);
    EXPECT_FLOAT_EQ(Canvas()->Half(0).model.placement.pitch, 0.0f);
    EXPECT_FLOAT_EQ(Canvas()->Half(0).model.placement.posY, 0.0f);
    // The align tool stays on until it is switched off, so it is released here before Move is
    // tried.
    Command(wxEVT_TOGGLEBUTTON, fixtureid::AlignFace, 0);
    AnswerWith({"5", "5", "5"});
    Command(wxEVT_TOGGLEBUTTON, fixtureid::Move, 1);
    // The Move dialog does open and is accepted with 5, 5, 5, but with nothing selected the offset
    // is applied to neither half.
    EXPECT_EQ(dialogsRun, 1);
    EXPECT_FLOAT_EQ(Canvas()->Half(0).model.placement.posX, 0.0f);
    EXPECT_FLOAT_EQ(Canvas()->Half(1).model.placement.posX, 0.0f);

    // A hidden half is saved with its placement all the same.
    Canvas()->Half(0).model.placement.posZ = 7.0f;
    AddPoint("P", "0", "0", "0");
    testsupport::TempDir dir;
    fileAnswer = dir.File("hidden.fixture");
    // Visibility has no part in saving: half A is still hidden here, and its z position of 7 has
    // to arrive in the file.
    ASSERT_TRUE(editor->SaveFixture());
    editor = nullptr;
    FixtureDefinition read;
    ASSERT_EQ(ReadFixtureFile(fileAnswer, read).error(), "");
    EXPECT_EQ(read.halfATransform.position_z, 7.0);
}

TEST_F(EditorTest, BrowsingANewFileResetsThePlacementAndShowsTheHalf) {
    LoadBundled();
    // This reference is used again after the new file has been loaded, so the canvas has to refill
    // the same FixtureHalf object and not replace it.
    FixtureHalf& half = Canvas()->Half(1);
    half.model.placement.posY = -50.0f;
    half.model.placement.pitch = 90.0f;
    half.model.placement.scale = 2.0f;
    Canvas()->selectedHalf = 2;
    editor->HideBox(1)->SetValue(true);
    Command(wxEVT_CHECKBOX, fixtureid::HideHalfB, 1);
    ASSERT_FALSE(half.visible);

    // The bundled half A file is put into the slot of half B, so the changed path shows that the
    // new file was taken.
    fileAnswer = fxtest::BundledHalf("half_a.step");
    Command(wxEVT_BUTTON, fixtureid::BrowseHalfB);
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].title, "Select Mould Half");
    EXPECT_EQ(fileRequests[0].folder, fxtest::BundledFolder());  // the field's folder
    EXPECT_EQ(fileRequests[0].wildcard, kHalfFileWildcard);
    EXPECT_EQ(editor->HalfPath(1), fileAnswer);
    EXPECT_EQ(Text(editor->HalfPathField(1)), fileAnswer);
    // A new file starts afresh: the half becomes visible, its box is cleared, the selection is
    // dropped and the placement returns to identity. An old offset would otherwise apply to a
    // different model.
    EXPECT_TRUE(half.visible);
    EXPECT_FALSE(editor->HideBox(1)->GetValue());
    EXPECT_EQ(Canvas()->selectedHalf, 0);
    EXPECT_FLOAT_EQ(half.model.placement.posY, 0.0f);
    EXPECT_FLOAT_EQ(half.model.placement.pitch, 0.0f);
    EXPECT_FLOAT_EQ(half.model.placement.scale, 1.0f);

    // Cancel changes nothing.
    fileAnswer.clear();
    // A non-zero mark: if a cancelled dialog still reset the placement, this would go back to 0.
    half.model.placement.posY = 3.0f;
    Command(wxEVT_BUTTON, fixtureid::BrowseHalfB);
    EXPECT_FLOAT_EQ(half.model.placement.posY, 3.0f);
}

TEST_F(EditorTest, ToolCardsShowActiveOnlyUntilTheDialogOpensAndScaleStaysPositive) {
    LoadBundled();
    Canvas()->selectedHalf = 1;
    auto* move = wxDynamicCast(editor->FindWindow(fixtureid::Move), ToolCard);
    ASSERT_NE(move, nullptr);
    // Starts as true so that the test also fails if the dialog never runs; only the answer below
    // can turn it to false.
    bool activeDuringDialog = true;
    dialogAnswer = [&](wxDialog&) {
        activeDuringDialog = move->IsActive();
        return static_cast<int>(wxID_CANCEL);
    };
    // A press and a release on the card make one click, which takes the same route as a user's and
    // opens the Move dialog.
    guitest::SendMouse(move, wxEVT_LEFT_DOWN, 5, 5);
    guitest::SendMouse(move, wxEVT_LEFT_UP, 5, 5);
    EXPECT_EQ(dialogsRun, 1);
    EXPECT_FALSE(activeDuringDialog);
    EXPECT_FALSE(move->IsActive());
    EXPECT_EQ(editor->GetActiveTool(), fixtureid::NoTool);

    const struct {
        const char* text;
        float expected;
    } scales[] = {{"0", 0.001f}, {"-3", 0.001f}, {"abc", 0.001f}, {"2000", 2.0f}};
    // The cases build on each other, because scaling multiplies the current value and the result
    // is held at 0.001 or more. From 1, the factor 0 gives 0.001, -3 and "abc" leave it there, and
    // 2000 then gives 0.001 * 2000 = 2. Changing the order changes the expected numbers.
    for (const auto& c : scales) {
        AnswerWith({c.text});
        Command(wxEVT_TOGGLEBUTTON, fixtureid::Scale, 1);
        EXPECT_FLOAT_EQ(Canvas()->Half(0).model.placement.scale, c.expected) << c.text;
    }
    AnswerWith({"10", "20", "30"});
    Command(wxEVT_TOGGLEBUTTON, fixtureid::Rotate, 1);
    // The same answer is applied a second time to show that rotations add up: 10, 20, 30 entered
    // twice gives pitch 20, yaw 40 and roll 60.
    Command(wxEVT_TOGGLEBUTTON, fixtureid::Rotate, 1);
    EXPECT_FLOAT_EQ(Canvas()->Half(0).model.placement.pitch, 20.0f);
    EXPECT_FLOAT_EQ(Canvas()->Half(0).model.placement.yaw, 40.0f);
    EXPECT_FLOAT_EQ(Canvas()->Half(0).model.placement.roll, 60.0f);
    Canvas()->Half(0).model.placement.posX = 9.0f;
    Command(wxEVT_BUTTON, fixtureid::Center);
    EXPECT_FLOAT_EQ(Canvas()->Half(0).model.placement.posX, 0.0f);
    EXPECT_FLOAT_EQ(Canvas()->Half(0).model.placement.yaw, 40.0f);  // rotation stays
}

TEST_F(EditorTest, ZoomStaysWithinItsLimits) {
    LoadBundled();
    // A rotation of 120 with a delta of 120 is one notch. 400 notches would carry the distance far
    // beyond either limit, so the exact limit values show that the zoom is clamped. A positive
    // rotation moves the camera closer.
    auto wheel = [this](int rotation, int times) {
        for (int i = 0; i < times; ++i) {
            wxMouseEvent event(wxEVT_MOUSEWHEEL);
            event.m_wheelRotation = rotation;
            event.m_wheelDelta = 120;
            Canvas()->GetEventHandler()->ProcessEvent(event);
        }
    };
    wheel(120, 400);
    EXPECT_FLOAT_EQ(Canvas()->camera.distance, 0.02f);
    wheel(-120, 400);
    EXPECT_FLOAT_EQ(Canvas()->camera.distance, 5000.0f);
    // Right-button drags zoom within the same limits.
    guitest::SendMouse(Canvas(), wxEVT_RIGHT_DOWN, 100, 100);
    // Runs 40 motion events from y = 100 to y = 11800, in steps of 300 pixels. Dragging down zooms
    // in, and the long way is needed because the wheel has just left the distance at its upper
    // limit of 5000.
    for (int y = 100; y < 100 + 40 * 300; y += 300) {
        wxMouseEvent drag(wxEVT_MOTION);
        drag.m_x = 100;
        drag.m_y = y;
        // A motion event made by hand carries no button state, so the held right button has to be
        // set for the canvas to see a drag.
        drag.SetRightDown(true);
        Canvas()->GetEventHandler()->ProcessEvent(drag);
    }
    EXPECT_FLOAT_EQ(Canvas()->camera.distance, 0.02f);
}

TEST_F(EditorTest, AlignFaceHighlightsAndLaysAFaceFlatUntilEscape) {
    LoadBundled();
    // Half A turned by 30 degrees about Z: its top face no longer points up.
    Canvas()->Half(0).model.placement.roll = 30.0f;
    Canvas()->camera.yawDeg = -90.0f;
    Canvas()->camera.pitchDeg = -30.0f;
    Canvas()->camera.target = {0, 20, 0};
    Canvas()->camera.distance = 400.0f;
    auto* card = wxDynamicCast(editor->FindWindow(fixtureid::AlignFace), ToolCard);
    // Unlike Move, which is released before its dialog opens, Align Face remains active after the
    // click and waits for faces to be picked.
    guitest::SendMouse(card, wxEVT_LEFT_DOWN, 5, 5);
    guitest::SendMouse(card, wxEVT_LEFT_UP, 5, 5);
    ASSERT_TRUE(Canvas()->IsAlignFaceMode());
    EXPECT_TRUE(card->IsActive());

    // The top face of the turned half, under the pointer: hovered and highlighted at the next frame.
    const Mat4 m = ModelMatrix(Canvas()->Half(0).model);
    const wxPoint top = fxtest::Project(Canvas(), TransformPoint(m, {0, 40, 0}));
    guitest::SendMouse(Canvas(), wxEVT_MOTION, top.x, top.y);
    guitest::SendMouse(Canvas(), wxEVT_MOTION, top.x + 1, top.y);
    // The hovered face is worked out while a frame is drawn, so without this call the queries
    // below would still show the state from before the pointer moved.
    Canvas()->RenderFrame();
    EXPECT_EQ(Canvas()->HoveredFace().first, 0);
    EXPECT_EQ(Canvas()->HoveredRegion().size(), 2u)
        << "a box face is two triangles, its neighbours are at right angles";
    // Two triangles with three vertices each.
    EXPECT_EQ(Canvas()->HighlightVertexCount(), 6);

    Click(top);
    // Any quarter turn counts as flat, so the remainder by 90 is tested instead of a fixed angle.
    // The starting roll of 30 would leave a remainder of 30 and fail.
    EXPECT_NEAR(std::fmod(std::abs(Canvas()->Half(0).model.placement.roll), 90.0f), 0.0f, 1e-3f);
    // A first value of -1 means that no face is hovered. The half has just turned under the
    // pointer, so the old face is dropped, while the mode stays on for another pick.
    EXPECT_EQ(Canvas()->HoveredFace().first, -1);
    EXPECT_TRUE(Canvas()->IsAlignFaceMode());

    // Escape is pressed in the canvas, but the tool card and the editor's active tool have to
    // follow; otherwise the card would stay lit for a mode that has ended.
    EXPECT_FALSE(guitest::SendKeyDown(Canvas(), WXK_ESCAPE));
    EXPECT_FALSE(Canvas()->IsAlignFaceMode());
    EXPECT_FALSE(card->IsActive());
    EXPECT_EQ(editor->GetActiveTool(), fixtureid::NoTool);
    EXPECT_EQ(Canvas()->HighlightVertexCount(), 0);
}

TEST_F(EditorTest, RenderedFrameShowsBothHalvesAndTheMarkers) {
    LoadBundled();
    AddPoint("Top", "0", "40", "0");
    Canvas()->camera.yawDeg = -90.0f;
    Canvas()->camera.pitchDeg = 0.0f;
    Canvas()->camera.target = {0, 0, 0};
    Canvas()->camera.distance = 400.0f;
    Canvas()->selectedHalf = 1;
    // OpenGL has to be ready before the frame and the direct gl calls below, so a failure here
    // ends the test.
    ASSERT_TRUE(Canvas()->PrepareGL());
    Canvas()->RenderFrame();
    // Waits until the drawing is complete, so that the pixels read next belong to this frame.
    glFinish();
    glReadBuffer(GL_BACK);
    auto at = [this](Vec3 world) {
        const wxPoint p = fxtest::Project(Canvas(), world);
        unsigned char rgba[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // OpenGL counts rows from the bottom and wxWidgets from the top, hence the flipped y: in a
        // canvas 600 pixels high, row 0 becomes 599.
        glReadPixels(p.x, Canvas()->GetClientSize().y - 1 - p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
    };
    // The first two points lie on the front faces of half A and half B. The third is far above
    // half A, whose top is at y = 40, so it shows the background.
    const auto a = at({-30, 20, 60}), b = at({-30, -20, 60}), empty = at({0, 150, 0});
    EXPECT_GT(a[0], a[2]) << "the selected half is drawn warm";
    EXPECT_NEAR(b[0], b[1], 12) << "the other half is grey";
    EXPECT_GT(b[0], 60);
    EXPECT_NEAR(empty[0], 31, 3) << "background";
    EXPECT_NEAR(empty[2], 46, 3);
    EXPECT_GT(Canvas()->MarkerIndexCount(), 0);
    EXPECT_NE(Canvas()->LitProgram(), 0u);
}

TEST_F(EditorTest, UnitToggleConvertsTheLengthFieldsOnly) {
    // The length fields and the unit labels have the same count. Draft angles are not among them,
    // because a change of unit must leave degrees alone.
    ASSERT_EQ(editor->LengthFields().size(), 13u);
    ASSERT_EQ(editor->UnitLabels().size(), 13u);
    editor->SetMetric(true);  // already metric: nothing changes
    EXPECT_EQ(Text(editor->LengthFields()[0]), "5.0");
    editor->SetMetric(false);
    for (wxStaticText* label : editor->UnitLabels()) EXPECT_EQ(label->GetLabel(), "in");
    // 5 / 25.4 = 0.19685, shown with four decimals. On the way back 0.1969 * 25.4 = 5.0013 is
    // shown as 5.00, so the text differs from the first "5.0" although the length is the same.
    EXPECT_EQ(Text(editor->LengthFields()[0]), "0.1969");
    EXPECT_EQ(Text(editor->BlockFields(DefaultsBlock::Sprue)[1]), "1.0") << "the draft angle keeps its degrees";
    editor->SetMetric(true);
    EXPECT_EQ(Text(editor->LengthFields()[0]), "5.00");
    EXPECT_EQ(editor->UnitLabels()[12]->GetLabel(), "mm");

    // Saving in inches stores the displayed length times 25.4.
    editor->SetMetric(false);
    editor->BlockChoice(DefaultsBlock::Ejector)->SetSelection(1);
    editor->BlockFields(DefaultsBlock::Ejector)[0]->ChangeValue("0.5");
    FixtureDefinition f;
    editor->ReadCardsInto(f);
    // The entered 0.5 inch is stored as 0.5 * 25.4 = 12.7 mm. The fallback of -1 turns a missing
    // value into a plain mismatch. The sprue field shows a value too, but without an override it
    // is not read.
    EXPECT_FLOAT_EQ(f.ejectorDefaults.diameter.value_or(-1), 12.7f);
    EXPECT_FALSE(f.sprueDefaults.diameter.has_value());
}

TEST_F(EditorTest, InjectionPointsAreAddedEditedAndRemovedInOrder) {
    editor->Show();
    // Counts the list's child windows. An empty list still has one, its placeholder text, so a
    // count of 1 alone does not show that there is a point.
    auto rows = [this] { return editor->InjectionListPanel()->GetChildren().size(); };
    ASSERT_EQ(rows(), 1u);  // "No injection points"
    AddPoint("A", "1", "0", "0");
    AddPoint("B", "2", "0", "0");
    // Text that is not a number is taken as 0 and does not reject the point.
    AddPoint("", "3", "abc", "0");
    ASSERT_EQ(editor->InjectionPoints().size(), 3u);
    EXPECT_EQ(rows(), 3u);
    EXPECT_EQ(editor->InjectionPoints()[2].y, 0.0f);
    EXPECT_EQ(editor->InjectionPoints()[0].type, 0);
    EXPECT_EQ(Canvas()->GetInjectionPoints().size(), 3u);

    // Edit shows the point's values; y 3 turns it axial.
    std::vector<std::string> shown;
    // Records what the dialog shows before changing it, so that prefilling and applying are both
    // tested in one run.
    dialogAnswer = [&](wxDialog& dialog) {
        auto* d = dynamic_cast<InjectionPointDialog*>(&dialog);
        shown = {Text(d->LabelField()), Text(d->CoordinateField(0)), Text(d->CoordinateField(1))};
        EXPECT_EQ(dialog.GetTitle(), "Edit Injection Point");
        d->CoordinateField(1)->ChangeValue("3");
        return static_cast<int>(wxID_OK);
    };
    editor->OnEditInjectionPoint(0);
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "1", "0"}));
    EXPECT_EQ(editor->InjectionPoints()[0].type, 1);
    // The dialog for point 1 is cancelled, and the point must keep its values.
    dialogAnswer = [](wxDialog&) { return static_cast<int>(wxID_CANCEL); };
    editor->OnEditInjectionPoint(1);
    EXPECT_EQ(editor->InjectionPoints()[1].label, "B");
    editor->OnEditInjectionPoint(7);  // out of range: nothing

    // Removing a point moves the later ones down by one, so B is now at index 0 and the unnamed
    // point at index 1.
    editor->OnRemoveInjectionPoint(0);
    ASSERT_EQ(editor->InjectionPoints().size(), 2u);
    EXPECT_EQ(editor->InjectionPoints()[0].label, "B");
    EXPECT_EQ(rows(), 2u);
    // The list names an unlabelled point "(unnamed)" and shows millimetres whatever the units.
    editor->SetMetric(false);
    // The rows are made anew while inches are active, so the millimetre text found below cannot be
    // left over from before the switch.
    editor->RebuildInjectionList();
    std::vector<std::string> texts;
    // The labels sit at different depths inside the rows, so the search goes through all
    // descendants. A std::function is used because the lambda has to call itself.
    std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (auto* t = dynamic_cast<wxStaticText*>(child)) texts.emplace_back(t->GetLabel().utf8_str());
            collect(child);
        }
    };
    collect(editor->InjectionListPanel());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "(unnamed)"), texts.end());
    // This is the point entered as 3, "abc", 0. If the list followed the units, its x would read
    // as about 0.118.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "(3.0, 0.0, 0.0) mm"), texts.end());
}

}  // namespace

TEST_F(EditorTest, ClosingAsksToSaveOnlyUnsavedChangesAndCancelKeepsTheWindow) {
    LoadBundled("Shop Block");
    EXPECT_FALSE(editor->IsModified()) << "as loaded";
    AddPoint("Top", "0", "40", "12.5");
    EXPECT_TRUE(editor->IsModified());
    // The weak reference becomes null when the window is destroyed, so it can be tested after a
    // close, when the plain pointer may no longer be valid.
    wxWeakRef<FixtureEditor> alive(editor);
    {
        // This recorder answers Cancel for as long as the block lasts; the next block installs one
        // that answers No.
        guitest::MessageRecorder cancel(wxCANCEL);
        editor->Close();
        // Closing destroys the window in a deferred step, so events have to run before the check
        // can tell a kept editor from one about to go.
        guitest::Pump(30);
        ASSERT_EQ(cancel.messages.size(), 1u);
        EXPECT_EQ(cancel.messages[0].text, "Save changes to Shop Block?");
        EXPECT_NE(cancel.messages[0].style & wxCANCEL, 0);
        EXPECT_TRUE(alive) << "Cancel keeps the editor";
    }
    {
        guitest::MessageRecorder dontSave(wxNO);
        editor->Close();
        guitest::Pump(30);
        EXPECT_EQ(dontSave.messages.size(), 1u);
        EXPECT_FALSE(alive) << "Don't Save closes without writing";
        // The failed expectation above would not stop the test, so the pointer is cleared just
        // when the window is really gone. If it is still alive, the pointer stays valid and is
        // kept.
        if (!alive) editor = nullptr;
    }
    // Neither Cancel nor No may lead on to the file dialog.
    EXPECT_TRUE(fileRequests.empty());
}
