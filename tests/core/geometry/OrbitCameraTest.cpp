/*
 * Checks the orbit camera's arithmetic without a window or any drawing. Most tests start from a
 * new camera, at yaw 45, pitch -35 and distance 350, apply pointer or wheel movements and compare
 * the result with a value worked out by hand. The distance ties them together: zooming and framing
 * set it within fixed limits, and panning and ground dragging scale their steps by it. A change to
 * a default or a speed factor therefore breaks several tests at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/OrbitCamera.h"

namespace {

TEST(OrbitCamera, StartsAboveTheTargetLookingDown) {
    OrbitCamera cam;
    const Vec3 eye = cam.Eye();
    EXPECT_GT(eye.y, 0.0f);
    EXPECT_NEAR(Length(eye - cam.target), 350.0f, 1e-3f);
    EXPECT_NEAR(Dot(cam.Right(), cam.Forward()), 0.0f, 1e-5f);
    EXPECT_NEAR(Dot(cam.CameraUp(), cam.Forward()), 0.0f, 1e-5f);
    EXPECT_GT(cam.CameraUp().y, 0.0f);
}

TEST(OrbitCamera, PitchStopsAtPlusMinus89AndYawIsUnbounded) {
    struct Case {
        float dx, dy;
        float yaw, pitch;
    };
    // From yaw 45, pitch -35 with 0.15 degrees per pixel.
    const Case cases[] = {
        {0, 100000, 45, 89},
        {0, -100000, 45, -89},
        {2400, 0, 405, -35},
        {-1000, 100, -105, -20},
    };
    for (const Case& c : cases) {
        OrbitCamera cam;
        cam.Orbit(c.dx, c.dy);
        EXPECT_NEAR(cam.yawDeg, c.yaw, 1e-3f);
        EXPECT_NEAR(cam.pitchDeg, c.pitch, 1e-3f);
    }
}

TEST(OrbitCamera, ZoomStaysBetween2HundredthsAnd5000) {
    // One camera goes from limit to limit, so each loop also shows that the distance can leave the
    // limit it was held at. A backward notch multiplies it by exp(0.08), so about 156 of the 1000
    // are enough to climb from 0.02 to 5000.
    OrbitCamera cam;
    for (int i = 0; i < 1000; ++i) cam.Zoom(10.0f);
    EXPECT_FLOAT_EQ(cam.distance, 0.02f);
    for (int i = 0; i < 1000; ++i) cam.WheelZoom(-120, 120);
    EXPECT_FLOAT_EQ(cam.distance, 5000.0f);
    for (int i = 0; i < 1000; ++i) cam.DragZoom(50.0f);
    EXPECT_FLOAT_EQ(cam.distance, 0.02f);
    for (int i = 0; i < 1000; ++i) cam.DragZoom(-50.0f);
    EXPECT_FLOAT_EQ(cam.distance, 5000.0f);
}

TEST(OrbitCamera, ZoomFactors) {
    OrbitCamera cam;
    cam.WheelZoom(120, 120);  // one notch forward
    EXPECT_NEAR(cam.distance, 350.0f * std::exp(-0.08f), 1e-3f);
    cam.WheelZoom(240, 0);  // no delta: nothing
    EXPECT_NEAR(cam.distance, 350.0f * std::exp(-0.08f), 1e-3f);
    OrbitCamera drag;
    drag.DragZoom(10.0f);  // dragging down brings the eye closer: exp(-0.004 * dy)
    EXPECT_NEAR(drag.distance, 350.0f * std::exp(-0.04f), 1e-3f);
}

TEST(OrbitCamera, SetAspectKeepsAPositiveMinimum) {
    OrbitCamera cam;
    cam.SetAspect(0.0f);
    EXPECT_FLOAT_EQ(cam.aspect, 0.001f);
    cam.SetAspect(1.6f);
    EXPECT_FLOAT_EQ(cam.aspect, 1.6f);
}

TEST(OrbitCamera, PanMovesTheTargetAlongTheScreenAxes) {
    OrbitCamera cam;
    // The axes are taken before the pan and stay valid, since panning moves the target but doesn't
    // turn the camera.
    const Vec3 right = cam.Right(), up = cam.CameraUp();
    cam.Pan(10.0f, 0.0f);
    const float step = 0.0025f * 350.0f;
    // 10 pixels at 0.875 each move the target 8.75 against the right axis, so the scene follows
    // the pointer.
    EXPECT_NEAR(Dot(cam.target, right), -10.0f * step, 1e-3f);
    cam.target = {};
    cam.Pan(0.0f, 4.0f);
    EXPECT_NEAR(Dot(cam.target, up), 4.0f * step, 1e-3f);
}

TEST(OrbitCamera, GroundDragFollowsThePointerOnTheFloor) {
    OrbitCamera cam;
    const Vec3 f = cam.Forward();
    // The view direction is tilted downwards, so its vertical part is removed to get the direction
    // away from the viewer on the floor.
    const Vec3 groundForward = Normalize({f.x, 0.0f, f.z});
    // Pointer moving up the screen pushes the selection away from the viewer.
    Vec3 d = cam.GroundDragOffset(0.0f, -10.0f);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_NEAR(Dot(d, groundForward), 0.0015f * 350.0f * 10.0f, 1e-3f);
    d = cam.GroundDragOffset(10.0f, 0.0f);
    EXPECT_NEAR(Dot(d, cam.Right()), 0.0015f * 350.0f * 10.0f, 1e-3f);
    // From below the plane the vertical pointer motion is reversed.
    cam.pitchDeg = 35.0f;
    // The reversal is expected only with the eye below the plane, so the test stops here if the
    // new pitch didn't put it there.
    ASSERT_LT(cam.Eye().y, 0.0f);
    d = cam.GroundDragOffset(0.0f, -10.0f);
    EXPECT_LT(Dot(d, groundForward), 0.0f);
}

TEST(OrbitCamera, FramingFitsTheBoundingSphere) {
    OrbitCamera cam;
    cam.FrameBounds({-60, -40, -60}, {60, 40, 60});
    EXPECT_NEAR(cam.target.x, 0.0f, 1e-4f);
    EXPECT_NEAR(cam.target.y, 0.0f, 1e-4f);
    // Half the diagonal, about 93.8. A sphere fits a cone of half-angle 22.5 degrees at radius /
    // sin(22.5), and with the 10 % margin the distance is about 269.7.
    const float radius = Length(Vec3{120, 80, 120}) * 0.5f;
    EXPECT_NEAR(cam.distance * std::sin(22.5f * kDegToRad), radius * 1.1f, 1e-2f);
    EXPECT_FLOAT_EQ(cam.yawDeg, 45.0f);
    EXPECT_FLOAT_EQ(cam.pitchDeg, -35.0f);
    EXPECT_GE(cam.farPlane, cam.distance + radius);

    // A very large scene is clamped to the far limit, and the far plane reaches past it.
    cam.FrameBounds({0, 0, 0}, {20000, 100, 100});
    // The fit would need a distance of about 28,700. At 5000 the eye is inside the bounding
    // sphere, so the far plane has to cover the radius beyond the target as well.
    EXPECT_FLOAT_EQ(cam.distance, 5000.0f);
    EXPECT_NEAR(cam.target.x, 10000.0f, 1e-2f);
    EXPECT_GE(cam.farPlane, 5000.0f + 10000.0f);

    // A point-sized scene is framed at a radius of at least 1 mm.
    OrbitCamera tiny;
    tiny.FrameBounds({3, 3, 3}, {3, 3, 3});
    // With radius 1 the distance is 1.1 / 0.3827, about 2.87; the far plane doesn't shrink with it
    // and stays at 1000.
    EXPECT_NEAR(tiny.distance, 1.1f / std::sin(22.5f * kDegToRad), 1e-3f);
    EXPECT_FLOAT_EQ(tiny.farPlane, 1000.0f);
}

}  // namespace
