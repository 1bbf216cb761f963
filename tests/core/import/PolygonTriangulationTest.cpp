#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>

#include "TestSupport.h"
#include "import/PolygonTriangulation.h"

namespace {

struct Corner {
    double u, v;
};

// The polygon's corners laid into a plane through `origin` spanned by `du`, `dv` (a tilted plane
// shows that the cut is made in the polygon's own plane, not in a coordinate plane).
std::vector<float> Lay(const std::vector<Corner>& corners, const double origin[3], const double du[3],
                       const double dv[3]) {
    std::vector<float> positions;
    for (const Corner& c : corners)
        for (int k = 0; k < 3; ++k) positions.push_back(static_cast<float>(origin[k] + c.u * du[k] + c.v * dv[k]));
    return positions;
}

// Twice the signed area of triangle (a, b, c) in (u, v).
double Area2(const std::vector<Corner>& p, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return (p[b].u - p[a].u) * (p[c].v - p[a].v) - (p[b].v - p[a].v) * (p[c].u - p[a].u);
}

double PolygonArea2(const std::vector<Corner>& p) {
    double sum = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Corner& a = p[i];
        const Corner& b = p[(i + 1) % p.size()];
        sum += a.u * b.v - b.u * a.v;
    }
    return sum;
}

std::vector<std::uint32_t> Iota(std::size_t n) {
    std::vector<std::uint32_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint32_t>(i);
    return v;
}

}  // namespace

// A concave polygon, or one with corners on a straight line, is cut so that its triangles cover
// exactly the polygon: each turns the polygon's way (no triangle folded over another or lying
// outside), none is a sliver with no area, their areas add up to the polygon's, and every corner
// is a triangle corner (a corner left out opens a crack against the neighbouring face). A fan from
// the first corner fails each of these on the concave cases.
TEST(PolygonTriangulation, ConcaveAndStraightCornersAreCoveredExactly) {
    const struct {
        const char* name;
        std::vector<Corner> corners;
    } cases[] = {
        {"L shape, reflex corner seen from the first", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"L shape starting at its reflex corner", {{1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}}},
        {"arrow", {{0, 0}, {4, 2}, {0, 4}, {1, 2}}},
        {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"square with corners on its sides", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}},
        {"straight corner next to the first", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}},
        {"slot with straight corners (as in a wall with a hole cut from its edge)",
         {{0, 0}, {3, 0}, {6, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 2}, {3, 2}, {3, 10}, {0, 10}}},
        {"clockwise L shape", {{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}},
    };
    const double origins[2][3] = {{0, 0, 0}, {5, -3, 7}};
    const double dus[2][3] = {{1, 0, 0}, {0.6, 0.8, 0}};
    const double dvs[2][3] = {{0, 0, 1}, {0, 0, -1}};  // flat in y = 0, and tilted
    for (int plane = 0; plane < 2; ++plane) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (plane ? " (tilted plane)" : ""));
            const std::vector<float> positions = Lay(c.corners, origins[plane], dus[plane], dvs[plane]);
            std::vector<std::uint32_t> indices;
            TriangulatePolygon(positions, Iota(c.corners.size()), indices);
            ASSERT_EQ(indices.size(), 3 * (c.corners.size() - 2));
            const double area = PolygonArea2(c.corners);
            double sum = 0.0;
            std::set<std::uint32_t> used;
            for (std::size_t t = 0; t < indices.size(); t += 3) {
                const double a = Area2(c.corners, indices[t], indices[t + 1], indices[t + 2]);
                EXPECT_GT(a * (area > 0 ? 1 : -1), 1e-6) << "triangle " << t / 3;
                sum += a;
                used.insert(indices.begin() + static_cast<std::ptrdiff_t>(t),
                            indices.begin() + static_cast<std::ptrdiff_t>(t) + 3);
            }
            EXPECT_NEAR(sum, area, 1e-4);
            EXPECT_EQ(used.size(), c.corners.size());
        }
    }
}

// Files that read right before keep their triangles: a strictly convex polygon is still fanned
// from its first corner, and repeated corners are still dropped.
TEST(PolygonTriangulation, ConvexPolygonsKeepTheirFan) {
    const std::vector<float> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<float> hexagon = {2, 0, 0, 1, 0, 1.7f, -1, 0, 1.7f, -2, 0, 0, -1, 0, -1.7f, 1, 0, -1.7f};
    // The first and second corners are one point under two indices, as OBJ files repeat vertices.
    const std::vector<float> twice = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const struct {
        const char* name;
        const std::vector<float>* positions;
        std::vector<std::uint32_t> corners;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"triangle", &square, {0, 1, 2}, {0, 1, 2}},
        {"square", &square, {0, 1, 2, 3}, {0, 1, 2, 0, 2, 3}},
        {"square from another corner", &square, {2, 3, 0, 1}, {2, 3, 0, 2, 0, 1}},
        {"hexagon", &hexagon, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}},
        {"repeated index", &square, {0, 1, 1, 2, 3}, {0, 1, 2, 0, 2, 3}},
        {"last corner repeats the first", &square, {0, 1, 2, 3, 0}, {0, 1, 2, 0, 2, 3}},
        {"repeated point under two indices", &twice, {0, 1, 2, 3, 4}, {0, 2, 3, 0, 3, 4}},
        {"two corners", &square, {0, 1}, {}},
        {"one corner three times", &square, {2, 2, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> indices;
        TriangulatePolygon(*c.positions, c.corners, indices);
        EXPECT_EQ(indices, c.expected);
    }
}

// A face of very many corners (a hostile file) is cut in moments, into as many triangles as a
// polygon of that many corners has; a comb of 200 teeth is still cut exactly.
TEST(PolygonTriangulation, HugeFacesAreCutInMoments) {
    for (const int teeth : {200, 25000}) {
        SCOPED_TRACE(teeth);
        std::vector<Corner> comb = {{0, 0}, {2.0 * teeth, 0}};
        for (int t = teeth; t > 0; --t) {
            const double x = 2.0 * t;
            comb.push_back({x, 3});
            comb.push_back({x - 1, 3});
            comb.push_back({x - 1, 1});
            comb.push_back({x - 2, 1});
        }
        const double origin[3] = {0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 0, -1};
        const std::vector<float> positions = Lay(comb, origin, du, dv);
        std::vector<std::uint32_t> indices;
        const auto started = std::chrono::steady_clock::now();
        TriangulatePolygon(positions, Iota(comb.size()), indices);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(indices.size(), 3 * (comb.size() - 2));
        EXPECT_LT(seconds, testsupport::TimeBudget(2.0));
        if (teeth > 1000) continue;
        double sum = 0.0;
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            const double a = Area2(comb, indices[t], indices[t + 1], indices[t + 2]);
            EXPECT_GT(a, 0.0) << "triangle " << t / 3 << " turns against the polygon";
            sum += a;
        }
        EXPECT_NEAR(sum, PolygonArea2(comb), 1e-6);
    }
}
