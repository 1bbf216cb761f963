// Whether an imported part fits the mould block, and Scale to Fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/Arrange.h"
#include "scene/PartFit.h"

namespace {

// The eight corners of a box from `lo` to `hi` (bounds are all the fit looks at).
ModelObject Box(Vec3 lo, Vec3 hi, const std::string& path = "") {
    ModelObject box;
    box.path = path;
    std::vector<float> corners;
    // Bits 0, 1 and 2 of i choose between lo and hi for x, y and z, so i = 5 gives (hi.x, lo.y,
    // hi.z).
    for (int i = 0; i < 8; ++i) {
        corners.push_back(i & 1 ? hi.x : lo.x);
        corners.push_back(i & 2 ? hi.y : lo.y);
        corners.push_back(i & 4 ? hi.z : lo.z);
    }
    box.positions = corners;
    return box;
}

// A 100 x 80 x 60 block: half A from y = 0 to 40, half B from -40 to 0.
SceneDocument BlockWith(const ModelObject& part) {
    SceneDocument doc;
    doc.halves.push_back(Box({-50, 0, -30}, {50, 40, 30}));
    doc.halves.push_back(Box({-50, -40, -30}, {50, 0, 30}));
    doc.models.push_back(part);
    return doc;
}

}  // namespace

TEST(PartFit, LargerAndOutsidePartsAreToldWithTheirSizeAndScaleToFitBringsThemIn) {
    const struct {
        const char* name;
        Vec3 lo, hi;
        // A part can be outside without being larger: the one from x = 200 to 210 is small but
        // lies past the block's face at x = 50, and the one reaching y = 45 passes the top at 40.
        bool larger, outside;
        // The expected factor leaves the part 80% of the block along its tightest axis and never
        // enlarges it: 0.8 * 100 / 500 = 0.16 for the wide part, 0.8 * 80 / 100 = 0.64 for the
        // tall one. A part exactly 80 wide keeps 1.
        float factor;
        const char* statusPart;
    } cases[] = {
        {"fits", {-10, -5, -10}, {10, 5, 10}, false, false, 1.0f, ""},
        {"5x too wide", {-250, -5, -10}, {250, 5, 10}, true, true, 0.16f, "500.0 x 10.0 x 20.0 mm, larger than"},
        {"too tall for a half", {-10, -50, -10}, {10, 50, 10}, true, true, 0.64f, "larger than"},
        {"small but beside the block", {200, -5, 0}, {210, 5, 10}, false, true, 1.0f, "lies outside"},
        {"small but above the parting plane", {-5, 30, -5}, {5, 45, 5}, false, true, 1.0f, "lies outside"},
        {"exactly the share", {-40, -5, -10}, {40, 5, 10}, false, false, 1.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument doc = BlockWith(Box(c.lo, c.hi, "/models/part.stl"));
        const PartFit fit = CheckPartFit(doc, 0);
        ASSERT_TRUE(fit.known);
        EXPECT_EQ(fit.larger, c.larger);
        EXPECT_EQ(fit.outside, c.outside);
        EXPECT_FLOAT_EQ(fit.factor, c.factor);
        EXPECT_FLOAT_EQ(fit.blockSize.x, 100.0f);
        // A part that fits has no status text, and ScaleToFit reports false because there is
        // nothing to change.
        if (!c.larger && !c.outside) {
            EXPECT_TRUE(fit.status.empty()) << fit.status;
            EXPECT_FALSE(ScaleToFit(doc, 0));
            continue;
        }
        // rfind from position 0 can match just at the start, so this is a prefix test; the name
        // must appear without its folder.
        EXPECT_EQ(fit.status.rfind("part.stl is ", 0), 0u) << fit.status;
        EXPECT_NE(fit.status.find(c.statusPart), std::string::npos) << fit.status;
        EXPECT_NE(fit.status.find("(100.0 x 80.0 x 60.0 mm)"), std::string::npos) << fit.status;

        // This also has to succeed when the factor is 1, where the part is moved but keeps its
        // size.
        ASSERT_TRUE(ScaleToFit(doc, 0));
        const PartFit after = CheckPartFit(doc, 0);
        EXPECT_FALSE(after.larger);
        EXPECT_FALSE(after.outside);
        EXPECT_TRUE(after.status.empty()) << after.status;
        EXPECT_NEAR(after.partSize.x, (c.hi.x - c.lo.x) * c.factor, 1e-3f);
        Vec3 lo, hi;
        ASSERT_TRUE(ModelWorldBounds(doc.models[0], lo, hi));
        // Centred in X and Z, the middle on the parting plane.
        EXPECT_NEAR(lo.x + hi.x, 0.0f, 1e-3f);
        // lo + hi is twice the centre, so zero means centred: the part that began at y = 30 to 45
        // must end at -7.5 to 7.5.
        EXPECT_NEAR(lo.y + hi.y, 0.0f, 1e-3f);
        EXPECT_NEAR(lo.z + hi.z, 0.0f, 1e-3f);
    }
}

TEST(PartFit, WithoutABlockOrAPartNothingIsKnownAndNothingChanges) {
    SceneDocument noBlock;
    noBlock.models.push_back(Box({-500, -5, -5}, {500, 5, 5}));
    EXPECT_FALSE(CheckPartFit(noBlock, 0).known);
    EXPECT_FALSE(ScaleToFit(noBlock, 0));
    EXPECT_FLOAT_EQ(noBlock.models[0].placement.scale, 1.0f);

    // The block exists here, so the missing mesh alone makes the fit unknown. Indices past the end
    // and below zero are refused in the same way.
    SceneDocument doc = BlockWith(ModelObject{});  // a part without a mesh
    EXPECT_FALSE(CheckPartFit(doc, 0).known);
    EXPECT_FALSE(CheckPartFit(doc, 5).known);
    EXPECT_FALSE(ScaleToFit(doc, -1));
}

// 12.25 is exact in binary, and the expected 12.2 shows the tie going to the even digit rather
// than up.
TEST(PartFit, SizeTextIsXByYByZInMillimetres) { EXPECT_EQ(SizeText({250, 12.25f, 0}), "250.0 x 12.2 x 0.0 mm"); }
