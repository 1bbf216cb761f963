// Auto Feed's sprue, runners and gates cut on both generation paths: gates laid on a runner's
// line share its axis, curved, small and scaled parts get gates that cut, and repeating Arrange
// before Auto Feed leaves the same feed a reopened project has. A failed cut names what failed.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BundledBlockScene.h"
#include "CliSupport.h"
#include "MouldTestScene.h"
#include "TestSupport.h"
#include "mould/AutoFeed.h"
#include "mould/Cutters.h"
#include "mould/Export.h"
#include "mould/Generation.h"
#include "mould/ShotReport.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "project/ProjectScene.h"
#include "scene/Arrange.h"
#include "records/SceneDocument.h"

namespace {

using blockscene::LoadOnBundledBlock;
using blockscene::ScaleToFit;

std::string WriteStep(const testsupport::TempDir& dir, const std::string& name, const TopoDS_Shape& shape) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(WriteStepFile(shape, path).ok()) << name;
    return path;
}

// Arrange and Auto Feed as the window's buttons run them; the number of gates placed.
int ArrangeAndFeed(SceneDocument& doc, const MouldParameters& parameters) {
    ArrangeParts(doc, parameters);
    return AutoFeed(doc, parameters).gates;
}

// The failures of both generation paths, each as "sequential: text" or "batched: text".
std::vector<std::string> GenerationFailures(const SceneDocument& doc, const MouldParameters& parameters) {
    std::vector<std::string> failures;
    for (const bool sequential : {true, false}) {
        GenerationCallbacks callbacks;
        callbacks.onMessage = [&](const GenerationMessage& m) {
            failures.push_back(std::string(sequential ? "sequential: " : "batched: ") + m.text);
        };
        GenerationOptions options;
        options.sequential = sequential;
        const GenerationOutcome outcome = GenerateMould(doc, parameters, callbacks, options);
        if (!outcome.reachedEnd) failures.push_back("did not reach its end");
    }
    return failures;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace

TEST(FeedCuts, AGateOnARunnersLineIsLaidOnTheRunnersAxis) {
    // The sprue's parting point, a runner point and a gate beyond it on one line at an angle whose
    // float coordinates are rounded: the gate's own axis would differ from the runner's by the
    // rounding.
    FeatureSet f;
    f.sprue.hasPartingPoint = true;
    const float angle = 0.4137f;
    const float ux = std::cos(angle), uz = std::sin(angle);
    f.runnerPoints.push_back({17.3f * ux, 0.0f, 17.3f * uz});
    Gate gate;
    gate.posX = 25.3f * ux;
    gate.posZ = 25.3f * uz;
    gate.hasAttachPoint = true;
    gate.attachPoint = {f.runnerPoints[0].pointX, 0.0f, f.runnerPoints[0].pointZ};
    const MouldParameters p;
    const GatePlan plan = PlanGate(gate, f, p);
    ASSERT_FALSE(plan.skip);
    // The runner's direction, as the runner's cutter computes it from the same records.
    const gp_Dir runner(gp_Vec(gp_Pnt(0, 0, 0), gp_Pnt(f.runnerPoints[0].pointX, 0, f.runnerPoints[0].pointZ)));
    EXPECT_TRUE(plan.axis.Direction().IsEqual(runner.Reversed(), 1e-15));
    // The origin lies on the runner's line, the overrun's extension behind the gate.
    const gp_Vec origin(gp_Pnt(0, 0, 0), plan.axis.Location());
    EXPECT_LT(origin.Crossed(gp_Vec(runner)).Magnitude(), 1e-12);
    EXPECT_NEAR(plan.length, 8.0 + 0.1, 1e-4);
    const GatePlan alone = PlanGate(gate, p.gateDiameter / 2.0f, p.subRunnerDiameter / 2.0f, 0.0f, p.gateDraftAngle);
    EXPECT_NEAR(plan.startRadius, alone.startRadius, 1e-12);
    EXPECT_NEAR(plan.endRadius, alone.endRadius, 1e-6);

    // A gate 0.05 mm off the line is a gate of its own, on its own axis.
    Gate off = gate;
    off.posX -= 0.05f * uz;
    off.posZ += 0.05f * ux;
    const GatePlan own = PlanGate(off, f, p);
    const GatePlan ownAlone = PlanGate(off, p.gateDiameter / 2.0f, p.subRunnerDiameter / 2.0f, 0.0f, p.gateDraftAngle);
    EXPECT_TRUE(own.axis.Location().IsEqual(ownAlone.axis.Location(), 0.0));
    EXPECT_TRUE(own.axis.Direction().IsEqual(ownAlone.axis.Direction(), 0.0));
}

// The seam of a cutter lying in the parting plane runs above it, 0.7 radians from the top, never in
// the plane itself, where it would lie in both halves' parting faces (a wall's gate then failed to
// cut), nor straight up.
TEST(FeedCuts, TheSeamOfAFeedCutterInThePlaneRunsAboveIt) {
    FeatureSet f;
    f.sprue.hasPartingPoint = true;
    f.sprue.partingPosX = 3.0f;
    f.runnerPoints.push_back({-5.0f, 0.0f, 1.3f});
    Gate gate;
    gate.posX = -13.0f;
    gate.posZ = 2.9f;
    gate.hasAttachPoint = true;
    gate.attachPoint = {-5.0f, 0.0f, 1.3f};
    const MouldParameters p;
    const RunnerCutters runner = BuildRunnerCutters(f.sprue, f.runnerPoints[0], 2.5f, 5.0f);
    const GateCutters gates = BuildGateCutters(PlanGate(gate, f, p));
    int seams = 0;
    for (const TopoDS_Shape& cutter : {runner.runner, runner.coldPlug, gates.first}) {
        ASSERT_FALSE(cutter.IsNull());
        for (TopExp_Explorer e(cutter, TopAbs_EDGE); e.More(); e.Next()) {
            const BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
            if (curve.GetType() != GeomAbs_Line) continue;
            ++seams;
            for (const double t : {curve.FirstParameter(), curve.LastParameter()})
                EXPECT_GT(curve.Value(t).Y(), 1.1) << "a seam point at y " << curve.Value(t).Y();
        }
    }
    EXPECT_GE(seams, 3);
}

TEST(FeedCuts, AGateOnThePartingPlaneHasItsSeamOffThePlane) {
    // A cone the kernel lays out itself on a horizontal axis may put its seam edge in y = 0, on
    // the half's parting face and across the cavity's outline there: cut into a half that already
    // holds the part's cavity, such a gate removed nothing. Gates along x, along z and at an
    // angle, on a runner's line and on their own.
    FeatureSet f;
    f.sprue.hasPartingPoint = true;
    const MouldParameters p;
    for (const float angle : {0.0f, 1.5707964f, 3.1415927f, 0.4137f}) {
        SCOPED_TRACE(angle);
        const float ux = std::cos(angle), uz = std::sin(angle);
        f.runnerPoints = {{17.0f * ux, 0.0f, 17.0f * uz}};
        Gate gate;
        gate.posX = 25.0f * ux;
        gate.posZ = 25.0f * uz;
        gate.hasAttachPoint = true;
        gate.attachPoint = {f.runnerPoints[0].pointX, 0.0f, f.runnerPoints[0].pointZ};
        FeatureSet alone = f;
        alone.runnerPoints.clear();  // no runner's line to lie on
        for (const FeatureSet* features : {&f, &alone}) {
            const GateCutters cutters = BuildGateCutters(PlanGate(gate, *features, p));
            ASSERT_FALSE(cutters.first.IsNull());
            int seams = 0;
            for (TopExp_Explorer e(cutters.first, TopAbs_EDGE); e.More(); e.Next()) {
                const BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
                if (curve.GetType() != GeomAbs_Line) continue;
                ++seams;
                const double middle = (curve.FirstParameter() + curve.LastParameter()) / 2.0;
                EXPECT_GT(curve.Value(middle).Y(), 1.0) << "the seam lies in or near the parting plane";
            }
            EXPECT_GE(seams, 1);
        }
    }
}

// Parts made here: curved, small, and a box larger than the block scaled down.
TEST(FeedCuts, AutoFeedGatesCutCurvedSmallAndScaledPartsOnBothPaths) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        float fit;  // mm across after scaling; 0 keeps the part's size
    };
    const Case cases[] = {
        {"upright cylinder", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3, -10, 7), gp_Dir(0, 1, 0)), 11.0, 20.0).Shape(), 0},
        {"lying cylinder", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -12), gp_Dir(0, 0, 1)), 6.5, 24.0).Shape(), 0},
        {"sphere", BRepPrimAPI_MakeSphere(gp_Pnt(1, 2, 3), 9.0).Shape(), 0},
        {"small sphere", BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 2.0).Shape(), 0},
        {"small cylinder scaled down", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), 30.0, 9.0).Shape(), 7.3f},
        {"cylinder scaled up", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), 1.7, 3.0).Shape(), 41.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument doc;
        MouldParameters parameters;
        ASSERT_TRUE(LoadOnBundledBlock(dir, WriteStep(dir, std::string(c.name) + ".step", c.shape), doc, parameters));
        if (c.fit > 0) ScaleToFit(doc.models[0], c.fit);
        ASSERT_EQ(ArrangeAndFeed(doc, parameters), 1);
        EXPECT_EQ(Joined(GenerationFailures(doc, parameters)), "");
    }
}

