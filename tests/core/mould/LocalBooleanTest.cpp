#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MeshVolume.h"
#include "MouldTestScene.h"
#include "SphereMesh.h"
#include "mould/FacetedCavity.h"
#include "mould/FeatureGeometry.h"
#include "mould/Generation.h"
#include "mould/LocalBoolean.h"
#include "mould/PlaceShape.h"
#include "mould/Soundness.h"

namespace {

using mouldscene::Generate;
using mouldscene::kBlock;
using mouldscene::MakeBox;
using mouldscene::TwoHalves;

// The volume to the integral's own error bound: the kernel's fixed rule is off by about 1e-6 of
// a curved tool's volume, as much as the agreement asked of the two paths.
double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, 1e-10);
    return props.Mass();
}

// A cylinder of radius r from `base` along `axis` for `length`.
TopoDS_Shape Cylinder(gp_Pnt base, gp_Dir axis, double r, double length) {
    return BRepPrimAPI_MakeCylinder(gp_Ax2(base, axis), r, length).Shape();
}

// A block half (0: A above the plane, 1: B below) holding the direct cavity of a faceted sphere of
// radius 15 at the origin: about 450 of its facets become the half's walls.
TopoDS_Shape HalfWithCavity(int half) {
    const TopoDS_Shape blank = half == 0 ? MakeBox(-60, 0, -60, 60, 40, 60) : MakeBox(-60, -40, -60, 60, 0, 60);
    const TopoDS_Shape sphere = testmesh::SolidOfMesh(testmesh::Sphere(15, 0, 19, 24));
    return BuildFacetedCavities(blank, kBlock, {{0, sphere}}).half;
}

double KernelVolume(const TopoDS_Shape& half, const std::vector<TopoDS_Shape>& tools, bool fuse, int& solids) {
    TopTools_ListOfShape arguments, toolList;
    arguments.Append(half);
    for (const TopoDS_Shape& tool : tools) toolList.Append(tool);
    BRepAlgoAPI_Cut cut;
    BRepAlgoAPI_Fuse add;
    BRepAlgoAPI_BooleanOperation& op = fuse ? static_cast<BRepAlgoAPI_BooleanOperation&>(add) : cut;
    op.SetArguments(arguments);
    op.SetTools(toolList);
    op.Build();
    solids = 0;
    for (TopExp_Explorer s(op.Shape(), TopAbs_SOLID); s.More(); s.Next()) ++solids;
    return Volume(op.Shape());
}

struct LocalCase {
    const char* name;
    int half;
    std::function<std::vector<TopoDS_Shape>()> tools;
    bool fuse = false;
    const char* reason = "";  // the reason it must not be made; empty when it must
    bool swallows = false;    // some facets lie wholly inside a (convex) tool
};

