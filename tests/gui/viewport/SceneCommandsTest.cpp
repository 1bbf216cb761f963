// The viewport's document commands on the selected parts, without a window: each edit is one named
// step, the gates follow their part, and the patterns report when they cannot run.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BoxScene.h"
#include "mould/FeatureKindOps.h"
#include "viewport/SceneCommands.h"

namespace {

// A 20 x 10 x 20 part across the parting plane at x = 30, with a gate on its parting line at
// x = 40, inside a 200 mm outline; the part is selected.
SceneDocument PartWithAGate() {
    // Every test starts from this scene. The gate is placed before the part is selected, and the
    // selection is set on the scene directly, so it belongs to the starting state and not to a
    // command.
    SceneDocument scene;
    // The box runs from y = -5 to 5, so the plane y = 0 cuts it and leaves a parting line for the
    // gate to snap to.
    ModelObject part = testmesh::BoxPart(-10.0f, -5.0f, -10.0f, 10.0f, 5.0f, 10.0f);
    part.placement.posX = 30.0f;
    scene.models.push_back(part);
    scene.partingOutline = testmesh::SquareOutline(100.0f);
    PointerView down;
    // Straight down at x = 41, 1 mm outside the part's +X side at 30 + 10 = 40. The ray misses the
    // box but passes close enough to the parting line for the gate to snap to x = 40.
    down.ray = {{41.0f, 100.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    // A pixel position far from everything, so that only the ray decides what is hit.
    down.pixelX = down.pixelY = 1.0e4f;
    SurfaceHit hit;
    const FeatureKindOps& gate = OpsOf(FeatureKind::Gate);
    // Without a target the scene comes back with no gate.
    if (gate.target(scene, down, hit)) gate.place(scene, hit, scene.parameters);
    scene.selection = {0};
    return scene;
}

class SceneCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        document.Reset(PartWithAGate());
        // A fatal failure here skips the test body, so the tests may read gate 0 without checking
        // that it exists.
        ASSERT_EQ(Gates(), 1u);
    }
    const SceneDocument& Scene() const { return document.Scene(); }
    size_t Gates() const { return OpsOf(FeatureKind::Gate).count(Scene().features); }
    Vec3 Gate() const { return OpsOf(FeatureKind::Gate).position(Scene().features, 0); }

    ::Document document;
    // Declared after the document because members are built in that order. Reset changes the
    // content of the same document, so one commands object serves all cases.
    SceneCommands commands{document};
};

TEST_F(SceneCommandsTest, EachTransformIsOneNamedStepAndTheGateFollows) {
    const struct {
        const char* step;
        std::function<bool(SceneCommands&)> run;
    } cases[] = {
        {"Move",
         [](SceneCommands& c) {
             return c.Translate({5.0f, 0.0f, 7.0f});
         }},
        {"Rotate",
         [](SceneCommands& c) {
             // The gate sits 10 mm from the part's centre, so a turn about Y moves it even if the
             // centre stays where it is.
             return c.Rotate({0.0f, 90.0f, 0.0f});
         }},
        {"Scale", [](SceneCommands& c) { return c.Scale(2.0f); }},
        {"Center", [](SceneCommands& c) { return c.Center(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // A fresh scene and history per case, so the depth of 1 below counts this command alone.
        document.Reset(PartWithAGate());
        const Vec3 gateBefore = Gate();
        ASSERT_TRUE(c.run(commands));
        EXPECT_EQ(document.UndoName(), c.step);
        EXPECT_EQ(document.UndoDepth(), 1u);
        EXPECT_GT(Length(Gate() - gateBefore), 1e-3f) << "the gate stays on its part";
        ASSERT_TRUE(document.Undo());
        EXPECT_LT(Length(Gate() - gateBefore), 1e-5f);

        // With nothing selected nothing changes.
        document.MutableScene().selection.clear();
        EXPECT_FALSE(c.run(commands));
        // Undo has taken back the only step, so any step made by the refused command would show
        // here.
        EXPECT_FALSE(document.CanUndo());
    }
}

TEST_F(SceneCommandsTest, CutTakesThePartAndItsGateAndPasteBringsThePartBackSelected) {
    ASSERT_TRUE(commands.Cut());
    EXPECT_EQ(document.UndoName(), "Cut");
    EXPECT_TRUE(Scene().models.empty());
    EXPECT_EQ(Gates(), 0u) << "the features attached to a deleted part go with it";
    ASSERT_EQ(Scene().clipboard.size(), 1u);
    EXPECT_FALSE(commands.Cut()) << "nothing selected";

    ASSERT_TRUE(commands.Paste());
    EXPECT_EQ(document.UndoName(), "Paste");
    ASSERT_EQ(Scene().models.size(), 1u);
    EXPECT_EQ(Scene().selection, (std::vector<int>{0}));
    // Cut and Paste make two; the refused second Cut added none.
    EXPECT_EQ(document.UndoDepth(), 2u);

    // Copy and Paste add a second part; Delete removes the selected one only.
    commands.Copy();
    ASSERT_TRUE(commands.Paste());
    ASSERT_EQ(Scene().models.size(), 2u);
    // The pasted part is appended at index 1 and replaces the selection, so the Delete below
    // leaves part 0.
    EXPECT_EQ(Scene().selection, (std::vector<int>{1}));
    ASSERT_TRUE(commands.Delete());
    EXPECT_EQ(document.UndoName(), "Delete");
    EXPECT_EQ(Scene().models.size(), 1u);

    // An empty clipboard pastes nothing and makes no step.
    document.MutableScene().clipboard.clear();
    EXPECT_FALSE(commands.Paste());
    EXPECT_EQ(document.UndoName(), "Delete");
}

TEST_F(SceneCommandsTest, SelectAllSelectsEveryPartWithoutAStep) {
    commands.Copy();
    ASSERT_TRUE(commands.Paste());
    document.MutableScene().selection.clear();
    // The Paste above has already made a step, so the depth is compared with this value and not
    // with zero.
    const size_t depth = document.UndoDepth();
    commands.SelectAll();
    EXPECT_EQ(Scene().selection, (std::vector<int>{0, 1}));
    EXPECT_EQ(document.UndoDepth(), depth);
}

TEST_F(SceneCommandsTest, APatternNeedsExactlyOneSelectedPart) {
    const struct {
        std::vector<int> selection;
        bool changed;
        std::optional<std::string> message;
        size_t models;
    } cases[] = {
        {{0}, true, std::nullopt, 3},  // the source and two copies, the source still selected
        {{}, false, std::nullopt, 1},
        {{0, 0}, false, "Pattern requires exactly one object to be selected.", 1},
    };
    for (const auto& c : cases) {
        for (bool circular : {false, true}) {
            SCOPED_TRACE(std::to_string(c.selection.size()) + (circular ? " circular" : " grid"));
            document.Reset(PartWithAGate());
            document.MutableScene().selection = c.selection;
            const SceneCommands::PatternResult result =
                circular ? commands.CircularPattern(3, false, 0.0f, false)
                         : commands.GridPattern(3, 1, false, false, false, 0.0f, 0.0f);
            EXPECT_EQ(result.changed, c.changed);
            EXPECT_EQ(result.message, c.message);
            EXPECT_EQ(Scene().models.size(), c.models);
            EXPECT_EQ(document.CanUndo(), c.changed);
            if (c.changed) {
                EXPECT_EQ(document.UndoName(), "Pattern");
                EXPECT_EQ(Scene().selection, c.selection);
                EXPECT_EQ(Gates(), 3u) << "each copy gets the source's gate";
            }
        }
    }
}

}  // namespace
