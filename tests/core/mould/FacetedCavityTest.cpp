/*
 * Checks that a mould half comes out the same whether part cavities are built directly or cut by
 * the modelling kernel. Each generating test fills a two-half scene, runs Generate on it twice,
 * with false for the default path and true for the reference path, and hands both runs to
 * ExpectSameVolumes before it looks at soundness, messages or the path recorded for each part.
 * Index 0 is half A, above the parting plane y = 0, and index 1 is half B, below it. One further
 * test calls the point and tool containment queries without generating anything.
 */
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BoxMesh.h"
#include "MouldTestScene.h"
#include "SphereMesh.h"
#include "import/MeshToSolid.h"
#include "mould/FacetedCavity.h"
#include "mould/FeatureGeometry.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "mould/Soundness.h"
#include "records/SceneDocument.h"

namespace {

using mouldscene::FullScene;
using mouldscene::Generate;
using mouldscene::kBlock;
using mouldscene::MakeBox;
using mouldscene::Solid;
using mouldscene::TwoHalves;
using PathRun = mouldscene::GenerationRun;

using testmesh::MeshPart;
using testmesh::SolidOfMesh;
using testmesh::Sphere;

// Keeps the material of a that lies outside b, so argument order matters. Where b is meant to go
// right through, it sticks out past a, e.g. y from -6 to 6 against a box from -5 to 5, so that no
// end faces coincide.
TopoDS_Shape Cut(const TopoDS_Shape& a, const TopoDS_Shape& b) { return BRepAlgoAPI_Cut(a, b).Shape(); }

// A prism of the polygon (x, y) pairs in the plane z = z0, `depth` long along +z.
TopoDS_Shape Prism(std::initializer_list<std::pair<double, double>> outline, double z0, double depth) {
    BRepBuilderAPI_MakePolygon polygon;
    for (const auto& [x, y] : outline) polygon.Add(gp_Pnt(x, y, z0));
    // Joins the last corner to the first, so callers list each corner once; the face needs a
    // closed wire as its boundary.
    polygon.Close();
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Vec(0, 0, depth)).Shape();
}

// Every case is generated on the default path (direct cavities) and on the reference path (one
// kernel cut at a time); the halves must agree in volume to 1e-6 of the volume removed.
void ExpectSameVolumes(const PathRun& direct, const PathRun& reference) {
    // A failed assertion returns from this helper alone, so callers must test for a fatal failure
    // before they index the halves themselves.
    ASSERT_TRUE(direct.outcome.reachedEnd && reference.outcome.reachedEnd);
    ASSERT_EQ(direct.outcome.halves.size(), 2u);
    ASSERT_EQ(reference.outcome.halves.size(), 2u);
    for (size_t h = 0; h < 2; ++h) {
        ASSERT_TRUE(direct.outcome.halves[h].processed && reference.outcome.halves[h].processed) << "half " << h;
        const double d = ShapeVolume(direct.outcome.halves[h].result);
        const double r = ShapeVolume(reference.outcome.halves[h].result);
        // The reference half sets the scale: with 1440 mm^3 removed the two volumes may differ by
        // 0.00144. The floor of 1.0 below keeps the tolerance at 1e-6 when a half loses nothing,
        // where a purely relative bound would shrink to zero.
        const double removed = std::fabs(kBlock - r);
        EXPECT_NEAR(d, r, 1e-6 * std::max(removed, 1.0)) << "half " << h << " removed " << removed;
        // The reference run must record no cavity paths, which confirms that the flag passed to
        // Generate really selected the other route.
        EXPECT_TRUE(reference.outcome.halves[h].cavityPaths.empty());
    }
}

// The scene is a function, so its shapes are built when the loop reaches the case, under that
// case's trace.
struct DirectCase {
    const char* name;
    std::function<SceneDocument()> scene;
    double removedA, removedB;  // expected volume removed from each half, mm^3; < 0 when not known in closed form
};

