// The import quality a mesh part was read (and so cut) at is stored per object: reopening reads
// the part at that quality again, a quality chosen on the command line wins, and a project written
// before the key existed reads at the settings' quality as it always did.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "project/ProjectScene.h"
#include "records/SceneDocument.h"

TEST(ProjectQuality, TheQualityKeyIsWrittenReadAndOptional) {
    const struct {
        const char* line;  // the object's quality line, empty for none
        std::optional<MeshImportQuality> quality;
    } cases[] = {{"quality = off", MeshImportQuality::Off},
                 {"quality = draft", MeshImportQuality::Draft},
                 {"quality = normal", MeshImportQuality::Normal},
                 {"quality = high", MeshImportQuality::High},
                 {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ProjectData data;
        ObjectPlacement object;
        object.path = "/parts/part.stl";
        object.quality = c.quality;
        data.objects.push_back(object);
        const std::string text = ProjectText(data, "/parts");
        if (*c.line)
            EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("quality"), std::string::npos) << text;
        const ProjectData read = ParseProjectText(text, "/parts");
        ASSERT_EQ(read.objects.size(), 1u);
        EXPECT_EQ(read.objects[0].quality, c.quality);
    }
    // A name the reader does not know reads as no quality (the settings' one), like a missing key.
    EXPECT_FALSE(ParseProjectText("[object.0]\npath = a.stl\nquality = Normal\n", "/").objects[0].quality);
}

TEST(ProjectQuality, AReopenedPartIsReadAtTheQualityItWasCutAt) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("part.stl"), testsupport::CubeStlText(0, 0, 0, 10));
    testsupport::WriteTextFile(dir.File("old.tvp"), "[project]\nversion = 2\n\n[object.0]\npath  = part.stl\n");
    ImportOptions draft, high;
    draft.quality = MeshImportQuality::Draft;
    high.quality = MeshImportQuality::High;

    SceneDocument imported;
    MouldParameters parameters;
    ASSERT_EQ(LoadProjectScene(dir.File("old.tvp"), draft, imported, parameters).error(), "");
    ASSERT_EQ(imported.models.size(), 1u);
    EXPECT_EQ(imported.models[0].meshQuality, MeshImportQuality::Draft);
    EXPECT_EQ(imported.models[0].trianglesRead, 12u);
    const ProjectData saved = ProjectFromScene(imported, "");
    EXPECT_EQ(saved.objects[0].quality, MeshImportQuality::Draft);
    ASSERT_EQ(WriteProjectFile(dir.File("new.tvp"), saved).error(), "");

    const struct {
        const char* project;
        bool givenQualityWins;
        MeshImportQuality read;
    } cases[] = {
        {"new.tvp", false, MeshImportQuality::Draft},  // the stored quality wins over the settings
        {"new.tvp", true, MeshImportQuality::High},    // a quality asked for wins over the stored one
        {"old.tvp", false, MeshImportQuality::High},   // without the key: the settings' quality
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.project) + (c.givenQualityWins ? " with the given quality" : ""));
        ProjectLoadCallbacks callbacks;
        callbacks.givenQualityWins = c.givenQualityWins;
        SceneDocument reopened;
        ASSERT_EQ(LoadProjectScene(dir.File(c.project), high, reopened, parameters, callbacks).error(), "");
        ASSERT_EQ(reopened.models.size(), 1u);
        EXPECT_EQ(reopened.models[0].meshQuality, c.read);
    }
}
