/*
 * Checks how the mould halves' meshes become one convex outline on the parting plane y = 0, as (x,
 * z) points, and the 2D hull beneath it. BoxObject supplies the meshes, and a test moves a half
 * through its placement before the outline is built. Results usually pass through two helpers that
 * complement each other: ExpectStrictlyCounterClockwise judges order and convexity, while
 * ExpectSameCorners sorts both lists and so judges positions alone. An empty outline is the
 * expected answer when the halves miss the plane or touch it without enclosing an area.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BoxMesh.h"
#include "records/ModelObject.h"
#include "records/PartingOutline.h"

namespace {

ModelObject BoxObject(float x0, float y0, float z0, float x1, float y1, float z1) {
    const testmesh::Mesh mesh = testmesh::Box(x0, y0, z0, x1, y1, z1);
    ModelObject o;
    o.positions = mesh.positions;
    o.indices = mesh.indices;
    return o;
}

// The cross product of o->a and o->b: positive for a left turn, zero for collinear points. For
// (0,0), (4,0), (4,4) it is 4 * 4 - 0 * 4 = 16.
float Turn(const Point2& o, const Point2& a, const Point2& b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

// Every consecutive triple turns strictly left: counter-clockwise and no collinear points.
void ExpectStrictlyCounterClockwise(const std::vector<Point2>& poly) {
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's later
    // checks still run.
    ASSERT_GE(poly.size(), 3u);
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point2& a = poly[i];
        // The indices wrap so that the corners where the list closes are tested too: with four
        // points, i = 3 looks at points 3, 0 and 1.
        const Point2& b = poly[(i + 1) % poly.size()];
        const Point2& c = poly[(i + 2) % poly.size()];
        EXPECT_GT(Turn(a, b, c), 0.0f) << "at vertex " << i;
    }
}

// Both lists are taken by value because they are sorted here; the caller's outline keeps its
// order.
void ExpectSameCorners(std::vector<Point2> actual, std::vector<Point2> expected) {
    ASSERT_EQ(actual.size(), expected.size());
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-3f);
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-3f);
    }
}

TEST(ConvexHull2D, DropsInteriorCollinearAndRepeatedPoints) {
    // (2,0), (4,2) and (2,4) lie on edges, (2,2) and (1,1) lie inside, and (0,0) comes twice; none
    // of these may add a corner.
    const std::vector<Point2> pts = {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {4, 2}, {0, 4}, {2, 2}, {1, 1}, {0, 0}, {2, 4}};
    const auto hull = ConvexHull2D(pts);
    ExpectStrictlyCounterClockwise(hull);
    ExpectSameCorners(hull, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_EQ(hull.front(), (Point2{0, 0}));  // starts at the smallest x, then z
}

TEST(ConvexHull2D, FewerThanThreePointsAreReturnedUnchanged) {
    // The larger x comes first, so the comparison would also notice if the two points came back
    // sorted.
    const std::vector<Point2> two = {{5, 1}, {-1, 3}};
    EXPECT_EQ(ConvexHull2D(two), two);
    EXPECT_TRUE(ConvexHull2D({}).empty());
}

TEST(PartingOutline, BoxStraddlingThePlaneGivesItsRectangle) {
    // Top and bottom are 5 away from the plane, so the corners have to come from where the box's
    // sides cross y = 0.
    std::vector<ModelObject> halves = {BoxObject(-10, -5, -20, 30, 5, 40)};
    const auto outline = BuildPartingOutline(halves);
    ExpectStrictlyCounterClockwise(outline);
    ExpectSameCorners(outline, {{-10, -20}, {30, -20}, {30, 40}, {-10, 40}});
}

TEST(PartingOutline, FollowsThePlacementOfTheHalves) {
    struct Case {
        const char* name;
        float y0, y1;     // box height range in model space
        float posY, yaw;  // placement
        bool expectOutline;
    };
    // What counts is the height after placement, with 0.1 of tolerance: -5 to 5 lifted by 10
    // becomes 5 to 15 and misses the plane, 0 to 40 lowered by 20 becomes -20 to 20 and crosses
    // it, and a bottom at 0.05 still counts as touching.
    const Case cases[] = {
        {"entirely above 0.1", 0.2f, 40.0f, 0.0f, 0.0f, false},
        {"entirely below -0.1", -40.0f, -0.2f, 0.0f, 0.0f, false},
        {"lifted clear of the plane", -5.0f, 5.0f, 10.0f, 0.0f, false},
        {"bottom face on the plane", 0.0f, 40.0f, 0.0f, 0.0f, true},
        {"bottom face within 0.1 of the plane", 0.05f, 40.0f, 0.0f, 0.0f, true},
        {"lowered onto the plane", 0.0f, 40.0f, -20.0f, 0.0f, true},
        {"turned a quarter about Y", -5.0f, 5.0f, 0.0f, 90.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ModelObject> halves = {BoxObject(0, c.y0, 0, 60, c.y1, 20)};
        halves[0].placement.posY = c.posY;
        halves[0].placement.yaw = c.yaw;
        const auto outline = BuildPartingOutline(halves);
        EXPECT_EQ(!outline.empty(), c.expectOutline) << c.name;
        if (c.expectOutline) {
            ExpectStrictlyCounterClockwise(outline);
            if (c.yaw == 90.0f)  // (x, z) -> (z, -x)
                ExpectSameCorners(outline, {{0, 0}, {20, 0}, {20, -60}, {0, -60}});
            else
                ExpectSameCorners(outline, {{0, 0}, {60, 0}, {60, 20}, {0, 20}});
        }
    }
}

TEST(PartingOutline, TwoHalvesMeetingAtThePlaneGiveOneHull) {
    // The usual fixture: half A above the plane, half B below, offset sideways.
    std::vector<ModelObject> halves = {BoxObject(-60, 0, -60, 60, 40, 60), BoxObject(-40, -40, -80, 40, 0, 80)};
    // The two footprints form a cross with notches at points such as (40, -60). The hull bridges
    // each notch with a slanted edge, here from (40, -80) to (60, -60), which gives eight corners.
    const auto outline = BuildPartingOutline(halves);
    ExpectStrictlyCounterClockwise(outline);
    ExpectSameCorners(outline,
                      {{-60, -60}, {-40, -80}, {40, -80}, {60, -60}, {60, 60}, {40, 80}, {-40, 80}, {-60, 60}});
}

TEST(PartingOutline, HalvesWithoutMeshOrTouchingOnlyAlongALineGiveNone) {
    // Default-constructed halves have no positions or indices, and must give an empty outline.
    std::vector<ModelObject> halves(2);
    EXPECT_TRUE(BuildPartingOutline(halves).empty());
    // A single triangle standing on the plane touches it along one edge: no area.
    ModelObject fin;
    // Two vertices lie at y = 0 and the third at y = 10, so the contact is the segment from x = 0
    // to 10 at z = 0.
    fin.positions = {0, 0, 0, 10, 0, 0, 5, 10, 0};
    fin.indices = {0, 1, 2};
    EXPECT_TRUE(BuildPartingOutline({fin}).empty());
}

}  // namespace
