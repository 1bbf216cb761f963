// STL halves: the chord error's range and the export's files and messages.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>
#include <array>

#include "TestSupport.h"
#include "mould/Export.h"
#include "mould/StlExport.h"
#include "records/SceneDocument.h"
#include "settings/Settings.h"

namespace {

// The triangles of a binary STL file, three corners each; empty when the file is not one.
std::vector<std::array<std::array<float, 3>, 3>> ReadBinaryStl(const std::string& path) {
    // A missing or unreadable path gives an empty string here, which the length check below turns
    // into an empty result, so callers need only test for emptiness.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::array<std::array<float, 3>, 3>> triangles;
    // The triangle count sits after an 80-byte header and takes 4 bytes, so a file under 84 bytes
    // cannot hold it and the copy below would read past the end.
    if (bytes.size() < 84) return triangles;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    // The length must match the count exactly, which keeps every read in the loop inside the
    // buffer. The count is widened before multiplying, as a large one taken from arbitrary bytes
    // would wrap in 32 bits and could match by chance.
    if (bytes.size() != 84 + static_cast<size_t>(count) * 50) return triangles;
    for (std::uint32_t t = 0; t < count; ++t) {
        std::array<std::array<float, 3>, 3> triangle;
        // A record is 50 bytes: a 12-byte normal, 36 bytes of corners and 2 trailing bytes. The
        // corners of triangle 0 thus start at byte 96 and those of triangle 1 at byte 146.
        std::memcpy(triangle.data(), bytes.data() + 84 + static_cast<size_t>(t) * 50 + 12, 36);
        triangles.push_back(triangle);
    }
    return triangles;
}

}  // namespace

TEST(StlExport, ChordErrorRange) {
    // Values outside 0.005 to 0.1 go to the nearer end, but NaN has no nearer end and goes to
    // 0.01.
    const std::pair<double, double> cases[] = {{0.01, 0.01},
                                               {0.005, 0.005},
                                               {0.001, 0.005},
                                               {0.1, 0.1},
                                               {2.0, 0.1},
                                               {-1.0, 0.005},
                                               {std::numeric_limits<double>::quiet_NaN(), 0.01}};
    for (const auto& [given, used] : cases) EXPECT_DOUBLE_EQ(ClampedStlChordError(given), used) << given;
}

TEST(StlExport, ChordErrorFieldTakesNumbersInRangeOnly) {
    // Text out of range is refused, not moved to the nearest end: "0.0049" gives no value, whereas
    // ClampedStlChordError turns 0.001 into 0.005. Spaces around the number and a leading plus are
    // accepted; a decimal comma or a unit is not.
    const std::pair<const char*, std::optional<double>> cases[] = {{"0.01", 0.01},
                                                                   {" 0.005 ", 0.005},
                                                                   {"0.1", 0.1},
                                                                   {"+0.05", 0.05},
                                                                   {"1e-2", 0.01},
                                                                   {"0.0049", std::nullopt},
                                                                   {"0.11", std::nullopt},
                                                                   {"0", std::nullopt},
                                                                   {"-0.01", std::nullopt},
                                                                   {"", std::nullopt},
                                                                   {"abc", std::nullopt},
                                                                   {"nan", std::nullopt},
                                                                   {"0,01", std::nullopt},
                                                                   {"0.01 mm", std::nullopt},
                                                                   {"+-0.01", std::nullopt}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseStlChordError(text), expected) << '"' << text << '"';
    // The field shows a value as the shortest text that reads back as it.
    for (const double value : {0.01, 0.005, 0.1, 0.025, 0.0123})
        EXPECT_EQ(ParseStlChordError(StlChordErrorText(value)), value) << StlChordErrorText(value);
    // The round trip above would also hold for a needlessly long text, so this pins the short
    // form.
    EXPECT_EQ(StlChordErrorText(0.01), "0.01");
}

