// The Registration Key tools in a real viewport with synthesized clicks: a key placed by a click on
// the parting plane is one step that Undo takes back, its preview is drawn in the keys' colour,
// and the Remove tool takes it away again.
#include <gtest/gtest.h>

#include <functional>

#include "viewport/ViewportTestSupport.h"

namespace {

const InteractionMode kPlaceKey = InteractionMode::Of(ToolVerb::Place, FeatureKind::Key);
const InteractionMode kRemoveKey = InteractionMode::Of(ToolVerb::Remove, FeatureKind::Key);

class KeyToolTest : public vptest::ViewportTest {
protected:
    void SetUp() override {
        ViewportTest::SetUp();
        if (HasFatalFailure()) return;
        // From below, so that the keys, which hang under the parting plane, face the camera.
        vptest::PartAcrossPlane(canvas, 70.0f);
    }
    void Click(InteractionMode mode, Vec3 world) {
        canvas->SetMode(mode);
        vptest::ClickAt(canvas, world);
    }
    // Pixels of the last frame near the keys' colour.
    size_t KeyColouredPixels() {
        int w = 0, h = 0;
        canvas->GetClientSize(&w, &h);
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        size_t n = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
            // Orange: red well above green, green well above blue.
            if (r > 120 && r > g + 40 && g > b + 30) ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(KeyToolTest, APlacedKeyIsOneStepWithItsPreviewAndIsRemovedAgain) {
    Render();
    const size_t before = KeyColouredPixels();
    Click(kPlaceKey, {70, 0, 0});  // outside the block: nothing
    EXPECT_TRUE(canvas->features.keys.empty());
    EXPECT_FALSE(canvas->History().CanUndo());

    Click(kPlaceKey, {40, 0, -40});
    ASSERT_EQ(canvas->features.keys.size(), 1u);
    EXPECT_NEAR(canvas->features.keys[0].posX, 40.0f, 1.0f);
    EXPECT_NEAR(canvas->features.keys[0].posZ, -40.0f, 1.0f);
    EXPECT_EQ(canvas->History().UndoName(), "Place Registration Key");
    const std::vector<GpuMesh>& meshes = canvas->GetFeatureDisplay().meshes[KindIndex(FeatureKind::Key)].at(0);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_TRUE(meshes[0].Drawable());
    Render();
    EXPECT_GT(KeyColouredPixels(), before + 50) << "the key's frustum shows in the frame";

    canvas->History().Undo();
    EXPECT_TRUE(canvas->features.keys.empty());
    canvas->History().Redo();
    ASSERT_EQ(canvas->features.keys.size(), 1u);

    Click(kRemoveKey, {0, 0, 40});  // far from the key
    EXPECT_EQ(canvas->features.keys.size(), 1u);
    Click(kRemoveKey, {canvas->features.keys[0].posX, 0, canvas->features.keys[0].posZ});
    EXPECT_TRUE(canvas->features.keys.empty());
    EXPECT_EQ(canvas->History().UndoName(), "Remove Registration Key");
}
