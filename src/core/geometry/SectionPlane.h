#pragma once
// The section view: a plane across X or Z, or square to the view, that takes away the side of
// the scene nearer the eye so the cavities, channels and pin holes inside the halves show.
#include <array>

#include "geometry/ViewMath.h"

enum class SectionAxis { X, Z, ViewDepth };

struct SectionView {
    bool on = false;
    SectionAxis axis = SectionAxis::X;
    // Along X or Z: the plane's coordinate in millimetres. Along the view: its distance behind
    // the orbit target (negative: in front of it).
    float position = 0.0f;
};

// Points p with Dot(normal, p) <= offset are kept; `normal` is a unit vector pointing to the side
// that is taken away, the eye's side.
struct SectionPlane {
    Vec3 normal{1.0f, 0.0f, 0.0f};
    float offset = 0.0f;
};

SectionPlane SectionPlaneFor(const SectionView& view, Vec3 eye, Vec3 target);

// The coefficients a clip distance is computed from: c·(p, 1) >= 0 is kept. With the section
// view off nothing is clipped: (0, 0, 0, 1).
std::array<float, 4> SectionClipCoefficients(const SectionView& view, Vec3 eye, Vec3 target);

// Whether the point is kept (drawn) by the section view.
bool SectionKeeps(const SectionView& view, Vec3 eye, Vec3 target, Vec3 point);

// The positions the plane can take over the scene's bounds: along X or Z the bounds' extent;
// along the view, half the bounds' diagonal either side of the target.
std::array<float, 2> SectionRange(SectionAxis axis, Vec3 boundsMin, Vec3 boundsMax);

// The position after moving by `steps` (a wheel notch or a drag in pixels scaled by the caller),
// each step 1/100 of the range, kept inside the range.
float MovedSectionPosition(float position, float steps, const std::array<float, 2>& range);

// Four corners, in order around, of a square on the plane that covers the bounds: the face that
// fills the cut.
std::array<Vec3, 4> SectionCapQuad(const SectionPlane& plane, Vec3 boundsMin, Vec3 boundsMax);
