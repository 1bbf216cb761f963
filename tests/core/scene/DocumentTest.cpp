// The document's single entry point for edits: every kind of edit is undone and redone exactly,
// the modified flag follows save, edit and undo, the mould goes out of date on every step, and a
// long history of a big part stays small because steps share meshes and solids.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoxMesh.h"
#include "mould/FeatureGeometry.h"
#include "mould/FeaturePlacement.h"
#include "records/Alignment.h"
#include "records/Document.h"
#include "scene/ObjectTransforms.h"
#include "scene/Patterns.h"
#include "scene/SceneOps.h"

namespace {

// Builds a cube of edge 2 * size standing on y = 0 and centred on x and z, once as a mesh and once
// as a solid. With size 5 both run from (-5, 0, -5) to (5, 10, 5), so the two descriptions must be
// changed together.
ModelObject BoxObject(const std::string& path, float size) {
    const testmesh::Mesh mesh = testmesh::Box(-size, 0, -size, size, 2 * size, size);
    ModelObject object;
    object.path = path;
    object.positions = mesh.positions;
    object.indices = mesh.indices;
    // The first argument is the lowest corner and the other three are edge lengths, not a second
    // corner, which is why 2 * size appears three times.
    object.sourceShape = BRepPrimAPI_MakeBox(gp_Pnt(-size, 0, -size), 2 * size, 2 * size, 2 * size).Shape();
    object.hasSolid = true;
    return object;
}

// Two halves, two parts (one selected), a sprue-less feature set with one gate and one vent on
// part 0, an ejector and a square parting outline.
SceneDocument SmallScene() {
    // Parts are placed before any feature, because the hits below are given as world points that
    // have to lie on the parts where they stand.
    SceneDocument scene;
    scene.halves = {BoxObject("a.step", 40), BoxObject("b.step", 40)};
    // A half of size 40 is 80 high, so shifting the second one down by 80 puts it at y = -80 to 0
    // and the two meet at y = 0.
    scene.halves[1].placement.posY = -80;
    scene.models = {BoxObject("part.stl", 5), BoxObject("screw.step", 3)};
    scene.models[0].placement.posX = 10;
    scene.models[1].placement.posZ = -12.5f;
    scene.models[1].placement.yaw = 30;
    scene.partingOutline = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
    scene.injectionPoints = {InjectionPoint{"IP1", 0, 0, -40, 0}, InjectionPoint{"IP2", 0, 40, 0, 1}};
    scene.selectedInjectionPoint = 0;
    // Part 0 has size 5 and stands at x = 10, so it spans x 5 to 15 and y 0 to 10. The point (15,
    // 5, 0) is thus the middle of its +X face, and the vent's (10, 5, 5) below is the middle of
    // its +Z face.
    PlaceGate(scene, SurfaceHit{{15, 5, 0}, {1, 0, 0}, 0});
    PlaceVent(scene, SurfaceHit{{10, 5, 5}, {0, 0, 1}, 0}, VentParameters{});
    PlaceEjector(scene, {3, 0, 3});
    scene.selection = {0};
    return scene;
}

// One edit under test: the name becomes the step's undo name, and the function changes the scene
// in place and returns whether it did anything.
struct EditCase {
    const char* name;
    std::function<bool(SceneDocument&)> change;
};

// The table shared by the undo test and the out-of-date test. Generate Mould must stay the last
// entry, because the out-of-date test fetches it with back(). The functions rely on SmallScene:
// two parts, with part 0 selected.
std::vector<EditCase> EveryEditKind() {
    // Captured by value in the functions below, since they are called after this local has gone.
    const VentParameters vents{};
    return {
        {"Import", [](SceneDocument& s) { s.models.push_back(BoxObject("new.obj", 2)); s.selection = {2}; return true; }},
        {"Delete", [](SceneDocument& s) {
             // The callback runs for a deleted part's index k and takes that part's gates and
             // vents along. Here the selected part 0 carries both the gate and the vent.
             return DeleteSelectedModels(s.models, s.selection, [&](int k) {
                        RemoveDependantsOf(s.features.gates, k, [](Gate&) {});
                        RemoveDependantsOf(s.features.vents, k, [](Vent&) {});
                    }) > 0;
         }},
        {"Paste", [](SceneDocument& s) {
             // Part 1 is copied though part 0 is selected. With two parts in the scene the pasted
             // one gets index 2, which then becomes the selection.
             const auto entries = CopyModels(s.models, {1});
             s.models.push_back(ModelFromClipboard(entries[0]));
             s.selection = {2};
             return true;
         }},
        {"Move", [vents](SceneDocument& s) {
             // TranslateSelection returns the indices of the parts it moved, and the features
             // attached to those parts have to be updated after the move, or they would stay
             // behind at the old place.
             for (int i : TranslateSelection(s.models, s.selection, {1.25f, 0, -3})) UpdateAttachedFeatures(s, i, vents);
             return true;
         }},
        {"Rotate", [vents](SceneDocument& s) {
             for (int i : RotateSelection(s.models, s.selection, {0, 90, 0})) UpdateAttachedFeatures(s, i, vents);
             return true;
         }},
        {"Scale", [](SceneDocument& s) { return !ScaleSelection(s.models, s.selection, 1.5f).empty(); }},
        {"Center", [](SceneDocument& s) { return !CenterSelection(s.models, s.selection).empty(); }},
        {"Align Face", [](SceneDocument& s) { return AlignFaceOfModel(s.models[1], 0); }},
        {"Pattern", [vents](SceneDocument& s) {
             // The layout is worked out from part 0's placement, then applied to part 0. An empty
             // list of created parts counts as no change.
             const PatternLayout layout = CircularPattern(s.models[0].placement, 4, false, 0, true);
             return !ApplyPatternLayout(s, 0, layout, vents).empty();
         }},
        {"Place Gate", [](SceneDocument& s) { PlaceGate(s, SurfaceHit{{0, 6, 3}, {0, 1, 0}, 1}); return true; }},
        {"Edit Gate", [](SceneDocument& s) { return MoveGate(s, 0, SurfaceHit{{10, 10, 0}, {0, 1, 0}, 0}); }},
        {"Remove Vent", [](SceneDocument& s) { RemoveFeature(s, FeatureKind::Vent, 0); return true; }},
        {"Place Ejector", [](SceneDocument& s) { PlaceEjector(s, {-5, 0, 7}); return true; }},
        {"Clear Ejectors", [](SceneDocument& s) { ClearFeatures(s, FeatureKind::Ejector); return true; }},
        {"Change Fixture", [](SceneDocument& s) {
             s.halves = {BoxObject("c.step", 50), BoxObject("d.step", 50)};
             s.injectionPoints = {InjectionPoint{"Side", 50, 0, 0, 0}};
             // The list of injection points has just been replaced, so the old selected index
             // would point into a different list; -1 leaves none selected.
             s.selectedInjectionPoint = -1;
             s.features.vents.clear();
             s.partingOutline.clear();
             return true;
         }},
        {"Generate Mould", [](SceneDocument& s) {
             for (ModelObject& half : s.halves) {
                 // The placement is kept before it is reset a few lines down. In the other order
                 // the second half's offset of -80 would be lost.
                 half.sourcePlacement = half.placement;
                 half.resultShape = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
                 half.hasResult = half.showsResult = true;
                 half.placement = Placement{};
             }
             return true;
         }},
    };
}

// Compares the selection apart from the design, because undo and redo must bring it back too,
// although a change of selection alone makes no step.
void ExpectSameDocument(const SceneDocument& actual, const SceneDocument& expected, const std::string& what) {
    EXPECT_TRUE(SameDesign(actual, expected)) << what;
    EXPECT_EQ(actual.selection, expected.selection) << what;
}

TEST(Document, EveryEditKindIsUndoneAndRedoneExactly) {
    for (const EditCase& edit : EveryEditKind()) {
        Document document;
        document.Reset(SmallScene());
        // A copy, not a reference, so that it still holds the old state once the document has been
        // edited.
        const SceneDocument before = document.Scene();
        ASSERT_TRUE(document.Edit(edit.name, edit.change)) << edit.name;
        const SceneDocument after = document.Scene();
        // Guards the checks that follow: with an edit that changed nothing, undo and redo would
        // appear exact without restoring anything.
        EXPECT_FALSE(SameDesign(before, after)) << edit.name << " changed nothing";
        EXPECT_EQ(document.UndoName(), edit.name);

        ASSERT_TRUE(document.Undo()) << edit.name;
        ExpectSameDocument(document.Scene(), before, std::string(edit.name) + " undone");
        EXPECT_EQ(document.RedoName(), edit.name);
        // The document was fresh, so one undo must empty the history; a step left over would mean
        // that the edit was recorded in pieces.
        EXPECT_FALSE(document.CanUndo());

        ASSERT_TRUE(document.Redo()) << edit.name;
        ExpectSameDocument(document.Scene(), after, std::string(edit.name) + " redone");
        EXPECT_FALSE(document.CanRedo());
    }
}

TEST(Document, AnEditThatChangesNothingRecordsNoStep) {
    Document document;
    document.Reset(SmallScene());
    // The empty selection is passed in place of the scene's own {0}, so nothing is centred and the
    // function returns false.
    EXPECT_FALSE(document.Edit("Center", [](SceneDocument& s) { return !CenterSelection(s.models, {}).empty(); }));
    document.MutableScene().selection = {1};  // a click: view state, no step
    EXPECT_FALSE(document.Commit("Move"));
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.IsModified());
}

