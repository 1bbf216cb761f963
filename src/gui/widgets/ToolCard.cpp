/*
 * Paints a rounded panel whose fill is its own background colour, so a change of look is a colour
 * change followed by a repaint. The mouse handlers are bound to the panel, its label and its icon
 * alike, and they choose colours from the active flag. A release of the left button either flips
 * that flag and reports the new state, or reports a plain click. SetActive reaches the same look
 * without an event.
 */
#include "widgets/ToolCard.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <memory>

#include "widgets/Icons.h"
#include "widgets/Palette.h"

namespace {
const wxFont& CardFont() {
    // Made on the first call rather than at program start, because wx fonts need the toolkit to be
    // running. The cards then share this one font.
    static const wxFont font = MakeUiFont(9, wxFONTWEIGHT_BOLD);
    return font;
}
}  // namespace

ToolCard::ToolCard(wxWindow* parent, wxWindowID id, const wxString& label, bool togglesCard,
                   const std::string& iconPath)
    : toggles(togglesCard) {
    // Set before Create, which is why the panel is built in two steps. The auto-buffered paint
    // context in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, wxSize(-1, 34), wxBORDER_NONE);
    SetMinSize(wxSize(-1, 34));
    SetBackgroundColour(ColourAccent);

    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    const wxBitmapBundle bundle = LoadToolIcon(iconPath);
    // Without a usable bitmap the icon pointer stays null, the label is centred alone, and the
    // binding loop below skips the null entry.
    if (bundle.IsOk()) {
        icon = new wxStaticBitmap(this, wxID_ANY, bundle);
        inner->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    }
    labelText = new wxStaticText(this, wxID_ANY, label);
    labelText->SetFont(CardFont());
    labelText->SetForegroundColour(ColourText);
    labelText->SetBackgroundColour(ColourAccent);
    inner->Add(labelText, 0, wxALIGN_CENTER_VERTICAL);
    outer->AddStretchSpacer();
    outer->Add(inner, 0, wxALIGN_CENTER_VERTICAL);
    outer->AddStretchSpacer();
    SetSizer(outer);

    Bind(wxEVT_PAINT, &ToolCard::OnPaint, this);
    // The label and the icon behave as part of the card.
    for (wxWindow* w :
         {static_cast<wxWindow*>(this), static_cast<wxWindow*>(labelText), static_cast<wxWindow*>(icon)}) {
        if (!w) continue;
        // Mouse events do not travel from a child window up to its parent, so a click on the label
        // would be lost without its own binding.
        w->Bind(wxEVT_ENTER_WINDOW, &ToolCard::OnEnter, this);
        w->Bind(wxEVT_LEAVE_WINDOW, &ToolCard::OnLeave, this);
        w->Bind(wxEVT_LEFT_UP, &ToolCard::OnLeftUp, this);
    }
}

void ToolCard::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // The whole area is cleared in the parent's colour first, so the corners outside the rounded
    // rectangle blend into the panel behind.
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc) return;
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc->SetPen(*wxTRANSPARENT_PEN);
    gc->SetBrush(wxBrush(GetBackgroundColour()));
    const wxSize size = GetClientSize();
    gc->DrawRoundedRectangle(0, 0, size.x, size.y, 4);
}

void ToolCard::SetLook(const wxColour& background, const wxColour& text) {
    SetBackgroundColour(background);
    // The label paints its own background, so it has to change together with the card or it would
    // stand out as a rectangle.
    labelText->SetBackgroundColour(background);
    labelText->SetForegroundColour(text);
    Refresh();
    labelText->Refresh();
}

void ToolCard::ShowActiveLook() {
    if (active)
        SetLook(ColourAccentActive, ColourTextOnAccent);
    else
        SetLook(ColourAccent, ColourText);
}

void ToolCard::OnEnter(wxMouseEvent& event) {
    if (!active) SetLook(ColourAccentHover, ColourText);
    event.Skip();
}

// The test uses screen coordinates because the event may come from a child, whose own coordinates
// start at its corner.
void ToolCard::OnLeave(wxMouseEvent& event) {
    // Moving from the card onto its own label or icon keeps the hover look.
    if (!active && !GetScreenRect().Contains(wxGetMousePosition())) SetLook(ColourAccent, ColourText);
    event.Skip();
}

void ToolCard::OnLeftUp(wxMouseEvent& event) {
    if (toggles) {
        // State and look change before the event goes out, so a handler that asks IsActive gets
        // the new value, matching the 1 or 0 in the event.
        active = !active;
        ShowActiveLook();
        wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, GetId());
        toggled.SetInt(active ? 1 : 0);
        toggled.SetEventObject(this);
        GetEventHandler()->ProcessEvent(toggled);
    } else {
        wxCommandEvent clicked(wxEVT_BUTTON, GetId());
        clicked.SetEventObject(this);
        GetEventHandler()->ProcessEvent(clicked);
    }
    event.Skip();
}

void ToolCard::SetActive(bool wanted) {
    if (wanted == active) return;
    active = wanted;
    ShowActiveLook();
}
