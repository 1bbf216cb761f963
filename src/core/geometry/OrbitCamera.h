#pragma once
// The orbit camera of both viewports: an eye circling a target point at a distance.
#include "geometry/ViewMath.h"

struct OrbitCamera {
    Vec3 target{0.0f, 0.0f, 0.0f};
    float distance = 350.0f;
    float yawDeg = 45.0f;
    float pitchDeg = -35.0f;  // negative: eye above the target
    Vec3 worldUp{0.0f, 1.0f, 0.0f};
    float fovDeg = 45.0f;
    float aspect = 1.7777778f;
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    float orbitSpeed = 0.15f;  // degrees per pixel
    float panSpeed = 0.0025f;  // fraction of the distance per pixel
    float zoomSpeed = 0.08f;   // exponent per wheel notch
    float minDistance = 0.02f;
    float maxDistance = 5000.0f;

    // Unit direction from the eye towards the target.
    Vec3 Forward() const;
    Vec3 Eye() const;
    Vec3 Right() const;
    Vec3 CameraUp() const;
    Mat4 View() const;
    Mat4 Projection() const;

    void SetAspect(float a);
    void Orbit(float dx, float dy);
    void Pan(float dx, float dy);
    // Wheel-style zoom: distance *= exp(-amount * zoomSpeed), clamped.
    void Zoom(float amount);
    // Right-button drag: dragging down (dy > 0) brings the eye closer.
    void DragZoom(float dy);
    // Mouse wheel: one notch (rotation == delta) shortens the distance by exp(-zoomSpeed).
    void WheelZoom(int rotation, int delta);

    // Offset on the ground plane for dragging selected objects by (dx, dy) window pixels
    // (y grows downwards); the y component is always 0.
    Vec3 GroundDragOffset(float dx, float dy) const;

    // Aims at the centre of the box and backs off until its bounding sphere fits the vertical
    // field of view with a 10% margin; the far plane grows so the framed scene is not clipped
    // and can still be zoomed out from. Yaw and pitch are kept.
    void FrameBounds(Vec3 boundsMin, Vec3 boundsMax);

    float ClampDistance(float d) const;
};
