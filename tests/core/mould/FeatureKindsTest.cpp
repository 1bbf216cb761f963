// The table of feature kinds and the operations every kind has: one row per kind, so that a
// new kind is checked by adding its row here.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BoxScene.h"
#include "mould/FeatureGeometry.h"
#include "mould/FeatureKindOps.h"
#include "mould/FeaturePlacement.h"
#include "records/SceneDocument.h"

TEST(FeatureKinds, EveryParameterBelongsToOneCardSectionOfItsKind) {
    std::set<std::string> keys;
    size_t covered = 0;
    for (const FeatureKindInfo& info : kKinds) {
        SCOPED_TRACE(info.name);
        ASSERT_FALSE(info.cardSections.empty());
        std::set<std::string> sections;
        for (const CardSection& s : info.cardSections) sections.insert(s.key);
        for (const ParamDescription& d : ParamsOf(info.kind)) {
            EXPECT_EQ(d.kind, info.kind) << d.key;
            EXPECT_TRUE(sections.count(d.section)) << d.key << " sits in section " << d.section;
            EXPECT_TRUE(keys.insert(d.key).second) << "project key used twice: " << d.key;
            // The card's first text must read as a number that its rule keeps.
            const std::string text = d.initialText;
            const float value = EffectiveParameter(d.param, &text, UnitSystem::Metric);
            EXPECT_FLOAT_EQ(value, *ParseFieldNumber(text)) << d.key << " initial text " << text;
            ++covered;
        }
        EXPECT_EQ(KindOfSection(info.section), &info);
    }
    EXPECT_EQ(covered, kParams.size()) << "a parameter outside every kind's span";
    EXPECT_EQ(KindOfSection("nothing"), nullptr);
}

TEST(FeatureKinds, RecordDefaultAndCardTextAreTwoColumns) {
    // A project without the key reads the record default; a new window shows the card text.
    const MouldParameters record;
    for (const ParamDescription& d : kParams) EXPECT_EQ(ParameterValue(record, d.param), d.recordDefault) << d.key;
    EXPECT_EQ(record.ventLength, 5.0f);
    EXPECT_STREQ(DescriptionOf(Param::VentLength).initialText, "1.0");
    EXPECT_EQ(record.runnerDiameter, 5.0f);
    EXPECT_STREQ(DescriptionOf(Param::RunnerDiameter).initialText, "4.0");
}

TEST(FeatureKinds, CutOrderAndStepNames) {
    const auto order = KindsInCutOrder();
    const FeatureKind expected[] = {FeatureKind::Vent, FeatureKind::Runner, FeatureKind::Gate, FeatureKind::Ejector,
                                    FeatureKind::Sprue, FeatureKind::Key, FeatureKind::Channel};
    ASSERT_EQ(order.size(), std::size(expected));
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], expected[i]) << i;
    EXPECT_EQ(PlaceStepName(FeatureKind::Gate), "Place Gate");
    EXPECT_EQ(EditStepName(FeatureKind::Runner), "Edit Runner");
    EXPECT_EQ(ClearStepName(FeatureKind::Runner), "Clear Runners");
    EXPECT_EQ(ClearStepName(FeatureKind::Sprue), "Remove Sprue");
}

namespace {

// A scene with one record of each kind at a position of its own: the sprue's injection point at
// x = 0, the runner point at x = 20, the gate at 40, the vent at 60, the ejector at 80, the
// registration key at 100, and a channel along Z through x = 120 (picked anywhere along it).
SceneDocument OneOfEach() {
    SceneDocument doc;
    FeatureSet& f = doc.features;
    f.sprue.hasSprue = true;
    f.sprue.hasPartingPoint = true;
    f.runnerPoints.push_back({20.0f, 0.0f, 0.0f});
    Gate gate;
    gate.posX = 40.0f;
    gate.posZ = 10.0f;
    gate.parentIndex = 0;
    f.gates.push_back(gate);
    Vent vent;
    vent.posX = 60.0f;
    vent.parentIndex = 0;
    f.vents.push_back(vent);
    Ejector ejector;
    ejector.posX = 80.0f;
    f.ejectors.push_back(ejector);
    f.keys.push_back({100.0f, 0.0f});
    f.channels.push_back({120.0f, 20.0f, -40.0f, 120.0f, 20.0f, 40.0f});
    RebuildGateAttachPoints(f);
    return doc;
}

Ray Down(float x, float z) { return {{x, 100.0f, z}, {0.0f, -1.0f, 0.0f}}; }

}  // namespace

