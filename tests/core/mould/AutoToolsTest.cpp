// The table of automatic placements: each run adds records of the kinds its entry names and no
// other, as one step named after it; a run that places nothing is no step, and a refusal says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BoxMesh.h"
#include "MouldTestScene.h"
#include "mould/AutoTools.h"
#include "mould/FeatureKindOps.h"
#include "mould/ToolHints.h"
#include "records/Document.h"

namespace {

// The bundled fixture's two blocks with their section on the parting plane and an injection point
// on top beside the part (a sprue there reaches the plane, so the feed has runners and a gate), and
// a 20 x 10 x 20 box part (solid and mesh) across the plane at the centre.
SceneDocument BlocksWithPart() {
    SceneDocument doc = mouldscene::TwoHalves();
    doc.partingOutline = {{-60, -60}, {60, -60}, {60, 60}, {-60, 60}};
    InjectionPoint top;
    top.label = "Top";
    top.x = 30.0f;
    top.y = 40.0f;
    top.type = 1;
    doc.injectionPoints = {top};
    ModelObject part = mouldscene::Solid(mouldscene::MakeBox(-10, -5, -10, 10, 5, 10), "part.step");
    const testmesh::Mesh m = testmesh::Box(-10, -5, -10, 10, 5, 10);
    part.positions = m.positions;
    part.indices = m.indices;
    doc.models.push_back(part);
    return doc;
}

AutoToolOutcome RunAsStep(Document& document, const AutoToolInfo& tool) {
    AutoToolOutcome outcome;
    document.Edit(tool.name, [&](SceneDocument& s) {
        outcome = tool.run(s, s.parameters);
        return outcome.placed;
    });
    return outcome;
}

}  // namespace

TEST(AutoTools, EachRunAddsOnlyTheKindsItNamesAsOneStepOfItsName) {
    for (size_t i = 0; i < kAutoTools.size(); ++i) {
        const AutoToolInfo& tool = kAutoTools[i];
        SCOPED_TRACE(tool.name);
        EXPECT_EQ(static_cast<size_t>(tool.tool), i) << "entries in enum order";
        EXPECT_EQ(AutoToolNamed(tool.name), &tool);
        EXPECT_EQ(AutoToolOfOption(tool.option), &tool);
        EXPECT_EQ(ToolTipText(tool.name), tool.buttonTip ? tool.buttonTip : "");

        Document document;
        document.Reset(BlocksWithPart());
        const AutoToolOutcome outcome = RunAsStep(document, tool);
        EXPECT_TRUE(outcome.outcome.ok()) << outcome.outcome.error();
        ASSERT_TRUE(outcome.placed) << outcome.status;
        EXPECT_EQ(document.UndoDepth(), 1u);
        EXPECT_EQ(document.UndoName(), tool.name);
        for (const FeatureKindInfo& kind : kKinds) {
            const bool named = std::find(tool.places.begin(), tool.places.end(), kind.kind) != tool.places.end();
            const size_t count = OpsOf(kind.kind).count(document.Scene().features);
            if (named)
                EXPECT_GT(count, 0u) << kind.name;
            else
                EXPECT_EQ(count, 0u) << kind.name;
        }
        ASSERT_TRUE(document.Undo());
        EXPECT_TRUE(document.Scene().features.Empty());
    }
    EXPECT_EQ(AutoToolNamed("Arrange"), nullptr);
    EXPECT_EQ(AutoToolOfOption("--orient"), nullptr);
}

TEST(AutoTools, ARunThatPlacesNothingIsNoStepAndSaysWhy) {
    // A refusal (error) stops `arrange`; a run that only found no place reports it in its status.
    const struct {
        AutoTool tool;
        void (*spoil)(SceneDocument&);
        const char* error;
        const char* status;
    } cases[] = {
        {AutoTool::Feed, [](SceneDocument& s) { s.injectionPoints.clear(); }, "The fixture has no injection point",
         "The fixture has no injection point"},
        {AutoTool::Keys, [](SceneDocument& s) { s.parameters.keyDiameter = 0.0f; }, nullptr, nullptr},
        {AutoTool::Cooling, [](SceneDocument& s) { s.models.clear(); }, "",
         "Auto Cooling needs at least one part with a closed solid to cool."},
        {AutoTool::Ejectors, [](SceneDocument& s) { s.models.clear(); }, "", nullptr},
    };
    for (const auto& c : cases) {
        const AutoToolInfo& tool = AutoToolInfoOf(c.tool);
        SCOPED_TRACE(tool.name);
        SceneDocument scene = BlocksWithPart();
        c.spoil(scene);
        Document document;
        document.Reset(scene);
        const AutoToolOutcome outcome = RunAsStep(document, tool);
        EXPECT_FALSE(outcome.placed);
        EXPECT_EQ(document.UndoDepth(), 0u);
        EXPECT_TRUE(document.Scene().features.Empty());
        EXPECT_FALSE(outcome.status.empty());
        if (c.error) {
            EXPECT_EQ(outcome.outcome.error(), c.error);
        } else {
            EXPECT_FALSE(outcome.outcome.ok()) << "a refusal";
            EXPECT_EQ(outcome.status, outcome.outcome.error());
        }
        if (c.status) {
            EXPECT_EQ(outcome.status, c.status);
        }
    }
}
