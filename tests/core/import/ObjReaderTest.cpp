/*
 * Feeds short OBJ texts to the reader and compares the triangles, vertex counts, bounds and
 * messages that come back. ParseObjFile is used where the raw indices matter, as it fills a
 * MeshData, while ReadObjFile gives the full load result with shape and error. Both start from a
 * path, so the texts are first written to a temporary folder.
 */
#include <gtest/gtest.h>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/ObjReader.h"

namespace {

struct ObjCase {
    const char* name;
    const char* text;
    // Zero-based and three to a triangle, whereas the faces in the text count from 1.
    std::vector<std::uint32_t> indices;
    // Counts the vertices kept, including those that no face uses.
    std::size_t vertices;
};

const char* const kNoGeometry = "OBJ: no geometry found (need at least 'v' and 'f' records).";

}  // namespace

TEST(ObjReader, FacesAreFannedAndIndexedLikeTheFormatSays) {
    // Negative indices count back from the vertices read so far: with four read, "f -4 -3 -1"
    // means 0, 1 and 3. Corners that cannot be used are dropped before the rest is cut, so "f 1 2
    // 9 3" still gives one triangle. In the concave case the fourth corner points inward, and a
    // fan from the first would lay a triangle outside the outline; the cut runs between the second
    // and fourth corners instead.
    const ObjCase cases[] = {
        {"quad fans into two triangles", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", {0, 1, 2, 0, 2, 3}, 4},
        {"negative indices count back from the last vertex", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", {0, 1, 2}, 3},
        {"negative indices are relative to the vertices read so far",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\nv 0 0 1\nf -4 -3 -1\n",
         {0, 1, 2, 0, 1, 3},
         4},
        {"index 0 drops that corner", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 0 2 3 4\n", {0, 1, 2, 0, 2, 3}, 4},
        {"out-of-range index drops that corner", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 9 3\n", {0, 1, 2}, 3},
        {"v/vt/vn triples are read by their vertex number",
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3//1\n",
         {0, 1, 2},
         3},
        {"a repeated corner drops that fan triangle",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 2 3 4\n",
         {0, 1, 2, 0, 2, 3},
         4},
        {"comments, blank lines, CR LF and indentation",
         "# header\r\n\r\n   v 0 0 0 1\r\n\tv 1 0 0 0.5 0.5 0.5\r\nv 0 1 0\r\n  # note\r\nf 1 2 3\r\n",
         {0, 1, 2},
         3},
        {"a vertex line with two numbers is ignored", "v 0 0 0\nv 1 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {0, 1, 2}, 3},
        {"unused vertices stay", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nf 1 2 3\n", {0, 1, 2}, 4},
        {"records are case-sensitive and other records are ignored",
         "V 9 9 9\nv 0 0 0\nv 1 0 0\nv 0 1 0\nF 1 2 3\ng part\ns 1\nusemtl x\nl 1 2\nf 1 2 3\n",
         {0, 1, 2},
         3},
        {"tokens without digits are skipped", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf x 1 - 2 3\n", {0, 1, 2}, 3},
        {"a face goes on after a backslash at the end of its line",
         "v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nv 0 1 0\r\nf 1 2 \\\r\n  3 4\r\nf 1 2 3\n",
         {0, 1, 2, 0, 2, 3, 0, 1, 2},
         4},
        {"a concave face is cut in its plane, not fanned",
         "v 0 0 0\nv 4 0 2\nv 0 0 4\nv 1 0 2\nf 1 2 3 4\n",
         {3, 0, 1, 1, 2, 3},
         4},
    };
    testsupport::TempDir dir;
    for (const ObjCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("model.obj");
        testsupport::WriteTextFile(path, c.text);
        MeshData mesh;
        ASSERT_EQ(ParseObjFile(path, mesh).error(), "");
        EXPECT_EQ(mesh.indices, c.indices);
        // Three floats per vertex. A short line such as "v 1 0" must not be counted, or the
        // numbers of the vertices after it would shift.
        EXPECT_EQ(mesh.positions.size(), 3 * c.vertices);
    }
}

TEST(ObjReader, FailuresCarryTheirMessages) {
    // None of these texts yields a triangle. The face without vertices also gets this general
    // message, not the one about an index out of range.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"vertices but no faces", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"},
        {"faces but no vertices", "f 1 2 3\n"},
        {"a face with two valid corners", "v 0 0 0\nv 1 0 0\nf 1 2\n"},
        {"empty file", ""},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("model.obj");
        testsupport::WriteTextFile(path, c.text);
        const ModelLoadResult result = ReadObjFile(path, testmeshes::AtQuality(0));
        EXPECT_EQ(result.outcome.error(), kNoGeometry);
        EXPECT_TRUE(result.meshes.empty());
        EXPECT_TRUE(result.shape.IsNull());
    }
    // An index past the vertices names itself and its line, whatever the line ends.
    const struct {
        const char* text;
        const char* error;
    } outOfRange[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf 1 2 9\n", "OBJ: face index 9 out of range at line 5 (3 vertices read by then)."},
        {"v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf -4 1 2\r\n",
         "OBJ: face index -4 out of range at line 4 (3 vertices read by then)."},
        {"# cut\rv 0 0 0\rv 1 0 0\rf 1 2 3\rv 0 1 0\r",
         "OBJ: face index 3 out of range at line 4 (2 vertices read by then)."},
    };
    for (const auto& c : outOfRange) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.File("model.obj");
        testsupport::WriteTextFile(path, c.text);
        const ModelLoadResult result = ReadObjFile(path, testmeshes::AtQuality(0));
        EXPECT_EQ(result.outcome.error(), c.error);
        EXPECT_TRUE(result.meshes.empty());
    }
    EXPECT_EQ(ReadObjFile(dir.File("absent.obj"), testmeshes::AtQuality(0)).outcome.error(), "OBJ: cannot open file.");
    // A folder must fail like a missing file. On Linux a directory can be opened for reading and
    // fails only at the read, so a successful open does not prove there is a file.
    EXPECT_EQ(ReadObjFile(dir.Path().string(), testmeshes::AtQuality(0)).outcome.error(), "OBJ: cannot open file.");
}

TEST(ObjReader, VerticesAreNotWeldedAndWidenTheBounds) {
    testsupport::TempDir dir;
    const std::string path = dir.File("tri.obj");
    // The first two vertices are the same point. Welding them would leave 3 vertices and turn the
    // two faces into the same triangle; kept apart they give 4 x 3 = 12 floats and two different
    // index triples.
    testsupport::WriteTextFile(path, "v -1 2 3\nv -1 2 3\nv 4 -5 6\nv 0 0 -7\nf 1 3 4\nf 2 3 4\n");
    const ModelLoadResult result = ReadObjFile(path, testmeshes::AtQuality(0));
    ASSERT_EQ(result.outcome.error(), "");
    const MeshData& mesh = result.meshes[0];
    EXPECT_EQ(mesh.positions.size(), 12u);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 2, 3, 1, 2, 3}));
    // The lowest x, y and z come from different vertices, so the bounds have to be widened per
    // axis. Small whole numbers are exact in float, which allows the plain equality below.
    const float expectedMin[3] = {-1, -5, -7}, expectedMax[3] = {4, 2, 6};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(mesh.boundsMin[k], expectedMin[k]);
        EXPECT_EQ(mesh.boundsMax[k], expectedMax[k]);
    }
    EXPECT_TRUE(result.hasShape);
}