TEST(FeatureKinds, EveryKindIsPickedAndRemovedThroughItsOperations) {
    const struct {
        FeatureKind kind;
        float x, z;
        int parent;
    } cases[] = {
        {FeatureKind::Sprue, 0.0f, 0.0f, -1},   {FeatureKind::Runner, 20.0f, 0.0f, -1},
        {FeatureKind::Gate, 40.0f, 10.0f, 0},   {FeatureKind::Vent, 60.0f, 0.0f, 0},
        {FeatureKind::Ejector, 80.0f, 0.0f, -1}, {FeatureKind::Key, 100.0f, 0.0f, -1},
        {FeatureKind::Channel, 120.0f, 30.0f, -1},
    };
    ASSERT_EQ(std::size(cases), kFeatureKindCount);
    for (const auto& c : cases) {
        SCOPED_TRACE(KindInfo(c.kind).name);
        SceneDocument doc = OneOfEach();
        const FeatureKindOps& ops = OpsOf(c.kind);
        ASSERT_EQ(ops.count(doc.features), 1u);
        EXPECT_EQ(ops.parent(doc.features, 0), c.parent);
        EXPECT_EQ(NearestFeature(doc, c.kind, Down(c.x, c.z)), 0);
        EXPECT_EQ(NearestFeature(doc, c.kind, Down(c.x + ops.pickTolerance + 0.5f, c.z)), -1);
        RemoveFeature(doc, c.kind, 0);
        EXPECT_EQ(ops.count(doc.features), 0u);
        // The other kinds keep their record.
        for (const FeatureKindInfo& other : kKinds) {
            if (other.kind == c.kind) continue;
            EXPECT_EQ(OpsOf(other.kind).count(doc.features), 1u) << other.name;
        }
    }
}

TEST(FeatureKinds, RemovingAKindRebuildsTheKindsThatFollowIt) {
    // The gate at (40, 10) hangs on the runner to (20, 0) at (20, 0); without the runner its
    // nearest point is the sprue's parting point, without the sprue it has none.
    SceneDocument doc = OneOfEach();
    ASSERT_TRUE(doc.features.gates[0].hasAttachPoint);
    EXPECT_FLOAT_EQ(doc.features.gates[0].attachPoint.x, 20.0f);
    ClearFeatures(doc, FeatureKind::Runner);
    EXPECT_FLOAT_EQ(doc.features.gates[0].attachPoint.x, 0.0f);
    ClearFeatures(doc, FeatureKind::Sprue);
    EXPECT_FALSE(doc.features.gates[0].hasAttachPoint);
    EXPECT_FALSE(doc.features.sprue.hasPartingPoint);
}

namespace {

// A pointer straight down through (x, z), far from every point of the runner network in pixels.
PointerView DownAt(float x, float z) {
    PointerView view;
    view.ray = {{x, 100.0f, z}, {0.0f, -1.0f, 0.0f}};
    view.pixelX = view.pixelY = 1.0e4f;
    return view;
}

}  // namespace

TEST(FeatureKinds, EveryPointerToolPlacesWhereItsPreviewShowsAndMovesThere) {
    // Per kind placed with one click: where a click finds its target, and where a drag moves the
    // record to; a click on nothing it can use places nothing.
    const struct {
        FeatureKind kind;
        float x, z;
        Vec3 placed;
        float toX, toZ;
        Vec3 moved;
        float missX, missZ;
    } cases[] = {
        // the parting-line snap: 1 mm beside the part's edge at x = 10 and x = -10
        {FeatureKind::Gate, 11.0f, 0.0f, {10.0f, 0.0f, 0.0f}, -11.0f, 0.0f, {-10.0f, 0.0f, 0.0f}, 40.0f, 40.0f},
        {FeatureKind::Vent, 11.0f, 0.0f, {10.0f, 0.0f, 0.0f}, -11.0f, 0.0f, {-10.0f, 0.0f, 0.0f}, 40.0f, 40.0f},
        // the parting plane inside the outline
        {FeatureKind::Runner, 30.0f, 0.0f, {30.0f, 0.0f, 0.0f}, 0.0f, -30.0f, {0.0f, 0.0f, -30.0f}, 80.0f, 0.0f},
        {FeatureKind::Key, 40.0f, 40.0f, {40.0f, 0.0f, 40.0f}, -40.0f, 40.0f, {-40.0f, 0.0f, 40.0f}, 80.0f, 0.0f},
        // the part's top under the pointer
        {FeatureKind::Ejector, 0.0f, 0.0f, {0.0f, 5.0f, 0.0f}, 5.0f, 5.0f, {5.0f, 5.0f, 5.0f}, 40.0f, 40.0f},
    };
    const MouldParameters parameters;
    for (const auto& c : cases) {
        SCOPED_TRACE(KindInfo(c.kind).name);
        const FeatureKindOps& ops = OpsOf(c.kind);
        ASSERT_TRUE(ops.target && ops.place && ops.move);
        SceneDocument doc = testmesh::PartOnThePlane();
        SurfaceHit hit;
        EXPECT_FALSE(ops.target(doc, DownAt(c.missX, c.missZ), hit));
        ASSERT_TRUE(ops.target(doc, DownAt(c.x, c.z), hit));
        EXPECT_LT(Length(hit.point - c.placed), 1e-4f);
        ASSERT_TRUE(ops.place(doc, hit, parameters));
        ASSERT_EQ(ops.count(doc.features), 1u);
        EXPECT_LT(Length(ops.position(doc.features, 0) - c.placed), 1e-4f);
        ASSERT_TRUE(ops.target(doc, DownAt(c.toX, c.toZ), hit));
        EXPECT_TRUE(ops.move(doc, 0, hit, parameters));
        EXPECT_LT(Length(ops.position(doc.features, 0) - c.moved), 1e-4f);
        // The preview shows what was placed.
        const KindDisplay display = ops.display(doc, parameters);
        ASSERT_EQ(display.meshes.size(), KindInfo(c.kind).meshStyles.size());
        ASSERT_EQ(display.lines.size(), KindInfo(c.kind).lineStyles.size());
    }
    // The kinds without a one-click tool: the sprue is one action of its button, a channel its own
    // two-click tool.
    EXPECT_EQ(OpsOf(FeatureKind::Sprue).target, nullptr);
    EXPECT_FALSE(KindInfo(FeatureKind::Sprue).placeIsTool);
}

