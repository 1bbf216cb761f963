// The geometric queries and edits of the feature tools, without a window: parting-line snap,
// parting-plane tests, removal picks, the ejector snap in pixels, the sprue from its injection
// point, and the display meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BoxMesh.h"
#include "mould/FeatureGeometry.h"
#include "mould/FeatureMeshes.h"
#include "mould/FeaturePlacement.h"
#include "geometry/OrbitCamera.h"
#include "records/SceneDocument.h"

namespace {

ModelObject BoxPart(float x0, float y0, float z0, float x1, float y1, float z1) {
    const testmesh::Mesh m = testmesh::Box(x0, y0, z0, x1, y1, z1);
    ModelObject object;
    object.positions = m.positions;
    object.indices = m.indices;
    return object;
}

// Straight down through (x, z).
Ray Down(float x, float z, float height = 100.0f) { return {{x, height, z}, {0.0f, -1.0f, 0.0f}}; }

const std::vector<std::pair<float, float>> kSquare = {{-60, -60}, {60, -60}, {60, 60}, {-60, 60}};

InjectionPoint Point(float x, float y, float z) {
    InjectionPoint p;
    p.label = std::string("P");
    p.x = x;
    p.y = y;
    p.z = z;
    p.type = y != 0.0f ? 1 : 0;
    return p;
}

float Distance(Vec3 a, Vec3 b) { return Length(a - b); }

}  // namespace

TEST(FeaturePlacement, PointerRayAndTriangleTest) {
    // The pointer ray of the window centre runs from the eye towards the target.
    OrbitCamera camera;
    camera.SetAspect(1.0f);
    const Mat4 viewProj = camera.Projection() * camera.View();
    const Ray centre = PointerRay(200.0f, 200.0f, 400, 400, viewProj);
    const Vec3 toTarget = Normalize(camera.target - camera.Eye());
    EXPECT_NEAR(Dot(centre.direction, toTarget), 1.0f, 1e-4f);
    EXPECT_LT(RayPointDistance(camera.target, centre), 1e-2f);

    float t = 0.0f;
    const Vec3 a{0, 0, 0}, b{10, 0, 0}, c{0, 0, 10};
    EXPECT_TRUE(RayTriangle({2, 5, 2}, {0, -1, 0}, a, b, c, t));
    EXPECT_NEAR(t, 5.0f, 1e-6f);
    EXPECT_FALSE(RayTriangle({6, 5, 6}, {0, -1, 0}, a, b, c, t)) << "outside: u + v > 1";
    EXPECT_FALSE(RayTriangle({2, -5, 2}, {0, -1, 0}, a, b, c, t)) << "behind the origin";
    EXPECT_FALSE(RayTriangle({2, 5, 2}, {1, 0, 0}, a, b, c, t)) << "parallel to the plane";
}

TEST(FeaturePlacement, PickSurfaceFindsTheNearestPartAndFacesTheViewer) {
    std::vector<ModelObject> models;
    models.push_back(BoxPart(-10, 0, -10, 10, 10, 10));   // top at y = 10
    models.push_back(BoxPart(-10, 20, -10, 10, 30, 10));  // above it, top at y = 30
    models[1].placement.posX = 0.0f;
    SurfaceHit hit;
    ASSERT_TRUE(PickSurface(models, Down(1, 2), hit));
    EXPECT_EQ(hit.modelIndex, 1);
    EXPECT_NEAR(hit.point.y, 30.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);

    // A placed part: the ray is carried into its frame, the hit comes back in world space.
    models.erase(models.begin() + 1);
    models[0].placement.posX = 100.0f;
    models[0].placement.scale = 2.0f;
    ASSERT_TRUE(PickSurface(models, Down(115, 0), hit));
    EXPECT_NEAR(hit.point.x, 115.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 20.0f, 1e-3f);
    EXPECT_FALSE(PickSurface(models, Down(0, 0), hit)) << "the part moved away";

    // From below, the normal of the bottom face points down towards the viewer.
    ASSERT_TRUE(PickSurface(models, {{100, -50, 0}, {0, 1, 0}}, hit));
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);

    Vec3 point;
    EXPECT_TRUE(RaycastModels(models, {100, 100, 0}, {0, -1, 0}, 81.0f, point));
    EXPECT_FALSE(RaycastModels(models, {100, 100, 0}, {0, -1, 0}, 80.0f, point)) << "maximum is exclusive";
}

