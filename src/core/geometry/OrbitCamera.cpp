/*
 * Derives the eye, view axes and matrices from a target, a distance and two angles. They are
 * computed afresh on each call, so a changed field takes effect at once. Orbiting changes the
 * angles and panning the target, while zooming and framing pass the distance through one shared
 * clamp.
 */
#include "geometry/OrbitCamera.h"

#include <algorithm>
#include <cmath>

Vec3 OrbitCamera::Forward() const {
    const float p = pitchDeg * kDegToRad;
    const float y = yawDeg * kDegToRad;
    return Normalize({std::cos(p) * std::cos(y), std::sin(p), std::cos(p) * std::sin(y)});
}

Vec3 OrbitCamera::Eye() const { return target - Forward() * distance; }

Vec3 OrbitCamera::Right() const {
    const Vec3 viewForward = Normalize(target - Eye());
    return Normalize(Cross(viewForward, worldUp));
}

Vec3 OrbitCamera::CameraUp() const {
    const Vec3 viewForward = Normalize(target - Eye());
    return Normalize(Cross(Right(), viewForward));
}

Mat4 OrbitCamera::View() const { return LookAt(Eye(), target, CameraUp()); }

Mat4 OrbitCamera::Projection() const { return Perspective(fovDeg, aspect, nearPlane, farPlane); }

void OrbitCamera::SetAspect(float a) { aspect = a > 0.001f ? a : 0.001f; }

void OrbitCamera::Orbit(float dx, float dy) {
    yawDeg += orbitSpeed * dx;
    // Stopping short of 90 degrees keeps the view from becoming parallel to the default worldUp,
    // where the cross product in Right would vanish.
    pitchDeg = std::clamp(pitchDeg + orbitSpeed * dy, -89.0f, 89.0f);
}

void OrbitCamera::Pan(float dx, float dy) {
    const Vec3 r = Right();
    const Vec3 u = CameraUp();
    // The target moves against the drag, so the scene follows the pointer. At distance 350 one
    // pixel is 0.875 units.
    target = target + (r * -dx + u * dy) * (panSpeed * distance);
}

float OrbitCamera::ClampDistance(float d) const { return std::clamp(d, minDistance, maxDistance); }

void OrbitCamera::Zoom(float amount) { distance = ClampDistance(distance * std::exp(-amount * zoomSpeed)); }

// Twenty pixels equal one wheel notch, as 20 * 0.05 = 1.
void OrbitCamera::DragZoom(float dy) { distance = ClampDistance(distance * std::exp(dy * (-0.05f) * zoomSpeed)); }

void OrbitCamera::WheelZoom(int rotation, int delta) {
    if (delta == 0) return;
    Zoom(static_cast<float>(rotation) / static_cast<float>(delta));
}

Vec3 OrbitCamera::GroundDragOffset(float dx, float dy) const {
    const float k = 0.0015f * distance;
    Vec3 r = Right();
    r.y = 0.0f;
    if (Length(r) > 1e-4f) r = Normalize(r);
    // A quarter turn of the right vector, pointing away from the eye along the ground: right (0,
    // 0, 1) gives (1, 0, 0).
    const Vec3 g = Normalize({r.z, 0.0f, -r.x});
    if (Eye().y < 0.0f) dy = -dy;
    Vec3 offset = r * (k * dx) + g * (-k * dy);
    offset.y = 0.0f;
    return offset;
}

void OrbitCamera::FrameBounds(Vec3 boundsMin, Vec3 boundsMax) {
    target = (boundsMin + boundsMax) * 0.5f;
    const float radius = Length(boundsMax - boundsMin) * 0.5f;
    const float halfFov = fovDeg * kDegToRad * 0.5f;
    // Sine, not tangent, because the cone must touch the sphere: radius 100 at 45 degrees gives
    // 261.3, or 287.4 with the margin.
    distance = ClampDistance(std::max(1.0f, radius) / std::sin(halfFov) * 1.1f);
    // The default far plane (1000 mm) would cut off a large scene framed from afar; keep room
    // for zooming out to a few times the framed distance.
    farPlane = std::max(farPlane, 4.0f * (distance + radius));
}
