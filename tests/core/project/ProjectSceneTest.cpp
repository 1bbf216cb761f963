// The record Save Project builds from a scene, written, read back and restored without a window.
#include <gtest/gtest.h>

#include "mould/FeatureGeometry.h"
#include "project/ProjectLoad.h"
#include "project/ProjectScene.h"
#include "project/ProjectSession.h"
#include "records/Document.h"
#include "records/SceneDocument.h"
#include "scene/ParameterCommands.h"

// Follows one scene all the way round: ProjectFromScene makes the record, ProjectText and
// ParseProjectText take it through the text, and RestoreProjectFeatures fills an empty scene from
// it. Along the way it checks what must not travel, which is derived geometry, gateOverrun and an
// outdated injection label.
TEST(ProjectScene, SceneToFileAndBack) {
    SceneDocument doc;
    // A square from -50 to 50 on both axes; its edge at x = 50 is where the vent has to end.
    doc.partingOutline = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
    ModelObject part;
    part.path = "/models/part.stl";
    part.placement.posX = 12.5f;
    part.placement.yaw = 30.0f;
    part.placement.scale = 2.0f;
    part.placement.mirrorZ = true;
    doc.models.push_back(part);
    InjectionPoint ip;
    ip.label = "Top";
    ip.x = 5.0f;
    // A height above 0 makes the injection point Axial in the record.
    ip.y = 30.0f;
    doc.features.selectedInjectionPoint = ip;
    doc.features.sprue.hasSprue = true;
    doc.features.sprue.hasPartingPoint = true;
    doc.features.sprue.partingPosX = 5.0f;
    doc.features.sprue.ipLabel = "stale";  // the selected point wins
    doc.features.runnerPoints = {{20, 0, 0}};
    Gate gate;
    gate.posX = 10.0f;
    gate.parentIndex = 0;
    gate.localPosX = 3.0f;
    RebuildGateAttachPoints(doc.features);
    doc.features.gates.push_back(gate);
    Vent vent;
    vent.posX = 30.0f;
    vent.parentIndex = 0;
    // The vent is built here so that the scene holds a path, which the record made from it must
    // then leave out.
    RebuildVent(vent, doc.partingOutline, {5, 2, 0.5f, 0.5f});
    doc.features.vents.push_back(vent);
    doc.features.ejectors = {{1, 2, 3}};
    doc.parameters.ventWidth = 3.0f;
    doc.parameters.gateOverrun = 4.0f;

    const ProjectData data = ProjectFromScene(doc, "/fixtures/a.fixture");
    EXPECT_EQ(data.fixture, "/fixtures/a.fixture");
    ASSERT_EQ(data.objects.size(), 1u);
    EXPECT_EQ(data.objects[0].path, "/models/part.stl");
    EXPECT_FLOAT_EQ(data.objects[0].placement.posX, 12.5f);
    EXPECT_TRUE(data.objects[0].placement.mirrorZ);
    EXPECT_EQ(data.sprue.ipLabel, "Top");
    EXPECT_EQ(data.sprue.ipType, InjectionType::Axial);
    EXPECT_FLOAT_EQ(data.sprue.ipY, 30.0f);
    ASSERT_EQ(data.vents.size(), 1u);
    EXPECT_FALSE(data.vents[0].hasPath) << "only stored fields";

    // Without a selected point the injection fields are empty and radial.
    SceneDocument none = doc;
    none.features.selectedInjectionPoint.reset();
    const ProjectData plain = ProjectFromScene(none, "");
    EXPECT_EQ(plain.sprue.ipLabel, "");
    EXPECT_EQ(plain.sprue.ipType, InjectionType::Radial);

    // Through the text and back into an empty scene with the same outline.
    const ProjectData read = ParseProjectText(ProjectText(data, "/work"), "/work");
    EXPECT_FLOAT_EQ(read.parameters.ventWidth, 3.0f);
    EXPECT_FLOAT_EQ(read.parameters.gateOverrun, 0.0f) << "not in the file";
    SceneDocument reopened;
    // The outline does not come from the project, so it has to be set before restoring: the vent's
    // path is worked out against it.
    reopened.partingOutline = doc.partingOutline;
    RestoreProjectFeatures(read, reopened);
    EXPECT_FLOAT_EQ(reopened.parameters.ventWidth, 3.0f) << "the parameters go into the document";
    EXPECT_FLOAT_EQ(reopened.parameters.gateOverrun, 0.0f);
    const FeatureSet& f = reopened.features;
    ASSERT_TRUE(f.selectedInjectionPoint.has_value());
    EXPECT_EQ(f.selectedInjectionPoint->label, "Top");
    ASSERT_EQ(f.gates.size(), 1u);
    // Attach points and vent corners are not taken from the file; restoring rebuilds them from the
    // stored positions and parents.
    EXPECT_TRUE(f.gates[0].hasAttachPoint);
    EXPECT_FLOAT_EQ(f.gates[0].localPosX, 3.0f);
    ASSERT_EQ(f.vents.size(), 1u);
    EXPECT_TRUE(f.vents[0].hasCorners);
    // The vent stands at x = 30 and runs outwards to the outline's edge at 50.
    EXPECT_FLOAT_EQ(f.vents[0].pathEnd.x, 50.0f);
    EXPECT_EQ(f.ejectors.size(), 1u);
}

