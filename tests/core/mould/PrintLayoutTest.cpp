// Mesh files of the halves for printing (STL and 3MF): Z up, each half on its back face with its
// parting face on top, the volume of the solid; 3MF read back through the importer.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <functional>

#include "MeshVolume.h"
#include "TestSupport.h"
#include "mould/Export.h"
#include "records/SceneDocument.h"
#include "import/StlReader.h"
#include "import/ThreeMfReader.h"
#include "mould/PrintLayout.h"
#include "mould/StlExport.h"
#include "mould/ThreeMfExport.h"

namespace {

constexpr double kPocketRadius = 10.0;

// A 120 x 40 x 120 half on its side of the parting plane with a round pocket of depth 15 opening
// on the parting face.
TopoDS_Shape Half(bool above) {
    // Half A fills y 0 to 40 and half B y -40 to 0. The pocket's cylinder points along +Y in both,
    // so it starts at 0 for A and at -15 for B, and either way has one end on the parting plane.
    const double y0 = above ? 0.0 : -40.0;
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-60, y0, -60), gp_Pnt(60, y0 + 40, 60)).Shape();
    const double pocketStart = above ? 0.0 : -15.0;
    const TopoDS_Shape pocket =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, pocketStart, 0), gp::DY()), kPocketRadius, 15.0).Shape();
    return BRepAlgoAPI_Cut(block, pocket).Shape();
}

// Takes the volume from the exact solid, not from a mesh, which makes it an independent reference
// for the files read back. With the default density of 1 the mass is the volume.
double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// The area of the flat, +Z-facing triangles lying at height z.
double UpFacingAreaAt(const MeshData& mesh, double z) {
    // A triangle counts only if all three corners lie within 0.001 of z, so walls that merely
    // touch the level with an edge or a corner stay out.
    double area = 0.0;
    const auto& p = mesh.positions;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const float* v[3] = {&p[mesh.indices[t] * 3], &p[mesh.indices[t + 1] * 3], &p[mesh.indices[t + 2] * 3]};
        bool flat = true;
        for (const float* q : v) flat = flat && std::abs(q[2] - z) < 1e-3;
        if (!flat) continue;
        // This is the z part of the cross product of two edges, twice the signed area seen from
        // above. Corners (0,0), (1,0), (0,1) give 1, hence an area of 0.5; the reverse order gives
        // -0.5.
        const double nz = (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[1][1] - v[0][1]) * (v[2][0] - v[0][0]);
        area += nz / 2.0;  // signed: +Z facing counts, -Z facing subtracts
    }
    return area;
}

}  // namespace

TEST(PrintLayout, HalvesLieOnTheirBackFacesWithThePartingFaceUp) {
    testsupport::TempDir dir;
    const double full = 120.0 * 120.0;
    const double opening = M_PI * kPocketRadius * kPocketRadius;
    // Wraps each format's writer and reader in one signature that returns the error text, empty on
    // success, so the same checks serve both formats.
    const struct {
        const char* name;
        std::function<std::string(const TopoDS_Shape&, const std::string&)> write;
        std::function<std::string(const std::string&, MeshData&)> read;
    } formats[] = {
        {"3mf",
         [](const TopoDS_Shape& s, const std::string& p) { return WriteThreeMfFile(s, p, 0.01, "half").error(); },
         [](const std::string& p, MeshData& m) { return ParseThreeMfFile(p, m).error(); }},
        {"stl",
         [](const TopoDS_Shape& s, const std::string& p) { return WriteStlFile(s, p, 0.01, true).error(); },
         [](const std::string& p, MeshData& m) { return ParseStlFile(p, m).error(); }},
    };
    for (const auto& format : formats) {
        for (bool above : {true, false}) {
            SCOPED_TRACE(std::string(format.name) + (above ? " half A" : " half B"));
            const TopoDS_Shape half = Half(above);
            const std::string path = dir.File(std::string(above ? "a." : "b.") + format.name);
            ASSERT_EQ(format.write(half, path), "");
            MeshData mesh;
            ASSERT_EQ(format.read(path, mesh), "");
            const double expected = Volume(half);
            // The solid holds 576000 - 4712 = about 571288 mm³, so the tolerance is about 1143.
            // That leaves room for the flat facets of the round wall but is well below the
            // pocket's 4712, so a lost pocket would show.
            EXPECT_NEAR(testsupport::MeshSignedVolume(mesh), expected, 0.002 * expected);  // positive: still outward-facing
            // The thickness of 40 lies along Y in the model and has to come out along Z in the
            // file.
            const double size[3] = {120, 120, 40};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(mesh.boundsMax[k] - mesh.boundsMin[k], size[k], 1e-3) << k;
            EXPECT_NEAR(mesh.boundsMin[2], 0.0, 1e-4);
            // The back face lies on the bed whole; the parting face, with the pocket's opening,
            // is the top.
            EXPECT_NEAR(UpFacingAreaAt(mesh, 0.0), -full, 1e-3 * full);
            // The opening takes about 314 off the full 14400 mm², more than ten times the
            // tolerance of 28.8, so a half lying on its parting face would fail here. The pocket's
            // floor, at z = 25, is not at this level and adds nothing.
            EXPECT_NEAR(UpFacingAreaAt(mesh, 40.0), full - opening, 2e-3 * full);
        }
    }
}

// A null shape has to come back as a readable reason, and the refused write must leave no file
// behind.
TEST(PrintLayout, NothingToWriteIsAReason) {
    testsupport::TempDir dir;
    EXPECT_EQ(WriteThreeMfFile(TopoDS_Shape(), dir.File("x.3mf"), 0.01, "half").error(),
              "the half has no triangles to write");
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.3mf")));
}

TEST(PrintLayout, ThreeMfHalvesNamedLikeTheStepOnes) {
    testsupport::TempDir dir;
    const ExportTargets targets = ExportTargetsFor(dir.File("mould.3mf"));
    EXPECT_EQ(targets.threeMfPathA, dir.File("mould_a.3mf"));
    EXPECT_EQ(targets.threeMfPathB, dir.File("mould_b.3mf"));
    SceneDocument doc;
    // Half A is pushed first, because the check at the end pairs halves[0] with path A and
    // halves[1] with path B.
    for (bool above : {true, false}) {
        ModelObject half;
        half.path = "half.step";
        half.sourceShape = Half(above);
        half.hasSolid = true;
        doc.halves.push_back(half);
    }
    std::vector<std::string> messages;
    ExportHalvesThreeMf(doc, targets.threeMfPathA, targets.threeMfPathB, 0.01,
                        [&](const ExportMessage& m) { messages.push_back(m.text); });
    // Comparing the whole list means the closing text must be the only message; a report about
    // either half would make it fail.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            ExportClosingText({targets.threeMfPathA, targets.threeMfPathB}, false)}));
    EXPECT_EQ(ExistingTargets(targets, HalfFileKind::ThreeMf),
              (std::vector<std::string>{targets.threeMfPathA, targets.threeMfPathB}));
    // The lookup goes by file kind: the 3MF files just written must not count as existing STEP
    // targets.
    EXPECT_TRUE(ExistingTargets(targets, HalfFileKind::Step).empty());
    for (int h = 0; h < 2; ++h) {
        MeshData mesh;
        ASSERT_EQ(ParseThreeMfFile(h == 0 ? targets.threeMfPathA : targets.threeMfPathB, mesh).error(), "");
        const double expected = Volume(doc.halves[static_cast<size_t>(h)].sourceShape);
        EXPECT_NEAR(testsupport::MeshSignedVolume(mesh), expected, 0.002 * expected) << h;
    }
}