TEST(StlExport, ChordErrorIsRememberedInTheSettingsFile) {
    testsupport::ScopedSettingsFolder folder;
    EXPECT_DOUBLE_EQ(GetStlChordError(), kDefaultStlChordError) << "no settings file";
    // A stored value that is unreadable or out of range reads as the default: "0.2" gives 0.01,
    // not the upper end 0.1.
    const std::pair<const char*, double> stored[] = {{"0.05", 0.05}, {"0.005", 0.005}, {"abc", 0.01},
                                                     {"0.2", 0.01},  {"", 0.01},       {"0.02 ", 0.02}};
    for (const auto& [text, read] : stored) {
        testsupport::WriteTextFile(SettingsFilePath(),
                                   std::string("lastFixture=x.fixture\nstlChordError=") + text + "\n");
        EXPECT_DOUBLE_EQ(GetStlChordError(), read) << '"' << text << '"';
    }
    EXPECT_EQ(SetStlChordError(0.025).error(), "");
    EXPECT_DOUBLE_EQ(GetStlChordError(), 0.025);
    // Comparing the whole file shows that the line of the other key survives and that the old
    // "0.02 " is replaced, not followed by a second entry.
    EXPECT_EQ(testsupport::ReadTextFile(SettingsFilePath()), "lastFixture=x.fixture\nstlChordError=0.025\n");
}

// A cylinder of radius 8: every edge of its side's triangles lies within the chord error of the
// true surface, and a coarser chord error gives fewer triangles that stray further. Finest first:
// a finer tessellation left on the shape by an earlier export must not be reused for a coarser one.
TEST(StlExport, WriteStlFileFollowsTheChordError) {
    testsupport::TempDir dir;
    const double radius = 8.0;
    // The axis is the z axis, so the distance of a point from it is simply the hypotenuse of x and
    // y.
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -10), gp::DZ()), radius, 20.0).Shape();
    struct Run {
        std::optional<double> chordError;  // none: the default
        size_t triangles = 0;
        double largestSag = 0.0;
    };
    std::vector<Run> runs = {{0.005}, {0.01}, {0.1}, {std::nullopt}};
    for (Run& run : runs) {
        const std::string path = dir.File("cylinder.stl");
        ASSERT_TRUE((run.chordError ? WriteStlFile(cylinder, path, *run.chordError) : WriteStlFile(cylinder, path)).ok());
        const auto triangles = ReadBinaryStl(path);
        // Without this an invalid file would leave largestSag at 0 and pass the upper bound below.
        ASSERT_FALSE(triangles.empty());
        run.triangles = triangles.size();
        for (const auto& t : triangles) {
            const double e1[3] = {t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
            const double e2[3] = {t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
            // The cross product of two edges is normal to the triangle; nz is its z component and
            // n its length.
            const double nz = e1[0] * e2[1] - e1[1] * e2[0];
            const double n = std::hypot(e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], nz);
            // The normal of a cap lies along z (ratio 1) and that of a side triangle across it
            // (ratio near 0), so one half parts them. Caps must be left out because their edges
            // may cut through the disc, and the depth of their midpoints says nothing about the
            // curved side.
            if (std::abs(nz) > 0.5 * n) continue;  // an end cap
            for (int k = 0; k < 3; ++k) {
                const auto& p = t[k];
                const auto& q = t[(k + 1) % 3];
                // With both ends on the cylinder, an edge is furthest from the surface at its
                // midpoint. Ends 0.1 rad apart put it at 8 * cos(0.05), a sag of about 0.01; an
                // edge parallel to the axis has none.
                const double mid = std::hypot(0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]));
                run.largestSag = std::max(run.largestSag, radius - mid);
            }
        }
    }
    // The file stores corners as floats, whose spacing near 8 is below 1e-6, so rounding alone can
    // push a sag slightly over the limit.
    const double floatSlack = 1e-5;
    for (const Run& run : runs) {
        const double chord = run.chordError.value_or(kDefaultStlChordError);
        EXPECT_LE(run.largestSag, chord + floatSlack) << chord;
    }
    EXPECT_GT(runs[0].triangles, runs[1].triangles);
    EXPECT_GT(runs[1].triangles, runs[2].triangles);
    EXPECT_GT(runs[1].largestSag, runs[0].largestSag);
    EXPECT_GT(runs[2].largestSag, runs[1].largestSag);
    // The default run comes straight after the coarsest one, so equal counts also show that the
    // coarse tessellation was not carried over.
    EXPECT_EQ(runs[3].triangles, runs[1].triangles) << "the default is 0.01 mm";
}

