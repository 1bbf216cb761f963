#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "MouldTestScene.h"
#include "mould/Export.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "mould/Soundness.h"
#include "records/SceneDocument.h"

namespace {

using mouldscene::MakeBox;
using mouldscene::Solid;
using mouldscene::TwoHalves;

constexpr double kPi = 3.14159265358979323846;

TopoDS_Shape Compound(std::initializer_list<TopoDS_Shape> shapes) {
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Shape& s : shapes) builder.Add(compound, s);
    return compound;
}

// Counted independently of the code under test: solids, shells of each, the kernel's verdict.
bool OneValidSolidWithOneShell(const TopoDS_Shape& shape) {
    int solids = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
        ++solids;
        int shells = 0;
        for (TopoDS_Iterator s(it.Current()); s.More(); s.Next()) shells += s.Value().ShapeType() == TopAbs_SHELL;
        if (shells != 1) return false;
    }
    return solids == 1 && BRepCheck_Analyzer(shape).IsValid();
}

struct RunResult {
    GenerationOutcome outcome;
    std::vector<std::string> messages;
    std::string All() const {
        std::string text;
        for (const std::string& m : messages) text += m + "\n";
        return text;
    }
};

RunResult Generate(const SceneDocument& doc, bool sequential, const MouldParameters& p = {}) {
    RunResult run;
    GenerationCallbacks callbacks;
    callbacks.onMessage = [&](const GenerationMessage& m) { run.messages.push_back(m.text); };
    GenerationOptions options;
    options.sequential = sequential;
    run.outcome = GenerateMould(doc, p, callbacks, options);
    return run;
}

// The area of the faces of `shape` that lie in the plane y = `y`.
double AreaInPlaneY(const TopoDS_Shape& shape, double y) {
    double area = 0.0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        BRepAdaptor_Surface surface(face);
        if (surface.GetType() != GeomAbs_Plane) continue;
        const gp_Pln plane = surface.Plane();
        if (std::fabs(std::fabs(plane.Axis().Direction().Y()) - 1.0) > 1e-9) continue;
        if (std::fabs(plane.Location().Y() - y) > 1e-6) continue;
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face, props);
        area += props.Mass();
    }
    return area;
}

}  // namespace

TEST(Soundness, CensusTellsSoundSolidsFromVoidsPiecesAndLooseShells) {
    const TopoDS_Shape block = MakeBox(0, 0, 0, 10, 10, 10);
    const TopoDS_Shape hollow = BRepAlgoAPI_Cut(block, MakeBox(4, 4, 4, 6, 6, 6)).Shape();
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        int solids, shells, voids;
        bool sound;
    };
    const Case cases[] = {
        {"a block", block, 1, 1, 0, true},
        {"a block with a cavity sealed inside", hollow, 1, 2, 1, false},
        {"two blocks apart", Compound({block, MakeBox(20, 0, 0, 25, 5, 5)}), 2, 2, 0, false},
        {"no shape", TopoDS_Shape(), 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const SolidCensus census = TakeCensus(c.shape);
        EXPECT_EQ(census.solids, c.solids) << c.name;
        EXPECT_EQ(census.shells, c.shells) << c.name;
        EXPECT_EQ(census.sealedVoids, c.voids) << c.name;
        EXPECT_EQ(census.Sound(), c.sound) << c.name;
    }
    // A shell outside any solid is no block of steel, valid or not.
    TopExp_Explorer shell(block, TopAbs_SHELL);
    const SolidCensus loose = TakeCensus(Compound({block, MakeBox(20, 0, 0, 25, 5, 5), shell.Current()}));
    EXPECT_EQ(loose.looseShells, 1);
    EXPECT_FALSE(loose.Sound());
}