TEST(FacetedCavity, DirectCavitiesCutWhatTheKernelCutsAndLeaveSoundHalves) {
    // Replaces the whole model list of the two-half scene and leaves its other settings alone, so
    // cases differ by their parts and by what they add afterwards.
    auto withParts = [](std::vector<ModelObject> parts) {
        SceneDocument doc = TwoHalves();
        doc.models = std::move(parts);
        return doc;
    };
    // Closed-form volumes split each part at y = 0. The box mesh measures 20 by 12 in x and z and
    // runs from y = -4 to 6, so A loses 20 * 6 * 12 = 1440 and B loses 20 * 4 * 12 = 960. The
    // vertical hole takes 36 out of a 400 cross-section, leaving 364 * 5 = 1820 for each half.
    // Spheres carry -1, since a faceted sphere does not have the volume of a round one.
    const std::vector<DirectCase> cases = {
        {"sphere, no ring on the plane",
         [&] { return withParts({MeshPart(Sphere(15, 0, 25, 32), "sphere.stl")}); }, -1, -1},
        {"sphere, a ring of corners exactly on the plane",
         [&] { return withParts({MeshPart(Sphere(15, 0, 24, 32), "sphere.stl")}); }, -1, -1},
        {"sphere off centre, mostly below",
         [&] { return withParts({MeshPart(Sphere(12, -7.3, 21, 28), "sphere.stl")}); }, -1, -1},
        {"box mesh across the plane (merged flat sides)",
         [&] { return withParts({MeshPart(testmesh::Box(-10, -4, -6, 10, 6, 6), "box.stl")}); }, 20 * 6 * 12.0,
         20 * 4 * 12.0},
        {"box with a vertical hole through the plane (an island in the parting face)",
         [&] { return withParts({Solid(Cut(MakeBox(-10, -5, -10, 10, 5, 10), MakeBox(-3, -6, -3, 3, 6, 3)), "ring.step")}); },
         (400 - 36) * 5.0, (400 - 36) * 5.0},
        {"box with a horizontal hole along the plane (flat faces with holes cross it)",
         [&] {
             // The tunnel spans y = -2 to 1, so the plane cuts it unevenly: A loses 2000 - 120 =
             // 1880 and B loses 2000 - 240 = 1760. Swapped halves would therefore show up in the
             // volumes.
             return withParts({Solid(Cut(MakeBox(-10, -5, -10, 10, 5, 10), MakeBox(-11, -2, -3, 11, 1, 3)), "tunnel.step")});
         },
         2000.0 - 20 * 1 * 6, 2000.0 - 20 * 2 * 6},
        {"two parts", [&] {
             return withParts({MeshPart(testmesh::Box(-40, -5, -10, -20, 5, 10), "a.stl"),
                               MeshPart(Sphere(10, 0, 17, 24), "b.stl")});
         }, -1, -1},
        {"box seated on the plane from above (a face exactly at y = 0)",
         [&] { return withParts({Solid(MakeBox(-10, 0, -10, 10, 8, 10), "up.step")}); }, 400 * 8.0, 0.0},
        {"box hanging from the plane (entirely below, its top face at y = 0)",
         [&] { return withParts({MeshPart(testmesh::Box(-10, -8, -10, 10, 0, 10), "down.stl")}); }, 0.0, 400 * 8.0},
        {"stepped part with a ledge lying in the plane",
         [&] {
             // The lower slab fills B with 400 * 6 = 2400, while the upper block covers x from -10
             // to 0 only and gives A 10 * 20 * 7 = 1400. The rest of the slab's top, x from 0 to
             // 10, is the ledge at y = 0.
             return withParts({Solid(BRepAlgoAPI_Fuse(MakeBox(-10, -6, -10, 10, 0, 10), MakeBox(-10, 0, -10, 0, 7, 10)).Shape(),
                                     "step.step")});
         },
         10 * 20 * 7.0, 400 * 6.0},
        {"a part with every feature around it", [] { return FullScene(); }, -1, -1},
        {"sphere fed through its centre: a sprue into the cavity, a cold slug inside it, a gate inside the runner",
         [&] {
             SceneDocument doc = withParts({MeshPart(Sphere(15, 0, 19, 24), "fed.stl")});
             FeatureSet& f = doc.features;
             f.sprue.hasSprue = true;
             f.sprue.pathStartY = 40.0f;
             f.sprue.hasPartingPoint = true;
             f.runnerPoints.push_back({-40.0f, 0.0f, 0.0f});
             Gate gate;
             // At (-14.5, 0.5) the gate lies about 14.51 from the sphere's axis, just within its
             // radius of 15, so the gate overlaps the cavity as well as the runner.
             gate.posX = -14.5f;
             gate.posY = 0.5f;
             f.gates.push_back(gate);
             // Runs once the sprue, runner and gate are filled in, because a gate's attach point
             // is worked out from the other two.
             RebuildDerivedFeatures(doc, VentParametersOf(MouldParameters{}));
             // At radius 7 the underside of a round sphere of radius 15 lies at y = -sqrt(225 -
             // 49), about -13.27. Adding 0.05 puts the pin tops at about -13.22, slightly above
             // that surface.
             const float top = -static_cast<float>(std::sqrt(15.0 * 15.0 - 7.0 * 7.0)) + 0.05f;
             // Quarter turns in radians, giving four pins evenly spaced on the circle of radius 7.
             for (float a : {0.0f, 1.5708f, 3.1416f, 4.7124f})
                 f.ejectors.push_back({7.0f * std::cos(a), top, 7.0f * std::sin(a)});
             return doc;
         },
         -1, -1},
    };
    for (const DirectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneDocument doc = c.scene();
        const PathRun direct = Generate(doc, false), reference = Generate(doc, true);
        ExpectSameVolumes(direct, reference);
        // The fatal assertions in the helper do not stop this test; without this return the loops
        // below could index halves that are not there.
        if (HasFatalFailure()) return;
        EXPECT_EQ(direct.outcome.failures, 0) << (direct.messages.empty() ? "" : direct.messages[0]);
        EXPECT_EQ(reference.outcome.failures, 0) << (reference.messages.empty() ? "" : reference.messages[0]);
        for (size_t h = 0; h < 2; ++h) {
            const HalfOutcome& half = direct.outcome.halves[h];
            // One entry per model is required in both halves, including a half the part does not
            // reach, such as B for the box seated on the plane.
            ASSERT_EQ(half.cavityPaths.size(), doc.models.size()) << "half " << h;
            for (const CavityPath& path : half.cavityPaths)
                EXPECT_TRUE(path.direct) << "half " << h << ", object " << path.object + 1 << ": " << path.reason;
            // Equal volumes do not prove a well-formed solid, so the census is taken on the
            // results of both paths.
            for (const PathRun* run : {&direct, &reference})
                EXPECT_TRUE(TakeCensus(run->outcome.halves[h].result).Sound())
                    << (run == &direct ? "default" : "reference") << " path, half " << h;
        }
        const double removed[2] = {c.removedA, c.removedB};
        for (size_t h = 0; h < 2; ++h) {
            // A negative entry means no closed form; zero is a real expectation, that the half
            // stays a full block.
            if (removed[h] < 0.0) continue;
            EXPECT_NEAR(kBlock - ShapeVolume(direct.outcome.halves[h].result), removed[h], 1e-6 * std::max(removed[h], 1.0))
                << "half " << h;
        }
    }
}