// Each case is made locally and by the kernel on the whole half: the same volume to 1e-6 of the
// volume changed, the volume carried equal to the new solid's own, and a sound solid; or, where it
// must not be made, no shape and the reason.
TEST(LocalBoolean, CutsAndFusesNearAFacetedCavityAsTheKernelDoes) {
    const TopoDS_Shape halves[2] = {HalfWithCavity(0), HalfWithCavity(1)};
    ASSERT_FALSE(halves[0].IsNull() || halves[1].IsNull());
    const double top = -std::sqrt(15.0 * 15.0 - 7.0 * 7.0) + 0.05;
    const std::vector<LocalCase> cases = {
        {"four pins up into the cavity", 1,
         [&] {
             std::vector<TopoDS_Shape> pins;
             for (double a : {0.0, 1.5708, 3.1416, 4.7124})
                 pins.push_back(Cylinder(gp_Pnt(7 * std::cos(a), -45, 7 * std::sin(a)), gp_Dir(0, 1, 0), 1.5, 45 + top));
             return pins;
         }},
        {"a gate across the plane into the cavity's side", 0,
         [&] { return std::vector<TopoDS_Shape>{Cylinder(gp_Pnt(-30, 0.5, 0), gp_Dir(1, 0, 0), 1.0, 16.5)}; }},
        {"a vent lying on the parting face from the cavity out through the block's side (two coincident faces)", 0,
         [&] { return std::vector<TopoDS_Shape>{MakeBox(-1, 0, 10, 1, 0.5, 60)}; }},
        {"a sprue from the top face down onto the plane and a runner along the plane into the cavity, overlapping", 0,
         [&] {
             return std::vector<TopoDS_Shape>{Cylinder(gp_Pnt(-40, 0, 0), gp_Dir(0, 1, 0), 2.0, 40.0),
                                              Cylinder(gp_Pnt(-42, 0, 0), gp_Dir(1, 0, 0), 3.0, 30.0)};
         }},
        {"a tapered sprue from the top face down through the cavity's pole, the facets round it inside it", 0,
         [&] {
             return std::vector<TopoDS_Shape>{
                 BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 10, 0), gp_Dir(0, 1, 0)), 4.0, 2.0, 30.0).Shape()};
         },
         false, "", true},
        {"a pocket flush with the block's side face", 0,
         [&] { return std::vector<TopoDS_Shape>{MakeBox(55, 10, -5, 60, 20, 5)}; }},
        {"a key fused under half A's parting face beside the cavity", 0,
         [&] { return std::vector<TopoDS_Shape>{MakeBox(30, -4, 30, 40, 0, 40)}; }, true},
        {"a key fused half into half A's steel, half below it", 0,
         [&] { return std::vector<TopoDS_Shape>{MakeBox(30, -4, -40, 40, 3, -30)}; }, true},
        {"a slab through the whole half splits it", 0,
         [&] { return std::vector<TopoDS_Shape>{MakeBox(-70, 10, -70, 70, 12, 70)}; }, false, localreason::kPieces},
        {"a tool inside the steel meets no face", 1,
         [&] { return std::vector<TopoDS_Shape>{MakeBox(30, -20, 30, 35, -15, 35)}; }, false, localreason::kNothingNear},
        {"a tool over the whole half reaches most of its faces", 1,
         [&] { return std::vector<TopoDS_Shape>{MakeBox(-70, -45, -70, 70, -10, 70)}; }, false,
         localreason::kMostFacesNear},
    };
    for (const LocalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Shape& half = halves[c.half];
        const double volume = Volume(half);
        const std::vector<TopoDS_Shape> tools = c.tools();
        std::vector<const TopoDS_Shape*> pointers;
        for (const TopoDS_Shape& tool : tools) pointers.push_back(&tool);
        const LocalBooleanResult local = LocalBoolean(half, volume, pointers, c.fuse);
        if (*c.reason) {
            EXPECT_TRUE(local.shape.IsNull());
            EXPECT_EQ(local.reason, c.reason);
            continue;
        }
        ASSERT_FALSE(local.shape.IsNull()) << local.reason;
        EXPECT_LT(local.nearFaces, local.halfFaces / 2);
        int solids = 0;
        const double kernel = KernelVolume(half, tools, c.fuse, solids);
        ASSERT_EQ(solids, 1);
        const double changed = std::fabs(kernel - volume);
        ASSERT_GT(changed, 1.0);
        EXPECT_NEAR(local.volume, kernel, 1e-6 * changed);
        EXPECT_NEAR(Volume(local.shape), local.volume, 1e-6 * changed);
        EXPECT_TRUE(TakeCensus(local.shape).Sound());
        for (size_t t = 0; t < tools.size(); ++t) EXPECT_TRUE(local.toolKept[t]) << "tool " << t;
        EXPECT_EQ(local.insideTools > 0, c.swallows) << local.insideTools;
    }
}

