// The feature cards of the left panel, one per kind of the kind table (Sprues, Runners, Gates,
// Vents, Ejectors): the place, edit, remove and clear buttons, and the collapsible settings with
// a type choice and number rows per card section, built from the table's sections and parameters.
// The fields show the document's parameters (FeatureParameters.cpp).
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/time.h>

#include <optional>

#include "widgets/Icons.h"
#include "mould/ToolHints.h"
#include "mould/FeatureKindOps.h"
#include "shell/MainFrame.h"
#include "widgets/Palette.h"
#include "widgets/RoundedButton.h"
#include "scene/ParameterCommands.h"
#include "project/ProjectSession.h"

namespace {

// Shortest time in milliseconds between two accepted clicks on a Settings toggle, measured from
// the last accepted click.
constexpr long long kSettingsToggleGuardMs = 200;

// Command ids for one card's buttons. BuildCardFrame puts them on the controls but binds no
// handlers to them.
struct CardIds {
    int place, edit, remove, clear;
};

// The identifiers the window tests and the button bindings use (mainid::KindButtons); none for a
// kind whose tools the viewport does not offer (its card then holds its settings only).
std::optional<CardIds> CardIdsOf(FeatureKind kind) {
    if (KindInfo(kind).placeIsTool && !OpsOf(kind).target) return std::nullopt;
    const mainid::KindButtonIds ids = mainid::KindButtons(kind);
    return CardIds{ids.place, ids.edit, ids.remove, ids.clear};
}

wxStaticText* MutedLabel(wxWindow* parent, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetForegroundColour(ColourTextMuted);
    label->SetFont(MakeUiFont(8));
    return label;
}

wxBitmapBundle Chevron(bool open) {
    return LoadSvgIcon(open ? "res/icons/chevron-down.svg" : "res/icons/chevron-right.svg", wxSize(12, 12), true);
}

}  // namespace

// Makes a button that stays pressed while its tool is active, and registers a setter under its id
// through which other code can set that state. The setter holds a plain pointer, so it must not
// run after the button is destroyed.
wxToggleButton* MainFrame::MakePlaceButton(wxWindow* parent, int id, const wxString& label) {
    auto* button = new wxToggleButton(parent, id, label, wxDefaultPosition, wxSize(-1, 32), wxBORDER_NONE);
    button->SetMinSize(wxSize(-1, 32));
    button->SetBackgroundColour(ColourAccent);
    button->SetForegroundColour(*wxWHITE);
    button->SetFont(MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD));
    button->SetToolTip(wxString::FromUTF8(ToolTipText(std::string(label.utf8_str()))));
    // The colour always follows the wanted state, also when a click already set the value.
    toolButtonSetters[id] = [button](bool on) {
        // A click has already flipped the native value, so it is written just when it differs.
        // SetValue sends no toggle event, so the setter does not trigger the button's own command.
        if (button->GetValue() != on) button->SetValue(on);
        button->SetBackgroundColour(on ? ColourAccentActive : ColourAccent);
        button->Refresh();
    };
    return button;
}

// The place button, then Edit, Remove and Clear all in one row.
static void AddToolButtons(MainFrame* frame, wxPanel* card, wxBoxSizer* sizer, const CardIds& ids, bool placeToggles,
                           const wxString& placeLabel) {
    wxWindow* place = nullptr;
    if (placeToggles) {
        place = frame->MakePlaceButton(card, ids.place, placeLabel);
    } else {
        auto* button = new RoundedButton(card, ids.place, placeLabel, wxDefaultPosition, wxSize(-1, 32));
        button->SetMinSize(wxSize(-1, 32));
        button->SetBackgroundColour(ColourAccent);
        button->SetForegroundColour(*wxWHITE);
        button->SetFont(MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD));
        button->SetToolTip(wxString::FromUTF8(ToolTipText(std::string(placeLabel.utf8_str()))));
        place = button;
    }
    sizer->Add(place, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    sizer->AddSpacer(6);

    auto* grid = new wxGridSizer(1, 3, 0, 4);
    const std::pair<int, const char*> small[] = {{ids.edit, "Edit"}, {ids.remove, "Remove"}, {ids.clear, "Clear all"}};
    for (const auto& [id, label] : small) {
        auto* button = new RoundedButton(card, id, label, wxDefaultPosition, wxSize(-1, 26));
        button->SetMinSize(wxSize(-1, 26));
        button->SetBackgroundColour(ColourFieldBackground);
        button->SetForegroundColour(*wxWHITE);
        button->SetFont(MakeUiFont(8));
        grid->Add(button, 0, wxEXPAND);
    }
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    sizer->AddSpacer(8);
}

