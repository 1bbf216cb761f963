// Saved files carry the extension their open dialogs and the command line look for, and an
// export base name that is only an extension is refused like an empty one.
#include <gtest/gtest.h>

#include "mould/Export.h"
#include "settings/CommandLine.h"
#include "settings/FileNames.h"

TEST(FileNames, SavedProjectsAndFixturesGetTheirExtension) {
    const struct {
        const char* typed;
        const char* extension;
        const char* saved;
    } cases[] = {
        {"/d/mould", ".tvp", "/d/mould.tvp"},
        {"/d/mould.tvp", ".tvp", "/d/mould.tvp"},
        {"/d/mould.TVP", ".tvp", "/d/mould.TVP"},
        {"/d/mould.v2", ".tvp", "/d/mould.v2.tvp"},
        {"/d.e/mould", ".tvp", "/d.e/mould.tvp"},
        {"mould", ".tvp", "mould.tvp"},
        {"/d/jig", ".fixture", "/d/jig.fixture"},
        {"/d/jig.Fixture", ".fixture", "/d/jig.Fixture"},
        {"/d/jig.fix", ".fixture", "/d/jig.fix.fixture"},
        {"", ".tvp", ""},
        {"/d/", ".tvp", "/d/"},
    };
    for (const auto& c : cases) {
        const std::string saved = WithExtension(c.typed, c.extension);
        EXPECT_EQ(saved, c.saved) << c.typed;
        // What was saved is what the command line opens as that kind of file.
        if (*c.saved && saved.back() != '/') {
            EXPECT_EQ(ClassifyCommandLineFile(saved),
                      std::string(c.extension) == ".tvp" ? CommandLineFileKind::Project : CommandLineFileKind::Fixture)
                << saved;
        }
    }
}

TEST(FileNames, ExportBaseNamesAndTheirStepTargets) {
    const struct {
        const char* chosen;
        const char* name;  // empty: refused with "Please enter a filename for the export."
        const char* pathA;
    } cases[] = {
        {"/d/mould", "mould", "/d/mould_a.step"},
        {"/d/mould.step", "mould", "/d/mould_a.step"},
        {"/d/mould.stp", "mould", "/d/mould_a.step"},
        {"/d/mould.v2.step", "mould.v2", "/d/mould.v2_a.step"},
        {"/d/.step", "", nullptr},
        {"/d/.stp", "", nullptr},
        {"/d/.STEP", "", nullptr},
        {".step", "", nullptr},
        {"/d/", "", nullptr},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        const ExportTargets targets = ExportTargetsFor(c.chosen);
        EXPECT_EQ(targets.name, c.name) << c.chosen;
        if (c.pathA) {
            EXPECT_EQ(targets.pathA, c.pathA) << c.chosen;
        }
    }
}
