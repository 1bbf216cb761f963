// Runs the built tessavy-cli executable as a user would and checks its report and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>
#include <cstdio>
#include <fstream>
#include <string>

#include "CliSupport.h"
#include "TestSupport.h"
#include "mould/Export.h"
#include "settings/Version.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

namespace {

using testsupport::CliRun;
using testsupport::Quote;

// Standard error is left out of the output unless asked for.
CliRun Cli(const std::string& arguments, bool withStderr = false) {
    // The arguments join a shell command line as they stand, so callers put each path through
    // Quote first. The redirection comes last and so covers the whole command.
    return testsupport::RunShell(testsupport::CliExecutable() + " " + arguments +
                                 (withStderr ? " 2>&1" : " 2>/dev/null"));
}

// Binary mode keeps every byte as given, where a text stream may translate line ends. The stream
// closes on return, so the file is complete before a test starts the tool on it.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Binary STL of triangles given as nine floats each.
std::string BinaryStl(const std::vector<std::array<float, 9>>& triangles) {
    // The 80-byte header is all spaces, so it cannot pass for the word "solid" that opens a text
    // STL.
    std::string bytes(80, ' ');
    const auto n = static_cast<std::uint32_t>(triangles.size());
    // The triangle count goes out lowest byte first, as the format demands: 12 becomes 0C 00 00
    // 00.
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((n >> (8 * k)) & 0xFF));
    for (const auto& t : triangles) {
        // A zero normal leaves the facing to the order of the corners, so the triangles passed in
        // must be wound outward.
        const float normal[3] = {0, 0, 0};
        bytes.append(reinterpret_cast<const char*>(normal), sizeof normal);
        bytes.append(reinterpret_cast<const char*>(t.data()), sizeof(float) * 9);
        // The two attribute bytes bring each record to 12 + 36 + 2 = 50 bytes. A cube file is
        // therefore 80 + 4 + 12 * 50 = 684 bytes, the figure the truncation test expects.
        bytes.append(2, '\0');
    }
    return bytes;
}

// A 10 mm cube, 12 triangles wound outward.
std::string CubeStl() {
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top, so corner n + 4 stands right
    // above corner n.
    const float c[8][3] = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},  {0, 10, 0},
                           {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    // Two triangles to a face, in the order bottom, top, y = 0, y = 10, x = 0, x = 10. The first,
    // 0-2-1, has its normal along -z, out of the bottom.
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    std::vector<std::array<float, 9>> triangles;
    for (const auto& t : f)
        triangles.push_back({c[t[0]][0], c[t[0]][1], c[t[0]][2], c[t[1]][0], c[t[1]][1], c[t[1]][2], c[t[2]][0],
                             c[t[2]][1], c[t[2]][2]});
    return BinaryStl(triangles);
}

// A closed UV sphere of 2 x slices x (stacks - 1) triangles.
std::string SphereStl(int slices, int stacks) {
    const double pi = 3.14159265358979323846;
    auto point = [&](int i, int j) {
        // The modulo makes the last column end on the very floats the first began with. Taking the
        // cosine and sine of a full turn instead could round differently and leave a seam open.
        const double theta = pi * i / stacks, phi = 2 * pi * (j % slices) / slices;
        return std::array<float, 3>{float(5 * std::sin(theta) * std::cos(phi)),
                                    float(5 * std::sin(theta) * std::sin(phi)), float(5 * std::cos(theta))};
    };
    std::vector<std::array<float, 9>> triangles;
    auto add = [&](std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c) {
        triangles.push_back({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
    };
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // At a pole two corners of a cell coincide, so the first row skips the triangle that
            // would collapse there and the last row skips the other. With 64 slices and 20 stacks,
            // 18 full rows of 128 and two rows of 64 give 2,432.
            if (i > 0) add(point(i, j), point(i + 1, j), point(i, j + 1));
            if (i + 1 < stacks) add(point(i, j + 1), point(i + 1, j), point(i + 1, j + 1));
        }
    return BinaryStl(triangles);
}

}  // namespace

