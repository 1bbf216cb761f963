#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>

#include "TestMeshes.h"
#include "import/MeshImport.h"
#include "import/MeshToSolid.h"
#include "import/Simplify.h"

namespace {

TopoDS_Shape Sew(const testmeshes::Mesh& m) {
    const MeshBounds b = ComputeBounds(m.positions);
    return MeshToSolid(m.positions, m.indices, b.min, b.max);
}

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

int Count(const TopoDS_Shape& shape, TopAbs_ShapeEnum type) {
    int n = 0;
    for (TopExp_Explorer e(shape, type); e.More(); e.Next()) ++n;
    return n;
}

}  // namespace

TEST(MeshToSolid, TetrahedronBecomesASolid) {
    const TopoDS_Shape shape = Sew(testmeshes::Tetrahedron());
    ASSERT_FALSE(shape.IsNull());
    EXPECT_EQ(shape.ShapeType(), TopAbs_SOLID);
    EXPECT_EQ(Count(shape, TopAbs_FACE), 4);
    EXPECT_NEAR(Volume(shape), 1000.0 / 6.0, 1e-6);
}

TEST(MeshToSolid, InwardWoundMeshesGiveTheSamePositiveVolume) {
    const struct {
        const char* name;
        testmeshes::Mesh mesh;
        double volume;
    } cases[] = {
        {"tetrahedron", testmeshes::Tetrahedron(), 1000.0 / 6.0},
        {"box", testmeshes::Box(-10, 0, 5, 30, 20, 15), 40.0 * 20 * 10},
        {"sphere", testmeshes::Sphere(10, 24, 12), 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Shape outward = Sew(c.mesh);
        const TopoDS_Shape inward = Sew(testmeshes::Flipped(c.mesh));
        ASSERT_EQ(outward.ShapeType(), TopAbs_SOLID);
        ASSERT_EQ(inward.ShapeType(), TopAbs_SOLID);
        const double v = Volume(outward);
        EXPECT_GT(v, 0.0);
        EXPECT_NEAR(Volume(inward), v, 1e-6 * v);
        if (c.volume > 0) {
            EXPECT_NEAR(v, c.volume, 1e-6 * c.volume);
        }
    }
}

// Every triangle with corners of its own: nothing is joined by index, the sewing does it all.
testmeshes::Mesh Soup(const testmeshes::Mesh& m) {
    testmeshes::Mesh soup;
    for (std::uint32_t i : m.indices) {
        soup.indices.push_back(static_cast<std::uint32_t>(soup.VertexCount()));
        soup.positions.insert(soup.positions.end(), m.positions.begin() + 3 * i, m.positions.begin() + 3 * i + 3);
    }
    return soup;
}

TEST(MeshToSolid, WeldedAndUnweldedMeshesGiveTheSameValidSolid) {
    const auto sphere = testmeshes::Sphere(10, 24, 12);
    const struct {
        const char* name;
        testmeshes::Mesh mesh;
    } cases[] = {
        {"welded", sphere},
        {"unwelded", Soup(sphere)},
        {"unwelded inward", Soup(testmeshes::Flipped(sphere))},
    };
    const double expected = Volume(Sew(sphere));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Shape shape = Sew(c.mesh);
        ASSERT_EQ(shape.ShapeType(), TopAbs_SOLID);
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_EQ(Count(shape, TopAbs_FACE), 24 * 11 * 2);
        EXPECT_NEAR(Volume(shape), expected, 1e-6 * expected);
    }
}

TEST(MeshToSolid, SolidCutsFromABlock) {
    // The mould booleans rely on it: a block minus the sewn part loses exactly the part's volume.
    const auto part = testmeshes::Flipped(testmeshes::Sphere(10, 24, 12));
    const TopoDS_Shape solid = Sew(part);
    ASSERT_EQ(solid.ShapeType(), TopAbs_SOLID);
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-20, -20, -20), 40, 40, 40).Shape();
    BRepAlgoAPI_Cut cut(block, solid);
    ASSERT_TRUE(cut.IsDone());
    EXPECT_NEAR(Volume(cut.Shape()), 64000.0 - Volume(solid), 1e-3);
}

