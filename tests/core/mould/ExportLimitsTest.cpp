// Export refuses what generation refuses before the kernel's writer sees it: a half placed with a
// number that is not finite or beyond the limits, or a solid reaching beyond them. The writer
// once spun for minutes on such a half; the other half is still written.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mould/Export.h"
#include "records/HalfSlots.h"
#include "records/SceneDocument.h"

namespace fs = std::filesystem;

namespace {

ModelObject Half(const TopoDS_Shape& shape, int slot) {
    ModelObject half;
    half.sourceShape = shape;
    half.hasSolid = true;
    half.halfSlot = slot;
    return half;
}

TopoDS_Shape Box(double x0, double x1) { return BRepPrimAPI_MakeBox(gp_Pnt(x0, -20, -20), gp_Pnt(x1, 0, 20)).Shape(); }

}  // namespace

TEST(ExportLimits, AHalfBeyondTheLimitsIsRefusedBeforeTheWriter) {
    const struct {
        const char* name;
        float posX;
        bool asResult;  // the far shape is the generated result
        double boxStart;
        std::string reason;
    } cases[] = {
        {"infinite placement", std::numeric_limits<float>::infinity(), false, 0, "a number in it is not finite or beyond 100000"},
        {"placement of 1e30", 1e30f, false, 0, "a number in it is not finite or beyond 100000"},
        {"source solid far out", 0, false, 5e6, "it reaches beyond 100000 mm from the origin"},
        {"result far out", 0, true, 5e6, "it reaches beyond 100000 mm from the origin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        SceneDocument document;
        ModelObject a = Half(Box(c.boxStart, c.boxStart + 40), kHalfA);
        a.placement.posX = c.posX;
        if (c.asResult) {
            a.resultShape = a.sourceShape;
            a.hasResult = true;
        }
        AddHalf(document.halves, a, kHalfA);
        AddHalf(document.halves, Half(Box(0, 40), kHalfB), kHalfB);
        const ExportTargets targets = ExportTargetsFor(dir.File("mould.step"));
        std::vector<ExportMessage> messages;
        const auto start = std::chrono::steady_clock::now();
        ExportHalves(document, targets.pathA, targets.pathB, [&](const ExportMessage& m) { messages.push_back(m); });
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].text, "Mould Half A was not written to " + targets.pathA + ": " + c.reason + ".");
        EXPECT_EQ(messages[0].caption, "Export Failed");
        EXPECT_EQ(messages[1].text, ExportClosingText({targets.pathB}, true));
        EXPECT_FALSE(fs::exists(targets.pathA));
        EXPECT_TRUE(fs::exists(targets.pathB));
    }
}
