// The feature list: every feature with its kind, 1-based number, part and place.
#include <gtest/gtest.h>

#include <string>

#include "BoxMesh.h"
#include "MouldTestScene.h"
#include "mould/FeatureList.h"

TEST(FeatureList, EveryFeatureIsListedWithItsNumberPartAndPosition) {
    SceneDocument doc;
    doc.models.resize(2);
    doc.models[1].path = "/parts/cover.stl";
    FeatureSet& f = doc.features;
    f.sprue.hasSprue = true;
    f.sprue.ipLabel = "Top";
    f.sprue.worldPosX = 1.0f;
    f.runnerPoints.push_back({});
    f.runnerPoints.back().pointX = 40.0f;
    Gate gate;
    gate.parentIndex = 1;
    gate.posX = 12.0f;
    gate.posZ = -3.54f;
    f.gates.push_back(gate);
    gate.parentIndex = 0;
    f.gates.push_back(gate);
    Vent vent;
    vent.parentIndex = 7;  // a part that is gone: no parent shown
    f.vents.push_back(vent);
    Ejector ejector;
    ejector.parentIndex = -1;
    ejector.posY = -5.0f;
    f.ejectors.push_back(ejector);

    const std::vector<FeatureListEntry> list = ListFeatures(doc);
    const struct {
        const char* kind;
        int number;
        const char* parent;
        const char* position;
    } expected[] = {
        {"Sprue", 1, "Injection point Top", "X 1.0  Y 0.0  Z 0.0"},
        {"Runner point", 1, "", "X 40.0  Y 0.0  Z 0.0"},
        {"Gate", 1, "Object 2 (cover.stl)", "X 12.0  Y 0.0  Z -3.5"},
        {"Gate", 2, "Object 1", "X 12.0  Y 0.0  Z -3.5"},
        {"Vent", 1, "", "X 0.0  Y 0.0  Z 0.0"},
        {"Ejector", 1, "", "X 0.0  Y -5.0  Z 0.0"},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].kindName, expected[i].kind);
        EXPECT_EQ(list[i].number, expected[i].number);
        EXPECT_EQ(list[i].index, expected[i].number - 1);
        EXPECT_EQ(list[i].parent, expected[i].parent);
        EXPECT_EQ(FeaturePositionText(list[i].position), expected[i].position);
    }
    EXPECT_FALSE(list[0].kind.has_value());
    EXPECT_EQ(list[3].kind, FeatureKind::Gate);
    EXPECT_TRUE(ListFeatures(SceneDocument{}).empty());
}

// A channel belongs to the half it is drilled in: the one whose block holds its middle, by the
// halves' solids, or by their meshes where they have them (as the viewport shows it).
TEST(FeatureList, AChannelIsListedWithTheHalfItIsDrilledIn) {
    const struct {
        Channel channel;
        const char* half;
    } cases[] = {
        {{-60, 20, 0, 60, 20, 0}, "Half A"},
        {{0, -20, -60, 0, -20, 60}, "Half B"},
        {{-60, 0, 0, 60, 0, 0}, ""},    // on the parting plane: neither
        {{-60, 70, 0, 60, 70, 0}, ""},  // above both blocks
    };
    SceneDocument solids = mouldscene::TwoHalves();
    SceneDocument meshes;
    meshes.halves.resize(2);
    meshes.halves[0].positions = testmesh::Box(-60, 0, -60, 60, 40, 60).positions;
    meshes.halves[1].positions = testmesh::Box(-60, -40, -60, 60, 0, 60).positions;
    for (SceneDocument* doc : {&solids, &meshes}) {
        for (const auto& c : cases) doc->features.channels.push_back(c.channel);
        const std::vector<FeatureListEntry> list = ListFeatures(*doc);
        ASSERT_EQ(list.size(), std::size(cases));
        for (size_t i = 0; i < list.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list[i].kindName, "Channel");
            EXPECT_EQ(list[i].parent, cases[i].half);
        }
    }
    // Half A's mesh moved up by its placement: the channel at y = 20 now lies in neither block.
    meshes.halves[0].placement.posY = 100.0f;
    EXPECT_EQ(ListFeatures(meshes)[0].parent, "");
}
