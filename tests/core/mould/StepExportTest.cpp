// The two STEP halves are written at the same time: each file must have the bytes it has when
// written alone, every time (only the time stamp of its FILE_NAME record may differ).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "MouldTestScene.h"
#include "TestSupport.h"
#include "mould/Export.h"
#include "mould/Generation.h"
#include "records/SceneDocument.h"
#include "settings/Progress.h"

using namespace mouldscene;

namespace {

// The file with its time of writing ('2027-01-01T21:40:00' in FILE_NAME) blanked.
std::string WithoutTimeStamp(const std::string& path) {
    static const std::regex stamp("'\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d'");
    return std::regex_replace(testsupport::ReadTextFile(path), stamp, "'time'");
}

}  // namespace

TEST(StepExportAtOnce, HalvesWrittenAtOnceHaveTheBytesOfOneWrittenAlone) {
    SceneDocument doc = FullScene();
    ApplyGenerationOutcome(doc, GenerateMould(doc, MouldParameters{}, {}));
    ASSERT_TRUE(doc.halves[0].hasResult && doc.halves[1].hasResult);
    testsupport::TempDir dir;

    // Each half alone, one after the other: the reference.
    const std::string aloneA = dir.File("alone_a.step"), aloneB = dir.File("alone_b.step");
    ASSERT_TRUE(WriteStepFileReason(doc.halves[0].resultShape, aloneA).ok());
    ASSERT_TRUE(WriteStepFileReason(doc.halves[1].resultShape, aloneB).ok());
    const std::string expectedA = WithoutTimeStamp(aloneA), expectedB = WithoutTimeStamp(aloneB);
    ASSERT_NE(expectedA, expectedB);  // a swap of the halves would show
    ASSERT_NE(expectedA.find("MANIFOLD_SOLID_BREP"), std::string::npos);
    ASSERT_NE(expectedA.find("'time'"), std::string::npos);  // the stamp was found, and only it is ignored

    // Every way the halves are written at once, many times over: the export with a progress
    // (staged, then put in place), without one (straight to the targets), and the plain pair.
    const ExportTargets targets = ExportTargetsFor(dir.File("mould.step"));
    int differing = 0, failing = 0;
    for (int run = 0; run < 12; ++run) {
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE("run " + std::to_string(run) + ", way " + std::to_string(way));
            if (way < 2) {
                Progress progress;
                std::vector<ExportMessage> messages;
                ExportHalves(doc, targets.pathA, targets.pathB, [&](const ExportMessage& m) { messages.push_back(m); },
                             way == 0 ? &progress : nullptr);
                ASSERT_FALSE(messages.empty());
                failing += messages.back().caption != "Export Complete";
            } else {
                for (const Status& written : WriteStepFilesAtOnce(
                         {{doc.halves[0].resultShape, targets.pathA}, {doc.halves[1].resultShape, targets.pathB}}))
                    failing += !written.ok();
            }
            differing += WithoutTimeStamp(targets.pathA) != expectedA;
            differing += WithoutTimeStamp(targets.pathB) != expectedB;
        }
    }
    EXPECT_EQ(failing, 0);
    EXPECT_EQ(differing, 0);
}
