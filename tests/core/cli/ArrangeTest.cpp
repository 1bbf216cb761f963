// `tessavy-cli arrange` on a small project as a script would run it, then `tessavy-cli generate`
// on what it wrote.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <BRepCheck_Analyzer.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "project/ProjectFile.h"

namespace {

struct CliResult {
    std::string output;
    int status = -1;
};

CliResult Cli(const std::string& arguments) {
    const std::string command = std::string("'") + TESSAVY_BIN_DIR + "/tessavy-cli' " + arguments + " 2>&1";
    CliResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Q(const std::string& s) { return "'" + s + "'"; }

const std::string kFixture = std::string(TESSAVY_BIN_DIR) + "/fixtures/default/Standard Block 120x40x120.fixture";

// Two 20 mm cubes imported at their files' origin: one on top of the other, above the plane.
std::string PiledProject(const std::string& cube) {
    return "[project]\nversion = 2\nfixture = " + kFixture + "\n\n[object.0]\npath = " + cube +
           "\n\n[object.1]\npath = " + cube + "\nposY = 5\n";
}

// Solids in the file and whether the shape passes the kernel's checks.
int SolidCount(const std::string& path, bool& valid) {
    STEPControl_Reader reader;
    valid = false;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return -1;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    if (shape.IsNull()) return 0;
    valid = BRepCheck_Analyzer(shape).IsValid();
    int count = 0;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) ++count;
    return count;
}

}  // namespace

TEST(CliArrange, ArrangesFeedsEjectsAndGeneratesOneSolidPerHalf) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("cube.stl"), testsupport::CubeStlText(0, 0, 0, 20));
    testsupport::WriteTextFile(dir.File("piled.tvp"), PiledProject(dir.File("cube.stl")));
    const CliResult run =
        Cli("arrange " + Q(dir.File("piled.tvp")) + " --out " + Q(dir.File("ready.tvp")) + " --feed --ejectors");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("arrange: Arranged 2 parts\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("feed: Placed 1 sprue, 2 runners, 2 gates\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ejectors: Placed "), std::string::npos) << run.output;

    ProjectData data;
    std::string error;
    ASSERT_TRUE(ReadProjectFile(dir.File("ready.tvp"), data, error)) << error;
    EXPECT_EQ(data.fixture, kFixture);
    ASSERT_EQ(data.objects.size(), 2u);
    for (const ObjectPlacement& o : data.objects) EXPECT_FLOAT_EQ(o.posY, -10.0f) << "cube centred on the plane";
    const float gap =
        std::hypot(data.objects[0].posX - data.objects[1].posX, data.objects[0].posZ - data.objects[1].posZ);
    EXPECT_GE(gap, 20.0f + data.parameters.runnerDiameter - 1e-3f) << "the cubes no longer overlap";
    EXPECT_TRUE(data.sprue.hasSprue);
    EXPECT_EQ(data.sprue.ipLabel, "Top");
    EXPECT_EQ(data.runnerPoints.size(), 2u);
    ASSERT_EQ(data.gates.size(), 2u);
    EXPECT_EQ(data.gates[0].parentIndex, 0);
    EXPECT_EQ(data.gates[1].parentIndex, 1);
    // A 20 mm cube holds one pin of the 12 mm grid (3 mm pins 1.5 mm inside its walls).
    EXPECT_EQ(data.ejectors.size(), 2u);
    EXPECT_NE(run.output.find("ejectors: Placed 2 ejectors"), std::string::npos) << run.output;

    const CliResult generated = Cli("generate " + Q(dir.File("ready.tvp")) + " --out " + Q(dir.File("mould")));
    ASSERT_EQ(generated.status, 0) << generated.output;
    EXPECT_EQ(generated.output.find("warning:"), std::string::npos) << generated.output;
    for (const char* half : {"mould_a.step", "mould_b.step"}) {
        bool valid = false;
        EXPECT_EQ(SolidCount(dir.File(half), valid), 1) << half;
        EXPECT_TRUE(valid) << half;
    }
}

TEST(CliArrange, FailuresAndUsage) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("cube.stl"), testsupport::CubeStlText(0, 0, 0, 20));
    testsupport::WriteTextFile(dir.File("piled.tvp"), PiledProject(dir.File("cube.stl")));
    testsupport::WriteTextFile(dir.File("empty.tvp"), "[project]\nfixture = " + kFixture + "\n");
    testsupport::WriteTextFile(dir.File("nofixture.tvp"), "[object.0]\npath = cube.stl\n");
    struct Case {
        std::string arguments;
        int status;
        std::string text;
    };
    const std::string out = " --out " + Q(dir.File("x.tvp"));
    const Case cases[] = {
        {Q(dir.File("missing.tvp")) + out, 1, "error: Could not open file: " + dir.File("missing.tvp")},
        {Q(dir.File("empty.tvp")) + out, 1, "error: There are no parts to arrange"},
        {Q(dir.File("nofixture.tvp")) + out, 1, "error: The mould block does not reach the parting plane"},
        {Q(dir.File("piled.tvp")) + out + " --injection Bottom", 1,
         "error: The fixture has no injection point labelled Bottom"},
        {"", 2, "usage: tessavy-cli arrange"},
        {Q(dir.File("piled.tvp")), 2, "--out NEW.tvp is required"},
        {Q(dir.File("piled.tvp")) + out + " --fast", 2, "unknown option '--fast'"},
    };
    for (const Case& c : cases) {
        const CliResult run = Cli("arrange " + c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.text), std::string::npos) << c.arguments << "\n" << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.tvp"))) << "nothing written after a failure";

    // The side point: the radial sprue, and the parts still clear of it.
    const CliResult side = Cli("arrange " + Q(dir.File("piled.tvp")) + out + " --feed --injection Side");
    ASSERT_EQ(side.status, 0) << side.output;
    ProjectData data;
    std::string error;
    ASSERT_TRUE(ReadProjectFile(dir.File("x.tvp"), data, error)) << error;
    EXPECT_EQ(data.sprue.ipLabel, "Side");
    EXPECT_EQ(data.sprue.ipType, InjectionType::Radial);
    EXPECT_EQ(data.gates.size(), 2u);
}
