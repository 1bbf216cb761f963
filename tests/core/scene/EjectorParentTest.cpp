// Pins placed by Auto Ejectors belong to their part: they move, turn, pattern and go with it, as
// gates and vents do, and the project keeps which part they belong to.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BoxMesh.h"
#include "mould/AutoFeed.h"
#include "mould/FeatureGeometry.h"
#include "mould/FeaturePlacement.h"
#include "project/ProjectFile.h"
#include "scene/ObjectTransforms.h"
#include "scene/Patterns.h"
#include "scene/SceneOps.h"

namespace {

ModelObject BoxPart(float x0, float y0, float z0, float x1, float y1, float z1) {
    const testmesh::Mesh m = testmesh::Box(x0, y0, z0, x1, y1, z1);
    ModelObject object;
    object.positions = m.positions;
    object.indices = m.indices;
    return object;
}

// Two 20 x 10 x 20 boxes across the plane at x = -30 and x = 30, each with its pins from Auto
// Ejectors, and one pin placed by hand.
SceneDocument TwoPartsWithPins() {
    SceneDocument d;
    d.partingOutline = {{-60, -60}, {60, -60}, {60, 60}, {-60, 60}};
    d.models.push_back(BoxPart(-10, -5, -10, 10, 5, 10));
    d.models.push_back(BoxPart(-10, -5, -10, 10, 5, 10));
    d.models[0].placement.posX = -30.0f;
    d.models[1].placement.posX = 30.0f;
    EXPECT_GT(AutoEjectors(d, MouldParameters{}).ejectors, 1);
    PlaceEjector(d, {0.0f, -20.0f, 40.0f});
    return d;
}

std::vector<Ejector> PinsOf(const SceneDocument& d, int part) {
    std::vector<Ejector> pins;
    for (const Ejector& e : d.features.ejectors)
        if (e.parentIndex == part) pins.push_back(e);
    return pins;
}

// Each pin of `part` sits where its own point of the part now is.
void ExpectPinsOnPart(const SceneDocument& d, int part) {
    const Mat4 m = ModelMatrix(d.models[static_cast<size_t>(part)]);
    for (const Ejector& e : PinsOf(d, part)) {
        const Vec3 top = TransformPoint(m, {e.localPosX, e.localPosY, e.localPosZ});
        EXPECT_NEAR(e.posX, top.x, 1e-4f);
        EXPECT_NEAR(e.posY, top.y, 1e-4f);
        EXPECT_NEAR(e.posZ, top.z, 1e-4f);
    }
}

}  // namespace

