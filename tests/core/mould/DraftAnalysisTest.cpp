// Draft and undercut classes with areas computed by hand.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <vector>

#include "BoxMesh.h"
#include "records/MeshData.h"
#include "import/ShapeTriangles.h"
#include "mould/DraftAnalysis.h"
#include "mould/ShotReport.h"
#include "records/ModelObject.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

TopoDS_Shape Fused(const std::vector<TopoDS_Shape>& shapes) {
    TopoDS_Shape result = shapes.front();
    for (size_t i = 1; i < shapes.size(); ++i) result = BRepAlgoAPI_Fuse(result, shapes[i]).Shape();
    return result;
}

MeshData Tessellated(const TopoDS_Shape& shape) {
    BRepMesh_IncrementalMesh mesher(shape, 0.01, false, 0.05, false);
    MeshData mesh;
    AppendShapeTriangles(shape, mesh);
    return mesh;
}

ModelObject Part(const testmesh::Mesh& mesh) {
    ModelObject part;
    part.positions = mesh.positions;
    part.indices = mesh.indices;
    return part;
}

}  // namespace

// A 20 x 10 x 20 box: its walls drag, its top and bottom release; placed anywhere the areas
// follow the half each face is in.
TEST(DraftAnalysis, BoxAreasFollowItsPlacement) {
    struct Case {
        const char* name;
        Placement placement;
        double drafted, needsDraft, undercut;
    };
    const Case cases[] = {
        {"across the parting plane", {0, 0, 0}, 800, 800, 0},
        {"mirrored in X", {0, 0, 0, 0, 0, 0, 1, true, false}, 800, 800, 0},
        {"mirrored in Z and turned", {3, 0, -7, 30, 0, 0, 1, false, true}, 800, 800, 0},
        {"on the plane in half A", {0, 5, 0}, 800, 800, 0},
        {"in half A, clear of the plane", {0, 20, 0}, 400, 800, 400},  // its bottom is trapped
        {"in half B, clear of the plane", {0, -20, 0}, 400, 800, 400},
        {"lying on its side", {0, 0, 0, 0, 90, 0}, 400, 1200, 0},  // now 20 high, 10 deep
        {"scaled by two", {0, 0, 0, 0, 0, 0, 2}, 3200, 3200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelObject part = Part(testmesh::Box(-10, -5, -10, 10, 5, 10));
        part.placement = c.placement;
        const DraftResult r = AnalysePartDraft(part);
        ASSERT_EQ(r.classes.size(), 12u);
        EXPECT_NEAR(r.areas.drafted, c.drafted, 1e-3);
        EXPECT_NEAR(r.areas.needsDraft, c.needsDraft, 1e-3);
        EXPECT_NEAR(r.areas.undercut, c.undercut, 1e-3);
    }
}

// Overhangs: a face turned away from its pull, and faces shadowed by steel of the same half.
TEST(DraftAnalysis, OverhangsAreUndercutsWithTheirExactArea) {
    struct Case {
        const char* name;
        std::vector<TopoDS_Shape> blocks;
        double undercut;
    };
    const Case cases[] = {
        // A 40-long slab on a 20-long foot: the slab's underside beyond the foot (20 x 20, turned
        // away from the pull) and the foot's wall under it (10 x 20), which the trapped steel touches.
        {"overhang", {Box(0, 0, 0, 20, 10, 20), Box(0, 10, 0, 40, 20, 20)}, 600},
        // The slab on a foot under its middle: both undersides and both walls under them.
        {"mushroom", {Box(10, 0, 0, 30, 10, 20), Box(0, 10, 0, 40, 20, 20)}, 2 * 200 + 2 * 200},
        // A C lying open to +X: the upper plate's underside (30 x 20), the lower plate's top under it
        // (30 x 20, released by its angle but trapped) and the post's inner wall (10 x 20).
        {"C shape", {Box(0, 0, 0, 40, 5, 20), Box(0, 5, 0, 10, 15, 20), Box(0, 15, 0, 40, 20, 20)}, 1400},
        // The same C mirrored into half B.
        {"C shape in half B",
         {Box(0, 0, 0, 40, -5, 20), Box(0, -5, 0, 10, -15, 20), Box(0, -15, 0, 40, -20, 20)},
         1400},
        // A step releases: nothing hangs over anything.
        {"step", {Box(0, 0, 0, 40, 10, 20), Box(0, 10, 0, 20, 20, 20)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData mesh = Tessellated(Fused(c.blocks));
        ASSERT_FALSE(mesh.indices.empty());
        const DraftResult r = AnalyseDraft(mesh.positions, mesh.indices);
        EXPECT_NEAR(r.areas.undercut, c.undercut, 1e-3);
    }
}

// A frustum with 5 degrees of draft on its wall, standing on the parting plane in half A.
TEST(DraftAnalysis, FrustumWallAgainstTheRequiredDraft) {
    const double r1 = 20.0, h = 10.0, r2 = r1 - h * std::tan(5.0 * kPi / 180.0);
    const TopoDS_Shape cone = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), r1, r2, h).Shape();
    const MeshData mesh = Tessellated(cone);
    const double discs = kPi * (r1 * r1 + r2 * r2);
    const double wall = kPi * (r1 + r2) * std::hypot(h, r1 - r2);
    struct Case {
        float required;
        double drafted, needsDraft;
    };
    for (const Case& c : {Case{1.0f, discs + wall, 0.0}, Case{4.5f, discs + wall, 0.0}, Case{10.0f, discs, wall},
                          Case{5.5f, discs, wall}}) {
        SCOPED_TRACE(c.required);
        const DraftResult r = AnalyseDraft(mesh.positions, mesh.indices, c.required);
        EXPECT_NEAR(r.areas.drafted, c.drafted, 0.002 * (discs + wall));
        EXPECT_NEAR(r.areas.needsDraft, c.needsDraft, 0.002 * (discs + wall));
        EXPECT_EQ(r.areas.undercut, 0.0);
    }
}

TEST(DraftAnalysis, BrokenOrEmptyMeshesGiveNoAreas) {
    const testmesh::Mesh box = testmesh::Box(0, 0, 0, 1, 1, 1);
    std::vector<std::uint32_t> bad = box.indices;
    bad[4] = 99;
    for (const auto& [positions, indices] :
         {std::pair{box.positions, bad}, std::pair{std::vector<float>{}, std::vector<std::uint32_t>{}}}) {
        const DraftResult r = AnalyseDraft(positions, indices);
        EXPECT_EQ(r.classes.size(), indices.size() / 3);
        EXPECT_EQ(r.areas.drafted + r.areas.needsDraft + r.areas.undercut, 0.0);
    }
}

// The shadow on the parting plane counts overlapping triangles once.
TEST(ProjectedArea, UnionOfShadows) {
    struct Case {
        const char* name;
        std::vector<TopoDS_Shape> blocks;
        double area;
    };
    const Case cases[] = {
        {"box", {Box(-10, -5, -10, 10, 5, 10)}, 400},
        {"overlapping boxes", {Box(0, -5, 0, 20, 5, 20), Box(10, -5, 10, 30, 5, 30)}, 700},
        {"stacked, offset boxes", {Box(0, 0, 0, 20, 5, 20), Box(10, 5, 10, 30, 10, 30)}, 700},
        {"C shape", {Box(0, 0, 0, 40, 5, 20), Box(0, 5, 0, 10, 15, 20), Box(0, 15, 0, 40, 20, 20)}, 800},
        {"rotated square", {Box(-5, 0, -5, 5, 1, 5)}, 100},
        {"apart", {Box(0, 0, 0, 10, 1, 10), Box(20, 0, 0, 30, 1, 5)}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData mesh = Tessellated(Fused(c.blocks));
        EXPECT_NEAR(ProjectedArea(mesh.positions, mesh.indices), c.area, 1e-6 * c.area);
    }
    // A disc of radius 10 seen from above, from its exact shape.
    const TopoDS_Shape cylinder =
        BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), 10.0, 10.0 - 1e-3, 5.0).Shape();
    EXPECT_NEAR(ProjectedArea(cylinder), kPi * 100.0, 0.001 * kPi * 100.0);
    // Two crossing triangles of area 18 whose overlap is a hexagon of area 12: (2,0), (4,0), (5,2),
    // (4,4), (2,4), (1,2).
    const std::vector<float> star = {0, 0, 0, 6, 0, 0, 3, 0, 6, 0, 0, 4, 6, 0, 4, 3, 0, -2};
    EXPECT_NEAR(ProjectedArea(star, {0, 1, 2, 3, 5, 4}), 24.0, 1e-9);
}
