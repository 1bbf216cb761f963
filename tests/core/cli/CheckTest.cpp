// Runs `tessavy-cli check` and `tessavy-cli generate --stl [--chord MM]` black-box on small projects.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Ax2.hxx>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "TestSupport.h"
#include "mould/Export.h"
#include "import/ModelLoader.h"
#include "mould/PlaceShape.h"
#include "mould/StlExport.h"

namespace {

// Runs the command-line tool as a separate process on projects written to a temporary folder, then
// compares its printed figures and written files with closed-form geometry. Each check test models
// a part, exports it, names it in a project, runs `check` and picks the figures out of the text.
// The generate tests read the STL halves back as bare triangles, test that the surface is closed,
// and compare its enclosed volume with that of the STEP file from the same run. A part file must
// be written before the run that reads it, and an output is only read once the exit status has
// been asserted.
constexpr double kPi = 3.14159265358979323846;

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::ReadStepVolume;
using testsupport::RunCli;

TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

// A line break is put between the mould lines and the object section, so `mould` may be empty or
// end with or without its own line break.
std::string Project(const std::string& part, const std::string& mould) {
    return testsupport::DefaultFixtureProject("\n[mould]\n" + mould + "\n[object.0]\npath = " + part + "\n");
}

// The key is matched with the line break before it, so "volume" does not hit "shot_volume";
// callers put a line break before the output so that its first line can match too. A missing key
// gives -1, which no real figure takes, and text that is not a number makes std::stod throw.
double Field(const std::string& output, const std::string& key) {
    const size_t at = output.find("\n" + key + ": ");
    if (at == std::string::npos) return -1;
    return std::stod(output.substr(at + key.size() + 3));
}

// A binary STL as triangles.
std::vector<std::array<float, 9>> ReadBinaryStl(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::array<float, 9>> triangles;
    // 80 bytes of header and 4 of triangle count come first; anything shorter has no count to
    // read.
    if (bytes.size() < 84) return triangles;
    std::uint32_t count;
    std::memcpy(&count, bytes.data() + 80, 4);
    // Each triangle takes 50 bytes, so 12 triangles need exactly 684. A truncated file or one with
    // trailing bytes gives an empty list, which ClosedAndConsistent then rejects. The count is
    // widened before multiplying so that a huge one cannot wrap round in 32 bits.
    if (bytes.size() != 84 + static_cast<size_t>(count) * 50) return triangles;
    for (std::uint32_t t = 0; t < count; ++t) {
        std::array<float, 9> tri;
        // Skips the 12 bytes of the stored normal and copies the nine vertex floats. Orientation
        // is therefore judged from the vertex order alone.
        std::memcpy(tri.data(), bytes.data() + 84 + static_cast<size_t>(t) * 50 + 12, 36);
        triangles.push_back(tri);
    }
    return triangles;
}

// Every directed edge is met once by the opposite edge of another triangle: closed and
// consistently wound.
bool ClosedAndConsistent(const std::vector<std::array<float, 9>>& triangles) {
    using P = std::array<float, 3>;
    // Points are compared by their exact float values, without a tolerance: neighbouring triangles
    // must have been written with identical coordinates, or their common edge counts as open.
    std::map<std::pair<P, P>, int> edges;
    for (const auto& t : triangles)
        for (int k = 0; k < 3; ++k) {
            const P a = {t[3 * k], t[3 * k + 1], t[3 * k + 2]};
            const P b = {t[3 * ((k + 1) % 3)], t[3 * ((k + 1) % 3) + 1], t[3 * ((k + 1) % 3) + 2]};
            ++edges[{a, b}];
        }
    for (const auto& [edge, n] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        // A count above 1 means that two triangles run along the edge in the same direction, so
        // one is flipped or doubled; a missing reverse edge means a hole.
        if (n != 1 || back == edges.end() || back->second != 1) return false;
    }
    // An empty list has no bad edge and would pass the loop, so a file that could not be read has
    // to fail here.
    return !triangles.empty();
}

// Adds the signed tetrahedra between the origin and each triangle: (1,0,0), (0,1,0), (0,0,1) gives
// +1/6. For a closed mesh the parts outside the body cancel, wherever the origin lies, and the sum
// is positive when the triangles face outward. The products are taken in double because large
// terms of opposite sign cancel.
double SignedVolume(const std::vector<std::array<float, 9>>& triangles) {
    double sum = 0.0;
    for (const auto& t : triangles)
        sum += (double(t[0]) * (double(t[4]) * t[8] - double(t[5]) * t[7]) -
                double(t[1]) * (double(t[3]) * t[8] - double(t[5]) * t[6]) +
                double(t[2]) * (double(t[3]) * t[7] - double(t[4]) * t[6])) /
               6.0;
    return sum;
}

}  // namespace