TEST(CliHelp, HelpAndVersionPrintToStandardOutputAndSucceed) {
    const std::string cliVersion = std::string("tessavy-cli ") + TessavyVersion();
    struct Case {
        const char* arguments;
        std::vector<std::string> expected;  // each appears in the output
    };
    // The line break after the version in the last case pins the end of that line; the help cases
    // only need their parts to appear somewhere.
    const Case cases[] = {
        {"--help", {cliVersion, "usage: tessavy-cli inspect", "tessavy-cli generate", "--version"}},
        {"-h", {cliVersion, "usage: tessavy-cli inspect"}},
        {"--version", {cliVersion + "\n"}},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments;
        for (const std::string& part : c.expected)
            EXPECT_NE(run.output.find(part), std::string::npos) << c.arguments << ": " << part << " in " << run.output;
    }
    // The application answers the same two options without a window.
    if (!std::ifstream(std::string(TESSAVY_BIN_DIR) + "/tessavy")) GTEST_SKIP() << "the application is not built";
    // Cli() can start only the command-line tool, so the application's command is built here, with
    // its path in single quotes for the shell.
    const std::string app = std::string("'") + TESSAVY_BIN_DIR + "/tessavy' ";
    for (const char* option : {"--help", "--version"}) {
        FILE* pipe = popen((app + option + " 2>/dev/null").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[1024];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        // pclose gives a wait status, not an exit code: WEXITSTATUS means something only once
        // WIFEXITED holds, so a process ended by a signal fails here too.
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << option;
        EXPECT_NE(output.find(std::string("Tessavy ") + TessavyVersion()), std::string::npos)
            << option << ": " << output;
    }
}

TEST(CliInspect, ReportsAClosedCube) {
    testsupport::TempDir dir;
    const std::string path = dir.File("cube.stl");
    WriteBytes(path, CubeStl());
    const CliRun run = Cli("inspect " + Quote(path));
    EXPECT_EQ(run.status, 0);
    // Only the text up to "ms: " is compared, because the time after it differs from run to run.
    // The file stores 12 * 3 = 36 corners, so 8 vertices shows that coincident ones were joined.
    const std::string prefix = "path: " + path +
                               "\nvertices: 8\ntriangles: 12\nbounds: 0 0 0 10 10 10\nhasShape: true\n"
                               "isClosed: true\nshapeType: solid\nvolume: 1000.000\nsolids: 1\nshells: 1\n"
                               "sealedVoids: 0\nms: ";
    EXPECT_EQ(run.output.substr(0, prefix.size()), prefix) << run.output;
}

// A block with a cavity sealed inside it is closed, but not one piece of steel with one surface:
// inspect says how many shells bound it and how many of them are sealed cavities.
TEST(CliInspect, ReportsTheShellsAndSealedVoidsOfAStepSolid) {
    testsupport::TempDir dir;
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(30, 30, 30)).Shape();
    // Both 5 mm cubes lie wholly inside the block and apart from each other, so each cut leaves an
    // inner shell of its own: one outer shell plus two makes 3 shells and 2 sealed voids.
    const TopoDS_Shape hollow =
        BRepAlgoAPI_Cut(BRepAlgoAPI_Cut(block, BRepPrimAPI_MakeBox(gp_Pnt(5, 5, 5), gp_Pnt(10, 10, 10)).Shape()).Shape(),
                        BRepPrimAPI_MakeBox(gp_Pnt(15, 15, 15), gp_Pnt(20, 20, 20)).Shape())
            .Shape();
    const std::string path = dir.File("hollow.step");
    ASSERT_EQ(WriteStepFile(hollow, path).error(), "");
    const CliRun run = Cli("inspect " + Quote(path));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nsolids: 1\nshells: 3\nsealedVoids: 2\n"), std::string::npos) << run.output;
}

TEST(CliInspect, FailuresPrintTheErrorAndExitOne) {
    testsupport::TempDir dir;
    const std::string cut = dir.File("cut.stl");
    const std::string cube = CubeStl();
    // Dropping one byte leaves 683 of 684 while the header still promises 12 triangles, the
    // smallest cut the reader can be asked to notice.
    WriteBytes(cut, cube.substr(0, cube.size() - 1));
    // Neither missing.stl nor part.iges is ever written. The second must still be refused for its
    // extension, not for being absent.
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {cut,
         "STL: the binary file is truncated: its header gives 12 triangles, which take 684 bytes, but the file has "
         "683."},
        {dir.File("missing.stl"), "STL: cannot open file."},
        {dir.File("part.iges"),
         "Unsupported file extension: '.iges'. Supported formats: STEP (.step/.stp), STL (.stl), OBJ (.obj), 3MF (.3mf)."},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli("inspect " + Quote(c.path));
        EXPECT_EQ(run.status, 1) << c.path;
        // rfind with position 0 matches only at the very start, so nothing may be printed ahead of
        // the path line.
        EXPECT_EQ(run.output.rfind("path: " + c.path + "\nerror: " + c.error + "\nms: ", 0), 0u) << run.output;
        // A failed file must not report part of its figures as though it had loaded.
        EXPECT_EQ(run.output.find("vertices:"), std::string::npos);
    }
}