TEST(Soundness, BodiesThatDoNotTouchAreCountedAndNamedWhenTheyMissThePartingPlane) {
    struct Case {
        const char* name;
        TopoDS_Shape part;
        int bodies, offPlane;
        bool warned;
    };
    const Case cases[] = {
        {"one box across the plane", MakeBox(-5, -5, -5, 5, 5, 5), 1, 0, false},
        {"two boxes across the plane", Compound({MakeBox(-5, -5, -5, 5, 5, 5), MakeBox(10, -5, 10, 15, 5, 15)}), 2, 0,
         false},
        {"a box across and one below", Compound({MakeBox(-5, -5, -5, 5, 5, 5), MakeBox(10, -20, 10, 15, -15, 15)}), 2,
         1, true},
        {"two boxes that touch, one below", Compound({MakeBox(-5, -5, -5, 5, 5, 5), MakeBox(5, -15, -5, 8, -1, 5)}), 1,
         0, false},
        {"a box inside another", Compound({MakeBox(-5, -5, -5, 5, 5, 5), MakeBox(-1, -4, -1, 1, -2, 1)}), 1, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BodyCount(c.part), c.bodies) << c.name;
        const std::string warning = DisjointBodiesWarning("Object 1 (part.stl)", c.part);
        EXPECT_EQ(!warning.empty(), c.warned) << c.name << ": " << warning;
        if (c.warned) {
            EXPECT_EQ(BodiesOffPartingPlane(c.part), c.offPlane) << c.name;
            EXPECT_NE(warning.find("Object 1 (part.stl) is made of 2 bodies that do not touch, and 1 of them does not "
                                   "reach the parting plane"),
                      std::string::npos)
                << warning;
        }
    }
}

// Each check of a finished half, with a fixture that makes it fail, on both paths: the run fails
// and the message names what the machinist would find and the object or feature behind it.
TEST(Soundness, EachCheckOfTheFinishedHalfFailsWithItsCauseOnBothPaths) {
    struct Case {
        const char* name;
        SceneDocument doc;
        std::vector<std::string> texts;  // each must be among the messages
    };
    std::vector<Case> cases;
    {
        SceneDocument doc = TwoHalves();
        doc.models.push_back(
            Solid(Compound({MakeBox(-10, -5, -10, 10, 5, 10), MakeBox(20, -30, 20, 30, -20, 30)}), "bricks.step"));
        cases.push_back({"a part of two bodies, one sealed in half B",
                         doc,
                         {"Object 1 (bricks.step) is made of 2 bodies that do not touch, and 1 of them does not reach "
                          "the parting plane",
                          "Half B would contain 1 sealed cavity: object 1 is made of 2 bodies that do not touch."}});
    }
    {
        SceneDocument doc = TwoHalves();
        doc.models.push_back(Solid(MakeBox(-10, -30, -10, 10, -20, 10), "deep.step"));
        cases.push_back({"a part wholly inside half B",
                         doc,
                         {"Half B would contain 1 sealed cavity: object 1 reaches neither the parting plane nor the "
                          "outside of the block."}});
    }
    {
        SceneDocument doc = TwoHalves();
        doc.models.push_back(Solid(MakeBox(-10, -5, -10, 10, 5, 10), "part.step"));
        doc.features.ejectors.push_back({0, -5, 0});  // on the part's bottom: cut
        doc.features.ejectors.push_back({5, -7, 5});  // 2 mm below it: refused
        cases.push_back({"an ejector under a part",
                         doc,
                         {"Ejector 2 touches no part, so it was not cut: its hole would end in the steel"}});
    }
    {
        // An open box (a cup opening upwards) parted at mid-height: the steel inside it below the
        // plane is cut off from half B.
        SceneDocument doc = TwoHalves();
        const TopoDS_Shape cup = BRepAlgoAPI_Cut(MakeBox(-10, -5, -10, 10, 5, 10), MakeBox(-8, -3, -8, 8, 6, 8)).Shape();
        doc.models.push_back(Solid(cup, "cup.step"));
        cases.push_back({"an open box parted at mid-height",
                         doc,
                         {"Half B would come apart into 2 pieces if object 1 were cut from it, so it was not cut"}});
    }
    for (const Case& c : cases) {
        for (bool sequential : {true, false}) {
            const std::string name = std::string(c.name) + (sequential ? " (one at a time)" : " (default)");
            const RunResult run = Generate(c.doc, sequential);
            ASSERT_TRUE(run.outcome.reachedEnd) << name;
            EXPECT_GT(run.outcome.failures, 0) << name;
            for (const std::string& text : c.texts) {
                bool found = false;
                for (const std::string& m : run.messages) found = found || m.find(text) != std::string::npos;
                EXPECT_TRUE(found) << name << ": " << text << "\n" << run.All();
            }
            EXPECT_EQ(run.messages.back().rfind("Mould generation finished with", 0), 0u) << name;
        }
    }
}

