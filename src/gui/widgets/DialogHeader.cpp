/*
 * Builds the title bar of a dialog and moves the dialog by hand. A left press on the panel or the
 * title stores the pointer's offset and captures the mouse; motion then places the window from
 * that offset until a release or a lost capture ends the drag. The close mark needs no handler
 * here, because wxDialog itself acts on a wxID_CANCEL button event.
 */
#include "widgets/DialogHeader.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "widgets/Palette.h"
#include "widgets/RoundedButton.h"

DialogHeader::DialogHeader(wxWindow* parent, const wxString& title, const wxColour& textColour)
    : wxPanel(parent) {
    SetBackgroundColour(ColourPanel);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* label = MakeText(this, title, textColour, MakeUiFont(16, wxFONTWEIGHT_BOLD));
    sizer->Add(label, 1, wxALIGN_CENTER_VERTICAL | wxTOP | wxLEFT, 18);
    auto* close = new RoundedButton(this, wxID_CANCEL, wxString::FromUTF8("\xE2\x9C\x95"), wxDefaultPosition,
                                    wxSize(30, 30));
    close->SetMinSize(wxSize(30, 30));
    close->SetBackgroundColour(ColourPanel);
    close->SetForegroundColour(ColourTextMuted);
    close->SetFont(MakeUiFont(11));
    // The colour is captured by copy because the handler outlives the constructor's reference
    // parameter. Skip lets RoundedButton's own hover handler run as well.
    close->Bind(wxEVT_ENTER_WINDOW, [close, textColour](wxMouseEvent& e) {
        close->SetForegroundColour(textColour);
        close->Refresh();
        e.Skip();
    });
    close->Bind(wxEVT_LEAVE_WINDOW, [close](wxMouseEvent& e) {
        close->SetForegroundColour(ColourTextMuted);
        close->Refresh();
        e.Skip();
    });
    sizer->Add(close, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT, 12);
    SetSizer(sizer);

    Bind(wxEVT_LEFT_DOWN, &DialogHeader::OnBeginDrag, this);
    // Mouse events do not travel up to the parent, so the title needs its own binding. The press
    // gives the capture to the panel, so motion and release are bound only there.
    label->Bind(wxEVT_LEFT_DOWN, &DialogHeader::OnBeginDrag, this);
    Bind(wxEVT_LEFT_UP, &DialogHeader::OnEndDrag, this);
    Bind(wxEVT_MOTION, &DialogHeader::OnDrag, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging = false; });
}

DialogHeader::~DialogHeader() {
    // A window must not be destroyed while it holds the capture.
    if (HasCapture()) ReleaseMouse();
}

void DialogHeader::OnBeginDrag(wxMouseEvent&) {
    // Both positions are in screen coordinates: a dialog at (300, 200) and a pointer at (340, 215)
    // store (40, 15), so a pointer at (400, 215) later puts the dialog at (360, 200).
    dragOffset = wxGetMousePosition() - wxGetTopLevelParent(this)->GetPosition();
    dragging = true;
    if (!HasCapture()) CaptureMouse();
}

void DialogHeader::OnDrag(wxMouseEvent& event) {
    if (!dragging) {
        event.Skip();
        return;
    }
    wxGetTopLevelParent(this)->Move(wxGetMousePosition() - dragOffset);
}

void DialogHeader::OnEndDrag(wxMouseEvent&) {
    if (!dragging) return;
    dragging = false;
    if (HasCapture()) ReleaseMouse();
}
