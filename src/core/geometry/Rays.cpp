/*
 * Turns a window pixel into a world-space ray and tests rays against triangles. PointerRay inverts
 * the combined matrix and carries the pixel back from both clip depths, so it needs no camera
 * fields. A matrix that cannot be inverted yields a zero ray, which RayTriangle then reports as a
 * miss.
 */
#include "geometry/Rays.h"

#include <cmath>
#include <utility>

namespace {
Vec3 Unproject(const Mat4& inverse, float nx, float ny, float nz) {
    const float x = inverse.at(0, 0) * nx + inverse.at(1, 0) * ny + inverse.at(2, 0) * nz + inverse.at(3, 0);
    const float y = inverse.at(0, 1) * nx + inverse.at(1, 1) * ny + inverse.at(2, 1) * nz + inverse.at(3, 1);
    const float z = inverse.at(0, 2) * nx + inverse.at(1, 2) * ny + inverse.at(2, 2) * nz + inverse.at(3, 2);
    const float w = inverse.at(0, 3) * nx + inverse.at(1, 3) * ny + inverse.at(2, 3) * nz + inverse.at(3, 3);
    // Dividing by w undoes the perspective; when w is practically zero the coordinates stay
    // undivided instead of becoming infinite.
    const float iw = std::abs(w) > 1e-30f ? 1.0f / w : 1.0f;
    return {x * iw, y * iw, z * iw};
}
}  // namespace

Ray PointerRay(float x, float y, int w, int h, const Mat4& viewProj) {
    // An empty view counts as one pixel wide or high, which avoids dividing by zero.
    const float fw = static_cast<float>(w > 0 ? w : 1), fh = static_cast<float>(h > 0 ? h : 1);
    const float nx = 2.0f * x / fw - 1.0f;
    // Window y grows downwards and clip y upwards: in an 800 x 600 view, pixel (400, 0) gives nx 0
    // and ny 1.
    const float ny = 1.0f - 2.0f * y / fh;
    Mat4 inverse;
    if (!InvertMatrix(viewProj, inverse)) return {};
    const Vec3 nearPoint = Unproject(inverse, nx, ny, -1.0f);
    const Vec3 farPoint = Unproject(inverse, nx, ny, 1.0f);
    return {nearPoint, Normalize(farPoint - nearPoint)};
}

bool RayTriangle(Vec3 origin, Vec3 direction, Vec3 a, Vec3 b, Vec3 c, float& t, bool frontFacesOnly) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = Cross(direction, e2);
    const float det = Dot(e1, p);
    // The determinant is minus the direction dotted with e1 x e2, so it is positive when the ray
    // runs against the normal. Keeping the sign rejects back faces.
    if ((frontFacesOnly ? det : std::abs(det)) < 1e-7f) return false;
    const float inv = 1.0f / det;
    const Vec3 s = origin - a;
    const float u = Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const Vec3 q = Cross(s, e1);
    const float v = Dot(direction, q) * inv;
    if (v < 0.0f || v > 1.0f || u + v > 1.0f) return false;
    const float hit = Dot(e2, q) * inv;
    if (hit <= 1e-7f) return false;
    t = hit;
    return true;
}

bool InvertMatrix(const Mat4& m, Mat4& inverse) {
    // Gauss-Jordan with partial pivoting in double; a[r][c] is row r, column c.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m.at(c, r);
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
        // The largest remaining entry is already the pivot, so a value this small means the column
        // has nothing to divide by.
        if (std::abs(a[pivot][col]) < 1e-300) return false;
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        const double scale = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0) continue;
            const double f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    // The right half now holds the inverse. Since m was copied in full at the start, both
    // arguments may be the same matrix.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) inverse.at(c, r) = static_cast<float>(a[r][c + 4]);
    return true;
}

// The result is not normalized, so a hit distance found in the object's frame still counts in
// units of the original ray.
Vec3 TransformDirection(const Mat4& m, Vec3 d) {
    return {m.at(0, 0) * d.x + m.at(1, 0) * d.y + m.at(2, 0) * d.z,
            m.at(0, 1) * d.x + m.at(1, 1) * d.y + m.at(2, 1) * d.z,
            m.at(0, 2) * d.x + m.at(1, 2) * d.y + m.at(2, 2) * d.z};
}
