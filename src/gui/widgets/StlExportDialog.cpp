/*
 * Builds a modal form with one number field and judges its text when OK is pressed. The text is
 * the only state: Validate and GetChordError both parse it again through FieldValue, so they agree
 * on what counts as a chord error. The starting value is clamped before it is shown, and the row
 * and marking follow the transform dialogs.
 */
#include "widgets/StlExportDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>
#include <string>

#include "mould/StlExport.h"
#include "widgets/TransformDialogs.h"

namespace {

std::optional<double> FieldValue(const wxTextCtrl* field) {
    return ParseStlChordError(std::string(field->GetValue().utf8_str()));
}

}  // namespace

StlExportDialog::StlExportDialog(wxWindow* parent, double chordError)
    : wxDialog(parent, wxID_ANY, "STL Export", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Chord error:"), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 6);
    field = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(StlChordErrorText(ClampedStlChordError(chordError))),
                           wxDefaultPosition, wxSize(120, -1));
    row->Add(field, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    row->Add(new wxStaticText(this, wxID_ANY, "mm"), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 14);
    auto* hint = new wxStaticText(this, wxID_ANY, "0.005 to 0.1 mm: smaller is finer, with more triangles");
    hint->SetForegroundColour(wxColour(136, 136, 136));
    sizer->Add(hint, 0, wxLEFT | wxRIGHT | wxTOP, 14);
    FinishDialog(this, sizer, field);
}

bool StlExportDialog::Validate() {
    // This check runs first because it also resets the colour and tooltip of a valid number. A
    // range mark set before it would be wiped. With "0.5" it passes, FieldValue is empty, and the
    // block below marks the field again.
    const bool isNumber = CheckNumberFields(&field, 1);
    const bool inRange = isNumber && FieldValue(field).has_value();
    if (isNumber && !inRange) {
        field->SetBackgroundColour(kNotANumberColour);
        field->SetToolTip("From 0.005 to 0.1 mm");
        field->Refresh();
        field->SetFocus();
        field->SelectAll();
    }
    return inRange;
}

double StlExportDialog::GetChordError() const { return FieldValue(field).value_or(kDefaultStlChordError); }
