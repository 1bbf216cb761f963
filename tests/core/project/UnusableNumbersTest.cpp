// A number that a project or fixture file holds but that is not finite or out of range is read as
// the field's fallback, as before, and no longer silently: the file's load tells it once, naming
// the section, the key, the value and what was used instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "records/ImportOptions.h"
#include "records/MouldParameters.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "records/SceneDocument.h"

namespace {

// Builds the complete message for a single number around one entry. The tests compare it by
// equality, so a change to the reader's wording has to be made here too; the plural form is
// spelled out in the tests that need it.
std::string One(const std::string& file, const std::string& entry) {
    return "The " + file + " has a number that is not finite or out of range; it was read as its default: " + entry +
           ".";
}

}  // namespace

// Every kind of number field: single-precision coordinates, card parameters (which keep the value
// they had), the [mould] section, whole numbers, and each spelling of an unusable number.
TEST(UnusableNumbers, ProjectFieldsOfEveryKindAreToldWithSectionKeyAndValueUsed) {
    // An entry repeats the number as the file spells it, so nan(7) and Infinity come back
    // unchanged. The limits are those of the field's type and not of a double: 1e308 fits a double
    // but exceeds a float's largest value of about 3.4e38, while 3e38 stays below it. 1e-60 is too
    // small for a float, whose smallest value above zero is about 1.4e-45, and is told as well.
    // 4294967296 is 2 to the power 32, one more than 32 bits can hold.
    const struct {
        const char* name;
        std::string text;
        std::string entry;  // empty: nothing to tell
    } cases[] = {
        {"gate coordinate nan", "[gate.0]\nposX = nan\n", "[gate.0] posX = nan (read as 0)"},
        {"gate normal inf", "[gate.3]\nnormalY = -inf\n", "[gate.3] normalY = -inf (read as 1)"},
        {"object scale beyond a float", "[object.0]\npath = a.stl\nscale = 1e308\n",
         "[object.0] scale = 1e308 (read as 1)"},
        {"object yaw beyond a double", "[object.0]\nyaw = 1e999\n", "[object.0] yaw = 1e999 (read as 0)"},
        {"sprue radius infinity", "[sprue]\nradius = Infinity\n", "[sprue] radius = Infinity (read as 2.5)"},
        {"vent local position NaN with a payload", "[vent.1]\nlocalPosZ = nan(7)\n",
         "[vent.1] localPosZ = nan(7) (read as 0)"},
        {"runner point", "[runner.0]\npointZ = -1e39\n", "[runner.0] pointZ = -1e39 (read as 0)"},
        {"ejector", "[ejector.2]\nposY = 1e-60\n", "[ejector.2] posY = 1e-60 (read as 0)"},
        {"parameter keeps the value before it", "[parameters]\nsprueDiameter = 7\nsprueDiameter = inf\n",
         "[parameters] sprueDiameter = inf (read as 7)"},
        {"mould section", "[mould]\ncavityPressure = nan\n", "[mould] cavityPressure = nan (read as 40)"},
        {"whole number beyond its range", "[gate.0]\nparentIndex = 99999999999999999999\n",
         "[gate.0] parentIndex = 99999999999999999999 (read as -1)"},
        {"whole number beyond 32 bits", "[vent.0]\nparentIndex = 4294967296\n",
         "[vent.0] parentIndex = 4294967296 (read as -1)"},
        {"version", "[project]\nversion = -99999999999999999999\n",
         "[project] version = -99999999999999999999 (read as 1)"},
        // Words and text that hold no number at all fall back as always, without a word.
        {"a word", "[gate.0]\nposX = abc\n", ""},
        {"a word starting like inf", "[gate.0]\nposX = info\n", ""},
        {"a number with a unit", "[gate.0]\nposX = 5mm\n", ""},
        {"a large but usable number", "[gate.0]\nposX = 3e38\n", ""},
        {"unknown key", "[gate.0]\nfoo = nan\n", ""},
        {"unknown section", "[other]\nposX = nan\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectData data = ParseProjectText(c.text, "/nonexistent-base");
        if (c.entry.empty()) {
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(data.warnings.empty()) << data.warnings.front();
        } else {
            // A wrong count ends the whole test here, before the index below could reach into an
            // empty list; the remaining cases are then not run.
            ASSERT_EQ(data.warnings.size(), 1u);
            EXPECT_EQ(data.warnings[0], One("project file", c.entry));
        }
    }
    // What the cases were read as: the fallbacks, never the unusable value.
    const ProjectData gate = ParseProjectText("[gate.0]\nposX = nan\nposY = 2\n", "/nonexistent-base");
    // One unusable number must not cost the gate or the rest of its section: posY after it is
    // still read.
    ASSERT_EQ(gate.gates.size(), 1u);
    EXPECT_EQ(gate.gates[0].posX, 0.0f);
    EXPECT_EQ(gate.gates[0].posY, 2.0f);
    const ProjectData parameters = ParseProjectText("[parameters]\nsprueDiameter = 7\nsprueDiameter = inf\n", "/x");
    // The fallback of a parameter is the 7 from the line before, so a repeated key with an
    // unusable value does not bring back the built-in default.
    EXPECT_EQ(parameters.parameters.sprueDiameter, 7.0f);
}

// All unusable numbers of a file share one warning. Two from the object and twelve from the gates
// make 14; the first ten in file order are the two object fields and gates 0 to 7, which leaves
// gates 8 to 11 as the 4 more.
TEST(UnusableNumbers, ToldOnceForTheWholeFileWithTheFirstTenNamed) {
    std::string text = "[object.0]\nposX = nan\nposY = inf\n";
    for (int i = 0; i < 12; ++i) text += "[gate." + std::to_string(i) + "]\nposZ = 1e400\n";
    const ProjectData data = ParseProjectText(text, "/nonexistent-base");
    ASSERT_EQ(data.warnings.size(), 1u);
    const std::string& w = data.warnings[0];
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // warning starts with this text; otherwise it gives npos.
    EXPECT_EQ(w.rfind("The project file has 14 numbers that are not finite or out of range; they were read as their "
                      "defaults: [object.0] posX = nan (read as 0), [object.0] posY = inf (read as 0), [gate.0] posZ = "
                      "1e400 (read as 0), ",
                      0),
              0u)
        << w;
    EXPECT_NE(w.find("[gate.7] posZ = 1e400 (read as 0), and 4 more."), std::string::npos) << w;
    EXPECT_EQ(w.find("[gate.8]"), std::string::npos) << w;
    // A long value is shortened in the message.
    const ProjectData longValue = ParseProjectText("[gate.0]\nposX = 1e" + std::string(60, '9') + "\n", "/x");
    ASSERT_EQ(longValue.warnings.size(), 1u);
    // The value has 62 characters, 1e and sixty nines. The message keeps the first 40, which are
    // 1e and 38 nines, and puts three dots after them.
    EXPECT_NE(longValue.warnings[0].find("posX = 1e" + std::string(38, '9') + "... (read as 0)"), std::string::npos)
        << longValue.warnings[0];
    // A clean file says nothing, and nothing of the warnings is written back.
    const ProjectData clean = ParseProjectText(ProjectText(data, "/nonexistent-base"), "/nonexistent-base");
    EXPECT_TRUE(clean.warnings.empty());
}

TEST(UnusableNumbers, FixtureFieldsOfEveryKindAreTold) {
    testsupport::TempDir dir;
    // The cases do not create a.step or b.step: reading the fixture succeeds without the models
    // being there.
    const std::string head = "[fixture]\nmodelA = a.step\nmodelB = b.step\n";
    // The limit differs by field: a transform position is a double, which takes 1e100 and fails at
    // -1e400, while the override length already fails at 1e39. An override without a value has no
    // number to fall back to, so its entry says unset.
    const struct {
        const char* name;
        std::string text;
        std::string entry;
    } cases[] = {
        {"injection point coordinate", "[injection_point.0]\nx = 4\nx = nan\n",
         "[injection_point.0] x = nan (read as 4)"},
        {"transform value beyond a double", "[half_b_transform]\nposition_y = -1e400\n",
         "[half_b_transform] position_y = -1e400 (read as 0)"},
        {"transform scale nan", "[half_a_transform]\nscale = nan\n", "[half_a_transform] scale = nan (read as 1)"},
        {"an override that was not set stays unset", "[gate_defaults]\ndiameter = inf\n",
         "[gate_defaults] diameter = inf (read as unset)"},
        {"an override keeps its earlier value", "[sprue_defaults]\nlength = 30\nlength = 1e39\n",
         "[sprue_defaults] length = 1e39 (read as 30)"},
        {"a transform far off but a usable double", "[half_a_transform]\nposition_x = 1e100\n", ""},
        {"a word", "[vent_defaults]\nwidth = wide\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("f.fixture");
        testsupport::WriteTextFile(path, head + c.text);
        // A fresh definition per case keeps values and warnings of the file before out of the
        // count below.
        FixtureDefinition fixture;
        ASSERT_EQ(ReadFixtureFile(path, fixture).error(), "");
        if (c.entry.empty()) {
            EXPECT_TRUE(fixture.readWarnings.empty()) << fixture.readWarnings.front();
        } else {
            ASSERT_EQ(fixture.readWarnings.size(), 1u);
            EXPECT_EQ(fixture.readWarnings[0], One("fixture file", c.entry));
        }
    }
    const std::string path = dir.File("f.fixture");
    testsupport::WriteTextFile(path, head + "[gate_defaults]\ndiameter = inf\n[half_a_transform]\nscale = nan\n");
    FixtureDefinition fixture;
    ASSERT_EQ(ReadFixtureFile(path, fixture).error(), "");
    // The message alone would not show what was stored, so both fallbacks are checked in the
    // definition itself.
    EXPECT_FALSE(fixture.gateDefaults.diameter.has_value());
    EXPECT_EQ(fixture.halfATransform.scale, 1.0);
}

// The load that Open Project and the command-line tool make passes the project's and its
// fixture's warnings on, each once.
TEST(UnusableNumbers, TheProjectLoadPassesBothFilesWarningsOn) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("a.stl"), testsupport::CubeStlText(0, 0, 0, 10));
    testsupport::WriteTextFile(dir.File("b.stl"), testsupport::CubeStlText(0, -10, 0, 10));
    testsupport::WriteTextFile(dir.File("f.fixture"),
                               "[fixture]\nmodelA = a.stl\nmodelB = b.stl\n[injection_point.0]\ny = inf\n");
    testsupport::WriteTextFile(dir.File("p.tvp"), "[project]\nfixture = f.fixture\n[gate.0]\nposX = nan\nposY = nan\n");
    std::vector<std::string> warnings;
    ProjectLoadCallbacks callbacks;
    callbacks.onWarning = [&](const std::string& text) { warnings.push_back(text); };
    SceneDocument document;
    MouldParameters parameters;
    ImportOptions options;
    options.quality = MeshImportQuality::Off;
    ASSERT_EQ(LoadProjectScene(dir.File("p.tvp"), options, document, parameters, callbacks).error(), "");
    // Comparing the whole list fixes the order, project before fixture, and fails on a repeated or
    // additional warning. The two gate numbers share one plural message.
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "The project file has 2 numbers that are not finite or out of range; they were read as their "
                  "defaults: [gate.0] posX = nan (read as 0), [gate.0] posY = nan (read as 0).",
                  One("fixture file", "[injection_point.0] y = inf (read as 0)")}));
    ASSERT_EQ(document.features.gates.size(), 1u);
    // The fallback also reaches the scene that the load fills, not just the parsed project data.
    EXPECT_EQ(document.features.gates[0].posX, 0.0f);
}
