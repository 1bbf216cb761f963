// Runs `tessavy-cli generate` on small projects as a shop's script would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliSupport.h"
#include "TestSupport.h"

namespace {

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::ReadStepSolids;
using testsupport::ReadStepVolume;

CliRun Generate(const std::string& arguments) { return testsupport::RunCli("generate " + arguments); }

const std::string kFixture = testsupport::DefaultFixturePath();
// The cube moved to straddle the parting plane (12 mm above, 8 mm below), with an ejector pin
// under its bottom and a sprue from the fixture's top injection point down onto the cube.
std::string CubeProject(const std::string& cube) {
    return testsupport::DefaultFixtureProject(
        "\n[object.0]\npath  = " + cube +
        "\nposX  = -10\nposY  = -8\nposZ  = -10\n\n[sprue]\npathStartY = 40\npathEndY = 12\n"
        "hasPartingPoint = true\nipLabel = Top\nipY = 40\n\n[ejector.0]\nposX = 0\nposY = -8\nposZ = 0\n");
}

double Field(const std::string& output, const std::string& key, size_t from = 0) {
    const size_t at = output.find(key + ": ", from);
    if (at == std::string::npos) return -1;
    return std::stod(output.substr(at + key.size() + 2));
}

}  // namespace

TEST(CliGenerate, CutsAndWritesBothHalves) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("gear.tvp"), CubeProject(testsupport::WriteCubeStl(dir)));
    const CliRun run =
        Generate(Quote(dir.File("gear.tvp")) + " --out " + Quote(dir.File("out/mould")) + " --quality off");
    // A base in a folder that does not exist cannot be written: both halves are reported, the run
    // ends with a warning and fails.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("warning: Failed to write: " + dir.File("out/mould_a.step")), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("warning: Failed to write: " + dir.File("out/mould_b.step")), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("warning: The mould is incomplete"), std::string::npos) << run.output;

    const CliRun ok = Generate(Quote(dir.File("gear.tvp")) + " --out " + Quote(dir.File("mould")));
    ASSERT_EQ(ok.status, 0) << ok.output;
    for (const char* text :
         {"progress: Fixture 1: loading source geometry...", "progress: Fixture 1: applying transform...",
          "progress: Fixture 1: subtracting object 1 of 1...", "progress: Fixture 2: cutting ejector 1 of 1...",
          "progress: Fixture 2: cutting sprue...", "progress: Done."})
        EXPECT_NE(ok.output.find(text), std::string::npos) << text << "\n" << ok.output;
    EXPECT_EQ(ok.output.find("warning:"), std::string::npos) << ok.output;

    const size_t a = ok.output.find("half: A"), b = ok.output.find("half: B");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_NE(ok.output.find("path: " + dir.File("mould_a.step")), std::string::npos);
    const double volumeA = Field(ok.output, "volume", a), volumeB = Field(ok.output, "volume", b);
    const double block = 120.0 * 40.0 * 120.0;
    // Half A lost the cube's upper 12 mm and the sprue (radius 2.5 widening by 1 degree over 28 mm);
    // half B the lower 8 mm and the ejector hole (radius 1.5) from the cube's bottom through the
    // back face, 32 mm.
    const double sprue = 3.14159 * 28.1 / 3.0 * (2.5 * 2.5 + 2.5 * 2.99 + 2.99 * 2.99);
    EXPECT_NEAR(volumeA, block - 20 * 20 * 12 - sprue, 10.0);
    EXPECT_NEAR(volumeB, block - 20 * 20 * 8 - 3.14159 * 1.5 * 1.5 * 32.0, 1.0);
    EXPECT_NEAR(ReadStepVolume(dir.File("mould_a.step")), volumeA, 1e-3 * block);
    EXPECT_NEAR(ReadStepVolume(dir.File("mould_b.step")), volumeB, 1e-3 * block);

    // The reference path gives the same solids.
    const CliRun sequential =
        Generate(Quote(dir.File("gear.tvp")) + " --out " + Quote(dir.File("ref")) + " --sequential");
    ASSERT_EQ(sequential.status, 0) << sequential.output;
    EXPECT_NEAR(Field(sequential.output, "volume", sequential.output.find("half: A")), volumeA, 1e-6 * block);
    EXPECT_NEAR(Field(sequential.output, "volume", sequential.output.find("half: B")), volumeB, 1e-6 * block);
}

