// Hand-written hostile projects and fixtures through `tessavy-cli generate`, as a batch script
// would meet them: numbers that are not finite or out of all proportion in every kind of field,
// files that are no regular files or far too large, and absurd counts. Each run must end within
// seconds with a message, never hang, crash or run out of memory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "CliSupport.h"
#include "TestSupport.h"

namespace {

using testsupport::CliRun;
using testsupport::Quote;

// A hard limit of 60 s (the process is killed after it) guards the test run; the assertion asks
// for far less.
CliRun Generate(const std::string& project, const std::string& base) {
    return testsupport::RunShell("timeout -s KILL 60 " + testsupport::CliExecutable() + " generate " + Quote(project) +
                                 " --out " + Quote(base) + " --quality off 2>&1");
}

const std::string kHalves = testsupport::DefaultFixtureFolder() + "/";

// The default fixture's block halves with the given lines in half A's transform section.
std::string FixtureText(const std::string& halfA) {
    return "[fixture]\nmodelA = " + kHalves + "half_a.step\nmodelB = " + kHalves +
           "half_b.step\n\n[half_a_transform]\n" + halfA;
}

// The cube straddling the parting plane with a sprue, a runner, a gate, a vent and an ejector
// under it (the gate, vent and pin also reach the cube where a not-a-number position puts it);
// `extra` lines are appended to the section named by `section` (its keys then win).
std::string ProjectText(const std::string& fixture, const std::string& cube, const std::string& section,
                        const std::string& extra) {
    auto with = [&](const std::string& name, const std::string& body) {
        return "\n[" + name + "]\n" + body + (name == section ? extra + "\n" : "");
    };
    return with("project", "version = 2\nfixture = " + fixture + "\n") + with("parameters", "") +
           with("object.0", "path = " + cube + "\nposX = -10\nposY = -8\nposZ = -10\n") +
           with("sprue", "pathStartY = 40\npathEndY = 12\nhasPartingPoint = true\nipY = 40\n") +
           with("runner.0", "pointX = 20\npointY = 0\npointZ = 0\n") +
           with("gate.0", "posX = 10\nposY = 0\nposZ = 0\nnormalX = 1\nnormalY = 0\nparentIndex = 0\n") +
           with("vent.0", "posX = 5\nposY = 0\nposZ = 10\nnormalX = 0\nnormalY = 0\nnormalZ = 1\nparentIndex = 0\n") +
           with("ejector.0", "posX = 5\nposY = 0\nposZ = 5\n");
}

bool SupportsFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

}  // namespace

TEST(CliHostileInput, EveryHostileProjectEndsWithinSecondsWithAMessage) {
    testsupport::TempDir dir;
    const std::string cube = testsupport::WriteCubeStl(dir);
    const std::string fixture = dir.File("block.fixture");
    testsupport::WriteTextFile(fixture, FixtureText(""));
    const std::string refused = "a number in it is not finite or beyond 100000.";

    struct Case {
        std::string name;
        std::string section;  // where the hostile lines go ("" when the files are made otherwise)
        std::string lines;
        int status;
        std::vector<std::string> texts;  // each must appear in the output
    };
    std::vector<Case> cases = {
        // Not-a-number and infinities read as no number: the field's fallback, and a normal run.
        {"nan position", "object.0", "posX = nan\nposY = inf\nposZ = -inf", 0, {"half: B", "volume: "}},
        {"nan rotation and scale",
         "object.0",
         "yaw = nan\npitch = infinity\nroll = -nan\nscale = inf",
         0,
         {"half: B", "volume: "}},
        {"nan feature positions", "ejector.0", "posX = nan\nposZ = inf", 0, {"volume: "}},
        {"nan sprue", "sprue", "radius = nan\npathStartY = inf\ndraftAngleDeg = -inf", 0, {"volume: "}},
        {"nan parameters",
         "parameters",
         "ejectorLength = nan\nrunnerDiameter = inf\ngateDiameter = -inf",
         0,
         {"volume: "}},
        // Finite but out of all proportion: the item is refused with its message, the rest is cut,
        // and the run fails (exit 1) because an item was left out.
        {"huge object scale", "object.0", "scale = 3e38", 1, {"Boolean subtract failed for object 1: " + refused}},
        {"huge object position", "object.0", "posX = 1e30", 1, {"Boolean subtract failed for object 1: " + refused}},
        {"huge object rotation", "object.0", "yaw = 3e38", 1, {"Boolean subtract failed for object 1: " + refused}},
        {"tiny object scale", "object.0", "scale = 1e-30", 1, {"Boolean subtract failed for object 1: " + refused}},
        {"huge ejector", "ejector.0", "posX = 3e38", 1, {"Ejector cut failed for ejector 1: " + refused}},
        {"huge ejector length",
         "parameters",
         "ejectorLength = 3e38",
         1,
         {"Ejector cut failed for ejector 1: " + refused}},
        {"huge sprue", "sprue", "radius = 3e38", 1, {"Sprue boolean cut failed: " + refused}},
        {"huge sprue path", "sprue", "pathStartY = 1e20", 1, {"Sprue boolean cut failed: " + refused}},
        {"huge runner", "runner.0", "pointX = 3e38", 1, {"Runner cut failed for runner 1: " + refused}},
        {"huge runner diameter",
         "parameters",
         "runnerDiameter = 3e38",
         1,
         {"Runner cut failed for runner 1: " + refused}},
        {"huge gate", "gate.0", "posX = 3e38", 1, {"Gate cut failed for gate 1: " + refused}},
        {"huge gate parameters",
         "parameters",
         "gateDiameter = 3e38\ngateDraftAngle = 3e38",
         1,
         {"Gate cut failed for gate 1: " + refused}},
        {"huge vent", "vent.0", "posY = 3e38", 1, {"volume: "}},
        {"huge vent parameters", "parameters", "ventWidth = 3e38\nventLength = 3e38", 1, {"volume: "}},
        {"too many ejectors",
         "ejector.0",
         std::string(),
         1,
         {"error: The project has more than 10000 ejectors, far more than any mould holds; it was not opened."}},
        {"object without a path",
         "object.0",
         "path =",
         1,
         {"warning: Object 1 of the project has no path: there is no model file to import.",
          "error: No imported objects to subtract."}},
    };
    // A million empty ejector headers: 14 MB of text, below the size limit.
    std::string headers;
    for (int i = 0; i < 1000000; ++i) headers += "[ejector.0]\n";
    cases[cases.size() - 2].lines = headers;

    for (const Case& c : cases) {
        const std::string project = dir.File("hostile.tvp");
        testsupport::WriteTextFile(project, ProjectText(fixture, cube, c.section, c.lines));
        const CliRun run = Generate(project, dir.File("out"));
        EXPECT_LT(run.seconds, testsupport::TimeBudget(30.0)) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output.substr(0, 2000);
        for (const std::string& text : c.texts)
            EXPECT_NE(run.output.find(text), std::string::npos) << c.name << ": " << text << "\n"
                                                                << run.output.substr(0, 2000);
    }
}

