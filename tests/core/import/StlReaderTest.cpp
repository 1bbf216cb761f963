#include <gtest/gtest.h>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/StlReader.h"

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

using testmeshes::BinaryStl;
using testmeshes::Box;
using testmeshes::WriteBytes;

namespace {

struct StlCase {
    const char* name;
    std::string bytes;
    std::string error;  // empty: success
    std::size_t vertices;
    std::size_t triangles;
};

}  // namespace

TEST(StlReader, FormatIsChosenBySizeAlone) {
    const auto cube = Box(0, 0, 0, 10, 20, 30);
    const std::string binary = BinaryStl(cube);
    std::string solidHeader = binary;
    solidHeader.replace(0, 11, "solid cube ");
    std::string zeroCount(80, ' ');
    zeroCount.append(4, '\0');
    // A header claiming 4,294,967,295 triangles before one record: read as text, nothing reserved.
    std::string hugeCount(80, ' ');
    hugeCount.append(4, '\xFF');
    hugeCount.append(50, '\0');

    const StlCase cases[] = {
        {"binary", binary, "", 8, 12},
        {"binary whose header starts with solid", solidHeader, "", 8, 12},
        {"ascii", testmeshes::AsciiStl(cube), "", 8, 12},
        {"binary with a trailing byte",
         binary + '\n',
         "STL: the binary file does not match its header: its header gives 12 triangles, which take 684 bytes, but "
         "the file has 685.",
         0, 0},
        {"binary cut by one byte",
         binary.substr(0, binary.size() - 1),
         "STL: the binary file is truncated: its header gives 12 triangles, which take 684 bytes, but the file has "
         "683.",
         0, 0},
        {"binary cut within its header", binary.substr(0, 100),
         "STL: the binary file is truncated: its header gives 12 triangles, which take 684 bytes, but the file has "
         "100.",
         0, 0},
        {"binary with no triangles", zeroCount, "STL: no triangles found.", 0, 0},
        {"binary claiming far more triangles than the file holds", hugeCount,
         "STL: the binary file is truncated: its header gives 4294967295 triangles, which take 214748364834 bytes, "
         "but the file has 134.",
         0, 0},
        {"binary-looking bytes whose first record is not numbers", std::string(80, '\0') + std::string(54, '\xFF'),
         "STL: no triangles found.", 0, 0},
        {"text cut inside its last vertex", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 1 2 3\nvertex 1 2",
         "STL (ascii): the file ends inside a vertex; it is truncated.", 0, 0},
        {"83 bytes is never binary", std::string(83, '\0'), "STL: no triangles found.", 0, 0},
        {"empty", "", "STL: empty file.", 0, 0},
        {"vertex with two numbers", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 1 2\nendloop\n",
         "STL (ascii): malformed vertex.", 0, 0},
        {"vertex with a word for a number", "solid x\n vertex 1 2 three\n", "STL (ascii): malformed vertex.", 0, 0},
        {"vertex that is not a number", "solid x\n vertex 1 2 nan\n", "STL (ascii): malformed vertex.", 0, 0},
    };
    testsupport::TempDir dir;
    for (const StlCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("model.stl");
        WriteBytes(path, c.bytes);
        MeshData mesh;
        EXPECT_EQ(ParseStlFile(path, mesh).error(), c.error);
        EXPECT_EQ(mesh.positions.size(), 3 * c.vertices);
        EXPECT_EQ(mesh.indices.size(), 3 * c.triangles);
        const ModelLoadResult result = ReadStlFile(path, testmeshes::AtQuality(0));
        EXPECT_EQ(result.outcome.error(), c.error);
        EXPECT_EQ(result.meshes.size(), c.error.empty() ? 1u : 0u);
        EXPECT_EQ(result.hasShape, c.error.empty());
    }
}

TEST(StlReader, MissingFileAndFolderCannotBeOpened) {
    testsupport::TempDir dir;
    for (const std::string& path : {dir.File("absent.stl"), dir.Path().string()}) {
        const ModelLoadResult result = ReadStlFile(path, testmeshes::AtQuality(0));
        EXPECT_EQ(result.outcome.error(), "STL: cannot open file.") << path;
        EXPECT_TRUE(result.meshes.empty());
        EXPECT_TRUE(result.shape.IsNull());
    }
}

TEST(StlReader, AsciiCubeWeldsToEightCornersAndSewsIntoASolid) {
    testsupport::TempDir dir;
    const std::string path = dir.File("cube.stl");
    testsupport::WriteTextFile(path, testmeshes::AsciiStl(Box(-5, 0, 2, 5, 4, 12)));
    const ModelLoadResult result = ReadStlFile(path, testmeshes::AtQuality(0));
    ASSERT_EQ(result.outcome.error(), "");
    ASSERT_EQ(result.meshes.size(), 1u);
    const MeshData& mesh = result.meshes[0];
    EXPECT_EQ(mesh.positions.size(), 24u);
    EXPECT_EQ(mesh.indices.size(), 36u);
    EXPECT_TRUE(mesh.vertexData.empty());
    const float expectedMin[3] = {-5, 0, 2}, expectedMax[3] = {5, 4, 12};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(mesh.boundsMin[k], expectedMin[k]);
        EXPECT_EQ(mesh.boundsMax[k], expectedMax[k]);
    }
    EXPECT_TRUE(result.hasShape);
    EXPECT_TRUE(result.isClosed);
    EXPECT_EQ(result.shape.ShapeType(), TopAbs_SOLID);
}

