#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BoxMesh.h"
#include "MouldTestScene.h"
#include "mould/CoolingChannels.h"
#include "mould/FeatureList.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "records/Document.h"
#include "scene/ParameterCommands.h"
#include "records/SceneDocument.h"

namespace {

using mouldscene::kBlock;
using mouldscene::MakeBox;
using mouldscene::Solid;
using mouldscene::TwoHalves;

constexpr double kPi = 3.14159265358979323846;

// The bundled blocks with a 20 x 10 x 20 box part across the parting plane at the centre: 5 mm of
// it in each half.
SceneDocument BlocksWithBox() {
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-10, -5, -10, 10, 5, 10), "part.step"));
    return doc;
}
constexpr double kPartInEachHalf = 20.0 * 5.0 * 20.0;

struct Generated {
    GenerationOutcome outcome;
    std::vector<GenerationMessage> messages;
};

Generated Generate(const SceneDocument& doc, bool sequential, const MouldParameters& parameters = {}) {
    Generated run;
    GenerationCallbacks callbacks;
    callbacks.onMessage = [&](const GenerationMessage& m) { run.messages.push_back(m); };
    GenerationOptions options;
    options.sequential = sequential;
    run.outcome = GenerateMould(doc, parameters, callbacks, options);
    return run;
}

}  // namespace

// Each half loses its part's share and exactly pi r^2 times the length of each of its channels
// inside the block, on both paths: level channels along X and along Z, and one that rises across
// the block (its ends are cut obliquely by the side faces, which removes the same volume).
TEST(CoolingChannels, EachHalfLosesPiRSquaredTimesTheLengthThroughItsBlock) {
    SceneDocument doc = BlocksWithBox();
    doc.features.channels = {
        {-60, 20, 30, 60, 20, 30},    // half A, along X: 120 mm through the block
        {-60, 15, -35, 60, 25, -35},  // half A, rising 10 mm over 120 mm
        {-30, -20, -60, -30, -20, 60},  // half B, along Z
        {20, -25, -30, 20, -25, 30},  // half B, given by two inner points: still drilled face to face
    };
    const double r = MouldParameters{}.channelDiameter / 2.0;
    const double area = kPi * r * r;
    const double removedA = area * (120.0 + std::sqrt(120.0 * 120.0 + 10.0 * 10.0));
    const double removedB = area * (120.0 + 120.0);
    for (bool sequential : {false, true}) {
        SCOPED_TRACE(sequential ? "sequential" : "default");
        const Generated run = Generate(doc, sequential);
        ASSERT_TRUE(run.outcome.reachedEnd);
        for (const GenerationMessage& m : run.messages) ADD_FAILURE() << m.text;
        ASSERT_EQ(run.outcome.halves.size(), 2u);
        const double lostA = kBlock - kPartInEachHalf - ShapeVolume(run.outcome.halves[0].result);
        const double lostB = kBlock - kPartInEachHalf - ShapeVolume(run.outcome.halves[1].result);
        EXPECT_NEAR(lostA, removedA, 1e-3 * removedA);
        EXPECT_NEAR(lostB, removedB, 1e-3 * removedB);
    }
}

// A channel that would break into the cavity, another feature or a face of its half, or that lies
// in no half, is refused before any cut with a message naming it and what it meets; the halves
// are cut as if it were not there.
TEST(CoolingChannels, GenerationRefusesAChannelThatBreaksIntoSomething) {
    struct Case {
        const char* what;
        Channel channel;
        std::string message;
    };
    const Case cases[] = {
        {"through the part", {-60, 8, 0, 60, 8, 0}, "Channel 1 breaks into object 1"},
        {"too near the parting plane", {-60, 3, 40, 60, 3, 40}, "Channel 1 breaks out through the parting face of half A"},
        {"near the back face", {-60, -37, 40, 60, -37, 40}, "Channel 1 breaks out through the back face of half B"},
        {"into the ejector hole", {-5, -20, -60, -5, -20, 60}, "Channel 1 breaks into ejector 1"},
        {"into the sprue", {30, 20, -60, 30, 20, 60}, "Channel 1 breaks into the sprue"},
        {"into a key's pocket", {-60, -5, 45, 60, -5, 45}, "Channel 1 breaks into key 1"},
        {"outside the blocks", {-60, 50, 0, 60, 50, 0}, "Channel 1 lies in neither mould half"},
    };
    SceneDocument base = BlocksWithBox();
    base.features.ejectors.push_back({-5, -5, -5});
    base.features.sprue.hasSprue = true;
    base.features.sprue.pathStartX = base.features.sprue.pathEndX = 30;
    base.features.sprue.pathStartY = 40;
    base.features.keys.push_back({-40, 45});
    const Generated reference = Generate(base, false);
    ASSERT_TRUE(reference.messages.empty()) << reference.messages.front().text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneDocument doc = base;
        doc.features.channels = {c.channel};
        for (bool sequential : {false, true}) {
            const Generated run = Generate(doc, sequential);
            ASSERT_TRUE(run.outcome.reachedEnd);
            ASSERT_FALSE(run.messages.empty());
            EXPECT_EQ(run.messages.front().text.rfind(c.message, 0), 0u) << run.messages.front().text;
            EXPECT_EQ(run.messages.front().item, FailedItemKind::Channel);
            EXPECT_EQ(run.messages.front().itemIndex, 0);
            EXPECT_EQ(run.outcome.failures, 1);
            for (size_t h = 0; h < 2; ++h)
                EXPECT_NEAR(ShapeVolume(run.outcome.halves[h].result),
                            ShapeVolume(reference.outcome.halves[h].result), 1e-6 * kBlock);
        }
    }
}

