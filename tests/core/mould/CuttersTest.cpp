/*
 * Cutting solids for sprues, runners, gates, vents and ejector pins are built from small hand-made
 * inputs and compared with closed volume formulas and bounding boxes. A null shape is how a
 * builder reports that there is nothing to cut, so shapes are asserted non-null before they are
 * measured. Gates take two steps: PlanGate works out radii and lengths, then BuildGateCutters
 * turns that plan into one or two solids. Several expected sizes include a 0.1 mm overlap beyond
 * the nominal end.
 */
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <cmath>

#include "mould/Cutters.h"
#include "mould/PlaceShape.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Cylinder(double r, double h) { return kPi * r * r * h; }
// With equal radii the bracket becomes 3 r², so this gives the same volume as Cylinder.
double Frustum(double r1, double r2, double h) { return kPi * h / 3.0 * (r1 * r1 + r1 * r2 + r2 * r2); }

struct Box {
    double xmin, ymin, zmin, xmax, ymax, zmax;
};
// The shape must hold geometry: Bnd_Box::Get throws on a void box.
Box BoundsOf(const TopoDS_Shape& shape) {
    Bnd_Box box;
    // The two false flags ignore any triangulation and leave out the shape tolerances. A box
    // enlarged by either could miss the 1e-3 and 1e-4 limits used below.
    BRepBndLib::AddOptimal(shape, box, false, false);
    Box b;
    box.Get(b.xmin, b.ymin, b.zmin, b.xmax, b.ymax, b.zmax);
    return b;
}

Sprue StraightSprue(float draft, float coldSlug, bool direct) {
    Sprue s;
    s.hasSprue = true;
    s.pathStartY = 40;  // nozzle end on top of half A, down to the parting plane
    s.pathEndY = 0;
    s.radius = 2.5f;
    s.draftAngleDeg = draft;
    s.coldSlugDepth = coldSlug;
    s.isDirectInjection = direct;
    return s;
}

// The gate sits at x = 0 and its attach point lies on the X axis, so distance is the nominal gate
// length.
Gate GateToward(float distance) {
    Gate g;
    g.posX = 0;
    g.hasAttachPoint = true;
    g.attachPoint = {distance, 0, 0};
    return g;
}

}  // namespace

TEST(Cutters, SprueAndColdSlug) {
    struct Case {
        const char* name;
        float draft, coldSlug;
        bool direct;
        double sprueVolume, slugVolume;  // 0: no solid
    };
    // 40 mm of path plus the 0.1 mm overlap at the nozzle end.
    const double h = 40.1;
    // The draft acts on the radius, not the diameter: 2.5 + 0.0175 * 40.1 is about 3.2 at the
    // parting plane.
    const double wide1 = 2.5 + std::tan(1.0 * kPi / 180.0) * h;
    // tan 45 is 1, so the radius grows by the full length to 42.6; an unclamped 60 degrees would
    // give about 72.
    const double wide45 = 2.5 + h;
    const Case cases[] = {
        {"draft 0 is a cylinder", 0, 5, false, Cylinder(2.5, h), Cylinder(2.5, 5)},
        {"draft 1 widens towards the parting plane", 1, 5, false, Frustum(2.5, wide1, h), Cylinder(wide1, 5)},
        {"draft 60 is built as 45", 60, 5, false, Frustum(2.5, wide45, h), Cylinder(wide45, 5)},
        {"direct injection has no cold slug", 1, 5, true, Frustum(2.5, wide1, h), 0},
        {"a zero cold slug has none", 1, 0, false, Frustum(2.5, wide1, h), 0},
    };
    for (const Case& c : cases) {
        const SprueCutters cutters = BuildSprueCutters(StraightSprue(c.draft, c.coldSlug, c.direct));
        ASSERT_FALSE(cutters.sprue.IsNull()) << c.name;
        EXPECT_NEAR(ShapeVolume(cutters.sprue), c.sprueVolume, c.sprueVolume * 2e-3) << c.name;
        // Starts 0.1 mm before the nozzle end and ends exactly on the parting plane.
        const Box b = BoundsOf(cutters.sprue);
        EXPECT_NEAR(b.ymax, 40.1, 1e-3) << c.name;
        EXPECT_NEAR(b.ymin, 0.0, 1e-3) << c.name;
        if (c.slugVolume == 0) {
            EXPECT_TRUE(cutters.coldSlug.IsNull()) << c.name;
        } else {
            ASSERT_FALSE(cutters.coldSlug.IsNull()) << c.name;
            EXPECT_NEAR(ShapeVolume(cutters.coldSlug), c.slugVolume, c.slugVolume * 2e-3) << c.name;
            // The slug continues below the parting plane by exactly its depth, with no overlap
            // added: 5 deep ends at y = -5.
            EXPECT_NEAR(BoundsOf(cutters.coldSlug).ymin, -c.coldSlug, 1e-3) << c.name;
        }
    }

    Sprue degenerate = StraightSprue(1, 5, false);
    // Start and end now coincide, and the overlap alone must not produce a 0.1 mm sprue.
    degenerate.pathEndY = 40;
    const SprueCutters none = BuildSprueCutters(degenerate);
    EXPECT_TRUE(none.sprue.IsNull());
    EXPECT_TRUE(none.coldSlug.IsNull()) << "no cold slug without a sprue path";
}

