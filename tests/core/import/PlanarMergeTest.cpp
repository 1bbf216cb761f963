// Coplanar triangles joined into planar faces when a mesh becomes a solid: the solid must stay the
// same body (volume, validity, closedness, what a cut removes) with fewer faces, and curved or
// almost-flat areas must keep their triangles.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <functional>

#include "TestMeshes.h"
#include "import/MeshToSolid.h"
#include "import/Simplify.h"

namespace {

using testmeshes::Mesh;

// A heightfield block over [0, n] x [0, n]: flat bottom at z = 0, top at height(i, j) over each
// grid point, each cell and each side segment split into two triangles, all wound outward.
Mesh HeightfieldBlock(int n, const std::function<float(int, int)>& height) {
    Mesh m;
    const auto side = static_cast<std::uint32_t>(n + 1);
    auto top = [&](int i, int j) { return static_cast<std::uint32_t>(i) * side + static_cast<std::uint32_t>(j); };
    auto bottom = [&](int i, int j) { return side * side + top(i, j); };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) m.positions.insert(m.positions.end(), {float(i), float(j), height(i, j)});
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) m.positions.insert(m.positions.end(), {float(i), float(j), 0.0f});
    auto tri = [&m](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            tri(top(i, j), top(i + 1, j), top(i + 1, j + 1));
            tri(top(i, j), top(i + 1, j + 1), top(i, j + 1));
            tri(bottom(i, j), bottom(i + 1, j + 1), bottom(i + 1, j));
            tri(bottom(i, j), bottom(i, j + 1), bottom(i + 1, j + 1));
        }
    for (int k = 0; k < n; ++k) {
        // y = 0 and y = n along x, x = 0 and x = n along y.
        tri(bottom(k, 0), bottom(k + 1, 0), top(k + 1, 0));
        tri(bottom(k, 0), top(k + 1, 0), top(k, 0));
        tri(bottom(k, n), top(k + 1, n), bottom(k + 1, n));
        tri(bottom(k, n), top(k, n), top(k + 1, n));
        tri(bottom(0, k), top(0, k + 1), bottom(0, k + 1));
        tri(bottom(0, k), top(0, k), top(0, k + 1));
        tri(bottom(n, k), bottom(n, k + 1), top(n, k + 1));
        tri(bottom(n, k), top(n, k + 1), top(n, k));
    }
    return m;
}

// A tube (an annular prism) of `segments` sides, like a gear blank with a bore: each side of the
// outer and inner walls is a quad of two triangles; the ends are rings of quads between the walls.
Mesh Tube(int segments, float outer, float inner, float height) {
    Mesh m;
    const double pi = 3.14159265358979323846;
    const auto s = static_cast<std::uint32_t>(segments);
    // Vertex blocks: outer bottom, outer top, inner bottom, inner top.
    for (const float r : {outer, inner})
        for (const float z : {0.0f, height})
            for (int k = 0; k < segments; ++k)
                m.positions.insert(m.positions.end(), {static_cast<float>(r * std::cos(2 * pi * k / segments)),
                                                       static_cast<float>(r * std::sin(2 * pi * k / segments)), z});
    auto ob = [&](std::uint32_t k) { return k % s; };
    auto ot = [&](std::uint32_t k) { return s + k % s; };
    auto ib = [&](std::uint32_t k) { return 2 * s + k % s; };
    auto it = [&](std::uint32_t k) { return 3 * s + k % s; };
    auto quad = [&m](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    };
    for (std::uint32_t k = 0; k < s; ++k) {
        quad(ob(k), ob(k + 1), ot(k + 1), ot(k));  // outer wall, facing out
        quad(ib(k), it(k), it(k + 1), ib(k + 1));  // bore wall, facing the axis
        quad(ot(k), ot(k + 1), it(k + 1), it(k));  // top ring, facing +z
        quad(ob(k), ib(k), ib(k + 1), ob(k + 1));  // bottom ring, facing -z
    }
    return m;
}

