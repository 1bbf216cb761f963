// Simplification that keeps closed meshes closed, and the index-level closedness test it relies on.
#include <gtest/gtest.h>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/Decimate.h"
#include "import/MeshImport.h"
#include "import/MeshTopology.h"
#include "import/ModelLoader.h"
#include "import/ObjReader.h"
#include "import/Simplify.h"
#include "import/StlReader.h"

namespace {

bool Near(std::size_t triangles, std::size_t target) {
    return triangles * 5 >= target * 4 && triangles * 5 <= target * 6;
}

MeshData ToMeshData(const testmeshes::Mesh& m) {
    MeshData mesh;
    mesh.positions = m.positions;
    mesh.indices = m.indices;
    const MeshBounds b = ComputeBounds(m.positions);
    for (int k = 0; k < 3; ++k) {
        mesh.boundsMin[k] = b.min[k];
        mesh.boundsMax[k] = b.max[k];
    }
    return mesh;
}

}  // namespace

TEST(MeshTopology, ClosedManifoldByIndices) {
    using testmeshes::Box;
    testmeshes::Mesh missing = Box(0, 0, 0, 1, 1, 1);
    missing.indices.resize(33);
    testmeshes::Mesh flipped = Box(0, 0, 0, 1, 1, 1);
    std::swap(flipped.indices[1], flipped.indices[2]);
    testmeshes::Mesh doubled = Box(0, 0, 0, 1, 1, 1);
    doubled.indices.insert(doubled.indices.end(), {0, 2, 1});
    testmeshes::Mesh flat = testmeshes::Tetrahedron();
    flat.positions[11] = 0.0f;  // the apex drops into the base plane: a sliver and flat triangles
    const struct {
        const char* name;
        testmeshes::Mesh mesh;
        bool closed;
    } cases[] = {
        {"box", Box(0, 0, 0, 1, 1, 1), true},
        {"two boxes", testmeshes::Append(Box(0, 0, 0, 1, 1, 1), Box(2, 0, 0, 3, 1, 1)), true},
        {"inward box", testmeshes::Flipped(Box(0, 0, 0, 1, 1, 1)), true},
        {"box with a hole", missing, false},
        {"one triangle turned", flipped, false},
        {"a triangle twice", doubled, false},
        {"flattened tetrahedron", flat, false},
        {"grid box", testmeshes::Welded(testmeshes::GridBox(0, 0, 0, 4, 2, 1, 3)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsClosedManifold(c.mesh.positions, c.mesh.indices), c.closed);
    }
}

// Edges the sewing would have to settle: more than two triangles on one edge, or two running the
// same way along it. Open edges of a mesh with holes are not among them.
TEST(MeshTopology, NonManifoldEdgesAreCounted) {
    using testmeshes::Box;
    testmeshes::Mesh open = Box(0, 0, 0, 1, 1, 1);
    open.indices.resize(33);
    testmeshes::Mesh fin = Box(0, 0, 0, 1, 1, 1);
    fin.positions.insert(fin.positions.end(), {0.5f, -1, 0});
    fin.indices.insert(fin.indices.end(), {0, 1, 8});  // a third triangle on the edge 0-1
    testmeshes::Mesh flipped = Box(0, 0, 0, 1, 1, 1);
    std::swap(flipped.indices[1], flipped.indices[2]);
    testmeshes::Mesh doubled = Box(0, 0, 0, 1, 1, 1);
    doubled.indices.insert(doubled.indices.end(), {0, 2, 1});
    // Two boxes sharing the edge 1-2 of the first (x = 1, z = 0): four triangles on it.
    testmeshes::Mesh touching = testmeshes::Append(Box(0, 0, 0, 1, 1, 1), Box(1, 0, -1, 2, 1, 0));
    for (std::uint32_t& i : touching.indices) {
        if (i == 8 + 4) i = 1;  // the second box's corner (1, 0, 0)
        if (i == 8 + 7) i = 2;  // and (1, 1, 0)
    }
    const struct {
        const char* name;
        testmeshes::Mesh mesh;
        std::size_t count;
    } cases[] = {
        {"tetrahedron", testmeshes::Tetrahedron(), 0},
        {"box", Box(0, 0, 0, 1, 1, 1), 0},
        {"box with a hole", open, 0},
        {"fin on an edge", fin, 1},
        {"one triangle turned", flipped, 3},
        {"a triangle twice", doubled, 3},
        {"boxes sharing an edge", touching, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountNonManifoldEdges(c.mesh.indices), c.count);
    }
}

TEST(Decimate, ThinClosedPartsStayClosedAndLandOnTheTarget) {
    // A 100 x 0.5 x 100 plate of 19,200 triangles beside a 100 mm cube: the clustering grid spans
    // both, so at 2,000 triangles its cells are taller than the plate is thick and both faces of
    // the plate fall into the same cells, tearing the surface. Edge collapses keep it closed.
    const testmeshes::Mesh plate = testmeshes::Welded(testmeshes::Append(
        testmeshes::GridBox(0, 0, 0, 100, 0.5f, 100, 40), testmeshes::GridBox(200, 0, 0, 300, 100, 100, 10)));
    ASSERT_TRUE(IsClosedManifold(plate.positions, plate.indices));
    ASSERT_EQ(plate.TriangleCount(), 20400u);

    std::vector<float> clusteredPositions;
    std::vector<std::uint32_t> clusteredIndices;
    SimplifyMesh(plate.positions, plate.indices, 2000, clusteredPositions, clusteredIndices);
    EXPECT_FALSE(IsClosedManifold(clusteredPositions, clusteredIndices)) << "the fault this guards against";

    for (std::size_t target : {2000u, 10000u}) {
        SCOPED_TRACE(target);
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
        ASSERT_TRUE(DecimateClosedMesh(plate.positions, plate.indices, target, positions, indices));
        EXPECT_TRUE(IsClosedManifold(positions, indices));
        EXPECT_TRUE(Near(indices.size() / 3, target)) << indices.size() / 3;
    }

    // Through the readers' last step, at Draft: a closed solid.
    const ModelLoadResult result = SimplifyAndSew(ToMeshData(plate), testmeshes::AtQuality(1));
    ASSERT_EQ(result.meshes.size(), 1u);
    EXPECT_TRUE(result.isClosed);
    EXPECT_TRUE(Near(result.meshes[0].indices.size() / 3, 2000)) << result.meshes[0].indices.size() / 3;
}

TEST(Decimate, CheckedCollapsesKeepASphereClosed) {
    const testmeshes::Mesh sphere = testmeshes::Sphere(50, 120, 60);  // 14,160 triangles
    ASSERT_TRUE(IsClosedManifold(sphere.positions, sphere.indices));
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    ASSERT_TRUE(DecimateWithCollapseChecks(sphere.positions, sphere.indices, 2000, positions, indices));
    EXPECT_TRUE(IsClosedManifold(positions, indices));
    EXPECT_TRUE(Near(indices.size() / 3, 2000)) << indices.size() / 3;
    // Nothing to do when the mesh is at or below the target: the caller keeps it.
    EXPECT_FALSE(DecimateClosedMesh(sphere.positions, sphere.indices, 20000, positions, indices));
    EXPECT_TRUE(indices.empty());
}

// The shared meshes at Draft, Normal and High: a mesh closed as read stays closed, and one larger
// than the level's target lands within a fifth of it. About 10 s in all.
TEST(Decimate, SharedClosedMeshesStayClosedAtEveryLevel) {
    const char* files[] = {"TR12J_OCC.stl", "fandisk.obj", "spot.obj"};
    for (const char* file : files) {
        REQUIRE_MODEL(path, file);
        for (int level : {1, 2, 3}) {
            SCOPED_TRACE(std::string(file) + " at level " + std::to_string(level));
            MeshData parsed;
            const std::string ext = ModelFileExtension(path);
            ASSERT_EQ(ext == "obj" ? ParseObjFile(path, parsed).error() : ParseStlFile(path, parsed).error(), "");
            const std::size_t input = parsed.indices.size() / 3;
            const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(level));
            ASSERT_EQ(result.outcome.error(), "");
            EXPECT_TRUE(result.isClosed);
            const std::size_t target = TargetTrianglesForQuality(level);
            const std::size_t triangles = result.meshes[0].indices.size() / 3;
            if (input > target)
                EXPECT_TRUE(Near(triangles, target)) << triangles;
            else
                EXPECT_EQ(triangles, input);
        }
    }
}

