// The MODEL TOOLS card through its buttons: the Move, Rotate, Scale and Pattern dialogs are
// answered through the window's dialog seam; Center; the dialogs' own layout.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "BoxMesh.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "shell/MainFrame.h"
#include "widgets/PatternDialog.h"
#include "widgets/ToolCard.h"
#include "widgets/TransformDialogs.h"
#include "viewport/GLCanvas.h"

namespace {

// Drives the tool cards of a real main frame and checks what each click does to three box parts in
// its viewport. The frame hands its tool dialogs to a callback, which the fixture replaces: it
// counts the run, keeps the title and lets the test's `answer` fill the fields and choose the
// return code. A test therefore sets the selection and `answer` first, clicks a card, then reads
// placements, mode, messages and generation state. Some tests skip the cards and build the dialogs
// directly to check their OK handling, labels and panels.
class TransformToolsTest : public testing::Test {
protected:
    void SetUp() override {
        // Created here and not in a constructor, so the settings folder and the message recorder,
        // both members, already exist when the frame starts up.
        frame = new MainFrame(FixtureDefinition{});
        // `answer` is looked up at each run, so a test can swap it between two clicks. With none
        // set the dialog counts as cancelled. No dialog is shown modally, so a test never blocks
        // waiting for input.
        frame->runToolDialog = [this](wxDialog& dialog) {
            ++dialogRuns;
            title = dialog.GetTitle().ToStdString();
            return answer ? answer(dialog) : static_cast<int>(wxID_CANCEL);
        };
        viewport = frame->GetViewport();
        for (int i = 0; i < 3; ++i) {
            // The box stands on its origin, with y from 0 to 10, so its middle is 5 above it. The
            // Center test depends on this.
            const testmesh::Mesh box = testmesh::Box(-5, 0, -5, 5, 10, 5);
            viewport->models.emplace_back();
            viewport->models.back().positions = box.positions;
            viewport->models.back().indices = box.indices;
            // The parts stand at x = 20, 40 and 60, all at y = 3 and z = 0. With boxes 10 wide
            // this leaves a gap of 10 between neighbours.
            viewport->models.back().placement.posX = 20.0f * static_cast<float>(i + 1);
            viewport->models.back().placement.posY = 3.0f;
        }
        // Starts from Generated so that a real edit shows up as EditedSinceGeneration and a click
        // without effect leaves the state as it was.
        viewport->History().SetGeneration(GenerationState::Generated);
    }
    void TearDown() override {
        // wxWidgets deletes a destroyed top-level window later, from the event loop, so events are
        // pumped before the members go away.
        frame->Destroy();
        guitest::Pump(20);
    }
    // Sends the press and the release at the same point inside the card, which together make the
    // click. A failed ASSERT_NE leaves only this helper; the calling test goes on and fails at its
    // own checks.
    void ClickCard(int id) {
        auto* card = wxDynamicCast(frame->FindWindow(id), ToolCard);
        ASSERT_NE(card, nullptr);
        guitest::SendMouse(card, wxEVT_LEFT_DOWN, 5, 5);
        guitest::SendMouse(card, wxEVT_LEFT_UP, 5, 5);
    }
    // Answers the next dialog with OK after `fill` set its fields.
    template <class Dialog>
    void AnswerOk(std::function<void(Dialog&)> fill) {
        // `fill` is captured by value because the answer outlives this call. It stays in place for
        // later dialogs until a test replaces it. A dialog of another type gets wxID_ABORT with
        // its fields untouched, so a card that opens the wrong dialog cannot pass for an OK.
        answer = [fill](wxDialog& dialog) {
            auto* typed = dynamic_cast<Dialog*>(&dialog);
            if (!typed) return static_cast<int>(wxID_ABORT);
            fill(*typed);
            return static_cast<int>(wxID_OK);
        };
    }
    bool Edited() const { return frame->GetGenerationState() == GenerationState::EditedSinceGeneration; }

