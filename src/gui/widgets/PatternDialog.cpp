/*
 * Builds the Pattern dialog and turns its controls into PatternSettings. The constructor adds the
 * type choice and one panel per type, and both panels stay in the sizer: switching types only
 * shows one and hides the other, so texts typed for the hidden type are kept. The choice and the
 * two over-ride boxes lead to ShowPanelsForState, which derives the visibility from the controls'
 * current state. GetSettings hands over every field, hidden ones included, and leaves reading the
 * numbers to ParsePatternSettings.
 */
#include "widgets/PatternDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "platform/window/WindowCorners.h"

namespace {

// A row: the label (width 120, right border 6), a control and, when given, the unit.
wxBoxSizer* Row(wxWindow* parent, const wxString& label, wxWindow* control, const wxString& unit = "") {
    // The control must already be a child of `parent`: a sizer positions windows but does not
    // reparent them.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(120, -1)), 0,
             wxRIGHT | wxALIGN_CENTER_VERTICAL, 6);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    if (!unit.empty()) row->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    return row;
}

wxTextCtrl* Field(wxWindow* parent, const wxString& text) {
    return new wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, wxSize(120, -1));
}

// The temporary UTF-8 buffer is copied into the string before it goes away.
std::string Text(const wxTextCtrl* field) { return std::string(field->GetValue().utf8_str()); }

}  // namespace

PatternDialog::PatternDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Pattern", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    type = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(120, -1));
    type->Append("Circular");
    type->Append("Grid");
    // A new wxChoice has nothing selected. Index 0 agrees with the panels as built, the circular
    // one shown and the grid hidden, and SetSelection sends no event.
    type->SetSelection(0);
    sizer->Add(Row(this, "Type:", type), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 14);

    AddCircularPanel(sizer);
    AddGridPanel(sizer);

    sizer->AddSpacer(14);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 14);
    SetSizer(sizer);

    // The over-ride boxes exist only once the two Add calls have run, so the binding has to follow
    // them.
    type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowPanelsForState(); });
    radiusOverride->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowPanelsForState(); });
    sizeOverride->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowPanelsForState(); });

    // Hidden panels take no room, so the dialog opens at the height of the circular fields;
    // centring needs that final size.
    Fit();
    CentreOnParent(wxBOTH);
    RequestRoundedCorners(this);
    count->SetFocus();
    count->SelectAll();
}

void PatternDialog::AddCircularPanel(wxBoxSizer* sizer) {
    // Circular: number, radius over-ride with its radius, rotate copies.
    circularPanel = new wxPanel(this);
    auto* circular = new wxBoxSizer(wxVERTICAL);
    count = Field(circularPanel, "4");
    circular->Add(Row(circularPanel, "Number:", count), 0, wxEXPAND | wxTOP, 10);
    radiusOverride = new wxCheckBox(circularPanel, wxID_ANY, "Radius over-ride");
    circular->Add(radiusOverride, 0, wxTOP, 10);
    radiusPanel = new wxPanel(circularPanel);
    auto* radiusSizer = new wxBoxSizer(wxVERTICAL);
    radius = Field(radiusPanel, "50.0");
    radiusSizer->Add(Row(radiusPanel, "Pattern radius:", radius, "mm"), 0, wxEXPAND | wxTOP, 8);
    radiusPanel->SetSizer(radiusSizer);
    // Starts hidden to agree with the unticked box, since the constructor does not call
    // ShowPanelsForState.
    radiusPanel->Hide();
    circular->Add(radiusPanel, 0, wxEXPAND);
    rotateCopies = new wxCheckBox(circularPanel, wxID_ANY, "Rotate copies");
    rotateCopies->SetValue(true);
    circular->Add(rotateCopies, 0, wxTOP, 10);
    circularPanel->SetSizer(circular);
    sizer->Add(circularPanel, 0, wxEXPAND | wxLEFT | wxRIGHT, 14);
}

void PatternDialog::AddGridPanel(wxBoxSizer* sizer) {
    // Grid: numbers across and down, mirroring, length and width over-ride.
    gridPanel = new wxPanel(this);
    auto* grid = new wxBoxSizer(wxVERTICAL);
    countX = Field(gridPanel, "2");
    grid->Add(Row(gridPanel, "Number horizontal:", countX), 0, wxEXPAND | wxTOP, 10);
    countZ = Field(gridPanel, "2");
    grid->Add(Row(gridPanel, "Number vertical:", countZ), 0, wxEXPAND | wxTOP, 10);
    mirrorX = new wxCheckBox(gridPanel, wxID_ANY, "Mirror horizontal");
    grid->Add(mirrorX, 0, wxTOP, 10);
    mirrorZ = new wxCheckBox(gridPanel, wxID_ANY, "Mirror vertical");
    grid->Add(mirrorZ, 0, wxTOP, 6);
    sizeOverride = new wxCheckBox(gridPanel, wxID_ANY, "Length/width over-ride");
    grid->Add(sizeOverride, 0, wxTOP, 10);
    sizePanel = new wxPanel(gridPanel);
    auto* sizeSizer = new wxBoxSizer(wxVERTICAL);
    length = Field(sizePanel, "100.0");
    sizeSizer->Add(Row(sizePanel, "Length over-ride:", length, "mm"), 0, wxEXPAND | wxTOP, 8);
    width = Field(sizePanel, "100.0");
    sizeSizer->Add(Row(sizePanel, "Width over-ride:", width, "mm"), 0, wxEXPAND | wxTOP, 8);
    sizePanel->SetSizer(sizeSizer);
    sizePanel->Hide();
    grid->Add(sizePanel, 0, wxEXPAND);
    gridPanel->SetSizer(grid);
    gridPanel->Hide();
    sizer->Add(gridPanel, 0, wxEXPAND | wxLEFT | wxRIGHT, 14);
}

void PatternDialog::ShowPanelsForState() {
    // Circular is index 0; Grid (1) and no selection (-1) both count as the grid, the same split
    // GetSettings makes.
    const bool circularType = type->GetSelection() == 0;
    circularPanel->Show(circularType);
    gridPanel->Show(!circularType);
    // The nested panels follow their boxes even while the panel around them is hidden, so they are
    // right as soon as the type is switched back.
    radiusPanel->Show(radiusOverride->GetValue());
    sizePanel->Show(sizeOverride->GetValue());
    // Works from the inside out: showing a child does not rearrange its siblings, so each panel is
    // laid out before the dialog, and Fit then grows or shrinks the window.
    circularPanel->Layout();
    gridPanel->Layout();
    Layout();
    Fit();
}

PatternSettings PatternDialog::GetSettings() const {
    PatternFieldTexts texts;
    texts.count = Text(count);
    texts.radius = Text(radius);
    texts.countX = Text(countX);
    texts.countZ = Text(countZ);
    texts.length = Text(length);
    texts.width = Text(width);
    // The ticks travel beside the texts: with the radius box unticked, the hidden field's "50.0"
    // is still passed, together with a false flag.
    return ParsePatternSettings(type->GetSelection() == 0 ? 0 : 1, texts, radiusOverride->GetValue(),
                                rotateCopies->GetValue(), mirrorX->GetValue(), mirrorZ->GetValue(),
                                sizeOverride->GetValue());
}