// The real parts whose gates or sprue did not cut: each scaled to fit the bundled block, arranged
// and fed.
TEST(FeedCuts, AutoFeedGatesCutRealPartsOnBothPaths) {
    if (testsupport::ModelsDir().empty()) GTEST_SKIP() << "the shared models folder is absent";
    testsupport::TempDir dir;
    struct Case {
        const char* model;
        float fit;
    };
    const Case cases[] = {
        {"20mm-xyz-cube.stl", 40.0f}, {"20mm-xyz-cube.stl", 23.0f}, {"idler_riser.STL", 40.0f},
        {"40mm_capot.stp", 11.2f},    {"40mm_capot.stp", 40.0f},
        // Its sprue ends on the parting plane, touching half B only after the runner's groove.
        {"ec_soapbox-A.stp", 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " at " + std::to_string(c.fit) + " mm");
        const std::string path = testsupport::ModelPath(c.model);
        if (path.empty()) {
            ADD_FAILURE() << c.model << " is missing from " << testsupport::ModelsDir();
            continue;
        }
        SceneDocument doc;
        MouldParameters parameters;
        ASSERT_TRUE(LoadOnBundledBlock(dir, path, doc, parameters));
        ScaleToFit(doc.models[0], c.fit);
        ASSERT_EQ(ArrangeAndFeed(doc, parameters), 1);
        EXPECT_EQ(Joined(GenerationFailures(doc, parameters)), "");
    }
}

