// A mesh part held (and so cut) as a simplified copy says so: at import, in the scene object
// (carried through copies and the project) and in generation's closing message.
#include <gtest/gtest.h>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/MeshImport.h"
#include "import/MeshResolution.h"
#include "import/ModelBuild.h"
#include "import/Simplify.h"
#include "records/ModelObject.h"

namespace {

MeshData ToMeshData(const testmeshes::Mesh& m) {
    MeshData mesh;
    mesh.positions = m.positions;
    mesh.indices = m.indices;
    const MeshBounds b = ComputeBounds(mesh.positions);
    for (int k = 0; k < 3; ++k) {
        mesh.boundsMin[k] = b.min[k];
        mesh.boundsMax[k] = b.max[k];
    }
    return mesh;
}

}  // namespace

// The triangles read are kept beside the mesh: above the quality's target the mesh holds fewer,
// at or below it (and with Off) it is the mesh as read.
TEST(MeshResolution, ImportKeepsTheTrianglesReadAndSaysWhenItSimplified) {
    const testmeshes::Mesh sphere = testmeshes::Sphere(10, 96, 48);  // above Draft's 2,000
    const std::size_t read = sphere.TriangleCount();
    ASSERT_GT(read, 8000u);
    const struct {
        int quality;
        bool simplified;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        const ModelLoadResult result = SimplifyAndSew(ToMeshData(sphere), testmeshes::AtQuality(c.quality));
        ASSERT_EQ(result.outcome.error(), "");
        EXPECT_EQ(result.trianglesRead, read);
        const std::size_t kept = result.meshes[0].indices.size() / 3;
        EXPECT_EQ(kept < read, c.simplified);
        const std::string text =
            SimplifiedMeshText(result.trianglesRead, kept, static_cast<MeshImportQuality>(c.quality));
        if (c.simplified) {
            EXPECT_EQ(text.rfind("Simplified from ", 0), 0u) << text;
            EXPECT_NE(text.find(" triangles (import quality Draft)."), std::string::npos) << text;
        } else
            EXPECT_EQ(text, "");
    }
    EXPECT_EQ(SimplifiedMeshText(26966, 10000, MeshImportQuality::Normal),
              "Simplified from 26,966 to 10,000 triangles (import quality Normal).");
    EXPECT_EQ(SimplifiedMeshText(1234567, 999, MeshImportQuality::High),
              "Simplified from 1,234,567 to 999 triangles (import quality High).");
}

TEST(MeshResolution, TheSceneObjectKnowsItsQualityAndTrianglesRead) {
    testsupport::TempDir dir;
    const std::string stl = dir.File("cube.stl");
    testsupport::WriteTextFile(stl, testsupport::CubeStlText(0, 0, 0, 20));
    const ImportedModel mesh = BuildImportedModel(stl, testmeshes::AtQuality(1));
    ASSERT_EQ(mesh.outcome.error(), "");
    EXPECT_EQ(mesh.object.meshQuality, MeshImportQuality::Draft);
    EXPECT_EQ(mesh.object.trianglesRead, 12u);
    EXPECT_EQ(SimplifiedMeshText(mesh.object), "") << "12 triangles are below every target";
}

// Generation's closing text names each part cut from a simplified copy, with what to do; parts
// cut as given (a STEP solid, a mesh as read) are not named, and with none simplified there is
// nothing to say.
TEST(MeshResolution, CutResolutionNamesEverySimplifiedPart) {
    auto part = [](const char* path, std::optional<MeshImportQuality> quality, std::size_t read, std::size_t held) {
        ModelObject object;
        object.path = path;
        object.meshQuality = quality;
        object.trianglesRead = read;
        object.indices = std::vector<std::uint32_t>(3 * held, 0u);
        return object;
    };
    const ModelObject step = part("/p/housing.step", std::nullopt, 0, 850);
    const ModelObject asRead = part("/p/cube.stl", MeshImportQuality::Normal, 260, 260);
    const ModelObject big = part("/p/TR12J_OCC.stl", MeshImportQuality::Normal, 26966, 10000);
    const ModelObject bunny = part("/p/bunny.obj", MeshImportQuality::Draft, 69451, 1998);
    const struct {
        const char* name;
        std::vector<ModelObject> models;
        std::string text;
    } cases[] = {
        {"no parts", {}, ""},
        {"STEP and a mesh as read", {step, asRead}, ""},
        {"one simplified",
         {step, big},
         "The cavity was cut from simplified meshes: Object 2 (TR12J_OCC.stl) as 10,000 of its 26,966 triangles "
         "(import quality Normal). To cut a part as given, set the mesh import quality to Off and import it again."},
        {"two simplified",
         {bunny, asRead, big},
         "The cavity was cut from simplified meshes: Object 1 (bunny.obj) as 1,998 of its 69,451 triangles (import "
         "quality Draft), Object 3 (TR12J_OCC.stl) as 10,000 of its 26,966 triangles (import quality Normal). To cut "
         "a part as given, set the mesh import quality to Off and import it again."},
    };
    for (const auto& c : cases) EXPECT_EQ(CutResolutionText(c.models), c.text) << c.name;
    // A part left out of the cut (an open mesh, say) is not said to be cut.
    EXPECT_EQ(CutResolutionText({bunny, asRead, big}, {0, 1, 1}),
              "The cavity was cut from simplified meshes: Object 3 (TR12J_OCC.stl) as 10,000 of its 26,966 triangles "
              "(import quality Normal). To cut a part as given, set the mesh import quality to Off and import it "
              "again.");
    EXPECT_EQ(CutResolutionText({bunny}, {0}), "");
}