// Gives each parameter in the table a value of its own, so two keys mixed up on the way would
// show. The values start at 1.25 and rise by 0.5, which floats hold exactly and the text prints in
// full, so plain equality is enough.
TEST(ProjectScene, ParametersAreSavedFromTheDocumentAndOpenedIntoIt) {
    Document document;
    SceneDocument start;
    start.parameters = InitialCardParameters();
    document.Reset(start);
    float value = 1.25f;
    for (const ParamInfo& info : ParamTable()) {
        ASSERT_TRUE(SetParameter(document, info.param, value)) << info.key;
        value += 0.5f;
    }
    const ProjectData read =
        ParseProjectText(ProjectText(ProjectFromScene(document.Scene(), ""), "/work"), "/work");
    SceneDocument reopened;
    RestoreProjectFeatures(read, reopened);
    // The second pass has to count exactly like the first, with the step taken for gateOverrun
    // too, or the parameters after it would be compared with the wrong values.
    value = 1.25f;
    for (const ParamInfo& info : ParamTable()) {
        const float expected = info.param == Param::GateOverrun ? 0.0f : value;  // not in the file
        EXPECT_EQ(ParameterValue(reopened.parameters, info.param), expected) << info.key;
        value += 0.5f;
    }
}

// The new fixture and the parameter values it brings belong to one undo step. Only the defaults a
// fixture really gives replace the present values; the others stay as the user left them.
TEST(ProjectScene, ChangeFixtureAppliesTheFixturesDefaultsInItsStep) {
    FixtureDefinition fixture;
    fixture.filePath = "/fixtures/big.fixture";
    fixture.sprueDefaults.diameter = 6.5f;
    fixture.gateDefaults.draft_angle = 3.0f;
    fixture.ejectorDefaults.length = 40.0f;

    ProjectSession session;
    SceneDocument start;
    start.parameters = InitialCardParameters();
    session.Doc().Reset(start);
    // Two edits come first: the sprue diameter, which the fixture replaces, and the runner
    // diameter, for which it has no default. The second one also names the step that must be next
    // once the fixture change is undone.
    ASSERT_TRUE(SetParameter(session.Doc(), Param::SprueDiameter, 8.0f));
    ASSERT_TRUE(SetParameter(session.Doc(), Param::RunnerDiameter, 6.0f));
    session.ChangeFixture(fixture, nullptr);
    EXPECT_EQ(session.Doc().UndoName(), "Change Fixture");
    const MouldParameters& p = session.Scene().parameters;
    EXPECT_EQ(p.sprueDiameter, 6.5f) << "the fixture's default wins over the value before";
    EXPECT_EQ(p.gateDraftAngle, 3.0f);
    EXPECT_EQ(p.ejectorLength, 40.0f);
    EXPECT_EQ(p.runnerDiameter, 6.0f) << "no default: kept";

    // A single undo has to bring back all the replaced values: the sprue diameter returns from 6.5
    // to 8 and the ejector length from 40 to 25. The undo name then belongs to the runner edit, so
    // no separate parameter step was left in between.
    ASSERT_TRUE(session.Doc().Undo());
    EXPECT_EQ(session.Scene().parameters.sprueDiameter, 8.0f);
    EXPECT_EQ(session.Scene().parameters.ejectorLength, 25.0f);
    EXPECT_EQ(session.Doc().UndoName(), "Change Runner Diameter");

    // A fixture without defaults changes no parameter.
    SceneDocument scene = session.Scene();
    // The result tells whether anything was changed. It works on a copy, which is then compared
    // with the session's untouched scene.
    EXPECT_FALSE(ApplyFeatureDefaults(FixtureDefinition{}, scene));
    EXPECT_TRUE(SameDesign(scene, session.Scene()));
}