TEST(CliInspect, SeveralFilesAreSeparatedByAnEmptyLine) {
    testsupport::TempDir dir;
    const std::string good = dir.File("good.stl");
    WriteBytes(good, CubeStl());
    const CliRun bothGood = Cli("inspect " + Quote(good) + " " + Quote(good));
    EXPECT_EQ(bothGood.status, 0);
    // The first report opens the output, so a path line after an empty line can only belong to the
    // second, even though both name the same file.
    const std::size_t gap = bothGood.output.find("\n\npath: " + good + "\n");
    EXPECT_NE(gap, std::string::npos) << bothGood.output;

    // The bad file comes first, to show that a failure sets the exit status yet does not stop the
    // files after it.
    const CliRun oneBad = Cli("inspect " + Quote(dir.File("missing.stl")) + " " + Quote(good));
    EXPECT_EQ(oneBad.status, 1);
    EXPECT_NE(oneBad.output.find("error: STL: cannot open file.\nms: "), std::string::npos);
    EXPECT_NE(oneBad.output.find("\n\npath: " + good + "\nvertices: 8\n"), std::string::npos) << oneBad.output;
}

TEST(CliInspect, QualityOptionChoosesTheSimplification) {
    testsupport::TempDir dir;
    const std::string path = dir.File("sphere.stl");
    WriteBytes(path, SphereStl(64, 20));  // 2,432 triangles: above the draft target of 2,000
    // This call gives the value after a space and the next one after an equals sign, so both
    // spellings are covered.
    const CliRun off = Cli("inspect --quality off " + Quote(path));
    EXPECT_EQ(off.status, 0);
    EXPECT_NE(off.output.find("\ntriangles: 2432\n"), std::string::npos) << off.output;
    const CliRun draft = Cli("inspect --quality=draft " + Quote(path));
    EXPECT_EQ(draft.status, 0);
    EXPECT_EQ(draft.output.find("\ntriangles: 2432\n"), std::string::npos) << draft.output;
    // The check above would also pass on output with no triangle line at all; this one rules that
    // out.
    EXPECT_NE(draft.output.find("\ntriangles: "), std::string::npos);
}

TEST(CliInspect, UnitOptionScalesMeshesToMillimetres) {
    testsupport::TempDir dir;
    const std::string path = dir.File("cube.stl");
    WriteBytes(path, CubeStl());  // 10 units on a side
    // Each option ends in a space because it is put straight before the quoted path. No option
    // must give the same as mm, and inches give 10 * 25.4 = 254.
    const struct {
        const char* option;
        const char* bounds;
    } cases[] = {
        {"", "bounds: 0 0 0 10 10 10"},
        {"--unit mm ", "bounds: 0 0 0 10 10 10"},
        {"--unit cm ", "bounds: 0 0 0 100 100 100"},
        {"--unit=m ", "bounds: 0 0 0 10000 10000 10000"},
        {"--unit in ", "bounds: 0 0 0 254 254 254"},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli(std::string("inspect ") + c.option + Quote(path));
        EXPECT_EQ(run.status, 0) << c.option;
        // The line breaks on both sides make the whole line match, so a longer number cannot pass
        // for a shorter one.
        EXPECT_NE(run.output.find(std::string("\n") + c.bounds + "\n"), std::string::npos) << c.option << run.output;
    }
}