// The sphere of radius 6 centred at y = 15 spans y = 9 to 21, so it never meets the parting plane
// and its cavity has no opening there. Both paths must keep that void, count it and report it,
// while half B stays sound.
TEST(FacetedCavity, APartSealedInOneHalfLeavesTheSameSealedCavityOnBothPaths) {
    SceneDocument doc = TwoHalves();
    doc.models.push_back(MeshPart(Sphere(6, 15, 15, 20), "sealed.stl"));
    const PathRun direct = Generate(doc, false), reference = Generate(doc, true);
    ExpectSameVolumes(direct, reference);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(direct.outcome.halves[0].cavityPaths.size(), 1u);
    EXPECT_TRUE(direct.outcome.halves[0].cavityPaths[0].direct);
    for (const PathRun* run : {&direct, &reference}) {
        const SolidCensus a = TakeCensus(run->outcome.halves[0].result);
        EXPECT_EQ(a.solids, 1);
        EXPECT_EQ(a.sealedVoids, 1);
        EXPECT_TRUE(TakeCensus(run->outcome.halves[1].result).Sound());
        bool named = false;
        // Comparing find with 0 demands that the message starts with this text, not merely
        // contains it.
        for (const std::string& m : run->messages) named = named || m.find("Half A would contain 1 sealed cavity") == 0;
        EXPECT_TRUE(named);
    }
}