// The card frame shared by all cards: title, place button, Edit/Remove/Clear all, the Settings
// toggle and the (hidden, empty) settings area. Returns the card; `area` receives the settings
// area.
static wxPanel* BuildCardFrame(MainFrame* frame, wxWindow* parent, const wxString& title, const wxString& placeLabel,
                               const std::optional<CardIds>& tools, bool placeToggles, const std::string& key,
                               wxPanel*& area, wxBoxSizer*& areaSizer) {
    auto* card = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
    card->SetBackgroundColour(ColourCard);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* heading = new wxStaticText(card, wxID_ANY, title);
    heading->SetForegroundColour(*wxWHITE);
    heading->SetFont(MakeUiFont(9, wxFONTWEIGHT_BOLD));
    sizer->Add(heading, 0, wxLEFT | wxTOP, 12);
    sizer->AddSpacer(6);

    // The tool buttons, for a kind the window offers tools for.
    if (tools) AddToolButtons(frame, card, sizer, *tools, placeToggles, placeLabel);

    auto* toggle =
        new wxToggleButton(card, wxID_ANY, "Settings", wxDefaultPosition, wxSize(-1, 22), wxBORDER_NONE | wxBU_LEFT);
    toggle->SetMinSize(wxSize(-1, 22));
    toggle->SetValue(false);
    toggle->SetBackgroundColour(ColourCard);
    toggle->SetForegroundColour(ColourHeading);
    toggle->SetFont(MakeUiFont(9));
    const wxBitmapBundle chevron = Chevron(false);
    if (chevron.IsOk()) {
        toggle->SetBitmap(chevron);
        toggle->SetBitmapPosition(wxRIGHT);
    }
    sizer->Add(toggle, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);

    area = new wxPanel(card);
    area->SetBackgroundColour(ColourCard);
    areaSizer = new wxBoxSizer(wxVERTICAL);
    area->SetSizer(areaSizer);
    area->Hide();
    sizer->Add(area, 0, wxEXPAND);

    card->SetSizer(sizer);

    MainFrame::CardSettings& settings = frame->cardSettings[key];
    settings.toggle = toggle;
    settings.area = area;
    toggle->Bind(wxEVT_TOGGLEBUTTON, [frame, key](wxCommandEvent&) { frame->OnSettingsToggle(key); });
    return card;
}

