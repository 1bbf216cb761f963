// Circular and grid patterns: where the copies and the source go, mirroring, the dialog's
// fallbacks, and the copies with their attached vents and gates in a scene.
#include <gtest/gtest.h>

#include <cmath>

#include "BoxMesh.h"
#include "scene/Patterns.h"
#include "records/SceneDocument.h"
#include "geometry/ViewMath.h"

namespace {

Placement At(float x, float y, float z, float yaw = 0.0f) {
    Placement p;
    p.posX = x;
    p.posY = y;
    p.posZ = z;
    p.yaw = yaw;
    return p;
}

// Height is not part of this record because a pattern spreads copies in x and z; ExpectCopies
// takes one y for all of them.
struct Expected {
    float x, z;
    bool mirrorX = false, mirrorZ = false;
};

// Copies are compared index by index, so the order in which a pattern lists them is part of what
// is tested. The size check comes first because the loop indexes layout.copies by the expected
// count.
void ExpectCopies(const PatternLayout& layout, const std::vector<Expected>& expected, float y) {
    ASSERT_EQ(layout.copies.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "copy " << i);
        EXPECT_NEAR(layout.copies[i].posX, expected[i].x, 1e-4f);
        EXPECT_NEAR(layout.copies[i].posY, y, 1e-6f);
        EXPECT_NEAR(layout.copies[i].posZ, expected[i].z, 1e-4f);
        EXPECT_EQ(layout.copies[i].mirrorX, expected[i].mirrorX);
        EXPECT_EQ(layout.copies[i].mirrorZ, expected[i].mirrorZ);
    }
}

TEST(CircularPattern, CopiesEvenlyAroundTheAxisWithTheirTurns) {
    Placement source = At(30, 4, 0, 10);
    source.pitch = 5;
    source.roll = -7;
    source.scale = 2;
    source.mirrorX = true;  // never inherited
    for (const bool rotate : {true, false}) {
        SCOPED_TRACE(rotate ? "rotate copies" : "keep turn");
        // The count includes the source, so 4 gives three copies, 90 degrees apart. The radius of
        // 50 is ignored while the override is false: the copies stay at the source's own distance
        // of 30. Angles run from +X towards +Z, which puts the first copy at (0, 30).
        const PatternLayout layout = CircularPattern(source, 4, false, 50.0f, rotate);
        ExpectCopies(layout, {{0, 30}, {-30, 0}, {0, -30}}, 4.0f);
        // A positive yaw turns +X towards -Z, against the pattern's direction, so each step
        // subtracts 90: 10 - 90 = -80, then -170 and -260. The values are not wrapped into a fixed
        // range.
        const float yaws[] = {-80, -170, -260};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(layout.copies[i].yaw, rotate ? yaws[i] : 10.0f, 1e-4f);
            EXPECT_FLOAT_EQ(layout.copies[i].pitch, 5.0f);
            EXPECT_FLOAT_EQ(layout.copies[i].roll, -7.0f);
            EXPECT_FLOAT_EQ(layout.copies[i].scale, 2.0f);
        }
        EXPECT_FLOAT_EQ(layout.source.posX, 30.0f);  // no override: the source stays
        EXPECT_FLOAT_EQ(layout.source.posZ, 0.0f);
    }
}

TEST(CircularPattern, RotatedCopiesShowTheAxisTheSameSideAsTheSource) {
    // The position is 20 from the axis (12, 16, 20 triangle), and neither it nor the yaw lines up
    // with a world axis, so a wrong sign in the turn would show.
    const Placement source = At(12, 0, -16, 33);  // start angle atan2(-16, 12)
    const PatternLayout layout = CircularPattern(source, 5, false, 0.0f, true);
    ASSERT_EQ(layout.copies.size(), 4u);
    // The angle between the part's own +X axis and the direction away from the axis.
    auto facing = [](const Placement& p) {
        const Mat4 m = PlacementMatrix(p);
        const Vec3 axis = Normalize({m.at(0, 0), 0.0f, m.at(0, 2)});
        const Vec3 out = Normalize({p.posX, 0.0f, p.posZ});
        // atan2 of the cross product's y and the dot product gives a signed angle, so a part
        // turned to the left of the outward direction is told apart from one turned to the right.
        // For this source it is about 20 degrees in size, well away from the jump at 180.
        return std::atan2(Cross(out, axis).y, Dot(out, axis));
    };
    for (const Placement& copy : layout.copies) {
        EXPECT_NEAR(std::sqrt(copy.posX * copy.posX + copy.posZ * copy.posZ), 20.0f, 1e-4f);
        EXPECT_NEAR(facing(copy), facing(source), 1e-4f);
    }
}

