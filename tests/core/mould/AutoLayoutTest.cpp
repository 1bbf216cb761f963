// Arrange, Auto Feed and Auto Ejectors on small scenes whose answers can be worked out by hand,
// and on the gear example.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BoxMesh.h"
#include "geometry/Rays.h"
#include "geometry/ViewMath.h"
#include "import/ModelLoader.h"
#include "mould/AutoFeed.h"
#include "mould/Cutters.h"
#include "mould/FeaturePlacement.h"
#include "scene/Arrange.h"
#include "records/SceneDocument.h"

namespace {

ModelObject BoxPart(float x0, float y0, float z0, float x1, float y1, float z1) {
    const testmesh::Mesh m = testmesh::Box(x0, y0, z0, x1, y1, z1);
    ModelObject object;
    object.positions = m.positions;
    object.indices = m.indices;
    return object;
}

InjectionPoint Point(const char* label, float x, float y, float z) {
    InjectionPoint p;
    p.label = label;
    p.x = x;
    p.y = y;
    p.z = z;
    p.type = y != 0.0f ? 1 : 0;
    return p;
}

// The standard block's footprint (120 x 120) with its top and side injection points.
SceneDocument Block(float half = 60.0f) {
    SceneDocument d;
    d.partingOutline = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    d.injectionPoints = {Point("Top", 0, 40, 0), Point("Side", half, 0, 0)};
    return d;
}

struct Rect {
    float x0, z0, x1, z1;
};

Rect WorldRect(const ModelObject& m, float* centreY = nullptr) {
    Vec3 lo, hi;
    EXPECT_TRUE(ModelWorldBounds(m, lo, hi));
    if (centreY) *centreY = (lo.y + hi.y) / 2.0f;
    return {lo.x, lo.z, hi.x, hi.z};
}

float RectGap(const Rect& a, const Rect& b) {
    const float dx = std::max({b.x0 - a.x1, a.x0 - b.x1, 0.0f});
    const float dz = std::max({b.z0 - a.z1, a.z0 - b.z1, 0.0f});
    return std::hypot(dx, dz);
}

// Every arranged part: centred on the plane, inside the block with the gap to its edge, the gap
// from every other part and clear of the sprue's axis at `axis` by its radius plus the gap.
void ExpectValidLayout(const SceneDocument& d, const std::vector<int>& parts, float gap, float blockHalf, Vec3 axis,
                       float sprueRadius) {
    for (int k : parts) {
        float cy = 0.0f;
        const Rect r = WorldRect(d.models[static_cast<size_t>(k)], &cy);
        EXPECT_NEAR(cy, 0.0f, 1e-3f) << "part " << k;
        EXPECT_GE(r.x0, -blockHalf + gap - 1e-3f) << "part " << k;
        EXPECT_LE(r.x1, blockHalf - gap + 1e-3f) << "part " << k;
        EXPECT_GE(r.z0, -blockHalf + gap - 1e-3f) << "part " << k;
        EXPECT_LE(r.z1, blockHalf - gap + 1e-3f) << "part " << k;
        const float dx = std::max({r.x0 - axis.x, axis.x - r.x1, 0.0f});
        const float dz = std::max({r.z0 - axis.z, axis.z - r.z1, 0.0f});
        EXPECT_GE(std::hypot(dx, dz), sprueRadius + gap - 1e-3f) << "part " << k << " on the sprue";
        for (int j : parts) {
            if (j > k) {
                EXPECT_GE(RectGap(r, WorldRect(d.models[static_cast<size_t>(j)])), gap - 1e-3f)
                    << "parts " << k << " and " << j;
            }
        }
    }
}

// What a part keeps free round the top sprue's axis besides the runner gap: the sprue's radius
// where it meets the plane and the gate length, so that a runner always leads to the gate.
float TopSprueRadius(const MouldParameters& p) {
    return p.sprueDiameter / 2.0f + DraftTangent(p.sprueDraftAngle) * 40.0f + AutoGateLength(p);
}

}  // namespace

