#pragma once
// Owner-drawn push button: a rounded rectangle in the background colour with the label centred
// in the foreground colour. A click sends an ordinary wxEVT_BUTTON with the button's
// identifier, so windows and dialogs treat it like a native button.
#include <wx/window.h>

class wxDC;

class RoundedButton : public wxWindow {
public:
    RoundedButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

    void SetLabel(const wxString& label) override;
    wxString GetLabel() const override;
    bool AcceptsFocus() const override;
    bool AcceptsFocusFromKeyboard() const override;

    bool IsHovered() const { return hovered; }
    bool IsPressed() const { return pressed; }
    // The fill and text colours the next paint uses for the current state.
    wxColour CurrentFillColour() const;
    wxColour CurrentTextColour() const;
    // Draws the button over its client area on `dc` (the paint handler's buffered context).
    void Draw(wxDC& dc);

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    void Click();
    wxColour ParentBackground() const;

    wxString label;
    int cornerRadius = 4;
    bool hovered = false;
    bool pressed = false;
};