namespace {

// Whether two floats agree to the six significant digits a project file keeps.
bool SameStored(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); }

std::string GateDifferences(const Gate& a, const Gate& b) {
    std::string out;
    auto compare = [&](const char* name, float x, float y) {
        if (!SameStored(x, y)) out += std::string(name) + " " + std::to_string(x) + " vs " + std::to_string(y) + "; ";
    };
    compare("posX", a.posX, b.posX);
    compare("posY", a.posY, b.posY);
    compare("posZ", a.posZ, b.posZ);
    compare("normalX", a.normalX, b.normalX);
    compare("normalZ", a.normalZ, b.normalZ);
    compare("localPosX", a.localPosX, b.localPosX);
    compare("localPosY", a.localPosY, b.localPosY);
    compare("localPosZ", a.localPosZ, b.localPosZ);
    compare("attachX", a.attachPoint.x, b.attachPoint.x);
    compare("attachZ", a.attachPoint.z, b.attachPoint.z);
    if (a.parentIndex != b.parentIndex) out += "parentIndex; ";
    if (a.hasAttachPoint != b.hasAttachPoint) out += "hasAttachPoint; ";
    return out;
}

}  // namespace

// The window's sequence: Arrange with the part selected, Arrange with nothing selected, Auto
// Feed. The scene it leaves, saved and reopened, has the same feed; both generate cleanly.
TEST(FeedCuts, RepeatedArrangeThenAutoFeedAgreesWithTheReopenedProject) {
    REQUIRE_MODEL(cube, "20mm-xyz-cube.stl");
    testsupport::TempDir dir;
    SceneDocument doc;
    MouldParameters parameters;
    ASSERT_TRUE(LoadOnBundledBlock(dir, cube, doc, parameters));
    ScaleToFit(doc.models[0], 40.0f);
    doc.selection = {0};
    ASSERT_EQ(ArrangeParts(doc, parameters).placed.size(), 1u);
    doc.selection.clear();
    ASSERT_EQ(ArrangeParts(doc, parameters).placed.size(), 1u);
    ASSERT_EQ(AutoFeed(doc, parameters).gates, 1);

    const std::string saved = dir.File("saved.tvp");
    ASSERT_EQ(WriteProjectFile(saved, ProjectFromScene(doc, testsupport::DefaultFixturePath())).error(), "");
    SceneDocument reopened;
    MouldParameters reopenedParameters;
    ImportOptions options;
    options.quality = MeshImportQuality::Draft;
    ASSERT_EQ(LoadProjectScene(saved, options, reopened, reopenedParameters).error(), "");

    ASSERT_EQ(reopened.features.gates.size(), 1u);
    ASSERT_EQ(reopened.features.runnerPoints.size(), doc.features.runnerPoints.size());
    EXPECT_EQ(GateDifferences(doc.features.gates[0], reopened.features.gates[0]), "");
    EXPECT_EQ(Joined(GenerationFailures(doc, parameters)), "") << "the scene as the window leaves it";
    EXPECT_EQ(Joined(GenerationFailures(reopened, reopenedParameters)), "") << "the reopened project";
}

