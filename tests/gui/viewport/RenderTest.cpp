#include <cmath>

#include "ViewportTestSupport.h"

namespace {
using namespace vptest;

TEST_F(ViewportTest, FrameShowsBackgroundAndTheLitPart) {
    AddBox(canvas, canvas->models, -20, 0, -20, 20, 20, 20);
    canvas->camera.target = {0, 20, 0};  // the centre pixel is the middle of the top face
    canvas->camera.distance = 200.0f;
    Render();
    const wxSize size = canvas->GetClientSize();
    EXPECT_LT(Difference(At({1, 1}), kBackground), 1.5f / 255.0f);
    EXPECT_LT(Difference(At({size.x - 2, 1}), kBackground), 1.5f / 255.0f);

    const Pixel expected = ExpectedLit({0, 1, 0}, {0, 20, 0}, canvas->camera.Eye(), {0.8f, 0.8f, 0.85f});
    const Pixel centre = At(Project(canvas, {0, 20, 0}));
    EXPECT_LT(Difference(centre, expected), 3.0f / 255.0f) << centre.r << " " << centre.g << " " << centre.b << " vs "
                                                           << expected.r << " " << expected.g << " " << expected.b;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ViewportTest, HalfOnTheEyeSideIsSeeThrough) {
    // Half 0 above the plane, half 1 below, both beside the grid so nothing else overlaps.
    // The camera looks towards -Z, so the +Z side of each half faces it.
    AddBox(canvas, canvas->halves, 110, 0, -30, 170, 30, 30);
    AddBox(canvas, canvas->halves, -170, -30, -30, -110, 0, 30);
    canvas->camera.target = {0, 0, 0};
    canvas->camera.distance = 520.0f;
    canvas->camera.yawDeg = -90.0f;
    const Vec3 side0{140, 15, 30}, side1{-140, -15, 30};

    struct Case {
        const char* name;
        float pitch;
        int opaqueHalf;
    };
    const Case cases[] = {{"eye above", -35.0f, 1}, {"eye below", 35.0f, 0}, {"eye on the plane", 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->camera.pitchDeg = c.pitch;
        Render();
        const Vec3 eye = canvas->camera.Eye();
        const Vec3 opaqueSide = c.opaqueHalf == 1 ? side1 : side0;
        const Vec3 clearSide = c.opaqueHalf == 1 ? side0 : side1;
        const Pixel opaque = At(Project(canvas, opaqueSide));
        const Pixel clear = At(Project(canvas, clearSide));
        // The opaque half shows the lit side as is; the other one lets the background through.
        const Pixel litOpaque = ExpectedLit({0, 0, 1}, opaqueSide, eye, {0.8f, 0.8f, 0.85f});
        const Pixel litClear = ExpectedLit({0, 0, 1}, clearSide, eye, {0.8f, 0.8f, 0.85f});
        EXPECT_LT(Difference(opaque, litOpaque), 4.0f / 255.0f);
        EXPECT_GT(Difference(clear, litClear), 0.1f);
        EXPECT_LT(Difference(clear, kBackground), 0.1f);
        EXPECT_GT(Difference(clear, kBackground), 0.01f);
    }
}

TEST_F(ViewportTest, ZeroSizedWindowRendersWithoutErrors) {
    AddBox(canvas, canvas->models, -20, 0, -20, 20, 20, 20);
    canvas->selection = {0};
    canvas->SetSize(0, 0);
    canvas->RenderFrame();
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(canvas->GetPickBuffer().Width(), 1);
    EXPECT_EQ(canvas->GetPickBuffer().Height(), 1);
}

}  // namespace