TEST(Cutters, RunnersAndColdPlugs) {
    Sprue s = StraightSprue(1, 5, false);
    s.hasPartingPoint = true;
    const RunnerPoint point{30, 0, 0};

    const RunnerCutters withPlug = BuildRunnerCutters(s, point, 2.5f, 5.0f);
    ASSERT_FALSE(withPlug.runner.IsNull());
    // 30 mm to the runner point plus 0.1 mm at both ends.
    EXPECT_NEAR(ShapeVolume(withPlug.runner), Cylinder(2.5, 30.2), 0.05);
    const Box runner = BoundsOf(withPlug.runner);
    EXPECT_NEAR(runner.xmin, -0.1, 1e-3);
    EXPECT_NEAR(runner.xmax, 30.1, 1e-3);
    ASSERT_FALSE(withPlug.coldPlug.IsNull());
    const Box plug = BoundsOf(withPlug.coldPlug);
    // The plug starts at the runner point itself, not at the runner's overlapped end at 30.1, and
    // runs on for its 5 mm.
    EXPECT_NEAR(plug.xmin, 30.0, 1e-3);
    EXPECT_NEAR(plug.xmax, 35.0, 1e-3);

    EXPECT_TRUE(BuildRunnerCutters(s, point, 2.5f, 0.0f).coldPlug.IsNull()) << "cold plug length 0";
    EXPECT_TRUE(BuildRunnerCutters(s, {0, 0, 0}, 2.5f, 5.0f).runner.IsNull()) << "zero-length runner";
    EXPECT_TRUE(BuildRunnerCutters(s, point, 0.0f, 5.0f).runner.IsNull()) << "zero radius";
}

TEST(Cutters, GatePlans) {
    // Gate diameter 3, sub-runner 5, draft 1, overrun 0: m = tan 1 deg, T = 1 / m.
    const float m = DraftTangent(1.0f);
    EXPECT_NEAR(m, 0.017455, 1e-6);
    const GatePlan shortGate = PlanGate(GateToward(10), 1.5f, 2.5f, 0.0f, 1.0f);
    ASSERT_FALSE(shortGate.skip);
    EXPECT_FALSE(shortGate.twoPiece) << "a gate 10 mm from its attach point is one cone";
    // The radius of 1.5 holds at the gate itself. The cone starts 0.1 mm before it, so it begins
    // slightly narrower, at about 1.4983.
    EXPECT_NEAR(shortGate.startRadius, 1.5f - m * 0.1f, 1e-6);
    EXPECT_NEAR(shortGate.endRadius, m * 10.1f + shortGate.startRadius, 1e-5);

    const GatePlan longGate = PlanGate(GateToward(80), 1.5f, 2.5f, 0.0f, 1.0f);
    ASSERT_TRUE(longGate.twoPiece);
    // The cone stops where it reaches the sub-runner radius: (2.5 - 1.4983) / 0.017455 = 57.39.
    // The remaining 22.71 of the 80.1 total is a plain cylinder.
    EXPECT_NEAR(longGate.frustumLength, 57.39, 0.01);
    EXPECT_NEAR(longGate.length - longGate.frustumLength, 22.71, 0.01);
    const GateCutters pieces = BuildGateCutters(longGate);
    ASSERT_FALSE(pieces.first.IsNull());
    ASSERT_FALSE(pieces.subRunner.IsNull());
    EXPECT_NEAR(ShapeVolume(pieces.first), Frustum(longGate.startRadius, 2.5, longGate.frustumLength), 0.5);
    EXPECT_NEAR(ShapeVolume(pieces.subRunner), Cylinder(2.5, longGate.length - longGate.frustumLength), 0.2);
    EXPECT_NEAR(BoundsOf(pieces.subRunner).xmax, 80.0, 1e-3) << "the sub-runner ends at the attach point";

    struct Case {
        const char* name;
        float distance, g, s, overrun, draft;
        bool twoPiece;
        float startRadius;
    };
    const Case cases[] = {
        {"sub-runner not wider than the gate: always one piece", 500, 2.5f, 2.5f, 0, 1, false, 2.5f - m * 0.1f},
        {"draft 0 is a cylinder of the gate radius", 80, 1.5f, 2.5f, 0, 0, false, 1.5f},
        {"a large overrun starts at radius 0.01", 20, 1.5f, 2.5f, 200, 1, false, 0.01f},
        {"draft 0 with a vanishing gate keeps 0.01", 20, 0.005f, 2.5f, 0, 0, false, 0.01f},
    };
    for (const Case& c : cases) {
        // In the overrun case 1.5 - m * 200.1 is about -2, so the start radius is held at 0.01 to
        // keep a buildable solid.
        const GatePlan plan = PlanGate(GateToward(c.distance), c.g, c.s, c.overrun, c.draft);
        ASSERT_FALSE(plan.skip) << c.name;
        EXPECT_EQ(plan.twoPiece, c.twoPiece) << c.name;
        EXPECT_NEAR(plan.startRadius, c.startRadius, 1e-6) << c.name;
        EXPECT_FALSE(BuildGateCutters(plan).first.IsNull()) << c.name;
    }
    EXPECT_TRUE(PlanGate(GateToward(10), 0.0f, 2.5f, 0, 1).skip) << "gate diameter 0";
    Gate unattached = GateToward(10);
    unattached.hasAttachPoint = false;
    EXPECT_TRUE(PlanGate(unattached, 1.5f, 2.5f, 0, 1).skip);
}