TEST(Document, AChangeMadeWithoutAStepJoinsTheNextEdit) {
    Document document;
    document.Reset(SmallScene());
    // Taken before the in-place change, so that the undo further down can be shown to remove the
    // preview's move as well as the edit.
    const SceneDocument start = SceneSnapshot(document.Scene());
    // A view changed the scene in place (a live preview) and an edit follows: one step of both.
    document.MutableScene().models[1].placement.posZ += 4;
    EXPECT_FALSE(document.Edit("Center", [](SceneDocument& s) { return !CenterSelection(s.models, {}).empty(); }));
    EXPECT_FALSE(document.CanUndo());  // an edit that changed nothing leaves the pending change pending
    ASSERT_TRUE(document.Edit("Align Face", [](SceneDocument& s) {
        s.models[0].placement.pitch = 90;
        return true;
    }));
    // The shift in Z and the turn in pitch share this one step, named after the edit and not after
    // the change that was pending.
    EXPECT_EQ(document.UndoDepth(), 1u);
    EXPECT_EQ(document.UndoName(), "Align Face");
    ASSERT_TRUE(document.Undo());
    EXPECT_TRUE(SameDesign(document.Scene(), start));
    ASSERT_TRUE(document.Redo());
    // Redo must bring back both changes: part 1 goes from -12.5 to -8.5 in Z, and part 0 is
    // pitched by 90 again.
    EXPECT_FLOAT_EQ(document.Scene().models[1].placement.posZ, start.models[1].placement.posZ + 4);
    EXPECT_FLOAT_EQ(document.Scene().models[0].placement.pitch, 90.0f);
    // A command of its own kind records the pending change as a step of its own first.
    document.MutableScene().models[1].placement.posX += 1;
    ASSERT_TRUE(document.Execute(std::make_unique<SnapshotCommand>("Arrange", [](SceneDocument& s) {
        s.models[0].placement.posX += 1;
        return true;
    })));
    // One step from Align Face, one for the pending move in X and one for Arrange.
    EXPECT_EQ(document.UndoDepth(), 3u);
}