TEST(EjectorParent, AutoEjectorPinsFollowTheirPartThroughMoveAndRotate) {
    struct Case {
        const char* name;
        Vec3 move, turn;
    };
    const Case cases[] = {{"moved", {5, 2, -7}, {0, 0, 0}}, {"turned", {0, 0, 0}, {0, 90, 0}},
                          {"tipped over", {0, 0, 0}, {180, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument d = TwoPartsWithPins();
        const std::vector<Ejector> before = d.features.ejectors;
        const std::vector<Ejector> pins0 = PinsOf(d, 0);
        ASSERT_FALSE(pins0.empty());
        ASSERT_FALSE(PinsOf(d, 1).empty());
        // Under their part, on its bottom face.
        for (const Ejector& e : pins0) {
            EXPECT_NEAR(e.posY, -5.0f, 1e-4f);
            EXPECT_LT(std::abs(e.posX + 30.0f), 10.0f);
        }
        const std::vector<int> changed = TranslateSelection(d.models, {0}, c.move);
        RotateSelection(d.models, {0}, c.turn);
        for (int k : changed) UpdateAttachedFeatures(d, k, VentParametersOf(MouldParameters{}));
        ExpectPinsOnPart(d, 0);
        // Part 0's pins moved with it; part 1's and the hand-placed one did not.
        const Vec3 centre = SelectionCentre(d.models, {0});
        for (size_t i = 0; i < before.size(); ++i) {
            const Ejector& was = before[i];
            const Ejector& now = d.features.ejectors[i];
            if (was.parentIndex == 0) {
                EXPECT_LT(std::hypot(now.posX - centre.x, now.posZ - centre.z), 15.0f) << "pin " << i;
                if (c.turn.x == 180.0f) {
                    EXPECT_NEAR(now.posY, centre.y + 5.0f, 1e-3f) << "the bottom is on top";
                }
            } else {
                EXPECT_EQ(now, was) << "pin " << i;
            }
        }
    }
}

TEST(EjectorParent, PatternCopiesThePinsAndDeletionRenumbersThem) {
    SceneDocument d = TwoPartsWithPins();
    const size_t perPart = PinsOf(d, 1).size();
    const size_t handPlaced = 1;
    ASSERT_GT(perPart, 0u);
    // A pattern of part 1 gives each new part the same pins at the same place on it.
    const PatternLayout layout =
        CircularPattern(d.models[1].placement, FootprintOf(d.models[1]), 3, false, 0.0f, true);
    const std::vector<int> created = ApplyPatternLayout(d, 1, layout, VentParametersOf(MouldParameters{}));
    ASSERT_EQ(created.size(), 2u);
    for (int k : created) {
        SCOPED_TRACE("copy " + std::to_string(k));
        const std::vector<Ejector> pins = PinsOf(d, k);
        ASSERT_EQ(pins.size(), perPart);
        for (size_t i = 0; i < pins.size(); ++i) {
            EXPECT_EQ(pins[i].localPosX, PinsOf(d, 1)[i].localPosX);
            EXPECT_EQ(pins[i].localPosZ, PinsOf(d, 1)[i].localPosZ);
        }
        ExpectPinsOnPart(d, k);
    }
    // Deleting part 1 takes its pins; the copies' pins move down by one, part 0's and the
    // hand-placed pin stay.
    const size_t part0 = PinsOf(d, 0).size();
    std::vector<int> selection{1};
    DeleteSelectedModels(d.models, selection,
                         [&](int k) { RemoveDependantsOf(d.features.ejectors, k, [](Ejector&) {}); });
    EXPECT_EQ(PinsOf(d, 0).size(), part0);
    EXPECT_EQ(PinsOf(d, 1).size(), perPart);
    EXPECT_EQ(PinsOf(d, 2).size(), perPart);
    EXPECT_TRUE(PinsOf(d, 3).empty());
    EXPECT_EQ(PinsOf(d, -1).size(), handPlaced);
    EXPECT_EQ(d.features.ejectors.size(), part0 + 2 * perPart + handPlaced);
}

TEST(EjectorParent, ProjectKeepsThePartAPinBelongsToAndOldPinsAsTheyWere) {
    ProjectData data;
    Ejector own{1, 2, 3};
    Ejector attached{4, -5, 6};
    attached.parentIndex = 2;
    attached.localPosX = 0.5f;
    attached.localPosY = -5;
    attached.localPosZ = 1.25f;
    data.ejectors = {own, attached};
    const std::string text = ProjectText(data, "/tmp");
    // A pin of its own is written exactly as before; one that belongs to a part adds its keys.
    EXPECT_NE(text.find("[ejector.0]\nposX = 1\nposY = 2\nposZ = 3\n\n[ejector.1]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[ejector.1]\nposX = 4\nposY = -5\nposZ = 6\nparentIndex = 2\nlocalPosX = 0.5\n"
                        "localPosY = -5\nlocalPosZ = 1.25\n"),
              std::string::npos)
        << text;
    const ProjectData back = ParseProjectText(text, "/tmp");
    ASSERT_EQ(back.ejectors.size(), 2u);
    EXPECT_EQ(back.ejectors[0], own);
    EXPECT_EQ(back.ejectors[1], attached);
}