// A family mould or a part with a loose insert: each closed body becomes a solid of its own, wound
// outward whatever the file's winding, and the cut removes every one of them.
TEST(MeshToSolid, SeveralClosedBodiesBecomeACompoundOfSolidsThatCuts) {
    using testmeshes::Box;
    const auto boxes = testmeshes::Append(Box(0, 0, 0, 1, 1, 1), Box(5, 0, 0, 7, 1, 1));
    const auto mixed = testmeshes::Append(Box(0, 0, 0, 1, 1, 1), testmeshes::Flipped(Box(5, 0, 0, 7, 1, 1)));
    const struct {
        const char* name;
        testmeshes::Mesh mesh;
    } cases[] = {
        {"welded", boxes}, {"unwelded", Soup(boxes)}, {"one wound inward", mixed}, {"unwelded mixed", Soup(mixed)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Shape shape = Sew(c.mesh);
        ASSERT_FALSE(shape.IsNull());
        EXPECT_EQ(shape.ShapeType(), TopAbs_COMPOUND);
        EXPECT_EQ(Count(shape, TopAbs_SOLID), 2);
        EXPECT_TRUE(IsClosedShape(shape));
        for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) EXPECT_GT(Volume(e.Current()), 0.0);
        EXPECT_NEAR(Volume(shape), 3.0, 1e-9);
        const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, -1), 10, 3, 3).Shape();
        BRepAlgoAPI_Cut cut(block, shape);
        ASSERT_TRUE(cut.IsDone());
        EXPECT_NEAR(Volume(cut.Shape()), 90.0 - 3.0, 1e-6);
    }
    // An open body beside a closed one: the closed one is a solid, the open shell stays a shell and
    // the whole is not closed.
    testmeshes::Mesh open = Box(5, 0, 0, 7, 1, 1);
    open.indices.resize(33);
    const TopoDS_Shape partly = Sew(testmeshes::Append(Box(0, 0, 0, 1, 1, 1), open));
    EXPECT_EQ(Count(partly, TopAbs_SOLID), 1);
    EXPECT_EQ(Count(partly, TopAbs_SHELL), 2);
    EXPECT_FALSE(IsClosedShape(partly));
}

// Open and repeated input must not reach the kernel's sewing as a whole: a mesh manifold by its
// indices is joined directly, repeated triangles are dropped, and only pieces with edges to join
// are sewn.
TEST(MeshToSolid, OpenAndRepeatedMeshesAreJoinedWithoutSewingEverything) {
    // 2,000 copies of one triangle: one face.
    testmeshes::Mesh copies;
    copies.positions = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    for (int i = 0; i < 2000; ++i) copies.indices.insert(copies.indices.end(), {0, 1, 2});
    MeshToSolidTimings timings;
    const MeshBounds b = ComputeBounds(copies.positions);
    const TopoDS_Shape one = MeshToSolid(copies.positions, copies.indices, b.min, b.max, &timings);
    EXPECT_EQ(Count(one, TopAbs_FACE), 1);
    EXPECT_EQ(timings.faceCount, 1);

    // A box with a doubled triangle is still one closed solid.
    testmeshes::Mesh doubled = testmeshes::Box(0, 0, 0, 2, 2, 2);
    doubled.indices.insert(doubled.indices.end(), {0, 2, 1, 0, 2, 1});
    const TopoDS_Shape box = Sew(doubled);
    EXPECT_TRUE(IsClosedShape(box));
    EXPECT_NEAR(Volume(box), 8.0, 1e-9);

    // A box whose +x side is a separate piece with its own corners (a crack along four edges):
    // the sewing joins it.
    testmeshes::Mesh cracked = testmeshes::Box(0, 0, 0, 2, 2, 2);
    const std::uint32_t base = static_cast<std::uint32_t>(cracked.VertexCount());
    for (std::uint32_t v : {1u, 2u, 6u, 5u})
        cracked.positions.insert(cracked.positions.end(), &cracked.positions[3 * v], &cracked.positions[3 * v] + 3);
    cracked.indices.resize(30);
    cracked.indices.insert(cracked.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    const TopoDS_Shape sewn = Sew(cracked);
    EXPECT_TRUE(IsClosedShape(sewn));
    EXPECT_NEAR(Volume(sewn), 8.0, 1e-9);
}

TEST(MeshToSolid, UnusableTrianglesAreSkippedSilently) {
    auto box = testmeshes::Box(0, 0, 0, 4, 4, 4);
    box.positions.insert(box.positions.end(), {0, 0, 0.00000001f});  // 1e-8 from corner 0
    box.indices.insert(box.indices.end(), {0, 0, 1, 0, 1, 99, 0, 8, 1});
    const TopoDS_Shape shape = Sew(box);
    ASSERT_FALSE(shape.IsNull());
    EXPECT_EQ(shape.ShapeType(), TopAbs_SOLID);
    // The box's twelve triangles, each side's two joined into one planar face.
    EXPECT_EQ(Count(shape, TopAbs_FACE), 6);
    EXPECT_NEAR(Volume(shape), 64.0, 1e-9);
}

TEST(MeshToSolid, UnusableMeshesGiveANullShape) {
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    const struct {
        const char* name;
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
    } cases[] = {
        {"no indices", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {}},
        {"two indices", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1}},
        {"two vertices", {0, 0, 0, 1, 0, 0}, {0, 1, 0}},
        {"only repeated corners", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 2, 2, 1}},
        {"only out-of-range corners", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 3}},
        {"only tiny edges", {0, 0, 0, 0.00000005f, 0, 0, 0, 1, 0}, {0, 1, 2}},
    };
    for (const auto& c : cases) EXPECT_TRUE(MeshToSolid(c.positions, c.indices, lo, hi).IsNull()) << c.name;
}

