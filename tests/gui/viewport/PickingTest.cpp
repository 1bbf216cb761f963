#include "ViewportTestSupport.h"

namespace {
using namespace vptest;

class PickingTest : public TwoPartsTest {
protected:
    // True when the pixel has the selection outline's colour blended at alpha 0.9.
    static bool IsOutline(Pixel p) { return p.r > 0.85f && p.g > 0.6f && p.g < 0.8f && p.b < 0.35f; }
    // Outline-coloured pixels along the window row of `from`, between the columns of `from`
    // and `to`.
    std::vector<int> OutlineColumns(Vec3 from, Vec3 to) {
        const wxPoint a = Project(canvas, from), b = Project(canvas, to);
        std::vector<int> columns;
        for (int x = std::max(0, std::min(a.x, b.x)); x <= std::min(canvas->GetClientSize().x - 1, std::max(a.x, b.x));
             ++x)
            if (IsOutline(At({x, a.y}))) columns.push_back(x);
        return columns;
    }
};

TEST_F(PickingTest, ReturnsTheIndexUnderThePointerOrMinusOne) {
    const wxSize size = canvas->GetClientSize();
    EXPECT_EQ(canvas->PickModel(Project(canvas, {-40, 20, 0}).x, Project(canvas, {-40, 20, 0}).y), 0);
    EXPECT_EQ(canvas->PickModel(Project(canvas, {40, 20, 0}).x, Project(canvas, {40, 20, 0}).y), 1);
    EXPECT_EQ(canvas->PickModel(1, 1), -1);                                                          // background
    EXPECT_EQ(canvas->PickModel(Project(canvas, {0, 10, 0}).x, Project(canvas, {0, 10, 0}).y), -1);  // the gap
    EXPECT_EQ(canvas->PickModel(-1, size.y / 2), -1);  // outside the window
    EXPECT_EQ(canvas->PickModel(size.x, size.y / 2), -1);
    EXPECT_EQ(canvas->PickModel(size.x / 2, size.y), -1);
    EXPECT_EQ(canvas->PickModel(size.x / 2, -1), -1);
    EXPECT_EQ(canvas->GetPickBuffer().Width(), size.x);
    EXPECT_EQ(canvas->GetPickBuffer().Height(), size.y);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PickingTest, BottomWindowRowReadsTextureRowZero) {
    // A floor slab under the eye fills the lower part of the view; the top row is sky.
    canvas->models.clear();
    AddBox(canvas, canvas->models, -400, -10, -400, 400, 0, 400);
    const wxSize size = canvas->GetClientSize();
    EXPECT_EQ(canvas->PickModel(size.x / 2, size.y - 1), 0);
    EXPECT_EQ(canvas->PickModel(size.x / 2, 0), -1);
}

TEST_F(PickingTest, StillRightAfterAResize) {
    Resize(300, 340);
    const wxSize size = canvas->GetClientSize();
    ASSERT_EQ(size, wxSize(300, 340));
    const wxPoint left = Project(canvas, {-40, 20, 0}), right = Project(canvas, {40, 20, 0});
    EXPECT_EQ(canvas->PickModel(left.x, left.y), 0);
    EXPECT_EQ(canvas->PickModel(right.x, right.y), 1);
    EXPECT_EQ(canvas->GetPickBuffer().Width(), 300);
    EXPECT_EQ(canvas->GetPickBuffer().Height(), 340);
    // The next frame renders at the new size too.
    Render();
    const Pixel corner = At({1, 1});
    EXPECT_LT(Difference(corner, kBackground), 1.5f / 255.0f) << corner.r << " " << corner.g << " " << corner.b;

    EXPECT_GT(Difference(At(left), kBackground), 0.3f);
}

TEST_F(PickingTest, PartInsideTheSeeThroughHalfIsPicked) {
    // Eye above: half 0 (above the plane) is see-through and encloses both parts.
    AddBox(canvas, canvas->halves, -80, 0, -40, 80, 40, 40);
    AddBox(canvas, canvas->halves, -80, -40, -40, 80, 0, 40);
    ASSERT_GT(canvas->camera.Eye().y, 0.0f);
    const wxPoint left = Project(canvas, {-40, 20, 0});
    EXPECT_EQ(canvas->PickModel(left.x, left.y), 0);
    // Halves are never picked.
    const wxPoint halfOnly = Project(canvas, {-75, 40, 35});
    EXPECT_EQ(canvas->PickModel(halfOnly.x, halfOnly.y), -1);
}

TEST_F(PickingTest, OutlineRimsTheSelectedPartOnly) {
    canvas->selection = {0};
    Render();
    // Rows through the parts' front faces; part 0 spans x -60..-20, part 1 spans 20..60.
    const std::vector<int> rim0 = OutlineColumns({-100, 10, 20}, {0, 10, 20});
    const std::vector<int> rim1 = OutlineColumns({0, 10, 20}, {100, 10, 20});
    ASSERT_FALSE(rim0.empty());
    EXPECT_TRUE(rim1.empty());
    // The rim sits at the silhouette: on both sides of the part, a few pixels wide each,
    // and not across the part's face.
    const int centre = Project(canvas, {-40, 10, 20}).x;
    const auto leftCount = std::count_if(rim0.begin(), rim0.end(), [&](int x) { return x < centre; });
    const auto rightCount = std::count_if(rim0.begin(), rim0.end(), [&](int x) { return x > centre; });
    EXPECT_GE(leftCount, 2);
    EXPECT_LE(leftCount, 6);
    EXPECT_GE(rightCount, 2);
    EXPECT_LE(rightCount, 6);
    EXPECT_FALSE(IsOutline(At(Project(canvas, {-40, 10, 20}))));
    const int silhouetteRight = Project(canvas, {-20, 10, 20}).x;
    for (int x : rim0) {
        if (x > centre) {
            EXPECT_LE(std::abs(x - silhouetteRight), 4) << x;
        }
    }

    // Selecting the other part moves the rim.
    canvas->selection = {1};
    Render();
    EXPECT_TRUE(OutlineColumns({-100, 10, 20}, {0, 10, 20}).empty());
    EXPECT_FALSE(OutlineColumns({0, 10, 20}, {100, 10, 20}).empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
