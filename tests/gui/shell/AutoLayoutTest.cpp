// Arrange, Auto Feed and Auto Ejectors from the main window on the bundled fixture, then Generate
// Mould on the result.
#include <gtest/gtest.h>
#include <wx/stattext.h>

#include <TopExp_Explorer.hxx>

#include <vector>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "scene/Arrange.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace {

class AutoLayoutWindowTest : public guitest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // Both cubes at their files' origin: on top of each other, wholly above the plane.
        testsupport::WriteTextFile(dir.File("cube.stl"), testsupport::CubeStlText(0, 0, 0, 20));
        testsupport::WriteTextFile(dir.File("small.stl"), testsupport::CubeStlText(0, 0, 0, 14));
    }
    // A key press as the frame sees it before any child window.
    void Key(int code, int modifiers = 0) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        guitest::Pump(20);
    }
};

}  // namespace

TEST_F(AutoLayoutWindowTest, ArrangeFeedEjectAndGenerate) {
    GLCanvas* viewport = frame->GetViewport();
    ASSERT_EQ(viewport->halves.size(), 2u);
    Button(mainid::Arrange);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "There are no parts to arrange");

    frame->ImportPath(dir.File("cube.stl"));
    frame->ImportPath(dir.File("small.stl"));
    ASSERT_EQ(viewport->models.size(), 2u);

    // Ctrl+A is not Arrange; A is.
    Key('A', wxMOD_CONTROL);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "There are no parts to arrange");
    Key('A');
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Arranged 2 parts");
    for (const ModelObject& m : viewport->models) {
        Vec3 lo, hi;
        ASSERT_TRUE(ModelWorldBounds(m, lo, hi));
        EXPECT_NEAR(lo.y + hi.y, 0.0f, 1e-3f) << "centred on the parting plane";
    }

    Button(mainid::AutoFeed);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Placed 1 sprue, 2 runners, 2 gates");
    const GLCanvas::FeatureDisplay& display = viewport->GetFeatureDisplay();
    EXPECT_TRUE(viewport->features.sprue.hasSprue);
    EXPECT_EQ(display.gates.size(), 2u);
    EXPECT_EQ(display.runnerSegments.size(), 2u);

    Button(mainid::AutoEjectors);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Placed 2 ejectors");
    EXPECT_EQ(display.ejectors.size(), 2u);

    Button(mainid::GenerateMould);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back().text, "Mould generated successfully.");
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::Generated);
    for (const ModelObject& half : viewport->halves) {
        ASSERT_TRUE(half.hasResult);
        int solids = 0;
        for (TopExp_Explorer e(half.resultShape, TopAbs_SOLID); e.More(); e.Next()) ++solids;
        EXPECT_EQ(solids, 1);
    }
    // A later Arrange reports the edit: the generated mould is out of date.
    // Moved off its arranged place first, as a drag does: one Move step.
    viewport->models[0].placement.posX += 7.0f;
    ASSERT_TRUE(viewport->CommitSceneEdit("Move"));
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::EditedSinceGeneration);
    Button(mainid::GenerateMould);
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::Generated);
    Button(mainid::Arrange);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Arranged 2 parts");
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::EditedSinceGeneration);
    // Each of the three is one step that Undo takes back.
    EXPECT_EQ(viewport->History().UndoName(), "Arrange");
}

// A status line that appears, grows or goes moves no card: a click remembered on the Auto Feed
// or Sprue card still lands there.
TEST_F(AutoLayoutWindowTest, StatusLinesMoveNoCard) {
    const int ids[] = {mainid::AutoFeed, mainid::PlaceSprue, mainid::PlaceGate, mainid::PlaceEjector};
    auto where = [&] {
        std::vector<wxPoint> at;
        for (int id : ids) {
            wxWindow* control = frame->FindWindow(id);
            at.push_back(control ? control->GetScreenPosition() : wxPoint(-1, -1));
        }
        return at;
    };
    guitest::Pump(50);
    const std::vector<wxPoint> before = where();
    for (const wxPoint& p : before) ASSERT_NE(p, wxPoint(-1, -1));
    Button(mainid::Arrange);  // one line under the model tools
    EXPECT_EQ(where(), before) << frame->GetAutoLayoutStatus();
    Button(mainid::AutoFeed);  // a line in the Auto Feed card
    EXPECT_FALSE(frame->GetAutoLayoutStatus().empty());
    EXPECT_EQ(where(), before) << frame->GetAutoLayoutStatus();
    // A long line of a part far larger than the block, with the Scale to Fit offer beside it.
    testsupport::WriteTextFile(dir.File("huge_part_with_a_long_file_name.stl"),
                               testsupport::CubeStlText(-500, -500, -500, 1000));
    frame->ImportPath(dir.File("huge_part_with_a_long_file_name.stl"));
    EXPECT_TRUE(frame->GetScaleToFitButton()->IsShown());
    guitest::Pump(50);
    EXPECT_EQ(where(), before) << frame->GetAutoLayoutStatus();
}