// InsideFacetedSolid answers in two parts: the return value, and a flag saying whether the answer
// could be decided. A point on a face and a solid with curved faces are both expected to be
// undecided, even for the cylinder's own centre.
TEST(FacetedCavity, PointsAndToolsInsideAFacetedSolid) {
    const TopoDS_Shape box = SolidOfMesh(testmesh::Box(-10, -5, -10, 10, 5, 10));
    const TopoDS_Shape sphere = SolidOfMesh(Sphere(10, 0, 15, 20));
    const TopoDS_Shape ring = Cut(MakeBox(-10, -5, -10, 10, 5, 10), MakeBox(-3, -6, -3, 3, 6, 3));
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, -5, 0), gp::DY()), 8, 10).Shape();
    struct PointCase {
        const char* name;
        // Points at one of the shapes declared above, which outlive the table.
        const TopoDS_Shape* solid;
        gp_Pnt p;
        bool known, inside;
    };
    const std::vector<PointCase> points = {
        {"box centre", &box, {0, 0, 0}, true, true},
        {"box, near a corner inside", &box, {9.9, 4.9, -9.9}, true, true},
        {"box, beside it", &box, {10.5, 0, 0}, true, false},
        {"box, behind it along the ray", &box, {-20, 0, 0}, true, false},
        {"box, on its top face", &box, {1, 5, 1}, false, false},
        {"sphere centre", &sphere, {0, 0, 0}, true, true},
        {"sphere, just inside its lowest facets", &sphere, {0, -9.5, 0}, true, true},
        {"sphere, outside below", &sphere, {0, -10.5, 0}, true, false},
        {"ring's wall", &ring, {6, 0, 0}, true, true},
        {"ring's hole", &ring, {0, 0, 0}, true, false},
        {"a cylinder (not flat)", &cylinder, {0, 0, 0}, false, false},
    };
    for (const PointCase& c : points) {
        // Starts as the opposite of the expected flag, so a call that leaves it unset fails the
        // check.
        bool known = !c.known;
        const bool inside = InsideFacetedSolid(*c.solid, c.p, known);
        EXPECT_EQ(known, c.known) << c.name;
        // The returned value carries no meaning when the flag is false, so it is compared for
        // decided points only.
        if (c.known) {
            EXPECT_EQ(inside, c.inside) << c.name;
        }
    }
    struct ToolCase {
        const char* name;
        TopoDS_Shape tool;
        bool inside;
    };
    // The ring's wall runs from x = 3 to 10 at z = 0. The box from 5 to 7 fits inside it, while
    // the one from 2 to 4 straddles x = 3 and must be refused. The pin shows that the tool may be
    // curved as long as the part is flat.
    const std::vector<ToolCase> tools = {
        {"a small box in the ring's wall", MakeBox(5, -1, -1, 7, 1, 1), true},
        {"a box across the ring's inner wall", MakeBox(2, -1, -1, 4, 1, 1), false},
        {"a box in the ring's hole", MakeBox(-1, -1, -1, 1, 1, 1), false},
        {"a pin inside the ring's wall", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(6, -2, 6), gp::DY()), 1, 4).Shape(), true},
    };
    for (const ToolCase& c : tools) EXPECT_EQ(InsideFacetedPart(c.tool, ring), c.inside) << c.name;
}

struct FallbackCase {
    const char* name;
    std::function<SceneDocument()> scene;
    // Per half, per part: the reason it went to the kernel, or "" when it was built directly.
    std::vector<std::vector<std::string>> reasons;
};