TEST(CliCheck, HandComputedFigures) {
    testsupport::TempDir dir;
    // A 20 x 10 x 20 box across the parting plane; a C lying open to +X above it; a frustum with 5
    // degrees of draft standing on the plane.
    ASSERT_TRUE(WriteStlFile(Box(-10, -5, -10, 10, 5, 10), dir.File("box.stl")).ok());
    // Two arms of 40 x 5 x 20 joined by a 10 mm web leave a slot of 30 x 10 x 20. Its two long
    // faces (600 each) and the web's inner face (200) make up the 1400 of undercut expected below.
    TopoDS_Shape c = BRepAlgoAPI_Fuse(Box(0, 0, 0, 40, 5, 20), Box(0, 5, 0, 10, 15, 20)).Shape();
    c = BRepAlgoAPI_Fuse(c, Box(0, 15, 0, 40, 20, 20)).Shape();
    ASSERT_TRUE(WriteStlFile(c, dir.File("c.stl")).ok());
    // The radius shrinks by 10 * tan(5 degrees) = 0.875 over the height, so the wall leans 5
    // degrees from the Y axis.
    const double r1 = 20.0, h = 10.0, r2 = r1 - h * std::tan(5.0 * kPi / 180.0);
    ASSERT_TRUE(WriteStlFile(BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), r1, r2, h).Shape(),
                             dir.File("frustum.stl"), 0.005).ok());
    // The lateral area uses the slant length, about 10.04, not the height. The wall comes to about
    // 1234 and the two end discs to about 2406.
    const double wall = kPi * (r1 + r2) * std::hypot(h, r1 - r2), discs = kPi * (r1 * r1 + r2 * r2);

    struct Case {
        const char* name;
        std::string part, mould, extra;
        // expected figures; a negative value is not checked
        double volume, drafted, needsDraft, undercut, shot, weight, area, force, tolerance;
    };
    // The cavity is cut grown by the shrinkage; the moulded part weighs its nominal volume.
    const double grown = 4000.0 * 1.02 * 1.02 * 1.02;
    // For the box, the top and bottom (2 x 400) are drafted and the four sides (80 x 10) are not;
    // 400 mm2 at 40 MPa gives 16 kN. With 2 % shrinkage the volume becomes 4244.8 and the area
    // 416.16, while the weight stays at 4000 mm3 times the density. The frustum's 5 degree wall
    // passes a limit of 1 degree and fails one of 10, so it moves from one area to the other while
    // the discs stay drafted.
    const Case cases[] = {
        {"box", "box.stl", "material = ABS\nshrinkage = 0\n", "", 4000, 800, 800, 0, 4000, 4.2, 400, 16, 1e-3},
        {"box, 2 % shrinkage, 50 MPa", "box.stl", "material = POM\nshrinkage = 2\ncavityPressure = 50\n", "", grown,
         800, 800, 0, grown, 4000 * 1.41e-3, 400 * 1.02 * 1.02, 400 * 1.02 * 1.02 * 50 / 1000.0, 1e-3},
        {"C shape", "c.stl", "", "", 40 * 20 * 20 - 30 * 10 * 20, -1, -1, 1400, 10000, 10, 800, 32, 1e-3},
        {"frustum at 1 degree", "frustum.stl", "", "", -1, wall + discs, 0, 0, -1, -1, -1, -1, 0.01},
        {"frustum at 10 degrees", "frustum.stl", "", "--draft 10", -1, discs, wall, 0, -1, -1, -1, -1, 0.01},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        testsupport::WriteTextFile(dir.File("p.tvp"), Project(dir.File(k.part), k.mould));
        const CliRun run = RunCli("check " + Quote(dir.File("p.tvp")) + " " + k.extra);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string head = "part: 1\npath: " + dir.File(k.part) + "\nvolume: ";
        // Searching backwards from position 0 can only match at the very start, so nothing may be
        // printed before the part's block.
        EXPECT_EQ(run.output.rfind(head, 0), 0u) << run.output;
        const std::pair<const char*, double> figures[] = {
            {"volume", k.volume},          {"area_drafted", k.drafted}, {"area_needs_draft", k.needsDraft},
            {"area_undercut", k.undercut}, {"shot_volume", k.shot},     {"shot_weight", k.weight},
            {"projected_area", k.area},    {"clamp_force", k.force}};
        for (const auto& [key, expected] : figures) {
            const double value = Field("\n" + run.output, key);
            // Checked even for figures without an expected value: Field's -1 for a missing key
            // fails here.
            EXPECT_GE(value, 0.0) << key << "\n" << run.output;
            if (expected >= 0.0) {
                // The tolerance is relative above 1 and absolute below it: 4000 may be off by 4,
                // while an expected 0 still allows 0.001.
                EXPECT_NEAR(value, expected, k.tolerance * std::max(1.0, expected)) << key;
            }
        }
        // One "key: value" line each, three decimals.
        size_t lines = 0, start = 0;
        // Only text ended by a line break counts as a line, so a last line without one would be
        // missing from the total.
        for (size_t end; (end = run.output.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
            const std::string line = run.output.substr(start, end - start);
            const size_t colon = line.find(": ");
            ASSERT_NE(colon, std::string::npos) << line;
            const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
            if (key != "part" && key != "path") {
                // The point and three digits make four characters: "4000.000" has length 8 and its
                // point at index 4.
                EXPECT_EQ(value.size() - value.find('.'), 4u) << line;
            }
        }
        // The part number, the path and the eight figures; an additional line, such as a warning,
        // breaks the count.
        EXPECT_EQ(lines, 10u) << run.output;
    }
}

