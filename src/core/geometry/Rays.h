#pragma once
// Rays through the viewport: the pointer ray of a camera, the ray-triangle test and a general
// 4x4 inverse to carry a ray into an object's own frame.
#include "geometry/ViewMath.h"

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// The ray under window pixel (x, y) (origin top-left) of a w x h view: from the near plane
// through the far plane of `viewProj` (projection * view).
Ray PointerRay(float x, float y, int w, int h, const Mat4& viewProj);

// Moller-Trumbore. No hit when |determinant| < 1e-7, when a barycentric coordinate leaves
// [0, 1] or their sum exceeds 1, or when t <= 1e-7. On a hit `t` is the distance along
// `direction` in its own units. With `frontFacesOnly` a triangle seen from behind (the ray going
// the way of its normal, determinant below 1e-7) is never hit.
bool RayTriangle(Vec3 origin, Vec3 direction, Vec3 a, Vec3 b, Vec3 c, float& t, bool frontFacesOnly = false);

// False (and `inverse` untouched) for a singular matrix.
bool InvertMatrix(const Mat4& m, Mat4& inverse);

// The upper 3x3 of `m` applied to a direction (no translation).
Vec3 TransformDirection(const Mat4& m, Vec3 d);
