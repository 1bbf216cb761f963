// The lower part of the fixture editor's tool column: the unit toggle, the Injection Points card
// and the defaults cards (Sprues, Runners, Gates, Vents, Ejectors), and reading them into a
// FixtureDefinition.
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "fixture_editor/FixtureCanvas.h"
#include "fixture_editor/FixtureEditor.h"
#include "fixture_editor/InjectionPointDialog.h"
#include "widgets/Palette.h"
#include "widgets/RoundedButton.h"

namespace {

// Hands the card's vertical sizer back through the reference, so the caller can stack rows under
// the heading. The card owns that sizer once SetSizer has run, so callers must not delete it.
wxPanel* MakeCard(wxWindow* parent, const wxString& title, wxBoxSizer*& sizer) {
    auto* card = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    card->SetBackgroundColour(ColourCard);
    sizer = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(card, wxID_ANY, title);
    heading->SetForegroundColour(*wxWHITE);
    heading->SetFont(MakeUiFont(9, wxFONTWEIGHT_BOLD));
    sizer->Add(heading, 0, wxTOP | wxLEFT, 12);
    sizer->AddSpacer(6);
    card->SetSizer(sizer);
    return card;
}

// Selects entry 0, so the caller must put its neutral entry first and pass at least one entry. The
// stretch spacer pushes the choice to the right edge, whatever the length of the label.
wxChoice* AddChoiceRow(wxWindow* parent, wxSizer* sizer, const wxString& label, const wxArrayString& entries) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    text->SetForegroundColour(ColourTextMuted);
    text->SetFont(MakeUiFont(8));
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxSize(122, -1), entries);
    choice->SetBackgroundColour(ColourFieldBackground);
    choice->SetForegroundColour(ColourTextMuted);
    choice->SetSelection(0);
    row->Add(choice, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 10);
    return choice;
}

// Returns the field and gives the unit label back through the last parameter, because SetMetric
// has to relabel it later, long after the row was built.
wxTextCtrl* AddNumberRow(wxWindow* parent, wxSizer* sizer, const wxString& label, const wxString& initial,
                         const wxString& unit, wxStaticText*& unitLabel) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    text->SetForegroundColour(ColourTextMuted);
    text->SetFont(MakeUiFont(8));
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    auto* field = new wxTextCtrl(parent, wxID_ANY, initial, wxDefaultPosition, wxSize(90, 22));
    field->SetBackgroundColour(ColourFieldBackground);
    field->SetForegroundColour(*wxWHITE);
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    unitLabel = new wxStaticText(parent, wxID_ANY, unit);
    unitLabel->SetForegroundColour(ColourHeading);
    unitLabel->SetFont(MakeUiFont(8));
    // A fixed minimum width keeps the number fields of a card in one column, although the unit
    // texts beside them differ in width.
    unitLabel->SetMinSize(wxSize(28, -1));
    row->Add(unitLabel, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 10);
    return field;
}

RoundedButton* SmallButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxSize& size) {
    auto* button = new RoundedButton(parent, id, label, wxDefaultPosition, size);
    // The minimum size is what the surrounding sizer respects. A width of -1, as in the Add
    // Injection Point button, leaves the width to the layout while the height stays at 26.
    button->SetMinSize(size);
    button->SetBackgroundColour(ColourFieldBackground);
    button->SetForegroundColour(*wxWHITE);
    return button;
}

// Field text leaves the widgets as UTF-8 and comes back through wxString::FromUTF8, so both
// directions must keep the same encoding.
std::string Text(const wxTextCtrl* field) { return std::string(field->GetValue().utf8_str()); }

}  // namespace

// ---- unit toggle ------------------------------------------------------------------------------