TEST(Document, InteractiveEditBecomesOneStep) {
    Document document;
    document.Reset(SmallScene());
    const SceneDocument before = document.Scene();
    for (int i = 0; i < 10; ++i) document.MutableScene().models[0].placement.posX += 0.1f;  // a drag in ten events
    // Commit records what has changed since the last step, so the ten small moves, from 10 to
    // about 11 in X, come out as one.
    ASSERT_TRUE(document.Commit("Move"));
    // Later checks compare with this copy and not with a computed 11, as adding 0.1f ten times
    // gathers rounding error.
    const SceneDocument after = document.Scene();
    ASSERT_TRUE(document.Undo());
    ExpectSameDocument(document.Scene(), before, "drag undone");
    EXPECT_FALSE(document.CanUndo());
    ASSERT_TRUE(document.Redo());
    ExpectSameDocument(document.Scene(), after, "drag redone");

    document.MutableScene().models[0].placement.posX = 99;  // cancelled by Escape
    // Revert goes back to the last recorded state, which is the scene after the redone drag and
    // not the one before it.
    document.Revert();
    ExpectSameDocument(document.Scene(), after, "drag reverted");
}

TEST(Document, CopiesGetTheirOwnIdsAndUndoKeepsThem) {
    Document document;
    document.Reset(SmallScene());
    const std::uint64_t first = document.Scene().models[0].id;
    EXPECT_NE(first, 0u);
    // The function copies the whole part and sets no id itself, yet the copy must end up with one
    // that differs from the original's and is not zero.
    document.Edit("Paste", [](SceneDocument& s) { s.models.push_back(s.models[0]); return true; });
    EXPECT_NE(document.Scene().models[2].id, first);
    EXPECT_NE(document.Scene().models[2].id, 0u);
    document.Undo();
    // Undo has to restore the id the part had; handing out a new one would break whatever refers
    // to the part by id.
    EXPECT_EQ(document.Scene().models[0].id, first);
}

