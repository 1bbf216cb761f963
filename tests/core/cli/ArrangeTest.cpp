// `tessavy-cli arrange` on a small project as a script would run it, then `tessavy-cli generate`
// on what it wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "CliSupport.h"
#include "TestSupport.h"
#include "project/ProjectFile.h"

namespace {

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::ReadStepSolids;
using testsupport::RunCli;

// Set during static initialisation, before any test runs; used both to write a project by hand and
// to check that arranging keeps the fixture path.
const std::string kFixture = testsupport::DefaultFixturePath();

// Two 20 mm cubes imported at their files' origin: one on top of the other, above the plane.
std::string PiledProject(const std::string& cube) {
    // Both objects name the same file and differ only in posY, so the second cube sits 5 mm higher
    // and the two overlap over 20 - 5 = 15 mm of their height.
    return testsupport::DefaultFixtureProject("\n[object.0]\npath = " + cube + "\n\n[object.1]\npath = " + cube +
                                              "\nposY = 5\n");
}

}  // namespace

// One chain through the files: the piled project is arranged into ready.tvp, that file is read
// back and checked, and the same file is then the input of generate. The ASSERT checks stop the
// test where a later step would have nothing valid to work on.
TEST(CliArrange, ArrangesFeedsEjectsAndGeneratesOneSolidPerHalf) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("piled.tvp"), PiledProject(testsupport::WriteCubeStl(dir)));
    const CliRun run = RunCli("arrange " + Quote(dir.File("piled.tvp")) + " --out " + Quote(dir.File("ready.tvp")) +
                              " --feed --ejectors");
    // The program's output is streamed into the failure message, since the exit status alone would
    // not tell what went wrong.
    ASSERT_EQ(run.status, 0) << run.output;
    // The newline is part of the expected text, so a line that goes on after "2 parts" does not
    // match.
    EXPECT_NE(run.output.find("arrange: Arranged 2 parts\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("feed: Placed 1 sprue, 2 runners, 2 gates\n"), std::string::npos) << run.output;
    // Matches only the start of the line; the number is checked below, next to the count stored in
    // the file.
    EXPECT_NE(run.output.find("ejectors: Placed "), std::string::npos) << run.output;

    ProjectData data;
    ASSERT_EQ(ReadProjectFile(dir.File("ready.tvp"), data).error(), "");
    EXPECT_EQ(data.fixture, kFixture);
    ASSERT_EQ(data.objects.size(), 2u);
    // A posY of -10 moves a cube that spans 0 to 20 in its file to -10 .. 10, half on each side of
    // the plane. The same value is expected for both, although they started 5 mm apart.
    for (const ObjectPlacement& o : data.objects) EXPECT_FLOAT_EQ(o.placement.posY, -10.0f) << "cube centred on the plane";
    // Distance between the two placements in X and Z only; Y is left out because both cubes were
    // just checked to have the same height. Both come from the same file, so this is also the
    // distance between their centres.
    const float gap =
        std::hypot(data.objects[0].placement.posX - data.objects[1].placement.posX, data.objects[0].placement.posZ - data.objects[1].placement.posZ);
    // One cube width plus one runner diameter: a 6 mm runner, for example, would ask for at least
    // 26 mm. The 1e-3 allows for float rounding in the stored positions.
    EXPECT_GE(gap, 20.0f + data.parameters.runnerDiameter - 1e-3f) << "the cubes no longer overlap";
    EXPECT_TRUE(data.sprue.hasSprue);
    // The command line gave no --injection, so this is the point the command picks by itself.
    EXPECT_EQ(data.sprue.ipLabel, "Top");
    EXPECT_EQ(data.runnerPoints.size(), 2u);
    // An ASSERT rather than an EXPECT, because the next lines index both elements.
    ASSERT_EQ(data.gates.size(), 2u);
    // The parents must differ and follow the order of the objects; two gates on the same cube
    // would pass the size check alone.
    EXPECT_EQ(data.gates[0].parentIndex, 0);
    EXPECT_EQ(data.gates[1].parentIndex, 1);
    // A 20 mm cube holds one pin of the 12 mm grid (3 mm pins 1.5 mm inside its walls).
    EXPECT_EQ(data.ejectors.size(), 2u);
    // The printed count has to agree with the number of ejectors in the written file.
    EXPECT_NE(run.output.find("ejectors: Placed 2 ejectors"), std::string::npos) << run.output;

    // Here --out is a base name, not a file: the two halves are looked for below as mould_a.step
    // and mould_b.step.
    const CliRun generated = RunCli("generate " + Quote(dir.File("ready.tvp")) + " --out " + Quote(dir.File("mould")));
    ASSERT_EQ(generated.status, 0) << generated.output;
    EXPECT_EQ(generated.output.find("warning:"), std::string::npos) << generated.output;
    for (const char* half : {"mould_a.step", "mould_b.step"}) {
        bool valid = false;
        // The flag starts as false for each half, so a read that never sets it fails the check
        // below.
        EXPECT_EQ(ReadStepSolids(dir.File(half), valid), 1) << half;
        EXPECT_TRUE(valid) << half;
    }
}

// Runs a table of failing command lines, then one that succeeds. Status 1 is expected when the
// arguments are well formed but the work cannot be done, status 2 when the command line itself is
// wrong.
TEST(CliArrange, FailuresAndUsage) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("piled.tvp"), PiledProject(testsupport::WriteCubeStl(dir)));
    // A fixture without any part; the next project is the reverse, a part without a fixture.
    testsupport::WriteTextFile(dir.File("empty.tvp"), "[project]\nfixture = " + kFixture + "\n");
    testsupport::WriteTextFile(dir.File("nofixture.tvp"), "[object.0]\npath = cube.stl\n");
    // A 20 mm cube scaled to 200 mm: wider than the 120 mm block.
    testsupport::WriteTextFile(dir.File("huge.tvp"), testsupport::DefaultFixtureProject("\n[object.0]\npath = " +
                                                                                       dir.File("cube.stl") +
                                                                                       "\nscale = 10\n"));
    // The text needs to appear somewhere in the output, not to be the whole of it.
    struct Case {
        std::string arguments;
        int status;
        std::string text;
    };
    // Shared by every case that names an output, so a single existence check after the loop covers
    // them all.
    const std::string out = " --out " + Quote(dir.File("x.tvp"));
    const Case cases[] = {
        {Quote(dir.File("missing.tvp")) + out, 1, "error: Could not open file: " + dir.File("missing.tvp")},
        {Quote(dir.File("empty.tvp")) + out, 1, "error: There are no parts to arrange"},
        {Quote(dir.File("nofixture.tvp")) + out, 1, "error: The mould block does not reach the parting plane"},
        {Quote(dir.File("huge.tvp")) + out, 1, "error: 1 part does not fit in the mould block."},
        {Quote(dir.File("piled.tvp")) + out + " --injection Bottom", 1,
         "error: The fixture has no injection point labelled Bottom"},
        {"", 2, "usage: tessavy-cli arrange"},
        {Quote(dir.File("piled.tvp")), 2, "--out NEW.tvp is required"},
        {Quote(dir.File("piled.tvp")) + out + " --fast", 2, "unknown option '--fast'"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli("arrange " + c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.text), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // Has to come before the run below, which succeeds and writes to this same path.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.tvp"))) << "nothing written after a failure";

    // The side point: the radial sprue, and the parts still clear of it.
    const CliRun side = RunCli("arrange " + Quote(dir.File("piled.tvp")) + out + " --feed --injection Side");
    ASSERT_EQ(side.status, 0) << side.output;
    ProjectData data;
    ASSERT_EQ(ReadProjectFile(dir.File("x.tvp"), data).error(), "");
    EXPECT_EQ(data.sprue.ipLabel, "Side");
    // The label and the type are stored as separate fields, so both are checked.
    EXPECT_EQ(data.sprue.ipType, InjectionType::Radial);
    EXPECT_EQ(data.gates.size(), 2u);
}
