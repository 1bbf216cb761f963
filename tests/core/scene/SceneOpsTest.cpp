/*
 * Exercises the scene's list edits and geometry helpers on small hand-built models: deletion,
 * clipboard, click selection, world bounds and the marker sphere mesh. Selections and dependants
 * refer to models by index, so the deletion tests check both what is left and how the remaining
 * indices shift. Paths such as part0 and part1 record a model's starting index and let a test
 * recognise it after it has moved. Each test builds its own data, so the tests do not depend on
 * their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "scene/SceneOps.h"

namespace {

// The name stays fixed while parentIndex is renumbered, so a test can still tell which dependant
// it is looking at after models have gone.
struct TestVent {
    int parentIndex;
    std::string name;
};

std::vector<ModelObject> NamedModels(int n) {
    std::vector<ModelObject> models(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) models[static_cast<size_t>(i)].path = "part" + std::to_string(i);
    return models;
}

std::vector<std::string> Paths(const std::vector<ModelObject>& models) {
    std::vector<std::string> out;
    for (const auto& m : models) out.push_back(m.path);
    return out;
}

TEST(DeleteSelection, RemovesModelsAndRenumbersTheirDependants) {
    auto models = NamedModels(5);
    std::vector<int> selection = {3, 1};
    std::vector<TestVent> vents = {{4, "on4"}, {3, "on3"}, {0, "on0"}, {1, "on1"}, {2, "on2"}};
    std::vector<std::string> released;
    std::vector<int> erased;
    // The callback runs once for each removed model and brings the vents up to date step by step.
    // For k=3, on3 is released and on4 moves from 4 to 3; for k=1, on1 is released, on4 moves on
    // to 2 and on2 to 1. Going downwards keeps index 1 valid after model 3 has gone.
    const size_t removed = DeleteSelectedModels(models, selection, [&](int k) {
        erased.push_back(k);
        RemoveDependantsOf(vents, k, [&](const TestVent& v) { released.push_back(v.name); });
    });
    EXPECT_EQ(removed, 2u);
    EXPECT_EQ(Paths(models), (std::vector<std::string>{"part0", "part2", "part4"}));
    EXPECT_EQ(erased, (std::vector<int>{3, 1}));  // descending
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(released, (std::vector<std::string>{"on3", "on1"}));  // model 3 goes first
    ASSERT_EQ(vents.size(), 3u);
    EXPECT_EQ(vents[0].name, "on4");
    EXPECT_EQ(vents[0].parentIndex, 2);
    EXPECT_EQ(vents[1].parentIndex, 0);
    EXPECT_EQ(vents[2].name, "on2");
    EXPECT_EQ(vents[2].parentIndex, 1);
}

TEST(DeleteSelection, SkipsInvalidAndRepeatedIndices) {
    auto models = NamedModels(4);
    // A repeated index must not remove the model that moved into its place.
    std::vector<int> selection = {2, -1, 2, 7, 0};
    // Only 2 and 0 take effect, since -1 and 7 lie outside 0..3. The callback may be left empty.
    DeleteSelectedModels(models, selection, {});
    EXPECT_EQ(Paths(models), (std::vector<std::string>{"part1", "part3"}));
    // With six models the valid range is 0..5, so 9 and -2 drop out and the second 3 is merged
    // with the first.
    EXPECT_EQ(DeletionOrder({5, 1, 3, 3, 9, -2}, 6), (std::vector<int>{5, 3, 1}));
}

TEST(Clipboard, CopyIsSortedAndPasteLandsAtTheOrigin) {
    auto models = NamedModels(3);
    for (auto& m : models) {
        m.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        m.indices = {0, 1, 2};
    }
    models[2].placement.posX = 50.0f;
    models[2].placement.posY = 7.0f;
    models[2].placement.posZ = -30.0f;
    models[2].placement.yaw = 15.0f;
    models[2].placement.pitch = 25.0f;
    models[2].placement.roll = 35.0f;
    models[2].placement.scale = 2.5f;
    models[2].placement.mirrorZ = true;
    models[2].hasSolid = false;

    // Unlike deletion, copying keeps a repeated index, so model 2 lands on the clipboard twice.
    const auto clip = CopyModels(models, {2, 0, 9, 2});
    ASSERT_EQ(clip.size(), 3u);  // 0, 2, 2; the invalid 9 is skipped
    EXPECT_EQ(clip[0].path, "part0");
    EXPECT_EQ(clip[1].path, "part2");
    EXPECT_EQ(clip[2].path, "part2");

    const ModelObject pasted = ModelFromClipboard(clip[1]);
    EXPECT_EQ(pasted.placement.posX, 0.0f);
    EXPECT_EQ(pasted.placement.posY, 0.0f);
    EXPECT_EQ(pasted.placement.posZ, 0.0f);
    EXPECT_EQ(pasted.placement.yaw, 15.0f);
    EXPECT_EQ(pasted.placement.pitch, 25.0f);
    EXPECT_EQ(pasted.placement.roll, 35.0f);
    EXPECT_EQ(pasted.placement.scale, 2.5f);
    EXPECT_FALSE(pasted.placement.mirrorX);
    EXPECT_TRUE(pasted.placement.mirrorZ);
    EXPECT_EQ(pasted.positions, models[2].positions);
    EXPECT_EQ(pasted.indices, models[2].indices);
    // Equal contents would also pass with a deep copy; this requires the source and the pasted
    // model to share one vertex buffer.
    EXPECT_TRUE(pasted.positions.SameBuffer(models[2].positions));

    EXPECT_TRUE(CopyModels(models, {}).empty());
}

TEST(ClickSelect, CtrlTogglesPlainClickReplacesOrKeeps) {
    struct Case {
        std::vector<int> before;
        int picked;
        bool ctrl;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{0, 2}, -1, true, {0, 2}},    // Ctrl on empty space keeps the selection
        {{0, 2}, -1, false, {}},       // plain click on empty space clears it
        {{0, 2}, 2, false, {0, 2}},    // plain click on a selected model keeps all
        {{0, 2}, 1, false, {1}},       // plain click elsewhere selects only that one
        {{0, 2}, 1, true, {0, 2, 1}},  // Ctrl adds
        {{0, 2}, 0, true, {2}},        // Ctrl removes
        {{}, 3, false, {3}},
    };
    for (const Case& c : cases) {
        std::vector<int> sel = c.before;
        // The selection is edited in place, so each case works on a copy. The comparison is
        // order-sensitive: an added index is appended, not sorted in.
        ClickSelect(sel, c.picked, c.ctrl);
        EXPECT_EQ(sel, c.after) << "picked " << c.picked << " ctrl " << c.ctrl;
    }
    EXPECT_EQ(AllIndices(4), (std::vector<int>{0, 1, 2, 3}));
}

TEST(SceneBounds, CoversPlacedObjectsInWorldSpace) {
    std::vector<ModelObject> models(1), halves(1);
    models[0].positions = {-1, -1, -1, 1, 1, 1};
    models[0].placement.posX = 100.0f;
    models[0].placement.scale = 2.0f;
    halves[0].positions = {0, 0, 0, 10, 20, 30};
    halves[0].placement.yaw = 90.0f;  // (10, 20, 30) -> (30, 20, -10)
    Vec3 lo, hi;
    // The first object spans 98..102 in x and -2..2 in y and z (scaled by 2, then moved by 100).
    // The second adds the origin and (30, 20, -10), which gives x 0..102, y -2..20 and z -10..2.
    ASSERT_TRUE(SceneBounds({&models, &halves}, lo, hi));
    EXPECT_NEAR(lo.x, 0.0f, 1e-4f);
    EXPECT_NEAR(lo.y, -2.0f, 1e-4f);
    EXPECT_NEAR(lo.z, -10.0f, 1e-4f);
    EXPECT_NEAR(hi.x, 102.0f, 1e-4f);
    EXPECT_NEAR(hi.y, 20.0f, 1e-4f);
    EXPECT_NEAR(hi.z, 2.0f, 1e-4f);
    std::vector<ModelObject> empty(2);
    // Models without vertices contribute no box, and with nothing else in the list the result is
    // false.
    EXPECT_FALSE(SceneBounds({&empty}, lo, hi));
}

}  // namespace

namespace {
TEST(MarkerSphere, HasThirteenRingsOfSeventeenUnitNormals) {
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    BuildSphereMesh(2.0f, vertices, indices);
    ASSERT_EQ(vertices.size(), 13u * 17u * 6u);
    // Thirteen rows leave 12 bands, each with 16 quads of two triangles: 12 * 16 * 6 = 1152.
    EXPECT_EQ(indices.size(), 1152u);
    for (size_t v = 0; v < vertices.size(); v += 6) {
        const Vec3 p{vertices[v], vertices[v + 1], vertices[v + 2]};
        const Vec3 n{vertices[v + 3], vertices[v + 4], vertices[v + 5]};
        EXPECT_NEAR(Length(p), 2.0f, 1e-5f);
        // Around the origin a position is its normal times the radius, so this pins the normal's
        // direction and length together.
        EXPECT_NEAR(Length(p - n * 2.0f), 0.0f, 1e-5f);
    }
    // Row i holds vertices i*17 .. i*17+16: row 0 is the +Y pole, row 12 the -Y pole.
    EXPECT_NEAR(vertices[1], 2.0f, 1e-5f);
    EXPECT_NEAR(vertices[12 * 17 * 6 + 1], -2.0f, 1e-5f);
    EXPECT_EQ((std::vector<std::uint32_t>(indices.begin(), indices.begin() + 6)),
              (std::vector<std::uint32_t>{0, 17, 1, 17, 18, 1}));
    // The highest index is 220, the last of the 221 vertices, so no index runs past the buffer.
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 12u * 17u + 16u);
}
}  // namespace
