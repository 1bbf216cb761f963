// Seat on Parting Plane without a window: the selected parts (all when none) move up or down to
// their height free of loose steel, nothing else moves, and what is attached to them follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PartingFixtures.h"
#include "mould/FeaturePlacement.h"
#include "scene/SeatParts.h"

namespace {

ModelObject Part(bool upsideDown, float x, float y) {
    const partingfixture::Part p = partingfixture::OpenPart(partingfixture::Shape::Box, upsideDown);
    ModelObject object;
    object.positions = p.positions;
    object.indices = p.indices;
    object.placement.posX = x;
    object.placement.posY = y;
    return object;
}

}  // namespace

TEST(SeatParts, TheSelectionOrEveryPartMovesOnlyUpOrDown) {
    struct Case {
        const char* name;
        std::vector<int> selection;
        float y0, y1;  // the parts' heights afterwards
        const char* status;
    };
    // Part 0 opens upwards and sits at -10, part 1 opens downwards and sits at 5.
    const Case cases[] = {
        {"nothing selected", {}, -2.98f, -17.02f, "Seated 2 parts on the parting plane"},
        {"the second selected", {1}, -10.0f, -17.02f, "Seated 1 part on the parting plane"},
        {"an invalid index only", {7}, -2.98f, -17.02f, "Seated 2 parts on the parting plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument d;
        d.models = {Part(false, -30, -10), Part(true, 30, 5)};
        d.selection = c.selection;
        // A gate on part 0's rim and a pin of part 1 follow their parts.
        SurfaceHit hit;
        hit.point = {-10.0f, 10.0f, 0.0f};
        hit.modelIndex = 0;
        PlaceGate(d, hit);
        Ejector pin{30.0f, 5.0f, 0.0f};
        pin.parentIndex = 1;
        pin.localPosY = 0.0f;
        d.features.ejectors.push_back(pin);
        const SeatResult r = SeatParts(d, MouldParameters{});
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.centred.empty());
        EXPECT_NEAR(d.models[0].placement.posY, c.y0, 1e-3f);
        EXPECT_NEAR(d.models[1].placement.posY, c.y1, 1e-3f);
        EXPECT_EQ(d.models[0].placement.posX, -30.0f);
        EXPECT_EQ(d.models[1].placement.posX, 30.0f);
        EXPECT_NEAR(d.features.gates[0].posY, 10.0f + (c.y0 + 10.0f), 1e-3f);
        EXPECT_NEAR(d.features.ejectors[0].posY, c.y1, 1e-3f);
    }
    SceneDocument empty;
    EXPECT_EQ(SeatParts(empty, MouldParameters{}).status, "There are no parts to seat");
    EXPECT_EQ(CentredOnPlaneText({1}), "part 2 has no parting height free of loose steel and is centred on the plane");
    EXPECT_EQ(CentredOnPlaneText({0, 2, 4}),
              "parts 1, 3 and 5 have no parting height free of loose steel and are centred on the plane");
}