// Every pin hole comes out of the back face, whatever the pin length: n pins take n·πr² from it.
TEST(Soundness, EjectorHolesOpenOnTheBackFaceOfHalfB) {
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-20, -5, -20, 20, 5, 20), "plate.step"));
    doc.features.ejectors = {{-10, -5, -10}, {10, -5, -10}, {0, -5, 10}};
    const double r = 1.5, back = 120.0 * 120.0;
    for (float length : {25.0f, 5.0f, 80.0f}) {
        MouldParameters p;
        p.ejectorLength = length;
        for (bool sequential : {true, false}) {
            const std::string name = "length " + std::to_string(length) + (sequential ? ", one at a time" : "");
            const RunResult run = Generate(doc, sequential, p);
            ASSERT_TRUE(run.outcome.reachedEnd) << name;
            EXPECT_EQ(run.outcome.failures, 0) << name << "\n" << run.All();
            const TopoDS_Shape& halfB = run.outcome.halves[1].result;
            ASSERT_TRUE(OneValidSolidWithOneShell(halfB)) << name;
            EXPECT_NEAR(AreaInPlaneY(halfB, -40.0), back - 3 * kPi * r * r, 1e-3) << name;
            // The holes run from the part's bottom to the back: 35 mm each below the plate.
            EXPECT_NEAR(ShapeVolume(halfB), mouldscene::kBlock - 40 * 40 * 5 - 3 * kPi * r * r * 35.0, 1e-3) << name;
        }
    }
}

// 40 projects with random features in a small block, on both paths: a run that reports no failure
// has two halves of one valid solid with one shell each. Ejectors are placed at random, some under
// the part and some anywhere, so that refused pins are among the runs as well.
TEST(Soundness, RandomFeatureProjectsNeverPassWithVoidsOrExtraSolids) {
    std::mt19937 random(24);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    int succeeded = 0, failed = 0, wrongSuccesses = 0, floatingProjects = 0;
    for (int project = 0; project < 40; ++project) {
        SceneDocument doc;
        doc.halves.push_back(Solid(MakeBox(-30, 0, -30, 30, 20, 30), "small_a.step"));
        doc.halves.push_back(Solid(MakeBox(-30, -20, -30, 30, 0, 30), "small_b.step"));
        // A box part across the parting plane, somewhere inside the block.
        const double w = uniform(4, 12), d = uniform(4, 12), below = uniform(1, 8), above = uniform(1, 8);
        const double cx = uniform(-25 + w / 2, 25 - w / 2), cz = uniform(-25 + d / 2, 25 - d / 2);
        const TopoDS_Shape box = MakeBox(cx - w / 2, -below, cz - d / 2, cx + w / 2, above, cz + d / 2);
        // Now and then a second body of the part floats in half B, apart from the first: a cavity
        // sealed in the steel that the run must not pass.
        const bool floating = uniform(0, 1) < 0.2;
        const double fx = uniform(-25, 20), fz = uniform(-25, 20);
        doc.models.push_back(
            Solid(floating ? Compound({box, MakeBox(fx, -18, fz, fx + 4, -15, fz + 4)}) : box, "box.step"));
        FeatureSet& f = doc.features;
        // A sprue down half A to its parting point, a runner to a random point, a gate from the
        // part's side to the runner's line.
        const float sx = static_cast<float>(uniform(-25, 25)), sz = static_cast<float>(uniform(-25, 25));
        f.sprue.hasSprue = true;
        f.sprue.pathStartX = f.sprue.pathEndX = sx;
        f.sprue.pathStartZ = f.sprue.pathEndZ = sz;
        f.sprue.pathStartY = 20;
        f.sprue.hasPartingPoint = true;
        f.sprue.partingPosX = sx;
        f.sprue.partingPosZ = sz;
        const float rx = static_cast<float>(uniform(-25, 25)), rz = static_cast<float>(uniform(-25, 25));
        f.runnerPoints.push_back({rx, 0, rz});
        Gate gate;
        gate.posX = static_cast<float>(cx + w / 2);
        gate.posZ = static_cast<float>(uniform(cz - d / 2 + 1, cz + d / 2 - 1));
        gate.hasAttachPoint = true;
        gate.attachPoint = {rx, 0, rz};
        f.gates.push_back(gate);
        for (int e = 0; e < 3; ++e) {
            if (uniform(0, 1) < 0.85)
                f.ejectors.push_back({static_cast<float>(uniform(cx - w / 2 + 2, cx + w / 2 - 2)),
                                      static_cast<float>(-below), static_cast<float>(uniform(cz - d / 2 + 2, cz + d / 2 - 2))});
            else
                f.ejectors.push_back({static_cast<float>(uniform(-27, 27)), static_cast<float>(uniform(-18, 0)),
                                      static_cast<float>(uniform(-27, 27))});
        }
        floatingProjects += floating;
        for (bool sequential : {true, false}) {
            const RunResult run = Generate(doc, sequential);
            ASSERT_TRUE(run.outcome.reachedEnd);
            if (run.outcome.failures > 0) {
                ++failed;
                EXPECT_FALSE(run.messages.empty());
                continue;
            }
            ++succeeded;
            for (const HalfOutcome& half : run.outcome.halves)
                if (!half.processed || !OneValidSolidWithOneShell(half.result)) {
                    ++wrongSuccesses;
                    ADD_FAILURE() << "project " << project << (sequential ? " (one at a time)" : " (default)")
                                  << ": a half with voids or extra solids was reported as a success";
                }
        }
    }
    EXPECT_EQ(wrongSuccesses, 0);
    // Both kinds of run took place, so the claim above was put to the test.
    EXPECT_GT(succeeded, 10);
    EXPECT_GT(failed, 0);
    EXPECT_GT(floatingProjects, 0);
    std::printf("random projects: %d runs succeeded, %d failed with messages (%d projects with a floating body)\n",
                succeeded, failed, floatingProjects);
}

