// The feature tools in a real viewport with synthesized clicks: placing, dragging, removing and
// clearing every kind, features following their part, and the feature colours in the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "mould/FeaturePlacement.h"
#include "viewport/ViewportTestSupport.h"

namespace {

class FeatureToolsTest : public vptest::ViewportTest {
protected:
    void SetUp() override {
        ViewportTest::SetUp();
        if (HasFatalFailure()) return;
        vptest::PartAcrossPlane(canvas, -70.0f);  // the part and outline are the starting scene
        canvas->onSceneEdited = [this] { ++edits; };
    }
    void Press(Vec3 world) { vptest::PressAt(canvas, world); }
    void Release(Vec3 world) { vptest::ReleaseAt(canvas, world); }
    // Press on `from`, drag to `to` (the first motion after a press only records the position)
    // and let a frame carry out the pending edit drag.
    void Drag(Vec3 from, Vec3 to) {
        Press(from);
        const wxPoint a = vptest::Project(canvas, from), b = vptest::Project(canvas, to);
        guitest::SendMouse(canvas, wxEVT_MOTION, a.x, a.y, true);
        guitest::SendMouse(canvas, wxEVT_MOTION, b.x, b.y, true);
        Render();
        Release(to);
    }
    void Click(InteractionMode mode, Vec3 world) {
        canvas->SetMode(mode);
        Press(world);
        Release(world);
    }
    const GLCanvas::FeatureDisplay& Display() const { return canvas->GetFeatureDisplay(); }
    int Overlay(GLCanvas::Overlay o) const { return canvas->GetGLObjects().overlays[o].vertexCount; }

    int edits = 0;
};

// Pixels of the last frame that pass `test`.
size_t CountPixels(int w, int h, const std::function<bool(vptest::Pixel)>& test) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    size_t n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (test({rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f})) ++n;
    return n;
}

}  // namespace

TEST_F(FeatureToolsTest, VentsArePlacedOnTheSnapDraggedRemovedAndCleared) {
    Click(InteractionMode::PlaceVent, {40, 0, 0});  // 20 mm from the part: nothing
    EXPECT_TRUE(canvas->features.vents.empty());
    EXPECT_EQ(edits, 0);

    Click(InteractionMode::PlaceVent, {25, 0, 2});
    ASSERT_EQ(canvas->features.vents.size(), 1u);
    const Vent& vent = canvas->features.vents[0];
    EXPECT_NEAR(vent.posX, 20.0f, 1e-3f);
    EXPECT_NEAR(vent.posZ, 2.0f, 1.0f);
    EXPECT_EQ(vent.parentIndex, 0);
    EXPECT_NEAR(vent.pathEnd.x, 60.0f, 1e-3f);
    EXPECT_EQ(edits, 1);
    ASSERT_EQ(Display().vents.size(), 1u);
    EXPECT_TRUE(Display().vents[0].Drawable());
    EXPECT_EQ(Overlay(GLCanvas::VentPaths), 2);
    EXPECT_EQ(Overlay(GLCanvas::VentFootprints), 8);

    // Edit: press on the vent picks it, a drag re-places it on the part's parting line.
    canvas->SetMode(InteractionMode::EditVent);
    Drag({20, 0, 2}, {23, 0, 12});
    EXPECT_EQ(canvas->GetEditIndex(), 0);
    EXPECT_NEAR(canvas->features.vents[0].posX, 20.0f, 1e-3f);
    EXPECT_NEAR(canvas->features.vents[0].posZ, 12.0f, 1.0f);
    EXPECT_EQ(edits, 2) << "an edit drag is one scene edit";
    EXPECT_EQ(canvas->History().UndoName(), "Edit Vent");
    // A drag to where nothing snaps leaves it.
    Drag({20, 0, 12}, {45, 0, 12});
    EXPECT_NEAR(canvas->features.vents[0].posZ, 12.0f, 1.0f);

    Click(InteractionMode::RemoveVent, {30, 0, 30});  // far from the vent
    EXPECT_EQ(canvas->features.vents.size(), 1u);
    Click(InteractionMode::RemoveVent, {20, 0, 12});
    EXPECT_TRUE(canvas->features.vents.empty());
    EXPECT_TRUE(Display().vents.empty());
    EXPECT_EQ(Overlay(GLCanvas::VentPaths), 0);

    Click(InteractionMode::PlaceVent, {-24, 0, 0});
    Click(InteractionMode::PlaceVent, {0, 0, 23});
    EXPECT_EQ(canvas->features.vents.size(), 2u);
    canvas->ClearFeatures(FeatureKind::Vent);
    EXPECT_TRUE(canvas->features.vents.empty());
    EXPECT_EQ(Overlay(GLCanvas::VentFootprints), 0);
}

