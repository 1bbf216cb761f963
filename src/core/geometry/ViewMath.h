#pragma once
// Small vector and matrix arithmetic for the viewports: column-major 4x4 float matrices as
// uploaded to GL without transposition (element m[c * 4 + r] is column c, row r).
#include <cmath>
#include <cstdint>
#include <vector>

constexpr float kDegToRad = 0.017453292f;

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const Vec3&) const = default;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector stays zero instead of becoming NaN.
inline Vec3 Normalize(Vec3 a) {
    const float len = Length(a);
    return len > 0.0f ? a * (1.0f / len) : a;
}

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int col, int row) { return m[col * 4 + row]; }
    float at(int col, int row) const { return m[col * 4 + row]; }
    const float* data() const { return m; }
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Mat4 TranslationMatrix(float x, float y, float z);
Mat4 ScaleMatrix(float x, float y, float z);
// Right-handed rotations about the unit axes, angle in radians.
Mat4 RotationX(float radians);
Mat4 RotationY(float radians);
Mat4 RotationZ(float radians);
// Right-handed look-at from `eye` towards `target` with `up` as the up reference.
Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up);
// OpenGL perspective projection (clip depth -1..1), vertical field of view in degrees.
Mat4 Perspective(float fovDeg, float aspect, float nearPlane, float farPlane);

Vec3 TransformPoint(const Mat4& m, Vec3 p);
// Determinant of the upper-left 3x3 (negative when the matrix mirrors).
float Determinant3(const Mat4& m);

// The listed triangles of an indexed mesh moved by `matrix`, three positions (x, y, z) each, for
// drawing a face highlight. Triangles whose number or corners fall outside the mesh are left out
// whole.
std::vector<float> WorldTriangles(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                  const Mat4& matrix, const std::vector<int>& triangles);