TEST(CliGenerate, FailuresAndUsage) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("empty.tvp"), "[project]\nfixture = " + kFixture + "\n");
    testsupport::WriteCubeStl(dir);
    testsupport::WriteTextFile(dir.File("nofixture.tvp"), "[object.0]\npath = cube.stl\n");
    testsupport::WriteTextFile(dir.File("gone.tvp"),
                               "[project]\nfixture = gone.fixture\n[object.0]\npath = cube.stl\n");
    struct Case {
        std::string arguments;
        int status;
        std::string text;
    };
    const Case cases[] = {
        {Quote(dir.File("missing.tvp")) + " --out x", 1, "error: Could not open file: " + dir.File("missing.tvp")},
        {Quote(dir.File("empty.tvp")) + " --out x", 1, "error: No imported objects to subtract."},
        {Quote(dir.File("nofixture.tvp")) + " --out x", 1, "error: No fixtures loaded."},
        {Quote(dir.File("nofixture.tvp")) + " --out x", 1, "warning: This project names no fixture"},
        {Quote(dir.File("gone.tvp")) + " --out x", 1, "warning: Could not load fixture:\n"},
        {"", 2, "usage: tessavy-cli generate"},
        {Quote(dir.File("empty.tvp")), 2, "--out BASE is required"},
        {Quote(dir.File("empty.tvp")) + " --out x --quality best", 2, "unknown quality 'best'"},
        {Quote(dir.File("empty.tvp")) + " --out x --fast", 2, "unknown option '--fast'"},
        {Quote(dir.File("empty.tvp")) + " --out x --stl --chord", 2, "--chord needs a value"},
        {Quote(dir.File("empty.tvp")) + " --out x --stl --chord abc", 2,
         "--chord needs a chord error from 0.005 to 0.1 mm"},
        {Quote(dir.File("empty.tvp")) + " --out x --stl --chord 0.2", 2,
         "--chord needs a chord error from 0.005 to 0.1 mm"},
        {Quote(dir.File("empty.tvp")) + " --out x --stl --chord nan", 2,
         "--chord needs a chord error from 0.005 to 0.1 mm"},
        {Quote(dir.File("empty.tvp")) + " --out x --chord 0.05", 2, "--chord applies to --stl and --3mf only"},
        {Quote(dir.File("empty.tvp")) + " --out x --stl --chord 0.05", 1, "error: No imported objects to subtract."},
    };
    for (const Case& c : cases) {
        const CliRun run = Generate(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.text), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

namespace {

// The screw from the shared models at (48, 0, 38), the Top sprue (axial, parting point at the
// origin) and one runner in the parting plane, 4 mm across, with its 5 mm cold plug.
std::string ScrewProject(const std::string& screw) {
    return testsupport::DefaultFixtureProject(
        "\n[parameters]\nrunnerDiameter = 4\n\n[object.0]\npath = " + screw +
        "\nposX = 48\nposY = 0\nposZ = 38\n\n[sprue]\nipLabel = Top\nipType = axial\npathStartY = 40\n"
        "pathEndY = 0\nhasPartingPoint = true\nipY = 40\n\n[runner.0]\npointX = 12.35945\npointY = 0\n"
        "pointZ = 10.10078\n");
}

}  // namespace

// A runner and its cold plug lying in the parting plane once left a loose piece in the runner
// groove of half A while the run reported success. Both paths must give one valid solid per half,
// read back from the files, with the same volumes.
TEST(CliGenerate, ARunnerInThePartingPlaneLeavesOneSolidPerHalf) {
    REQUIRE_MODEL(screw, "screw.step");
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("screw.tvp"), ScrewProject(screw));
    double volumes[2][2] = {};
    for (int path = 0; path < 2; ++path) {
        const std::string base = dir.File(path == 0 ? "fast" : "ref");
        const CliRun run =
            Generate(Quote(dir.File("screw.tvp")) + " --out " + Quote(base) + (path == 1 ? " --sequential" : ""));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;
        for (int h = 0; h < 2; ++h) {
            const std::string file = base + (h == 0 ? "_a.step" : "_b.step");
            bool valid = false;
            EXPECT_EQ(ReadStepSolids(file, valid), 1) << file;
            EXPECT_TRUE(valid) << file;
            volumes[path][h] = ReadStepVolume(file);
        }
    }
    for (int h = 0; h < 2; ++h) EXPECT_NEAR(volumes[0][h], volumes[1][h], 1e-6 * volumes[1][h]) << "half " << h;
    // The two halves differ by the sprue and cold slug (half A) against the screw's lower part;
    // both lost about 573,300 to 573,600 mm3 of their 576,000.
    for (int h = 0; h < 2; ++h) {
        EXPECT_GT(volumes[0][h], 570000.0) << "half " << h;
        EXPECT_LT(volumes[0][h], 576000.0) << "half " << h;
    }
}