// The check gives each channel's steel to the nearest cavity, computed by hand here, and warns
// when it is below the channel wall.
TEST(CoolingChannels, CheckReportsTheSteelToTheCavityAndWarnsBelowTheWall) {
    struct Case {
        Channel channel;
        int half;
        double steel;
        bool warns;
    };
    // r = 4, wall 12; the part fills x, z in [-10, 10], y in [-5, 5].
    const Case cases[] = {
        {{-60, 3, 26, 60, 3, 26}, 0, 26.0 - 4 - 10, false},                 // beside it: exactly the wall
        {{-60, 3, 20, 60, 3, 20}, 0, 20.0 - 4 - 10, true},                  // 6 mm
        {{-60, 20, 26, 60, 20, 26}, 0, std::hypot(15.0, 16.0) - 4, false},  // over its edge
        {{-60, -12, 0, 60, -12, 0}, 1, 12.0 - 4 - 5, true},                 // under it: 3 mm
    };
    SceneDocument doc = BlocksWithBox();
    for (const Case& c : cases) doc.features.channels.push_back(c.channel);
    const std::vector<ChannelCheck> checks = CheckChannels(doc, MouldParameters{});
    ASSERT_EQ(checks.size(), std::size(cases));
    for (size_t i = 0; i < checks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(checks[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(checks[i].halfSlot, cases[i].half);
        ASSERT_TRUE(checks[i].cavityDistance.has_value());
        EXPECT_NEAR(*checks[i].cavityDistance, cases[i].steel, 1e-6);
        EXPECT_EQ(!checks[i].warning.empty(), cases[i].warns) << checks[i].warning;
    }
    EXPECT_EQ(checks[1].warning,
              "Channel 2 has 6.00 mm of steel to the nearest cavity, less than the channel wall of 12.00 mm.");
    // A thinner wall asked for: the 6 mm channel passes.
    MouldParameters thin;
    thin.channelWall = 6.0f;
    EXPECT_TRUE(CheckChannels(doc, thin)[1].warning.empty());
}

// Two level channels per half along the block's long axis, one either side of the cavities at the
// wall distance, kept a wall's steel from the parting face; a sprue in the way moves its channel
// outwards until the steel between them is at least the wall too.
TEST(CoolingChannels, AutoCoolingFlanksTheCavitiesInEachHalf) {
    SceneDocument doc = BlocksWithBox();
    doc.halves[0] = Solid(MakeBox(-80, 0, -60, 80, 40, 60), "half_a.step");  // longer along X
    doc.halves[1] = Solid(MakeBox(-80, -40, -60, 80, 0, 60), "half_b.step");
    doc.features.channels.push_back({0, 10, -60, 0, 10, 60});  // replaced
    const AutoCoolingResult result = AutoCooling(doc, MouldParameters{});
    EXPECT_EQ(result.status, "Auto Cooling laid 4 channels (2 in half A, 2 in half B).");
    const std::vector<Channel> expected = {
        {-80, 16, -26, 80, 16, -26}, {-80, 16, 26, 80, 16, 26}, {-80, -16, -26, 80, -16, -26}, {-80, -16, 26, 80, -16, 26}};
    EXPECT_EQ(doc.features.channels, expected);
    for (const ChannelCheck& check : CheckChannels(doc, MouldParameters{})) EXPECT_TRUE(check.warning.empty());

    // Along Z when that is the longer side; the sprue at (30, z = 26 side) pushes half A's +X channel out.
    SceneDocument deep = BlocksWithBox();
    deep.halves[0] = Solid(MakeBox(-60, 0, -80, 60, 40, 80), "half_a.step");
    deep.halves[1] = Solid(MakeBox(-60, -40, -80, 60, 0, 80), "half_b.step");
    deep.features.sprue.hasSprue = true;
    deep.features.sprue.pathStartX = deep.features.sprue.pathEndX = 26;
    deep.features.sprue.pathStartY = 40;
    AutoCooling(deep, MouldParameters{});
    ASSERT_EQ(deep.features.channels.size(), 4u);
    EXPECT_EQ(deep.features.channels[0], (Channel{-26, 16, -80, -26, 16, 80}));
    // 26, 30, ... in steps of a radius: at 46 the cone (2.92 mm at this height) keeps 13 mm of steel.
    EXPECT_EQ(deep.features.channels[1], (Channel{46, 16, -80, 46, 16, 80}));
    EXPECT_EQ(deep.features.channels[2], (Channel{-26, -16, -80, -26, -16, 80}));
    // The sprue's cold slug reaches 5 mm into half B: 42 keeps 12.9 mm of steel to its rim.
    EXPECT_EQ(deep.features.channels[3], (Channel{42, -16, -80, 42, -16, 80}));
    const std::vector<std::string> refusals = ChannelRefusals(deep, MouldParameters{});
    for (const std::string& refusal : refusals) EXPECT_TRUE(refusal.empty()) << refusal;

    // Without a part there is nothing to cool; a block too narrow leaves the channels out by name.
    SceneDocument empty = TwoHalves();
    EXPECT_EQ(AutoCooling(empty, MouldParameters{}).status,
              "Auto Cooling needs at least one part with a closed solid to cool.");
    SceneDocument narrow = TwoHalves();
    narrow.models.push_back(Solid(MakeBox(-50, -5, -50, 50, 5, 50), "wide.step"));
    const AutoCoolingResult none = AutoCooling(narrow, MouldParameters{});
    EXPECT_EQ(none.channels, 0);
    EXPECT_NE(none.status.find("No room for a channel in half A on the -Z side"), std::string::npos) << none.status;
}

// Two clicks on the side faces of a block give a level channel through that half; a click on the
// top or on another half gives none.
TEST(CoolingChannels, TwoSideClicksMakeALevelChannel) {
    const SceneDocument doc = TwoHalves();
    const HalfBlocks blocks = HalfBlocksFromMeshes(doc);
    // The halves of TwoHalves have no meshes: the blocks come from their solids then.
    const HalfBlocks solids = PlacedHalfBlocks(doc);
    ASSERT_FALSE(solids.slot[0].IsVoid());
    EXPECT_TRUE(blocks.slot[0].IsVoid());
    const Ray front{{0, 20, 200}, {0, 0, -1}};
    const Ray back{{10, 30, -200}, {0, 0, 1}};
    const Ray top{{0, 200, 0}, {0, -1, 0}};
    const Ray lowFront{{0, -20, 200}, {0, 0, -1}};
    const auto a = PickChannelSide(solids, front), b = PickChannelSide(solids, back);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->halfSlot, 0);
    EXPECT_NEAR(a->point.z, 60.0f, 1e-4f);
    EXPECT_NEAR(b->point.z, -60.0f, 1e-4f);
    const std::optional<Channel> channel = ChannelFromSidePicks(*a, *b);
    ASSERT_TRUE(channel);
    EXPECT_EQ(*channel, (Channel{0, 20, 60, 10, 20, -60}));
    EXPECT_FALSE(PickChannelSide(solids, top));
    const auto low = PickChannelSide(solids, lowFront);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->halfSlot, 1);
    EXPECT_FALSE(ChannelFromSidePicks(*a, *low));
    EXPECT_FALSE(ChannelFromSidePicks(*a, *a));
}

