// An exported half has the bytes of the half written alone, every time: the STL halves are written
// at the same time, and a STEP file must not depend on the files written before it in the process
// (only the time stamp of its FILE_NAME record may differ).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MouldTestScene.h"
#include "TestSupport.h"
#include "mould/Export.h"
#include "mould/Generation.h"
#include "mould/StlExport.h"
#include "records/SceneDocument.h"
#include "settings/Progress.h"

using namespace mouldscene;

namespace {

// The file with the time of writing of a STEP file ('2027-01-01T21:40:00' in FILE_NAME) blanked.
std::string WithoutTimeStamp(const std::string& path) {
    std::string text = testsupport::ReadTextFile(path);
    const size_t record = text.find("FILE_NAME('");
    const size_t stamp = record == std::string::npos ? record : text.find("','", record);
    constexpr size_t length = sizeof("2027-01-01T21:40:00") - 1;
    if (stamp != std::string::npos && stamp + 3 + length <= text.size()) text.replace(stamp + 3, length, "time");
    return text;
}

}  // namespace

TEST(ExportedHalves, EachFileHasTheBytesOfTheHalfWrittenAlone) {
    SceneDocument doc = FullScene();
    ApplyGenerationOutcome(doc, GenerateMould(doc, MouldParameters{}, {}));
    ASSERT_TRUE(doc.halves[0].hasResult && doc.halves[1].hasResult);
    const TopoDS_Shape& a = doc.halves[0].resultShape;
    const TopoDS_Shape& b = doc.halves[1].resultShape;
    using Write = std::function<bool(const std::string& pathA, const std::string& pathB)>;
    // The export with a progress (staged, then put in place) and without one (straight to the
    // targets).
    const auto exporting = [&](bool stl, bool withProgress) -> Write {
        return [&doc, stl, withProgress](const std::string& pathA, const std::string& pathB) {
            Progress progress;
            std::vector<ExportMessage> messages;
            const auto keep = [&](const ExportMessage& m) { messages.push_back(m); };
            if (stl)
                ExportHalvesStl(doc, pathA, pathB, kDefaultStlChordError, keep, withProgress ? &progress : nullptr);
            else
                ExportHalves(doc, pathA, pathB, keep, withProgress ? &progress : nullptr);
            return !messages.empty() && messages.back().caption == "Export Complete";
        };
    };
    const struct {
        const char* name;
        bool stl;
        Write atOnce;
    } cases[] = {
        {"STEP export with a progress", false, exporting(false, true)},
        {"STEP export without a progress", false, exporting(false, false)},
        {"STL export with a progress", true, exporting(true, true)},
        {"STL export without a progress", true, exporting(true, false)},
    };
    testsupport::TempDir dir;
    // Each half alone, one after the other: the reference.
    const std::string aloneA = dir.File("alone_a"), aloneB = dir.File("alone_b");
    for (const bool stl : {false, true}) {
        SCOPED_TRACE(stl ? "STL" : "STEP");
        ASSERT_TRUE((stl ? WriteStlFile(a, aloneA, kDefaultStlChordError, true) : WriteStepFile(a, aloneA)).ok());
        ASSERT_TRUE((stl ? WriteStlFile(b, aloneB, kDefaultStlChordError, true) : WriteStepFile(b, aloneB)).ok());
        const std::string expectedA = WithoutTimeStamp(aloneA), expectedB = WithoutTimeStamp(aloneB);
        ASSERT_NE(expectedA, expectedB);  // a swap of the halves would show
        if (!stl) {
            ASSERT_NE(expectedA.find("MANIFOLD_SOLID_BREP"), std::string::npos);
            ASSERT_NE(expectedA.find("'time'"), std::string::npos);  // only the stamp is ignored
        }
        const ExportTargets targets = ExportTargetsFor(dir.File("mould.step"));
        const std::string pathA = stl ? targets.stlPathA : targets.pathA, pathB = stl ? targets.stlPathB : targets.pathB;
        for (const auto& c : cases) {
            if (c.stl != stl) continue;
            SCOPED_TRACE(c.name);
            // Many times over: the STL writers' threads meet at different moments each time, and each
            // STEP export follows the ones before it.
            int failing = 0, differing = 0;
            for (int run = 0; run < 12; ++run) {
                failing += !c.atOnce(pathA, pathB);
                differing += WithoutTimeStamp(pathA) != expectedA;
                differing += WithoutTimeStamp(pathB) != expectedB;
            }
            EXPECT_EQ(failing, 0);
            EXPECT_EQ(differing, 0);
        }
    }
}
