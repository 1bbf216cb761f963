// Face picking, planar regions and laying faces or midplanes onto the parting plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BoxMesh.h"
#include "records/Alignment.h"
#include "geometry/OrbitCamera.h"
#include "geometry/Rays.h"

namespace {

// Triangles of testmesh::Box: 0-1 -z, 2-3 +z, 4-5 -x, 6-7 +x, 8-9 -y, 10-11 +y.
constexpr int kMinusZ = 0, kPlusZ = 2, kPlusX = 6, kMinusY = 8, kPlusY = 10;

ModelObject BoxPart(float x0, float y0, float z0, float x1, float y1, float z1) {
    const testmesh::Mesh mesh = testmesh::Box(x0, y0, z0, x1, y1, z1);
    ModelObject part;
    part.positions = mesh.positions;
    part.indices = mesh.indices;
    return part;
}

Vec3 WorldVertex(const ModelObject& part, std::uint32_t index) {
    const float* p = &part.positions[index * 3];
    return TransformPoint(ModelMatrix(part), {p[0], p[1], p[2]});
}

// World y of every vertex of the given triangles.
std::vector<float> FaceHeights(const ModelObject& part, const std::vector<int>& triangles) {
    std::vector<float> ys;
    for (int t : triangles)
        for (int k = 0; k < 3; ++k) ys.push_back(WorldVertex(part, part.indices[static_cast<size_t>(t) * 3 + k]).y);
    return ys;
}

// The parting plane is y = 0. Checking every corner covers both height and tilt, since a tilted
// face has at least one corner off the plane.
void ExpectOnParting(const ModelObject& part, const std::vector<int>& triangles) {
    for (float y : FaceHeights(part, triangles)) EXPECT_NEAR(y, 0.0f, 1e-3f);
}

// Lowest and highest world y over all vertices. A part without vertices gives plus and minus
// infinity the wrong way round, which no range check here accepts.
std::pair<float, float> HeightRange(const ModelObject& part) {
    float lo = INFINITY, hi = -INFINITY;
    for (std::uint32_t i = 0; i < part.positions.size() / 3; ++i) {
        const float y = WorldVertex(part, i).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return {lo, hi};
}

TEST(PointerRay, GoesThroughTheTargetAtTheCentreAndThroughAProjectedPoint) {
    OrbitCamera camera;
    camera.target = {10, 5, -3};
    camera.SetAspect(640.0f / 480.0f);
    const Mat4 viewProj = camera.Projection() * camera.View();
    const Ray centre = PointerRay(320, 240, 640, 480, viewProj);
    const Vec3 toTarget = Normalize(camera.target - centre.origin);
    EXPECT_NEAR(Dot(toTarget, centre.direction), 1.0f, 1e-5f);

    const Vec3 point{40, -10, 25};
    const float cx =
        viewProj.at(0, 0) * point.x + viewProj.at(1, 0) * point.y + viewProj.at(2, 0) * point.z + viewProj.at(3, 0);
    const float cy =
        viewProj.at(0, 1) * point.x + viewProj.at(1, 1) * point.y + viewProj.at(2, 1) * point.z + viewProj.at(3, 1);
    const float cw =
        viewProj.at(0, 3) * point.x + viewProj.at(1, 3) * point.y + viewProj.at(2, 3) * point.z + viewProj.at(3, 3);
    // The division by w gives -1 to 1 across the view, which maps to 640 by 480 pixels. Y is
    // flipped because pixel rows count downwards. A result of 0, 0 gives pixel 320, 240, the
    // centre used above.
    const float px = (cx / cw + 1.0f) * 0.5f * 640.0f, py = (1.0f - cy / cw) * 0.5f * 480.0f;
    const Ray ray = PointerRay(px, py, 640, 480, viewProj);
    EXPECT_NEAR(Dot(Normalize(point - ray.origin), ray.direction), 1.0f, 1e-5f);
}

TEST(RayTriangle, HitsInsideAndMissesOutsideBehindAndAlongTheTriangle) {
    // The triangle lies in the plane y = 0 and covers x and z from 0 up with x + z at most 10. So
    // 2, 2 is inside, 8, 8 with a sum of 16 is outside, and 5, 0 on the edge a-b counts as a hit.
    // Both sides can be hit. The directions have length 1, so t is the distance.
    const Vec3 a{0, 0, 0}, b{10, 0, 0}, c{0, 0, 10};
    const struct {
        const char* name;
        Vec3 origin, direction;
        bool hit;
        float t;
    } cases[] = {
        {"straight down", {2, 5, 2}, {0, -1, 0}, true, 5.0f},  {"from below", {2, -3, 2}, {0, 1, 0}, true, 3.0f},
        {"on the edge", {5, 5, 0}, {0, -1, 0}, true, 5.0f},    {"outside", {8, 5, 8}, {0, -1, 0}, false, 0},
        {"behind the origin", {2, 5, 2}, {0, 1, 0}, false, 0}, {"parallel", {2, 0.5f, 2}, {1, 0, 0}, false, 0},
    };
    for (const auto& c0 : cases) {
        float t = -1.0f;
        EXPECT_EQ(RayTriangle(c0.origin, c0.direction, a, b, c, t), c0.hit) << c0.name;
        if (c0.hit) {
            EXPECT_NEAR(t, c0.t, 1e-5f) << c0.name;
        }
    }
}

TEST(PickTriangle, NearestHitInWorldSpaceThroughEachPlacement) {
    std::vector<ModelObject> parts;
    // Part 0: a small box scaled ten times, its top at world y = 5 (local distance 9.5).
    parts.push_back(BoxPart(-1, 0, -1, 1, 0.5f, 1));
    // The ray starts at y = 100, so in the world the two tops are 95 and 90 away and part 1 is
    // nearer. In part 0's own coordinates the distance is only 10 - 0.5 = 9.5, so a pick that
    // compared local distances would choose part 0.
    parts[0].placement.scale = 10.0f;
    // Part 1: a wide box turned about Y, its top at world y = 10: nearer in the world.
    parts.push_back(BoxPart(-20, 0, -20, 20, 10, 20));
    parts[1].placement.yaw = 30.0f;
    const Ray down{{0.5f, 100, 0.3f}, {0, -1, 0}};
    TriangleHit hit = PickTriangle(parts, down);
    EXPECT_EQ(hit.model, 1);
    // Which of the top's two triangles is hit depends on how the quad is divided, so either is
    // accepted.
    EXPECT_TRUE(hit.triangle == kPlusY || hit.triangle == kPlusY + 1) << hit.triangle;

    parts[1].placement.posY = -20.0f;  // now below part 0
    hit = PickTriangle(parts, down);
    EXPECT_EQ(hit.model, 0);
    EXPECT_TRUE(hit.triangle == kPlusY || hit.triangle == kPlusY + 1) << hit.triangle;

    const Ray up{{0.5f, -100, 0.3f}, {0, 1, 0}};
    hit = PickTriangle(parts, up);
    EXPECT_EQ(hit.model, 1);
    EXPECT_TRUE(hit.triangle == kMinusY || hit.triangle == kMinusY + 1) << hit.triangle;

    const Ray miss{{500, 100, 0}, {0, -1, 0}};
    hit = PickTriangle(parts, miss);
    EXPECT_EQ(hit.model, -1);
    EXPECT_EQ(hit.triangle, -1);
}

TEST(TriangleNeighbours, SharedIndexPairsOnlyAndTwoTrianglesPerEdge) {
    ModelObject part;
    // 0-1 is shared by three triangles; vertices 5 and 6 lie on 0 and 1 but are not shared.
    part.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0};
    // Each triangle has three entries in the table, the first for the edge between its first two
    // corners. Triangles 0 and 1 are paired over the edge 0-1 and name each other; triangle 2
    // comes to the same edge third and gets -1. Triangle 3 has its vertices 6 and 5 at the same
    // places, but only equal indices count.
    part.indices = {0, 1, 2, 1, 0, 3, 0, 1, 4, 6, 5, 3};
    BuildTriangleNeighbours(part);
    ASSERT_TRUE(part.neighboursBuilt);
    EXPECT_EQ(part.triangleNeighbours, (std::vector<std::int32_t>{1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, -1}));

    ModelObject box = BoxPart(0, 0, 0, 1, 1, 1);
    BuildTriangleNeighbours(box);
    EXPECT_EQ(std::count(box.triangleNeighbours.begin(), box.triangleNeighbours.end(), -1), 0);
}

TEST(PlanarRegion, AFaceIsItsCoplanarConnectedTriangles) {
    ModelObject box = BoxPart(-20, 0, -10, 20, 20, 10);
    Vec3 normal;
    std::vector<int> region = GrowPlanarRegion(box, kPlusX + 1, normal);
    std::sort(region.begin(), region.end());
    EXPECT_EQ(region, (std::vector<int>{kPlusX, kPlusX + 1}));
    EXPECT_NEAR(normal.x, 1.0f, 1e-6f);
    const Vec3 centroid = RegionCentroid(box, region);
    EXPECT_NEAR(centroid.x, 20.0f, 1e-5f);
    EXPECT_NEAR(centroid.y, 10.0f, 1e-5f);
    EXPECT_NEAR(centroid.z, 0.0f, 1e-5f);

    // A box has triangles 0 to 11, so 12 is the first index out of range; both bad indices give an
    // empty region.
    EXPECT_TRUE(GrowPlanarRegion(box, 12, normal).empty());
    EXPECT_TRUE(GrowPlanarRegion(box, -1, normal).empty());
}

TEST(AlignFace, BoxFacesLandOnThePartingPlane) {
    struct Case {
        const char* name;
        int triangle;
        Placement start;
        float yaw, pitch, roll;  // expected angles
        float low, high;         // expected world height range
    };
    Placement raised;
    raised.posX = 7;
    raised.posY = 30;
    raised.posZ = -4;
    Placement turned = raised;
    turned.yaw = 30.0f;
    turned.scale = 2.0f;
    // The box is 40 by 20 by 40. Turned onto its side it hangs 40 deep, from -40 to 0; standing at
    // scale 2, its height of 20 becomes 40.
    const Case cases[] = {
        // The top face already points up: no turn, the box hangs below the plane.
        {"top face", kPlusY, {}, 0, 0, 0, -20, 0},
        {"top face, raised", kPlusY + 1, raised, 0, 0, 0, -20, 0},
        // A side face turns by 90 degrees about Z and ends on top.
        {"side face +X", kPlusX, {}, 0, 0, 90, -40, 0},
        // The +Z face turns about X to pitch -90: the Euler angles meet gimbal lock.
        {"side face +Z", kPlusZ, {}, 0, -90, 0, -40, 0},
        // The bottom face points down already: the box stands on the plane, turn and scale kept.
        {"bottom face, turned and scaled", kMinusY, turned, 30, 0, 0, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelObject box = BoxPart(-20, 0, -20, 20, 20, 20);
        box.placement = c.start;
        Vec3 normal;
        const std::vector<int> face = GrowPlanarRegion(box, c.triangle, normal);
        const Vec3 centreBefore = TransformPoint(ModelMatrix(box), RegionCentroid(box, face));
        ASSERT_TRUE(AlignFaceOfModel(box, c.triangle));
        ExpectOnParting(box, face);
        EXPECT_NEAR(box.placement.yaw, c.yaw, 1e-3f);
        EXPECT_NEAR(box.placement.pitch, c.pitch, 1e-3f);
        EXPECT_NEAR(box.placement.roll, c.roll, 1e-3f);
        const auto [low, high] = HeightRange(box);
        EXPECT_NEAR(low, c.low, 1e-3f);
        EXPECT_NEAR(high, c.high, 1e-3f);
        // The face's centre keeps its world X and Z.
        const Vec3 centreAfter = TransformPoint(ModelMatrix(box), RegionCentroid(box, face));
        // The turn moves the face, so the position has to make up for it. For the +X face the
        // centre starts at 20, 10, 0; a roll of 90 alone would bring it to x = -10, y = 20, so the
        // position has to add 30 in x and -20 in y.
        EXPECT_NEAR(centreAfter.x, centreBefore.x, 1e-3f);
        EXPECT_NEAR(centreAfter.z, centreBefore.z, 1e-3f);
        EXPECT_FLOAT_EQ(box.placement.scale, c.start.scale);
    }
}

TEST(AlignFace, AMirroredPartLaysTheClickedFaceFlatAndStaysMirrored) {
    for (const bool mirrorX : {true, false}) {
        for (const int triangle : {kPlusX, kPlusZ, kMinusZ}) {
            SCOPED_TRACE(std::string(mirrorX ? "mirrorX" : "mirrorZ") + " triangle " + std::to_string(triangle));
            ModelObject box = BoxPart(-10, 0, -20, 30, 20, 20);
            box.placement.mirrorX = mirrorX;
            box.placement.mirrorZ = !mirrorX;
            box.placement.yaw = 25.0f;
            box.placement.roll = 10.0f;
            Vec3 normal;
            const std::vector<int> face = GrowPlanarRegion(box, triangle, normal);
            ASSERT_TRUE(AlignFaceOfModel(box, triangle));
            ExpectOnParting(box, face);
            EXPECT_EQ(box.placement.mirrorX, mirrorX);
            EXPECT_EQ(box.placement.mirrorZ, !mirrorX);
            // One mirrored axis makes the determinant negative, and neither a rotation nor a
            // positive scale changes its sign. Mirroring both axes would make it positive again,
            // so the test sets just one.
            EXPECT_LT(Determinant3(ModelMatrix(box)), 0.0f);
        }
    }
}

TEST(EulerFromRotation, RebuildsTheRotationAlsoAtGimbalLock) {
    const struct {
        float yaw, pitch, roll;
        bool locked;
    } cases[] = {
        {0, 0, 0, false},         {30, 20, 10, false},       {-120, 45, 170, false},
        {10, -80, -35, false},    {30, 90, 20, true},        {30, -90, 20, true},
        {-45, 89.9995f, 5, true}, {60, -89.9995f, 15, true}, {179, 0, -179, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
        Placement p;
        p.yaw = c.yaw;
        p.pitch = c.pitch;
        p.roll = c.roll;
        const Mat4 m = PlacementMatrix(p);
        double r[3][3];
        // at() takes the column first, while r is indexed by row first.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) r[row][col] = m.at(col, row);
        const EulerAngles e = EulerFromRotation(r);
        if (c.locked) {
            // At gimbal lock yaw and roll turn about the same axis, so the roll is set to 0 and
            // the yaw takes both: 30, 90, 20 gives yaw 10 and 30, -90, 20 gives yaw 50. A pitch of
            // 89.9995 is treated as locked too.
            EXPECT_EQ(e.roll, 0.0f);
            // Near pitch +90 only yaw - roll shows, near -90 only yaw + roll.
            const float combined = c.pitch > 0 ? c.yaw - c.roll : c.yaw + c.roll;
            EXPECT_NEAR(e.yaw, combined, 2e-3f);
        }
        Placement back;
        back.yaw = e.yaw;
        back.pitch = e.pitch;
        back.roll = e.roll;
        const Mat4 rebuilt = PlacementMatrix(back);
        // Different angles can describe one rotation, so the matrices are compared. Dropping the
        // roll near the lock costs errors of the order of cos(89.9995), about 9e-6, which the
        // tolerance allows.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(rebuilt.m[i], m.m[i], 5e-5f) << "element " << i;
    }
}

// Two steps of a staircase: treads at y = 10 (x 0..10) and y = 20 (x 10..20), joined by a
// riser at x = 10.
ModelObject Staircase() {
    // The riser uses the treads' vertices 1, 2, 4 and 7, so all six triangles are connected. Only
    // the right angle keeps the treads apart when a face is grown from triangle 0 or 2.
    ModelObject part;
    part.positions = {0,  10, 0, 10, 10, 0, 10, 10, 10, 0,  10, 10,   // tread 1
                      10, 20, 0, 20, 20, 0, 20, 20, 10, 10, 20, 10};  // tread 2
    part.indices = {0, 2, 1, 0, 3, 2,                                 // tread 1, facing up
                    4, 6, 5, 4, 7, 6,                                 // tread 2, facing up
                    1, 2, 7, 1, 7, 4};                                // riser between them, facing -x
    return part;
}

TEST(AlignMidplane, OppositeFacesAndSameDirectionFaces) {
    // A slab 10 thick, turned and raised: its mid-thickness plane ends on y = 0.
    ModelObject slab = BoxPart(-30, 0, -20, 30, 10, 20);
    slab.placement.yaw = 15.0f;
    slab.placement.posY = 7.0f;
    // After the raise the faces are at y = 17 and 7 and their midplane at 12; moving down by 12
    // leaves the slab from -5 to 5. The normals are vertical already, so the yaw stays.
    ASSERT_TRUE(AlignMidplaneOfModel(slab, FaceAround(slab, kPlusY), FaceAround(slab, kMinusY)));
    auto [low, high] = HeightRange(slab);
    EXPECT_NEAR(low, -5.0f, 1e-3f);
    EXPECT_NEAR(high, 5.0f, 1e-3f);
    EXPECT_NEAR(slab.placement.yaw, 15.0f, 1e-3f);

    // The same slab standing on its side: the two side faces are picked the other way round.
    ModelObject standing = BoxPart(-30, 0, -20, 30, 10, 20);
    standing.placement.roll = 90.0f;
    ASSERT_TRUE(AlignMidplaneOfModel(standing, FaceAround(standing, kMinusY), FaceAround(standing, kPlusY)));
    // std::tie assigns to the names bound above, so those must not be const.
    std::tie(low, high) = HeightRange(standing);
    EXPECT_NEAR(low, -5.0f, 1e-3f);
    EXPECT_NEAR(high, 5.0f, 1e-3f);

    // Two treads of the same normal: the plane halfway between them.
    ModelObject stairs = Staircase();
    const PlanarFace lower = FaceAround(stairs, 0), upper = FaceAround(stairs, 2);
    ASSERT_EQ(lower.triangles.size(), 2u);
    ASSERT_EQ(upper.triangles.size(), 2u);
    ASSERT_TRUE(AlignMidplaneOfModel(stairs, lower, upper));
    // The treads at 10 and 20 have their midplane at 15. The lower one has to stay below, so the
    // part must not be turned over.
    for (float y : FaceHeights(stairs, lower.triangles)) EXPECT_NEAR(y, -5.0f, 1e-3f);
    for (float y : FaceHeights(stairs, upper.triangles)) EXPECT_NEAR(y, 5.0f, 1e-3f);

    Vec3 n, p;
    // The second point lies 4 to the side, which must not change the height of 15. The sign of the
    // normal is left open.
    MidplaneOfFaces({0, 1, 0}, {0, 10, 0}, {0, 1, 0}, {4, 20, 0}, n, p);
    EXPECT_NEAR(std::abs(n.y), 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 15.0f, 1e-4f);
    EXPECT_FALSE(AlignMidplaneOfModel(stairs, PlanarFace{}, upper));
}

// A bumpy height field: no two neighbouring triangles are within a degree of each other.
ModelObject CurvedSheet() {
    ModelObject part;
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    const int n = 6;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            // i and j from 0 to 6 give x and z from -12 to 12 in steps of 4, 49 vertices in all.
            const float x = static_cast<float>(i) * 4.0f - 12.0f, z = static_cast<float>(j) * 4.0f - 12.0f;
            positions.insert(positions.end(), {x, 0.02f * x * x - 0.03f * z * z + 0.05f * x * z + 30.0f, z});
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // There are 7 vertices per i: b is the next in z, c the next in x and d the one
            // across. Both triangles share a-d and are wound to face up.
            const auto a = static_cast<std::uint32_t>(i * (n + 1) + j), b = a + 1, c = a + n + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    }
    part.positions = std::move(positions);
    part.indices = std::move(indices);
    return part;
}

TEST(AlignFace, ACurvedSurfaceAlignsByTheClickedTriangleAlone) {
    ModelObject sheet = CurvedSheet();
    sheet.placement.posX = 12.0f;
    // Triangle 29 is the second one of the cell i = 2, j = 2, with vertices 16, 24 and 23. It lies
    // inside the sheet, so it has a neighbour on each edge.
    const int clicked = 29;
    Vec3 normal;
    const std::vector<int> region = GrowPlanarRegion(sheet, clicked, normal);
    ASSERT_EQ(region, std::vector<int>{clicked});
    ASSERT_TRUE(AlignFaceOfModel(sheet, clicked));
    ExpectOnParting(sheet, {clicked});
    // Its neighbours are tilted against it, so they leave the plane.
    BuildTriangleNeighbours(sheet);
    for (int k = 0; k < 3; ++k) {
        const int neighbour = sheet.triangleNeighbours[static_cast<size_t>(clicked) * 3 + k];
        if (neighbour < 0) continue;
        const std::vector<float> ys = FaceHeights(sheet, {neighbour});
        // The neighbour shares an edge that lies on the plane, so its third corner makes the
        // spread. One degree of tilt over the 2.8 units or more from that edge gives about 0.05,
        // above the limit of 0.01.
        EXPECT_GT(*std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end()), 0.01f);
    }
}

}  // namespace
