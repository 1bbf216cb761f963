// Meshes that arrive with defects the kernel's sewing must settle (T-junctions, non-manifold edges,
// unwelded seams, cracks whose sides have their vertices at different places, triangles wound
// the wrong way): only the faces around the defects go to the sewing, and the sewn patch is
// joined with the rest into the same closed, valid solid that sewing the whole mesh gives.
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>

#include "TestMeshes.h"
#include "import/MeshToSolid.h"
#include "import/MeshTopology.h"
#include "import/Simplify.h"

namespace {

using testmeshes::GridBox;
using testmeshes::Mesh;
using testmeshes::Welded;

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// The volume the triangles enclose, by the divergence theorem (positive when wound outward).
double MeshVolume(const Mesh& m) {
    double sum = 0.0;
    for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
        const float* p = &m.positions[3 * m.indices[3 * t]];
        const float* q = &m.positions[3 * m.indices[3 * t + 1]];
        const float* r = &m.positions[3 * m.indices[3 * t + 2]];
        sum += double(p[0]) * (double(q[1]) * r[2] - double(q[2]) * r[1]) -
               double(p[1]) * (double(q[0]) * r[2] - double(q[2]) * r[0]) +
               double(p[2]) * (double(q[0]) * r[1] - double(q[1]) * r[0]);
    }
    return sum / 6.0;
}

// Triangle t = (a, b, c) gets the midpoint m of its edge a-b as a corner: (a, m, c) and (m, b, c).
// The neighbour across a-b does not know m, so its edge b-a runs along the free edges a-m and m-b.
Mesh WithTJunction(Mesh m, std::size_t t) {
    const std::uint32_t a = m.indices[3 * t], b = m.indices[3 * t + 1], c = m.indices[3 * t + 2];
    const auto mid = static_cast<std::uint32_t>(m.VertexCount());
    for (int k = 0; k < 3; ++k) m.positions.push_back(0.5f * (m.positions[3 * a + k] + m.positions[3 * b + k]));
    m.indices[3 * t + 1] = mid;
    m.indices.insert(m.indices.end(), {mid, b, c});
    return m;
}

// A testmeshes::Sphere whose triangles below the equator get equator corners of their own at the
// same places: two hemispheres whose free edges run along each other. `flipSouth` winds the
// southern one inward.
Mesh SplitAtEquator(Mesh m, int slices, int stacks, bool flipSouth = false) {
    const std::uint32_t ring = 1 + static_cast<std::uint32_t>((stacks / 2 - 1) * slices);
    const auto base = static_cast<std::uint32_t>(m.VertexCount());
    for (int j = 0; j < slices; ++j)
        for (int k = 0; k < 3; ++k) m.positions.push_back(m.positions[3 * (ring + j) + k]);
    const std::size_t firstSouth = static_cast<std::size_t>(slices) * (1 + 2 * (stacks / 2 - 1));
    for (std::size_t i = 3 * firstSouth; i < m.indices.size(); ++i)
        if (m.indices[i] >= ring && m.indices[i] < ring + slices) m.indices[i] = base + (m.indices[i] - ring);
    if (flipSouth)
        for (std::size_t t = firstSouth; t < m.TriangleCount(); ++t)
            std::swap(m.indices[3 * t + 1], m.indices[3 * t + 2]);
    return m;
}

// A GridBox of n x n squares per side whose +z side is a grid of `top` x `top` squares instead:
// along the four edges of that side the two sides of the crack have vertices at different places.
Mesh BoxWithFinerTop(float size, int n, int top) {
    Mesh sides = GridBox(0, 0, 0, size, size, size, n);
    sides.indices.resize(sides.indices.size() / 6 * 5);  // the +z side is the last of six
    Mesh lid = GridBox(0, 0, 0, size, size, size, top);
    lid.indices.erase(lid.indices.begin(),
                      lid.indices.begin() + static_cast<std::ptrdiff_t>(lid.indices.size() / 6 * 5));
    return Welded(testmeshes::Append(sides, lid));
}

struct Solid {
    TopoDS_Shape shape;
    MeshToSolidTimings timings;
};

Solid Build(const Mesh& m, const MeshToSolidOptions& options) {
    Solid s;
    const MeshBounds b = ComputeBounds(m.positions);
    s.shape = MeshToSolid(m.positions, m.indices, b.min, b.max, &s.timings, nullptr, options);
    return s;
}

}  // namespace

