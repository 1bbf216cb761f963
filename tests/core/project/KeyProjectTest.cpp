// Registration keys in the project file: their [key.N] sections and their three parameters, which
// a project that leaves them at their defaults does not write (its bytes stay those of older files).
#include <gtest/gtest.h>

#include <string>

#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "project/ProjectScene.h"
#include "records/SceneDocument.h"

namespace {

const char* const kKeyParameterLines[] = {"keyDiameter = ", "keyHeight = ", "keyClearance = "};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(KeyProject, KeysAndTheirParametersGoThroughTheFileAndBackIntoTheScene) {
    SceneDocument scene;
    scene.features.keys = {{52.5f, -52.5f}, {-40.25f, 48}};
    scene.parameters.keyDiameter = 10;
    scene.parameters.keyHeight = 5.5f;
    scene.parameters.keyClearance = 0.15f;
    const std::string text = ProjectText(ProjectFromScene(scene, ""), "/base");
    // After the older parameters, in table order; each key its own section after the features.
    EXPECT_TRUE(Has(text, "ejectorLength     = 25\nkeyDiameter = 10\nkeyHeight = 5.5\nkeyClearance = 0.15\n"));
    EXPECT_TRUE(Has(text, "\n[key.0]\nposX = 52.5\nposZ = -52.5\n\n[key.1]\nposX = -40.25\nposZ = 48\n"));

    const ProjectData read = ParseProjectText(text, "/base");
    EXPECT_EQ(read.parameters.keyDiameter, 10);
    EXPECT_EQ(read.parameters.keyHeight, 5.5f);
    EXPECT_EQ(read.parameters.keyClearance, 0.15f);
    SceneDocument opened;
    RestoreProjectFeatures(read, opened);
    EXPECT_EQ(opened.features.keys, scene.features.keys);
    // Written again from the opened document, the same text.
    EXPECT_EQ(ProjectText(ProjectFromScene(opened, ""), "/base"), text);
}

TEST(KeyProject, KeyParametersAreWrittenWhereTheyMatter) {
    struct Case {
        const char* name;
        bool keys;
        float clearance;
        bool written;
    };
    const Case cases[] = {
        {"no keys, defaults: as older files", false, 0.2f, false},
        {"keys at the defaults: read back as the defaults", true, 0.2f, false},
        {"no keys, a clearance chosen: all three", false, 0.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData data;
        if (c.keys) data.keys.push_back({10, 10});
        data.parameters.keyClearance = c.clearance;
        const std::string text = ProjectText(data, "/base");
        for (const char* line : kKeyParameterLines) EXPECT_EQ(Has(text, line), c.written) << line;
        EXPECT_EQ(ParseProjectText(text, "/base").parameters.keyClearance, c.clearance);
    }
}

TEST(KeyProject, ReaderEdgeCases) {
    // Sections key.7 and key.2 in that order give two keys in that order; an empty one a key at the
    // origin; a value that is no number falls back to 0; a file without the parameters reads the
    // defaults; a posY (keys stand on the parting plane) is ignored.
    const ProjectData read =
        ParseProjectText("[key.7]\nposX = 12abc\nposY = 9\nposZ = -3\n[key.2]\nposX = abc\n[key.0]\n", "/base");
    ASSERT_EQ(read.keys.size(), 3u);
    EXPECT_EQ(read.keys[0], (RegistrationKey{12, -3}));
    EXPECT_EQ(read.keys[1], (RegistrationKey{0, 0}));
    EXPECT_EQ(read.keys[2], (RegistrationKey{0, 0}));
    EXPECT_EQ(read.parameters.keyDiameter, 8);
    EXPECT_EQ(read.parameters.keyHeight, 4);
    EXPECT_EQ(read.parameters.keyClearance, 0.2f);
}