TEST(StlReader, AsciiNumbersInEveryCLocaleSpelling) {
    testsupport::TempDir dir;
    const std::string path = dir.File("spellings.stl");
    // Signs, exponents, a leading point, tabs and CR LF line ends.
    testsupport::WriteTextFile(path,
                               "solid s\r\n facet normal 0 0 1\r\n  outer loop\r\n"
                               "   vertex +1.5e1 -0 .25\r\n   vertex\t2E+1 0 0.25\r\n   vertex 15 1e1 -2.5e-1\r\n"
                               "  endloop\r\n endfacet\r\nendsolid s\r\n");
    MeshData mesh;
    ASSERT_EQ(ParseStlFile(path, mesh).error(), "");
    const std::vector<float> expected = {15, 0, 0.25f, 20, 0, 0.25f, 15, 10, -0.25f};
    EXPECT_EQ(mesh.positions, expected);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(StlReader, WeldMergesNearCornersAndDropsDegenerateFacets) {
    testmeshes::Mesh soup;
    // Facet 0 and 1 share an edge whose corners differ by float noise well under 0.000005;
    // facet 2 has two identical corners; facet 3 has a corner 0.00002 away, a separate vertex.
    soup.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1.000001f, 0, 0,        0, 1.000002f, 0, 1, 1, 0,
                      5, 5, 5, 5, 5, 5, 6, 5, 5, 0,         0, 0.00002f, 1, 0,         0, 0, 1, 0};
    soup.indices = {0, 1, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11};
    testsupport::TempDir dir;
    const std::string path = dir.File("soup.stl");
    WriteBytes(path, BinaryStl(soup));
    MeshData mesh;
    ASSERT_EQ(ParseStlFile(path, mesh).error(), "");
    // Vertices: 0,1,2 from facet 0, (1,1,0) from facet 1, (5,5,5) and (6,5,5) from the dropped
    // facet, and the lifted corner of facet 3.
    EXPECT_EQ(mesh.positions.size() / 3, 7u);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2, 6, 1, 2}));
    // The first corner seen keeps its exact coordinates.
    EXPECT_EQ(mesh.positions[3], 1.0f);
    EXPECT_EQ(mesh.positions[7], 1.0f);
    // The dropped facet's corners still widen the bounds.
    EXPECT_EQ(mesh.boundsMax[0], 6.0f);
}

// The map starts at the size it is told to expect and grows as keys arrive: whatever its start,
// every key keeps the index it was stored with and a repeated key finds it again.
TEST(StlReader, WeldMapGrowsFromAnyStartSizeAndKeepsEveryKey) {
    const int side = 40;  // 64,000 distinct keys, far beyond the smaller start sizes
    for (const std::size_t expected : {std::size_t(0), std::size_t(16), std::size_t(1000), std::size_t(64000)}) {
        SCOPED_TRACE(expected);
        WeldMap map(expected);
        const std::size_t startCapacity = map.Capacity();
        EXPECT_GE(startCapacity, 2 * expected);
        std::uint32_t next = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (int x = 0; x < side; ++x)
                for (int y = 0; y < side; ++y)
                    for (int z = 0; z < side; ++z) {
                        // Keys far apart in one coordinate as well as neighbours, negative too.
                        const std::int64_t kx = x * 4294967296ll - 7, ky = -y, kz = z * 100000;
                        const auto expectedIndex = static_cast<std::uint32_t>((x * side + y) * side + z);
                        bool inserted = false;
                        const std::uint32_t got = map.FindOrInsert(kx, ky, kz, next, inserted);
                        ASSERT_EQ(inserted, pass == 0);
                        ASSERT_EQ(got, expectedIndex);
                        if (inserted) ++next;
                    }
        EXPECT_EQ(map.Size(), std::size_t(side * side * side));
        EXPECT_GE(map.Capacity(), 2 * map.Size());
        if (expected < 1000) {
            EXPECT_GT(map.Capacity(), startCapacity);
        }
    }
}

