/*
 * Sets one window attribute on Windows; other builds do nothing beyond the check.
 */
#include "platform/window/WindowCorners.h"

#include <wx/window.h>

#ifdef __WXMSW__
#include <dwmapi.h>
#pragma comment(lib, "dwmapi.lib")
#endif

void RequestRoundedCorners(wxWindow* window) {
    // The handle is null until the native window exists, so call this after creation.
    if (!window || !window->GetHandle()) return;
#ifdef __WXMSW__
    const DWORD round = 2;  // DWMWCP_ROUND; the result is not checked
    DwmSetWindowAttribute(static_cast<HWND>(window->GetHandle()), 33 /* DWMWA_WINDOW_CORNER_PREFERENCE */, &round,
                          sizeof(round));
#endif
}