// A failed cut names the kind and the place in its list of what failed, so that the window can
// select it: on both paths, for features refused before the cut and for a part left out.
TEST(FeedCuts, FailuresNameTheFeatureKindAndIndex) {
    struct Case {
        const char* name;
        void (*spoil)(SceneDocument&);
        FailedItemKind item;
        int index;
        const char* text;  // the start of the message
    };
    const Case cases[] = {
        {"second gate", [](SceneDocument& d) {
             Gate g = d.features.gates[0];
             g.posZ = std::numeric_limits<float>::infinity();
             d.features.gates.push_back(g);
         }, FailedItemKind::Gate, 1, "Gate cut failed for gate 2"},
        {"runner", [](SceneDocument& d) { d.features.runnerPoints[0].pointX = std::nanf(""); },
         FailedItemKind::Runner, 0, "Runner cut failed for runner 1"},
        {"ejector", [](SceneDocument& d) { d.features.ejectors[0].posY = std::numeric_limits<float>::infinity(); },
         FailedItemKind::Ejector, 0, "Ejector cut failed for ejector 1"},
        {"open part", [](SceneDocument& d) {
             d.models.push_back(mouldscene::Solid(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)),
                                                                         -1, 1, -1, 1).Shape(), "sheet.step"));
         }, FailedItemKind::Object, 1, "Object 2"},
    };
    for (const Case& c : cases) {
        for (const bool sequential : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (sequential ? ", sequential" : ", batched"));
            SceneDocument doc = mouldscene::FullScene();
            c.spoil(doc);
            std::vector<GenerationMessage> messages;
            GenerationCallbacks callbacks;
            callbacks.onMessage = [&](const GenerationMessage& m) { messages.push_back(m); };
            GenerationOptions options;
            options.sequential = sequential;
            GenerateMould(doc, MouldParameters{}, callbacks, options);
            ASSERT_GE(messages.size(), 2u);  // the failure, then the closing summary
            const GenerationMessage& failure = messages.front();
            EXPECT_EQ(failure.text.rfind(c.text, 0), 0u) << failure.text;
            EXPECT_EQ(failure.item, c.item);
            EXPECT_EQ(failure.itemIndex, c.index);
            EXPECT_EQ(messages.back().item, FailedItemKind::None) << messages.back().text;
        }
    }
}
