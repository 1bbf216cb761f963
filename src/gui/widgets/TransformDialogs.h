#pragma once
// The small modal dialogs of the Move, Rotate and Scale tools. Each opens with its initial
// texts; the values are read once it returns wxID_OK (the reading rules are in
// viewport/ObjectTransforms.h).
#include <wx/colour.h>
#include <wx/dialog.h>

#include <optional>

#include "geometry/ViewMath.h"

class wxSizer;
class wxTextCtrl;
class wxStaticText;

// The pieces the small dialogs are built of. One row: the label (width 60), the text field (width
// 120) and the unit, added to `sizer` expanding with borders of 14 at the left, right and top.
wxTextCtrl* AddDialogRow(wxDialog* dialog, wxSizer* sizer, const wxString& label, const wxString& text,
                         const wxString& unit);
// The OK and Cancel buttons after a spacer of 10, then fitting, centring, rounded corners and the
// focus in the first field with its text selected.
void FinishDialog(wxDialog* dialog, wxSizer* sizer, wxTextCtrl* first);

// The colour a number field is marked with while its text is not a number.
extern const wxColour kNotANumberColour;
// OK in a transform dialog: every field must hold a number (the rule of every number field).
// A field that does not is marked, gets the focus with its text selected, and the dialog stays
// open; a field that does is unmarked. True when all are numbers.
bool CheckNumberFields(wxTextCtrl* const* fields, int count);

// "Translate Object": X, Y and Z in millimetres.
class TranslateDialog : public wxDialog {
public:
    explicit TranslateDialog(wxWindow* parent);
    bool Validate() override { return CheckNumberFields(fields, 3); }
    // A field that is not a number counts as 0.
    Vec3 GetValues() const;
    wxTextCtrl* Field(int axis) const { return fields[axis]; }

private:
    wxTextCtrl* fields[3] = {nullptr, nullptr, nullptr};
};

// "Rotate Object": degrees about X (pitch), Y (yaw) and Z (roll).
class RotateDialog : public wxDialog {
public:
    explicit RotateDialog(wxWindow* parent);
    bool Validate() override { return CheckNumberFields(fields, 3); }
    // A field that is not a number counts as 0.
    Vec3 GetValues() const;
    wxTextCtrl* Field(int axis) const { return fields[axis]; }

private:
    wxTextCtrl* fields[3] = {nullptr, nullptr, nullptr};
};

// "Scale Object": one uniform factor.
class ScaleDialog : public wxDialog {
public:
    // With the selection's size (X by Y by Z in millimetres) the dialog shows it and, as the
    // factor is typed, the size after scaling.
    explicit ScaleDialog(wxWindow* parent, std::optional<Vec3> currentSize = std::nullopt);
    // "Now: ..." and "After: ..." (empty without a size).
    wxString CurrentSizeText() const;
    wxString ScaledSizeText() const;
    bool Validate() override { return CheckNumberFields(&field, 1); }
    // A field that is not a number counts as 1.
    float GetValue() const;
    wxTextCtrl* Field() const { return field; }

private:
    void ShowScaledSize();
    wxTextCtrl* field = nullptr;
    std::optional<Vec3> size;
    wxStaticText* nowLabel = nullptr;
    wxStaticText* afterLabel = nullptr;
};
