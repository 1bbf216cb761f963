// `tessavy-cli arrange --cooling`, then `check` and `generate` on what it wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CliSupport.h"
#include "TestSupport.h"
#include "project/ProjectFile.h"

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::RunCli;

// A 20 mm cube seated across the plane gets two channels per half 26 mm either side of its centre
// at y = +-16 (a wall of 12 mm from the parting face); each keeps 13.088 mm of steel to the cube's
// edge (sqrt(6^2 + 16^2) - 4), and each half loses exactly its two channels on both paths.
TEST(CliCooling, AutoCoolingIsWrittenCheckedAndCut) {
    testsupport::TempDir dir;
    const std::string cube = testsupport::WriteCubeStl(dir);
    testsupport::WriteTextFile(dir.File("cube.tvp"), testsupport::DefaultFixtureProject("\n[object.0]\npath = " + cube + "\n"));
    const CliRun plain = RunCli("arrange " + Quote(dir.File("cube.tvp")) + " --out " + Quote(dir.File("plain.tvp")));
    ASSERT_EQ(plain.status, 0) << plain.output;
    const CliRun cooled =
        RunCli("arrange " + Quote(dir.File("cube.tvp")) + " --out " + Quote(dir.File("cooled.tvp")) + " --cooling");
    ASSERT_EQ(cooled.status, 0) << cooled.output;
    EXPECT_NE(cooled.output.find("cooling: Auto Cooling laid 4 channels (2 in half A, 2 in half B).\n"),
              std::string::npos)
        << cooled.output;
    ProjectData data;
    ASSERT_EQ(ReadProjectFile(dir.File("cooled.tvp"), data).error(), "");
    ASSERT_EQ(data.channels.size(), 4u);
    EXPECT_EQ(data.channels[0], (Channel{-60, 16, -26, 60, 16, -26}));
    EXPECT_EQ(data.channels[3], (Channel{-60, -16, 26, 60, -16, 26}));

    const CliRun check = RunCli("check " + Quote(dir.File("cooled.tvp")));
    ASSERT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("channel: 4\nchannel_half: B\nchannel_steel: 13.088\n"), std::string::npos)
        << check.output;
    EXPECT_EQ(check.output.find("warning:"), std::string::npos) << check.output;

    const double channel = 3.14159265358979323846 * 16.0 * 120.0;
    const CliRun before = RunCli("generate " + Quote(dir.File("plain.tvp")) + " --out " + Quote(dir.File("plain")));
    ASSERT_EQ(before.status, 0) << before.output;
    for (const char* path : {"", " --sequential"}) {
        SCOPED_TRACE(path);
        const CliRun run =
            RunCli("generate " + Quote(dir.File("cooled.tvp")) + " --out " + Quote(dir.File("cooled")) + path);
        ASSERT_EQ(run.status, 0) << run.output;
        for (const char* half : {"_a.step", "_b.step"}) {
            const double lost = testsupport::ReadStepVolume(dir.File(std::string("plain") + half)) -
                                testsupport::ReadStepVolume(dir.File(std::string("cooled") + half));
            EXPECT_NEAR(lost, 2.0 * channel, 2e-3 * channel) << half;
        }
    }

    // A thin wall asked for in the project: no warning; a channel moved next to the cube: a warning.
    std::string text = testsupport::ReadTextFile(dir.File("cooled.tvp"));
    const std::string moved = "startZ = -26\nendX = 60\nendY = 16\nendZ = -26";
    const size_t at = text.find(moved);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, moved.size(), "startZ = -16\nendX = 60\nendY = 16\nendZ = -16");
    testsupport::WriteTextFile(dir.File("near.tvp"), text);
    const CliRun near = RunCli("check " + Quote(dir.File("near.tvp")));
    EXPECT_NE(near.output.find("warning: Channel 1 has 4.49 mm of steel to the nearest cavity, less than the channel "
                               "wall of 12.00 mm.\n"),
              std::string::npos)
        << near.output;
}