TopoDS_Shape Build(const Mesh& m, bool merge) {
    const MeshBounds b = ComputeBounds(m.positions);
    MeshToSolidOptions options;
    options.mergeCoplanarFaces = merge;
    return MeshToSolid(m.positions, m.indices, b.min, b.max, nullptr, nullptr, options);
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

// The most wires on any one face: 1 for faces without holes.
int MostWires(const TopoDS_Shape& shape) {
    int most = 0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
        most = std::max(most, Count(f.Current(), TopAbs_WIRE));
    return most;
}

double RemovedFromBlock(const TopoDS_Shape& part) {
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-20, -20, -1), 40, 40, 10).Shape();
    BRepAlgoAPI_Cut cut(block, part);
    if (!cut.IsDone()) return -1.0;
    return Volume(block) - Volume(cut.Shape());
}

}  // namespace

TEST(PlanarMerge, CoplanarTrianglesBecomeFacesOfTheSameSolid) {
    const int n = 6;
    auto flat = [](int, int) { return 2.0f; };
    // One raised grid point: a six-sided dimple of slanted triangles, a hole in the flat top.
    auto bump = [](float rise) { return [rise](int i, int j) { return i == 3 && j == 3 ? 2.0f + rise : 2.0f; }; };
    // Two raised points whose dimples touch at one vertex: the flat top's outline would touch
    // itself there, so that region keeps its triangles (6 x 6 x 2 - 12 of them).
    auto twoBumps = [](int i, int j) { return (i == 2 && j == 2) || (i == 4 && j == 4) ? 3.0f : 2.0f; };
    const struct {
        const char* name;
        Mesh mesh;
        int faces;      // after merging
        int mostWires;  // 2: a face with one hole
    } cases[] = {
        {"gridded box", testmeshes::Welded(testmeshes::GridBox(-3, -2, 0, 5, 4, 3, 4)), 6, 1},
        {"flat heightfield", HeightfieldBlock(n, flat), 6, 1},
        {"one dimple", HeightfieldBlock(n, bump(1.0f)), 6 + 6, 2},
        {"dimples touching at a vertex", HeightfieldBlock(n, twoBumps), 5 + 12 + (n * n * 2 - 12), 1},
        // Curved walls keep every side; only the two triangles of each side join.
        {"tube with a bore", Tube(48, 10.0f, 4.0f, 5.0f), 48 + 48 + 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Shape triangles = Build(c.mesh, false);
        const TopoDS_Shape merged = Build(c.mesh, true);
        ASSERT_FALSE(merged.IsNull());
        ASSERT_EQ(merged.ShapeType(), TopAbs_SOLID);
        EXPECT_EQ(Count(triangles, TopAbs_FACE), static_cast<int>(c.mesh.TriangleCount()));
        EXPECT_EQ(Count(merged, TopAbs_FACE), c.faces);
        EXPECT_EQ(MostWires(merged), c.mostWires);
        EXPECT_TRUE(BRepCheck_Analyzer(merged).IsValid());
        EXPECT_TRUE(IsClosedShape(merged));
        const double volume = Volume(triangles);
        ASSERT_GT(volume, 0.0);
        EXPECT_NEAR(Volume(merged), volume, 1e-9 * volume);
        const double removedByTriangles = RemovedFromBlock(triangles);
        const double removedByMerged = RemovedFromBlock(merged);
        EXPECT_NEAR(removedByTriangles, volume, 1e-6 * volume);
        EXPECT_NEAR(removedByMerged, removedByTriangles, 1e-9 * volume);
    }
}

// Only exactly flat areas merge: a grid point lifted by a hair out of the top leaves its six
// triangles as they are, however small the lift, while the rest of the top still merges.
TEST(PlanarMerge, AlmostFlatAreasKeepTheirTriangles) {
    const struct {
        float rise;
        int faces;
    } cases[] = {{0.0f, 6}, {0.5f, 12}, {1e-3f, 12}, {1e-5f, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rise);
        const Mesh m = HeightfieldBlock(6, [&c](int i, int j) { return i == 3 && j == 3 ? 2.0f + c.rise : 2.0f; });
        const TopoDS_Shape merged = Build(m, true);
        EXPECT_EQ(Count(merged, TopAbs_FACE), c.faces);
        EXPECT_TRUE(BRepCheck_Analyzer(merged).IsValid());
        EXPECT_NEAR(Volume(merged), Volume(Build(m, false)), 1e-9 * 72.0);
    }
}
