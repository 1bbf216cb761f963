#pragma once
// The header of a borderless dialog: a bold title on the left and a close mark (wxID_CANCEL) on
// the right. Dragging the header or its title with the left button moves the dialog.
#include <wx/panel.h>

class DialogHeader : public wxPanel {
public:
    // `textColour` is the title's colour and the close mark's colour under the mouse.
    DialogHeader(wxWindow* parent, const wxString& title, const wxColour& textColour);
    ~DialogHeader() override;

    bool IsDragging() const { return dragging; }

private:
    void OnBeginDrag(wxMouseEvent& event);
    void OnDrag(wxMouseEvent& event);
    void OnEndDrag(wxMouseEvent& event);

    wxPoint dragOffset;  // pointer position minus the dialog's position when the drag began
    bool dragging = false;
};