// The tool's two clicks make one undoable step; Undo takes the channel away and Redo puts it back.
// A typed channel with a number out of all proportion makes no step.
TEST(CoolingChannels, EachPlacementIsOneUndoableStep) {
    Document document;
    document.Reset(BlocksWithBox());
    const HalfBlocks blocks = PlacedHalfBlocks(document.Scene());
    ChannelClicks clicks;
    EXPECT_FALSE(ChannelClick(clicks, blocks, Ray{{0, 200, 0}, {0, -1, 0}}));  // the top: nothing
    EXPECT_FALSE(clicks.first);
    EXPECT_FALSE(ChannelClick(clicks, blocks, Ray{{-200, 20, 30}, {1, 0, 0}}));
    ASSERT_TRUE(clicks.first);
    const std::optional<Channel> channel = ChannelClick(clicks, blocks, Ray{{200, 25, 30}, {-1, 0, 0}});
    ASSERT_TRUE(channel);
    EXPECT_FALSE(clicks.first);
    EXPECT_EQ(*channel, (Channel{-60, 20, 30, 60, 20, 30}));
    ASSERT_TRUE(document.Edit(kPlaceChannelStep, [&](SceneDocument& s) { return AddChannel(s, *channel); }));
    EXPECT_EQ(document.UndoName(), "Place Channel");
    EXPECT_EQ(document.Scene().features.channels, std::vector<Channel>{*channel});
    ASSERT_TRUE(document.Undo());
    EXPECT_TRUE(document.Scene().features.channels.empty());
    ASSERT_TRUE(document.Redo());
    EXPECT_EQ(document.Scene().features.channels, std::vector<Channel>{*channel});

    const Channel wild{-60, 20, 30, 1e9f, 20, 30};
    EXPECT_FALSE(document.Edit(kPlaceChannelStep, [&](SceneDocument& s) { return AddChannel(s, wild); }));
    EXPECT_EQ(document.Scene().features.channels.size(), 1u);
    EXPECT_EQ(document.UndoDepth(), 1u);

    ASSERT_TRUE(document.Edit("Auto Cooling", [&](SceneDocument& s) { return AutoCooling(s, MouldParameters{}).channels > 0; }));
    EXPECT_EQ(document.Scene().features.channels.size(), 4u);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Scene().features.channels, std::vector<Channel>{*channel});
}

