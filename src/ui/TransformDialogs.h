#pragma once
// The small modal dialogs of the Move, Rotate and Scale tools. Each opens with its initial
// texts; the values are read once it returns wxID_OK (the reading rules are in
// viewport/ObjectTransforms.h).
#include <wx/dialog.h>

#include "viewport/ViewMath.h"

class wxTextCtrl;

// "Translate Object": X, Y and Z in millimetres.
class TranslateDialog : public wxDialog {
public:
    explicit TranslateDialog(wxWindow* parent);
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
    // A field that is not a number counts as 0.
    Vec3 GetValues() const;
    wxTextCtrl* Field(int axis) const { return fields[axis]; }

private:
    wxTextCtrl* fields[3] = {nullptr, nullptr, nullptr};
};

// "Scale Object": one uniform factor.
class ScaleDialog : public wxDialog {
public:
    explicit ScaleDialog(wxWindow* parent);
    // A field that is not a number counts as 1.
    float GetValue() const;
    wxTextCtrl* Field() const { return field; }

private:
    wxTextCtrl* field = nullptr;
};
