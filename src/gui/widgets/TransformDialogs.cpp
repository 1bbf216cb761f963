/*
 * Builds the translate, rotate and scale dialogs from shared pieces and reads their fields. Each
 * constructor stacks its rows with AddDialogRow and ends with FinishDialog, which must come last
 * because it installs the sizer and fits the window to what was added. On OK, Validate runs
 * CheckNumberFields, which keeps the dialog open while a field is not a number. The getters parse
 * the texts again at each call, and the scale dialog also updates a size preview during typing.
 */
#include "widgets/TransformDialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>

#include "platform/window/WindowCorners.h"
#include "scene/ObjectTransforms.h"
#include "scene/PartFit.h"

namespace {

constexpr long kDialogStyle = wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP;

std::string Text(const wxTextCtrl* field) { return std::string(field->GetValue().utf8_str()); }

}  // namespace

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to this file.
const wxColour kNotANumberColour(255, 205, 205);

bool CheckNumberFields(wxTextCtrl* const* fields, int count) {
    wxTextCtrl* firstBad = nullptr;
    for (int i = 0; i < count; ++i) {
        wxTextCtrl* field = fields[i];
        // A null entry is skipped and does not fail the check.
        if (!field) continue;
        float value = 0.0f;
        const bool isNumber = ParseDialogNumber(Text(field), value);
        // wxNullColour restores the default background and an empty tooltip removes the hint, so a
        // corrected field loses both marks at the next check.
        field->SetBackgroundColour(isNumber ? wxNullColour : kNotANumberColour);
        field->SetToolTip(isNumber ? wxString() : wxString("Not a number"));
        field->Refresh();
        // The loop goes on after a bad field so that all are marked, but the first one gets the
        // focus: with Y and Z bad, both are coloured and the cursor goes to Y.
        if (!isNumber && !firstBad) firstBad = field;
    }
    if (!firstBad) return true;
    firstBad->SetFocus();
    firstBad->SelectAll();
    return false;
}

wxTextCtrl* AddDialogRow(wxDialog* dialog, wxSizer* sizer, const wxString& label, const wxString& text,
                         const wxString& unit) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(dialog, wxID_ANY, label, wxDefaultPosition, wxSize(60, -1)), 0,
             wxRIGHT | wxALIGN_CENTER_VERTICAL, 6);
    auto* field = new wxTextCtrl(dialog, wxID_ANY, text, wxDefaultPosition, wxSize(120, -1));
    row->Add(field, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    row->Add(new wxStaticText(dialog, wxID_ANY, unit), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 14);
    // The dialog owns the field as its parent window, so callers keep the pointer without deleting
    // it.
    return field;
}

void FinishDialog(wxDialog* dialog, wxSizer* sizer, wxTextCtrl* first) {
    sizer->AddSpacer(10);
    sizer->Add(dialog->CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 14);
    dialog->SetSizer(sizer);
    // Fit replaces the size the constructors passed, so the centring has to follow it.
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    RequestRoundedCorners(dialog);
    first->SetFocus();
    first->SelectAll();
}

TranslateDialog::TranslateDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Translate Object", wxDefaultPosition, wxSize(280, 220), kDialogStyle) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    fields[0] = AddDialogRow(this, sizer, "X:", "0.0", "mm");
    fields[1] = AddDialogRow(this, sizer, "Y:", "0.0", "mm");
    fields[2] = AddDialogRow(this, sizer, "Z:", "0.0", "mm");
    FinishDialog(this, sizer, fields[0]);
}

Vec3 TranslateDialog::GetValues() const { return ParseTranslation(Text(fields[0]), Text(fields[1]), Text(fields[2])); }

RotateDialog::RotateDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Rotate Object", wxDefaultPosition, wxSize(280, 220), kDialogStyle) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    fields[0] = AddDialogRow(this, sizer, "X (pitch):", "0.0", "deg");
    fields[1] = AddDialogRow(this, sizer, "Y (yaw):", "0.0", "deg");
    fields[2] = AddDialogRow(this, sizer, "Z (roll):", "0.0", "deg");
    FinishDialog(this, sizer, fields[0]);
}

Vec3 RotateDialog::GetValues() const { return ParseRotation(Text(fields[0]), Text(fields[1]), Text(fields[2])); }

ScaleDialog::ScaleDialog(wxWindow* parent, std::optional<Vec3> currentSize)
    : wxDialog(parent, wxID_ANY, "Scale Object", wxDefaultPosition, wxSize(280, 160), kDialogStyle),
      size(currentSize) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    field = AddDialogRow(this, sizer, "Scale:", "1.0", "x");
    auto* hint = new wxStaticText(this, wxID_ANY, "e.g. 2.0 = double size,  0.5 = half size");
    hint->SetForegroundColour(wxColour(136, 136, 136));
    sizer->Add(hint, 0, wxLEFT | wxTOP, 14);
    // Without a size both labels stay null and no handler is bound; the two text getters then
    // return empty strings.
    if (size) {
        nowLabel = new wxStaticText(this, wxID_ANY, "Now: " + wxString::FromUTF8(SizeText(*size)));
        sizer->Add(nowLabel, 0, wxLEFT | wxRIGHT | wxTOP, 14);
        afterLabel = new wxStaticText(this, wxID_ANY, "");
        sizer->Add(afterLabel, 0, wxLEFT | wxRIGHT | wxTOP, 14);
        // Called directly because the initial "1.0" was set before the handler below is bound; it
        // also gives the label its text before FinishDialog measures it.
        ShowScaledSize();
        field->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            // Lets the event go on to other handlers after this one.
            event.Skip();
            ShowScaledSize();
        });
    }
    FinishDialog(this, sizer, field);
}

void ScaleDialog::ShowScaledSize() {
    if (!afterLabel || !size) return;
    float factor = 0.0f;
    if (!ParseDialogNumber(Text(field), factor)) {
        afterLabel->SetLabel("After: (not a number)");
        return;
    }
    // A typed 0 is previewed as 0.001, making a 100 mm side 0.1 mm, while 2 makes it 200 mm.
    const float f = std::max(factor, 0.001f);  // the smallest scale the tool applies
    afterLabel->SetLabel("After: " + wxString::FromUTF8(SizeText({size->x * f, size->y * f, size->z * f})));
}

wxString ScaleDialog::CurrentSizeText() const { return nowLabel ? nowLabel->GetLabel() : wxString(); }

wxString ScaleDialog::ScaledSizeText() const { return afterLabel ? afterLabel->GetLabel() : wxString(); }

float ScaleDialog::GetValue() const { return ParseScaleFactor(Text(field)); }
