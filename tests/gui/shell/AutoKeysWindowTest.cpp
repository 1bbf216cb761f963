// Auto Keys from the main window's Mould menu on the bundled fixture: one step, and a mould that
// generates with the keys fused to half A and pocketed in half B.
#include <gtest/gtest.h>

#include <TopExp_Explorer.hxx>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "mould/PlaceShape.h"
#include "mould/RegistrationKeys.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace {

class AutoKeysWindowTest : public guitest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::WriteTextFile(dir.File("cube.stl"), testsupport::CubeStlText(0, 0, 0, 20));
    }
};

}  // namespace

TEST_F(AutoKeysWindowTest, MouldMenuPlacesFourKeysInOneStepThatGenerate) {
    GLCanvas* viewport = frame->GetViewport();
    ASSERT_EQ(viewport->halves.size(), 2u);
    frame->ImportPath(dir.File("cube.stl"));
    Command(wxEVT_BUTTON, mainid::Arrange);
    const auto [plainA, plainB] = Generate();

    Command(wxEVT_MENU, mainid::AutoKeys);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Placed 4 keys");
    ASSERT_EQ(viewport->features.keys.size(), 4u);
    EXPECT_EQ(viewport->History().UndoName(), "Auto Keys");
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::EditedSinceGeneration);
    // Every corner has its key: a second run places none and is no step.
    Command(wxEVT_MENU, mainid::AutoKeys);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Placed 0 keys");
    EXPECT_EQ(viewport->features.keys.size(), 4u);
    EXPECT_EQ(viewport->History().UndoName(), "Auto Keys");

    const KeyDimensions size;  // the parameters' defaults
    const auto [keyedA, keyedB] = Generate();
    EXPECT_NEAR(keyedA - plainA, 4 * FrustumVolume(KeyBody(size)), 0.05);
    EXPECT_NEAR(plainB - keyedB, 4 * FrustumVolume(KeyPocket(size)), 0.05);

    while (viewport->History().UndoName() != "Auto Keys" && viewport->History().CanUndo()) viewport->History().Undo();
    viewport->History().Undo();
    guitest::Pump(20);
    EXPECT_TRUE(viewport->features.keys.empty());
}
