#include <gtest/gtest.h>

#include <cmath>

#include "TestMeshes.h"
#include "import/CreaseSplit.h"

namespace {

const float* Normal(const CreaseSplitResult& r, std::uint32_t v) { return &r.vertexData[6 * v + 3]; }

}  // namespace

TEST(CreaseSplit, CubeCornersSplitIntoThreeFlatNormals) {
    const auto cube = testmeshes::Box(0, 0, 0, 2, 2, 2);
    const CreaseSplitResult r = SplitByCreaseAngle(cube.positions, cube.indices, 35.0f);
    ASSERT_EQ(r.vertexData.size(), 24u * 6);
    ASSERT_EQ(r.indices.size(), cube.indices.size());
    for (std::size_t v = 0; v < 24; ++v) {
        // Output vertices are ordered by input corner: three per corner.
        const float* p = &r.vertexData[6 * v];
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], cube.positions[3 * (v / 3) + k]) << v;
        const float* n = Normal(r, static_cast<std::uint32_t>(v));
        EXPECT_FLOAT_EQ(std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]), 1.0f) << v;
    }
    // Every corner of a triangle carries the triangle's own face normal and its input position.
    for (std::size_t t = 0; t < 12; ++t) {
        const float* p0 = &cube.positions[3 * cube.indices[3 * t]];
        const float* p1 = &cube.positions[3 * cube.indices[3 * t + 1]];
        const float* p2 = &cube.positions[3 * cube.indices[3 * t + 2]];
        const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                               e1[0] * e2[1] - e1[1] * e2[0]};
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t out = r.indices[3 * t + k];
            const float* n = Normal(r, out);
            EXPECT_GT(n[0] * face[0] + n[1] * face[1] + n[2] * face[2], 0.0f) << t;
            EXPECT_EQ(out / 3, cube.indices[3 * t + k]) << t;
        }
    }
}

TEST(CreaseSplit, SmoothSphereKeepsOneVertexPerInputWithOutwardNormals) {
    const auto sphere = testmeshes::Sphere(3, 48, 24);
    const CreaseSplitResult r = SplitByCreaseAngle(sphere.positions, sphere.indices, 35.0f);
    ASSERT_EQ(r.vertexData.size(), sphere.positions.size() * 2);
    for (std::size_t v = 0; v < sphere.VertexCount(); ++v) {
        const float* p = &r.vertexData[6 * v];
        const float* n = &r.vertexData[6 * v + 3];
        EXPECT_EQ(p[0], sphere.positions[3 * v]);
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
        EXPECT_GT((n[0] * p[0] + n[1] * p[1] + n[2] * p[2]) / len, 0.995f) << v;
    }
    EXPECT_EQ(r.indices, sphere.indices);
}

TEST(CreaseSplit, FacesAtExactlyTheCreaseAngleShareTheirVertices) {
    // Face A lies in z = 0 with normal (0, 0, 1); face B shares the edge p0-p1 and has the normal
    // (0, -b, a) / |(a, b)|. Choose a, b so that the computed normal's z, which is the dot product
    // of the two normals, equals cos(35 degrees) exactly in 32-bit floats.
    const float threshold = std::cos(35.0f * 0.017453292f);
    const float a = threshold;
    float b = std::sqrt(1.0f - a * a);
    bool found = false;
    for (int step = 0; step < 64 && !found; ++step) {
        for (float candidate : {b, std::nextafter(b, 2.0f), std::nextafter(b, 0.0f)}) {
            const float len = std::sqrt(0.0f * 0.0f + candidate * candidate + a * a);
            if (a / len == threshold) {
                b = candidate;
                found = true;
                break;
            }
        }
        if (!found) b = std::nextafter(b, (a / std::sqrt(b * b + a * a) > threshold) ? 2.0f : 0.0f);
    }
    ASSERT_TRUE(found);

    auto split = [](float by, float bz) {
        const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, -1, 0, 0, by, bz};
        const std::vector<std::uint32_t> indices = {0, 2, 1, 0, 1, 3};
        return SplitByCreaseAngle(positions, indices, 35.0f);
    };
    EXPECT_EQ(split(a, b).vertexData.size() / 6, 4u) << "at the threshold the edge stays smooth";
    EXPECT_EQ(split(a, std::nextafter(b, 2.0f) * 1.01f).vertexData.size() / 6, 6u) << "just past it the edge splits";
}

TEST(CreaseSplit, GrowthIsTransitive) {
    // Three faces share the edge p0-p1 on the x axis; their normals lean 0, 30 and 60 degrees
    // from +z. Neighbours are within 35 degrees, the two ends are not: one group still forms.
    const double pi = 3.14159265358979323846;
    const std::vector<float> positions = {0,
                                          0,
                                          0,
                                          1,
                                          0,
                                          0,
                                          0,
                                          1,
                                          0,
                                          0,
                                          float(std::cos(pi / 6)),
                                          float(std::sin(pi / 6)),
                                          0,
                                          float(std::cos(pi / 3)),
                                          float(std::sin(pi / 3))};
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 1, 3, 0, 1, 4};
    const CreaseSplitResult r = SplitByCreaseAngle(positions, indices, 35.0f);
    EXPECT_EQ(r.vertexData.size() / 6, 5u);
    EXPECT_EQ(r.indices[0], r.indices[6]);
    EXPECT_EQ(r.indices[1], r.indices[7]);
    // Without the middle face the two ends split apart at the shared edge.
    const std::vector<std::uint32_t> ends = {0, 1, 2, 0, 1, 4};
    EXPECT_EQ(SplitByCreaseAngle(positions, ends, 35.0f).vertexData.size() / 6, 6u);
}

TEST(CreaseSplit, DegenerateAndBrokenTrianglesAndBadInput) {
    // A flat square of two triangles plus a zero-area triangle on its edge and one with an
    // out-of-range corner.
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5f, 0, 0};
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3, 0, 4, 1, 2, 99, 3};
    const CreaseSplitResult r = SplitByCreaseAngle(positions, indices, 35.0f);
    ASSERT_EQ(r.indices.size(), indices.size());
    EXPECT_EQ(r.indices[10], 0u);
    // The degenerate triangle's normal is (0,0,1): it joins the square's group, which keeps the
    // square's exact normal, and nothing splits.
    EXPECT_EQ(r.vertexData.size() / 6, 5u);
    for (std::size_t v = 0; v < 5; ++v) EXPECT_EQ(r.vertexData[6 * v + 5], 1.0f) << v;

    EXPECT_TRUE(SplitByCreaseAngle({}, {0, 1, 2}, 35.0f).indices.empty());
    EXPECT_TRUE(SplitByCreaseAngle(positions, {}, 35.0f).vertexData.empty());
    EXPECT_TRUE(SplitByCreaseAngle(positions, {0, 1}, 35.0f).indices.empty());
    EXPECT_TRUE(SplitByCreaseAngle({0, 0, 0, 1}, {0, 0, 0}, 35.0f).indices.empty());
}
