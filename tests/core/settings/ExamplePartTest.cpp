/*
 * Reads the generated gear blank as raw bytes and checks its size, topology, orientation and
 * resting height. One pass over the triangles gathers numbered corners, directed edges, the signed
 * volume and the height range; the checks after the loop judge the mesh as a whole.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Point = std::array<float, 3>;

// The example part generated at build time must be a sound binary STL: closed, every edge
// shared by two triangles wound against each other, and facing outwards.
TEST(ExamplePart, IsAClosedOutwardBinaryStl) {
    const fs::path path = fs::path(TESSAVY_BIN_DIR) / "examples" / "gear_blank.stl";
    ASSERT_TRUE(fs::exists(path)) << path << " is missing; build the tessavy_examples target";
    const std::string data = testsupport::ReadTextFile(path.string());
    ASSERT_GE(data.size(), 84u);
    EXPECT_NE(data.compare(0, 5, "solid"), 0) << "a binary STL must not look like an ASCII one";
    uint32_t count = 0;
    std::memcpy(&count, data.data() + 80, 4);
    // A binary STL has an 80-byte header, a 4-byte triangle count and 50 bytes per triangle:
    // twelve floats and a 2-byte attribute.
    ASSERT_EQ(data.size(), 84u + 50u * count);
    EXPECT_GE(count, 1000u);
    EXPECT_LE(count, 20000u);

    std::map<Point, uint32_t> ids;
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    double volume = 0.0;
    int normalsAgreeing = 0;
    float minY = 1e9f, maxY = -1e9f;
    for (uint32_t t = 0; t < count; ++t) {
        float f[12];
        // Records start at offsets that need not be multiples of 4 (the second is at 134), so the
        // floats are copied out. f[0..2] is the stored normal, f[3..11] the three corners.
        std::memcpy(f, data.data() + 84 + 50 * t, sizeof f);
        Point p[3];
        uint32_t id[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = {f[3 + 3 * k], f[4 + 3 * k], f[5 + 3 * k]};
            // A new corner gets the current map size as its id and a known one keeps its old id.
            // Corners are joined only when their coordinates compare exactly equal.
            id[k] = ids.emplace(p[k], static_cast<uint32_t>(ids.size())).first->second;
            minY = std::fmin(minY, p[k][1]);
            maxY = std::fmax(maxY, p[k][1]);
        }
        for (int k = 0; k < 3; ++k) ++edges[{id[k], id[(k + 1) % 3]}];
        const double ux = p[1][0] - p[0][0], uy = p[1][1] - p[0][1], uz = p[1][2] - p[0][2];
        const double vx = p[2][0] - p[0][0], vy = p[2][1] - p[0][1], vz = p[2][2] - p[0][2];
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        ASSERT_GT(nx * nx + ny * ny + nz * nz, 0.0) << "degenerate triangle " << t;
        if (nx * f[0] + ny * f[1] + nz * f[2] > 0.0) ++normalsAgreeing;
        // Signed volume of the tetrahedron between the origin and this triangle; over a closed
        // mesh the sum is positive when the triangles face outwards.
        volume +=
            (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
             p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
            6.0;
    }
    // Each directed edge must occur once and have its reverse, which means exactly two triangles
    // meet there with opposite winding.
    for (const auto& [edge, n] : edges) {
        ASSERT_EQ(n, 1) << "edge used twice in the same direction";
        const auto reverse = edges.find({edge.second, edge.first});
        ASSERT_TRUE(reverse != edges.end()) << "open edge";
    }
    EXPECT_GT(volume, 0.0) << "triangles wound inwards";
    EXPECT_EQ(normalsAgreeing, static_cast<int>(count));
    EXPECT_FLOAT_EQ(minY, 0.0f);  // rests on the grid
    EXPECT_GT(maxY, 0.0f);
}

}  // namespace
