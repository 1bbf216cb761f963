// STL halves: the chord error's range and the export's files and messages.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mould/Export.h"
#include "mould/StlExport.h"
#include "scene/SceneDocument.h"

TEST(StlExport, ChordErrorRange) {
    const std::pair<double, double> cases[] = {{0.01, 0.01},
                                               {0.005, 0.005},
                                               {0.001, 0.005},
                                               {0.1, 0.1},
                                               {2.0, 0.1},
                                               {-1.0, 0.005},
                                               {std::numeric_limits<double>::quiet_NaN(), 0.01}};
    for (const auto& [given, used] : cases) EXPECT_DOUBLE_EQ(ClampedStlChordError(given), used) << given;
}

TEST(StlExport, FileTypeFromTheChosenExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"/m/mould.stl", true}, {"/m/mould.STL", true},  {"mould.Stl", true}, {"/m/mould.step", false},
        {"/m/mould", false},    {"/m.stl/mould", false}, {"/m/stl", false}};
    for (const auto& [path, stl] : cases) EXPECT_EQ(IsStlExportPath(path), stl) << path;
}

TEST(StlExport, HalvesNamedLikeTheStepOnesWithTheSameMessages) {
    testsupport::TempDir dir;
    const ExportTargets targets = ExportTargetsFor(dir.File("mould.step"));
    EXPECT_EQ(targets.stlPathA, dir.File("mould_a.stl"));
    EXPECT_EQ(targets.stlPathB, dir.File("mould_b.stl"));

    SceneDocument doc;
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
    EXPECT_EQ(ExistingTargets(targets, true), (std::vector<std::string>{targets.stlPathA, targets.stlPathB}));
    EXPECT_TRUE(ExistingTargets(targets).empty());
    // A box of 12 triangles: 84 + 12 * 50 bytes.
    EXPECT_EQ(std::filesystem::file_size(targets.stlPathA), 84u + 12u * 50u);
    std::vector<std::string> none;
    ExportHalvesStl(SceneDocument{}, targets.stlPathA, targets.stlPathB, 0.01,
                    [&](const ExportMessage& m) { none.push_back(m.text); });
    EXPECT_EQ(none, (std::vector<std::string>{"No fixtures loaded to export."}));
}