TEST(MeshToSolid, ToleranceScalesWithThePartSize) {
    const struct {
        float extent;
        double tolerance;
    } cases[] = {{100.0f, 0.001}, {0.0f, 0.000001}, {0.01f, 0.000001}, {20000.0f, 0.1}, {5000.0f, 0.05}};
    for (const auto& c : cases) {
        const float lo[3] = {-1, 2, 3}, hi[3] = {-1 + c.extent / 2, 2 + c.extent, 3};
        EXPECT_NEAR(SewingTolerance(lo, hi), c.tolerance, c.tolerance * 1e-6) << c.extent;
    }
}

// A single sewn shell with a hole still wraps into a solid; only a watertight one counts as closed,
// so an open mesh gets the user's warning instead of passing as a mould-ready solid.
TEST(MeshToSolid, OnlyWatertightSolidsCountAsClosed) {
    testmeshes::Mesh openBox = testmeshes::Box(0, 0, 0, 10, 10, 10);
    openBox.indices.resize(openBox.indices.size() - 3);  // one triangle of the +x side missing
    const struct {
        const char* name;
        testmeshes::Mesh mesh;
        bool watertight;
        bool closed;
    } cases[] = {
        {"tetrahedron", testmeshes::Tetrahedron(), true, true},
        {"box", testmeshes::Box(0, 0, 0, 10, 10, 10), true, true},
        {"inward box", testmeshes::Flipped(testmeshes::Box(0, 0, 0, 10, 10, 10)), true, true},
        {"sphere", testmeshes::Sphere(5, 24, 12), true, true},
        {"box with a hole", openBox, false, false},
        // Two watertight bodies: a compound of two solids, closed.
        {"two boxes", testmeshes::Append(testmeshes::Box(0, 0, 0, 1, 1, 1), testmeshes::Box(5, 0, 0, 6, 1, 1)), true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData mesh;
        mesh.positions = c.mesh.positions;
        mesh.indices = c.mesh.indices;
        const MeshBounds b = ComputeBounds(mesh.positions);
        for (int k = 0; k < 3; ++k) {
            mesh.boundsMin[k] = b.min[k];
            mesh.boundsMax[k] = b.max[k];
        }
        const ModelLoadResult result = SimplifyAndSew(mesh, testmeshes::AtQuality(0));
        ASSERT_TRUE(result.hasShape);
        EXPECT_EQ(IsWatertight(result.shape), c.watertight);
        EXPECT_EQ(result.isClosed, c.closed);
    }
    // The hole does not stop the shell from being wrapped into a solid: the flag is what tells.
    EXPECT_EQ(Sew(openBox).ShapeType(), TopAbs_SOLID);
}
