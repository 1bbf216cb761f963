/*
 * Cuts the size before placing the window, since each clamp needs an upper bound no lower than its
 * lower one.
 */
#include "geometry/WindowFit.h"

#include <algorithm>

WindowRect FitWindowToWorkArea(const WindowRect& wanted, const WindowRect& workArea) {
    if (workArea.width <= 0 || workArea.height <= 0) return wanted;
    WindowRect fitted = wanted;
    fitted.width = std::min(wanted.width, workArea.width);
    fitted.height = std::min(wanted.height, workArea.height);
    // Area 0 to 1000: width 300 at x 900 moves to 700.
    fitted.x = std::clamp(wanted.x, workArea.x, workArea.x + workArea.width - fitted.width);
    fitted.y = std::clamp(wanted.y, workArea.y, workArea.y + workArea.height - fitted.height);
    return fitted;
}
