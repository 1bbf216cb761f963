// Rotate, Scale and Center work about the selection's bounding-box centre, and a circular
// pattern lays the part's centre on the circle. Every expected position below is worked out by
// hand from the box each part is made of.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/ObjectTransforms.h"
#include "scene/Patterns.h"

namespace {

// A part whose mesh is the box [x0, x1] x [y0, y1] x [z0, z1] in its own frame, placed at `pos`.
ModelObject BoxPart(float x0, float y0, float z0, float x1, float y1, float z1, Vec3 pos) {
    ModelObject m;
    std::vector<float> corners;
    for (float x : {x0, x1})
        for (float y : {y0, y1})
            for (float z : {z0, z1}) corners.insert(corners.end(), {x, y, z});
    m.positions = corners;
    m.placement.posX = pos.x;
    m.placement.posY = pos.y;
    m.placement.posZ = pos.z;
    return m;
}

void ExpectAt(const ModelObject& m, Vec3 expected, const char* what) {
    EXPECT_NEAR(m.placement.posX, expected.x, 1e-4f) << what;
    EXPECT_NEAR(m.placement.posY, expected.y, 1e-4f) << what;
    EXPECT_NEAR(m.placement.posZ, expected.z, 1e-4f) << what;
}

}  // namespace

TEST(Pivots, RotateScaleAndCenterAboutTheSelectionsBoxCentre) {
    // The box [0, 20] x [0, 10] x [-5, 5] at (30, 0, 0): its centre is (40, 5, 0), 10 mm from the
    // file's origin along X.
    const ModelObject part = BoxPart(0, 0, -5, 20, 10, 5, {30, 0, 0});
    struct Case {
        const char* what;
        Vec3 rotate;  // pitch, yaw, roll added
        float scale;  // factor (1: none)
        bool center;
        Vec3 position;
        float expectedScale;
    };
    const Case cases[] = {
        // Yaw 90 turns the offset (-10, -5, 0) of the origin from the centre to (0, -5, 10).
        {"yaw 90", {0, 90, 0}, 1.0f, false, {40, 0, 10}, 1.0f},
        // Pitch 90 turns it to (-10, 0, -5).
        {"pitch 90", {90, 0, 0}, 1.0f, false, {30, 5, -5}, 1.0f},
        // Roll 90 turns it to (5, -10, 0).
        {"roll 90", {0, 0, 90}, 1.0f, false, {45, -5, 0}, 1.0f},
        // Doubling doubles the offset: (-20, -10, 0).
        {"scale 2", {0, 0, 0}, 2.0f, false, {20, -5, 0}, 2.0f},
        // A factor of 0 gives the smallest scale, and the offset shrinks by the same ratio.
        {"scale 0", {0, 0, 0}, 0.0f, false, {39.99f, 4.995f, 0}, 0.001f},
        // Center puts the box centre at the origin.
        {"center", {0, 0, 0}, 1.0f, true, {-10, -5, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        std::vector<ModelObject> parts = {part};
        const Vec3 before = SelectionCentre(parts, {0});
        EXPECT_NEAR(before.x, 40.0f, 1e-5f);
        EXPECT_NEAR(before.y, 5.0f, 1e-5f);
        if (c.center)
            CenterSelection(parts, {0});
        else if (c.scale != 1.0f)
            ScaleSelection(parts, {0}, c.scale);
        else
            RotateSelection(parts, {0}, c.rotate);
        ExpectAt(parts[0], c.position, c.what);
        EXPECT_FLOAT_EQ(parts[0].placement.scale, c.expectedScale) << c.what;
        // The centre stays put (Center: it is at the origin).
        const Vec3 after = SelectionCentre(parts, {0});
        EXPECT_NEAR(after.x, c.center ? 0.0f : 40.0f, 1e-3f) << c.what;
        EXPECT_NEAR(after.y, c.center ? 0.0f : 5.0f, 1e-3f) << c.what;
        EXPECT_NEAR(after.z, 0.0f, 1e-3f) << c.what;
    }
}

TEST(Pivots, AGroupTurnsAndGrowsAboutItsCommonCentre) {
    // Two parts without meshes count by their positions: (10, 0, 0) and (30, 0, 4), centre (20, 0, 2).
    std::vector<ModelObject> parts(3);
    parts[0].placement.posX = 10.0f;
    parts[1].placement.posX = 30.0f;
    parts[1].placement.posZ = 4.0f;
    parts[2].placement.posX = 99.0f;  // not selected
    RotateSelection(parts, {0, 1}, {0, 180, 0});
    ExpectAt(parts[0], {30, 0, 4}, "first after yaw 180");
    ExpectAt(parts[1], {10, 0, 0}, "second after yaw 180");
    EXPECT_FLOAT_EQ(parts[0].placement.yaw, 180.0f);
    ScaleSelection(parts, {0, 1}, 0.5f);
    ExpectAt(parts[0], {25, 0, 3}, "first after halving");
    ExpectAt(parts[1], {15, 0, 1}, "second after halving");
    ExpectAt(parts[2], {99, 0, 0}, "unselected");
}

TEST(Pivots, CircularPatternsPutThePartsCentreOnTheCircle) {
    struct Case {
        const char* what;
        ModelObject part;
        bool rotateCopies;
        Vec3 source;
        std::vector<Vec3> copies;
        std::vector<float> yaws;
    };
    const Case cases[] = {
        // The box [0, 20] x [0, 10] x [-5, 5] at (20, 0, 0): centre (30, 0, 0) on a circle of 30.
        // Turned copies are the source swung about the axis: the origin lands at radius 20.
        {"off its origin, turned",
         BoxPart(0, 0, -5, 20, 10, 5, {20, 0, 0}),
         true,
         {20, 0, 0},
         {{0, 0, 20}, {-20, 0, 0}, {0, 0, -20}},
         {-90, -180, -270}},
        // Unturned copies keep the offset (-10, 0, 0) of the origin from the centre.
        {"off its origin, not turned",
         BoxPart(0, 0, -5, 20, 10, 5, {20, 0, 0}),
         false,
         {20, 0, 0},
         {{-10, 0, 30}, {-40, 0, 0}, {-10, 0, -30}},
         {0, 0, 0}},
        // A 20 x 20 footprint centred on the axis: footprint radius 10 sqrt 2, circle radius
        // 1.25 * 10 sqrt 2 / sin 45 = 25; the part itself moves onto the circle.
        {"centred on the axis",
         BoxPart(-10, 0, -10, 10, 5, 10, {0, 0, 0}),
         true,
         {25, 0, 0},
         {{0, 0, 25}, {-25, 0, 0}, {0, 0, -25}},
         {-90, -180, -270}},
    };
    for (const Case& c : cases) {
        const PatternLayout layout =
            CircularPattern(c.part.placement, FootprintOf(c.part), 4, false, 50.0f, c.rotateCopies);
        EXPECT_NEAR(layout.source.posX, c.source.x, 1e-3f) << c.what;
        EXPECT_NEAR(layout.source.posZ, c.source.z, 1e-3f) << c.what;
        ASSERT_EQ(layout.copies.size(), c.copies.size()) << c.what;
        for (size_t i = 0; i < c.copies.size(); ++i) {
            EXPECT_NEAR(layout.copies[i].posX, c.copies[i].x, 1e-3f) << c.what << " copy " << i;
            EXPECT_NEAR(layout.copies[i].posY, c.part.placement.posY, 1e-3f) << c.what << " copy " << i;
            EXPECT_NEAR(layout.copies[i].posZ, c.copies[i].z, 1e-3f) << c.what << " copy " << i;
            EXPECT_NEAR(layout.copies[i].yaw, c.yaws[i], 1e-3f) << c.what << " copy " << i;
        }
    }
    // With a radius override the centre goes on that circle: (50, 0, 0), the origin 10 mm inside it.
    const ModelObject part = BoxPart(0, 0, -5, 20, 10, 5, {20, 0, 0});
    const PatternLayout overridden = CircularPattern(part.placement, FootprintOf(part), 2, true, 50.0f, true);
    EXPECT_NEAR(overridden.source.posX, 40.0f, 1e-3f);
    ASSERT_EQ(overridden.copies.size(), 1u);
    EXPECT_NEAR(overridden.copies[0].posX, -40.0f, 1e-3f);
    EXPECT_NEAR(overridden.copies[0].posZ, 0.0f, 1e-3f);
}