TEST(Cutters, VentIsTheRectangleSweptWithItsOverruns) {
    Vent vent;
    vent.hasPath = vent.hasCorners = true;
    vent.pathStart = {50, 0, 0};
    vent.pathEnd = {60, 0, 0};
    vent.overrunStart = 0.5f;
    vent.overrunEnd = 1.0f;
    // Width 2 across (Z), length 4 high (Y).
    vent.corners[0] = {50, -2, -1};
    vent.corners[1] = {50, -2, 1};
    vent.corners[2] = {50, 2, 1};
    vent.corners[3] = {50, 2, -1};
    const TopoDS_Shape cutter = BuildVentCutter(vent);
    ASSERT_FALSE(cutter.IsNull());
    // The sign of a swept solid's volume depends on its orientation, so only the size is compared.
    // The sweep is 10 + 0.5 + 1 = 11.5 long, giving 92 mm³.
    EXPECT_NEAR(std::fabs(ShapeVolume(cutter)), 2.0 * 4.0 * 11.5, 1e-6);
    const Box b = BoundsOf(cutter);
    EXPECT_NEAR(b.xmin, 49.5, 1e-4);
    EXPECT_NEAR(b.xmax, 61.0, 1e-4);

    // Above the parting plane the rectangle stays upright and the sweep follows the 3D path.
    Vent oblique = vent;
    oblique.pathStart = {50, 10, 0};
    // The corners move up with the path start, so the rectangle still surrounds the point where
    // the sweep begins.
    for (Point3& c : oblique.corners) c.y += 10;
    const TopoDS_Shape slanted = BuildVentCutter(oblique);
    ASSERT_FALSE(slanted.IsNull());
    // Both overruns are measured along the slanted path: 14.14 + 1.5 = 15.64, which gives a volume
    // of about 88.5.
    const double length = std::sqrt(10.0 * 10.0 + 10.0 * 10.0) + 1.5;
    const double crossSection = 2.0 * 4.0 * (10.0 / std::sqrt(200.0));  // the upright face seen across the path
    EXPECT_NEAR(std::fabs(ShapeVolume(slanted)), crossSection * length, 1e-3);

    Vent noCorners = vent;
    // The path is still present, so this shows that a path alone is not enough to build a vent.
    noCorners.hasCorners = false;
    EXPECT_TRUE(BuildVentCutter(noCorners).IsNull());
}

TEST(Cutters, EjectorPins) {
    const TopoDS_Shape pin = BuildEjectorCutter({5, -2, 7}, 1.5f, 25.0f);
    ASSERT_FALSE(pin.IsNull());
    // The pin runs down from the given point with 0.1 mm added at both ends: from y = -1.9 to
    // -27.1, 25.2 in all.
    EXPECT_NEAR(ShapeVolume(pin), Cylinder(1.5, 25.2), 0.01);
    const Box b = BoundsOf(pin);
    EXPECT_NEAR(b.ymax, -1.9, 1e-4);
    EXPECT_NEAR(b.ymin, -27.1, 1e-4);
    EXPECT_NEAR(b.xmin, 3.5, 1e-4);
    EXPECT_TRUE(EjectorsCut(1.5f, 25.0f));
    // A zero radius or a zero length is each enough on its own to mean that no pins are cut.
    EXPECT_FALSE(EjectorsCut(0.0f, 25.0f));
    EXPECT_FALSE(EjectorsCut(1.5f, 0.0f));
}