TEST(Arrange, SpreadsPartsOverTheBlockClearOfEachOtherAndTheSprue) {
    struct Case {
        const char* name;
        int parts;
        float size;   // the parts are boxes size x size/2 x size, plus a little per index
        bool tilted;  // every other part turned, so that its world bounds differ from its own
    };
    const Case cases[] = {{"two parts", 2, 20.0f, false}, {"ten parts", 10, 14.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument d = Block();
        for (int i = 0; i < c.parts; ++i) {
            const float s = c.size + static_cast<float>(i);
            ModelObject m = BoxPart(0, 0, 0, s, s / 2.0f, s * 0.8f);
            m.placement.posX = 5.0f * static_cast<float>(i);  // all piled up near the origin, above the plane
            m.placement.posY = 30.0f;
            if (c.tilted && i % 2) m.placement.yaw = 30.0f;
            d.models.push_back(m);
        }
        MouldParameters p;
        const ArrangeResult r = ArrangeParts(d, p);
        EXPECT_TRUE(r.outcome.ok()) << r.outcome.error();
        EXPECT_TRUE(r.notFitted.empty());
        ASSERT_EQ(r.placed.size(), static_cast<size_t>(c.parts));
        EXPECT_EQ(r.status, "Arranged " + std::to_string(c.parts) + " parts");
        ExpectValidLayout(d, r.placed, p.runnerDiameter, 60.0f, {0, 0, 0}, TopSprueRadius(p));
        // The parts gather round the sprue: the first, largest one touches the keep-out.
        const Rect big = WorldRect(d.models[static_cast<size_t>(c.parts - 1)]);
        const float dx = std::max({big.x0, -big.x1, 0.0f}), dz = std::max({big.z0, -big.z1, 0.0f});
        EXPECT_LT(std::hypot(dx, dz), TopSprueRadius(p) + p.runnerDiameter + 1.0f);
    }
}

TEST(Arrange, PlacesWhatFitsAndReportsTheRest) {
    // Five 40 x 40 parts on a 120 x 120 block with the sprue in the middle: with 5 mm gaps one
    // part fits in each quarter, the fifth nowhere.
    SceneDocument d = Block();
    for (int i = 0; i < 5; ++i) {
        d.models.push_back(BoxPart(0, 0, 0, 40, 10, 40));
        d.models.back().placement.posX = 200.0f + 60.0f * static_cast<float>(i);
    }
    MouldParameters p;
    const ArrangeResult r = ArrangeParts(d, p);
    EXPECT_TRUE(r.outcome.ok());
    EXPECT_EQ(r.placed.size(), 4u);
    EXPECT_EQ(r.notFitted.size(), 1u);
    EXPECT_EQ(r.status, "Arranged 4 of 5 parts; 1 does not fit on the block");
    ExpectValidLayout(d, r.placed, p.runnerDiameter, 60.0f, {0, 0, 0}, TopSprueRadius(p));
    for (int k : r.notFitted) {
        EXPECT_EQ(d.models[static_cast<size_t>(k)].placement.posY, 0.0f) << "a part that does not fit stays put";
        EXPECT_GE(d.models[static_cast<size_t>(k)].placement.posX, 200.0f);
    }

    // A part that would fit but for the sprue in the middle: the message points at the sprue.
    SceneDocument wide = Block();
    wide.models.push_back(BoxPart(0, 0, 0, 70, 10, 70));
    EXPECT_EQ(ArrangeParts(wide, p).status,
              "Arranged 0 of 1 part; 1 does not fit on the block clear of the sprue (choose another injection point)");
    // Two parts that fit side by side only in a corner once the sprue is elsewhere.
    SceneDocument pair = Block();
    pair.models.push_back(BoxPart(0, 0, 0, 66, 12, 66));
    pair.models.push_back(BoxPart(0, 0, 0, 20, 10, 42));
    EXPECT_EQ(ArrangeParts(pair, p).status,
              "Arranged 1 of 2 parts; 1 does not fit on the block clear of the sprue (choose another injection point)");
    wide.features.selectedInjectionPoint = Point("Side", 60, 0, 0);
    EXPECT_EQ(ArrangeParts(wide, p).status, "Arranged 1 part");

    // Nothing to arrange on, or nothing to arrange: a message, no change.
    SceneDocument none = Block();
    EXPECT_EQ(ArrangeParts(none, p).outcome.error(), "There are no parts to arrange");
    SceneDocument noBlock;
    noBlock.models.push_back(BoxPart(0, 0, 0, 10, 10, 10));
    EXPECT_EQ(ArrangeParts(noBlock, p).outcome.error(), "The mould block does not reach the parting plane");
    EXPECT_EQ(noBlock.models[0].placement.posX, 0.0f);
}

TEST(Arrange, MovesOnlyTheSelectionAroundTheOthersAndTheRadialSprue) {
    SceneDocument d = Block();
    d.features.selectedInjectionPoint = Point("Side", 70, 0, 0);  // radial: the sprue runs in from x = 70 to 40
    d.models.push_back(BoxPart(-10, -5, -10, 10, 5, 10));         // stays, in the middle
    for (int i = 0; i < 3; ++i) d.models.push_back(BoxPart(0, 20, 0, 16, 30, 16));
    d.selection = {1, 2, 3};
    // A gate on part 1 follows it.
    SurfaceHit hit;
    hit.point = {16, 25, 8};
    hit.normal = {1, 0, 0};
    hit.modelIndex = 1;
    PlaceGate(d, hit);
    MouldParameters p;
    const ArrangeResult r = ArrangeParts(d, p);
    ASSERT_EQ(r.placed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(d.models[0].placement.posX, 0.0f);
    std::vector<int> all = {0, 1, 2, 3};
    // The radial sprue: from x = 60 in along z = 0 by 20 mm; a part may not come near it.
    for (int k : r.placed) {
        const Rect rr = WorldRect(d.models[static_cast<size_t>(k)]);
        const bool overlapsZ = rr.z0 < p.runnerDiameter + 3.0f && rr.z1 > -(p.runnerDiameter + 3.0f);
        EXPECT_FALSE(overlapsZ && rr.x1 > 40.0f - p.runnerDiameter - 2.5f) << "part " << k << " on the radial sprue";
    }
    ExpectValidLayout(d, all, p.runnerDiameter, 60.0f, {-1000, 0, 0}, 0.0f);
    const ModelObject& m1 = d.models[1];
    EXPECT_NEAR(d.features.gates[0].posX, 16.0f + m1.placement.posX, 1e-4f);
    EXPECT_NEAR(d.features.gates[0].posY, 25.0f + m1.placement.posY, 1e-4f);
    EXPECT_NEAR(d.features.gates[0].posY, 0.0f, 1e-4f) << "the gate's part is centred on the plane";
}

TEST(AutoFeed, RunnersAndGatesTowardsPartsOnEachSideOfTheSprue) {
    SceneDocument d = Block();
    d.models.push_back(BoxPart(20, -5, -10, 40, 5, 10));  // right of the sprue
    // Left of the sprue, turned a quarter round its own centre: world x -50..-30, z 0..20.
    d.models.push_back(BoxPart(-10, -5, -10, 10, 5, 10));
    d.models[1].placement.posX = -40.0f;
    d.models[1].placement.posZ = 10.0f;
    d.models[1].placement.yaw = 90.0f;
    d.models.push_back(BoxPart(-10, 10, 30, 10, 20, 50));  // wholly above the plane
    MouldParameters p;
    p.runnerColdPlugDist = 5.0f;
    p.gateDiameter = 3.0f;
    ASSERT_FLOAT_EQ(AutoGateLength(p), 8.0f);

    const AutoFeedResult r = AutoFeed(d, p);
    EXPECT_TRUE(r.outcome.ok()) << r.outcome.error();
    EXPECT_EQ(r.status, "Placed 1 sprue, 2 runners, 2 gates; skipped 1 part with no parting outline");
    EXPECT_EQ(r.skipped, std::vector<int>{2});
    const FeatureSet& f = d.features;
    ASSERT_TRUE(f.sprue.hasSprue);
    EXPECT_EQ(f.sprue.ipLabel, "Top") << "the fixture's first point when none was chosen";
    EXPECT_EQ(f.sprue.ipType, InjectionType::Axial);
    ASSERT_TRUE(f.sprue.hasPartingPoint);
    EXPECT_NEAR(f.sprue.partingPosX, 0.0f, 1e-5f);
    EXPECT_NEAR(f.sprue.partingPosZ, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(f.sprue.radius, p.sprueDiameter / 2.0f);

    // By hand: the parting line of part 0 nearest the origin is (20, 0, 0), of part 1 (-30, 0, 0);
    // the runners stop 8 mm short of them, and each gate joins its runner's end.
    struct Expected {
        float gateX, gateZ, runnerX, runnerZ;
    };
    const Expected expected[] = {{20, 0, 12, 0}, {-30, 0, -22, 0}};
    ASSERT_EQ(f.runnerPoints.size(), 2u);
    ASSERT_EQ(f.gates.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Gate& g = f.gates[static_cast<size_t>(i)];
        EXPECT_EQ(g.parentIndex, i);
        EXPECT_NEAR(g.posX, expected[i].gateX, 1e-4f);
        EXPECT_NEAR(g.posY, 0.0f, 1e-6f);
        EXPECT_NEAR(g.posZ, expected[i].gateZ, 1e-4f);
        EXPECT_NEAR(f.runnerPoints[static_cast<size_t>(i)].pointX, expected[i].runnerX, 1e-4f);
        EXPECT_NEAR(f.runnerPoints[static_cast<size_t>(i)].pointZ, expected[i].runnerZ, 1e-4f);
        ASSERT_TRUE(g.hasAttachPoint);
        EXPECT_NEAR(g.attachPoint.x, expected[i].runnerX, 1e-4f);
        EXPECT_NEAR(g.attachPoint.z, expected[i].runnerZ, 1e-4f);
    }
    // Part 1's gate is stored in its own frame: (-30, 0, 0) is its local (10, 0, -10)... turned.
    const Gate& g1 = f.gates[1];
    EXPECT_NEAR(std::abs(g1.localPosX) + std::abs(g1.localPosZ), 20.0f, 1e-3f);

    // A second run finds every part fed and adds nothing but the sprue again.
    const AutoFeedResult again = AutoFeed(d, p);
    EXPECT_EQ(again.status, "Placed 1 sprue, 0 runners, 0 gates; skipped 1 part with no parting outline");
    EXPECT_EQ(d.features.runnerPoints.size(), 2u);

    // A part closer to the sprue than the gate length gets its gate but no runner.
    SceneDocument close = Block();
    close.models.push_back(BoxPart(6, -5, -3, 20, 5, 3));
    const AutoFeedResult near = AutoFeed(close, p);
    EXPECT_EQ(near.status, "Placed 1 sprue, 0 runners, 1 gate");
    ASSERT_EQ(close.features.gates.size(), 1u);
    EXPECT_NEAR(close.features.gates[0].attachPoint.x, 0.0f, 1e-5f) << "fed straight from the sprue";

    SceneDocument noPoints;
    noPoints.models.push_back(BoxPart(20, -5, -10, 40, 5, 10));
    EXPECT_EQ(AutoFeed(noPoints, p).outcome.error(), "The fixture has no injection point");
    EXPECT_FALSE(noPoints.features.sprue.hasSprue);
}

TEST(AutoEjectors, GridUnderABoxClearOfTheFeedSystem) {
    // A 40 x 40 box, 10 high, centred on the origin; pins of 3 mm on a 12 mm grid centred on the
    // box: x, z in {-12, 0, 12}, 8 mm from the walls, tops on the bottom face y = -5.
    struct Case {
        const char* name;
        bool runner;  // a runner from (-60, 0, 0) to (0, 0, 0): its cold plug reaches x = 5
        bool gate;    // a gate from (20, 0, 0) joining the runner network at (8, 0, 0)
        std::vector<std::pair<float, float>> missing;
    };
    const Case cases[] = {
        {"free", false, false, {}},
        {"runner over the middle row", true, false, {{-12, 0}, {0, 0}}},
        {"gate too", true, true, {{-12, 0}, {0, 0}, {12, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument d = Block(100.0f);
        d.models.push_back(BoxPart(-20, -5, -20, 20, 5, 20));
        if (c.runner) {
            d.features.sprue.hasPartingPoint = true;
            d.features.sprue.partingPosX = -60.0f;
            d.features.runnerPoints.push_back({0, 0, 0});
        }
        if (c.gate) {
            Gate g;
            g.posX = 20.0f;
            g.parentIndex = 0;
            g.attachPoint = {8, 0, 0};
            g.hasAttachPoint = true;
            d.features.gates.push_back(g);
        }
        MouldParameters p;
        p.ejectorDiameter = 3.0f;
        const AutoEjectorResult r = AutoEjectors(d, p);
        const size_t expected = 9 - c.missing.size();
        EXPECT_EQ(r.ejectors, static_cast<int>(expected));
        EXPECT_EQ(r.status, "Placed " + std::to_string(expected) + " ejectors");
        ASSERT_EQ(d.features.ejectors.size(), expected);
        for (const Ejector& e : d.features.ejectors) {
            EXPECT_NEAR(e.posY, -5.0f, 1e-4f);
            bool onGrid = false;
            for (float x : {-12.0f, 0.0f, 12.0f})
                for (float z : {-12.0f, 0.0f, 12.0f})
                    onGrid = onGrid || (std::abs(e.posX - x) < 1e-4f && std::abs(e.posZ - z) < 1e-4f);
            EXPECT_TRUE(onGrid) << e.posX << ", " << e.posZ;
            for (const auto& [mx, mz] : c.missing)
                EXPECT_FALSE(std::abs(e.posX - mx) < 1e-4f && std::abs(e.posZ - mz) < 1e-4f) << mx << ", " << mz;
        }
        // A second run finds the places taken.
        EXPECT_EQ(AutoEjectors(d, p).ejectors, 0);
    }
}

TEST(AutoEjectors, AtLeastOnePinPerPartAndNoneWithoutRoom) {
    MouldParameters p;
    p.ejectorDiameter = 3.0f;
    // A 10 x 14 box with a runner along its middle: no grid point fits, the nearest free spot to
    // the centre is 4 mm off the runner's axis (runner radius 2.5 plus the pin radius 1.5).
    SceneDocument d = Block(100.0f);
    d.models.push_back(BoxPart(-5, -3, -7, 5, 3, 7));
    d.features.sprue.hasPartingPoint = true;
    d.features.sprue.partingPosX = -60.0f;
    d.features.runnerPoints.push_back({20, 0, 0});
    AutoEjectorResult r = AutoEjectors(d, p);
    ASSERT_EQ(r.ejectors, 1);
    EXPECT_NEAR(std::abs(d.features.ejectors[0].posZ), 4.0f, 0.8f);
    EXPECT_GE(std::abs(d.features.ejectors[0].posZ), 4.0f);
    EXPECT_NEAR(d.features.ejectors[0].posY, -3.0f, 1e-4f);

    // A part too narrow for a pin, and one wholly above the plane: both reported.
    SceneDocument tight = Block(100.0f);
    tight.models.push_back(BoxPart(-1, -3, -10, 1, 3, 10));
    tight.models.push_back(BoxPart(30, 5, 30, 50, 10, 50));
    r = AutoEjectors(tight, p);
    EXPECT_EQ(r.ejectors, 0);
    EXPECT_EQ(r.skipped, (std::vector<int>{0, 1}));
    EXPECT_EQ(r.status,
              "Placed 0 ejectors; no pin can push objects 1 and 2: no face that looks down lies in half B with room "
              "for a whole pin end, clear of the feed");
}

TEST(AutoEjectors, PinsUnderPartsWhoseMaterialDoesNotFillThePlane) {
    // Parts where a point of the parting plane inside the outline is not inside the part, or lies
    // near the parting line everywhere: a part seated with its flat top on the plane (all of it
    // in half B) and a thin plate crossing the plane at a slant. A pin fits under either; its top
    // is on the part's underside in half B and its whole end pushes the part.
    struct Case {
        const char* name;
        ModelObject part;
        float roll;
        int pins;  // 0: at least one
    };
    const Case cases[] = {
        {"flat top on the plane", BoxPart(-20, -6, -20, 20, 0, 20), 0.0f, 9},  // the 12 mm grid
        {"thin plate at a slant", BoxPart(-15, -0.5f, -15, 15, 0.5f, 15), 20.0f, 0},
    };
    MouldParameters p;
    p.ejectorDiameter = 3.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument d = Block(100.0f);
        d.models.push_back(c.part);
        d.models[0].placement.roll = c.roll;
        const AutoEjectorResult result = AutoEjectors(d, p);
        EXPECT_TRUE(result.skipped.empty()) << result.status;
        ASSERT_GE(result.ejectors, 1) << result.status;
        if (c.pins > 0) {
            EXPECT_EQ(result.ejectors, c.pins);
        }
        Mat4 inverse;
        ASSERT_TRUE(InvertMatrix(ModelMatrix(d.models[0]), inverse));
        Vec3 partLo{c.part.positions[0], c.part.positions[1], c.part.positions[2]};
        Vec3 partHi = partLo;
        for (size_t v = 0; v + 2 < c.part.positions.size(); v += 3)
            for (int k = 0; k < 3; ++k) {
                const float value = c.part.positions[v + static_cast<size_t>(k)];
                (&partLo.x)[k] = std::min((&partLo.x)[k], value);
                (&partHi.x)[k] = std::max((&partHi.x)[k], value);
            }
        // Inside the box in its own frame, with a margin `m` (negative: just outside).
        auto inside = [&](Vec3 world, float m) {
            const Vec3 q = TransformPoint(inverse, world);
            return q.x > partLo.x + m && q.x < partHi.x - m && q.y > partLo.y + m && q.y < partHi.y - m &&
                   q.z > partLo.z + m && q.z < partHi.z - m;
        };
        for (const Ejector& e : d.features.ejectors) {
            SCOPED_TRACE(std::to_string(e.posX) + ", " + std::to_string(e.posZ));
            EXPECT_LE(e.posY, kPartingBand);
            // The top on the underside: material just above it, none just below.
            EXPECT_FALSE(inside({e.posX, e.posY - 0.05f, e.posZ}, -1e-3f));
            EXPECT_TRUE(inside({e.posX, e.posY + 0.05f, e.posZ}, 0.0f));
        }
    }
}

TEST(AutoLayout, GearExampleArrangedFedAndEjected) {
    const std::filesystem::path path = std::filesystem::path(TESSAVY_BIN_DIR) / "examples" / "gear_blank.stl";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is missing; build the tessavy_examples target";
    const ModelLoadResult loaded = LoadModelFile(path.string(), ImportOptions{});
    ASSERT_TRUE(loaded.outcome.ok()) << loaded.outcome.error();
    ASSERT_EQ(loaded.meshes.size(), 1u);
    SceneDocument d = Block();
    ModelObject gear;
    gear.positions = loaded.meshes[0].positions;
    gear.indices = loaded.meshes[0].indices;
    d.models.push_back(gear);
    MouldParameters p;
    // A 66 mm gear cannot sit clear of a sprue through the middle of a 120 mm block: it is fed
    // from the side point.
    d.features.selectedInjectionPoint = d.injectionPoints[1];
    ASSERT_EQ(ArrangeParts(d, p).placed.size(), 1u);
    ASSERT_EQ(AutoFeed(d, p).gates, 1);
    const AutoEjectorResult r = AutoEjectors(d, p);
    const std::vector<Ejector>& pins = d.features.ejectors;
    ASSERT_EQ(static_cast<size_t>(r.ejectors), pins.size());
    // A 66 mm gear with a bore on a 12 mm grid: about (pi 33^2 - bore) / 144 places, minus those
    // under the runner and too near the teeth or the bore.
    EXPECT_GE(pins.size(), 8u);
    EXPECT_LE(pins.size(), 24u);

    const ModelObject& m = d.models[0];
    const Mat4 matrix = ModelMatrix(m);
    const Sprue& s = d.features.sprue;
    const RunnerPoint& runner = d.features.runnerPoints.at(0);
    for (const Ejector& e : pins) {
        SCOPED_TRACE(std::to_string(e.posX) + ", " + std::to_string(e.posZ));
        // On the grid of 12 mm through each other pin.
        const float gx = (e.posX - pins[0].posX) / 12.0f, gz = (e.posZ - pins[0].posZ) / 12.0f;
        EXPECT_NEAR(gx, std::round(gx), 1e-3f);
        EXPECT_NEAR(gz, std::round(gz), 1e-3f);
        // The top lies on a downward-facing triangle of the gear whose XZ shadow holds the pin.
        bool onSurface = false;
        for (size_t t = 0; t + 2 < m.indices.size() && !onSurface; t += 3) {
            Vec3 w[3];
            for (int k = 0; k < 3; ++k) {
                const size_t v = m.indices[t + k] * 3;
                w[k] = TransformPoint(matrix, {m.positions[v], m.positions[v + 1], m.positions[v + 2]});
            }
            const Vec3 n = Cross(w[1] - w[0], w[2] - w[0]);
            if (n.y >= 0.0f) continue;
            // Barycentric coordinates of the pin in the triangle's XZ shadow.
            const float det = (w[1].x - w[0].x) * (w[2].z - w[0].z) - (w[2].x - w[0].x) * (w[1].z - w[0].z);
            if (std::abs(det) < 1e-9f) continue;
            const float u = ((e.posX - w[0].x) * (w[2].z - w[0].z) - (w[2].x - w[0].x) * (e.posZ - w[0].z)) / det;
            const float v = ((w[1].x - w[0].x) * (e.posZ - w[0].z) - (e.posX - w[0].x) * (w[1].z - w[0].z)) / det;
            if (u < -1e-5f || v < -1e-5f || u + v > 1.0f + 1e-5f) continue;
            const float y = w[0].y + u * (w[1].y - w[0].y) + v * (w[2].y - w[0].y);
            onSurface = std::abs(y - e.posY) < 1e-3f;
        }
        EXPECT_TRUE(onSurface);
        EXPECT_LT(e.posY, 0.0f);
        // Not under the runner (with its cold plug) nor the gate.
        const float ax = s.partingPosX, az = s.partingPosZ;
        const float dx = runner.pointX - ax, dz = runner.pointZ - az;
        const float len = std::hypot(dx, dz);
        const float ex = runner.pointX + dx / len * p.runnerColdPlugDist,
                    ez = runner.pointZ + dz / len * p.runnerColdPlugDist;
        const float t = std::clamp(
            ((e.posX - ax) * (ex - ax) + (e.posZ - az) * (ez - az)) / ((ex - ax) * (ex - ax) + (ez - az) * (ez - az)),
            0.0f, 1.0f);
        EXPECT_GE(std::hypot(e.posX - (ax + t * (ex - ax)), e.posZ - (az + t * (ez - az))),
                  p.runnerDiameter / 2.0f + p.ejectorDiameter / 2.0f - 1e-3f);
    }
}