TEST(StlExport, FileTypeFromTheChosenExtension) {
    // Case is ignored, and only the extension of the file name counts: neither a dotted folder nor
    // a file called "stl" qualifies.
    const std::pair<const char*, bool> cases[] = {
        {"/m/mould.stl", true}, {"/m/mould.STL", true},  {"mould.Stl", true}, {"/m/mould.step", false},
        {"/m/mould", false},    {"/m.stl/mould", false}, {"/m/stl", false}};
    for (const auto& [path, stl] : cases) EXPECT_EQ(IsStlExportPath(path), stl) << path;
    // Step is also the result for a name with no extension.
    const std::pair<const char*, HalfFileKind> kinds[] = {
        {"/m/mould.stl", HalfFileKind::Stl},   {"/m/mould.3MF", HalfFileKind::ThreeMf},
        {"/m/mould.3mf", HalfFileKind::ThreeMf}, {"/m/mould.step", HalfFileKind::Step},
        {"/m/mould", HalfFileKind::Step},      {"/m.3mf/mould", HalfFileKind::Step}};
    for (const auto& [path, kind] : kinds) EXPECT_EQ(HalfFileKindOf(path), kind) << path;
}

TEST(StlExport, HalvesNamedLikeTheStepOnesWithTheSameMessages) {
    testsupport::TempDir dir;
    const ExportTargets targets = ExportTargetsFor(dir.File("mould.step"));
    EXPECT_EQ(targets.stlPathA, dir.File("mould_a.stl"));
    EXPECT_EQ(targets.stlPathB, dir.File("mould_b.stl"));

    SceneDocument doc;
    // Two boxes of 120 x 40 x 120 that meet at y = 0. Only sourceShape is set, with no
    // resultShape, so this covers halves exported as loaded.
    for (double y : {0.0, -40.0}) {
        ModelObject half;
        half.path = "half.step";
        half.sourceShape = BRepPrimAPI_MakeBox(gp_Pnt(-60, y, -60), gp_Pnt(60, y + 40, 60)).Shape();
        half.hasSolid = true;
        doc.halves.push_back(half);
    }
    struct Case {
        std::string pathA, pathB;
        std::vector<std::string> messages;
    };
    // In the second case the folder "none" does not exist, so half A fails while half B is still
    // written, and the closing text names B alone.
    const Case cases[] = {
        {targets.stlPathA, targets.stlPathB, {ExportClosingText({targets.stlPathA, targets.stlPathB}, false)}},
        {dir.File("none/x_a.stl"),
         targets.stlPathB,
         {"Failed to write: " + dir.File("none/x_a.stl") + " (No such file or directory). No file was written.",
          ExportClosingText({targets.stlPathB}, true)}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> messages;
        ExportHalvesStl(doc, c.pathA, c.pathB, 0.01, [&](const ExportMessage& m) { messages.push_back(m.text); });
        EXPECT_EQ(messages, c.messages);
    }
    // Both files are still there from the first case, since the failing one used another path for
    // A. The call without the flag finds nothing, as no STEP file was written.
    EXPECT_EQ(ExistingTargets(targets, true), (std::vector<std::string>{targets.stlPathA, targets.stlPathB}));
    EXPECT_TRUE(ExistingTargets(targets).empty());
    // A box of 12 triangles: 84 + 12 * 50 bytes.
    EXPECT_EQ(std::filesystem::file_size(targets.stlPathA), 84u + 12u * 50u);
    std::vector<std::string> none;
    // With no halves the export reports this one message and no closing text.
    ExportHalvesStl(SceneDocument{}, targets.stlPathA, targets.stlPathB, 0.01,
                    [&](const ExportMessage& m) { none.push_back(m.text); });
    EXPECT_EQ(none, (std::vector<std::string>{"No fixtures loaded to export."}));
}