// A feature that builds no cutter for a size of 0 is not dropped in silence: the run fails and
// names it. A gate whose runner passes right where it sits has nothing to cut and is no failure.
TEST(Soundness, AFeatureOfZeroSizeFailsTheRunWithItsName) {
    struct Case {
        const char* name;
        void (*change)(SceneDocument&, MouldParameters&);
        std::string text;  // empty: the run has no failure
    };
    const Case cases[] = {
        {"runner diameter 0", [](SceneDocument&, MouldParameters& p) { p.runnerDiameter = 0; },
         "Runner cut failed for runner 1: it has a zero or invalid size"},
        {"gate diameter 0", [](SceneDocument&, MouldParameters& p) { p.gateDiameter = 0; },
         "Gate cut failed for gate 1: it has a zero or invalid size"},
        {"ejector diameter 0", [](SceneDocument&, MouldParameters& p) { p.ejectorDiameter = 0; },
         "Ejector cut failed for ejector 1: it has a zero or invalid size"},
        {"vent of no width",
         [](SceneDocument& d, MouldParameters&) {
             for (Point3& c : d.features.vents[0].corners) c = {0, 0, 10};
         },
         "Vent cut failed for vent 1: it has a zero or invalid size"},
        {"gate on its runner's line",
         [](SceneDocument& d, MouldParameters&) { d.features.gates[0].attachPoint = {10, 0, 0}; }, ""},
    };
    for (const Case& c : cases) {
        SceneDocument doc = mouldscene::FullScene();
        MouldParameters p;
        c.change(doc, p);
        const RunResult run = Generate(doc, false, p);
        ASSERT_TRUE(run.outcome.reachedEnd) << c.name;
        if (c.text.empty()) {
            EXPECT_EQ(run.outcome.failures, 0) << c.name << "\n" << run.All();
            continue;
        }
        EXPECT_GT(run.outcome.failures, 0) << c.name;
        EXPECT_NE(run.All().find(c.text), std::string::npos) << c.name << "\n" << run.All();
    }
}

