#pragma once
// A tool card of the left panel: an owner-drawn rounded panel with a white icon and a label.
// A toggling card flips its pressed look on every click and sends wxEVT_TOGGLEBUTTON; any
// other card sends wxEVT_BUTTON and keeps its look.
#include <wx/panel.h>

#include <string>

class wxStaticText;
class wxStaticBitmap;

class ToolCard : public wxPanel {
public:
    ToolCard(wxWindow* parent, wxWindowID id, const wxString& label, bool toggles, const std::string& iconPath);

    bool Toggles() const { return toggles; }
    bool IsActive() const { return active; }
    // Shows the card pressed or released without sending any event.
    void SetActive(bool wanted);

    wxStaticText* GetLabelControl() const { return labelText; }
    wxStaticBitmap* GetIconControl() const { return icon; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void SetLook(const wxColour& background, const wxColour& text);
    void ShowActiveLook();

    bool toggles;
    bool active = false;
    wxStaticText* labelText = nullptr;
    wxStaticBitmap* icon = nullptr;
};
