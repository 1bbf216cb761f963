// The main window never opens larger than the screen's work area.
#include <gtest/gtest.h>

#include "geometry/WindowFit.h"

// The position moves only as far as needed: 900 + 1200 passes 1600, so x becomes 1600 - 1200 =
// 400, and 600 + 800 passes 1000, so y becomes 200. A side longer than the area is cut to it, as
// width 2000 becomes 1920 at x = 1600. An area of zero size leaves the wanted rectangle unchanged.
TEST(WindowFit, TheWindowShrinksAndMovesIntoTheWorkArea) {
    const struct {
        const char* what;
        WindowRect wanted, area, expected;
    } cases[] = {
        {"fits as it is", {100, 50, 1200, 800}, {0, 0, 1600, 1000}, {100, 50, 1200, 800}},
        {"content scale 2 on 1600 x 1000: the logical screen is 800 x 500",
         {0, 0, 1200, 800},
         {0, 0, 800, 500},
         {0, 0, 800, 500}},
        {"a panel at the top", {0, 0, 1200, 800}, {0, 32, 1600, 700}, {0, 32, 1200, 700}},
        {"too far right and down", {900, 600, 1200, 800}, {0, 0, 1600, 1000}, {400, 200, 1200, 800}},
        {"a second screen", {0, 0, 2000, 800}, {1600, 0, 1920, 1080}, {1600, 0, 1920, 800}},
        {"unknown screen", {10, 10, 1200, 800}, {0, 0, 0, 0}, {10, 10, 1200, 800}},
    };
    for (const auto& c : cases) {
        const WindowRect r = FitWindowToWorkArea(c.wanted, c.area);
        EXPECT_EQ(r.x, c.expected.x) << c.what;
        EXPECT_EQ(r.y, c.expected.y) << c.what;
        EXPECT_EQ(r.width, c.expected.width) << c.what;
        EXPECT_EQ(r.height, c.expected.height) << c.what;
    }
}
