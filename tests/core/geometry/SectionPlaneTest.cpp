// The section view's plane: which side it takes away, its range and the face that fills the cut.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/SectionPlane.h"

// Checks how a section view cuts the scene: which points survive, how far the cut may travel, and
// the quad that closes it. A view holds an on flag, an axis and a position; the eye decides which
// half goes. The keep test and clip coefficients take the view directly, while the cap quad is
// built from the plane derived from it. The tests share no state, so their order does not matter.
TEST(SectionPlane, TakesAwayTheSideNearerTheEye) {
    const Vec3 target{0, 0, 0};
    const struct {
        const char* name;
        // View depth is measured from the target, away from the eye. With the eye at z = 100,
        // position 5 puts the plane at z = -5, so z = -4 goes and z = -6 stays.
        SectionView view;
        Vec3 eye;
        Vec3 point;
        bool kept;
    } cases[] = {
        {"off keeps everything", {false, SectionAxis::X, 0}, {100, 0, 0}, {50, 0, 0}, true},
        {"X, eye on +X: +X side goes", {true, SectionAxis::X, 10}, {100, 0, 0}, {11, 0, 0}, false},
        {"X, eye on +X: far side stays", {true, SectionAxis::X, 10}, {100, 0, 0}, {9, 5, 5}, true},
        {"X, eye on -X: -X side goes", {true, SectionAxis::X, 10}, {-100, 0, 0}, {9, 0, 0}, false},
        {"X, eye on -X: far side stays", {true, SectionAxis::X, 10}, {-100, 0, 0}, {11, 0, 0}, true},
        {"Z, eye on +Z", {true, SectionAxis::Z, -5}, {0, 50, 80}, {0, 0, -4}, false},
        {"Z, eye on +Z, beyond", {true, SectionAxis::Z, -5}, {0, 50, 80}, {0, 0, -6}, true},
        {"view depth, behind the target", {true, SectionAxis::ViewDepth, 5}, {0, 0, 100}, {0, 0, -4}, false},
        {"view depth, further back", {true, SectionAxis::ViewDepth, 5}, {0, 0, 100}, {3, 3, -6}, true},
        {"view depth, in front of the target", {true, SectionAxis::ViewDepth, -5}, {0, 0, 100}, {0, 0, -4}, true},
        {"view depth from above", {true, SectionAxis::ViewDepth, 0}, {0, 100, 0}, {0, 1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SectionKeeps(c.view, c.eye, target, c.point), c.kept);
    }
    // With the section off, 0x + 0y + 0z + 1 is positive at every point, so clipping against it
    // discards nothing.
    EXPECT_EQ(SectionClipCoefficients(SectionView{}, {1, 2, 3}, target), (std::array<float, 4>{0, 0, 0, 1}));
}

TEST(SectionPlane, RangeAndMovesStayOverTheScene) {
    const Vec3 lo{-60, -40, -30}, hi{60, 40, 30};
    EXPECT_EQ(SectionRange(SectionAxis::X, lo, hi), (std::array<float, 2>{-60, 60}));
    EXPECT_EQ(SectionRange(SectionAxis::Z, lo, hi), (std::array<float, 2>{-30, 30}));
    const std::array<float, 2> depth = SectionRange(SectionAxis::ViewDepth, lo, hi);
    // Half the box diagonal, sqrt(24400) / 2 or about 78.1, reaches the corners from the box
    // centre whatever the view direction.
    EXPECT_NEAR(depth[1], 0.5f * std::sqrt(120.f * 120 + 80 * 80 + 60 * 60), 1e-3);
    EXPECT_EQ(depth[0], -depth[1]);
    const std::array<float, 2> x = {-60, 60};
    // One step is a hundredth of the range, 120 / 100 = 1.2. Ten steps from 59 would reach 71 and
    // stop at 60; a NaN step changes nothing.
    EXPECT_FLOAT_EQ(MovedSectionPosition(0, 1, x), 1.2f);
    EXPECT_FLOAT_EQ(MovedSectionPosition(0, -3, x), -3.6f);
    EXPECT_FLOAT_EQ(MovedSectionPosition(59, 10, x), 60.0f);
    EXPECT_FLOAT_EQ(MovedSectionPosition(-59, -10, x), -60.0f);
    EXPECT_FLOAT_EQ(MovedSectionPosition(5, NAN, x), 5.0f);
}

TEST(SectionPlane, CapQuadLiesOnThePlaneAndCoversTheScene) {
    const Vec3 lo{-60, -40, -60}, hi{60, 40, 60};
    // The last eye looks straight down, where a quad axis found by crossing the view direction
    // with Y would have zero length.
    const Vec3 eyes[] = {{100, 20, 0}, {0, 20, -100}, {30, 200, 40}, {0, 100, 0}};
    for (SectionAxis axis : {SectionAxis::X, SectionAxis::Z, SectionAxis::ViewDepth}) {
        for (const Vec3& eye : eyes) {
            const SectionPlane plane = SectionPlaneFor({true, axis, 7}, eye, {0, 0, 0});
            const std::array<Vec3, 4> quad = SectionCapQuad(plane, lo, hi);
            for (const Vec3& corner : quad) EXPECT_NEAR(Dot(plane.normal, corner), plane.offset, 1e-3);
            // Facing the eye (counter-clockwise from the normal's side).
            const Vec3 facing = Cross(quad[1] - quad[0], quad[2] - quad[0]);
            EXPECT_GT(Dot(facing, plane.normal), 0.0f);
            // Every corner of the bounds, dropped onto the plane, lies inside the square.
            const Vec3 u = Normalize(quad[1] - quad[0]), v = Normalize(quad[3] - quad[0]);
            const float side = Length(quad[1] - quad[0]);
            for (int k = 0; k < 8; ++k) {
                const Vec3 p{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
                const Vec3 d = p - quad[0];
                // u and v lie in the plane, so these dot products ignore the corner's distance
                // from it.
                EXPECT_GE(Dot(d, u), 0.0f);
                EXPECT_LE(Dot(d, u), side);
                EXPECT_GE(Dot(d, v), 0.0f);
                EXPECT_LE(Dot(d, v), side);
            }
        }
    }
}