// The whole generation of scenes around a faceted cavity, on the default path (direct cavity, local
// booleans) and the reference path (one kernel cut at a time): the same volumes, sound halves, and
// every feature boolean made locally.
TEST(LocalBoolean, GenerationAroundAFacetedCavityMatchesTheKernelPath) {
    struct Scene {
        const char* name;
        std::function<void(FeatureSet&)> features;
        bool derived = true;  // the gates and vents are derived from the feed (else as given)
    };
    const auto sphereScene = [](const Scene& scene) {
        SceneDocument doc = TwoHalves();
        doc.models.push_back(testmesh::MeshPart(testmesh::Sphere(15, 0, 19, 24), "sphere.stl"));
        scene.features(doc.features);
        if (scene.derived) RebuildDerivedFeatures(doc, VentParametersOf(MouldParameters{}));
        return doc;
    };
    const std::vector<Scene> scenes = {
        {"pins into the cavity",
         [](FeatureSet& f) {
             const float top = -static_cast<float>(std::sqrt(15.0 * 15.0 - 7.0 * 7.0)) + 0.05f;
             for (float a : {0.0f, 1.5708f, 3.1416f, 4.7124f}) f.ejectors.push_back({7.0f * std::cos(a), top, 7.0f * std::sin(a)});
         }},
        {"a gate and a vent touching the cavity",
         [](FeatureSet& f) {
             Gate gate;
             gate.posX = -14.5f;
             gate.posY = 0.5f;
             gate.hasAttachPoint = true;
             gate.attachPoint = {-30, 0, 0};
             f.gates.push_back(gate);
             Vent vent;
             vent.hasPath = vent.hasCorners = true;
             vent.pathStart = {0, 0, 14.8f};
             vent.pathEnd = {0, 0, 60};
             vent.overrunStart = vent.overrunEnd = 0.5f;
             vent.corners[0] = {1, -0.5f, 14.8f};
             vent.corners[1] = {-1, -0.5f, 14.8f};
             vent.corners[2] = {-1, 0.5f, 14.8f};
             vent.corners[3] = {1, 0.5f, 14.8f};
             f.vents.push_back(vent);
         },
         false},
        {"a sprue and a runner on the parting plane",
         [](FeatureSet& f) {
             f.sprue.hasSprue = true;
             f.sprue.pathStartX = f.sprue.pathEndX = 30;
             f.sprue.pathStartY = 40;
             f.sprue.hasPartingPoint = true;
             f.sprue.partingPosX = 30;
             f.runnerPoints.push_back({-10, 0, 0});
         }},
        {"keys fused onto half A beside the cavity", [](FeatureSet& f) { f.keys = {{-45, -45}, {45, 45}}; }},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const SceneDocument doc = sphereScene(scene);
        const mouldscene::GenerationRun local = Generate(doc, false), reference = Generate(doc, true);
        ASSERT_TRUE(local.outcome.reachedEnd && reference.outcome.reachedEnd);
        EXPECT_EQ(local.outcome.failures, 0) << (local.messages.empty() ? "" : local.messages[0]);
        EXPECT_EQ(reference.outcome.failures, 0) << (reference.messages.empty() ? "" : reference.messages[0]);
        size_t localCuts = 0;
        for (size_t h = 0; h < 2; ++h) {
            const HalfOutcome& a = local.outcome.halves[h];
            const HalfOutcome& b = reference.outcome.halves[h];
            ASSERT_TRUE(a.processed && b.processed);
            const double r = Volume(b.result);
            EXPECT_NEAR(Volume(a.result), r, 1e-6 * std::fabs(kBlock - r)) << "half " << h;
            EXPECT_NEAR(a.volume, r, 1e-6 * std::fabs(kBlock - r)) << "half " << h;
            EXPECT_TRUE(TakeCensus(a.result).Sound()) << "half " << h;
            // The display mesh (the cavity's facets taken as they are, the rest meshed) winds
            // outwards and encloses the half, to the chords of the tools' round faces: a facet
            // turned the wrong way would be off by twice its cone's volume.
            EXPECT_NEAR(testsupport::MeshSignedVolume(a.display), r, 1e-4 * kBlock) << "half " << h;
            EXPECT_TRUE(b.localCuts.empty());
            for (const LocalCutPath& path : a.localCuts) EXPECT_TRUE(path.local) << path.tools << ": " << path.reason;
            localCuts += a.localCuts.size();
        }
        EXPECT_GT(localCuts, 0u);
    }
}

}  // namespace