TEST(CircularPattern, RadiusOverrideMovesTheSourceAndAPartOnTheAxisStacks) {
    // (3, 4) is 5 from the axis; the override doubles that to 10 along the same direction, giving
    // (6, 8). The height of 5 is kept.
    PatternLayout layout = CircularPattern(At(3, 5, 4), 3, true, 10.0f, false);
    EXPECT_NEAR(layout.source.posX, 6.0f, 1e-5f);
    EXPECT_NEAR(layout.source.posZ, 8.0f, 1e-5f);
    EXPECT_FLOAT_EQ(layout.source.posY, 5.0f);
    for (const Placement& copy : layout.copies)
        EXPECT_NEAR(std::sqrt(copy.posX * copy.posX + copy.posZ * copy.posZ), 10.0f, 1e-4f);

    // On the axis without override: every copy sits on the source.
    layout = CircularPattern(At(0, 2, 0), 4, false, 50.0f, true);
    // The source's distance is 0 and the given 50 is not in force, so the copies have no radius to
    // spread over.
    ExpectCopies(layout, {{0, 0}, {0, 0}, {0, 0}}, 2.0f);
    // On the axis with override: the copies spread from angle 0, the source stays.
    layout = CircularPattern(At(0, 0, 0), 4, true, 10.0f, false);
    ExpectCopies(layout, {{0, 10}, {-10, 0}, {0, -10}}, 0.0f);
    // A source at the centre has no direction to be pushed along, so unlike the off-axis source
    // above it is not moved to radius 10.
    EXPECT_FLOAT_EQ(layout.source.posX, 0.0f);

    // A count of 1 is the source alone, and 0 is handled alike: no copies, with or without the
    // override.
    EXPECT_TRUE(CircularPattern(At(30, 0, 0), 1, true, 10.0f, true).copies.empty());
    EXPECT_TRUE(CircularPattern(At(30, 0, 0), 0, false, 10.0f, true).copies.empty());
}

