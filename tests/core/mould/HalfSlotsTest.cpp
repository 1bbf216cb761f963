// Each fixture half keeps its slot when the other one fails to import: half B stays B, its file
// is the _b file, the injection points stay in half A's frame, and a missing half is reported
// and not written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mould/Export.h"
#include "mould/FeaturePlacement.h"
#include "project/ProjectLoad.h"
#include "records/HalfSlots.h"
#include "records/SceneDocument.h"

namespace fs = std::filesystem;

namespace {

// Sets nothing but the path, which is all the slot cases need to tell halves apart; no geometry is
// loaded.
ModelObject Named(const std::string& path) {
    ModelObject m;
    m.path = path;
    return m;
}

// Walks the halves in list order and writes each as path:slot, so one string comparison checks
// both order and slot. Every entry ends in a space, which is why the expected texts do too.
std::string Paths(const std::vector<ModelObject>& halves) {
    std::string text;
    for (size_t i = 0; i < halves.size(); ++i) text += halves[i].path + ":" + HalfSlotName(HalfSlotAt(halves, i)) + " ";
    return text;
}

}  // namespace

TEST(HalfSlots, HalvesKeepTheirSlotsInWhateverOrderTheyLoad) {
    const struct {
        std::vector<std::pair<std::string, int>> adds;  // path and asked slot
        std::string expected;
    } cases[] = {
        {{{"a", kHalfA}, {"b", kHalfB}}, "a:A b:B "},
        {{{"b", kHalfB}}, "b:B "},
        {{{"b", kHalfB}, {"a", kHalfA}}, "a:A b:B "},
        {{{"a", kHalfA}}, "a:A "},
        {{{"x", -1}, {"y", -1}}, "x:A y:B "},
        {{{"b", kHalfB}, {"x", -1}}, "x:A b:B "},
        {{{"a", kHalfA}, {"b", kHalfB}, {"c", kHalfB}}, "a:A c:B "},
    };
    // A slot of -1 asks for no particular half and takes the free one: with b already in B, x gets
    // A and goes in front of it. Asking for a taken slot replaces its half, so adding c to B drops
    // b and the list stays at two.
    for (const auto& c : cases) {
        std::vector<ModelObject> halves;
        for (const auto& [path, slot] : c.adds) AddHalf(halves, Named(path), slot);
        EXPECT_EQ(Paths(halves), c.expected);
    }
    // Halves put into the list without a slot count by their place.
    std::vector<ModelObject> legacy = {Named("p"), Named("q")};
    EXPECT_EQ(HalfInSlot(legacy, kHalfB)->path, "q");
    // A lone half without a slot stands in the first place and so counts as A, which leaves B
    // empty: index -1.
    EXPECT_EQ(HalfIndexInSlot({Named("only")}, kHalfB), -1);
}

