// The section view read back from the frame: the near side is cut away, the cut faces of the
// halves and of a part are filled in their own colours, and the plane moves with Shift+wheel.
#include "ViewportTestSupport.h"

namespace {
using namespace vptest;

const Vec3 kHalfCut{0.78f, 0.32f, 0.26f};
const Vec3 kPartCut{0.30f, 0.55f, 0.85f};
const Vec3 kPartColour{0.8f, 0.8f, 0.85f};

class SectionViewTest : public ViewportTest {
protected:
    void SetUp() override {
        ViewportTest::SetUp();
        // Two blank halves and a part across the parting plane, the eye on the +X side above.
        AddBox(canvas, canvas->halves, -30, 0, -30, 30, 30, 30);
        AddBox(canvas, canvas->halves, -30, -30, -30, 30, 0, 30);
        AddBox(canvas, canvas->models, -10, -10, -10, 10, 10, 10);
        canvas->camera.target = {0, 0, 0};
        canvas->camera.distance = 200.0f;
        canvas->camera.yawDeg = 180.0f;
        canvas->camera.pitchDeg = -20.0f;
    }
    // The colour of the world point in the frame against a cut face's flat colour.
    float Off(Vec3 at, Vec3 colour) { return Difference(At(Project(canvas, at)), Pixel{colour.x, colour.y, colour.z}); }
};

TEST_F(SectionViewTest, CutFacesAreFilledWhereThePlaneRunsThroughSolids) {
    // Off: the eye sees the halves' near side (half A see-through over the part), no cut colour.
    Render();
    EXPECT_GT(Off({0, 20, 20}, kHalfCut), 0.1f);

    SectionView section;
    section.on = true;
    section.axis = SectionAxis::X;
    section.position = 0.0f;
    canvas->SetSectionView(section);
    Render();
    const struct {
        const char* name;
        Vec3 at;
        Vec3 colour;
    } cases[] = {
        {"steel of half A, cut", {0, 20, 20}, kHalfCut},
        {"steel of half B, cut", {0, -20, -20}, kHalfCut},
        {"the part, cut", {0, 5, 0}, kPartCut},
        {"the part below the plane, cut", {0, -5, 3}, kPartCut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(Off(c.at, c.colour), 2.0f / 255.0f);
    }

    // Moved past the part, the plane cuts only steel; past the block, nothing is left on the
    // near side and the far half's cut is the block's.
    const float distance = canvas->camera.distance;
    for (int notch = 0; notch < 25; ++notch) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = 120;  // away from the eye on the +X side: towards -X
        wheel.m_wheelDelta = 120;
        wheel.SetShiftDown(true);
        canvas->GetEventHandler()->ProcessEvent(wheel);
    }
    EXPECT_FLOAT_EQ(canvas->GetSectionView().position, -15.0f);  // 25 hundredths of the 60 mm block
    EXPECT_EQ(canvas->camera.distance, distance);                 // the wheel moved the plane, not the view
    Render();
    const float x = canvas->GetSectionView().position;
    EXPECT_LT(Off({x, 5, 0}, kHalfCut), 4.0f / 255.0f);

    // Across Z with the eye on the +Z side.
    canvas->camera.yawDeg = -90.0f;
    section.axis = SectionAxis::Z;
    canvas->SetSectionView(section);
    Render();
    EXPECT_LT(Off({20, 20, 0}, kHalfCut), 4.0f / 255.0f);
    EXPECT_LT(Off({0, 0, 0}, kPartCut), 4.0f / 255.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SectionViewTest, TurnedOffTheSceneDrawsAsBefore) {
    canvas->halves.clear();
    Render();
    const Pixel before = At(Project(canvas, {10, 5, 0}));
    EXPECT_LT(Difference(before, ExpectedLit({1, 0, 0}, {10, 5, 0}, canvas->camera.Eye(), kPartColour)), 4.0f / 255.0f);
    canvas->SetSectionView({true, SectionAxis::X, 0.0f});
    Render();
    EXPECT_LT(Off({0, 5, 0}, kPartCut), 4.0f / 255.0f);
    canvas->SetSectionView({false, SectionAxis::X, 0.0f});
    Render();
    EXPECT_LT(Difference(At(Project(canvas, {10, 5, 0})), before), 1.0f / 255.0f);
}

}  // namespace
