/*
 * Checks that the extension of the file name picks the reader, whatever the file contains, and
 * that the reader's error reaches the caller. Texts are written under chosen names into a
 * temporary folder and loaded with LoadModelFile, so that name and content can disagree.
 */
#include <gtest/gtest.h>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/ModelLoader.h"

namespace {

// The dot is part of the message, so an empty extension reads '.'; "part" and "part." both expect
// that form.
std::string Unsupported(const std::string& ext) {
    return "Unsupported file extension: '." + ext + "'. Supported formats: STEP (.step/.stp), STL (.stl), OBJ (.obj), 3MF (.3mf).";
}

}  // namespace

TEST(ModelLoader, DispatchesByTheLowerCasedExtension) {
    testsupport::TempDir dir;
    const std::string stl = testmeshes::AsciiStl(testmeshes::Box(0, 0, 0, 1, 1, 1));
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const struct {
        const char* file;
        std::string content;
        std::string error;
    } cases[] = {
        {"part.STL", stl, ""},
        {"part.v2.Stl", stl, ""},
        {"part.OBJ", obj, ""},
        {"part.obj.stl", obj, "STL: no triangles found."},  // the last extension decides
        {"part.iges", stl, Unsupported("iges")},
        {"part.IGS", stl, Unsupported("igs")},
        {"part", stl, Unsupported("")},
        {"part.", stl, Unsupported("")},
        {"part.StP", stl, "STEP read failed (ReadFile)."},
        {"part.step", "", "STEP read failed (ReadFile)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.File(c.file);
        testsupport::WriteTextFile(path, c.content);
        const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0));
        EXPECT_EQ(result.outcome.error(), c.error);
        // Success gives exactly one mesh and failure none, so a caller must check the error before
        // it reads meshes[0].
        EXPECT_EQ(result.meshes.size(), c.error.empty() ? 1u : 0u);
        if (!c.error.empty()) {
            EXPECT_TRUE(result.shape.IsNull());
            EXPECT_FALSE(result.hasShape);
        }
    }
}

TEST(ModelLoader, ThreeArgumentFormUsesTheStoredQuality) {
    // Whatever level is stored, a 12-triangle cube is below every target and loads unchanged.
    testsupport::TempDir dir;
    const std::string path = dir.File("cube.stl");
    testmeshes::WriteBytes(path, testmeshes::BinaryStl(testmeshes::Box(0, 0, 0, 1, 1, 1)));
    const ModelLoadResult result = LoadModelFile(path, 0.05, 0.5);
    ASSERT_EQ(result.outcome.error(), "");
    // 12 triangles x 3 corners; any simplification would lower this count.
    EXPECT_EQ(result.meshes[0].indices.size(), 36u);
    EXPECT_TRUE(result.isClosed);
}