TEST(CliHostileInput, HostileFixturesAndFilesEndWithinSecondsWithAMessage) {
    testsupport::TempDir dir;
    const std::string cube = testsupport::WriteCubeStl(dir);
    const std::string fifo = dir.File("pipe");
    const bool haveFifo = SupportsFifo(fifo);
    // Oversized files are sparse: made in no time and taking no disk.
    const std::string bigText = dir.File("big");
    { std::ofstream out(bigText); }
    std::filesystem::resize_file(bigText, 2ull * 1024 * 1024 * 1024);

    struct Case {
        std::string name;
        std::string fixture;  // the project's fixture path
        std::string project;  // the project file itself ("" for the normal one)
        int status;
        std::string text;
    };
    const std::string huge = dir.File("huge.fixture");
    testsupport::WriteTextFile(huge, FixtureText("scale = 1e30\n"));
    const std::string nan = dir.File("nan.fixture");
    testsupport::WriteTextFile(nan, FixtureText("position_x = nan\nrotation_y = inf\nscale = -inf\n"));
    std::string manyPoints = FixtureText("");
    for (int i = 0; i < 10001; ++i) manyPoints += "[injection_point.0]\n";
    const std::string many = dir.File("many.fixture");
    testsupport::WriteTextFile(many, manyPoints);

    std::vector<Case> cases = {
        {"huge half scale", huge, "", 1,
         "warning: Fixture 1 was left as it was: " + std::string("a number in it is not finite or beyond 100000.")},
        {"nan half transform", nan, "", 0, "volume: "},
        {"too many injection points", many, "", 1,
         "The fixture has more than 10000 injection points, far more than any mould holds; it was not read."},
        {"fixture is /dev/zero", "/dev/zero", "", 1, "Could not load fixture:\nCould not open file: /dev/zero"},
        {"fixture is /dev/urandom", "/dev/urandom", "", 1,
         "Could not load fixture:\nCould not open file: /dev/urandom"},
        {"fixture is a folder", dir.Path().string(), "", 1, "Could not load fixture:\nCould not open file: "},
        {"fixture is a 2 GB sparse file", bigText, "", 1, "Could not load fixture:\nCould not open file: " + bigText},
        {"project is a 2 GB sparse file", "", bigText, 1, "error: Could not open file: " + bigText},
        {"project is /dev/zero", "", "/dev/zero", 1, "error: Could not open file: /dev/zero"},
        {"project is a folder", "", dir.Path().string(), 1, "error: Could not open file: "},
    };
    if (haveFifo) {
        cases.push_back({"fixture is a FIFO", fifo, "", 1, "Could not load fixture:\nCould not open file: " + fifo});
        cases.push_back({"project is a FIFO", "", fifo, 1, "error: Could not open file: " + fifo});
    }
    for (const Case& c : cases) {
        std::string project = c.project;
        if (project.empty()) {
            project = dir.File("p.tvp");
            testsupport::WriteTextFile(project, ProjectText(c.fixture, cube, "", ""));
        }
        const CliRun run = Generate(project, dir.File("out"));
        EXPECT_LT(run.seconds, testsupport::TimeBudget(30.0)) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(c.text), std::string::npos) << c.name << "\n" << run.output.substr(0, 2000);
    }
    if (!haveFifo) GTEST_SKIP() << "FIFOs cannot be made in " << dir.Path() << "; the FIFO cases did not run";
}