// A STEP part is checked on its exact surfaces whatever the mesh quality: a sphere's band of
// "needs draft" is 4 pi R^2 sin(theta), its two caps the rest.
TEST(CliCheck, StepPartsOnTheirExactSurfaces) {
    testsupport::TempDir dir;
    const std::string step = dir.File("sphere.step");
    ASSERT_TRUE(WriteStepFile(BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 10.0).Shape(), step).ok());
    testsupport::WriteTextFile(dir.File("p.tvp"), Project(step, ""));
    for (const char* quality : {"off", "draft", "high"})
        for (const double theta : {1.0, 3.0}) {
            SCOPED_TRACE(std::string(quality) + " at " + std::to_string(theta));
            const CliRun run = RunCli("check " + Quote(dir.File("p.tvp")) + " --quality " + quality + " --draft " +
                                      std::to_string(theta).substr(0, 3));
            ASSERT_EQ(run.status, 0) << run.output;
            // The band between the two latitudes is 2 R sin(theta) high and has the area 2 pi R
            // times that height: about 21.9 at 1 degree and 65.8 at 3.
            const double band = 4.0 * kPi * 100.0 * std::sin(theta * kPi / 180.0);
            EXPECT_NEAR(Field("\n" + run.output, "area_needs_draft"), band, 0.01 * band) << run.output;
            // The allowance is 0.2 % of the whole sphere, about 2.5, since the caps make up nearly
            // all of it.
            EXPECT_NEAR(Field("\n" + run.output, "area_drafted"), 4.0 * kPi * 100.0 - band, 2e-3 * 4.0 * kPi * 100.0);
            EXPECT_NEAR(Field("\n" + run.output, "area_undercut"), 0.0, 1e-9);
        }
}

