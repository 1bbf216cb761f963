// The Cooling Channel tool in a real viewport with synthesized clicks: two clicks on side faces
// of a half are one step, Escape forgets a first click, Remove picks a channel along its line.
#include <gtest/gtest.h>

#include <cmath>

#include "viewport/ViewportTestSupport.h"

namespace {

class ChannelToolTest : public vptest::ViewportTest {
protected:
    void SetUp() override {
        ViewportTest::SetUp();
        if (HasFatalFailure()) return;
        // The bundled blocks, seen from above the corner at +X, +Z.
        vptest::AddBox(canvas, canvas->halves, -60, 0, -60, 60, 40, 60).halfSlot = 0;
        vptest::AddBox(canvas, canvas->halves, -60, -40, -60, 60, 0, 60).halfSlot = 1;
        canvas->camera.target = {0, 0, 0};
        canvas->camera.distance = 400.0f;
        canvas->camera.yawDeg = -120.0f;
        canvas->camera.pitchDeg = -20.0f;
        canvas->ResetHistory();
    }
    void Click(Vec3 world) { vptest::ClickAt(canvas, world); }
    static void ExpectNear(const Channel& c, const Channel& expected) {
        const float got[6] = {c.startX, c.startY, c.startZ, c.endX, c.endY, c.endZ};
        const float want[6] = {expected.startX, expected.startY, expected.startZ,
                               expected.endX,   expected.endY,   expected.endZ};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 3.0f) << i;  // a pixel is about 1 mm here
    }
};

const InteractionMode kPlace = InteractionMode::Of(ToolVerb::Place, FeatureKind::Channel);
const InteractionMode kRemove = InteractionMode::Of(ToolVerb::Remove, FeatureKind::Channel);

}  // namespace

TEST_F(ChannelToolTest, TwoSideClicksPlaceALevelChannelInOneStep) {
    canvas->SetMode(kPlace);
    Click({0, 40, 0});  // the top face: nothing, not even a first click
    Click({20, 20, 60});  // the front face of half A
    EXPECT_TRUE(canvas->features.channels.empty());
    EXPECT_FALSE(canvas->History().CanUndo());
    Click({60, 25, -20});  // the right face: level with the first click
    ASSERT_EQ(canvas->features.channels.size(), 1u);
    ExpectNear(canvas->features.channels[0], {20, 20, 60, 60, 20, -20});
    EXPECT_EQ(canvas->History().UndoName(), "Place Channel");
    EXPECT_EQ(canvas->History().UndoDepth(), 1u);

    // A first click on half A and a second on half B: the second becomes the new first.
    Click({-20, 20, 60});
    Click({60, -20, 20});
    EXPECT_EQ(canvas->features.channels.size(), 1u);
    Click({30, -30, 60});
    ASSERT_EQ(canvas->features.channels.size(), 2u);
    ExpectNear(canvas->features.channels[1], {60, -20, 20, 30, -20, 60});
    // Escape forgets a first click.
    Click({-20, 10, 60});
    guitest::SendKeyDown(canvas, WXK_ESCAPE);
    canvas->SetMode(kPlace);
    Click({60, 10, 0});
    EXPECT_EQ(canvas->features.channels.size(), 2u);

    // Remove picks the first channel near the middle of its line; Undo brings it back.
    canvas->SetMode(kRemove);
    Click({40, 20, 20});
    ASSERT_EQ(canvas->features.channels.size(), 1u);
    EXPECT_EQ(canvas->History().UndoName(), "Remove Channel");
    ASSERT_TRUE(canvas->History().Undo());
    EXPECT_EQ(canvas->features.channels.size(), 2u);
    ASSERT_TRUE(canvas->History().Undo());
    ASSERT_TRUE(canvas->History().Undo());
    EXPECT_TRUE(canvas->features.channels.empty());
}