    testsupport::ScopedSettingsFolder settingsDir;
    guitest::MessageRecorder messages;
    MainFrame* frame = nullptr;
    GLCanvas* viewport = nullptr;
    std::function<int(wxDialog&)> answer;
    int dialogRuns = 0;
    std::string title;
};

TEST_F(TransformToolsTest, MoveAddsTheOffsetAndAFieldOfLettersMovesNothingOnItsAxis) {
    // Only the local position is given. The world position expected below comes from the parent's
    // placement after the move: x = 50 + 5, y = 3 + 4, z = -2.5 + 0.
    Vent vent;
    vent.parentIndex = 1;
    vent.localPosX = 5.0f;
    vent.localPosY = 4.0f;
    viewport->features.vents.push_back(vent);
    viewport->selection = {1, 2};
    // Picks a tool first, so the Idle check below shows that Move ends it.
    ClickCard(mainid::AlignFace);
    AnswerOk<TranslateDialog>([](TranslateDialog& d) {
        d.Field(0)->SetValue("10");
        // Letters count as an offset of 0 on this axis alone; x and z still move.
        d.Field(1)->SetValue("up");
        d.Field(2)->SetValue("-2.5");
    });
    ClickCard(mainid::Move);
    EXPECT_EQ(title, "Translate Object");
    EXPECT_EQ(viewport->GetMode(), InteractionMode::Idle);
    EXPECT_FLOAT_EQ(viewport->models[1].placement.posX, 50.0f);
    EXPECT_FLOAT_EQ(viewport->models[1].placement.posY, 3.0f);
    EXPECT_FLOAT_EQ(viewport->models[1].placement.posZ, -2.5f);
    EXPECT_FLOAT_EQ(viewport->models[2].placement.posX, 70.0f);
    EXPECT_FLOAT_EQ(viewport->models[0].placement.posX, 20.0f);
    EXPECT_TRUE(Edited());
    // The vent on a moved part goes with it.
    EXPECT_FLOAT_EQ(viewport->features.vents[0].posX, 55.0f);
    EXPECT_FLOAT_EQ(viewport->features.vents[0].posY, 7.0f);
    EXPECT_FLOAT_EQ(viewport->features.vents[0].posZ, -2.5f);
}

// The same answer serves both clicks, and the untouched fields keep their initial 0.0. Yaw and
// roll are checked as well because a pitch of 180 is the same orientation as yaw 180 with roll
// 180, and the stored angles must not flip to that form.
TEST_F(TransformToolsTest, RotatingNinetyAboutXTwiceStoresPitch180) {
    viewport->selection = {0};
    AnswerOk<RotateDialog>([](RotateDialog& d) { d.Field(0)->SetValue("90"); });
    ClickCard(mainid::Rotate);
    ClickCard(mainid::Rotate);
    EXPECT_EQ(title, "Rotate Object");
    EXPECT_EQ(dialogRuns, 2);
    EXPECT_FLOAT_EQ(viewport->models[0].placement.pitch, 180.0f);
    EXPECT_FLOAT_EQ(viewport->models[0].placement.yaw, 0.0f);
    EXPECT_FLOAT_EQ(viewport->models[0].placement.roll, 0.0f);
}

TEST_F(TransformToolsTest, ScaleByLettersZeroAndNegativeFactors) {
    viewport->selection = {0};
    // The steps build on each other, so their order matters. Starting from 1, the scale goes to 2,
    // stays 2 for letters, drops to the floor of 0.001 for zero, becomes 0.001 x 4 = 0.004, and
    // returns to the floor for the negative factor. The floor applies to the resulting scale, not
    // to the factor.
    const struct {
        const char* text;
        float expected;
    } steps[] = {{"2.0", 2.0f}, {"twice", 2.0f}, {"0", 0.001f}, {"4", 0.004f}, {"-3", 0.001f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        const std::string text = step.text;
        AnswerOk<ScaleDialog>([text](ScaleDialog& d) { d.Field()->SetValue(text); });
        ClickCard(mainid::Scale);
        EXPECT_EQ(title, "Scale Object");
        EXPECT_FLOAT_EQ(viewport->models[0].placement.scale, step.expected);
    }
}

TEST_F(TransformToolsTest, OkWithTextThatIsNotANumberKeepsTheDialogOpenWithTheFieldMarked) {
    const struct {
        const char* texts[3];
        int bad;  // the first field that is not a number, -1 for none
    } cases[] = {{{"abc", "0", "0"}, 0}, {{"1", "nan", "2"}, 1}, {{"+5", " 5", "5 "}, -1}, {{"1", "2", ""}, 2}};
    for (const auto& c : cases) {
        // Built directly, because the fixture's callback returns a code without pressing OK and
        // would bypass the check under test.
        auto* move = new TranslateDialog(frame);
        auto* scale = new ScaleDialog(frame);
        for (int axis = 0; axis < 3; ++axis) move->Field(axis)->SetValue(c.texts[axis]);
        // The scale dialog has a single field, so it gets the bad text of the case, or the first
        // text when all are good.
        scale->Field()->SetValue(c.texts[c.bad < 0 ? 0 : c.bad]);
        for (wxDialog* dialog : {static_cast<wxDialog*>(move), static_cast<wxDialog*>(scale)}) {
            dialog->Show();
            // Shown without a modal loop, the dialog gets its OK as a hand-made button event,
            // which runs the same handler as a real press.
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->GetEventHandler()->ProcessEvent(ok);
            // A dialog that accepted OK has ended and is hidden; one with a bad field stays open.
            EXPECT_EQ(dialog->IsShown(), c.bad >= 0) << c.texts[0] << c.texts[1] << c.texts[2];
        }
        // Each case has at most one bad text, so the marking must appear on that axis and on no
        // other.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(move->Field(axis)->GetBackgroundColour() == kNotANumberColour, axis == c.bad) << "field " << axis;
        EXPECT_EQ(scale->Field()->GetBackgroundColour() == kNotANumberColour, c.bad >= 0);
        move->Destroy();
        scale->Destroy();
        guitest::Pump(5);
    }
}

TEST_F(TransformToolsTest, CancelAndAnEmptySelectionChangeNothing) {
    viewport->selection = {0};
    answer = [](wxDialog& d) {
        // Values are typed before cancelling, so a frame that read the fields in spite of the
        // cancel would move or scale part 0.
        if (auto* t = dynamic_cast<TranslateDialog*>(&d)) t->Field(0)->SetValue("100");
        if (auto* s = dynamic_cast<ScaleDialog*>(&d)) s->Field()->SetValue("3");
        return static_cast<int>(wxID_CANCEL);
    };
    for (int id : {mainid::Move, mainid::Rotate, mainid::Scale, mainid::Pattern}) ClickCard(id);
    EXPECT_EQ(dialogRuns, 4);
    viewport->selection.clear();
    // Scale without a selection is disabled and opens no dialog that would do nothing.
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->FindWindow(mainid::Scale)->IsEnabled());
    AnswerOk<TranslateDialog>([](TranslateDialog& d) { d.Field(0)->SetValue("100"); });
    ClickCard(mainid::Move);
    AnswerOk<ScaleDialog>([](ScaleDialog& d) { d.Field()->SetValue("3"); });
    ClickCard(mainid::Scale);
    AnswerOk<PatternDialog>([](PatternDialog&) {});
    ClickCard(mainid::Pattern);
    ClickCard(mainid::Center);
    // Four cancelled runs plus Move and Pattern, which still open their dialogs without a
    // selection. Scale and Center add none.
    EXPECT_EQ(dialogRuns, 6);
    viewport->selection = {1};
    // The selection is changed directly, so the card's enabled state has to be refreshed by hand
    // before it is read.
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->FindWindow(mainid::Scale)->IsEnabled());
    ASSERT_EQ(viewport->models.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(viewport->models[static_cast<size_t>(i)].placement.posX, 20.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(viewport->models[static_cast<size_t>(i)].placement.scale, 1.0f);
    }
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::Generated);
    // OK in the pattern dialog with nothing selected is silent, unlike the case of two selected
    // parts, which brings up a message.
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(TransformToolsTest, TheScaleDialogShowsTheSelectionsSizeNowAndAfterScaling) {
    // Parts 0 and 1 are 10 x 10 x 10 boxes 20 mm apart: together 30 x 10 x 10.
    viewport->selection = {0, 1};
    // Each factor multiplies all three sides: 0.5 turns 30 x 10 x 10 into 15 x 5 x 5.
    const struct {
        const char* factor;
        const char* after;
    } cases[] = {{"2", "After: 60.0 x 20.0 x 20.0 mm"}, {"0.5", "After: 15.0 x 5.0 x 5.0 mm"},
                 {"abc", "After: (not a number)"}, {"0", "After: 0.0 x 0.0 x 0.0 mm"}};
    std::vector<std::string> now, after;
    // Captures the locals by reference, which works because the dialog is answered inside the
    // ClickCard call below. The texts are only collected here and compared afterwards, and the
    // size checks catch a dialog that never ran.
    answer = [&](wxDialog& d) {
        auto* s = dynamic_cast<ScaleDialog*>(&d);
        if (!s) return static_cast<int>(wxID_ABORT);
        now.push_back(std::string(s->CurrentSizeText().utf8_str()));
        for (const auto& c : cases) {
            s->Field()->SetValue(c.factor);
            after.push_back(std::string(s->ScaledSizeText().utf8_str()));
        }
        return static_cast<int>(wxID_CANCEL);
    };
    ClickCard(mainid::Scale);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0], "Now: 30.0 x 10.0 x 10.0 mm");
    ASSERT_EQ(after.size(), std::size(cases));
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], cases[i].after) << cases[i].factor;
}

