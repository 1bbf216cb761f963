// A part imported from an STL or OBJ file in another unit keeps its size through a project: the
// unit is stored per object and reopening reads the file in it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TestSupport.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "project/ProjectScene.h"
#include "records/SceneDocument.h"

namespace {

// Extent along X of a loaded part's mesh (millimetres).
float ExtentX(const ModelObject& model) {
    float lo = 1e30f, hi = -1e30f;
    for (size_t i = 0; i < model.positions.size(); i += 3) {
        lo = std::min(lo, model.positions[i]);
        hi = std::max(hi, model.positions[i]);
    }
    return hi - lo;
}

}  // namespace

TEST(ProjectUnits, TheUnitKeyIsWrittenReadAndOptional) {
    const struct {
        const char* line;  // the object's unit line, empty for none
        std::optional<MeshUnit> unit;
    } cases[] = {{"unit  = mm", MeshUnit::Millimetres},
                 {"unit  = cm", MeshUnit::Centimetres},
                 {"unit  = m", MeshUnit::Metres},
                 {"unit  = in", MeshUnit::Inches},
                 {"", std::nullopt}};
    for (const auto& c : cases) {
        ProjectData data;
        ObjectPlacement object;
        object.path = "/parts/part.stl";
        object.unit = c.unit;
        data.objects.push_back(object);
        const std::string text = ProjectText(data, "/parts");
        if (*c.line)
            EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("unit"), std::string::npos) << text;
        const ProjectData read = ParseProjectText(text, "/parts");
        ASSERT_EQ(read.objects.size(), 1u);
        EXPECT_EQ(read.objects[0].unit, c.unit) << c.line;
    }
    // A name the reader does not know reads as no unit (the settings' unit), like a missing key.
    EXPECT_FALSE(ParseProjectText("[object.0]\npath = a.stl\nunit = furlong\n", "/").objects[0].unit);
}

TEST(ProjectUnits, AnInchPartKeepsItsSizeThroughSaveAndReopen) {
    testsupport::TempDir dir;
    // A 1-unit cube: 25.4 mm when read in inches.
    testsupport::WriteTextFile(dir.File("part.stl"), testsupport::CubeStlText(0, 0, 0, 1));
    testsupport::WriteTextFile(dir.File("old.tvp"), "[project]\nversion = 2\n\n[object.0]\npath  = part.stl\n");

    ImportOptions millimetres;
    millimetres.quality = MeshImportQuality::Off;
    ImportOptions inches = millimetres;
    inches.meshUnit = MeshUnit::Inches;

    // Imported in inches, saved, and reopened with the settings in millimetres: still 25.4 mm.
    SceneDocument imported;
    MouldParameters parameters;
    ASSERT_EQ(LoadProjectScene(dir.File("old.tvp"), inches, imported, parameters).error(), "");
    ASSERT_EQ(imported.models.size(), 1u);
    EXPECT_NEAR(ExtentX(imported.models[0]), 25.4f, 1e-4f);
    EXPECT_EQ(imported.models[0].meshUnit, MeshUnit::Inches);
    ASSERT_EQ(WriteProjectFile(dir.File("new.tvp"), ProjectFromScene(imported, "")).error(), "");

    const struct {
        const char* project;
        const ImportOptions* settings;
        float extent;
    } cases[] = {
        {"new.tvp", &millimetres, 25.4f},  // the stored unit wins over the settings
        {"new.tvp", &inches, 25.4f},
        {"old.tvp", &millimetres, 1.0f},  // without the key: the settings' unit, as before
        {"old.tvp", &inches, 25.4f},
    };
    for (const auto& c : cases) {
        SceneDocument reopened;
        ASSERT_EQ(LoadProjectScene(dir.File(c.project), *c.settings, reopened, parameters).error(), "");
        ASSERT_EQ(reopened.models.size(), 1u) << c.project;
        EXPECT_NEAR(ExtentX(reopened.models[0]), c.extent, 1e-4f) << c.project;
    }
}

TEST(ProjectUnits, AProjectWithoutAFixtureSaysSoAndAFailedImportNamesTheFile) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("job.tvp"), "[project]\nversion = 2\n\n[object.0]\npath  = gone.stl\n");
    std::vector<std::string> warnings;
    ProjectLoadCallbacks callbacks;
    callbacks.onWarning = [&](const std::string& text) { warnings.push_back(text); };
    SceneDocument document;
    MouldParameters parameters;
    ASSERT_EQ(LoadProjectScene(dir.File("job.tvp"), ImportOptions{}, document, parameters, callbacks).error(), "");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], kProjectWithoutFixtureMessage);
    EXPECT_NE(warnings[1].find("\n\nFile: "), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[1].find("gone.stl"), std::string::npos) << warnings[1];
    EXPECT_TRUE(document.halves.empty());
}