TEST(Document, ModifiedFlagFollowsSaveEditAndUndo) {
    Document document;
    document.Reset(SmallScene());
    auto move = [](SceneDocument& s) { s.models[0].placement.posX += 1; return true; };
    struct Step {
        const char* action;
        bool modified;
    };
    // Follows the position in the history against the saved one. The first save is at one edit, so
    // the flag clears whenever undo or redo lands there: two edits is modified, one is not, none
    // is modified again. Marking a change from outside sets the flag without a step, and the next
    // save clears it.
    const Step steps[] = {
        {"reset", false}, {"edit", true},  {"save", false}, {"edit", true},  {"undo", false},
        {"undo", true},   {"redo", false}, {"redo", true},  {"undo", false}, {"edit", true},  // the saved state's redo is gone
        {"undo", false},  {"save", false}, {"outside", true}, {"save", false},
    };
    for (const Step& step : steps) {
        const std::string action = step.action;
        if (action == "edit") document.Edit("Move", move);
        if (action == "save") document.MarkSaved();
        if (action == "undo") document.Undo();
        if (action == "redo") document.Redo();
        if (action == "outside") document.MarkModified();
        EXPECT_EQ(document.IsModified(), step.modified) << "after " << action;
    }
    // Once the saved state has dropped out of the history, no undo reaches it again.
    document.SetHistoryLimit(3);
    // Saves at the current state, which is then pushed out by five edits with room for three: undo
    // stops two moves after the saved state.
    document.MarkSaved();
    for (int i = 0; i < 5; ++i) document.Edit("Move", move);
    // Undo returns false once the history is used up, which ends the loop.
    while (document.Undo()) {
    }
    EXPECT_TRUE(document.IsModified());
}

