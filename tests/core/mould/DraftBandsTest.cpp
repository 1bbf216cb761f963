// Draft bands measured on each side of the parting line, shadows counted by area, and STEP parts
// judged by their exact surfaces; every expectation is computed by hand from the shape.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "records/MeshData.h"
#include "import/ModelBuild.h"
#include "import/ShapeTriangles.h"
#include "mould/DraftAnalysis.h"
#include "records/Placement.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

TopoDS_Shape Compound(const std::vector<TopoDS_Shape>& shapes) {
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& s : shapes) builder.Add(compound, s);
    return compound;
}

MeshData Tessellated(const TopoDS_Shape& shape) {
    BRepMesh_IncrementalMesh mesher(shape, 0.01, false, 0.05, false);
    MeshData mesh;
    AppendShapeTriangles(shape, mesh);
    return mesh;
}

// The shape's mesh judged triangle by triangle, as an STL part is.
std::function<DraftResult(float)> AsMesh(const TopoDS_Shape& shape) {
    return [mesh = Tessellated(shape)](float required) { return AnalyseDraft(mesh.positions, mesh.indices, required); };
}

// The shape written as a STEP file, imported, and analysed as the part it becomes.
std::function<DraftResult(float)> AsStepPart(const TopoDS_Shape& shape, const std::string& path,
                                            const Placement& placement = {}) {
    STEPControl_Writer writer;
    writer.Transfer(shape, STEPControl_AsIs);
    EXPECT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
    ImportedModel model = BuildImportedModel(path, ImportOptions{});
    EXPECT_EQ(model.outcome.error(), "");
    model.object.placement = placement;
    return [object = model.object](float required) { return AnalysePartDraft(object, required); };
}

double Rad(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

TEST(DraftBands, PartsJudgedOnEachSideOfThePartingLine) {
    testsupport::TempDir dir;
    struct Case {
        std::string name;
        std::function<DraftResult(float)> analyse;
        float required;
        double drafted, needsDraft, undercut;
        double tolerance;  // mm^2, on each figure (the released faces also within 0.1 %: a mesh's area is
                           // a little short of a curved surface's)
    };
    std::vector<Case> cases;

    // A frustum drafted 5 degrees for half A, standing from y = -5 to 13: its wall below the plane
    // leans the wrong way for half B.
    {
        const double r1 = 20.0, h = 18.0, r2 = r1 - h * std::tan(Rad(5)), r0 = r1 - 5.0 * std::tan(Rad(5));
        const double discs = kPi * (r1 * r1 + r2 * r2), wall = kPi * (r1 + r2) * std::hypot(h, r1 - r2);
        const double below = kPi * (r1 + r0) * std::hypot(5.0, r1 - r0);
        const TopoDS_Shape cone = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, -5, 0), gp_Dir(0, 1, 0)), r1, r2, h).Shape();
        cases.push_back({"frustum crossing the plane", AsMesh(cone), 1.0f, discs + wall - below, 0.0, below,
                         0.002 * (discs + wall)});
    }
    // A 40 x 20 x 40 cup from y = -10 to 10 open at the top, its 30 x 30 floor 2 mm below the plane:
    // the floor and the inner walls below the plane are undercuts of half B.
    {
        const TopoDS_Shape cup =
            BRepAlgoAPI_Cut(Box(-20, -10, -20, 20, 10, 20), Box(-15, -2, -15, 15, 11, 15)).Shape();
        cases.push_back({"cup with its floor below the plane", AsMesh(cup), 1.0f, 1600 + 700, 3200 + 1200, 900 + 240,
                         1e-3});
    }
    // A 20 x 2 x 20 plate on the plane with a 5 x 2 x 20 bar floating above one edge: the bar's
    // underside and the quarter of the plate's top under it are trapped, though each of the plate
    // top's two triangles has its centroid outside the shadow.
    cases.push_back({"plate partly shadowed",
                     AsMesh(Compound({Box(0, 0, 0, 20, 2, 20), Box(0, 6, 0, 5, 8, 20)})), 1.0f, 400 + 300 + 100,
                     160 + 100, 100 + 100, 2.0});

    // A cylinder of radius 10 and length 40 lying along Z; the exact band of "needs draft" around
    // its sides is 2 x 2 theta R L, plus the ends (vertical).
    const double R = 10.0, L = 40.0;
    for (const double cy : {0.0, 15.0})
        for (const float theta : {1.0f, 3.0f}) {
            const TopoDS_Shape cylinder =
                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, cy, -L / 2), gp_Dir(0, 0, 1)), R, L).Shape();
            const double band = 4.0 * Rad(theta) * R * L, ends = 2.0 * kPi * R * R;
            const double face = (kPi - 2.0 * Rad(theta)) * R * L;  // each of the released halves
            const std::string where = cy == 0.0 ? "across the plane" : "in half A";
            cases.push_back({"STEP cylinder " + where + " at " + std::to_string(theta),
                             AsStepPart(cylinder, dir.File("cylinder.step")), theta, cy == 0.0 ? 2 * face : face,
                             band + ends, cy == 0.0 ? 0.0 : face, 0.01 * band});
        }
    // The same cylinder built along X across the plane and placed in half A by its placement:
    // turned a quarter about Y, mirrored and raised by 15.
    {
        const TopoDS_Shape cylinder =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-L / 2, 0, 0), gp_Dir(1, 0, 0)), R, L).Shape();
        const double band = 4.0 * Rad(1.0) * R * L, face = (kPi - 2.0 * Rad(1.0)) * R * L;
        cases.push_back({"STEP cylinder placed in half A",
                         AsStepPart(cylinder, dir.File("placed.step"), {0, 15, 0, 90, 0, 0, 1, true, false}), 1.0f,
                         face, band + 2.0 * kPi * R * R, face, 0.01 * band});
    }
    // A sphere of radius 10: the zone |n . y| < sin(theta) has the area 4 pi R^2 sin(theta).
    for (const double cy : {0.0, 20.0})
        for (const float theta : {1.0f, 3.0f}) {
            const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(gp_Pnt(0, cy, 0), R).Shape();
            const double band = 4.0 * kPi * R * R * std::sin(Rad(theta));
            const double cap = 2.0 * kPi * R * R * (1.0 - std::sin(Rad(theta)));
            const std::string where = cy == 0.0 ? "across the plane" : "in half A";
            cases.push_back({"STEP sphere " + where + " at " + std::to_string(theta),
                             AsStepPart(sphere, dir.File("sphere.step")), theta, cy == 0.0 ? 2 * cap : cap, band,
                             cy == 0.0 ? 0.0 : cap, 0.01 * band});
        }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DraftResult r = c.analyse(c.required);
        EXPECT_NEAR(r.areas.drafted, c.drafted, std::max(c.tolerance, 1e-3 * c.drafted));
        EXPECT_NEAR(r.areas.needsDraft, c.needsDraft, c.tolerance);
        EXPECT_NEAR(r.areas.undercut, c.undercut, std::max(c.tolerance, 1e-3 * c.undercut));
    }
}