// The reader's caches of recent corners and its batched look-ups must give exactly the weld of the
// quantised keys: facets in file order and shuffled, with corners repeated bit for bit, within the
// weld distance but not bit-equal, as -0 and +0, far more distinct corners than the caches hold,
// a second copy 30 m away (keys beyond 32 bits, held apart from the near ones), and facets with a
// corner that is not a number among them (dropped whole, numbering nothing).
TEST(StlReader, WeldingMatchesTheQuantisedKeysWhateverTheOrder) {
    std::mt19937 random(7);
    const auto near = testmeshes::Welded(testmeshes::GridBox(-30, -20, -0.5f, 30, 20, 0.5f, 60));
    auto grid = near;
    for (std::size_t v = 0; v < near.VertexCount(); ++v) {
        const float far[3] = {near.positions[3 * v] + 30000.0f, near.positions[3 * v + 1] - 25000.0f,
                              near.positions[3 * v + 2]};
        grid.positions.insert(grid.positions.end(), far, far + 3);
    }
    for (const std::uint32_t i : near.indices)
        grid.indices.push_back(i + static_cast<std::uint32_t>(near.VertexCount()));
    for (const bool shuffled : {false, true}) {
        SCOPED_TRACE(shuffled);
        testmeshes::Mesh soup;
        std::vector<std::size_t> order(grid.TriangleCount());
        for (std::size_t t = 0; t < order.size(); ++t) order[t] = t;
        if (shuffled) std::shuffle(order.begin(), order.end(), random);
        std::uniform_int_distribution<int> pick(0, 3);
        std::uniform_int_distribution<int> spoil(0, 40);
        std::vector<bool> dropped;
        for (const std::size_t t : order) {
            const bool notANumber = spoil(random) == 0;
            dropped.push_back(notANumber);
            for (int k = 0; k < 3; ++k) {
                const float* p = &grid.positions[3 * grid.indices[3 * t + k]];
                float q[3] = {p[0], p[1], p[2]};
                const int variant = pick(random);
                // Same key, other bits (far out, the next float is a key of its own).
                if (variant == 1 && std::fabs(q[0]) < 1000.0f) q[0] = std::nextafter(q[0], 1e9f);
                if (variant == 2 && q[2] == 0.0f) q[2] = -0.0f;
                if (notANumber && k == 2) q[1] = std::nanf("");
                soup.indices.push_back(static_cast<std::uint32_t>(soup.VertexCount()));
                soup.positions.insert(soup.positions.end(), q, q + 3);
            }
        }
        // The reference: a vertex per quantised key, numbered in order of first use.
        std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::uint32_t> keys;
        std::vector<std::uint32_t> expected;
        for (std::size_t v = 0; v < soup.VertexCount(); ++v) {
            if (dropped[v / 3]) continue;
            const float* q = &soup.positions[3 * v];
            const auto key = std::make_tuple(QuantiseWeldCoordinate(q[0]), QuantiseWeldCoordinate(q[1]),
                                             QuantiseWeldCoordinate(q[2]));
            expected.push_back(keys.emplace(key, static_cast<std::uint32_t>(keys.size())).first->second);
        }
        testsupport::TempDir dir;
        const std::string path = dir.File("soup.stl");
        WriteBytes(path, BinaryStl(soup));
        MeshData mesh;
        ASSERT_EQ(ParseStlFile(path, mesh).error(), "");
        ASSERT_GT(std::count(dropped.begin(), dropped.end(), true), 10);
        ASSERT_EQ(keys.size(), grid.VertexCount());
        EXPECT_EQ(mesh.positions.size() / 3, keys.size());
        EXPECT_EQ(mesh.indices, expected);
    }
}

TEST(StlReader, WeldQuantisationRoundsToTheNearestHundredThousandth) {
    const struct {
        float coordinate;
        std::int64_t key;
    } cases[] = {
        {0.0f, 0},        {1.0f, 100000},
        {0.000004f, 0},   {0.000006f, 1},
        {-0.000006f, -1}, {-1.0f, -100000},
        {2.5f, 250000},   {42949.671875f, 4294967296},  // beyond 32 bits: no longer the key of 0
    };
    for (const auto& c : cases) EXPECT_EQ(QuantiseWeldCoordinate(c.coordinate), c.key) << c.coordinate;
}

TEST(StlReader, NonFiniteBinaryFacetsAreDropped) {
    auto m = Box(0, 0, 0, 1, 1, 1);
    m.positions.insert(m.positions.end(), {std::nanf(""), 0, 0, INFINITY, 1, 1});
    m.indices.insert(m.indices.end(), {8, 1, 2, 9, 3, 4});
    testsupport::TempDir dir;
    const std::string path = dir.File("nan.stl");
    WriteBytes(path, BinaryStl(m));
    MeshData mesh;
    ASSERT_EQ(ParseStlFile(path, mesh).error(), "");
    EXPECT_EQ(mesh.indices.size(), 36u);
    EXPECT_EQ(mesh.positions.size(), 24u);
}

TEST(StlReader, QualityOffKeepsEveryTriangleAndDraftKeepsSmallMeshes) {
    const auto sphere = testmeshes::Sphere(10, 30, 26);  // 1,500 triangles
    ASSERT_EQ(sphere.TriangleCount(), 1500u);
    testsupport::TempDir dir;
    const std::string path = dir.File("sphere.stl");
    WriteBytes(path, BinaryStl(sphere));
    for (int quality : {0, 1}) {
        const ModelLoadResult result = ReadStlFile(path, testmeshes::AtQuality(quality));
        ASSERT_EQ(result.outcome.error(), "");
        EXPECT_EQ(result.meshes[0].indices.size(), sphere.indices.size()) << quality;
        EXPECT_EQ(result.meshes[0].positions, sphere.positions) << quality;
        EXPECT_TRUE(result.isClosed) << quality;
    }
}