TEST_F(TransformToolsTest, CenterMovesOnePartToTheOriginAndKeepsTheTool) {
    viewport->selection = {2};
    ClickCard(mainid::AlignMidplane);
    ClickCard(mainid::Center);
    EXPECT_EQ(dialogRuns, 0);
    // The box [-5, 5] x [0, 10] x [-5, 5] is centred: its middle, 5 above its origin, goes to the
    // origin, the height too.
    EXPECT_FLOAT_EQ(viewport->models[2].placement.posX, 0.0f);
    EXPECT_FLOAT_EQ(viewport->models[2].placement.posY, -5.0f);
    EXPECT_FLOAT_EQ(viewport->models[2].placement.posZ, 0.0f);
    EXPECT_FLOAT_EQ(viewport->models[0].placement.posX, 20.0f);
    // Unlike Move, Center leaves the active tool on.
    EXPECT_EQ(viewport->GetMode(), InteractionMode::AlignMidplane);
    EXPECT_TRUE(Edited());
}

TEST_F(TransformToolsTest, PatternButtonMakesACircularOrAMirroredGridPattern) {
    viewport->selection = {0};  // at (20, 3, 0)
    AnswerOk<PatternDialog>([](PatternDialog& d) { d.CountField()->SetValue("4"); });
    ClickCard(mainid::Pattern);
    EXPECT_EQ(title, "Pattern");
    // Four places on the circle, one of them taken by the source, give three copies appended after
    // the three parts. Without a radius override the source's own distance from the origin, 20, is
    // the radius. At steps of 90 degrees the copies land at (0, 20), (-20, 0) and (0, -20) in x
    // and z, and the third has a yaw of 3 x -90 = -270.
    ASSERT_EQ(viewport->models.size(), 6u);
    EXPECT_NEAR(viewport->models[3].placement.posZ, 20.0f, 1e-4f);
    EXPECT_NEAR(viewport->models[4].placement.posX, -20.0f, 1e-4f);
    EXPECT_NEAR(viewport->models[5].placement.yaw, -270.0f, 1e-4f);
    EXPECT_EQ(viewport->selection, std::vector<int>{0});
    EXPECT_TRUE(Edited());

    viewport->selection = {1};  // at (40, 3, 0)
    // Moves the source off z = 0 so the two rows of the grid differ. Without a size override the
    // grid mirrors the source's position, with places at x = ±40 and z = ±10. The source fills
    // (40, 10), so three copies are added: 6 + 3 = 9.
    viewport->models[1].placement.posZ = 10.0f;
    AnswerOk<PatternDialog>([](PatternDialog& d) {
        d.TypeChoice()->SetSelection(1);
        d.CountXField()->SetValue("2");
        d.CountZField()->SetValue("letters");  // falls back to 2
        d.MirrorXBox()->SetValue(true);
    });
    ClickCard(mainid::Pattern);
    ASSERT_EQ(viewport->models.size(), 9u);
    EXPECT_NEAR(viewport->models[6].placement.posX, -40.0f, 1e-4f);
    EXPECT_NEAR(viewport->models[6].placement.posZ, -10.0f, 1e-4f);
    EXPECT_TRUE(viewport->models[6].placement.mirrorX);
    EXPECT_FALSE(viewport->models[8].placement.mirrorX);  // the copy on the source's side of x = 0
    // A reflection turns the determinant negative, which shows that the mirror flag reaches the
    // model matrix and not just the placement.
    EXPECT_LT(Determinant3(ModelMatrix(viewport->models[6])), 0.0f);

    viewport->selection = {0, 1};
    // The grid answer is still in place, hence the grid caption on the message.
    ClickCard(mainid::Pattern);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Pattern requires exactly one object to be selected.");
    EXPECT_EQ(messages.messages[0].caption, "Grid Pattern");
    EXPECT_EQ(viewport->models.size(), 9u);
}