TEST(LocalSewing, DefectsAreSewnLocallyIntoTheSolidTheWholeSewingGives) {
    const Mesh sphere = testmeshes::Sphere(10, 32, 32);
    const double sphereVolume = MeshVolume(sphere);
    Mesh oneFlipped = sphere;
    std::swap(oneFlipped.indices[3 * 300 + 1], oneFlipped.indices[3 * 300 + 2]);
    const Mesh box = Welded(GridBox(0, 0, 0, 10, 10, 10, 16));
    const struct {
        const char* name;
        Mesh mesh;
        double volume;
    } cases[] = {
        {"T-junction on a box", WithTJunction(box, 700), 1000.0},
        {"T-junction on a sphere", WithTJunction(sphere, 500), sphereVolume},
        // The edge x = y = 10 is used by four triangles: non-manifold by its indices.
        {"two boxes sharing an edge", Welded(testmeshes::Append(box, GridBox(10, 10, 0, 20, 20, 10, 16))), 2000.0},
        {"unwelded seam", SplitAtEquator(sphere, 32, 32), sphereVolume},
        {"unwelded seam between halves wound against each other", SplitAtEquator(sphere, 32, 32, true), sphereVolume},
        {"crack with vertices at different places", BoxWithFinerTop(10, 16, 7), 1000.0},
        {"one triangle wound the wrong way", oneFlipped, sphereVolume},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(CountNonManifoldEdges(c.mesh.indices) + (IsClosedManifold(c.mesh.positions, c.mesh.indices) ? 0 : 1),
                  0u);
        for (const bool merge : {true, false}) {
            SCOPED_TRACE(merge ? "coplanar faces merged" : "a face per triangle");
            MeshToSolidOptions whole;
            whole.mergeCoplanarFaces = merge;
            whole.sewWholePieces = true;
            const Solid before = Build(c.mesh, whole);
            ASSERT_EQ(before.shape.ShapeType(), TopAbs_SOLID);
            ASSERT_TRUE(IsClosedShape(before.shape));
            EXPECT_NEAR(Volume(before.shape), c.volume, 1e-6 * c.volume);
            // Without rings around the defects, the sewing rebuilds vertices on the patch's
            // border (the seams' corners) and the faces beyond are built again on them.
            for (const int rings : {2, 0}) {
                if (merge && rings == 0) continue;
                SCOPED_TRACE(rings);
                MeshToSolidOptions local;
                local.mergeCoplanarFaces = merge;
                local.sewingRings = rings;
                const Solid after = Build(c.mesh, local);
                ASSERT_EQ(after.shape.ShapeType(), TopAbs_SOLID);
                EXPECT_TRUE(IsClosedShape(after.shape));
                EXPECT_TRUE(BRepCheck_Analyzer(after.shape).IsValid());
                EXPECT_NEAR(Volume(after.shape), Volume(before.shape), 1e-6 * c.volume);
                EXPECT_FALSE(after.timings.sewedWholePieces);
                EXPECT_GT(after.timings.facesSewn, 0);
                EXPECT_LE(4 * after.timings.facesSewn, before.timings.facesSewn)
                    << after.timings.facesSewn << " of " << before.timings.facesSewn;
            }
        }
    }
}

// Pieces without an edge to join never reach the sewing, whatever sits beside them; a mesh whose
// every triangle has corners of its own is all defect and is sewn whole, as one patch.
TEST(LocalSewing, OnlyPiecesWithDefectsReachTheSewing) {
    const Mesh sphere = testmeshes::Sphere(10, 48, 24);
    Mesh soup;
    for (std::uint32_t i : sphere.indices) {
        soup.indices.push_back(static_cast<std::uint32_t>(soup.VertexCount()));
        soup.positions.insert(soup.positions.end(), sphere.positions.begin() + 3 * i,
                              sphere.positions.begin() + 3 * i + 3);
    }
    Mesh holed = Welded(GridBox(20, 0, 0, 30, 10, 10, 4));
    holed.indices.resize(holed.indices.size() - 3);
    const struct {
        const char* name;
        Mesh mesh;
        int sewn;
        int solids;
        bool closed;
    } cases[] = {
        {"a clean sphere", sphere, 0, 1, true},
        {"an open box beside a clean sphere", testmeshes::Append(sphere, holed), 0, 1, false},
        {"a T-junction box beside a clean sphere",
         testmeshes::Append(sphere, WithTJunction(Welded(GridBox(20, 0, 0, 30, 10, 10, 4)), 10)), -1, 2, true},
        {"an unwelded sphere", soup, static_cast<int>(sphere.TriangleCount()), 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshToSolidOptions options;
        options.mergeCoplanarFaces = false;
        const Solid s = Build(c.mesh, options);
        ASSERT_FALSE(s.shape.IsNull());
        int solids = 0;
        for (TopExp_Explorer e(s.shape, TopAbs_SOLID); e.More(); e.Next()) ++solids;
        EXPECT_EQ(solids, c.solids);
        EXPECT_EQ(IsClosedShape(s.shape), c.closed);
        EXPECT_TRUE(BRepCheck_Analyzer(s.shape).IsValid());
        EXPECT_FALSE(s.timings.sewedWholePieces);
        if (c.sewn >= 0) {
            EXPECT_EQ(s.timings.facesSewn, c.sewn);
        } else {
            // Only faces of the box: 96 triangles and one more from the T-junction.
            EXPECT_GT(s.timings.facesSewn, 0);
            EXPECT_LE(s.timings.facesSewn, 97);
        }
    }
}