// A part that is not a closed solid, cannot be read or lies wholly outside the block is named
// before the cut and left out, and the run fails; one that sticks out of the block is named and
// cut, and the run does not fail.
TEST(CliGenerate, OpenAndOutsidePartsAreNamed) {
    testsupport::TempDir dir;
    std::string open = testsupport::CubeStlText(0, 0, 0, 20);
    // Drop the last face's two triangles: the cube is open on one side.
    for (int k = 0; k < 2; ++k)
        open.erase(open.rfind("facet normal"), open.rfind("endsolid") - open.rfind("facet normal"));
    testsupport::WriteTextFile(dir.File("open.stl"), open);
    const std::string cube = testsupport::WriteCubeStl(dir);
    auto project = [&](const std::string& part, float x) {
        return testsupport::DefaultFixtureProject(
            "\n[object.0]\npath = " + cube + "\nposX = -30\nposY = -8\nposZ = -10\n\n[object.1]\npath = " +
            dir.File(part) + "\nposX = " + std::to_string(x) + "\nposY = -8\nposZ = -10\n");
    };
    struct Case {
        const char* name;
        std::string part;
        float x;
        int status;
        std::string warning;
    };
    const Case cases[] = {
        {"an open part", "open.stl", 20, 1, "warning: Object 2 (open.stl) is not a closed solid"},
        {"a part sticking out of the block", "cube.stl", 50, 0,
         "warning: Object 2 (cube.stl) sticks out of the mould block"},
        {"a part wholly outside the block", "cube.stl", 200, 1,
         "warning: Object 2 (cube.stl) lies entirely outside the mould block, so it would leave no cavity."},
        {"a part that cannot be read", "gone.stl", 20, 1,
         "warning: The part " + dir.File("gone.stl") + " could not be read when the project was opened"},
    };
    for (const Case& c : cases) {
        testsupport::WriteTextFile(dir.File("p.tvp"), project(c.part, c.x));
        const CliRun run = Generate(Quote(dir.File("p.tvp")) + " --out " + Quote(dir.File("m")) + " --quality off");
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        const size_t warning = run.output.find(c.warning);
        ASSERT_NE(warning, std::string::npos) << c.name << "\n" << run.output;
        // Named before any cut; the other part is still cut from both halves.
        EXPECT_LT(warning, run.output.find("progress: Fixture 1: loading source geometry...")) << c.name;
        const double block = 120.0 * 40.0 * 120.0;
        const double a = Field(run.output, "volume", run.output.find("half: A"));
        const double b = Field(run.output, "volume", run.output.find("half: B"));
        const double outside = c.status == 0 ? 20 * 20 * 10 : 0.0;  // x 50..70: 10 mm inside the block
        EXPECT_NEAR(a, block - 20 * 20 * 12 - outside * 12 / 20, 1e-3) << c.name;
        EXPECT_NEAR(b, block - 20 * 20 * 8 - outside * 8 / 20, 1e-3) << c.name;
    }
}