// Collects static texts depth first in child order, so a test can compare whole rows of labels.
// Visibility is not checked, so labels in hidden panels are included.
std::vector<std::string> Labels(wxWindow* window) {
    std::vector<std::string> labels;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child)) labels.push_back(text->GetLabel().ToStdString());
        for (const std::string& inner : Labels(child)) labels.push_back(inner);
    }
    return labels;
}

TEST_F(TransformToolsTest, DialogsOpenWithTheirTitlesLabelsAndInitialTexts) {
    {
        TranslateDialog d(frame);
        EXPECT_EQ(d.GetTitle(), "Translate Object");
        EXPECT_TRUE(d.HasFlag(wxSTAY_ON_TOP));
        EXPECT_EQ(Labels(&d), (std::vector<std::string>{"X:", "mm", "Y:", "mm", "Z:", "mm"}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(d.Field(i)->GetValue(), "0.0");
        EXPECT_NE(d.FindWindow(wxID_OK), nullptr);
        EXPECT_NE(d.FindWindow(wxID_CANCEL), nullptr);
        const Vec3 v = d.GetValues();
        // The initial texts must also read back as a zero offset, so that OK on an untouched
        // dialog moves nothing.
        EXPECT_FLOAT_EQ(v.x + v.y + v.z, 0.0f);
    }
    {
        RotateDialog d(frame);
        EXPECT_EQ(d.GetTitle(), "Rotate Object");
        EXPECT_EQ(Labels(&d), (std::vector<std::string>{"X (pitch):", "deg", "Y (yaw):", "deg", "Z (roll):", "deg"}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(d.Field(i)->GetValue(), "0.0");
    }
    {
        ScaleDialog d(frame);
        EXPECT_EQ(d.GetTitle(), "Scale Object");
        EXPECT_EQ(Labels(&d), (std::vector<std::string>{"Scale:", "x", "e.g. 2.0 = double size,  0.5 = half size"}));
        EXPECT_EQ(d.Field()->GetValue(), "1.0");
        EXPECT_FLOAT_EQ(d.GetValue(), 1.0f);
    }
}

TEST_F(TransformToolsTest, PatternDialogShowsThePanelsOfItsChoices) {
    PatternDialog d(frame);
    EXPECT_EQ(d.GetTitle(), "Pattern");
    EXPECT_EQ(d.TypeChoice()->GetCount(), 2u);
    EXPECT_EQ(d.TypeChoice()->GetString(0), "Circular");
    EXPECT_EQ(d.TypeChoice()->GetString(1), "Grid");
    EXPECT_EQ(d.TypeChoice()->GetSelection(), 0);
    EXPECT_EQ(d.CountField()->GetValue(), "4");
    EXPECT_EQ(d.RadiusField()->GetValue(), "50.0");
    EXPECT_EQ(d.CountXField()->GetValue(), "2");
    EXPECT_EQ(d.CountZField()->GetValue(), "2");
    EXPECT_EQ(d.LengthField()->GetValue(), "100.0");
    EXPECT_EQ(d.WidthField()->GetValue(), "100.0");
    EXPECT_FALSE(d.RadiusOverrideBox()->GetValue());
    EXPECT_TRUE(d.RotateCopiesBox()->GetValue());
    EXPECT_FALSE(d.MirrorXBox()->GetValue() || d.MirrorZBox()->GetValue() || d.SizeOverrideBox()->GetValue());
    EXPECT_EQ(d.RadiusOverrideBox()->GetLabel(), "Radius over-ride");
    EXPECT_EQ(d.RotateCopiesBox()->GetLabel(), "Rotate copies");
    EXPECT_EQ(d.MirrorXBox()->GetLabel(), "Mirror horizontal");
    EXPECT_EQ(d.MirrorZBox()->GetLabel(), "Mirror vertical");
    EXPECT_EQ(d.SizeOverrideBox()->GetLabel(), "Length/width over-ride");
    const std::vector<std::string> labels = Labels(&d);
    for (const char* label : {"Type:", "Number:", "Pattern radius:", "Number horizontal:", "Number vertical:",
                              "Length over-ride:", "Width over-ride:"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;

    EXPECT_TRUE(d.CircularPanel()->IsShown());
    EXPECT_FALSE(d.GridPanel()->IsShown());
    EXPECT_FALSE(d.RadiusPanel()->IsShown());
    EXPECT_FALSE(d.SizePanel()->IsShown());

    // Setting a wxWidgets checkbox or choice from code sends no event, so the handlers that show
    // and hide panels would not run. This sends the event a user's click would cause, through the
    // control, from where it travels up to the dialog.
    auto send = [](wxWindow* control, wxEventType type, int value) {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        control->GetEventHandler()->ProcessEvent(event);
    };
    d.RadiusOverrideBox()->SetValue(true);
    send(d.RadiusOverrideBox(), wxEVT_CHECKBOX, 1);
    EXPECT_TRUE(d.RadiusPanel()->IsShown());
    d.TypeChoice()->SetSelection(1);
    send(d.TypeChoice(), wxEVT_CHOICE, 1);
    EXPECT_FALSE(d.CircularPanel()->IsShown());
    EXPECT_TRUE(d.GridPanel()->IsShown());
    d.SizeOverrideBox()->SetValue(true);
    send(d.SizeOverrideBox(), wxEVT_CHECKBOX, 1);
    EXPECT_TRUE(d.SizePanel()->IsShown());

    d.LengthField()->SetValue("80");
    // Letters fall back to the field's initial 100, while the valid length of 80 beside it is
    // kept.
    d.WidthField()->SetValue("wide");
    const PatternSettings s = d.GetSettings();
    EXPECT_EQ(s.type, 1);
    EXPECT_TRUE(s.sizeOverride);
    EXPECT_FLOAT_EQ(s.length, 80.0f);
    EXPECT_FLOAT_EQ(s.width, 100.0f);
}

}  // namespace