wxPanel* FixtureEditor::CreateUnitToggle(wxWindow* parent) {
    auto* toggle = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 22), wxTAB_TRAVERSAL | wxBORDER_NONE);
    toggle->SetBackgroundColour(ColourPanel);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // Stores the new panel and label in the members passed by reference, which RecolourSegments
    // and the hover handlers use later. The two stretch spacers centre the label vertically.
    auto segment = [toggle](const wxString& text, wxPanel*& panel, wxStaticText*& label) {
        panel = new wxPanel(toggle, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->AddStretchSpacer();
        label = new wxStaticText(panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        label->SetFont(MakeUiFont(9, wxFONTWEIGHT_BOLD));
        column->Add(label, 0, wxEXPAND | wxTOP | wxBOTTOM, 3);
        column->AddStretchSpacer();
        panel->SetSizer(column);
    };
    segment("Metric", metricSegment, metricLabel);
    auto* divider = new wxPanel(toggle, wxID_ANY, wxDefaultPosition, wxSize(1, -1));
    divider->SetBackgroundColour(ColourDivider);
    segment("Imperial", imperialSegment, imperialLabel);
    // Both segments have proportion 1 and share the width equally, while the divider with
    // proportion 0 keeps its single pixel.
    sizer->Add(metricSegment, 1, wxEXPAND);
    sizer->Add(divider, 0, wxEXPAND);
    sizer->Add(imperialSegment, 1, wxEXPAND);
    toggle->SetSizer(sizer);

    // Mouse events do not travel from a child window to its parent, so the same handlers are bound
    // to the panel and to the label on top of it. Without the second binding, clicks on the text
    // would do nothing.
    auto bindSegment = [this](wxWindow* target, bool isMetric) {
        target->Bind(wxEVT_LEFT_UP, [this, isMetric](wxMouseEvent& event) {
            SetMetric(isMetric);
            event.Skip();
        });
        target->Bind(wxEVT_ENTER_WINDOW, [this, isMetric](wxMouseEvent& event) {
            // Only the inactive segment lights up under the mouse; the active one keeps its colour
            // because clicking it changes nothing.
            if (metric != isMetric) {
                wxPanel* panel = isMetric ? metricSegment : imperialSegment;
                wxStaticText* label = isMetric ? metricLabel : imperialLabel;
                panel->SetBackgroundColour(ColourAccentHover);
                label->SetBackgroundColour(ColourAccentHover);
                panel->Refresh();
                label->Refresh();
            }
            event.Skip();
        });
        target->Bind(wxEVT_LEAVE_WINDOW, [this, isMetric](wxMouseEvent& event) {
            // Restores the normal colours from the current unit. After a click the segment is the
            // active one, and SetMetric has already painted it, so leaving it needs no repaint.
            if (metric != isMetric) RecolourSegments();
            event.Skip();
        });
    };
    for (wxWindow* w : {static_cast<wxWindow*>(metricSegment), static_cast<wxWindow*>(metricLabel)})
        bindSegment(w, true);
    for (wxWindow* w : {static_cast<wxWindow*>(imperialSegment), static_cast<wxWindow*>(imperialLabel)})
        bindSegment(w, false);
    // The first painting has to wait until both segments exist, since it sets the colours of each
    // from the current value of metric.
    RecolourSegments();
    return toggle;
}

void FixtureEditor::RecolourSegments() {
    auto paint = [](wxPanel* panel, wxStaticText* label, bool active) {
        // A segment that has not been created yet is skipped, so the unit can be changed before
        // the toggle is built.
        if (!panel || !label) return;
        const wxColour& background = active ? ColourAccentActive : ColourAccent;
        panel->SetBackgroundColour(background);
        label->SetBackgroundColour(background);
        label->SetForegroundColour(active ? ColourTextOnAccent : ColourText);
        panel->Refresh();
        label->Refresh();
    };
    paint(metricSegment, metricLabel, metric);
    paint(imperialSegment, imperialLabel, !metric);
}

void FixtureEditor::SetMetric(bool wanted) {
    // Leaving early when the unit is unchanged matters for the numbers too: the loop below would
    // otherwise convert texts that are already in the wanted unit.
    if (wanted == metric) return;
    // The new unit is stored first because both the repainting and the conversion below read it
    // from metric.
    metric = wanted;
    RecolourSegments();
    const wxString unit = metric ? "mm" : "in";
    // lengthFields and unitLabels run in parallel: AddDefaultsBlock pushes one of each per length
    // field, so index i means the same row in both. Fields that are not lengths are in neither
    // list and keep their text and unit.
    for (size_t i = 0; i < lengthFields.size(); ++i) {
        if (i < unitLabels.size()) unitLabels[i]->SetLabel(unit);
        // When the conversion yields no value, the text stays as the user typed it. ChangeValue
        // replaces the text without sending a text event, unlike SetValue.
        if (auto converted = ConvertLengthText(Text(lengthFields[i]), metric))
            lengthFields[i]->ChangeValue(wxString::FromUTF8(*converted));
    }
}

// ---- defaults cards ---------------------------------------------------------------------------

void FixtureEditor::AddDefaultsBlock(wxWindow* card, wxSizer* sizer, DefaultsBlock block) {
    const DefaultsBlockSpec& spec = SpecOf(block);
    // The first access creates the entry for this block, which makes it visible to the lookups and
    // to the loops that read and show the cards. Call this once per block, because a second call
    // would append its fields to the same list again.
    BlockControls& controls = blocks[block];
    wxArrayString entries;
    // Index 0 means no override everywhere in this class; an index above 0 names a type. Inserting
    // an entry before this one would break OnBlockChoice, ReadCardsInto and ShowDefaults.
    entries.Add("No Override");
    entries.Add(wxString::FromUTF8(spec.entry));
    controls.choice = AddChoiceRow(card, sizer, spec.choiceLabel, entries);
    controls.details = new wxPanel(card, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    controls.details->SetBackgroundColour(ColourCard);
    auto* detailsSizer = new wxBoxSizer(wxVERTICAL);
    for (const DefaultsFieldSpec& field : spec.fields) {
        wxStaticText* unitLabel = nullptr;
        // Length rows start out labelled in millimetres whatever metric says, so the cards have to
        // be built while the metric unit is in effect. A later SetMetric(false) then converts
        // texts and labels together.
        const wxString unit = field.isLength ? wxString("mm") : wxString::FromUTF8("\xC2\xB0");
        wxTextCtrl* text =
            AddNumberRow(controls.details, detailsSizer, field.label, field.initialText, unit, unitLabel);
        // The order follows spec.fields, and the values are later exchanged by position, not by
        // label.
        controls.fields.push_back(text);
        if (field.isLength) {
            lengthFields.push_back(text);
            unitLabels.push_back(unitLabel);
        }
    }
    detailsSizer->AddSpacer(4);
    controls.details->SetSizer(detailsSizer);
    // Hidden at first to match the preselected entry 0; OnBlockChoice or ShowDefaults reveals the
    // fields.
    controls.details->Hide();
    sizer->Add(controls.details, 0, wxEXPAND, 0);
    // The handler captures the block and looks its controls up when the event arrives, so it holds
    // no reference into the map.
    controls.choice->Bind(wxEVT_CHOICE, [this, block](wxCommandEvent&) { OnBlockChoice(block); });
}

void FixtureEditor::OnBlockChoice(DefaultsBlock block) {
    BlockControls& controls = blocks[block];
    controls.details->Show(controls.choice->GetSelection() != 0);
    // Showing or hiding the details changes the height of the card, so the layout is redone from
    // the card upwards.
    FitCardsFrom(controls.details->GetParent());
}

// Walks up the parents and lays out each one until it meets the scrolled window. There FitInside
// recomputes the scrollable area, so the scrollbar matches the new card height, and the walk ends
// because the window's own size does not change. With no scrolled ancestor it continues to the
// topmost parent.
void FixtureEditor::FitCardsFrom(wxWindow* window) {
    for (wxWindow* w = window; w; w = w->GetParent()) {
        if (auto* scrolled = wxDynamicCast(w, wxScrolledWindow)) {
            scrolled->FitInside();
            scrolled->Layout();
            break;
        }
        w->Layout();
    }
}

wxPanel* FixtureEditor::CreateSpruesContent(wxWindow* parent) {
    wxBoxSizer* sizer = nullptr;
    wxPanel* card = MakeCard(parent, "Sprues", sizer);
    AddDefaultsBlock(card, sizer, DefaultsBlock::Sprue);
    sizer->AddSpacer(10);
    return card;
}

wxPanel* FixtureEditor::CreateRunnersContent(wxWindow* parent) {
    wxBoxSizer* sizer = nullptr;
    wxPanel* card = MakeCard(parent, "Runners", sizer);
    AddDefaultsBlock(card, sizer, DefaultsBlock::Runner);
    sizer->AddSpacer(10);
    return card;
}

wxPanel* FixtureEditor::CreateGatesContent(wxWindow* parent) {
    wxBoxSizer* sizer = nullptr;
    wxPanel* card = MakeCard(parent, "Gates", sizer);
    // This card holds two blocks, Gate above the line and SubRunner below it. Each has its own
    // entry in blocks, so they are switched, read and shown independently.
    AddDefaultsBlock(card, sizer, DefaultsBlock::Gate);
    sizer->AddSpacer(6);
    auto* line = new wxPanel(card, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
    line->SetBackgroundColour(ColourDivider);
    sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    AddDefaultsBlock(card, sizer, DefaultsBlock::SubRunner);
    sizer->AddSpacer(10);
    return card;
}

wxPanel* FixtureEditor::CreateVentsContent(wxWindow* parent) {
    wxBoxSizer* sizer = nullptr;
    wxPanel* card = MakeCard(parent, "Vents", sizer);
    AddDefaultsBlock(card, sizer, DefaultsBlock::Vent);
    sizer->AddSpacer(10);
    return card;
}

wxPanel* FixtureEditor::CreateEjectorsContent(wxWindow* parent) {
    wxBoxSizer* sizer = nullptr;
    wxPanel* card = MakeCard(parent, "Ejectors", sizer);
    AddDefaultsBlock(card, sizer, DefaultsBlock::Ejector);
    sizer->AddSpacer(10);
    return card;
}

wxChoice* FixtureEditor::BlockChoice(DefaultsBlock block) const {
    // Uses find because indexing would insert an empty entry, which a const method cannot do. A
    // block without a card gives null, so callers must check the result.
    const auto it = blocks.find(block);
    return it == blocks.end() ? nullptr : it->second.choice;
}

const std::vector<wxTextCtrl*>& FixtureEditor::BlockFields(DefaultsBlock block) const {
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::vector<wxTextCtrl*> none;
    const auto it = blocks.find(block);
    return it == blocks.end() ? none : it->second.fields;
}

wxPanel* FixtureEditor::BlockDetails(DefaultsBlock block) const {
    const auto it = blocks.find(block);
    return it == blocks.end() ? nullptr : it->second.details;
}

// Visits each block that has been built and passes its texts on as typed, together with metric,
// which tells ReadDefaultsBlock the unit they are in.
void FixtureEditor::ReadCardsInto(FixtureDefinition& fixture) const {
    for (const auto& [block, controls] : blocks) {
        DefaultsBlockInput input;
        input.selection = controls.choice->GetSelection();
        // With entry 0 selected the entry text stays empty. The field texts are collected either
        // way, even while their panel is hidden, so the selection is what tells an override from
        // none.
        if (input.selection > 0) input.entry = std::string(controls.choice->GetString(input.selection).utf8_str());
        for (const wxTextCtrl* field : controls.fields) input.fields.push_back(Text(field));
        ReadDefaultsBlock(block, input, metric, fixture);
    }
}

// The reverse of ReadCardsInto: the texts are produced for the unit currently shown, so neither
// the toggle nor the unit labels need to change.
void FixtureEditor::ShowDefaults(const FixtureDefinition& fixture) {
    for (auto& [block, controls] : blocks) {
        const DefaultsBlockInput input = DefaultsBlockFromFixture(block, fixture, metric);
        if (input.selection > 0) {
            const wxString entry = wxString::FromUTF8(input.entry);
            // The search is case sensitive. With the two standard entries at 0 and 1, an unknown
            // type is appended at index 2 and selected; a later call with the same type finds it
            // there and adds no duplicate.
            int index = controls.choice->FindString(entry, true);
            if (index == wxNOT_FOUND) index = controls.choice->Append(entry);  // a type this card does not offer
            controls.choice->SetSelection(index);
        } else {
            controls.choice->SetSelection(0);
        }
        // Stops at the shorter of the two lists, so a surplus field keeps its present text.
        for (size_t i = 0; i < controls.fields.size() && i < input.fields.size(); ++i)
            controls.fields[i]->ChangeValue(wxString::FromUTF8(input.fields[i]));
        // Setting the selection from code sends no choice event, so OnBlockChoice does not run and
        // the details have to be shown or hidden here.
        controls.details->Show(input.selection > 0);
    }
    // One layout after the loop serves all the blocks, instead of one for each.
    if (cardsWindow) {
        cardsWindow->Layout();
        cardsWindow->FitInside();
    }
}

// ---- injection points -------------------------------------------------------------------------

wxPanel* FixtureEditor::CreateInjectionPointsContent(wxWindow* parent) {
    wxBoxSizer* sizer = nullptr;
    wxPanel* card = MakeCard(parent, "Injection Points", sizer);
    // The rows get a panel of their own so that RebuildInjectionList can destroy its children
    // without touching the heading or the button. It stays empty until that method first runs.
    injectionListPanel = new wxPanel(card, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    injectionListPanel->SetBackgroundColour(ColourCard);
    injectionListPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
    sizer->Add(injectionListPanel, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 10);
    sizer->Add(SmallButton(card, fixtureid::AddInjectionPoint, "Add Injection Point", wxSize(-1, 26)), 0,
               wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(10);
    return card;
}

void FixtureEditor::RebuildInjectionList() {
    if (!injectionListPanel) return;
    wxSizer* sizer = injectionListPanel->GetSizer();
    // Clear(false) only empties the sizer; the windows are destroyed once, by the following call.
    // Passing true would also make the sizer delete them.
    sizer->Clear(false);
    injectionListPanel->DestroyChildren();

    if (injectionPoints.empty()) {
        auto* none = new wxStaticText(injectionListPanel, wxID_ANY, "No injection points");
        none->SetForegroundColour(ColourHeading);
        none->SetFont(MakeUiFont(8));
        sizer->Add(none, 0, wxTOP | wxBOTTOM, 4);
    }
    for (size_t i = 0; i < injectionPoints.size(); ++i) {
        const InjectionPoint& point = injectionPoints[i];
        auto* row = new wxPanel(injectionListPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTAB_TRAVERSAL | wxBORDER_NONE);
        row->SetBackgroundColour(ColourCard);
        auto* rowSizer = new wxBoxSizer(wxVERTICAL);
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        auto* name = new wxStaticText(row, wxID_ANY, wxString::FromUTF8(InjectionPointName(point)), wxDefaultPosition,
                                      wxDefaultSize, wxST_ELLIPSIZE_END);
        name->SetForegroundColour(*wxWHITE);
        name->SetFont(MakeUiFont(8));
        top->Add(name, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        auto* edit = SmallButton(row, wxID_ANY, "Edit", wxSize(44, 22));
        top->Add(edit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        auto* remove = SmallButton(row, wxID_ANY, "Remove", wxSize(56, 22));
        top->Add(remove, 0, wxALIGN_CENTER_VERTICAL);
        // The handlers keep the position by value, which stays right because each change to the
        // list rebuilds all rows. After removing index 1 of three points, the former index 2 gets
        // a new row with index 1.
        const int index = static_cast<int>(i);
        // Deferred: the handlers rebuild the list, which destroys the button being clicked.
        edit->Bind(wxEVT_BUTTON,
                   [this, index](wxCommandEvent&) { CallAfter([this, index] { OnEditInjectionPoint(index); }); });
        remove->Bind(wxEVT_BUTTON,
                     [this, index](wxCommandEvent&) { CallAfter([this, index] { OnRemoveInjectionPoint(index); }); });
        rowSizer->Add(top, 0, wxEXPAND);
        auto* position = new wxStaticText(row, wxID_ANY, InjectionPointPositionText(point));
        position->SetForegroundColour(ColourHeading);
        position->SetFont(MakeUiFont(8));
        rowSizer->Add(position, 0, wxTOP, 2);
        row->SetSizer(rowSizer);
        sizer->Add(row, 0, wxEXPAND | wxBOTTOM, 8);
    }
    injectionListPanel->Layout();
    // The number of rows decides the height of the card, so the windows above it are laid out
    // again as well.
    FitCardsFrom(injectionListPanel->GetParent());
    // The canvas receives the complete list on each rebuild, so a change to injectionPoints
    // reaches both the card and the drawing through this one method.
    if (canvas) canvas->SetInjectionPoints(injectionPoints);
}

void FixtureEditor::OnAddInjectionPoint(wxCommandEvent&) {
    InjectionPointDialog dialog(this, "Add Injection Point", InjectionPoint{});
    // Any result other than OK leaves the list as it was, with no rebuild.
    if (RunDialog(dialog) != wxID_OK) return;
    const InjectionPoint typed = dialog.GetPoint();
    // The typed values go through MakeInjectionPoint here and when editing, so added and edited
    // points are built the same way.
    injectionPoints.push_back(MakeInjectionPoint(typed.label, typed.x, typed.y, typed.z));
    RebuildInjectionList();
}

void FixtureEditor::OnEditInjectionPoint(int index) {
    // The call arrives deferred, after the click has been handled, so the index is checked against
    // the list as it is now.
    if (index < 0 || static_cast<size_t>(index) >= injectionPoints.size()) return;
    InjectionPointDialog dialog(this, "Edit Injection Point", injectionPoints[static_cast<size_t>(index)]);
    if (RunDialog(dialog) != wxID_OK) return;
    const InjectionPoint typed = dialog.GetPoint();
    // Replaces the point in its place, so the order of the list is kept.
    injectionPoints[static_cast<size_t>(index)] = MakeInjectionPoint(typed.label, typed.x, typed.y, typed.z);
    RebuildInjectionList();
}

void FixtureEditor::OnRemoveInjectionPoint(int index) {
    if (index < 0 || static_cast<size_t>(index) >= injectionPoints.size()) return;
    // Erasing moves the later points down by one, which makes the indices held by their rows stale
    // until the rebuild below replaces them.
    injectionPoints.erase(injectionPoints.begin() + index);
    RebuildInjectionList();
}
