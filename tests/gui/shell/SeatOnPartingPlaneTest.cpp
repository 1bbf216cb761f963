// Seat on Parting Plane in the window: an open box placed across its rim by hand is seated at its
// floor in one step that Undo takes back; pressed again it changes nothing and adds no step.
#include <gtest/gtest.h>

#include "MainWindowTest.h"
#include "PartingFixtures.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "mould/DraftAnalysis.h"
#include "mould/PartingHeight.h"
#include "mould/StlExport.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace {

using SeatWindowTest = guitest::MainWindowTest;

}  // namespace

TEST_F(SeatWindowTest, SeatsAnOpenBoxInOneUndoableStep) {
    GLCanvas* viewport = frame->GetViewport();
    Button(mainid::SeatOnPartingPlane);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "There are no parts to seat");
    EXPECT_FALSE(viewport->History().CanUndo());

    const partingfixture::Part box = partingfixture::OpenPart(partingfixture::Shape::Box, false);
    ASSERT_TRUE(WriteStlFile(box.solid, dir.File("box.stl")).ok());
    frame->ImportPath(dir.File("box.stl"));
    ASSERT_EQ(viewport->models.size(), 1u);
    // Placed by hand with the plane at mid-height: the core inside would come loose from half B.
    viewport->Document().models[0].placement.posY = -10.0f;
    ASSERT_TRUE(viewport->CommitSceneEdit("Move"));
    ASSERT_TRUE(PartLooseSteel(viewport->models[0]).halfB);

    Button(mainid::SeatOnPartingPlane);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Seated 1 part on the parting plane");
    EXPECT_NEAR(viewport->models[0].placement.posY, -2.98f, 1e-3f) << "just into its floor on the plane";
    EXPECT_FALSE(PartLooseSteel(viewport->models[0]).Any());
    EXPECT_EQ(viewport->History().UndoName(), "Seat on Parting Plane");

    // Already seated: no second step.
    const size_t depth = viewport->History().UndoDepth();
    Button(mainid::SeatOnPartingPlane);
    EXPECT_EQ(viewport->History().UndoDepth(), depth);
    EXPECT_NEAR(viewport->models[0].placement.posY, -2.98f, 1e-3f);

    ASSERT_TRUE(viewport->Undo());
    EXPECT_EQ(viewport->models[0].placement.posY, -10.0f);
    EXPECT_EQ(viewport->History().UndoName(), "Move");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SeatWindowTest, AutoEjectorPinsGoWithTheirPartWhenItIsDeleted) {
    GLCanvas* viewport = frame->GetViewport();
    testsupport::WriteTextFile(dir.File("cube.stl"), testsupport::CubeStlText(0, 0, 0, 20));
    frame->ImportPath(dir.File("cube.stl"));
    frame->ImportPath(dir.File("cube.stl"));
    ASSERT_EQ(viewport->models.size(), 2u);
    Button(mainid::Arrange);
    Button(mainid::AutoEjectors);
    size_t ofSecond = 0;
    for (const Ejector& e : viewport->features.ejectors) ofSecond += e.parentIndex == 1 ? 1 : 0;
    ASSERT_GT(ofSecond, 0u);
    const size_t all = viewport->features.ejectors.size();
    viewport->Document().selection = {0};
    viewport->DeleteSelection();
    // The first part's pins went with it; the second part's now belong to part 0.
    EXPECT_EQ(viewport->features.ejectors.size(), ofSecond);
    EXPECT_LT(ofSecond, all);
    for (const Ejector& e : viewport->features.ejectors) EXPECT_EQ(e.parentIndex, 0);
    EXPECT_EQ(viewport->History().UndoName(), "Delete");
    ASSERT_TRUE(viewport->Undo());
    EXPECT_EQ(viewport->features.ejectors.size(), all);
}

TEST_F(SeatWindowTest, AutoOrientTurnsAPartOpenToTheSideInOneStep) {
    GLCanvas* viewport = frame->GetViewport();
    // An open box lying on its side: its opening faces +X, so its core would be trapped.
    const partingfixture::Part box = partingfixture::OpenPart(partingfixture::Shape::Box, false);
    ASSERT_TRUE(WriteStlFile(box.solid, dir.File("box.stl")).ok());
    frame->ImportPath(dir.File("box.stl"));
    ASSERT_EQ(viewport->models.size(), 1u);
    viewport->Document().models[0].placement.roll = -90.0f;
    ASSERT_TRUE(viewport->CommitSceneEdit("Rotate"));
    ASSERT_GT(ChoosePartingHeight(viewport->models[0]).undercut, 100.0);

    Button(mainid::AutoOrient);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Oriented 1 part");
    EXPECT_EQ(viewport->History().UndoName(), "Auto Orient");
    EXPECT_NEAR(AnalysePartDraft(viewport->models[0]).areas.undercut, 0.0, 1e-6);
    EXPECT_FALSE(PartLooseSteel(viewport->models[0]).Any());
    ASSERT_TRUE(viewport->Undo());
    EXPECT_EQ(viewport->models[0].placement.roll, -90.0f);
    EXPECT_EQ(viewport->History().UndoName(), "Rotate");
}
