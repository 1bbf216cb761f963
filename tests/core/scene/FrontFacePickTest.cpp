// Picking that passes over triangles seen from behind (the fixture editor's), also under a
// mirrored placement, against the two-sided picking of the main viewport.
#include <gtest/gtest.h>

#include "BoxMesh.h"
#include "records/Alignment.h"

namespace {

ModelObject BoxModel() {
    const testmesh::Mesh box = testmesh::Box(-10, -10, -10, 10, 10, 10);
    ModelObject model;
    model.positions = box.positions;
    model.indices = box.indices;
    return model;
}

TEST(FrontFacePick, TrianglesSeenFromBehindAreNotHit) {
    const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 0, 1};  // a, b, c wind to the normal (0, -1, 0)
    float t = 0;
    EXPECT_TRUE(RayTriangle({0.2f, -5, 0.2f}, {0, 1, 0}, a, b, c, t, true)) << "seen from below: its front";
    EXPECT_FALSE(RayTriangle({0.2f, -5, 0.2f}, {0, 1, 0}, a, c, b, t, true)) << "seen from behind";
    EXPECT_TRUE(RayTriangle({0.2f, -5, 0.2f}, {0, 1, 0}, a, c, b, t)) << "two-sided by default";

    const struct {
        const char* name;
        bool mirrorX;
        Vec3 origin, target;
        bool hit;
    } cases[] = {
        {"outside, looking in", false, {0, 100, 0}, {0, 0, 0}, true},
        {"inside, looking out", false, {0, 0, 0}, {0, 100, 0}, false},
        {"mirrored, outside", true, {100, 0, 0}, {0, 0, 0}, true},
        {"mirrored, inside", true, {0, 0, 0}, {100, 0, 0}, false},
    };
    for (const auto& c0 : cases) {
        ModelObject model = BoxModel();
        model.placement.mirrorX = c0.mirrorX;
        const Ray ray{c0.origin, Normalize(c0.target - c0.origin)};
        float distance = 0;
        EXPECT_EQ(PickModelTriangle(model, ray, distance, true) >= 0, c0.hit) << c0.name;
        EXPECT_GE(PickModelTriangle(model, ray, distance), 0) << c0.name << " (two-sided)";
    }
    // The distance is measured in world space from the ray's origin.
    ModelObject scaled = BoxModel();
    scaled.placement.scale = 2.0f;
    float distance = 0;
    ASSERT_GE(PickModelTriangle(scaled, Ray{{0, 100, 0}, {0, -1, 0}}, distance, true), 0);
    EXPECT_NEAR(distance, 80.0f, 1e-3f);
}

}  // namespace