// The viewport shows a channel through its whole block, found from the halves' meshes (a half
// moved by its placement moves the block), as a cylinder of the channel diameter.
TEST(CoolingChannels, DisplayRunsThroughTheBlockOfTheMeshes) {
    SceneDocument doc = TwoHalves();
    doc.halves[0].positions = testmesh::Box(-60, 0, -60, 60, 40, 60).positions;
    doc.halves[1].positions = testmesh::Box(-60, -40, -60, 60, 0, 60).positions;
    doc.halves[1].placement.posX = 10;  // half B shifted 10 mm along X
    doc.features.channels = {{-5, 20, 0, 5, 20, 0}, {-1, -20, 0, 1, -20, 0}, {0, 60, 0, 1, 60, 0}};
    MouldParameters parameters;
    parameters.channelDiameter = 6.0f;
    const std::vector<MeshData> meshes = BuildChannelMeshes(doc, parameters);
    ASSERT_EQ(meshes.size(), 3u);
    struct Expected {
        float lo[3], hi[3];
    };
    const Expected expected[] = {{{-60, 17, -3}, {60, 23, 3}},  // along X through half A
                                 {{-50, -23, -3}, {70, -17, 3}},  // along X through the shifted half B
                                 {{0, 57, -3}, {1, 63, 3}}};     // in no half: between its points
    for (size_t i = 0; i < meshes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(meshes[i].indices.empty());
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (size_t v = 0; v + 5 < meshes[i].vertexData.size(); v += 6)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], meshes[i].vertexData[v + k]);
                hi[k] = std::max(hi[k], meshes[i].vertexData[v + k]);
            }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], expected[i].lo[k], 1e-3f) << k;
            EXPECT_NEAR(hi[k], expected[i].hi[k], 1e-3f) << k;
        }
    }
}

// The channel wall follows the diameter while it stands at 1.5 times it; a wall set to anything
// else stays when the diameter changes, and setting the wall itself moves nothing else.
TEST(CoolingChannels, TheWallFollowsTheDiameterWhileItIsTheDefaultMultiple) {
    MouldParameters p;
    ASSERT_EQ(p.channelWall, DefaultChannelWall(p.channelDiameter));
    SetParameterFollowing(p, Param::ChannelDiameter, 10.0f);
    EXPECT_EQ(p.channelDiameter, 10.0f);
    EXPECT_EQ(p.channelWall, 15.0f);
    SetParameterFollowing(p, Param::ChannelDiameter, 6.35f);
    EXPECT_FLOAT_EQ(p.channelWall, 9.525f);
    SetParameterFollowing(p, Param::ChannelWall, 20.0f);
    EXPECT_FLOAT_EQ(p.channelDiameter, 6.35f);
    SetParameterFollowing(p, Param::ChannelDiameter, 8.0f);
    EXPECT_EQ(p.channelWall, 20.0f);
    // Another parameter moves nothing but itself.
    const MouldParameters before = p;
    SetParameterFollowing(p, Param::EjectorDiameter, 4.0f);
    EXPECT_EQ(p.channelWall, before.channelWall);
    EXPECT_EQ(p.ejectorDiameter, 4.0f);
}