TEST(FeatureKinds, DeletingAPartTakesItsFeaturesAndRenumbersTheOthers) {
    // One gate, vent and pin on each of parts 0 and 1 (the test scene's own are on part 0);
    // deleting part 0 leaves part 1's, now part 0's, and every feature that belongs to no part.
    SceneDocument doc = OneOfEach();
    FeatureSet& f = doc.features;
    f.ejectors[0].parentIndex = 0;
    Gate gate = f.gates[0];
    gate.parentIndex = 1;
    f.gates.push_back(gate);
    Vent vent = f.vents[0];
    vent.parentIndex = 1;
    f.vents.push_back(vent);
    Ejector pin = f.ejectors[0];
    pin.parentIndex = 1;
    f.ejectors.push_back(pin);
    const SceneDocument before = doc;
    ForgetPart(f, 0);
    for (const FeatureKindInfo& info : kKinds) {
        SCOPED_TRACE(info.name);
        const FeatureKindOps& ops = OpsOf(info.kind);
        const bool onParts = ops.count(before.features) == 2;
        EXPECT_EQ(ops.count(f), 1u);
        EXPECT_EQ(ops.parent(f, 0), onParts ? 0 : -1);
        if (onParts) continue;
        EXPECT_EQ(ops.position(f, 0), ops.position(before.features, 0));
    }
}

TEST(FeatureKinds, TheFeaturesOfAPartFollowItAndAreCopiedWithIt) {
    // Part 0 carries the gate, the vent and the pin, each with its place in the part's frame where
    // it stands while the part is at the origin; parts 1 and 2 are to be its copies.
    SceneDocument doc = OneOfEach();
    doc.models.resize(3);
    FeatureSet& f = doc.features;
    f.ejectors[0].parentIndex = 0;
    f.gates[0].localPosX = 40.0f;
    f.gates[0].localPosZ = 10.0f;
    f.vents[0].localPosX = 60.0f;
    f.ejectors[0].localPosX = 80.0f;
    const SceneDocument before = doc;
    const VentParameters vents = VentParametersOf(doc.parameters);
    doc.models[0].placement.posX = 5.0f;
    doc.models[0].placement.posZ = -3.0f;
    UpdateAttachedFeatures(doc, 0, vents);
    CopyPartFeatures(f, 0, {1, 2});
    doc.models[2].placement.posX = -7.0f;
    UpdateAttachedFeatures(doc, 2, vents);
    for (const FeatureKindInfo& info : kKinds) {
        SCOPED_TRACE(info.name);
        const FeatureKindOps& ops = OpsOf(info.kind);
        const bool onParts = ops.parent(before.features, 0) == 0;
        // A kind on parts forgets, follows and copies its records; a kind on none does none of it.
        EXPECT_EQ(ops.forgetPart != nullptr, onParts);
        EXPECT_EQ(ops.followPart != nullptr, onParts);
        EXPECT_EQ(ops.copyToParts != nullptr, onParts);
        ASSERT_EQ(ops.count(f), onParts ? 3u : 1u);
        const Vec3 was = ops.position(before.features, 0);
        if (!onParts) {
            EXPECT_EQ(ops.position(f, 0), was);
            continue;
        }
        EXPECT_LT(Length(ops.position(f, 0) - (was + Vec3{5.0f, 0.0f, -3.0f})), 1e-4f);
        for (size_t copy = 1; copy <= 2; ++copy) EXPECT_EQ(ops.parent(f, copy), static_cast<int>(copy));
        // The copy on part 2 stands where part 2 puts it.
        EXPECT_LT(Length(ops.position(f, 2) - (was + Vec3{-7.0f, 0.0f, 0.0f})), 1e-4f);
    }
}
