/*
 * Pins down the conventions of the matrices that place models and project the view, plus the
 * extraction of chosen triangles in world space. Model matrices are built from an object's
 * placement and checked by determinant, by comparison or by moving points through them. The view
 * and projection matrices are checked separately, against known points and entries. Each test
 * builds its own inputs.
 */
#include <gtest/gtest.h>

#include "records/ModelObject.h"
#include "geometry/ViewMath.h"

namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Rotation has determinant 1 and translation lies outside the 3x3 part, so the size is the scale
// cubed, 2 * 2 * 2 = 8. Each mirror flips the sign, and two cancel out.
TEST(ModelMatrix, MirrorFlagsDecideTheDeterminantSign) {
    struct Case {
        bool mirrorX, mirrorZ;
        float expectedDet;
    };
    const Case cases[] = {{false, false, 8.0f}, {true, false, -8.0f}, {false, true, -8.0f}, {true, true, 8.0f}};
    for (const Case& c : cases) {
        ModelObject o;
        o.placement.scale = 2.0f;
        o.placement.yaw = 30.0f;
        o.placement.pitch = -50.0f;
        o.placement.roll = 110.0f;
        o.placement.posX = 5.0f;
        o.placement.mirrorX = c.mirrorX;
        o.placement.mirrorZ = c.mirrorZ;
        EXPECT_NEAR(Determinant3(ModelMatrix(o)), c.expectedDet, 1e-3f) << c.mirrorX << c.mirrorZ;
    }
}

TEST(ModelMatrix, BothMirrorsAreAHalfTurnAboutY) {
    // Negating X and Z is a proper rotation: faces keep their orientation.
    ModelObject mirrored;
    mirrored.placement.mirrorX = mirrored.placement.mirrorZ = true;
    ModelObject turned;
    turned.placement.yaw = 180.0f;
    const Mat4 a = ModelMatrix(mirrored), b = ModelMatrix(turned);
    // A tolerance is needed because the sine of 180 degrees does not come out as exactly zero in
    // floats.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << i;
}

TEST(ModelMatrix, RotationsApplyRollThenPitchThenYawThenTranslation) {
    struct Case {
        float yaw, pitch, roll;
        Vec3 in, out;
    };
    // Turning all three axes at once exposes the order. In the last case roll leaves (0, 0, 1)
    // alone, pitch takes it to (0, -1, 0), and yaw leaves that alone.
    const Case cases[] = {
        {90, 0, 0, {1, 0, 0}, {0, 0, -1}},   // right-handed about +Y
        {0, 90, 0, {0, 1, 0}, {0, 0, 1}},    // right-handed about +X
        {0, 0, 90, {1, 0, 0}, {0, 1, 0}},    // right-handed about +Z
        {90, 90, 90, {1, 0, 0}, {1, 0, 0}},  // Rz, then Rx, then Ry: x -> y -> z -> x
        {90, 90, 90, {0, 0, 1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        ModelObject o;
        o.placement.yaw = c.yaw;
        o.placement.pitch = c.pitch;
        o.placement.roll = c.roll;
        o.placement.posX = 10.0f;
        o.placement.posY = -2.0f;
        o.placement.posZ = 3.0f;
        // The offset is added unrotated to the expected point, which holds only if translation
        // comes last.
        ExpectNear(TransformPoint(ModelMatrix(o), c.in), c.out + Vec3{10.0f, -2.0f, 3.0f});
    }
}

TEST(ModelMatrix, ScaleAndMirrorActOnModelAxesBeforeRotation) {
    ModelObject o;
    o.placement.scale = 3.0f;
    // Mirroring after the yaw would give (0, 0, -3) instead, so the sign of z tells the two orders
    // apart.
    o.placement.mirrorX = true;
    o.placement.yaw = 90.0f;
    // (1,0,0) -> (-3,0,0) by the mirrored scale -> (0,0,3) by the yaw.
    ExpectNear(TransformPoint(ModelMatrix(o), {1, 0, 0}), {0, 0, 3});
}

TEST(ViewMath, LookAtPutsTheTargetOnTheNegativeZAxis) {
    const Vec3 eye{10, 20, 30}, target{-5, 2, 7};
    const Mat4 v = LookAt(eye, target, {0, 1, 0});
    ExpectNear(TransformPoint(v, eye), {0, 0, 0});
    // A view matrix keeps lengths, so the target lands sqrt(1078), about 32.8, in front of the
    // eye.
    ExpectNear(TransformPoint(v, target), {0, 0, -Length(target - eye)}, 1e-3f);
}

TEST(ViewMath, PerspectiveHasTheGlLayout) {
    // Entries are addressed as column, row. Depth runs from -1 to 1: at z = -1, 1.02 - 2.02 = -1
    // over w = 1; at z = -101, 103.02 - 2.02 = 101 over w = 101 gives 1.
    const Mat4 p = Perspective(90.0f, 2.0f, 1.0f, 101.0f);
    EXPECT_NEAR(p.at(0, 0), 0.5f, 1e-5f);
    EXPECT_NEAR(p.at(1, 1), 1.0f, 1e-5f);
    EXPECT_NEAR(p.at(2, 2), -102.0f / 100.0f, 1e-5f);
    EXPECT_EQ(p.at(2, 3), -1.0f);
    EXPECT_NEAR(p.at(3, 2), -2.0f * 101.0f / 100.0f, 1e-5f);
    EXPECT_EQ(p.at(3, 3), 0.0f);
    EXPECT_EQ(p.at(0, 1), 0.0f);
}

}  // namespace

TEST(ViewMath, WorldTrianglesMoveTheListedFacesAndLeaveOutBrokenOnes) {
    // Two triangles over four vertices; the third triangle names a vertex that does not exist.
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const std::vector<std::uint32_t> indices = {0, 1, 2, 1, 3, 2, 0, 1, 9};
    const Mat4 shift = TranslationMatrix(10.0f, 0.0f, -5.0f);
    const struct {
        std::vector<int> triangles;
        std::vector<float> expected;
    } cases[] = {
        {{1}, {11, 0, -5, 11, 1, -5, 10, 1, -5}},
        {{0, 2}, {10, 0, -5, 11, 0, -5, 10, 1, -5}},  // a corner past the vertices: the whole triangle goes
        {{-1, 3, 7}, {}},                            // numbers outside the mesh
    };
    for (const auto& c : cases) {
        // Each triangle kept yields nine floats, its three corners in index order, so the output
        // needs no index list.
        const std::vector<float> world = WorldTriangles(positions, indices, shift, c.triangles);
        // Must stop the test on a mismatch, since the loop below indexes the expected values by
        // the actual size.
        ASSERT_EQ(world.size(), c.expected.size());
        for (size_t i = 0; i < world.size(); ++i) EXPECT_FLOAT_EQ(world[i], c.expected[i]) << i;
    }
}