TEST(CliCheck, FailuresAndUsage) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("open.stl"),
                               "solid o\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                               "endloop\nendfacet\nendsolid o\n");
    testsupport::WriteTextFile(dir.File("open.tvp"), Project(dir.File("open.stl"), ""));
    // A project without parts is valid input. The option cases below use it so that a usage error
    // can only come from the option itself.
    testsupport::WriteTextFile(dir.File("empty.tvp"), "[project]\nversion = 2\n");
    struct Case {
        std::string arguments;
        int status;
        std::string text;
    };
    // Status 1 stands for a project that cannot be opened and 2 for a wrong command line. The
    // draft angle must be a plain number below 90 and not negative; "1,5" is refused as a whole
    // instead of being read as 1.
    const Case cases[] = {
        {"check " + Quote(dir.File("missing.tvp")), 1, "error: Could not open file: " + dir.File("missing.tvp")},
        {"check " + Quote(dir.File("empty.tvp")), 0, "shot_volume: none (no parts)\n"},
        {"check", 2, "usage: tessavy-cli check PROJECT.tvp [--draft DEG] [--quality off|draft|normal|high]"},
        {"check " + Quote(dir.File("empty.tvp")) + " --quality", 2, "--quality needs a value"},
        {"check " + Quote(dir.File("empty.tvp")) + " --quality best", 2, "unknown quality 'best'"},
        {"check " + Quote(dir.File("empty.tvp")) + " --quality off", 0, "shot_volume: none (no parts)\n"},
        {"check " + Quote(dir.File("empty.tvp")) + " --draft", 2, "--draft needs a value"},
        {"check " + Quote(dir.File("empty.tvp")) + " --draft abc", 2, "--draft needs an angle"},
        {"check " + Quote(dir.File("empty.tvp")) + " --draft -1", 2, "--draft needs an angle"},
        {"check " + Quote(dir.File("empty.tvp")) + " --draft 90", 2, "--draft needs an angle"},
        {"check " + Quote(dir.File("empty.tvp")) + " --draft 1,5", 2, "--draft needs an angle"},
        {"check " + Quote(dir.File("empty.tvp")) + " --fast", 2, "unknown option '--fast'"},
        {"check " + Quote(dir.File("empty.tvp")) + " " + Quote(dir.File("empty.tvp")), 2,
         "more than one project given"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.text), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

TEST(CliGenerateStl, HalvesReadBackClosedWithTheStepVolumes) {
    testsupport::TempDir dir;
    // The cone runs from y = -8 to y = 12, across the parting plane, so both halves get a cavity.
    ASSERT_TRUE(WriteStlFile(BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, -8, 0), gp_Dir(0, 1, 0)), 12.0, 9.0, 20.0).Shape(),
                             dir.File("cone.stl")).ok());
    testsupport::WriteTextFile(dir.File("p.tvp"), Project(dir.File("cone.stl"), "material = PP\n"));
    const CliRun run =
        RunCli("generate " + Quote(dir.File("p.tvp")) + " --out " + Quote(dir.File("mould")) + " --stl --3mf");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;
    for (const char* half : {"a", "b"}) {
        SCOPED_TRACE(half);
        const std::string stl = dir.File(std::string("mould_") + half + ".stl");
        EXPECT_NE(run.output.find("stl: " + stl + "\n"), std::string::npos) << run.output;
        const auto triangles = ReadBinaryStl(stl);
        EXPECT_TRUE(ClosedAndConsistent(triangles));
        const double step = ReadStepVolume(dir.File(std::string("mould_") + half + ".step"));
        // The tolerances below are fractions of this volume, so it must be positive before they
        // mean anything.
        ASSERT_GT(step, 0.0);
        EXPECT_NEAR(SignedVolume(triangles), step, 0.002 * step);  // positive: outward-facing
        const std::string threeMf = dir.File(std::string("mould_") + half + ".3mf");
        EXPECT_NE(run.output.find("3mf: " + threeMf + "\n"), std::string::npos) << run.output;
        // The 3MF file goes back through the program's own importer, which has to find it closed
        // as well as readable.
        const ModelLoadResult back = LoadModelFile(threeMf, ImportOptions{MeshImportQuality::Off});
        ASSERT_EQ(back.outcome.error(), "");
        EXPECT_TRUE(back.isClosed);
        EXPECT_NEAR(ShapeVolume(back.shape), step, 0.002 * step);
    }
}

// A STEP cylinder keeps its round face, so its cavity in the halves shows the chord error: the
// coarser one gives fewer triangles, and both read back closed with the STEP volumes.
TEST(CliGenerateStl, ChordOptionSetsTheTessellation) {
    testsupport::TempDir dir;
    ASSERT_TRUE(WriteStepFile(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, -10, 0), gp::DY()), 8.0, 20.0).Shape(),
                              dir.File("cylinder.step")).ok());
    testsupport::WriteTextFile(dir.File("p.tvp"), Project(dir.File("cylinder.step"), "material = PP\n"));
    // Triangle counts by chord text, then by half (0 for A, 1 for B), kept until both runs are
    // done.
    std::map<std::string, std::array<size_t, 2>> counts;
    for (const char* chord : {"0.005", "0.1"}) {
        SCOPED_TRACE(chord);
        // One side is made a std::string so that the text is compared, not the addresses of two
        // literals. Separate base names keep the second run from overwriting the first one's
        // files.
        const std::string base = dir.File(chord == std::string("0.1") ? "coarse" : "fine");
        const CliRun run =
            RunCli("generate " + Quote(dir.File("p.tvp")) + " --out " + Quote(base) + " --stl --chord " + chord);
        ASSERT_EQ(run.status, 0) << run.output;
        for (int h = 0; h < 2; ++h) {
            const std::string half = base + (h == 0 ? "_a" : "_b");
            const auto triangles = ReadBinaryStl(half + ".stl");
            EXPECT_TRUE(ClosedAndConsistent(triangles));
            const double step = ReadStepVolume(half + ".step");
            EXPECT_NEAR(SignedVolume(triangles), step, 0.002 * step);
            counts[chord][h] = triangles.size();
        }
    }
    // The fine mesh must have more than one and a half times the coarse count in each half: 200
    // coarse triangles call for at least 301 fine ones.
    for (int h = 0; h < 2; ++h) EXPECT_GT(counts["0.005"][h], counts["0.1"][h] + counts["0.1"][h] / 2) << h;
}