// The tools' operations: a typed channel is stored face to face through its half; two targets
// place a level one; an edit drag moves a channel parallel to itself through the new target, and
// a target on the other half or off the block moves nothing.
TEST(CoolingChannels, ToolOperationsStoreChannelsFaceToFace) {
    SceneDocument doc = BlocksWithBox();
    ASSERT_TRUE(AddChannel(doc, {-5, 20, 30, 5, 22, 30}));
    EXPECT_EQ(doc.features.channels[0], (Channel{-60, 9, 30, 60, 33, 30}));
    ASSERT_TRUE(AddChannel(doc, {0, 80, 0, 1, 80, 0}));  // in no half: kept as typed
    EXPECT_EQ(doc.features.channels[1], (Channel{0, 80, 0, 1, 80, 0}));

    SurfaceHit first, second, other;
    ASSERT_TRUE(ChannelTarget(doc, Ray{{0, -20, 200}, {0, 0, -1}}, first));
    ASSERT_TRUE(ChannelTarget(doc, Ray{{-200, -25, 10}, {1, 0, 0}}, second));
    ASSERT_TRUE(ChannelTarget(doc, Ray{{0, 20, -200}, {0, 0, 1}}, other));
    EXPECT_EQ(first.modelIndex, 1);
    EXPECT_EQ(first.normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(second.normal, (Vec3{-1, 0, 0}));
    EXPECT_EQ(other.modelIndex, 0);
    EXPECT_FALSE(PlaceChannelBetween(doc, first, other));
    // From the front face to the left one: a level diagonal, extended to the block's faces.
    ASSERT_TRUE(PlaceChannelBetween(doc, first, second));
    EXPECT_EQ(doc.features.channels[2], (Channel{0, -20, 60, -60, -20, 10}));

    EXPECT_FALSE(MoveChannel(doc, 0, other));  // the back face: it would run along it
    SurfaceHit side;
    ASSERT_TRUE(ChannelTarget(doc, Ray{{200, 15, 40}, {-1, 0, 0}}, side));
    ASSERT_TRUE(MoveChannel(doc, 0, side));
    EXPECT_EQ(doc.features.channels[0], (Channel{60, 15, 40, -60, 15, 40}));
    EXPECT_FALSE(MoveChannel(doc, 0, first));  // half B
    EXPECT_FALSE(MoveChannel(doc, 5, side));
}

// The feature list names each channel with its number and the middle of its line, and Remove
// takes exactly that channel away.
TEST(CoolingChannels, FeatureListShowsAndRemovesChannels) {
    SceneDocument doc = BlocksWithBox();
    doc.features.channels = {{-60, 20, 30, 60, 20, 30}, {-30, -20, -60, -30, -20, 60}};
    const std::vector<FeatureListEntry> entries = ListFeatures(doc);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].kindName, "Channel");
    EXPECT_EQ(entries[1].number, 2);
    EXPECT_EQ(entries[1].parent, "Half B");  // the half it is drilled in
    EXPECT_EQ(FeaturePositionText(entries[1].position), "X -30.0  Y -20.0  Z 0.0");
    ASSERT_TRUE(entries[1].kind.has_value());
    RemoveFeature(doc, *entries[1].kind, entries[1].index);
    EXPECT_EQ(doc.features.channels, (std::vector<Channel>{{-60, 20, 30, 60, 20, 30}}));
}

// A card edit of the diameter is one step that carries the default wall along; Undo puts both back.
TEST(CoolingChannels, ADiameterStepCarriesTheDefaultWall) {
    Document document;
    ASSERT_TRUE(SetParameter(document, Param::ChannelDiameter, 10.0f));
    EXPECT_EQ(document.Scene().parameters.channelDiameter, 10.0f);
    EXPECT_EQ(document.Scene().parameters.channelWall, 15.0f);
    EXPECT_EQ(document.UndoDepth(), 1u);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Scene().parameters.channelDiameter, 8.0f);
    EXPECT_EQ(document.Scene().parameters.channelWall, 12.0f);
    ASSERT_TRUE(document.Redo());
    EXPECT_EQ(document.Scene().parameters.channelWall, 15.0f);
    ASSERT_TRUE(SetParameter(document, Param::ChannelWall, 9.0f));
    ASSERT_TRUE(SetParameter(document, Param::ChannelDiameter, 6.0f));
    EXPECT_EQ(document.Scene().parameters.channelWall, 9.0f);
}
