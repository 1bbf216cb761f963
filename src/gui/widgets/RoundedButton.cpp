/*
 * Draws a flat rounded button on a bare wxWindow and turns mouse and keyboard input into
 * wxEVT_BUTTON. The handlers keep two flags, hovered and pressed, and ask for a repaint; painting
 * derives its colours from these flags and the enabled state. A press captures the mouse so that
 * the release arrives even from outside, and only a release inside the button clicks.
 */
#include "widgets/RoundedButton.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include <algorithm>
#include <memory>

namespace {
// Mixes 45% of the button's channel with 55% of the parent's and truncates: 255 over 54 gives
// 114.75 + 29.7 = 144.45, so 144.
unsigned char Blend(unsigned char own, unsigned char parent) {
    return static_cast<unsigned char>(static_cast<int>(0.45f * own + 0.55f * parent));
}

wxColour Shifted(const wxColour& c, int delta) {
    // The sum is an int, so it is clamped before narrowing: 250 + 12 gives 255 instead of wrapping
    // to 6.
    auto shift = [delta](unsigned char v) { return static_cast<unsigned char>(std::clamp(v + delta, 0, 255)); };
    return wxColour(shift(c.Red()), shift(c.Green()), shift(c.Blue()), c.Alpha());
}
}  // namespace

RoundedButton::RoundedButton(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                             const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, wxPanelNameStr),
      label(text) {
    // wxAutoBufferedPaintDC requires this style, which also stops the background being erased
    // before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Copied once: a later change of the parent's colour reaches the corners, which read it at
    // each paint, but not the fill.
    if (parent) SetBackgroundColour(parent->GetBackgroundColour());
    SetForegroundColour(*wxBLACK);

    Bind(wxEVT_PAINT, &RoundedButton::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &RoundedButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &RoundedButton::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &RoundedButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &RoundedButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &RoundedButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &RoundedButton::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &RoundedButton::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &RoundedButton::OnFocusChange, this);
}

void RoundedButton::SetLabel(const wxString& text) {
    if (text == label) return;
    label = text;
    // The best size is cached, so it must be dropped for the new text to count in the next layout.
    // The parent is not laid out here.
    InvalidateBestSize();
    Refresh();
}

wxString RoundedButton::GetLabel() const { return label; }

bool RoundedButton::AcceptsFocus() const { return IsEnabled() && IsShown(); }

bool RoundedButton::AcceptsFocusFromKeyboard() const { return IsEnabled() && IsShown(); }

wxSize RoundedButton::DoGetBestClientSize() const {
    wxClientDC dc(const_cast<RoundedButton*>(this));
    dc.SetFont(GetFont());
    // An empty label is measured as "M" to keep a usable height. The padding is 10 at each side
    // and 8 above and below, so a 40 x 15 text asks for 60 x 31.
    const wxSize extent = dc.GetTextExtent(label.empty() ? wxString("M") : label);
    return wxSize(extent.x + 20, extent.y + 16);
}

wxColour RoundedButton::ParentBackground() const {
    return GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
}

wxColour RoundedButton::CurrentFillColour() const {
    const wxColour bg = GetBackgroundColour();
    // Disabled is tested first, so a leftover hover or press does not show.
    if (!IsEnabled()) {
        const wxColour p = ParentBackground();
        return wxColour(Blend(bg.Red(), p.Red()), Blend(bg.Green(), p.Green()), Blend(bg.Blue(), p.Blue()), 255);
    }
    // The darker shade needs the pointer inside, so the look matches what a release would do.
    if (pressed && hovered) return Shifted(bg, -16);
    if (hovered) return Shifted(bg, 12);
    return bg;  // at rest, or pressed with the pointer outside
}

wxColour RoundedButton::CurrentTextColour() const {
    const wxColour fg = GetForegroundColour();
    if (!IsEnabled()) {
        const wxColour p = ParentBackground();
        return wxColour(Blend(fg.Red(), p.Red()), Blend(fg.Green(), p.Green()), Blend(fg.Blue(), p.Blue()), 255);
    }
    return fg;
}

void RoundedButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void RoundedButton::Draw(wxDC& dc) {
    // The corners outside the rounded shape show the parent.
    dc.SetBackground(wxBrush(ParentBackground()));
    dc.Clear();

    // The context is freed when Draw returns, before the buffered DC in OnPaint copies its picture
    // to the screen.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc) return;
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);

    const wxSize size = GetClientSize();
    const wxColour fill = CurrentFillColour();
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(fill));
    gc->DrawRoundedRectangle(0, 0, size.x, size.y, cornerRadius);

    if (HasFocus() && IsEnabled()) {
        gc->SetPen(wxPen(Shifted(fill, 35), 1, wxPENSTYLE_SOLID));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        // The half-pixel inset puts the one-pixel line on pixel centres and keeps it within the
        // client area; max stops the reduced radius going below zero.
        gc->DrawRoundedRectangle(0.5, 0.5, size.x - 1, size.y - 1, std::max(cornerRadius - 1, 0));
    }

    if (!label.empty()) {
        gc->SetFont(GetFont(), CurrentTextColour());
        double w = 0, h = 0;
        gc->GetTextExtent(label, &w, &h);
        // A label wider than the button gets a negative x and is cut equally at both ends.
        gc->DrawText(label, (size.x - w) / 2, (size.y - h) / 2);
    }
}

void RoundedButton::OnEnter(wxMouseEvent& event) {
    if (!hovered) {
        hovered = true;
        Refresh();
    }
    event.Skip();
}

void RoundedButton::OnLeave(wxMouseEvent& event) {
    if (hovered) {
        hovered = false;
        Refresh();
    }
    event.Skip();
}

void RoundedButton::OnLeftDown(wxMouseEvent& event) {
    if (IsEnabled()) {
        // Capturing again while already holding the capture is an error in wxWidgets, hence the
        // test.
        if (!HasCapture()) CaptureMouse();
        pressed = true;
        if (AcceptsFocus()) SetFocus();
        Refresh();
    }
    event.Skip();
}

void RoundedButton::OnLeftUp(wxMouseEvent& event) {
    const bool wasPressed = pressed;
    // The flag and the capture are cleared before Click, because a handler may open a modal dialog
    // that needs the mouse.
    pressed = false;
    if (HasCapture()) ReleaseMouse();
    const wxSize size = GetClientSize();
    const wxPoint p = event.GetPosition();
    // The far edges are excluded: a button 30 wide accepts x from 0 to 29.
    if (wasPressed && IsEnabled() && p.x >= 0 && p.x < size.x && p.y >= 0 && p.y < size.y) Click();
    Refresh();
    event.Skip();
}

// wxWidgets requires a window that captures the mouse to handle this event. The press is dropped
// without a click.
void RoundedButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    pressed = false;
    Refresh();
}

void RoundedButton::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (IsEnabled() && (key == WXK_RETURN || key == WXK_SPACE || key == WXK_NUMPAD_ENTER)) {
        Click();
        // The key is not skipped, so Enter on this button is not handled a second time elsewhere.
        return;
    }
    event.Skip();
}

void RoundedButton::OnFocusChange(wxFocusEvent& event) {
    Refresh();
    event.Skip();
}

// ProcessEvent runs the handlers before it returns, and a command event travels up to the parents,
// so a dialog can catch it by id. A handler must not delete the button at once, since OnLeftUp
// still uses it afterwards.
void RoundedButton::Click() {
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    GetEventHandler()->ProcessEvent(click);
}
