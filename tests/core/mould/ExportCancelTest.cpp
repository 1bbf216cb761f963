// A cancellable export: both halves are put in place only once both are written, so a Cancel at
// any moment leaves the files that were there and no temporary file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "MouldTestScene.h"
#include "TestSupport.h"
#include "mould/Export.h"
#include "mould/Generation.h"
#include "mould/StlExport.h"
#include "records/SceneDocument.h"
#include "settings/Progress.h"

namespace fs = std::filesystem;
using namespace mouldscene;

namespace {

// The order in which a directory is iterated is unspecified, so the names are sorted; only then
// can the tests compare them with an exact list.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The mould is generated once and each case exports it into a fresh folder that already holds two
// old files. The progress callback itself requests the cancel, so the moment is fixed by the stage
// reported and not by timing.
TEST(ExportCancel, ACancelAtAnyStageWritesNothingAndKeepsTheOldFiles) {
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-10, -10, -10, 10, 10, 10), "cube.step"));
    ApplyGenerationOutcome(doc, GenerateMould(doc, MouldParameters{}, {}));

    enum class Kind { Step, Stl };
    const struct {
        const char* name;
        Kind kind;
        const char* cancelAt;  // the progress text whose report cancels; empty: never
        bool written;
    } cases[] = {
        {"STEP, cancelled at half A", Kind::Step, "Writing Mould Half A", false},
        {"STEP, cancelled at half B (A already written aside)", Kind::Step, "Writing Mould Half B", false},
        {"STEP, not cancelled", Kind::Step, "", true},
        {"STL, cancelled at half B", Kind::Stl, "Writing Mould Half B", false},
        {"STL, not cancelled", Kind::Stl, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const ExportTargets targets = ExportTargetsFor(dir.File("mould.step"));
        const std::string a = c.kind == Kind::Stl ? targets.stlPathA : targets.pathA;
        const std::string b = c.kind == Kind::Stl ? targets.stlPathB : targets.pathB;
        // These short texts serve as markers: still readable afterwards means the file was not
        // replaced.
        testsupport::WriteTextFile(a, "old A");
        testsupport::WriteTextFile(b, "old B");

        std::vector<std::string> stages;
        // The callback captures `progress` while it is still being constructed, so it may run only
        // once the constructor is done, here during the export. `stages` is declared first because
        // the callback writes to it.
        Progress progress([&](double, const std::string& text) {
            // Repeated reports of one stage collapse into one entry: A, A, B gives A, B. A return
            // to half A after B would still show as a third entry.
            if (stages.empty() || stages.back() != text) stages.push_back(text);
            // The check for an empty `cancelAt` keeps a report with an empty text from cancelling
            // the cases that must run to the end.
            if (!std::string(c.cancelAt).empty() && text == c.cancelAt) progress.Cancel();
        });
        std::vector<ExportMessage> messages;
        auto onMessage = [&](const ExportMessage& m) { messages.push_back(m); };
        if (c.kind == Kind::Stl)
            ExportHalvesStl(doc, a, b, kDefaultStlChordError, onMessage, &progress);
        else
            ExportHalves(doc, a, b, onMessage, &progress);

        // Fatal, because `back()` on an empty vector below would be undefined.
        ASSERT_FALSE(messages.empty());
        // No staging file or temporary file is left, whatever happened.
        const std::vector<std::string> left = FolderNames(dir.Path().string());
        // Listed as A then B without sorting, so the names given to half A must sort before those
        // of half B. The same two names are expected either way, since the old files stand there
        // from the start.
        const std::vector<std::string> expected = {fs::path(a).filename().string(), fs::path(b).filename().string()};
        EXPECT_EQ(left, expected);
        if (c.written) {
            EXPECT_EQ(messages.back().caption, "Export Complete") << messages.back().text;
            EXPECT_NE(testsupport::ReadTextFile(a), "old A");
            EXPECT_NE(testsupport::ReadTextFile(b), "old B");
            // An empty or cut-off file would also differ from the old text, hence the size check.
            EXPECT_GT(fs::file_size(a), 100u);
            EXPECT_EQ(stages, (std::vector<std::string>{"Writing Mould Half A", "Writing Mould Half B"}));
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, kExportCancelled);
            // When the cancel comes at half B, half A is already written aside; the old text here
            // shows it was not put in place alone.
            EXPECT_EQ(testsupport::ReadTextFile(a), "old A");
            EXPECT_EQ(testsupport::ReadTextFile(b), "old B");
        }
    }
}

TEST(ExportCancel, WithAProgressAWriteFailureStillWritesTheOtherHalf) {
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-10, -10, -10, 10, 10, 10), "cube.step"));
    ApplyGenerationOutcome(doc, GenerateMould(doc, MouldParameters{}, {}));
    testsupport::TempDir dir;
    const std::string good = dir.File("x_b.step");
    Progress progress;
    std::vector<ExportMessage> messages;
    // Half A's folder does not exist, so its write fails while half B has a usable target.
    ExportHalves(doc, "/nonexistent/folder/x_a.step", good, [&](const ExportMessage& m) { messages.push_back(m); },
                 &progress);
    ASSERT_EQ(messages.size(), 2u);
    // `rfind` with position 0 matches only at the start, so the reason after the bracket is left
    // open.
    EXPECT_EQ(messages[0].text.rfind("Failed to write: /nonexistent/folder/x_a.step (", 0), 0u) << messages[0].text;
    EXPECT_EQ(messages[1].text, ExportClosingText({good}, true));
    EXPECT_EQ(FolderNames(dir.Path().string()), std::vector<std::string>{"x_b.step"});
}
