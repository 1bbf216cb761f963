// Draft Analysis colours and the open-mould view, read back from the rendered viewport.
#include <gtest/gtest.h>

#include <cmath>

#include "viewport/ViewportTestSupport.h"

namespace vptest {
namespace {

enum class Shade { Background, Grey, Green, Yellow, Red, Other };

const char* Name(Shade shade) {
    switch (shade) {
        case Shade::Background:
            return "background";
        case Shade::Grey:
            return "grey";
        case Shade::Green:
            return "green";
        case Shade::Yellow:
            return "yellow";
        case Shade::Red:
            return "red";
        default:
            return "other";
    }
}

// What a lit pixel shows, whatever the light does to its brightness.
Shade Classify(Pixel p) {
    if (Difference(p, kBackground) < 3.0f / 255.0f) return Shade::Background;
    const float hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    if (hi - lo < 0.12f * hi) return Shade::Grey;
    if (hi < 0.12f) return Shade::Other;
    if (p.r < 0.5f * p.g && p.b < 0.5f * p.g) return Shade::Green;
    if (p.g > 0.6f * p.r && p.b < 0.4f * std::min(p.r, p.g)) return Shade::Yellow;
    if (p.g < 0.4f * p.r && p.b < 0.4f * p.r) return Shade::Red;
    return Shade::Other;
}

class MouldChecksViewTest : public ViewportTest {
protected:
    MouldChecksViewTest() : ViewportTest(wxSize(480, 360)) {}
    Shade ShadeAt(Vec3 world) {
        const Pixel p = At(Project(canvas, world));
        SCOPED_TRACE(testing::Message() << p.r << " " << p.g << " " << p.b);
        return Classify(p);
    }
};

TEST_F(MouldChecksViewTest, DraftAnalysisColoursEveryTriangleByClassAndFollowsThePart) {
    // Part 0 straddles the parting plane: its top is drafted, its walls need draft. Part 1 floats
    // above the plane: its underside faces away from its pull, an undercut.
    AddBox(canvas, canvas->models, -60, -10, -20, -20, 10, 20);
    AddBox(canvas, canvas->models, 20, 5, -20, 60, 25, 20);
    canvas->camera.target = {0, 0, 0};
    canvas->camera.distance = 300.0f;
    canvas->camera.yawDeg = -90.0f;  // looking towards -Z: +X to the right, the +Z walls face the eye

    struct Case {
        const char* what;
        float pitch;  // negative: from above
        Vec3 point;
        Shade off, on;
    };
    const Case cases[] = {
        {"top of the straddling part", -40.0f, {-37, 10, 3}, Shade::Grey, Shade::Green},
        {"wall of the straddling part", -10.0f, {-37, 3, 20}, Shade::Grey, Shade::Yellow},
        {"underside of the floating part", 40.0f, {43, 5, 3}, Shade::Grey, Shade::Red},
        {"top of the floating part", -40.0f, {43, 25, 3}, Shade::Grey, Shade::Green},
    };
    for (const bool on : {true, false, true}) {
        canvas->SetDraftAnalysis(on);
        EXPECT_EQ(canvas->IsDraftAnalysisOn(), on);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (on ? " (on)" : " (off)"));
            canvas->camera.pitchDeg = c.pitch;
            Render();
            EXPECT_STREQ(Name(ShadeAt(c.point)), Name(on ? c.on : c.off));
        }
    }

