/*
 * Builds a small form with a label field and three coordinate rows, filled from a given injection
 * point, and reads the fields back into a new point on request. The constructor stores the field
 * pointers that GetPoint reads later, so GetPoint must run while the dialog and its controls still
 * exist.
 */
#include "fixture_editor/InjectionPointDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>

#include "fixture/FixtureEditing.h"
#include "widgets/TransformDialogs.h"

namespace {
std::string Text(const wxTextCtrl* field) { return std::string(field->GetValue().utf8_str()); }

float FieldValue(const wxTextCtrl* field) {
    // Text that ParseFieldDouble gives no value for becomes 0, so the caller of GetPoint cannot
    // tell it from a typed 0.
    const std::optional<double> value = ParseFieldDouble(Text(field));
    if (!value) return 0.0f;
    return static_cast<float>(*value);
}
}  // namespace

InjectionPointDialog::InjectionPointDialog(wxWindow* parent, const wxString& title, const InjectionPoint& initial)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(320, 260), wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* labelRow = new wxBoxSizer(wxHORIZONTAL);
    labelRow->Add(new wxStaticText(this, wxID_ANY, "Label:", wxDefaultPosition, wxSize(60, -1)), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    labelField = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(initial.label), wxDefaultPosition, wxSize(180, -1));
    labelRow->Add(labelField, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(labelRow, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 14);

    const char* const names[3] = {"X:", "Y:", "Z:"};
    const float values[3] = {initial.x, initial.y, initial.z};
    // The rows are stored in the order X, Y, Z, and GetPoint relies on the same indices 0, 1 and
    // 2.
    for (int axis = 0; axis < 3; ++axis)
        axisFields[axis] = AddDialogRow(this, sizer, names[axis], FormatPointCoordinate(values[axis]), "mm");
    FinishDialog(this, sizer, labelField);
}

InjectionPoint InjectionPointDialog::GetPoint() const {
    InjectionPoint point;
    point.label = Text(labelField);
    point.x = FieldValue(axisFields[0]);
    point.y = FieldValue(axisFields[1]);
    point.z = FieldValue(axisFields[2]);
    return point;
}