TEST(GridPattern, CellsTheSourcesOwnCellAndTheMirrorRule) {
    struct Case {
        const char* name;
        Placement source;
        // Cells along x and z, the source's own cell included, so an nx by nz grid yields nx * nz
        // - 1 copies.
        int nx, nz;
        bool mirrorX, mirrorZ, sizeOverride;
        // With sizeOverride these are the distances between the outermost cell centres: length 100
        // over three cells gives x = -50, 0 and 50. Without it the span is twice the source's
        // distance from each axis, so a source at (20, 15) gives x = -20 and 20, z = -15 and 15.
        float length, width;
        // Where the source ends up: the outermost cell on the side where it started, or 0 along an
        // axis whose count is 1. That is why (7, -9) in the 3 x 1 grid of length 100 moves to (50,
        // 0).
        float sourceX, sourceZ;
        // Listed with x in the outer loop and z in the inner one, both ascending, leaving out the
        // source's cell.
        std::vector<Expected> copies;
    };
    // This source is already mirrored to show that copies do not inherit the flag: its copy at
    // (20, -15), on the same side in x, is expected with mirrorX false.
    Placement mirrored = At(20, 3, 15);
    mirrored.mirrorX = true;
    // A copy is mirrored across an axis when it lies on the other side from the source and
    // mirroring is on for that axis. A cell exactly on the axis is not mirrored, as the x = 0
    // column of the last case shows.
    const Case cases[] = {
        {"2 x 2 from the source",
         At(20, 3, 15),
         2,
         2,
         false,
         false,
         false,
         0,
         0,
         20,
         15,
         {{-20, -15}, {-20, 15}, {20, -15}}},
        {"3 x 1 with length 100", At(7, 3, -9), 3, 1, false, false, true, 100, 60, 50, 0, {{-50, 0}, {0, 0}}},
        {"source on the negative side",
         At(-20, 3, -15),
         2,
         2,
         false,
         false,
         false,
         0,
         0,
         -20,
         -15,
         {{-20, 15}, {20, -15}, {20, 15}}},
        {"a count of 1 moves the source onto that axis",
         At(20, 3, 15),
         1,
         3,
         false,
         false,
         false,
         0,
         0,
         0,
         15,
         {{0, -15}, {0, 0}}},
        {"mirrored copies across the axes",
         mirrored,
         2,
         2,
         true,
         true,
         false,
         0,
         0,
         20,
         15,
         {{-20, -15, true, true}, {-20, 15, true, false}, {20, -15, false, true}}},
        {"mirroring only across x = 0",
         At(20, 3, 15),
         3,
         2,
         true,
         false,
         true,
         80,
         40,
         40,
         20,
         {{-40, -20, true, false}, {-40, 20, true, false}, {0, -20}, {0, 20}, {40, -20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PatternLayout layout =
            GridPattern(c.source, c.nx, c.nz, c.mirrorX, c.mirrorZ, c.sizeOverride, c.length, c.width);
        ExpectCopies(layout, c.copies, 3.0f);
        EXPECT_NEAR(layout.source.posX, c.sourceX, 1e-4f);
        EXPECT_NEAR(layout.source.posZ, c.sourceZ, 1e-4f);
        // The source keeps its own mirror flag whatever the grid's mirror options are.
        EXPECT_EQ(layout.source.mirrorX, c.source.mirrorX);
        for (const Placement& copy : layout.copies) EXPECT_FLOAT_EQ(copy.yaw, c.source.yaw);
    }
    // A single cell is the source's own, and a zero or negative count on either axis yields no
    // copies, even if the other axis has several.
    EXPECT_TRUE(GridPattern(At(20, 0, 15), 1, 1, false, false, false, 0, 0).copies.empty());
    EXPECT_TRUE(GridPattern(At(20, 0, 15), 0, 5, false, false, false, 0, 0).copies.empty());
    EXPECT_TRUE(GridPattern(At(20, 0, 15), 3, -2, false, false, false, 0, 0).copies.empty());
}

TEST(GridPattern, AMirroredCopyHasANegativeDeterminant) {
    const PatternLayout layout = GridPattern(At(20, 0, 15, 40), 2, 1, true, false, false, 0, 0);
    ASSERT_EQ(layout.copies.size(), 1u);
    EXPECT_TRUE(layout.copies[0].mirrorX);
    // One mirrored axis reverses handedness, which makes the determinant negative. Mirroring
    // across both x and z would cancel out and leave it positive, so the case uses a single
    // mirror.
    EXPECT_LT(Determinant3(PlacementMatrix(layout.copies[0])), 0.0f);
    EXPECT_GT(Determinant3(PlacementMatrix(layout.source)), 0.0f);
}

TEST(PatternDialogFields, FallbacksForEveryField) {
    PatternFieldTexts defaults;
    // The texts stay at their defaults here, so the numbers checked below are what an untouched
    // dialog yields.
    PatternSettings s = ParsePatternSettings(0, defaults, false, true, false, false, false);
    EXPECT_EQ(s.type, 0);
    EXPECT_EQ(s.count, 4);
    EXPECT_FLOAT_EQ(s.radius, 50.0f);
    EXPECT_EQ(s.countX, 2);
    EXPECT_EQ(s.countZ, 2);
    EXPECT_FLOAT_EQ(s.length, 100.0f);
    EXPECT_FLOAT_EQ(s.width, 100.0f);
    EXPECT_TRUE(s.rotateCopies);

    const struct {
        const char* text;
        int count;
        float length;
    } cases[] = {{"0", 4, 0}, {"abc", 4, 100}, {"-3", 4, -3}, {"6", 6, 6}, {"2.5", 4, 2.5f}, {"", 4, 100}};
    // Counts and lengths fall back differently. A count must be a positive whole number, so "0",
    // "-3" and "2.5" all give the default. A length is replaced when the text is not a number, so
    // 0 and -3 are kept as typed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PatternFieldTexts texts;
        texts.count = texts.countX = texts.countZ = c.text;
        texts.radius = texts.length = texts.width = c.text;
        // The flags alternate between true and false so that two neighbouring ones exchanged in
        // the parser would be noticed.
        s = ParsePatternSettings(1, texts, true, false, true, false, true);
        EXPECT_EQ(s.type, 1);
        EXPECT_EQ(s.count, c.count);
        // None of the texts is a valid 4, so c.count == 4 can only mean the fallback, which is 2
        // for the grid counts. A length of 100 marks the fallback in the same way, and for the
        // radius that is 50.
        EXPECT_EQ(s.countX, c.count == 4 ? 2 : c.count);
        EXPECT_EQ(s.countZ, c.count == 4 ? 2 : c.count);
        EXPECT_FLOAT_EQ(s.length, c.length);
        EXPECT_FLOAT_EQ(s.width, c.length);
        EXPECT_FLOAT_EQ(s.radius, c.length == 100 ? 50.0f : c.length);
        EXPECT_TRUE(s.radiusOverride);
        EXPECT_FALSE(s.rotateCopies);
        EXPECT_TRUE(s.mirrorX);
        EXPECT_FALSE(s.mirrorZ);
        EXPECT_TRUE(s.sizeOverride);
    }
}

// A scene with two parts: part 1 has a vent and a gate, part 0 a vent of its own.
SceneDocument SceneWithFeatures() {
    SceneDocument doc;
    const testmesh::Mesh box = testmesh::Box(-5, 0, -5, 5, 10, 5);
    for (int i = 0; i < 2; ++i) {
        ModelObject part;
        part.positions = box.positions;
        part.indices = box.indices;
        part.path = "part" + std::to_string(i) + ".stl";
        part.hasSolid = false;
        doc.models.push_back(part);
    }
    doc.models[1].placement.posX = 30.0f;
    doc.models[1].placement.posY = 2.0f;
    Vent vent;
    vent.parentIndex = 1;
    // The box reaches from -5 to 5 in x, so this point sits on its +X face, matching the normal.
    // The world position is left unset; where the tests find it right later, ApplyPatternLayout
    // has computed it.
    vent.localPosX = 5.0f;
    vent.localPosY = 3.0f;
    vent.localNormalX = 1.0f;
    vent.localNormalZ = 0.0f;
    doc.features.vents.push_back(vent);
    Vent other = vent;
    // This second vent belongs to the part that is not patterned, and is there to show that its
    // neighbours' copying leaves it alone.
    other.parentIndex = 0;
    doc.features.vents.push_back(other);
    Gate gate;
    gate.parentIndex = 1;
    gate.localPosZ = 5.0f;
    gate.localPosY = 1.0f;
    doc.features.gates.push_back(gate);
    doc.selection = {1};
    return doc;
}

TEST(ApplyPattern, CopiesCarryTheSourcesVentsAndGatesAtTheSamePlaceOnThePart) {
    SceneDocument doc = SceneWithFeatures();
    const PatternLayout layout = CircularPattern(doc.models[1].placement, 4, true, 40.0f, true);
    // New parts are appended behind the existing two, so the three copies get the indices 2, 3 and
    // 4 and existing parent indices stay valid.
    const std::vector<int> created = ApplyPatternLayout(doc, 1, layout, VentParameters{8, 5, 2, 1});
    ASSERT_EQ(created, (std::vector<int>{2, 3, 4}));
    ASSERT_EQ(doc.models.size(), 5u);
    EXPECT_EQ(doc.selection, std::vector<int>{1});
    EXPECT_NEAR(doc.models[1].placement.posX, 40.0f, 1e-5f);  // moved onto the overridden radius
    for (int k : created) {
        const ModelObject& copy = doc.models[static_cast<size_t>(k)];
        EXPECT_EQ(copy.path, "part1.stl");
        EXPECT_EQ(copy.positions, doc.models[1].positions);
        EXPECT_EQ(copy.indices, doc.models[1].indices);
        // The copies share the source's mesh buffers instead of copying them.
        EXPECT_TRUE(copy.positions.SameBuffer(doc.models[1].positions));
        EXPECT_TRUE(copy.indices.SameBuffer(doc.models[1].indices));
        EXPECT_FLOAT_EQ(copy.placement.posY, 2.0f);
    }
    // Two vents plus one for each of the three copies make 5; the single gate plus three make 4.
    // The vent of part 0 is not multiplied.
    ASSERT_EQ(doc.features.vents.size(), 5u);
    ASSERT_EQ(doc.features.gates.size(), 4u);
    // Every vent and gate of the source and of the copies sits where its part's placement puts
    // the local point; the vent of part 0 stays with part 0.
    std::vector<int> ventParents, gateParents;
    for (const Vent& v : doc.features.vents) {
        ventParents.push_back(v.parentIndex);
        // The expected world point is rebuilt from the local one through the part's matrix, so it
        // covers the source's move to radius 40 as well as each copy's turn.
        const Vec3 expected = TransformPoint(ModelMatrix(doc.models[static_cast<size_t>(v.parentIndex)]),
                                             {v.localPosX, v.localPosY, v.localPosZ});
        // The skip comes after the parent has been recorded, so this vent still appears in the
        // order checked at the end.
        if (v.parentIndex == 0) continue;  // not moved, not updated
        EXPECT_NEAR(v.posX, expected.x, 1e-4f);
        EXPECT_NEAR(v.posY, expected.y, 1e-4f);
        EXPECT_NEAR(v.posZ, expected.z, 1e-4f);
        // The local anchor is the same on each copy; what differs between copies is the world
        // position derived from it.
        EXPECT_FLOAT_EQ(v.localPosX, 5.0f);
        EXPECT_FLOAT_EQ(v.localNormalX, 1.0f);
    }
    for (const Gate& g : doc.features.gates) {
        gateParents.push_back(g.parentIndex);
        const Vec3 expected = TransformPoint(ModelMatrix(doc.models[static_cast<size_t>(g.parentIndex)]),
                                             {g.localPosX, g.localPosY, g.localPosZ});
        EXPECT_NEAR(g.posX, expected.x, 1e-4f);
        EXPECT_NEAR(g.posZ, expected.z, 1e-4f);
    }
    // The original vents keep their places at the front, and the copies' vents follow in the order
    // the parts were created.
    EXPECT_EQ(ventParents, (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_EQ(gateParents, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ApplyPattern, AnEmptyLayoutOrAMissingSourceChangesNothing) {
    SceneDocument doc = SceneWithFeatures();
    // The layout asks for a radius of 99 but has no copies. The source must then stay at x = 30,
    // which is checked below.
    EXPECT_TRUE(ApplyPatternLayout(doc, 1, CircularPattern(doc.models[1].placement, 1, true, 99, true),
                                   VentParameters{8, 5, 2, 1})
                    .empty());
    // Here the layout does hold copies, but index 5 names no part in a scene of two, so nothing
    // may be added.
    EXPECT_TRUE(ApplyPatternLayout(doc, 5, CircularPattern(doc.models[1].placement, 4, true, 99, true),
                                   VentParameters{8, 5, 2, 1})
                    .empty());
    EXPECT_EQ(doc.models.size(), 2u);
    EXPECT_FLOAT_EQ(doc.models[1].placement.posX, 30.0f);
    EXPECT_EQ(doc.features.vents.size(), 2u);
}

}  // namespace