TEST(FacetedCavity, PartsThatCannotBeBuiltDirectlyAreCutByTheKernelWithTheReason) {
    using namespace cavityreason;
    auto withParts = [](std::vector<ModelObject> parts) {
        SceneDocument doc = TwoHalves();
        doc.models = std::move(parts);
        return doc;
    };
    // Groups the bodies without fusing them, so each keeps its own faces and edges even where they
    // touch.
    auto compound = [](std::initializer_list<TopoDS_Shape> shapes) {
        BRep_Builder builder;
        TopoDS_Compound c;
        builder.MakeCompound(c);
        for (const TopoDS_Shape& s : shapes) builder.Add(c, s);
        return TopoDS_Shape(c);
    };
    // Reasons can differ between halves. The wedge meets y = 0 along a single edge, so A goes to
    // the kernel while B, which it does not enter, expects "". The cup's inside is a core 16 by 16
    // wide: above the plane, from y = 0 to 8, the cavity surrounds it and it would drop out of A,
    // but below the rim at y = -2 it stays joined to B.
    const std::vector<FallbackCase> cases = {
        {"a curved part",
         [&] {
             return withParts({Solid(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, -5, 0), gp::DY()), 8, 10).Shape(), "c.step")});
         },
         {{kNotFlat}, {kNotFlat}}},
        {"two parts side by side, touching",
         [&] {
             return withParts({Solid(MakeBox(-10, -5, -5, 0, 5, 5), "a.step"), Solid(MakeBox(0, -5, -5, 10, 5, 5), "b.step")});
         },
         {{kNearOtherPart, kNearOtherPart}, {kNearOtherPart, kNearOtherPart}}},
        {"a touching part beside one that can be built",
         [&] {
             return withParts({Solid(MakeBox(-10, -5, -5, 0, 5, 5), "a.step"), Solid(MakeBox(0, -5, -5, 10, 5, 5), "b.step"),
                               [] {
                                   ModelObject s = MeshPart(Sphere(8, 0, 13, 16), "s.stl");
                                   // Moves the sphere of radius 8 to x = 22 to 38, clear of the
                                   // boxes that end at x = 10, so the touching pair must not drag
                                   // it to the kernel.
                                   s.placement.posX = 30;
                                   return s;
                               }()});
         },
         {{kNearOtherPart, kNearOtherPart, ""}, {kNearOtherPart, kNearOtherPart, ""}}},
        {"a part reaching the side of the block",
         [&] { return withParts({Solid(MakeBox(40, -5, -5, 60, 5, 5), "side.step")}); },
         {{kNearBlockFace}, {kNearBlockFace}}},
        {"a hollow part (two shells)",
         [&] { return withParts({Solid(Cut(MakeBox(-10, -5, -10, 10, 5, 10), MakeBox(-4, -2, -4, 4, 2, 4)), "h.step")}); },
         {{kNotOneShell}, {kNotOneShell}}},
        {"two bodies meeting along an edge",
         [&] { return withParts({Solid(compound({MakeBox(-10, -5, -5, 0, 5, 5), MakeBox(0, 5, -5, 10, 9, 5)}), "e.step")}); },
         {{kBodiesMeet}, {kBodiesMeet}}},
        {"a wedge standing on its edge on the plane",
         [&] { return withParts({Solid(Prism({{0, 0}, {6, 8}, {-6, 8}}, -5, 10), "w.step")}); },
         {{kPointContact}, {""}}},
        {"a corner a hair above the plane",
         [&] { return withParts({Solid(MakeBox(-10, 4e-7, -10, 10, 8, 10), "hair.step")}); },
         {{kNearPlane}, {kNearPlane}}},
        {"a cup opening downwards, cut above its rim (half A would come apart)",
         [&] { return withParts({Solid(Cut(MakeBox(-10, -2, -10, 10, 10, 10), MakeBox(-8, -3, -8, 8, 8, 8)), "cup.step")}); },
         {{kComesApart}, {""}}},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneDocument doc = c.scene();
        const PathRun direct = Generate(doc, false), reference = Generate(doc, true);
        ExpectSameVolumes(direct, reference);
        if (HasFatalFailure()) return;
        // Compared between the runs and not with zero, so a scene that fails alike on both paths
        // still passes.
        EXPECT_EQ(direct.outcome.failures, reference.outcome.failures);
        for (size_t h = 0; h < 2; ++h) {
            const std::vector<CavityPath>& paths = direct.outcome.halves[h].cavityPaths;
            ASSERT_EQ(paths.size(), c.reasons[h].size()) << "half " << h;
            for (size_t p = 0; p < paths.size(); ++p) {
                // Entries must follow model order, because the expected reasons are looked up by
                // the same index; the printed object numbers start at 1.
                EXPECT_EQ(paths[p].object, static_cast<int>(p));
                EXPECT_EQ(paths[p].reason, c.reasons[h][p]) << "half " << h << ", object " << p + 1;
                // A part counts as built directly exactly when it has no reason.
                EXPECT_EQ(paths[p].direct, c.reasons[h][p].empty()) << "half " << h << ", object " << p + 1;
            }
        }
    }
}

}  // namespace