namespace {

double MeshVolume(const std::vector<float>& p, const std::vector<std::uint32_t>& idx) {
    double v = 0.0;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const float* a = &p[3 * idx[t]];
        const float* b = &p[3 * idx[t + 1]];
        const float* c = &p[3 * idx[t + 2]];
        v += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
              double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
              double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
             6.0;
    }
    return v;
}

}  // namespace

// Meshes large enough to be simplified in pieces on several cores: the pieces must meet again
// vertex for vertex (a seam left open or doubled fails the closedness test), the result lands on
// the target and keeps the shape's volume. Two shapes, and a piece of a shape (two spheres apart)
// where some pieces hold nothing of one body.
TEST(Decimate, LargeMeshesSimplifiedInPiecesStayClosed) {
    const struct {
        const char* name;
        testmeshes::Mesh mesh;
    } cases[] = {
        {"sphere", testmeshes::Sphere(50, 600, 300)},
        {"two spheres", testmeshes::Append(testmeshes::Sphere(30, 420, 210), [] {
             testmeshes::Mesh m = testmeshes::Sphere(30, 420, 210);
             for (std::size_t i = 0; i < m.positions.size(); i += 3) m.positions[i] += 100.0f;
             return m;
         }())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.mesh.TriangleCount(), 200000u) << "too small to be cut into pieces";
        ASSERT_TRUE(IsClosedManifold(c.mesh.positions, c.mesh.indices));
        const double volume = MeshVolume(c.mesh.positions, c.mesh.indices);
        for (std::size_t target : {2000u, 10000u}) {
            SCOPED_TRACE(target);
            std::vector<float> positions;
            std::vector<std::uint32_t> indices;
            DecimateStats stats;
            ASSERT_TRUE(
                DecimateClosedMesh(c.mesh.positions, c.mesh.indices, target, positions, indices, nullptr, &stats));
            // At 10,000 the pieces' result itself is kept: seams that did not meet would open it.
            if (target == 10000u) {
                EXPECT_TRUE(stats.fastPathClosed);
            }
            EXPECT_TRUE(IsClosedManifold(positions, indices));
            EXPECT_TRUE(Near(indices.size() / 3, target)) << indices.size() / 3;
            EXPECT_NEAR(MeshVolume(positions, indices), volume, 0.02 * volume);
        }
    }
}