TEST(FeaturePlacement, RayToPartingPlaneAndInsideOutline) {
    Vec3 p;
    EXPECT_TRUE(RayToPartingPlane(Down(3, 4), p));
    EXPECT_NEAR(p.x, 3.0f, 1e-6f);
    EXPECT_NEAR(p.z, 4.0f, 1e-6f);
    EXPECT_FALSE(RayToPartingPlane({{0, 10, 0}, {0, 1, 0}}, p)) << "plane behind the origin";
    EXPECT_FALSE(RayToPartingPlane({{0, 10, 0}, {1, 0, 0}}, p)) << "parallel";

    const struct {
        std::vector<std::pair<float, float>> outline;
        float x, z;
        bool inside;
    } cases[] = {
        {kSquare, 0, 0, true},
        {kSquare, 60, 0, true},
        {kSquare, 61, 0, false},
        {kSquare, 0, -70, false},
        {{{-60, -60}, {60, -60}}, 0, 0, false},
        {{}, 0, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(InsideOutline(c.outline, c.x, c.z), c.inside) << c.x << ", " << c.z;
}

TEST(FeaturePlacement, PartingEdgeSnapStopsAtEightMillimetres) {
    // A part that crosses the parting plane: its parting line is the square |x|, |z| <= 20.
    std::vector<ModelObject> models{BoxPart(-20, -10, -20, 20, 10, 20)};
    const struct {
        float x, z;
        bool hits;
        Vec3 point, normal;
    } cases[] = {
        {27.9f, 5.0f, true, {20, 0, 5}, {1, 0, 0}},     // 7.9 mm outside the +x side
        {28.0f, 5.0f, false, {}, {}},                   // exactly 8 mm: no snap
        {5.0f, -27.0f, true, {5, 0, -20}, {0, 0, -1}},  // 7 mm outside the -z side
        {15.0f, 3.0f, true, {20, 0, 3}, {1, 0, 0}},     // inside, nearest to the +x side
        {0.0f, 0.0f, false, {}, {}},                    // centre: 20 mm from every side
    };
    for (const auto& c : cases) {
        SurfaceHit hit;
        const bool hits = HitPartingEdge(models, Down(c.x, c.z), hit);
        EXPECT_EQ(hits, c.hits) << c.x << ", " << c.z;
        if (!hits || !c.hits) continue;
        EXPECT_EQ(hit.modelIndex, 0);
        EXPECT_LT(Distance(hit.point, c.point), 1e-4f) << c.x << ", " << c.z;
        EXPECT_LT(Distance(hit.normal, c.normal), 1e-5f) << c.x << ", " << c.z;
    }
    // A part entirely above the plane has no parting line.
    std::vector<ModelObject> above{BoxPart(-20, 1, -20, 20, 10, 20)};
    SurfaceHit hit;
    EXPECT_FALSE(HitPartingEdge(above, Down(21, 0), hit));
}

TEST(FeaturePlacement, VentsAndGatesAttachInThePartsOwnFrameAndFollowIt) {
    SceneDocument doc;
    doc.models.push_back(BoxPart(-20, -10, -20, 20, 10, 20));
    doc.models[0].placement.posX = 30.0f;
    doc.partingOutline = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    SurfaceHit hit;
    ASSERT_TRUE(HitPartingEdge(doc.models, Down(52, 0), hit));
    PlaceGate(doc, hit);
    PlaceVent(doc, hit, {5, 2, 0.5f, 0.5f});
    const Gate& gate = doc.features.gates[0];
    EXPECT_EQ(gate.parentIndex, 0);
    EXPECT_NEAR(gate.localPosX, 20.0f, 1e-4f);
    EXPECT_NEAR(gate.localNormalX, 1.0f, 1e-5f);
    const Vent& vent = doc.features.vents[0];
    EXPECT_TRUE(vent.hasPath);
    EXPECT_TRUE(vent.hasCorners);
    EXPECT_NEAR(vent.pathEnd.x, 100.0f, 1e-4f);

    // Turn the part a quarter round about Y and move it: the gate stays on the same side.
    doc.models[0].placement.yaw = 90.0f;
    doc.models[0].placement.posZ = 10.0f;
    UpdateAttachedFeatures(doc, 0, {5, 2, 0.5f, 0.5f});
    EXPECT_NEAR(doc.features.gates[0].posX, 30.0f, 1e-3f);
    EXPECT_NEAR(doc.features.gates[0].posZ, 10.0f - 20.0f, 1e-3f);
    EXPECT_NEAR(doc.features.gates[0].normalZ, -1.0f, 1e-4f);
    EXPECT_NEAR(doc.features.vents[0].posZ, -10.0f, 1e-3f);
}

TEST(FeaturePlacement, RunnerPointsNeedAClickInsideTheOutline) {
    SceneDocument doc;
    Vec3 p;
    ASSERT_TRUE(RayToPartingPlane(Down(10, 10), p));
    EXPECT_FALSE(PlaceRunnerPoint(doc, p)) << "no outline";
    doc.partingOutline = {{-60, -60}, {60, -60}};
    EXPECT_FALSE(PlaceRunnerPoint(doc, p)) << "two points are no outline";
    doc.partingOutline = kSquare;
    EXPECT_FALSE(PlaceRunnerPoint(doc, {70, 0, 0})) << "outside";
    EXPECT_TRUE(PlaceRunnerPoint(doc, p));
    ASSERT_EQ(doc.features.runnerPoints.size(), 1u);
    // An edit drag outside keeps the last valid place.
    EXPECT_FALSE(MoveRunnerPoint(doc, 0, {80, 0, 0}));
    EXPECT_FLOAT_EQ(doc.features.runnerPoints[0].pointX, 10.0f);
    EXPECT_TRUE(MoveRunnerPoint(doc, 0, {-30, 0, 5}));
    EXPECT_FLOAT_EQ(doc.features.runnerPoints[0].pointX, -30.0f);
}

TEST(FeaturePlacement, RemovalPicksUseTheirTolerances) {
    SceneDocument doc;
    doc.features.ejectors = {{0, 0, 0}, {4, 0, 0}, {30, 0, 0}};
    const struct {
        float x;
        int expected;
    } ejectorCases[] = {{2.0f, 0}, {3.5f, 1}, {32.9f, 2}, {33.0f, -1}, {15.0f, -1}};
    for (const auto& c : ejectorCases)
        EXPECT_EQ(NearestFeature(doc, FeatureKind::Ejector, Down(c.x, 0)), c.expected) << c.x;

    doc.features.sprue.hasSprue = true;
    doc.features.sprue.worldPosY = 50.0f;
    const struct {
        float x;
        bool removes;
    } sprueCases[] = {{4.4f, true}, {4.5f, true}, {4.6f, false}};
    for (const auto& c : sprueCases) EXPECT_EQ(SprueUnderRay(doc, Down(c.x, 0)), c.removes) << c.x;
    // A point behind the ray's origin is measured to the origin.
    EXPECT_FLOAT_EQ(RayPointDistance({0, 0, 0}, {{0, 3, 0}, {0, 1, 0}}), 3.0f);

    RemoveFeature(doc, FeatureKind::Ejector, 0);
    ASSERT_EQ(doc.features.ejectors.size(), 2u);
    EXPECT_FLOAT_EQ(doc.features.ejectors[0].posX, 4.0f);
    ClearFeatures(doc, FeatureKind::Ejector);
    EXPECT_TRUE(doc.features.ejectors.empty());
}

TEST(FeaturePlacement, EjectorSnapsToARunnerWithinTwelvePixels) {
    SceneDocument doc;
    doc.models.push_back(BoxPart(-100, -20, -100, 100, -5, 100));  // top at y = -5
    doc.features.sprue.hasSprue = doc.features.sprue.hasPartingPoint = true;
    doc.features.runnerPoints = {{80, 0, 0}};  // runner from the origin along +x

    OrbitCamera camera;
    camera.target = {40, 0, 0};
    camera.distance = 200.0f;
    camera.pitchDeg = -89.0f;  // nearly straight down
    const int w = 400, h = 400;
    camera.SetAspect(1.0f);
    const Mat4 viewProj = camera.Projection() * camera.View();
    // The runner's midpoint is in the window centre; the runner runs across the window.
    const PointerView centre = MakePointerView(200, 200, w, h, viewProj);
    Vec3 point;
    ASSERT_TRUE(PickEjectorPoint(doc, centre, point));
    EXPECT_NEAR(point.y, 0.0f, 1e-3f);

    // Find the pixel direction across the runner: project two runner points.
    const Vec3 a{20, 0, 0}, b{60, 0, 0};
    auto project = [&](Vec3 p) {
        const float cx =
            viewProj.at(0, 0) * p.x + viewProj.at(1, 0) * p.y + viewProj.at(2, 0) * p.z + viewProj.at(3, 0);
        const float cy =
            viewProj.at(0, 1) * p.x + viewProj.at(1, 1) * p.y + viewProj.at(2, 1) * p.z + viewProj.at(3, 1);
        const float cw =
            viewProj.at(0, 3) * p.x + viewProj.at(1, 3) * p.y + viewProj.at(2, 3) * p.z + viewProj.at(3, 3);
        return std::pair<float, float>{(cx / cw * 0.5f + 0.5f) * w, (1.0f - (cy / cw * 0.5f + 0.5f)) * h};
    };
    const auto pa = project(a), pb = project(b);
    const float ux = pb.first - pa.first, uy = pb.second - pa.second;
    const float len = std::hypot(ux, uy);
    const float nx = -uy / len, ny = ux / len;  // across the runner in pixels
    const struct {
        float pixels;
        bool onRunner;
    } cases[] = {{11.0f, true}, {13.0f, false}};
    for (const auto& c : cases) {
        const PointerView view = MakePointerView(200 + nx * c.pixels, 200 + ny * c.pixels, w, h, viewProj);
        ASSERT_TRUE(PickEjectorPoint(doc, view, point)) << c.pixels;
        EXPECT_NEAR(point.y, c.onRunner ? 0.0f : -5.0f, 1e-3f) << c.pixels;
    }
    // Without a parting point the runner is no target: the surface is.
    doc.features.sprue.hasPartingPoint = false;
    ASSERT_TRUE(PickEjectorPoint(doc, centre, point));
    EXPECT_NEAR(point.y, -5.0f, 1e-3f);
    // Nothing under the pointer and nothing to snap to.
    doc.models.clear();
    EXPECT_FALSE(PickEjectorPoint(doc, centre, point));
}

TEST(FeaturePlacement, SprueFromAnAxialOrRadialInjectionPoint) {
    SceneDocument doc;
    doc.partingOutline = kSquare;
    EXPECT_FALSE(PlaceSprue(doc, nullptr)) << "no injection point selected";

    MouldParameters parameters;
    parameters.sprueDiameter = 6.0f;
    parameters.sprueColdSlugDepth = 4.0f;
    parameters.sprueLength = 15.0f;

    // Axial over empty space: the sprue ends on the parting plane and has a cold slug.
    SelectInjectionPoint(doc, Point(10, 40, 5));
    ASSERT_TRUE(PlaceSprue(doc, &parameters));
    const Sprue& s = doc.features.sprue;
    EXPECT_TRUE(s.hasSprue);
    EXPECT_FALSE(s.isDirectInjection);
    EXPECT_FLOAT_EQ(s.pathEndY, 0.0f);
    EXPECT_TRUE(s.hasPartingPoint);
    EXPECT_FLOAT_EQ(s.partingPosX, 10.0f);
    EXPECT_FLOAT_EQ(s.partingPosY, 0.0f);
    EXPECT_FLOAT_EQ(s.coldSlugDepth, 4.0f);
    EXPECT_FLOAT_EQ(s.radius, 3.0f);
    EXPECT_EQ(s.ipType, InjectionType::Axial);
    EXPECT_FALSE(BuildSprueMeshes(s).coldSlug.indices.empty());

    // Axial over a part: direct injection ending on the part, no cold slug, no parting point
    // when the part's top is above the plane.
    doc.models.push_back(BoxPart(0, -10, 0, 20, 12, 20));
    SelectInjectionPoint(doc, Point(10, 40, 5));
    EXPECT_FALSE(doc.features.sprue.hasSprue) << "selecting a point removes the sprue";
    ASSERT_TRUE(PlaceSprue(doc, &parameters));
    EXPECT_TRUE(s.isDirectInjection);
    EXPECT_FLOAT_EQ(s.pathEndY, 12.0f);
    EXPECT_FLOAT_EQ(s.coldSlugDepth, 0.0f);
    EXPECT_FALSE(s.hasPartingPoint);
    EXPECT_TRUE(BuildSprueMeshes(s).coldSlug.indices.empty());
    EXPECT_FALSE(BuildSprueMeshes(s).body.indices.empty());

    // Radial beside the outline with nothing in the way: from the point towards the outline and
    // the sprue length beyond it.
    doc.models.clear();
    SelectInjectionPoint(doc, Point(90, 0, 10));
    ASSERT_TRUE(PlaceSprue(doc, &parameters));
    EXPECT_EQ(s.ipType, InjectionType::Radial);
    EXPECT_FALSE(s.isDirectInjection);
    EXPECT_FLOAT_EQ(s.pathStartX, 90.0f);
    EXPECT_NEAR(s.pathEndX, 60.0f - 15.0f, 1e-4f);
    EXPECT_NEAR(s.pathEndZ, 10.0f, 1e-4f);
    EXPECT_TRUE(s.hasPartingPoint);
    EXPECT_NEAR(s.partingPosX, 45.0f, 1e-4f);

    // Radial with a part in the way: direct, the parting point is the start.
    doc.models.push_back(BoxPart(20, -5, 0, 40, 5, 20));
    SelectInjectionPoint(doc, Point(90, 0, 10));
    ASSERT_TRUE(PlaceSprue(doc, &parameters));
    EXPECT_TRUE(s.isDirectInjection);
    EXPECT_NEAR(s.pathEndX, 40.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s.partingPosX, 90.0f);
    EXPECT_FLOAT_EQ(s.coldSlugDepth, 0.0f);

    // The injection point is placed with the first half.
    doc.halves.push_back(BoxPart(-1, -1, -1, 1, 1, 1));
    doc.halves[0].placement.posX = 5.0f;
    doc.models.clear();
    SelectInjectionPoint(doc, Point(0, 30, 0));
    ASSERT_TRUE(PlaceSprue(doc, nullptr));
    EXPECT_FLOAT_EQ(s.worldPosX, 5.0f);
    EXPECT_FLOAT_EQ(s.radius, 3.0f) << "without parameters the sprue keeps its values";
}

TEST(FeaturePlacement, ChoosingAnInjectionPoint) {
    SceneDocument doc;
    doc.injectionPoints = {Point(0, 40, 0), Point(30, 40, 0)};
    EXPECT_EQ(ChooseInjectionPoint(doc, Down(29, 0)), 1);
    EXPECT_EQ(ChooseInjectionPoint(doc, Down(5.2f, 0)), 0);
    EXPECT_EQ(ChooseInjectionPoint(doc, Down(5.25f, 0)), -1);
    SelectInjectionPoint(doc, doc.injectionPoints[1]);
    EXPECT_EQ(doc.selectedInjectionPoint, 1);
    ASSERT_TRUE(doc.features.selectedInjectionPoint.has_value());
    EXPECT_FLOAT_EQ(doc.features.selectedInjectionPoint->x, 30.0f);
}

TEST(FeatureMeshes, FrustumRingsCapsAndDegenerateCases) {
    const MeshData m = BuildFrustumMesh({0, 0, 0}, {0, 10, 0}, 2.0f, 45.0f);
    ASSERT_EQ(m.vertexData.size(), size_t(130 * 6));
    ASSERT_EQ(m.indices.size(), size_t(128 * 3));
    // Ring 1 has radius r0 + tan(45°)·10 = 12.
    auto vertex = [&](size_t i) { return Vec3{m.vertexData[i * 6], m.vertexData[i * 6 + 1], m.vertexData[i * 6 + 2]}; };
    EXPECT_NEAR(Length(vertex(0)), 2.0f, 1e-5f);
    EXPECT_NEAR(Length(vertex(32) - Vec3{0, 10, 0}), 12.0f, 1e-4f);
    auto normal = [&](size_t i) {
        return Vec3{m.vertexData[i * 6 + 3], m.vertexData[i * 6 + 4], m.vertexData[i * 6 + 5]};
    };
    // Side normals lean back by the draft: normalize(e - a·k) with k = 1.
    EXPECT_LT(Length(normal(0) - Normalize(Vec3{1, -1, 0})), 1e-5f);
    // Both caps wind towards their outward normal (-a at p0, +a at p1).
    for (size_t t = 64 * 3; t < m.indices.size(); t += 3) {
        const Vec3 a = vertex(m.indices[t]), b = vertex(m.indices[t + 1]), c = vertex(m.indices[t + 2]);
        EXPECT_GT(Dot(Cross(b - a, c - a), normal(m.indices[t])), 0.0f) << "cap triangle " << t / 3;
        EXPECT_NEAR(std::abs(normal(m.indices[t]).y), 1.0f, 1e-6f);
    }
    EXPECT_TRUE(BuildFrustumMesh({0, 0, 0}, {0, 0, 0}, 2.0f, 0.0f).indices.empty());
    EXPECT_TRUE(BuildFrustumMesh({0, 0, 0}, {0, 1, 0}, 0.0f, 0.0f).indices.empty());
    // A draft above 45 degrees is used as 45.
    const MeshData steep = BuildFrustumMesh({0, 0, 0}, {10, 0, 0}, 1.0f, 80.0f);
    EXPECT_NEAR(Length(Vec3{steep.vertexData[32 * 6], steep.vertexData[32 * 6 + 1], steep.vertexData[32 * 6 + 2]} -
                       Vec3{10, 0, 0}),
                11.0f, 1e-4f);
}

TEST(FeatureMeshes, GateStartRadiusBottomsOutForALargeOverrun) {
    FeatureSet f;
    f.sprue.hasSprue = f.sprue.hasPartingPoint = true;
    Gate g;
    g.posX = 30.0f;
    RebuildGateAttachPoint(g, f.sprue, f.runnerPoints);
    f.gates.push_back(g);
    MouldParameters p;
    p.gateDiameter = 3.0f;     // rg 1.5
    p.gateDraftAngle = 10.0f;  // k = 0.176: rg/k = 8.5
    p.subRunnerDiameter = 5.0f;
    const struct {
        float overrun, startRadius;
    } cases[] = {{0.0f, 1.5f}, {4.0f, 1.5f - std::tan(10.0f * kDegToRad) * 4.0f}, {20.0f, 0.01f}};
    for (const auto& c : cases) {
        p.gateOverrun = c.overrun;
        const GateMeshes meshes = BuildGateMeshes(f, p);
        ASSERT_EQ(meshes.gates.size(), 1u);
        const MeshData& m = meshes.gates[0];
        ASSERT_FALSE(m.indices.empty());
        const Vec3 v0{m.vertexData[0], m.vertexData[1], m.vertexData[2]};
        EXPECT_NEAR(Length(v0 - Vec3{30.0f + c.overrun, 0, 0}), c.startRadius, 1e-4f) << c.overrun;
    }
    // A gate longer than the taper gets a sub-runner of its own radius.
    p.gateOverrun = 0.0f;
    const GateMeshes two = BuildGateMeshes(f, p);  // taper (2.5 - 1.5)/0.176 = 5.7 < 30
    EXPECT_FALSE(two.subRunners[0].indices.empty());
    // Without a parting point there is no attach point and no mesh.
    f.sprue.hasPartingPoint = false;
    RebuildGateAttachPoints(f);
    EXPECT_TRUE(BuildGateMeshes(f, p).gates[0].indices.empty());
}

TEST(FeatureMeshes, VentBarSpansPathAndOverruns) {
    Vent v;
    v.posX = 10.0f;
    RebuildVent(v, kSquare, {4.0f, 2.0f, 0.5f, 1.5f});  // path from x 10 to 60
    const MeshData m = BuildVentMesh(v);
    ASSERT_EQ(m.vertexData.size(), size_t(24 * 6));
    ASSERT_EQ(m.indices.size(), 36u);
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i < m.vertexData.size(); i += 6)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], m.vertexData[i + k]);
            hi[k] = std::max(hi[k], m.vertexData[i + k]);
        }
    EXPECT_NEAR(lo[0], 9.5f, 1e-4f);
    EXPECT_NEAR(hi[0], 61.5f, 1e-4f);
    EXPECT_NEAR(hi[1] - lo[1], 4.0f, 1e-4f) << "length is the vertical extent";
    EXPECT_NEAR(hi[2] - lo[2], 2.0f, 1e-4f) << "width runs across";
    // Each quad faces along its own normal.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        auto v3 = [&](std::uint32_t i) {
            return Vec3{m.vertexData[i * 6], m.vertexData[i * 6 + 1], m.vertexData[i * 6 + 2]};
        };
        const Vec3 a = v3(m.indices[t]), b = v3(m.indices[t + 1]), c = v3(m.indices[t + 2]);
        const Vec3 n{m.vertexData[m.indices[t] * 6 + 3], m.vertexData[m.indices[t] * 6 + 4],
                     m.vertexData[m.indices[t] * 6 + 5]};
        EXPECT_GT(Dot(Cross(b - a, c - a), n), 0.0f);
    }
    // A vent right above its outline point has no bar.
    Vent flat;
    flat.posX = 60.0f;
    RebuildVent(flat, kSquare, {4.0f, 2.0f, 0.5f, 0.5f});
    EXPECT_TRUE(BuildVentMesh(flat).indices.empty());
}