TEST(Document, ListenersHearEveryChangeOnceAndOnlyAChange) {
    Document document;
    document.Reset(SmallScene());
    std::vector<DocumentChange> heard;
    // Listening starts after the first Reset, so loading the scene is not among the changes heard.
    Document::Subscription listening = document.Listen([&](DocumentChange change) { heard.push_back(change); });
    auto move = [](SceneDocument& s) { s.models[0].placement.posX += 1; return true; };
    // The cases share one document and depend on their order. "redo" works because "drag then
    // undo" has just left a step to redo, and "reset" empties the history for the last case.
    const struct {
        const char* action;
        std::vector<DocumentChange> expected;
    } cases[] = {
        {"edit", {DocumentChange::Step}},
        {"nothing", {}},  // an edit that changed nothing is no step
        {"drag", {DocumentChange::Step}},
        {"click", {}},  // the selection alone is no step
        {"undo", {DocumentChange::Undo}},
        {"drag then undo", {DocumentChange::Step, DocumentChange::Undo}},  // the drag is committed first
        {"redo", {DocumentChange::Redo}},
        {"redo with nothing to redo", {}},
        {"save", {DocumentChange::Saved}},
        {"outside", {DocumentChange::Saved}},
        {"reset", {DocumentChange::Reset}},
        {"undo with nothing to undo", {}},
    };
    for (const auto& c : cases) {
        heard.clear();
        const std::string action = c.action;
        if (action == "edit") document.Edit("Move", move);
        if (action == "nothing") document.Edit("Move", [](SceneDocument&) { return false; });
        if (action == "drag" || action == "drag then undo") {
            document.MutableScene().models[1].placement.posZ += 2;
            // Without this commit the drag is still pending when Undo runs, which is what the
            // "drag then undo" case needs.
            if (action == "drag") document.Commit("Move");
        }
        if (action == "click") {
            document.MutableScene().selection = {1};
            document.Commit("Move");
        }
        if (action == "undo" || action == "drag then undo" || action == "undo with nothing to undo") document.Undo();
        if (action == "redo" || action == "redo with nothing to redo") document.Redo();
        if (action == "save") document.MarkSaved();
        if (action == "outside") document.MarkModified();
        if (action == "reset") document.Reset(SmallScene());
        // Comparing whole lists checks the order and the number of calls, so a change reported
        // twice fails as well.
        EXPECT_EQ(heard, c.expected) << action;
    }

    // A listener that ends its own listening and another one's while it runs: neither is called
    // again, and the one ended before its turn is not called for this change either.
    int first = 0, second = 0, third = 0;
    // The last case heard nothing, so the list is empty now and must stay so through the edits
    // below.
    listening.Reset();
    // Both are declared ahead of the callbacks because the first callback refers to both, and the
    // second does not exist yet when the first is registered.
    Document::Subscription firstListening, secondListening;
    firstListening = document.Listen([&](DocumentChange) {
        ++first;
        firstListening.Reset();
        secondListening.Reset();
    });
    secondListening = document.Listen([&](DocumentChange) { ++second; });
    Document::Subscription thirdListening = document.Listen([&](DocumentChange) { ++third; });
    // In this edit the first listener ends itself and the second, then the third is called. The
    // next edit reaches the third alone, giving counts of 1, 0 and 2.
    document.Edit("Move", move);
    document.Edit("Move", move);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 2);
    EXPECT_TRUE(heard.empty());

    // A subscription that outlives its document ends quietly.
    auto shortLived = std::make_unique<Document>();
    Document::Subscription outliving = shortLived->Listen([&](DocumentChange) { ++third; });
    // Adding an outline point makes a real step, which shows that the subscription works before
    // its document is destroyed.
    shortLived->Edit("Move", [](SceneDocument& s) { s.partingOutline.push_back({1, 1}); return true; });
    EXPECT_EQ(third, 3);
    // The document goes first on purpose: ending the subscription afterwards must not reach into
    // the destroyed object.
    shortLived.reset();
    outliving.Reset();
}

