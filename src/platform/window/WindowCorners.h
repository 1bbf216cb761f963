#pragma once
// Asks the desktop window manager for rounded corners on a top-level window. Only Windows 11
// offers such a request; elsewhere the window keeps the frame its window manager gives it.
class wxWindow;

void RequestRoundedCorners(wxWindow* window);
