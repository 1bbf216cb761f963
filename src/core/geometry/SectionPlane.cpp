/*
 * Turns a section view's settings into a cutting plane, clip coefficients and a cap square.
 * SectionPlaneFor points the normal towards the eye; SectionClipCoefficients negates that plane so
 * kept points give zero or more, and SectionKeeps evaluates the same coefficients, so both agree
 * on what is cut. Nothing is stored between calls.
 */
#include "geometry/SectionPlane.h"

#include <algorithm>
#include <cmath>

SectionPlane SectionPlaneFor(const SectionView& view, Vec3 eye, Vec3 target) {
    SectionPlane plane;
    switch (view.axis) {
        case SectionAxis::X: {
            // The normal flips with the eye: position 10 and eye.x -50 give side -1 and offset
            // -10, so -x <= -10 keeps x >= 10.
            const float side = eye.x >= view.position ? 1.0f : -1.0f;
            plane.normal = {side, 0.0f, 0.0f};
            plane.offset = side * view.position;
            break;
        }
        case SectionAxis::Z: {
            const float side = eye.z >= view.position ? 1.0f : -1.0f;
            plane.normal = {0.0f, 0.0f, side};
            plane.offset = side * view.position;
            break;
        }
        case SectionAxis::ViewDepth: {
            Vec3 towardsEye = eye - target;
            // With the eye on the target there is no direction to normalise, so Z stands in.
            if (Length(towardsEye) < 1e-6f) towardsEye = {0.0f, 0.0f, 1.0f};
            plane.normal = Normalize(towardsEye);
            plane.offset = Dot(plane.normal, target) - view.position;
            break;
        }
    }
    return plane;
}

std::array<float, 4> SectionClipCoefficients(const SectionView& view, Vec3 eye, Vec3 target) {
    if (!view.on) return {0.0f, 0.0f, 0.0f, 1.0f};
    const SectionPlane plane = SectionPlaneFor(view, eye, target);
    return {-plane.normal.x, -plane.normal.y, -plane.normal.z, plane.offset};
}

bool SectionKeeps(const SectionView& view, Vec3 eye, Vec3 target, Vec3 point) {
    const std::array<float, 4> c = SectionClipCoefficients(view, eye, target);
    return c[0] * point.x + c[1] * point.y + c[2] * point.z + c[3] >= 0.0f;
}

std::array<float, 2> SectionRange(SectionAxis axis, Vec3 boundsMin, Vec3 boundsMax) {
    switch (axis) {
        case SectionAxis::X:
            return {boundsMin.x, boundsMax.x};
        case SectionAxis::Z:
            return {boundsMin.z, boundsMax.z};
        case SectionAxis::ViewDepth:
        default: {
            const float half = 0.5f * Length(boundsMax - boundsMin);
            return {-half, half};
        }
    }
}

float MovedSectionPosition(float position, float steps, const std::array<float, 2>& range) {
    const float lo = std::min(range[0], range[1]), hi = std::max(range[0], range[1]);
    const float moved = position + steps * (hi - lo) / 100.0f;
    // A step that overflows or is NaN leaves the old position, clamped.
    if (!std::isfinite(moved)) return std::clamp(position, lo, hi);
    return std::clamp(moved, lo, hi);
}

std::array<Vec3, 4> SectionCapQuad(const SectionPlane& plane, Vec3 boundsMin, Vec3 boundsMax) {
    const Vec3 n = plane.normal;
    const Vec3 centre = (boundsMin + boundsMax) * 0.5f;
    // The bounds' centre dropped onto the plane, and two directions in it.
    const Vec3 onPlane = centre - n * (Dot(n, centre) - plane.offset);
    // A helper nearly parallel to the normal would make the cross product vanish, so X replaces Y
    // for steep normals.
    const Vec3 helper = std::abs(n.y) < 0.9f ? Vec3{0.0f, 1.0f, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
    const Vec3 u = Normalize(Cross(helper, n));
    const Vec3 v = Cross(n, u);
    // Half the side is the bounds' full diagonal, enough at any tilt; the minimum of 1 keeps empty
    // bounds from collapsing the square.
    const float size = std::max(1.0f, Length(boundsMax - boundsMin));
    // Wound counter-clockwise seen from the normal's side, the side the eye is on.
    return {onPlane - u * size - v * size, onPlane + u * size - v * size, onPlane + u * size + v * size,
            onPlane - u * size + v * size};
}