wxChoice* MainFrame::AddTypeRow(wxPanel* area, wxBoxSizer* areaSizer, const CardSection& section) {
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(MutedLabel(area, section.typeLabel), 0, wxALIGN_CENTER_VERTICAL);
    typeRow->AddStretchSpacer();
    auto* choice = new wxChoice(area, wxID_ANY, wxDefaultPosition, wxSize(122, -1));
    choice->SetBackgroundColour(ColourFieldBackground);
    choice->SetForegroundColour(ColourTextMuted);
    choice->Append(section.typeEntry);
    choice->SetSelection(0);
    typeRow->Add(choice, 0, wxALIGN_CENTER_VERTICAL);
    areaSizer->Add(typeRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    typeChoices[section.key] = choice;
    return choice;
}

wxPanel* MainFrame::AddNumberRows(wxPanel* area, wxBoxSizer* areaSizer, const CardSection& section) {
    auto* panel = new wxPanel(area);
    panel->SetBackgroundColour(ColourCard);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (const ParamInfo& info : ParamTable()) {
        if (std::string(info.section) != section.key) continue;
        const Param param = info.param;
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(MutedLabel(panel, info.label), 0, wxALIGN_CENTER_VERTICAL);
        row->AddStretchSpacer();
        auto* field =
            new wxTextCtrl(panel, wxID_ANY, info.initialText, wxDefaultPosition, wxSize(90, 22), wxTE_PROCESS_ENTER);
        field->SetBackgroundColour(ColourFieldBackground);
        field->SetForegroundColour(*wxWHITE);
        row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        auto* unit =
            new wxStaticText(panel, wxID_ANY, IsLength(info.param) ? wxString("mm") : wxString::FromUTF8("\xC2\xB0"));
        unit->SetForegroundColour(ColourHeading);
        unit->SetFont(MakeUiFont(8));
        unit->SetMinSize(wxSize(28, -1));
        row->Add(unit, 0, wxALIGN_CENTER_VERTICAL);
        if (IsLength(info.param)) unitLabels.push_back(unit);
        sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
        parameterFields[static_cast<size_t>(param)] = field;
        shownFieldTexts[static_cast<size_t>(param)] = info.initialText;
        // Enter and leaving the field accept what was typed (FeatureParameters.cpp).
        field->Bind(wxEVT_TEXT_ENTER, [this, p = param](wxCommandEvent&) { AcceptCardField(p); });
        field->Bind(wxEVT_KILL_FOCUS, [this, p = param](wxFocusEvent& event) {
            event.Skip();
            AcceptCardField(p);
        });
    }
    panel->SetSizer(sizer);
    areaSizer->Add(panel, 0, wxEXPAND | wxBOTTOM, section.rowsBottomBorder);
    return panel;
}

void MainFrame::BindTypeChoice(const std::string& key, const wxString& entry, wxPanel* rows) {
    wxChoice* choice = typeChoices[key];
    if (rows) {
        cardSettings[key].rows = rows;
        cardSettings[key].entry = entry;
    }
    choice->Bind(wxEVT_CHOICE, [this, choice, key](wxCommandEvent&) {
        SetFeatureType(session->Doc(), key, std::string(choice->GetStringSelection().utf8_str()));
        ShowTypeRows(key);
    });
}

void MainFrame::ShowTypeRows(const std::string& key) {
    const auto found = cardSettings.find(key);
    const auto choice = typeChoices.find(key);
    if (found == cardSettings.end() || !found->second.rows || choice == typeChoices.end()) return;
    wxPanel* rows = found->second.rows;
    rows->Show(choice->second->GetStringSelection() == found->second.entry);
    RelayoutCard(rows->GetParent());
}

// Lays out from the given window outwards and stops at the feature list. A window outside that
// list, such as the Arrange status, is followed up to the top of the window tree. A null window
// does nothing.
void MainFrame::RelayoutCard(wxWindow* window) {
    // The window, the card holding it and the scrolling list of cards.
    for (wxWindow* w = window; w; w = w->GetParent()) {
        w->Layout();
        if (w == featureCardsWindow) {
            // FitInside recomputes the scrollable size from the sizer; without it an opened card
            // could reach past the scroll range.
            featureCardsWindow->FitInside();
            break;
        }
    }
}

void MainFrame::OnSettingsToggle(const std::string& key) {
    CompleteLeftPanel();  // the area opens with its rows
    CardSettings& settings = cardSettings[key];
    if (!settings.toggle || !settings.area) return;
    const bool checked = settings.toggle->GetValue();
    const long long now = wxGetUTCTimeMillis().GetValue();
    // A second click within 200 ms is undone: the area stays as the first click left it.
    if (settings.lastToggleMs >= 0 && now - settings.lastToggleMs < kSettingsToggleGuardMs) {
        settings.toggle->SetValue(!checked);
        return;
    }
    settings.lastToggleMs = now;
    const wxBitmapBundle chevron = Chevron(checked);
    if (chevron.IsOk()) {
        settings.toggle->SetBitmap(chevron);
        settings.toggle->SetBitmapPosition(wxRIGHT);
    }
    settings.area->Show(checked);
    RelayoutCard(settings.area->GetParent());
}

wxPanel* MainFrame::CreateFeatureCard(wxWindow* parent, FeatureKind kind) {
    const FeatureKindInfo& info = KindInfo(kind);
    const std::string key = info.cardSections.front().key;
    wxPanel* area = nullptr;
    wxBoxSizer* areaSizer = nullptr;
    wxPanel* card = BuildCardFrame(this, parent, info.plural, std::string("Place ") + info.name, CardIdsOf(kind),
                                   info.placeIsTool, key, area, areaSizer);
    // The area is hidden until its toggle opens it: its rows come with the rest of the panel.
    if (leftPanelComplete)
        BuildCardSettings(kind, area, areaSizer);
    else
        pendingSettings.push_back({kind, area, areaSizer});
    return card;
}

void MainFrame::BuildCardSettings(FeatureKind kind, wxPanel* area, wxBoxSizer* areaSizer) {
    const FeatureKindInfo& info = KindInfo(kind);
    // Each section: its type row and its number rows; a divider before every later section.
    for (const CardSection& section : info.cardSections) {
        const bool first = &section == &info.cardSections.front();
        if (!first) {
            auto* divider = new wxPanel(area, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
            divider->SetMinSize(wxSize(-1, 1));
            divider->SetBackgroundColour(wxColour(42, 56, 74));
            areaSizer->Add(divider, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        }
        AddTypeRow(area, areaSizer, section);
        wxPanel* rows = AddNumberRows(area, areaSizer, section);
        // The card's own choice shows or hides its rows; a later section's rows always show.
        BindTypeChoice(section.key, section.typeEntry, first ? rows : nullptr);
    }
}
