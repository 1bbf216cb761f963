#pragma once
// A top-level window never opens larger than the screen's work area (the screen less panels and
// docks): on a screen with a content scale of 2 the window's default size in logical units can
// be larger than the whole screen, which would put its right-hand buttons out of reach.

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// `wanted` shrunk to fit `workArea` in each direction and moved inside it (a window that already
// lies within the area keeps its place). An empty work area (unknown screen) changes nothing.
WindowRect FitWindowToWorkArea(const WindowRect& wanted, const WindowRect& workArea);
