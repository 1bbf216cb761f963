// `tessavy-cli arrange --keys`, then `generate`: the keys Auto Keys placed come out fused to half A
// and pocketed in half B, by exactly their volumes.
#include <gtest/gtest.h>

#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>

#include <string>

#include "CliSupport.h"
#include "TestSupport.h"
#include "mould/PlaceShape.h"
#include "project/ProjectFile.h"

namespace {

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::RunCli;

double StepVolume(const std::string& path) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return -1.0;
    reader.TransferRoots();
    return ShapeVolume(reader.OneShape());
}

}  // namespace

TEST(CliKeys, ArrangeAddsFourKeysThatGenerationFusesAndPockets) {
    testsupport::TempDir dir;
    const std::string cube = testsupport::WriteCubeStl(dir);
    testsupport::WriteTextFile(dir.File("part.tvp"), testsupport::DefaultFixtureProject("\n[object.0]\npath = " + cube + "\n"));
    const CliRun run = RunCli("arrange " + Quote(dir.File("part.tvp")) + " --out " + Quote(dir.File("keyed.tvp")) +
                              " --feed --ejectors --keys");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("keys: Placed 4 keys\n"), std::string::npos) << run.output;

    ProjectData data;
    ASSERT_EQ(ReadProjectFile(dir.File("keyed.tvp"), data).error(), "");
    ASSERT_EQ(data.keys.size(), 4u);
    // The same mould without its keys, for the difference the keys make.
    data.keys.clear();
    ASSERT_EQ(WriteProjectFile(dir.File("plain.tvp"), data).error(), "");

    for (const char* name : {"keyed", "plain"}) {
        const CliRun generated =
            RunCli("generate " + Quote(dir.File(std::string(name) + ".tvp")) + " --out " + Quote(dir.File(name)));
        ASSERT_EQ(generated.status, 0) << generated.output;
        EXPECT_EQ(generated.output.find("warning:"), std::string::npos) << generated.output;
        for (const char* half : {"_a.step", "_b.step"}) {
            bool valid = false;
            EXPECT_EQ(testsupport::ReadStepSolids(dir.File(std::string(name) + half), valid), 1) << name << half;
            EXPECT_TRUE(valid) << name << half;
        }
    }
    // The hand figures of the default key (RegistrationKeysTest): 167.6930393 and 194.4375945 mm^3.
    EXPECT_NEAR(StepVolume(dir.File("keyed_a.step")) - StepVolume(dir.File("plain_a.step")), 4 * 167.6930393, 0.05);
    EXPECT_NEAR(StepVolume(dir.File("plain_b.step")) - StepVolume(dir.File("keyed_b.step")), 4 * 194.4375945, 0.05);
}
