#include <gtest/gtest.h>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/StlReader.h"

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
        {"binary with a trailing byte reads as ascii", binary + '\n', "STL: no triangles found.", 0, 0},
        {"binary cut by one byte reads as ascii", binary.substr(0, binary.size() - 1), "STL: no triangles found.", 0,
         0},
        {"binary with no triangles", zeroCount, "STL: no triangles found.", 0, 0},
        {"binary claiming far more triangles than the file holds", hugeCount, "STL: no triangles found.", 0, 0},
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
        EXPECT_EQ(ParseStlFile(path, mesh), c.error);
        EXPECT_EQ(mesh.positions.size(), 3 * c.vertices);
        EXPECT_EQ(mesh.indices.size(), 3 * c.triangles);
        const ModelLoadResult result = ReadStlFile(path, testmeshes::AtQuality(0));
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.meshes.size(), c.error.empty() ? 1u : 0u);
        EXPECT_EQ(result.hasShape, c.error.empty());
    }
}

TEST(StlReader, MissingFileAndFolderCannotBeOpened) {
    testsupport::TempDir dir;
    for (const std::string& path : {dir.File("absent.stl"), dir.Path().string()}) {
        const ModelLoadResult result = ReadStlFile(path, testmeshes::AtQuality(0));
        EXPECT_EQ(result.error, "STL: cannot open file.") << path;
        EXPECT_TRUE(result.meshes.empty());
        EXPECT_TRUE(result.shape.IsNull());
    }
}

TEST(StlReader, AsciiCubeWeldsToEightCornersAndSewsIntoASolid) {
    testsupport::TempDir dir;
    const std::string path = dir.File("cube.stl");
    testsupport::WriteTextFile(path, testmeshes::AsciiStl(Box(-5, 0, 2, 5, 4, 12)));
    const ModelLoadResult result = ReadStlFile(path, testmeshes::AtQuality(0));
    ASSERT_EQ(result.error, "");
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
    ASSERT_EQ(ParseStlFile(path, mesh), "");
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
    ASSERT_EQ(ParseStlFile(path, mesh), "");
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
    ASSERT_EQ(ParseStlFile(path, mesh), "");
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
        ASSERT_EQ(result.error, "");
        EXPECT_EQ(result.meshes[0].indices.size(), sphere.indices.size()) << quality;
        EXPECT_EQ(result.meshes[0].positions, sphere.positions) << quality;
        EXPECT_TRUE(result.isClosed) << quality;
    }
}