TEST_F(FeatureToolsTest, RunnersGatesAndEjectors) {
    // A sprue above empty space gives the parting point the runners start from.
    InjectionPoint ip;
    ip.label = "Top";
    ip.x = 40.0f;
    ip.y = 30.0f;
    ip.z = 40.0f;
    canvas->SelectInjectionPoint(ip);
    canvas->PlaceSprue();
    ASSERT_TRUE(canvas->features.sprue.hasPartingPoint);
    EXPECT_TRUE(Display().sprueBody.Drawable());
    EXPECT_TRUE(Display().sprueColdSlug.Drawable());

    Click(InteractionMode::PlaceRunner, {70, 0, 0});  // outside the outline
    EXPECT_TRUE(canvas->features.runnerPoints.empty());
    Click(InteractionMode::PlaceRunner, {40, 0, -30});
    ASSERT_EQ(canvas->features.runnerPoints.size(), 1u);
    EXPECT_NEAR(canvas->features.runnerPoints[0].pointZ, -30.0f, 1.0f);
    ASSERT_EQ(Display().runnerSegments.size(), 1u);
    EXPECT_TRUE(Display().runnerSegments[0].Drawable());
    EXPECT_EQ(Overlay(GLCanvas::RunnerPath), 2);

    Click(InteractionMode::PlaceGate, {24, 0, -5});
    ASSERT_EQ(canvas->features.gates.size(), 1u);
    EXPECT_TRUE(canvas->features.gates[0].hasAttachPoint);
    EXPECT_EQ(Overlay(GLCanvas::GatePaths), 2);
    ASSERT_EQ(Display().gates.size(), 1u);
    EXPECT_TRUE(Display().gates[0].Drawable());

    // The ejector lands on the part's top, or on the runner when the pointer is near it.
    Click(InteractionMode::PlaceEjector, {0, 10, 0});
    ASSERT_EQ(canvas->features.ejectors.size(), 1u);
    EXPECT_NEAR(canvas->features.ejectors[0].posY, 10.0f, 1e-3f);
    Click(InteractionMode::PlaceEjector, {40, 0, 0});
    ASSERT_EQ(canvas->features.ejectors.size(), 2u);
    EXPECT_NEAR(canvas->features.ejectors[1].posX, 40.0f, 0.5f) << "snapped onto the runner near x = 40";
    EXPECT_NEAR(canvas->features.ejectors[1].posY, 0.0f, 1e-3f);
    EXPECT_EQ(Display().ejectors.size(), 2u);

    // Edit drags: the runner point, the gate and an ejector.
    canvas->SetMode(InteractionMode::EditRunner);
    Drag({40, 0, -30}, {30, 0, -40});
    EXPECT_NEAR(canvas->features.runnerPoints[0].pointX, 30.0f, 1.0f);
    Drag({30, 0, -40}, {80, 0, -40});  // outside the outline: stays
    EXPECT_NEAR(canvas->features.runnerPoints[0].pointX, 30.0f, 1.0f);
    canvas->SetMode(InteractionMode::EditGate);
    Drag({20, 0, -5}, {-5, 0, 24});
    EXPECT_NEAR(canvas->features.gates[0].posZ, 20.0f, 1e-3f);
    canvas->SetMode(InteractionMode::EditEjector);
    Drag({0, 10, 0}, {5, 10, 5});
    EXPECT_NEAR(canvas->features.ejectors[0].posX, 5.0f, 1.0f);

    // Removal, then clearing what is left.
    Click(InteractionMode::RemoveGate, {-5, 0, 20});
    EXPECT_TRUE(canvas->features.gates.empty());
    EXPECT_EQ(Overlay(GLCanvas::GatePaths), 0);
    Click(InteractionMode::RemoveEjector, {5, 10, 5});
    EXPECT_EQ(canvas->features.ejectors.size(), 1u);
    Click(InteractionMode::RemoveRunner, {30, 0, -40});
    EXPECT_TRUE(canvas->features.runnerPoints.empty());
    EXPECT_TRUE(Display().runnerSegments.empty());
    canvas->ClearFeatures(FeatureKind::Ejector);
    EXPECT_TRUE(Display().ejectors.empty());
    // The sprue is removed only by a press within 4.5 mm of its injection point.
    Click(InteractionMode::RemoveSprue, {40, 30, 50});
    EXPECT_TRUE(canvas->features.sprue.hasSprue);
    Click(InteractionMode::RemoveSprue, {40, 30, 40});
    EXPECT_FALSE(canvas->features.sprue.hasSprue);
    EXPECT_FALSE(Display().sprueBody.Drawable());
}