TEST(Document, EveryStepMarksTheMouldOutOfDate) {
    // The out-of-date rule as one table: whatever the step, a generated mould no longer matches.
    for (const EditCase& edit : EveryEditKind()) {
        // Left out because generation is the starting point that the other edits are measured
        // against.
        if (std::string(edit.name) == "Generate Mould") continue;
        Document document;
        document.Reset(SmallScene());
        EXPECT_EQ(document.Generation(), GenerationState::NotGenerated);
        // The final true marks the command as a generation, so the state becomes Generated; the
        // plain edits in this test are run without it.
        document.Execute(std::make_unique<SnapshotCommand>("Generate Mould", EveryEditKind().back().change, true));
        EXPECT_EQ(document.Generation(), GenerationState::Generated);
        document.Edit(edit.name, edit.change);
        EXPECT_EQ(document.Generation(), GenerationState::EditedSinceGeneration) << edit.name;
    }
    Document document;
    document.Reset(SmallScene());
    document.Execute(std::make_unique<SnapshotCommand>("Generate Mould", EveryEditKind().back().change, true));
    // Undoing the generation does not return to NotGenerated: a mould was made, and the scene no
    // longer matches it.
    document.Undo();
    EXPECT_EQ(document.Generation(), GenerationState::EditedSinceGeneration) << "undo of the generation";
    document.Reset(SmallScene());
    EXPECT_EQ(document.Generation(), GenerationState::NotGenerated);
    // Moves part 0 from 10 to 1, a real change, so the state stays the same because no mould
    // exists and not because nothing happened.
    document.Edit("Move", [](SceneDocument& s) { s.models[0].placement.posX = 1; return true; });
    EXPECT_EQ(document.Generation(), GenerationState::NotGenerated) << "no mould yet, none out of date";
}

TEST(Document, HistoryKeepsAtLeastAHundredSteps) {
    Document document;
    document.Reset(SmallScene());
    const SceneDocument before = document.Scene();
    // Part 0 goes from 10 to 110 in whole steps, which a float holds exactly, so the comparison
    // after undoing is not blurred by rounding.
    for (int i = 0; i < 100; ++i) document.Edit("Move", [](SceneDocument& s) { s.models[0].placement.posX += 1; return true; });
    int undone = 0;
    while (document.Undo()) ++undone;
    EXPECT_EQ(undone, 100);
    ExpectSameDocument(document.Scene(), before, "a hundred moves undone");
}

// Reads the process's resident memory from the Linux proc file system. Where the file or the line
// is missing it returns -1, which the caller's check for a positive value turns into a failure.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Skips the six characters of the label; stol then passes over the blanks and stops before
        // the unit, so "VmRSS:   2048 kB" gives 2048.
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

TEST(Document, AHundredMovesOfAMillionTrianglePartStaySmall) {
    // A 1M-triangle part: 3 floats per vertex and 3 indices per triangle, about 18 MB.
    constexpr std::size_t kTriangles = 1'000'000;
    // Half as many vertices as triangles: 500,000 with three floats each are 1,500,000 values, or
    // 6 MB. The indices below add 12 MB.
    std::vector<float> positions(kTriangles / 2 * 3);
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<float>(i % 1000);
    std::vector<std::uint32_t> indices(kTriangles * 3);
    // The remainder keeps each index below the 500,000 vertices; the triangles need not form a
    // sensible surface, as only their size matters.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint32_t>(i % (kTriangles / 2));
    ModelObject part;
    part.path = "big.stl";
    part.positions = std::move(positions);
    part.indices = std::move(indices);
    SceneDocument scene;
    scene.models.push_back(std::move(part));
    scene.selection = {0};

    Document document;
    document.Reset(std::move(scene));
    // Measured once the mesh is in the document, so that the difference covers the steps and not
    // the part itself.
    const long before = ResidentKilobytes();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 100; ++i) {
        document.Edit("Move", [](SceneDocument& s) { return !TranslateSelection(s.models, s.selection, {1, 0, 0}).empty(); });
    }
    const long added = ResidentKilobytes() - before;
    std::printf("100 moves of a 1M-triangle part added %ld kB\n", added);
    // A single extra copy of the 18 MB mesh would break this limit of 5 MB, and a copy for each
    // step would take about 1.8 GB.
    EXPECT_LT(added, 5 * 1024);
    // Makes sure that the memory stayed small with the whole history kept, not because steps were
    // dropped or merged.
    EXPECT_EQ(document.UndoDepth(), 100u);
}

}  // namespace