// gone.stl is never written, so whichever half names it fails to import. The other half is
// half.stl in both fixtures, so only its slot and transform show which half it became.
TEST(HalfSlots, AMissingHalfAKeepsHalfBInItsSlotFromProjectToExport) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("half.stl"), testsupport::CubeStlText(-20, 0, -20, 40));
    testsupport::WriteTextFile(dir.File("part.stl"), testsupport::CubeStlText(-5, -5, -5, 10));
    const std::string halfTransform =
        "[half_b_transform]\nposition_x = 0\nposition_y = -40\nposition_z = 0\n"
        "rotation_x = 0\nrotation_y = 0\nrotation_z = 0\nscale      = 1\n";
    // The offsets differ from half B's on every axis, so a transform taken from the wrong half
    // shows up in the checks below.
    const std::string halfATransform =
        "[half_a_transform]\nposition_x = 3\nposition_y = 0\nposition_z = 7\n"
        "rotation_x = 0\nrotation_y = 0\nrotation_z = 0\nscale      = 1\n";
    testsupport::WriteTextFile(dir.File("noA.fixture"),
                               "[fixture]\nmodelA = gone.stl\nmodelB = half.stl\n" + halfATransform + halfTransform);
    testsupport::WriteTextFile(dir.File("noB.fixture"),
                               "[fixture]\nmodelA = half.stl\nmodelB = gone.stl\n" + halfATransform + halfTransform);

    const struct {
        const char* fixture;
        int loadedSlot;
        bool identityPlacement;  // the injection points' frame: half A's placement, or none
    } cases[] = {{"noA.fixture", kHalfB, true}, {"noB.fixture", kHalfA, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        testsupport::WriteTextFile(dir.File("job.tvp"), std::string("[project]\nfixture = ") + c.fixture +
                                                            "\n\n[object.0]\npath = part.stl\n");
        std::vector<std::string> warnings;
        ProjectLoadCallbacks callbacks;
        callbacks.onWarning = [&](const std::string& text) { warnings.push_back(text); };
        SceneDocument document;
        MouldParameters parameters;
        ImportOptions options;
        options.quality = MeshImportQuality::Off;
        ASSERT_EQ(LoadProjectScene(dir.File("job.tvp"), options, document, parameters, callbacks).error(), "");
        // Stops here on a wrong count, because the next line reads the first warning.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("gone.stl"), std::string::npos) << warnings[0];
        ASSERT_EQ(document.halves.size(), 1u);
        EXPECT_EQ(HalfSlotAt(document.halves, 0), c.loadedSlot);
        // The other slot is 1 minus the loaded one, which relies on the two slot constants being 0
        // and 1.
        EXPECT_EQ(HalfInSlot(document.halves, 1 - c.loadedSlot), nullptr);
        // Half B was placed with B's transform, half A with A's.
        EXPECT_FLOAT_EQ(document.halves[0].placement.posY, c.loadedSlot == kHalfB ? -40.0f : 0.0f);

        // Without half A the placement must be the identity, although the fixture still gives A's
        // transform (3, 0, 7). Half B's must not stand in for it either: that would put -40 in the
        // Y term, which is 0 in both cases.
        const Mat4 placement = InjectionPointPlacement(document);
        EXPECT_FLOAT_EQ(placement.at(3, 0), c.identityPlacement ? 0.0f : 3.0f);
        EXPECT_FLOAT_EQ(placement.at(3, 1), 0.0f);
        EXPECT_FLOAT_EQ(placement.at(3, 2), c.identityPlacement ? 0.0f : 7.0f);

        const ExportTargets targets = ExportTargetsFor(dir.File("out.step"));
        // Both passes export to the same paths. The first writes the B file, which the second
        // expects to be absent, so leftovers must go first; removing a file that isn't there is no
        // error.
        fs::remove(targets.pathA);
        fs::remove(targets.pathB);
        std::vector<ExportMessage> messages;
        ExportHalves(document, targets.pathA, targets.pathB, [&](const ExportMessage& m) { messages.push_back(m); });
        const std::string& missingPath = c.loadedSlot == kHalfA ? targets.pathB : targets.pathA;
        const std::string& writtenPath = c.loadedSlot == kHalfA ? targets.pathA : targets.pathB;
        // One message for the missing half, then the closing one, in that order.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].text, std::string("Mould Half ") + (c.loadedSlot == kHalfA ? "B" : "A") +
                                        " is not loaded, so " + missingPath + " was not written.");
        EXPECT_EQ(messages[0].caption, "Export Failed");
        // A half left unwritten is a failure: the closing message says so, never success.
        EXPECT_EQ(messages[1].text, ExportClosingText({writtenPath}, true));
        EXPECT_EQ(messages[1].caption, "Export Failed");
        // The failure caption does not mean nothing was exported: the loaded half still reaches
        // its own file.
        EXPECT_TRUE(fs::exists(writtenPath));
        EXPECT_FALSE(fs::exists(missingPath));
    }
}