// Many pins and vents go into a half in one kernel run on the default path: the halves are what
// cutting them one at a time gives, and every hole opens on the back face.
TEST(Soundness, ManyPinsAndVentsCutTogetherMatchOneAtATime) {
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-50, -4, -50, 50, 2, 50), "plate.step"));
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 8; ++k)
            doc.features.ejectors.push_back({-42.0f + 12.0f * i, -4.0f, -42.0f + 12.0f * k});
    for (float z : {-30.0f, 0.0f, 30.0f}) {
        Vent vent;
        vent.hasPath = vent.hasCorners = true;
        vent.pathStart = {50, 0, z};
        vent.pathEnd = {60, 0, z};
        vent.overrunStart = vent.overrunEnd = 0.5f;
        vent.corners[0] = {50, -0.5f, z + 1};
        vent.corners[1] = {50, -0.5f, z - 1};
        vent.corners[2] = {50, 0.5f, z - 1};
        vent.corners[3] = {50, 0.5f, z + 1};
        doc.features.vents.push_back(vent);
    }
    const double r = 1.5;
    double volumes[2][2] = {};
    for (bool sequential : {true, false}) {
        SCOPED_TRACE(sequential ? "one at a time" : "default");
        const RunResult run = Generate(doc, sequential);
        ASSERT_TRUE(run.outcome.reachedEnd);
        EXPECT_EQ(run.outcome.failures, 0) << run.All();
        for (int h = 0; h < 2; ++h) {
            const TopoDS_Shape& half = run.outcome.halves[static_cast<size_t>(h)].result;
            EXPECT_TRUE(OneValidSolidWithOneShell(half)) << h;
            volumes[sequential ? 0 : 1][h] = ShapeVolume(half);
        }
        EXPECT_NEAR(AreaInPlaneY(run.outcome.halves[1].result, -40.0), 120.0 * 120.0 - 64 * kPi * r * r, 1e-3);
    }
    for (int h = 0; h < 2; ++h) EXPECT_NEAR(volumes[1][h], volumes[0][h], 1e-9 * volumes[0][h]) << h;
}

// A gate or vent placed on a part serves that part: moved off it, it is refused before the cut
// with the part named; on it, it cuts as before.
TEST(Soundness, AGateOrVentThatDoesNotReachItsPartIsRefused) {
    struct Case {
        const char* name;
        float gateX, ventZ;  // the gate's position on the x axis, the vent's start on the z axis
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"both on the part", 10.0f, 10.0f, {}},
        {"the gate 5 mm off the part", 15.0f, 10.0f,
         {"Gate 1 does not reach object 1, so it was not cut: its channel would end in the steel"}},
        {"the vent 5 mm off the part", 10.0f, 15.0f, {"Vent 1 does not reach object 1, so it was not cut"}},
    };
    for (const Case& c : cases) {
        SceneDocument doc = mouldscene::FullScene();
        FeatureSet& f = doc.features;
        f.gates[0].parentIndex = 0;
        f.gates[0].posX = c.gateX;
        Vent& vent = f.vents[0];
        vent.parentIndex = 0;
        vent.pathStart.z = c.ventZ;
        for (Point3& corner : vent.corners) corner.z = c.ventZ;
        for (bool sequential : {true, false}) {
            const RunResult run = Generate(doc, sequential);
            ASSERT_TRUE(run.outcome.reachedEnd) << c.name;
            EXPECT_EQ(run.outcome.failures, static_cast<int>(c.texts.size())) << c.name << "\n" << run.All();
            for (const std::string& text : c.texts)
                EXPECT_NE(run.All().find(text), std::string::npos) << c.name << "\n" << run.All();
        }
    }
}

// A finished half's failure names its culprit for the window too: the object whose second body
// seals a cavity is the item of the message.
TEST(Soundness, TheFailureOfAFinishedHalfNamesItsItem) {
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-10, -5, -10, 10, 5, 10), "part.step"));
    doc.models.push_back(
        Solid(Compound({MakeBox(20, -5, 20, 30, 5, 30), MakeBox(-30, -30, 20, -20, -20, 30)}), "bricks.step"));
    std::vector<GenerationMessage> messages;
    GenerationCallbacks callbacks;
    callbacks.onMessage = [&](const GenerationMessage& m) { messages.push_back(m); };
    GenerateMould(doc, MouldParameters{}, callbacks);
    bool found = false;
    for (const GenerationMessage& m : messages) {
        if (m.text.rfind("Half B would contain 1 sealed cavity", 0) != 0) continue;
        found = true;
        EXPECT_EQ(m.item, FailedItemKind::Object) << m.text;
        EXPECT_EQ(m.itemIndex, 1) << m.text;
    }
    EXPECT_TRUE(found);
}

