// Text STL and OBJ files are read a chunk at a time: hostile files end quickly with the format's
// message, words cut by a chunk boundary still read, and a huge file costs memory for its mesh
// only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/ModelLoader.h"
#include "import/ObjReader.h"
#include "import/StlReader.h"

namespace {

const char* const kNoTriangles = "STL: no triangles found.";
const char* const kNoGeometry = "OBJ: no geometry found (need at least 'v' and 'f' records).";
constexpr long long kTwoGigabytes = 2LL << 30;

// Writes `start` and makes the file `size` bytes long; the rest is a hole that costs no disk and
// reads as NUL bytes.
void WriteSparse(const std::string& path, const std::string& start, long long size) {
    testmeshes::WriteBytes(path, start);
    ASSERT_EQ(truncate(path.c_str(), size), 0);
}

std::string RandomBytes(std::size_t n) {
    std::mt19937 random(11);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// The resident memory the parse adds at its peak, in MB, measured in a child process so that the
// peak is the parse's own. -1 when the parse failed other than with `error`.
long PeakGrowthMegabytes(const std::function<std::string()>& parse, const std::string& error) {
    const pid_t child = fork();
    if (child == 0) {
        auto residentKb = [](const char* field) {
            std::ifstream status("/proc/self/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
            return -1L;
        };
        const long before = residentKb("VmRSS:");
        const bool ok = parse() == error;
        const long peak = residentKb("VmHWM:");
        _exit(ok ? static_cast<int>(std::min(250L, (peak - before) / 1024)) : 255);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(TextMeshStream, HostileFilesEndWithinSecondsWithTheFormatsMessage) {
    testsupport::TempDir dir;
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
    } cases[] = {
        {"2 GB sparse file", [](const std::string& p) { WriteSparse(p, "", kTwoGigabytes); }},
        {"NUL bytes", [](const std::string& p) { testmeshes::WriteBytes(p, std::string(3 << 20, '\0')); }},
        {"random bytes", [](const std::string& p) { testmeshes::WriteBytes(p, RandomBytes(3 << 20)); }},
        {"text with no facets",
         [](const std::string& p) { testmeshes::WriteBytes(p, Repeat("lorem ipsum dolor sit amet\n", 100000)); }},
        {"one word of 3 MB", [](const std::string& p) { testmeshes::WriteBytes(p, std::string(3 << 20, 'x')); }},
    };
    for (const auto& c : cases)
        for (const char* extension : {".stl", ".obj"}) {
            SCOPED_TRACE(std::string(c.name) + extension);
            const std::string path = dir.File(std::string("hostile") + extension);
            c.write(path);
            const auto start = std::chrono::steady_clock::now();
            const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            EXPECT_EQ(result.outcome.error(), std::string(extension) == ".stl" ? kNoTriangles : kNoGeometry);
            EXPECT_TRUE(result.meshes.empty());
            EXPECT_LT(seconds, 3.0);
            std::remove(path.c_str());
        }
}

// A file that starts like a mesh and goes on with 256 MB of NUL bytes is read to its end, in
// chunks: the parse's memory stays far below the file's size, and the mesh before the junk is kept.
TEST(TextMeshStream, AHugeFileIsReadInBoundedMemory) {
    testsupport::TempDir dir;
    const std::string stl = dir.File("huge.stl");
    // The text runs past the first 64 KB, which decide whether a file is text at all.
    WriteSparse(stl,
                "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
                "endfacet\n" +
                    Repeat("endsolid s\n", 8000),
                256LL << 20);
    const std::string obj = dir.File("huge.obj");
    WriteSparse(obj, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n" + Repeat("# padding\n", 8000), 256LL << 20);
    for (const bool isObj : {false, true}) {
        SCOPED_TRACE(isObj ? "obj" : "stl");
        const long growth = PeakGrowthMegabytes(
            [&] {
                MeshData mesh;
                const std::string error = isObj ? ParseObjFile(obj, mesh).error() : ParseStlFile(stl, mesh).error();
                return error.empty() && mesh.indices == std::vector<std::uint32_t>{0, 1, 2} ? std::string("read")
                                                                                            : error;
            },
            "read");
        EXPECT_GE(growth, 0);
        EXPECT_LT(growth, 64);
    }
}

// Every chunk size from the smallest up cuts the words of these files at every place; each must
// read exactly as the file read whole: the same vertices, bit for bit, the same triangles and the
// same message.
TEST(TextMeshStream, WordsCutByAChunkBoundaryStillRead) {
    const std::string stl =
        "solid s\r\n facet normal 0 0 1\r\n  outer loop\r\n"
        "   vertex +1.5e1 -0 .25\r\n   vertex\t2E+1 0 0.25\r\n   vertex 15 1e1 -2.5e-1\r\n"
        "  endloop\r\n endfacet\r\n facet normal 0 0 1\n outer loop\n vertex 0.000123456789 -7.25e-3 3\n"
        " vertex 1234.5678 0 3\n vertex 0 98765.4321 3\n endloop\n endfacet\nendsolid s\n";
    const std::string badStl = "solid s\nfacet\nouter loop\nvertex 1 2 3\nvertex 4 5 6\nvertex 7 8\n";
    const std::string obj =
        "\xEF\xBB\xBF# made by hand\r\nv 0.000123456789 -7.25e-3 3\r\nv 1234.5678 0 3 1\n  v\t0 98765.4321 3\n"
        "vt 0.5 0.5\nv 1 2\nv -1.5e+2 .5 +3\nf 1/1/1 2/1/1 3//1\nf -4 -3 -2 -1\ng part\nf 1 2 x 4 0 3\n";
    const struct {
        const char* name;
        const std::string& text;
        bool isObj;
        std::size_t triangles;
        std::string error;
    } cases[] = {
        {"stl", stl, false, 2, ""},
        {"stl with a short last vertex", badStl, false, 0, "STL (ascii): the file ends inside a vertex; it is truncated."},
        {"obj", obj, true, 5, ""},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.isObj ? "cut.obj" : "cut.stl");
        testmeshes::WriteBytes(path, c.text);
        MeshData whole;
        ASSERT_EQ(c.isObj ? ParseObjFile(path, whole).error() : ParseStlFile(path, whole).error(), c.error);
        EXPECT_EQ(whole.indices.size(), 3 * c.triangles);
        for (std::size_t chunk = 16; chunk <= c.text.size() + 1; ++chunk) {
            SCOPED_TRACE(chunk);
            MeshData cut;
            const std::string error = c.isObj ? ParseObjFileInChunks(path, cut, nullptr, chunk).error()
                                              : ParseStlFileInChunks(path, cut, nullptr, chunk).error();
            ASSERT_EQ(error, c.error);
            ASSERT_EQ(cut.positions, whole.positions);
            ASSERT_EQ(cut.indices, whole.indices);
        }
    }
    // The hand-read values of the OBJ, to show that the whole read is right as well.
    const std::string path = dir.File("values.obj");
    testmeshes::WriteBytes(path, obj);
    MeshData mesh;
    ASSERT_EQ(ParseObjFileInChunks(path, mesh, nullptr, 16).error(), "");
    const std::vector<float> positions = {0.000123456789f, -7.25e-3f, 3,    1234.5678f, 0, 3, 0,
                                          98765.4321f,     3,         -150, 0.5f,       3};
    EXPECT_EQ(mesh.positions, positions);
    // The last face (corners 1, 2, 4, 3) is not convex: it is cut by ear clipping, not fanned.
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3, 1, 3, 2, 0, 1, 2}));
}

// A word longer than a whole chunk (no mesh is written with one) keeps its first chunk of bytes
// and the rest is passed over, so a long run of junk never grows the memory.
TEST(TextMeshStream, AWordLongerThanAChunkKeepsItsStart) {
    testsupport::TempDir dir;
    const std::string path = dir.File("long.obj");
    testmeshes::WriteBytes(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/" + std::string(100, '7') + " 2 3\n");
    MeshData mesh;
    ASSERT_EQ(ParseObjFileInChunks(path, mesh, nullptr, 16).error(), "");
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
}
