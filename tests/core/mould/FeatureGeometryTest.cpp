/*
 * Checks the geometry derived for gates and vents: where a gate joins the runner network, where a
 * vent's path meets the parting outline, and how both move with the part they belong to. The tests
 * fill in plain records, call one rebuild or update function and read the results back from the
 * same records. Flags such as hasAttachPoint, hasPath and hasCorners tell whether the derived
 * values apply, so they are checked along with the coordinates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mould/FeatureGeometry.h"
#include "records/SceneDocument.h"

namespace {

// Sets both flags, since a parting position counts only while hasPartingPoint is true; one test
// clears it again to show this.
Sprue SprueAt(float x, float y, float z) {
    Sprue s;
    s.hasSprue = true;
    s.hasPartingPoint = true;
    s.partingPosX = x;
    s.partingPosY = y;
    s.partingPosZ = z;
    return s;
}

// A square outline of half-width 60 in the parting plane.
const std::vector<std::pair<float, float>> kSquare = {{-60, -60}, {60, -60}, {60, 60}, {-60, 60}};

}  // namespace

// Each runner is a segment from the parting point to its runner point, and distance is measured in
// x and z. The parting point has y = 2 and the runners' results y = 0, so the expected y shows
// which candidate won.
TEST(FeatureGeometry, GateAttachPointIsTheNearestPointOfTheRunnerNetwork) {
    struct Case {
        const char* name;
        std::vector<RunnerPoint> runners;
        float x, z;
        Point3 expected;
    };
    // For the gate at (20, 10) the projection falls at 20 / 40 = 0.5 of the runner, giving (20, 0,
    // 0). At x = 90 the fraction 2.25 is clamped to 1, the runner's end. The gate at (10, 10) is
    // 10 from both runners, and the first listed wins with (0, 0, 10).
    const Case cases[] = {
        {"no runners: the parting point with its y", {}, 30, 0, {0, 2, 0}},
        {"projection onto a runner, y = 0", {{40, 0, 0}}, 20, 10, {20, 0, 0}},
        {"clamped past the runner's end", {{40, 0, 0}}, 90, 5, {40, 0, 0}},
        {"clamped behind the start keeps the parting point", {{40, 0, 0}}, -10, 0, {0, 2, 0}},
        {"tie between two runners keeps the earlier", {{0, 0, 40}, {40, 0, 0}}, 10, 10, {0, 0, 10}},
        {"a zero-length runner yields its start, the parting point wins the tie", {{0, 5, 0}}, 3, 4, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        Gate gate;
        gate.posX = c.x;
        gate.posZ = c.z;
        RebuildGateAttachPoint(gate, SprueAt(0, 2, 0), c.runners);
        ASSERT_TRUE(gate.hasAttachPoint) << c.name;
        EXPECT_FLOAT_EQ(gate.attachPoint.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(gate.attachPoint.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(gate.attachPoint.z, c.expected.z) << c.name;
    }

    // With no parting point the runners have no start, so the gate gets no attach point although a
    // runner is given.
    Gate gate;
    Sprue noParting = SprueAt(0, 0, 0);
    noParting.hasPartingPoint = false;
    RebuildGateAttachPoint(gate, noParting, {{40, 0, 0}});
    EXPECT_FALSE(gate.hasAttachPoint);
}

TEST(FeatureGeometry, VentPathAndCorners) {
    Vent vent;
    vent.posX = 50;
    vent.posY = 10;
    vent.posZ = 0;
    // The four values are length, width and the overruns at start and end. The nearest outline
    // point to (50, 0) is (60, 0), and the path ends there at y = 0 although the vent sits at y =
    // 10.
    RebuildVent(vent, kSquare, {4.0f, 2.0f, 0.5f, 0.75f});
    ASSERT_TRUE(vent.hasPath);
    ASSERT_TRUE(vent.hasCorners);
    EXPECT_FLOAT_EQ(vent.pathEnd.x, 60);
    EXPECT_FLOAT_EQ(vent.pathEnd.y, 0);
    EXPECT_FLOAT_EQ(vent.pathEnd.z, 0);
    EXPECT_FLOAT_EQ(vent.overrunStart, 0.5f);
    EXPECT_FLOAT_EQ(vent.overrunEnd, 0.75f);
    // Path along +X: p = (dz/C, 0, -dx/C) = (0, 0, -1); width 2 across in Z, length 4 in Y.
    const Point3 expected[4] = {{50, 8, -1}, {50, 8, 1}, {50, 12, 1}, {50, 12, -1}};
    // Corner order matters as well as position. The rectangle stands at the vent's own x = 50, and
    // the overruns are stored apart without shifting it.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(vent.corners[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(vent.corners[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(vent.corners[i].z, expected[i].z) << i;
    }
}

TEST(FeatureGeometry, VentEdgeCases) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> outline;
        float x, y, z;
        bool hasPath, hasCorners;
        float endX, endZ;
    };
    // The vent at (60, 10) already lies on the outline, so its path has no horizontal direction to
    // set the corners across. With the repeated point, the zero-length edge offers (0, 0) at
    // distance 5 from (3, 4), and the next edge wins with (3, 0) at distance 4. At (59, 59) the
    // sides x = 60 and z = 60 are both 1 away, and x = 60 comes first in kSquare.
    const Case cases[] = {
        {"straight above its outline point: no horizontal extent", kSquare, 60, 5, 10, true, false, 60, 10},
        {"no outline", {}, 10, 0, 0, false, false, 0, 0},
        {"one point is no outline", {{1, 1}}, 10, 0, 0, false, false, 0, 0},
        {"the closing edge counts", kSquare, -59, 0, 0, true, true, -60, 0},
        {"a degenerate edge yields its start", {{0, 0}, {0, 0}, {10, 0}}, 3, 0, 4, true, true, 3, 0},
        {"equally near two edges: the first edge wins", kSquare, 59, 0, 59, true, true, 60, 59},
    };
    for (const Case& c : cases) {
        Vent vent;
        vent.posX = c.x;
        vent.posY = c.y;
        vent.posZ = c.z;
        RebuildVent(vent, c.outline, {5, 2, 0.5f, 0.5f});
        EXPECT_EQ(vent.hasPath, c.hasPath) << c.name;
        EXPECT_EQ(vent.hasCorners, c.hasCorners) << c.name;
        EXPECT_FLOAT_EQ(vent.pathEnd.x, c.endX) << c.name;
        EXPECT_FLOAT_EQ(vent.pathEnd.z, c.endZ) << c.name;
        // Without corners, all four points must still be zero.
        if (!c.hasCorners) {
            for (const Point3& p : vent.corners) EXPECT_TRUE(p.x == 0 && p.y == 0 && p.z == 0) << c.name;
        }
    }
}

TEST(FeatureGeometry, AttachedFeaturesFollowTheirPart) {
    SceneDocument doc;
    doc.partingOutline = kSquare;
    doc.models.resize(2);
    Gate gate;
    gate.parentIndex = 1;
    gate.localPosX = 1;
    gate.localNormalX = 1;
    gate.localNormalZ = 0;
    doc.features.gates.push_back(gate);
    Vent vent;
    vent.parentIndex = 1;
    vent.localPosX = 2;
    doc.features.vents.push_back(vent);
    // Belongs to part 0 and has a world position that does not match its local one, so an update
    // reaching the wrong part would move it off 77.
    Gate other;
    other.parentIndex = 0;
    other.posX = 77;
    doc.features.gates.push_back(other);
    doc.features.sprue = SprueAt(0, 0, 0);

    ModelObject& part = doc.models[1];
    part.placement.posX = 10;
    part.placement.posZ = 5;
    part.placement.yaw = 90;  // +X turns to -Z
    part.placement.scale = 2;
    // Local positions are scaled, turned, then shifted. The gate's x = 1 becomes 2, turns to z =
    // -2 and lands at (10, 3); the vent's x = 2 becomes 4 and lands at (10, 1). The normal is
    // turned but keeps its length, giving (0, -1).
    UpdateAttachedFeatures(doc, 1, {5, 2, 0.5f, 0.5f});

    const Gate& g = doc.features.gates[0];
    EXPECT_NEAR(g.posX, 10, 1e-4);
    EXPECT_NEAR(g.posZ, 3, 1e-4);
    EXPECT_NEAR(g.normalX, 0, 1e-5);
    EXPECT_NEAR(g.normalZ, -1, 1e-5);
    EXPECT_TRUE(g.hasAttachPoint);
    const Vent& v = doc.features.vents[0];
    EXPECT_NEAR(v.posX, 10, 1e-4);
    EXPECT_NEAR(v.posZ, 1, 1e-4);
    EXPECT_TRUE(v.hasPath);
    // The path is rebuilt from the moved position: from (10, 1) the side x = 60 is nearest, at
    // distance 50.
    EXPECT_FLOAT_EQ(v.pathEnd.x, 60);
    EXPECT_FLOAT_EQ(doc.features.gates[1].posX, 77) << "a gate of another part stays";
}