TEST(CliInspect, UsageErrorsExitTwo) {
    // Between them: no command, an unknown one, no file, an unknown option, and for both unit and
    // quality a bad value and a missing one.
    const char* cases[] = {"",        "inspect --unit ft x.stl",       "inspect --unit",    "frobnicate x.stl",
                           "inspect", "inspect --quality ultra x.stl", "inspect --quality", "inspect --fast x.stl"};
    for (const char* args : cases) {
        // Standard error is merged in, so the usage text is found whichever stream carries it.
        const CliRun run = Cli(args, true);
        // Status 2 keeps a wrong command line apart from status 1, which means a file failed to
        // load.
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.output.find("usage: tessavy-cli inspect"), std::string::npos) << args;
        // No path line means the command line was refused before any file was taken up.
        EXPECT_EQ(run.output.find("path:"), std::string::npos) << args;
    }
}

TEST(CliInspect, DamagedStepFilesFailWithoutCrashing) {
    // Copies of real parts with every k-th entity removed: the kernel then follows dangling
    // references (some of these crashed the process with a null read or an endless recursion).
    const struct {
        const char* file;
        int k;
    } cases[] = {{"screw.step", 17}, {"bm2_ec_lever-A.stp", 7}, {"bm2_ec_lever-A.stp", 13}, {"box_sides.STEP", 11}};
    testsupport::TempDir dir;
    std::string arguments = "inspect";
    for (const auto& c : cases) {
        REQUIRE_MODEL(source, c.file);
        const std::string text = testsupport::ReadTextFile(source);
        std::string damaged;
        int entity = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            // The end is moved past the line break so that kept lines keep theirs; a last line
            // without one runs to the end of the text.
            end = end == std::string::npos ? text.size() : end + 1;
            const bool isEntity = text[start] == '#';
            // The counter moves only on lines that start with '#', because the first test
            // short-circuits. With k = 17 the 17th, 34th and so on are dropped, while header and
            // section lines stay.
            if (!isEntity || ++entity % c.k != 0) damaged.append(text, start, end - start);
            start = end;
        }
        // The number is part of the name because one model appears twice, with 7 and 13, and the
        // second copy would overwrite the first. The original name comes last to keep its
        // extension.
        std::string name = "damaged-";
        name += std::to_string(c.k);
        name += c.file;
        const std::string path = dir.File(name);
        WriteBytes(path, damaged);
        arguments += ' ';
        arguments += Quote(path);
    }
    // The intact part goes last, so it is read after every damaged one.
    REQUIRE_MODEL(good, "screw.step");
    arguments += ' ';
    arguments += Quote(good);

    // One call takes all the files, so a crash on any of them would also lose the reports that
    // follow.
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.status, 1) << run.output;
    std::size_t errors = 0;
    // Each search resumes one character past the last match, so every error line counts once; the
    // total must equal the number of damaged copies.
    for (std::size_t at = run.output.find("\nerror: STEP"); at != std::string::npos;
         at = run.output.find("\nerror: STEP", at + 1))
        ++errors;
    EXPECT_EQ(errors, std::size(cases)) << run.output;
    // The process is still sound afterwards: the intact part loads in the same run.
    EXPECT_NE(run.output.find("path: " + good + "\nvertices: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("shapeType: solid"), std::string::npos);
}

// A mesh above the quality's target says that it was simplified, and to how many triangles; one
// read as it is says nothing of the kind.
TEST(CliInspect, ASimplifiedMeshSaysSo) {
    REQUIRE_MODEL(path, "TR12J_OCC.stl");
    const CliRun draft = Cli("inspect --quality draft " + Quote(path));
    ASSERT_EQ(draft.status, 0) << draft.output;
    // The count reached is left open: the text is checked on either side of it, so a change in the
    // simplifier's exact result does not break the test.
    EXPECT_NE(draft.output.find("\nsimplified: Simplified from 26,966 to "), std::string::npos) << draft.output;
    EXPECT_NE(draft.output.find(" triangles (import quality Draft).\n"), std::string::npos) << draft.output;
    testsupport::TempDir dir;
    const std::string cube = dir.File("cube.stl");
    // A cube is far below the draft target, so the same option must leave it alone.
    testsupport::WriteTextFile(cube, testsupport::CubeStlText(0, 0, 0, 10));
    const CliRun small = Cli("inspect --quality draft " + Quote(cube));
    ASSERT_EQ(small.status, 0) << small.output;
    EXPECT_EQ(small.output.find("simplified"), std::string::npos) << small.output;
}
