// The shared real models: every format loads, with the counts the models are documented with.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>

#include <ctime>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/MeshTopology.h"
#include "import/ModelLoader.h"
#include "import/ObjReader.h"
#include "import/StlReader.h"

namespace {

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

int CountSolids(const TopoDS_Shape& shape) {
    int n = 0;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) ++n;
    return n;
}

}  // namespace

TEST(RealModels, MeshFilesParseWithTheirDocumentedCounts) {
    const struct {
        const char* file;
        std::size_t vertices;
        std::size_t triangles;
    } cases[] = {
        {"stanford-bunny.obj", 35947, 69451}, {"fandisk.obj", 6475, 12946},  {"spot.obj", 2930, 5856},
        {"angle_block.STL", 352, 704},  // binary although its header starts with "solid"
        {"TR12J_OCC.stl", 13441, 26966},      {"propeller.stl", 3689, 7374},  // ascii; its one degenerate facet is
                                                                              // dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        REQUIRE_MODEL(path, c.file);
        MeshData mesh;
        const std::string ext = path.substr(path.size() - 3);
        const std::string error = (ext == "obj") ? ParseObjFile(path, mesh).error() : ParseStlFile(path, mesh).error();
        ASSERT_EQ(error, "");
        EXPECT_EQ(mesh.positions.size() / 3, c.vertices);
        EXPECT_EQ(mesh.indices.size() / 3, c.triangles);
    }
}

TEST(RealModels, ClosedMeshesSewIntoSolids) {
    // Small enough to sew at full resolution.
    REQUIRE_MODEL(path, "angle_block.STL");
    const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0));
    ASSERT_EQ(result.outcome.error(), "");
    EXPECT_EQ(result.meshes[0].indices.size(), 3u * 704);
    EXPECT_TRUE(result.isClosed);
    EXPECT_GT(Volume(result.shape), 0.0);
}

TEST(RealModels, MeshesSimplifiedToDraftStillLoad) {
    const char* files[] = {"stanford-bunny.obj", "TR12J_OCC.stl"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        REQUIRE_MODEL(path, file);
        const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(1));
        ASSERT_EQ(result.outcome.error(), "");
        ASSERT_EQ(result.meshes.size(), 1u);
        const std::size_t triangles = result.meshes[0].indices.size() / 3;
        EXPECT_GT(triangles, 1000u);
        EXPECT_LT(triangles, 3000u);
        EXPECT_TRUE(result.hasShape);
    }
}

TEST(RealModels, StepPartsAreClosedWithPositiveVolumeInMillimetres) {
    const struct {
        const char* file;
        int solids;
        float minExtent;  // the largest bounding-box extent, millimetres
        float maxExtent;
    } cases[] = {
        {"screw.step", 1, 35, 50},
        {"bm2_ec_lever-A.stp", 1, 240, 260},  // written in metres
        {"box_sides.STEP", 10, 100, 2000},    // written in inches: ten placed instances of six parts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        REQUIRE_MODEL(path, c.file);
        const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0));
        ASSERT_EQ(result.outcome.error(), "");
        ASSERT_EQ(result.meshes.size(), 1u);
        EXPECT_TRUE(result.hasShape);
        EXPECT_TRUE(result.isClosed);
        EXPECT_EQ(CountSolids(result.shape), c.solids);
        EXPECT_GT(Volume(result.shape), 0.0);
        const MeshData& mesh = result.meshes[0];
        EXPECT_GT(mesh.indices.size(), 0u);
        float extent = 0;
        for (int k = 0; k < 3; ++k) extent = std::max(extent, mesh.boundsMax[k] - mesh.boundsMin[k]);
        EXPECT_GE(extent, c.minExtent);
        EXPECT_LE(extent, c.maxExtent);
        for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.positions.size() / 3);
        // Every face's nodes are placed by its location: the mesh spans what the kernel's own
        // bounding box of the placed triangulations spans.
        Bnd_Box box;
        BRepBndLib::Add(result.shape, box, true);
        box.SetGap(0.0);
        double lo[3], hi[3];
        box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh.boundsMin[k], lo[k], 0.01 * extent) << k;
            EXPECT_NEAR(mesh.boundsMax[k], hi[k], 0.01 * extent) << k;
        }
    }
}