    // Moved below the plane, the floating part is pulled down with half B: its underside now
    // releases (green) and its top is trapped (red). The colours follow without another toggle.
    canvas->models[1].placement.posY = -30.0f;
    const std::pair<float, std::pair<Vec3, Shade>> moved[] = {{40.0f, {{43, -25, 3}, Shade::Green}},
                                                              {-40.0f, {{43, -5, 3}, Shade::Red}}};
    for (const auto& [pitch, expected] : moved) {
        canvas->camera.pitchDeg = pitch;
        Render();
        EXPECT_STREQ(Name(ShadeAt(expected.first)), Name(expected.second)) << "pitch " << pitch;
    }

    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

class OpenMouldTest : public MouldChecksViewTest {
protected:
    void SetUp() override {
        MouldChecksViewTest::SetUp();
        if (HasFatalFailure()) return;
        // Half A above the plane, half B below, a part inside and one beside the blocks.
        AddBox(canvas, canvas->halves, -60, 0, -60, 60, 40, 60);
        AddBox(canvas, canvas->halves, -60, -40, -60, 60, 0, 60);
        AddBox(canvas, canvas->models, -10, -10, -10, 10, 10, 10);
        AddBox(canvas, canvas->models, 100, 0, -10, 120, 20, 10);
    }
    void MarkGenerated() {
        for (ModelObject& half : canvas->halves) half.hasResult = true;
    }
};

TEST_F(OpenMouldTest, LiftsAndTurnsOverHalfAOnlyAfterGeneration) {
    EXPECT_FALSE(canvas->SetOpenMould(true));
    EXPECT_FALSE(canvas->IsOpenMould());
    MarkGenerated();
    ASSERT_TRUE(canvas->SetOpenMould(true));
    EXPECT_TRUE(canvas->IsOpenMould());

    // Half A (40 high) goes up by 40 + 20 and over about X: its parting face (y = 0) is now on
    // top at y = 100, its back (y = 40) at y = 60, and +Z becomes -Z. Half B stays.
    struct Case {
        size_t half;
        Vec3 in, out;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, {0, 100, 0}},        {0, {0, 40, 0}, {0, 60, 0}},   {0, {50, 0, 60}, {50, 100, -60}},
        {0, {-60, 40, -60}, {-60, 60, 60}}, {1, {0, -40, 0}, {0, -40, 0}}, {1, {60, 0, 60}, {60, 0, 60}},
    };
    for (const Case& c : cases) {
        const Vec3 got = TransformPoint(canvas->HalfDisplayMatrix(c.half), c.in);
        EXPECT_NEAR(got.x, c.out.x, 1e-3f);
        EXPECT_NEAR(got.y, c.out.y, 1e-3f);
        EXPECT_NEAR(got.z, c.out.z, 1e-3f);
    }
    // The document is untouched.
    EXPECT_EQ(canvas->halves[0].placement.posY, 0.0f);
    EXPECT_EQ(canvas->halves[0].placement.pitch, 0.0f);
}

TEST_F(OpenMouldTest, ShowsTheLiftedHalfHidesThePartsAndRestoresTheCamera) {
    MarkGenerated();
    canvas->camera.target = {10, 5, -3};
    canvas->camera.distance = 333.0f;
    canvas->camera.yawDeg = 12.0f;
    canvas->camera.pitchDeg = -21.0f;
    const OrbitCamera before = canvas->camera;

    ASSERT_TRUE(canvas->SetOpenMould(true));
    // The camera frames both halves: the lifted top (y = 100) and half B's bottom project inside.
    const wxSize size = canvas->GetClientSize();
    for (const Vec3 corner : {Vec3{-60, 100, -60}, Vec3{60, 100, 60}, Vec3{-60, -40, 60}, Vec3{60, -40, -60}}) {
        const wxPoint p = Project(canvas, corner);
        EXPECT_TRUE(p.x >= 0 && p.x < size.x && p.y >= 0 && p.y < size.y) << corner.x << " " << corner.y;
    }

    // Seen from the front, the eye level with each point: the lifted half fills y 60..100, the
    // gap below it is empty and the part beside the blocks is hidden.
    struct Case {
        const char* what;
        Vec3 point;
        Shade open, closed;
    };
    const Case cases[] = {
        {"lifted half A", {3, 80, 60}, Shade::Grey, Shade::Background},
        {"gap between the halves", {3, 50, 60}, Shade::Background, Shade::Background},
        // Closed, the half on the eye's side is drawn see-through; open, both halves are solid.
        {"half B", {3, -20, 60}, Shade::Grey, Shade::Other},
        {"part beside the blocks", {110, 10, 10}, Shade::Background, Shade::Grey},
    };
    for (const bool open : {true, false}) {
        if (!open) {
            // The user orbited while the mould was open; closing brings back the camera exactly.
            ASSERT_TRUE(canvas->SetOpenMould(false));
            EXPECT_EQ(canvas->camera.target.x, before.target.x);
            EXPECT_EQ(canvas->camera.target.y, before.target.y);
            EXPECT_EQ(canvas->camera.target.z, before.target.z);
            EXPECT_EQ(canvas->camera.distance, before.distance);
            EXPECT_EQ(canvas->camera.yawDeg, before.yawDeg);
            EXPECT_EQ(canvas->camera.pitchDeg, before.pitchDeg);
        }
        // A hidden part cannot be picked (selected or dragged) while the mould is open.
        canvas->camera.target = {110, 10, 0};
        canvas->camera.distance = 300.0f;
        canvas->camera.yawDeg = -90.0f;
        canvas->camera.pitchDeg = -30.0f;
        const wxPoint onPart = Project(canvas, {110, 20, 0});
        EXPECT_EQ(canvas->PickModel(onPart.x, onPart.y), open ? -1 : 1) << (open ? "open" : "closed");
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (open ? " (open)" : " (closed)"));
            canvas->camera.target = {0, c.point.y, 0};
            canvas->camera.distance = 500.0f;
            canvas->camera.yawDeg = -90.0f;
            canvas->camera.pitchDeg = 0.0f;
            Render();
            EXPECT_STREQ(Name(ShadeAt(c.point)), Name(open ? c.open : c.closed));
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace vptest