TEST_F(FeatureToolsTest, AGateKeepsItsPlaceOnAMovedPart) {
    Click(InteractionMode::PlaceGate, {24, 0, 5});
    Click(InteractionMode::PlaceVent, {-24, 0, -5});
    ASSERT_EQ(canvas->features.gates.size(), 1u);
    const float localZ = canvas->features.gates[0].localPosZ;
    // Select the part and drag it on the ground.
    canvas->SetMode(InteractionMode::Idle);
    Press({0, 10, 0});
    ASSERT_EQ(canvas->selection, std::vector<int>{0});
    const wxPoint a = vptest::Project(canvas, {0, 10, 0});
    guitest::SendMouse(canvas, wxEVT_MOTION, a.x, a.y, true);
    guitest::SendMouse(canvas, wxEVT_MOTION, a.x + 40, a.y + 10, true);
    Release({0, 10, 0});
    const ModelObject& part = canvas->models[0];
    ASSERT_GT(std::abs(part.placement.posX) + std::abs(part.placement.posZ), 1.0f);
    const Gate& gate = canvas->features.gates[0];
    EXPECT_NEAR(gate.posX, part.placement.posX + 20.0f, 1e-3f);
    EXPECT_NEAR(gate.posZ, part.placement.posZ + localZ, 1e-3f);
    EXPECT_NEAR(canvas->features.vents[0].posX, part.placement.posX - 20.0f, 1e-3f);
    EXPECT_NEAR(canvas->features.vents[0].pathEnd.x, -60.0f, 1e-3f);

    // Deleting the part takes its gate and vent with it.
    canvas->DeleteSelection();
    EXPECT_TRUE(canvas->features.gates.empty());
    EXPECT_TRUE(canvas->features.vents.empty());
    EXPECT_EQ(Overlay(GLCanvas::VentPaths), 0);
}

TEST_F(FeatureToolsTest, FeatureColoursAppearInTheFrame) {
    canvas->camera.pitchDeg = -89.0f;  // from above: nothing hides the markers
    const wxSize size = canvas->GetClientSize();
    auto vent = [](vptest::Pixel p) { return p.g > 0.45f && p.g - std::max(p.r, p.b) > 0.3f; };
    auto gate = [](vptest::Pixel p) { return p.r > 0.5f && p.g > 0.45f && p.b < 0.25f && p.r - p.b > 0.4f; };
    auto ejector = [](vptest::Pixel p) { return p.g > 0.45f && p.b > 0.45f && p.r < 0.35f; };
    auto sprue = [](vptest::Pixel p) { return p.r - p.g > 0.25f && p.b - p.g > 0.35f; };
    Render();
    EXPECT_EQ(CountPixels(size.x, size.y, vent), 0u);
    EXPECT_EQ(CountPixels(size.x, size.y, gate), 0u);
    EXPECT_EQ(CountPixels(size.x, size.y, ejector), 0u);
    EXPECT_EQ(CountPixels(size.x, size.y, sprue), 0u);

    Click(InteractionMode::PlaceVent, {24, 0, 0});
    Click(InteractionMode::PlaceGate, {-24, 0, 0});
    Click(InteractionMode::PlaceEjector, {0, 10, 0});
    InjectionPoint ip;
    ip.x = 40.0f;
    ip.y = 20.0f;
    canvas->SelectInjectionPoint(ip);
    canvas->PlaceSprue();
    canvas->SetMode(InteractionMode::Idle);
    Render();
    EXPECT_GT(CountPixels(size.x, size.y, vent), 5u);
    EXPECT_GT(CountPixels(size.x, size.y, gate), 5u);
    EXPECT_GT(CountPixels(size.x, size.y, ejector), 5u);
    EXPECT_GT(CountPixels(size.x, size.y, sprue), 5u);
    EXPECT_EQ(log.Errors(), 0u);
}

TEST_F(FeatureToolsTest, PreviewsShowOnlyWhereAToolFindsATarget) {
    canvas->SetMode(InteractionMode::PlaceVent);
    const wxPoint far = vptest::Project(canvas, {45, 0, 0});
    guitest::SendMouse(canvas, wxEVT_MOTION, far.x, far.y);
    Render();
    EXPECT_FALSE(canvas->IsPreviewShowing(0)) << "over nothing that snaps";
    const wxPoint near = vptest::Project(canvas, {24, 0, 0});
    guitest::SendMouse(canvas, wxEVT_MOTION, near.x, near.y);
    Render();
    EXPECT_TRUE(canvas->IsPreviewShowing(0));
    // Leaving the mode hides the preview at the next motion.
    canvas->SetMode(InteractionMode::Idle);
    guitest::SendMouse(canvas, wxEVT_MOTION, near.x + 1, near.y);
    EXPECT_FALSE(canvas->IsPreviewShowing(0));
}
