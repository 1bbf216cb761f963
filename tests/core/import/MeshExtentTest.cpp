// A mesh that reaches astronomically far from the origin is refused before it is simplified or
// sewn (sewing such faces took seconds), in the unit the file is read in.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/MeshImport.h"
#include "import/ModelLoader.h"

namespace {

// Follows the reach in the expected text, so each refused case states only its own figure in
// millimetres.
const std::string kTooFar =
    " mm from the origin, beyond the 1e+09 mm (1000 km) that any part stays within; it was not imported. Check "
    "the file and its unit.";

}  // namespace

TEST(MeshExtent, FarMeshesAreRefusedBeforeSewingInTheirUnit) {
    testsupport::TempDir dir;
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        // Neither STL nor OBJ has a standard field for the unit, so each case names one. The limit
        // applies to the scaled size: 2e6 m is 2e9 mm and refused, though the bare number 2e6 is
        // below 1e9.
        MeshUnit unit;
        // The reach is a magnitude: the corner at x = -3e9 is reported as 3e+09. In inches, 3e38
        // becomes about 7.6e39 mm, above the largest float of about 3.4e38, hence "infinity".
        std::string error;  // empty: imported
    } cases[] = {
        {"binary STL near 1e36", "far.stl", testmeshes::BinaryStl(testmeshes::Box(0, 0, 0, 1e36f, 1e36f, 1e36f)),
         MeshUnit::Millimetres, "The model reaches 1e+36" + kTooFar},
        {"one far corner of a text STL", "corner.stl",
         testmeshes::AsciiStl(testmeshes::Append(testmeshes::Box(0, 0, 0, 10, 10, 10),
                                                 testmeshes::Box(-3e9f, 0, 0, -3e9f + 1, 1, 1))),
         MeshUnit::Millimetres, "The model reaches 3e+09" + kTooFar},
        {"OBJ just beyond", "beyond.obj", "v 0 0 0\nv 1.5e9 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\nf 1 4 2\nf 2 4 3\n",
         MeshUnit::Millimetres, "The model reaches 1.5e+09" + kTooFar},
        {"metres that reach beyond once in millimetres", "metres.obj",
         "v 0 0 0\nv 2e6 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\nf 1 4 2\nf 2 4 3\n", MeshUnit::Metres,
         "The model reaches 2e+09" + kTooFar},
        {"inches that overflow a float", "inches.stl",
         testmeshes::BinaryStl(testmeshes::Box(0, 0, 0, 3e38f, 1, 1)), MeshUnit::Inches,
         "The model reaches infinity" + kTooFar},
        {"a large but possible part", "large.stl", testmeshes::BinaryStl(testmeshes::Box(0, 0, 0, 1e8f, 1e8f, 1e8f)),
         MeshUnit::Millimetres, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.file);
        testmeshes::WriteBytes(path, c.bytes);
        ImportOptions options = testmeshes::AtQuality(2);
        options.meshUnit = c.unit;
        // The clock starts once the file is written, so the five seconds below cover the load
        // alone; the 1e8 mm box has to be sewn within them too.
        const auto start = std::chrono::steady_clock::now();
        const ModelLoadResult result = LoadModelFile(path, options);
        EXPECT_EQ(result.outcome.error(), c.error);
        // A refused file leaves neither mesh nor shape, while an imported one has both.
        EXPECT_EQ(result.meshes.empty(), !c.error.empty());
        EXPECT_EQ(result.hasShape, c.error.empty());
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    }
}
