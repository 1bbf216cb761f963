/*
 * Checks mesh simplification from the bottom up: the search for a grid resolution, the merging of
 * vertices that share a grid cell, and the whole run that has to land near a wanted triangle
 * count. A finer grid keeps more triangles, so the search can halve its range after each reported
 * count. The search and the clustering are pinned to exact values worked out by hand, while the
 * full run on a sphere is held only to a range, because a grid rarely hits a target exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestMeshes.h"
#include "import/Simplify.h"

// Each probe is the middle of Low and High, rounded down, and a report discards the probe with the
// half that cannot hold the target. (2 + 144) / 2 gives 73; too many triangles there sets High to
// 72, so the next probe is 37; too few there sets Low to 38, and (38 + 72) / 2 gives 55.
TEST(Simplify, ResolutionSearchStartsFromTheCubeRootOfTheVertexCount) {
    ResolutionSearch search(3000000);  // cube root 144.2
    EXPECT_EQ(search.Low(), 2);
    EXPECT_EQ(search.High(), 144);
    EXPECT_EQ(search.Next(), 73);
    search.Report(20000, 10000);  // too many triangles: search below
    EXPECT_EQ(search.High(), 72);
    EXPECT_EQ(search.Next(), 37);
    search.Report(5000, 10000);  // too few: search above
    EXPECT_EQ(search.Low(), 38);
    EXPECT_EQ(search.Next(), 55);
    EXPECT_FALSE(search.Finished());
    search.Report(10000, 10000);  // exact hit ends the search
    EXPECT_TRUE(search.Finished());
    EXPECT_EQ(search.Passes(), 3);

    // The cube root is held between 2 and 1024: 8 vertices or fewer, even none, give 2, and two
    // billion, with a root near 1260, give 1024.
    const struct {
        std::size_t vertices;
        int high;
    } uppers[] = {{0, 2}, {3, 2}, {8, 2}, {27, 3}, {1000, 10}, {1000000, 100}, {2000000000, 1024}};
    for (const auto& u : uppers) EXPECT_EQ(ResolutionSearch::UpperResolution(u.vertices), u.high) << u.vertices;
}

// Starting from 2..1000, climbing leaves 499, 249, 124, 62, 31, 15, 7, 3, 1 and then 0 candidates,
// hence ten reports.
TEST(Simplify, ResolutionSearchRunsAtMostTenPasses) {
    ResolutionSearch search(1000000000);  // hi 1000
    int passes = 0;
    while (!search.Finished()) {
        search.Report(0, 10);  // always too few: lo climbs
        ++passes;
    }
    EXPECT_EQ(passes, 10);
}

TEST(Simplify, ClusterMeshAveragesCellsOfAFlatThinStrip) {
    // A 9 x 1 strip in the z = 0 plane: zero extent along z, stretched cells along x.
    testmeshes::Mesh strip;
    // Column i stores its y = 0 vertex at index 2i and its y = 1 vertex at 2i + 1.
    for (int i = 0; i < 10; ++i) strip.positions.insert(strip.positions.end(), {float(i), 0, 0, float(i), 1, 0});
    for (std::uint32_t i = 0; i < 9; ++i) {
        strip.indices.insert(strip.indices.end(), {2 * i, 2 * i + 2, 2 * i + 1});
        strip.indices.insert(strip.indices.end(), {2 * i + 1, 2 * i + 2, 2 * i + 3});
    }
    const MeshBounds bounds = ComputeBounds(strip.positions);
    EXPECT_EQ(bounds.min[2], 0.0f);
    EXPECT_EQ(bounds.max[2], 0.0f);

    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    // Cells of 3 x 1/3 x tiny: x = 0..2, 3..5 and 6..9 (9 sits on the maximum face), y = 0 in the
    // first row and y = 1 in the last.
    EXPECT_EQ(ClusterMesh(strip.positions, strip.indices, bounds, 3, positions, indices), 4u);
    EXPECT_EQ(positions, (std::vector<float>{1, 0, 0, 1, 1, 0, 4, 0, 0, 4, 1, 0, 7.5f, 0, 0, 7.5f, 1, 0}));
    // Only the quads crossing a cell border, from x = 2 to 3 and from 5 to 6, have three different
    // clusters per triangle, so 4 of the 18 triangles remain. Clusters are numbered by first use:
    // triangle {4, 6, 5} becomes {0, 2, 1}.
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}));

    // One cell swallows everything: the cluster stays, every triangle collapses.
    EXPECT_EQ(ClusterMesh(strip.positions, strip.indices, bounds, 1, positions, indices), 0u);
    EXPECT_EQ(positions, (std::vector<float>{4.5f, 0.5f, 0}));
    EXPECT_TRUE(indices.empty());
    // A resolution of 0 has no cells at all, so even the cluster left by the previous call must be
    // cleared.
    EXPECT_EQ(ClusterMesh(strip.positions, strip.indices, bounds, 0, positions, indices), 0u);
    EXPECT_TRUE(positions.empty());
}

TEST(Simplify, MeshesAtOrBelowTheTargetAreCopied) {
    const auto sphere = testmeshes::Sphere(5, 30, 26);  // 1,500 triangles
    // Target 0 stands for no simplification, 2000 lies above the triangle count and 1500 equals
    // it.
    for (std::size_t target : {std::size_t(0), std::size_t(2000), std::size_t(1500)}) {
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
        SimplifyMesh(sphere.positions, sphere.indices, target, positions, indices);
        EXPECT_EQ(positions, sphere.positions) << target;
        EXPECT_EQ(indices, sphere.indices) << target;
    }
    // The outputs start with stale values to show that they are replaced, not appended to. The two
    // triangles exceed the target of 1 but refer to vertices that do not exist, and the result is
    // an empty mesh.
    std::vector<float> positions{1.0f};
    std::vector<std::uint32_t> indices{1};
    SimplifyMesh({}, {0, 1, 2, 0, 2, 3}, 1, positions, indices);
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(indices.empty());
}

TEST(Simplify, SphereLandsNearTheTargetWithValidTriangles) {
    const auto sphere = testmeshes::Sphere(20, 200, 100);  // 39,800 triangles
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    SimplifyMesh(sphere.positions, sphere.indices, 2000, positions, indices);
    const std::size_t triangles = indices.size() / 3;
    EXPECT_GT(triangles, 1000u);
    EXPECT_LT(triangles, 3000u);
    const std::size_t vertexCount = positions.size() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        ASSERT_LT(std::max({a, b, c}), vertexCount);
        // A triangle with two corners in one cluster has no area and must have been dropped.
        ASSERT_TRUE(a != b && b != c && a != c);
    }
    // Cluster means of points on the sphere lie on or just inside it.
    for (std::size_t v = 0; v < vertexCount; ++v) {
        const float r = std::sqrt(positions[3 * v] * positions[3 * v] + positions[3 * v + 1] * positions[3 * v + 1] +
                                  positions[3 * v + 2] * positions[3 * v + 2]);
        // The extra 0.001 leaves room for float rounding; the lower limit bounds how far averaging
        // may pull a vertex inwards.
        ASSERT_LE(r, 20.001f);
        ASSERT_GT(r, 17.0f);
    }
}

TEST(Simplify, QualityLevelsMapToTheirTargets) {
    EXPECT_EQ(TargetTrianglesForQuality(0), 0u);
    EXPECT_EQ(TargetTrianglesForQuality(1), 2000u);
    EXPECT_EQ(TargetTrianglesForQuality(2), 10000u);
    EXPECT_EQ(TargetTrianglesForQuality(3), 50000u);
}
