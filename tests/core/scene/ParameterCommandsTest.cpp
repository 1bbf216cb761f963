// The feature parameters as document state: each change is one named step that undo and redo
// take back exactly, the modified flag and the mould's state follow it, and a change made during
// an interactive edit is part of that edit's step. (A fixture's defaults going in with Change
// Fixture: tests/core/project/ProjectSceneTest.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "records/Document.h"
#include "scene/ParameterCommands.h"

namespace {

SceneDocument StartScene() {
    SceneDocument scene;
    scene.parameters = InitialCardParameters();
    return scene;
}

}  // namespace

TEST(ParameterCommands, EachChangeIsOneNamedStepUndoneAndRedoneExactly) {
    const struct {
        Param param;
        float value;
        const char* step;  // as the Edit menu shows it after "Undo "
    } cases[] = {
        {Param::VentLength, 1.5f, "Change Vent Length"},
        {Param::VentOverrunStart, 0.75f, "Change Vent Overrun (start)"},
        {Param::SprueDraftAngle, 0.0f, "Change Sprue Draft Angle"},
        {Param::SprueLength, 30.0f, "Change Sprue Length"},
        {Param::RunnerColdPlugDist, 0.0f, "Change Runner Cold Slug Length"},
        {Param::GateOverrun, 2.0f, "Change Gate Overrun"},
        {Param::SubRunnerDiameter, 4.25f, "Change Sub-runner Diameter"},
        {Param::EjectorLength, 0.1f, "Change Ejector Length"},
    };
    for (const auto& c : cases) {
        Document document;
        document.Reset(StartScene());
        document.SetGeneration(GenerationState::Generated);
        const MouldParameters before = document.Scene().parameters;

        ASSERT_TRUE(SetParameter(document, c.param, c.value)) << c.step;
        EXPECT_EQ(document.UndoName(), c.step);
        EXPECT_EQ(ParameterValue(document.Scene().parameters, c.param), c.value) << c.step;
        EXPECT_TRUE(document.IsModified()) << c.step;
        EXPECT_EQ(document.Generation(), GenerationState::EditedSinceGeneration) << "the cut changes: " << c.step;
        EXPECT_FALSE(SetParameter(document, c.param, c.value)) << "the same value again is no step: " << c.step;
        EXPECT_EQ(document.UndoDepth(), 1u);

        ASSERT_TRUE(document.Undo());
        SceneDocument expected = StartScene();
        EXPECT_TRUE(SameDesign(document.Scene(), expected)) << c.step << " undone";
        EXPECT_EQ(ParameterValue(document.Scene().parameters, c.param), ParameterValue(before, c.param));
        EXPECT_FALSE(document.IsModified()) << "back at the saved state: " << c.step;
        EXPECT_EQ(document.RedoName(), c.step);

        ASSERT_TRUE(document.Redo());
        EXPECT_EQ(ParameterValue(document.Scene().parameters, c.param), c.value) << c.step << " redone";
        EXPECT_TRUE(document.IsModified());
    }
}

TEST(ParameterCommands, AFollowerMovesInTheSameStep) {
    Document document;
    document.Reset(StartScene());
    ASSERT_EQ(document.Scene().parameters.channelWall, 1.5f * document.Scene().parameters.channelDiameter);
    ASSERT_TRUE(SetParameter(document, Param::ChannelDiameter, 10.0f));
    EXPECT_EQ(document.Scene().parameters.channelWall, 15.0f) << "the wall follows the diameter";
    EXPECT_EQ(document.UndoDepth(), 1u);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Scene().parameters.channelDiameter, 8.0f);
    EXPECT_EQ(document.Scene().parameters.channelWall, 12.0f) << "and goes back with it";
    // A wall set on its own stays when the diameter changes.
    ASSERT_TRUE(SetParameter(document, Param::ChannelWall, 20.0f));
    ASSERT_TRUE(SetParameter(document, Param::ChannelDiameter, 6.0f));
    EXPECT_EQ(document.Scene().parameters.channelWall, 20.0f);
}

TEST(ParameterCommands, StepsInterleaveWithSceneEditsAndCommitSeesParameters) {
    Document document;
    document.Reset(StartScene());
    ASSERT_TRUE(SetParameter(document, Param::SprueDiameter, 6.0f));
    ASSERT_TRUE(document.Edit("Place Ejector", [](SceneDocument& s) {
        s.features.ejectors.push_back({1, 2, 3});
        return true;
    }));
    ASSERT_TRUE(SetParameter(document, Param::SprueDiameter, 7.0f));

    // An interactive edit that also sets a parameter (the sprue pick sets the draft for its
    // point) records both as one step.
    document.MutableScene().parameters.sprueDraftAngle = 0.0f;
    ASSERT_TRUE(document.Commit("Place Sprue"));
    EXPECT_EQ(document.UndoName(), "Place Sprue");
    EXPECT_EQ(document.UndoDepth(), 4u);

    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Scene().parameters.sprueDraftAngle, 1.0f);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Scene().parameters.sprueDiameter, 6.0f);
    EXPECT_EQ(document.Scene().features.ejectors.size(), 1u);
    ASSERT_TRUE(document.Undo());
    EXPECT_TRUE(document.Scene().features.ejectors.empty());
    EXPECT_EQ(document.Scene().parameters.sprueDiameter, 6.0f);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Scene().parameters.sprueDiameter, 5.0f);
    EXPECT_FALSE(document.IsModified());
}

TEST(ParameterCommands, TypeChoiceTakesItsEntryWithoutRegardToCase) {
    const struct {
        const char* section;
        const char* before;  // "Slot": as an older choice might have held
        const char* name;
        const char* after;
        const char* step;  // nullptr: no step
    } cases[] = {
        {"vent", "Slot", "Square", "Slot", nullptr},             // no such entry
        {"sprue", "Cylinder", "cylinder", "Cylinder", nullptr},  // already chosen
        {"vent", "Slot", "RECTANGULAR", "Rectangular", "Change Vent Type"},
        {"subRunner", "Slot", "cylinder", "Cylinder", "Change Sub-runner Type"},
    };
    for (const auto& c : cases) {
        SceneDocument scene = StartScene();
        scene.featureTypes.Of(c.section) = c.before;
        Document document;
        document.Reset(scene);
        EXPECT_EQ(SetFeatureType(document, c.section, c.name), c.step != nullptr) << c.section << " " << c.name;
        EXPECT_EQ(document.Scene().featureTypes.Of(c.section), c.after) << c.section << " " << c.name;
        if (!c.step) continue;
        EXPECT_EQ(document.UndoName(), c.step);
        ASSERT_TRUE(document.Undo());
        EXPECT_EQ(document.Scene().featureTypes.Of(c.section), c.before);
    }
}
