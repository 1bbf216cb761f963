/*
 * Builds the 4x4 matrices that place, view and project geometry, and applies them to points. Each
 * builder starts from Mat4's default identity and overwrites just the elements that differ, so
 * column 3 holds the translation. A product a * b applies b first and a second. WorldTriangles
 * sends mesh corners through TransformPoint, which handles affine matrices only.
 */
#include "geometry/ViewMath.h"

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.at(k, row) * b.at(c, k);
            r.at(c, row) = sum;
        }
    }
    return r;
}

Mat4 TranslationMatrix(float x, float y, float z) {
    Mat4 r;
    r.at(3, 0) = x;
    r.at(3, 1) = y;
    r.at(3, 2) = z;
    return r;
}

Mat4 ScaleMatrix(float x, float y, float z) {
    Mat4 r;
    r.at(0, 0) = x;
    r.at(1, 1) = y;
    r.at(2, 2) = z;
    return r;
}

Mat4 RotationX(float a) {
    Mat4 r;
    const float c = std::cos(a), s = std::sin(a);
    r.at(1, 1) = c;
    r.at(1, 2) = s;
    r.at(2, 1) = -s;
    r.at(2, 2) = c;
    return r;
}

Mat4 RotationY(float a) {
    Mat4 r;
    const float c = std::cos(a), s = std::sin(a);
    r.at(0, 0) = c;
    // The minus sits opposite to the other two rotations: a quarter turn takes +z to +x and +x to
    // -z.
    r.at(0, 2) = -s;
    r.at(2, 0) = s;
    r.at(2, 2) = c;
    return r;
}

Mat4 RotationZ(float a) {
    Mat4 r;
    const float c = std::cos(a), s = std::sin(a);
    r.at(0, 0) = c;
    r.at(0, 1) = s;
    r.at(1, 0) = -s;
    r.at(1, 1) = c;
    return r;
}

Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up) {
    const Vec3 f = Normalize(target - eye);
    const Vec3 s = Normalize(Cross(f, up));
    // Already unit length, since s and f are perpendicular unit vectors. `up` must not be parallel
    // to f, or s and u both become zero.
    const Vec3 u = Cross(s, f);
    Mat4 r;
    // The axes fill rows, not columns: that is the inverse of the camera's rotation.
    r.at(0, 0) = s.x;
    r.at(1, 0) = s.y;
    r.at(2, 0) = s.z;
    r.at(0, 1) = u.x;
    r.at(1, 1) = u.y;
    r.at(2, 1) = u.z;
    r.at(0, 2) = -f.x;
    r.at(1, 2) = -f.y;
    r.at(2, 2) = -f.z;
    r.at(3, 0) = -Dot(s, eye);
    r.at(3, 1) = -Dot(u, eye);
    r.at(3, 2) = Dot(f, eye);
    return r;
}

Mat4 Perspective(float fovDeg, float aspect, float nearPlane, float farPlane) {
    Mat4 r;
    const float f = 1.0f / std::tan(fovDeg * kDegToRad * 0.5f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With near 1 and far 3 this is -2 and the offset below -3: z = -1 gives -1 / 1 = -1, z = -3
    // gives 3 / 3 = 1.
    r.at(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    r.at(2, 3) = -1.0f;
    r.at(3, 2) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    // Clears the identity's 1 so that w is exactly -z.
    r.at(3, 3) = 0.0f;
    return r;
}

Vec3 TransformPoint(const Mat4& m, Vec3 p) {
    return {m.at(0, 0) * p.x + m.at(1, 0) * p.y + m.at(2, 0) * p.z + m.at(3, 0),
            m.at(0, 1) * p.x + m.at(1, 1) * p.y + m.at(2, 1) * p.z + m.at(3, 1),
            m.at(0, 2) * p.x + m.at(1, 2) * p.y + m.at(2, 2) * p.z + m.at(3, 2)};
}

float Determinant3(const Mat4& m) {
    const Vec3 c0{m.at(0, 0), m.at(0, 1), m.at(0, 2)};
    const Vec3 c1{m.at(1, 0), m.at(1, 1), m.at(1, 2)};
    const Vec3 c2{m.at(2, 0), m.at(2, 1), m.at(2, 2)};
    return Dot(c0, Cross(c1, c2));
}

std::vector<float> WorldTriangles(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                  const Mat4& matrix, const std::vector<int>& triangles) {
    const size_t vertexCount = positions.size() / 3;
    std::vector<float> world;
    world.reserve(triangles.size() * 9);
    for (int t : triangles) {
        // The sign is tested before the cast, which would turn a negative number into a huge one.
        // With 6 indices, triangle 1 ends at index 5 and passes; triangle 2 is skipped.
        if (t < 0 || static_cast<size_t>(t) * 3 + 2 >= indices.size()) continue;
        const std::uint32_t* corner = &indices[static_cast<size_t>(t) * 3];
        if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) continue;
        for (int k = 0; k < 3; ++k) {
            const float* p = &positions[static_cast<size_t>(corner[k]) * 3];
            const Vec3 moved = TransformPoint(matrix, {p[0], p[1], p[2]});
            world.insert(world.end(), {moved.x, moved.y, moved.z});
        }
    }
    return world;
}