// The figures belong to the surface, not to how it is cut into triangles: splitting every triangle
// of a real part into sixteen leaves them where they were (a triangle judged whole by its centroid
// or by one ray changes its class when split).
TEST(DraftBands, RealPartFiguresDoNotDependOnTheTriangles) {
    const std::string path = testsupport::ModelPath("angle_block.STL");
    if (path.empty())
        GTEST_SKIP() << "angle_block.STL is not in the shared models folder (" << testsupport::ModelsDir() << ")";
    const ImportedModel model = BuildImportedModel(path, ImportOptions{MeshImportQuality::Off});
    ASSERT_EQ(model.outcome.error(), "");
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    WorldMesh(model.object, positions, indices);
    std::vector<float> fine = positions;
    std::vector<std::uint32_t> fineIndices = indices;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::uint32_t> next;
        for (size_t t = 0; t + 2 < fineIndices.size(); t += 3) {
            std::uint32_t v[3] = {fineIndices[t], fineIndices[t + 1], fineIndices[t + 2]}, m[3];
            for (int k = 0; k < 3; ++k) {
                m[k] = static_cast<std::uint32_t>(fine.size() / 3);
                for (int c = 0; c < 3; ++c) fine.push_back(0.5f * (fine[3 * v[k] + c] + fine[3 * v[(k + 1) % 3] + c]));
            }
            next.insert(next.end(), {v[0], m[0], m[2], m[0], v[1], m[1], m[2], m[1], v[2], m[0], m[1], m[2]});
        }
        fineIndices = std::move(next);
    }
    const DraftResult coarse = AnalyseDraft(positions, indices), split = AnalyseDraft(fine, fineIndices);
    const double total = coarse.areas.drafted + coarse.areas.needsDraft + coarse.areas.undercut;
    ASSERT_GT(total, 0.0);
    EXPECT_NEAR(split.areas.drafted + split.areas.needsDraft + split.areas.undercut, total, 1e-6 * total);
    EXPECT_GT(coarse.areas.undercut, 0.0);
    EXPECT_NEAR(split.areas.drafted, coarse.areas.drafted, 0.01 * total);
    EXPECT_NEAR(split.areas.needsDraft, coarse.areas.needsDraft, 0.01 * total);
    EXPECT_NEAR(split.areas.undercut, coarse.areas.undercut, 0.01 * total);
}

// The pieces shown in the viewport are the ones measured: none crosses the parting plane, and
// each class's pieces add up to its area.
TEST(DraftBands, PiecesShowWhatWasMeasured) {
    const double r1 = 20.0, h = 18.0, r2 = r1 - h * std::tan(Rad(5));
    const std::vector<std::pair<const char*, TopoDS_Shape>> shapes = {
        {"frustum crossing the plane",
         BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, -5, 0), gp_Dir(0, 1, 0)), r1, r2, h).Shape()},
        {"plate partly shadowed", Compound({Box(0, 0, 0, 20, 2, 20), Box(0, 6, 0, 5, 8, 20)})},
    };
    for (const auto& [name, shape] : shapes) {
        SCOPED_TRACE(name);
        const MeshData mesh = Tessellated(shape);
        DraftPieces pieces;
        const DraftResult r = AnalyseDraft(mesh.positions, mesh.indices, {}, 1.0f, &pieces);
        ASSERT_EQ(pieces.corners.size(), 9 * pieces.classes.size());
        double sums[3] = {0.0, 0.0, 0.0};
        for (size_t t = 0; t < pieces.classes.size(); ++t) {
            const float* c = &pieces.corners[9 * t];
            const double u[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]}, v[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            sums[static_cast<int>(pieces.classes[t])] += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            const float lo = std::min({c[1], c[4], c[7]}), hi = std::max({c[1], c[4], c[7]});
            EXPECT_FALSE(lo < -1e-4f && hi > 1e-4f) << "piece " << t << " from y " << lo << " to " << hi;
        }
        const double total = r.areas.drafted + r.areas.needsDraft + r.areas.undercut;
        EXPECT_NEAR(sums[0], r.areas.drafted, 1e-5 * total);
        EXPECT_NEAR(sums[1], r.areas.needsDraft, 1e-5 * total);
        EXPECT_NEAR(sums[2], r.areas.undercut, 1e-5 * total);
    }
}