// The check after a cut looks at what the cut changed: a sound cut passes, a new face that is no
// valid face fails, and a shell left open by a lost face fails though no face is new.
TEST(Soundness, TheCheckOfWhatACutChangedCatchesABrokenResult) {
    const TopoDS_Shape box = MakeBox(0, 0, 0, 10, 10, 10);
    const TopoDS_Shape drilled =
        BRepAlgoAPI_Cut(box, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, -1, 5), gp_Dir(0, 1, 0)), 2, 6).Shape()).Shape();
    // A bow-tie: its wire crosses itself.
    TopoDS_Shape bowTie;
    {
        BRepBuilderAPI_MakePolygon polygon(gp_Pnt(0, 20, 0), gp_Pnt(10, 20, 10), gp_Pnt(10, 20, 0), gp_Pnt(0, 20, 10),
                                           true);
        BRep_Builder builder;
        TopoDS_Face face;
        builder.MakeFace(face, new Geom_Plane(gp_Pln(gp_Pnt(0, 20, 0), gp_Dir(0, 1, 0))), 1e-7);
        builder.Add(face, polygon.Wire());
        bowTie = face;
    }
    TopoDS_Shape withBowTie, open;
    {
        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        builder.Add(compound, box);
        builder.Add(compound, bowTie);
        withBowTie = compound;
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        TopExp_Explorer face(box, TopAbs_FACE);
        for (face.Next(); face.More(); face.Next()) builder.Add(shell, face.Current());
        open = shell;
    }
    struct Case {
        const char* what;
        TopoDS_Shape result;
        bool valid;
    };
    for (const Case& c : {Case{"a hole drilled", drilled, true}, Case{"a new face that crosses itself", withBowTie, false},
                          Case{"a shell left open", open, false}, Case{"nothing", TopoDS_Shape(), false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChangedFacesValid(box, c.result), c.valid);
    }
}

// Each half carries the volume its cuts measured: equal to the volume of its result measured
// again, on both paths and through the export's reading of it.
TEST(Soundness, TheVolumeCarriedWithAHalfIsTheVolumeOfItsResult) {
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-50, -4, -50, 50, 2, 50), "plate.step"));
    doc.models.push_back(Solid(MakeBox(-30, -3, -30, -20, 3, -20), "block.step"));
    for (int i = 0; i < 4; ++i) doc.features.ejectors.push_back({-15.0f + 10.0f * i, -4.0f, 10.0f});
    for (bool sequential : {true, false}) {
        SCOPED_TRACE(sequential ? "one at a time" : "default");
        const RunResult run = Generate(doc, sequential);
        ASSERT_TRUE(run.outcome.reachedEnd);
        ASSERT_EQ(run.outcome.halves.size(), 2u);
        SceneDocument applied = doc;
        ApplyGenerationOutcome(applied, run.outcome);
        for (size_t h = 0; h < 2; ++h) {
            const HalfOutcome& half = run.outcome.halves[h];
            ASSERT_TRUE(half.processed) << h;
            const double measured = ShapeVolume(half.result);
            EXPECT_NEAR(half.volume, measured, 1e-9 * measured) << h;
            bool readFailed = false;
            const TopoDS_Shape exported = ExportSolidOf(applied.halves[h], readFailed);
            EXPECT_NEAR(ExportVolumeOf(applied.halves[h], exported), measured, 1e-9 * measured) << h;
        }
        // A half without a result has its volume measured: the blank's.
        bool readFailed = false;
        const TopoDS_Shape blank = ExportSolidOf(doc.halves[0], readFailed);
        EXPECT_NEAR(ExportVolumeOf(doc.halves[0], blank), ShapeVolume(blank), 1e-9 * ShapeVolume(blank));
        EXPECT_GT(ShapeVolume(blank), ShapeVolume(run.outcome.halves[0].result));
    }
}