TEST(RealModels, StepBoxLabelledOpenShellIsWatertight) {
    // The file calls its six faces an OPEN_SHELL, but they close: the kernel transfers a solid
    // of 20 mm cube volume, so the part counts as closed.
    REQUIRE_MODEL(path, "bug25169_box-openshell.stp");
    const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0));
    ASSERT_EQ(result.outcome.error(), "");
    EXPECT_TRUE(result.hasShape);
    EXPECT_EQ(result.shape.ShapeType(), TopAbs_SOLID);
    EXPECT_TRUE(result.isClosed);
    EXPECT_NEAR(Volume(result.shape), 8000.0, 1e-3);
}

// The open bunny (holes in its base, manifold by its indices) is joined without the kernel's
// sewing: seconds, not minutes (it took several minutes when every face went to the sewing). The
// propeller's one crack and one non-manifold edge still sew closed. Slow-ish: about 10 s in all.
TEST(RealModels, OpenAndNearlyClosedMeshesLoadQuicklyAtFullResolution) {
    const struct {
        const char* file;
        bool closed;
    } cases[] = {{"stanford-bunny.obj", false}, {"propeller.stl", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        REQUIRE_MODEL(path, c.file);
        // Processor time of the process, so a busy machine does not fail the test.
        const std::clock_t start = std::clock();
        const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0));
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        ASSERT_EQ(result.outcome.error(), "");
        EXPECT_TRUE(result.hasShape);
        EXPECT_EQ(result.isClosed, c.closed);
        EXPECT_LT(seconds, testsupport::TimeBudget(20.0));
    }
}

// The open bunny at every level of simplification: the simplifier must not fold it into an edge
// of more than two triangles (the bunny has none), since one such edge hands the whole piece to
// the kernel's sewing (over three minutes at High). Every level loads in seconds.
TEST(RealModels, SimplifiedOpenMeshGetsNoNonManifoldEdgeAndLoadsQuickly) {
    REQUIRE_MODEL(path, "stanford-bunny.obj");
    MeshData parsed;
    ASSERT_EQ(ParseObjFile(path, parsed).error(), "");
    ASSERT_EQ(CountNonManifoldEdges(parsed.indices), 0u);
    const struct {
        int quality;
        std::size_t target;
    } cases[] = {{1, 2000}, {2, 10000}, {3, 50000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        const std::clock_t start = std::clock();
        const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(c.quality));
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        ASSERT_EQ(result.outcome.error(), "");
        const std::vector<std::uint32_t>& indices = result.meshes[0].indices;
        EXPECT_EQ(CountNonManifoldEdges(indices), 0u);
        EXPECT_GE(indices.size() / 3 * 5, c.target * 4);
        EXPECT_LE(indices.size() / 3 * 5, c.target * 6);
        EXPECT_TRUE(result.hasShape);
        EXPECT_FALSE(result.isClosed);  // its holes stay open
        EXPECT_LT(seconds, testsupport::TimeBudget(10.0));
    }
}

// A concave-polygon OBJ (Rhino: n-gons with corners on their edges, continued lines, CR LF): each
// polygon is cut in its plane, so the part closes with its whole volume. A fan gave 57 triangles,
// an open surface and 23.8 % less volume.
TEST(RealModels, ConcavePolygonsCloseWithTheirWholeVolume) {
    REQUIRE_MODEL(path, "wallhole.obj");
    const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0));
    ASSERT_EQ(result.outcome.error(), "");
    EXPECT_EQ(result.meshes[0].indices.size(), 3u * 66);
    EXPECT_TRUE(result.isClosed);
    EXPECT_NEAR(Volume(result.shape), 3200.0 / 3.0, 1e-3);
}
