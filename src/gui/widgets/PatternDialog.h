#pragma once
// The modal dialog of the Pattern tool: a circular or a grid pattern with their fields; the
// reading rules and fallbacks are in viewport/Patterns.h.
#include <wx/dialog.h>

#include "scene/Patterns.h"

class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxPanel;
class wxTextCtrl;

class PatternDialog : public wxDialog {
public:
    explicit PatternDialog(wxWindow* parent);

    PatternSettings GetSettings() const;

    // Controls, for the handlers and for tests.
    wxChoice* TypeChoice() const { return type; }
    wxTextCtrl* CountField() const { return count; }
    wxCheckBox* RadiusOverrideBox() const { return radiusOverride; }
    wxTextCtrl* RadiusField() const { return radius; }
    wxCheckBox* RotateCopiesBox() const { return rotateCopies; }
    wxTextCtrl* CountXField() const { return countX; }
    wxTextCtrl* CountZField() const { return countZ; }
    wxCheckBox* MirrorXBox() const { return mirrorX; }
    wxCheckBox* MirrorZBox() const { return mirrorZ; }
    wxCheckBox* SizeOverrideBox() const { return sizeOverride; }
    wxTextCtrl* LengthField() const { return length; }
    wxTextCtrl* WidthField() const { return width; }
    wxPanel* CircularPanel() const { return circularPanel; }
    wxPanel* GridPanel() const { return gridPanel; }
    wxPanel* RadiusPanel() const { return radiusPanel; }
    wxPanel* SizePanel() const { return sizePanel; }

    // What the events do, callable after a control was changed without an event.
    void ShowPanelsForState();

private:
    // The construction steps: each type's panel added to `sizer`.
    void AddCircularPanel(wxBoxSizer* sizer);
    void AddGridPanel(wxBoxSizer* sizer);

    wxChoice* type = nullptr;
    wxTextCtrl* count = nullptr;
    wxCheckBox* radiusOverride = nullptr;
    wxTextCtrl* radius = nullptr;
    wxCheckBox* rotateCopies = nullptr;
    wxTextCtrl* countX = nullptr;
    wxTextCtrl* countZ = nullptr;
    wxCheckBox* mirrorX = nullptr;
    wxCheckBox* mirrorZ = nullptr;
    wxCheckBox* sizeOverride = nullptr;
    wxTextCtrl* length = nullptr;
    wxTextCtrl* width = nullptr;
    wxPanel* circularPanel = nullptr;
    wxPanel* gridPanel = nullptr;
    wxPanel* radiusPanel = nullptr;
    wxPanel* sizePanel = nullptr;
};
