// Arrange (a model tool, also on the key A), Seat on Parting Plane and Auto Orient (model tools),
// Auto Feed and Auto Ejectors (the Auto Feed card of the feature cards): the core runs them on the
// viewport's document with the cards' parameters; this file adds the buttons, the status lines
// and the display refresh.
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "mould/AutoTools.h"
#include "mould/CoolingChannels.h"
#include "mould/FeatureGeometry.h"
#include "project/ProjectSession.h"
#include "mould/ToolHints.h"
#include "scene/Arrange.h"
#include "scene/AutoOrient.h"
#include "scene/PartFit.h"
#include "scene/SeatParts.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"
#include "widgets/ChannelDialog.h"
#include "widgets/Palette.h"
#include "widgets/RoundedButton.h"

namespace {

// A status line of three lines' height whatever it says: a line that appears or grows must not
// move the cards below it under a remembered click. A longer text shows whole in its tooltip.
constexpr int kStatusLines = 3;

wxStaticText* StatusLabel(wxWindow* parent) {
    auto* label = new wxStaticText(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    label->SetForegroundColour(ColourTextMuted);
    label->SetFont(MakeUiFont(8));
    label->SetMinSize(wxSize(1, kStatusLines * label->GetCharHeight() + 2));
    label->SetMaxSize(wxSize(-1, kStatusLines * label->GetCharHeight() + 2));
    return label;
}

RoundedButton* AccentButton(wxWindow* parent, int id, const wxString& label) {
    auto* button = new RoundedButton(parent, id, label, wxDefaultPosition, wxSize(-1, 32));
    button->SetMinSize(wxSize(-1, 32));
    button->SetBackgroundColour(ColourAccent);
    button->SetForegroundColour(*wxWHITE);
    button->SetFont(MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD));
    button->SetToolTip(wxString::FromUTF8(ToolTipText(std::string(label.utf8_str()))));
    return button;
}

}  // namespace

wxWindow* MainFrame::CreateArrangeStatus(wxWindow* parent) {
    auto* strip = new wxPanel(parent);
    strip->SetBackgroundColour(parent->GetBackgroundColour());
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    arrangeStatus = StatusLabel(strip);
    sizer->Add(arrangeStatus, 1, wxALIGN_TOP);
    auto* fit = new RoundedButton(strip, mainid::ScaleToFit, "Scale to Fit", wxDefaultPosition, wxSize(92, 26));
    fit->SetMinSize(wxSize(92, 26));
    fit->SetBackgroundColour(ColourAccent);
    fit->SetForegroundColour(*wxWHITE);
    fit->SetFont(MakeUiFont(8, wxFONTWEIGHT_SEMIBOLD));
    fit->SetToolTip("Scale the part into the mould block and centre it there (one step, Ctrl+Z undoes it)");
    fit->Hide();
    scaleToFitButton = fit;
    sizer->Add(fit, 0, wxALIGN_TOP | wxLEFT, 6);
    strip->SetSizer(sizer);
    return strip;
}

wxPanel* MainFrame::CreateAutoFeedContent(wxWindow* parent) {
    auto* card = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
    card->SetBackgroundColour(ColourCard);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(card, wxID_ANY, "Auto Feed");
    heading->SetForegroundColour(*wxWHITE);
    heading->SetFont(MakeUiFont(9, wxFONTWEIGHT_BOLD));
    sizer->Add(heading, 0, wxLEFT | wxTOP, 12);
    sizer->AddSpacer(6);
    // The automatic placements with a button of their own here (the others are in the Mould menu).
    int buttons = 0;
    for (const AutoToolInfo& tool : kAutoTools) buttons += tool.buttonTip ? 1 : 0;
    auto* row = new wxGridSizer(1, buttons, 0, 4);
    for (const AutoToolInfo& tool : kAutoTools)
        if (tool.buttonTip) row->Add(AccentButton(card, mainid::AutoToolId(tool.tool), tool.name), 0, wxEXPAND);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    autoFeedStatus = StatusLabel(card);
    sizer->Add(autoFeedStatus, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->AddSpacer(10);
    card->SetSizer(sizer);
    return card;
}

void MainFrame::BindAutoLayoutCommands() {
    const std::pair<int, std::function<void()>> commands[] = {
        {mainid::ScaleToFit, [this] { RunScaleToFit(); }},
        {mainid::Arrange, [this] { RunArrange(); }},
        {mainid::SeatOnPartingPlane, [this] { RunSeatOnPartingPlane(); }},
        {mainid::AutoOrient, [this] { RunAutoOrient(); }},
        {mainid::TypeChannel, [this] { RunChannelDialog(); }}};
    for (const auto& [id, run] : commands) {
        Bind(
            wxEVT_BUTTON, [run = run](wxCommandEvent&) { run(); }, id);
        Bind(
            wxEVT_MENU, [run = run](wxCommandEvent&) { run(); }, id);
    }
    for (const AutoToolInfo& tool : kAutoTools) {
        const int id = mainid::AutoToolId(tool.tool);
        Bind(
            wxEVT_BUTTON, [this, &tool](wxCommandEvent&) { RunAutoTool(tool); }, id);
        Bind(
            wxEVT_MENU, [this, &tool](wxCommandEvent&) { RunAutoTool(tool); }, id);
    }
    // A (no modifier) arranges, unless a text field takes the key.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if ((key == 'A' || key == 'a') && !event.HasAnyModifiers() && !dynamic_cast<wxTextCtrl*>(FindFocus())) {
            RunArrange();
            return;
        }
        event.Skip();
    });
}

void MainFrame::ShowAutoLayoutStatus(wxStaticText* label, const std::string& text) {
    autoLayoutStatus = text;
    // A new status line ends a Scale to Fit offer; OfferScaleToFit makes it again after its own.
    scaleToFitModel = 0;
    if (scaleToFitButton && scaleToFitButton->IsShown()) {
        scaleToFitButton->Hide();
        scaleToFitButton->GetParent()->Layout();
    }
    for (wxStaticText* l : {arrangeStatus, autoFeedStatus}) {
        if (!l) continue;
        const wxString shown = l == label ? wxString::FromUTF8(text) : wxString();
        l->SetLabel(shown);
        l->SetToolTip(shown);
        l->Wrap(260);
        l->Refresh();
    }

}

void MainFrame::OfferScaleToFit(int modelIndex) {
    if (!viewport || modelIndex < 0 || static_cast<size_t>(modelIndex) >= viewport->models.size()) return;
    const PartFit fit = CheckPartFit(viewport->Document(), modelIndex);
    if (fit.status.empty()) return;
    ShowAutoLayoutStatus(arrangeStatus, fit.status);
    scaleToFitModel = viewport->models[static_cast<size_t>(modelIndex)].id;
    if (scaleToFitButton) {
        scaleToFitButton->Show();
        scaleToFitButton->GetParent()->Layout();
    }
    arrangeStatus->SetLabel(wxString::FromUTF8(fit.status));
    arrangeStatus->Wrap(170);
}

void MainFrame::RunScaleToFit() {
    if (!viewport) return;
    int index = -1;
    for (size_t k = 0; k < viewport->models.size() && scaleToFitModel != 0; ++k)
        if (viewport->models[k].id == scaleToFitModel) index = static_cast<int>(k);
    // Without a standing offer the menu item fits the one selected part.
    if (index < 0 && viewport->selection.size() == 1) index = viewport->selection.front();
    if (index < 0) {
        ShowAutoLayoutStatus(arrangeStatus, "Select one part to scale it to fit the mould block");
        return;
    }
    ReleaseToolsAndIdle();
    const std::string name = std::filesystem::path(viewport->models[static_cast<size_t>(index)].path).filename().string();
    const VentParameters vents = VentParametersOf(GetParameters());
    const bool scaled = session->Doc().Edit("Scale to Fit", [&](SceneDocument& s) {
        if (!ScaleToFit(s, index)) return false;
        UpdateAttachedFeatures(s, index, vents);
        return true;
    });
    if (!scaled) {
        ShowAutoLayoutStatus(arrangeStatus, (name.empty() ? std::string("The part") : name) + " fits the mould block");
        return;
    }
    const PartFit fit = CheckPartFit(viewport->Document(), index);
    ShowAutoLayoutStatus(arrangeStatus, (name.empty() ? std::string("The part") : name) + " is now " +
                                            SizeText(fit.partSize) + ", inside the mould block");
}

void MainFrame::RunArrange() {
    if (!viewport) return;
    ReleaseToolsAndIdle();
    ArrangeResult result;
    session->Doc().Edit("Arrange", [&](SceneDocument& s) {
        result = ArrangeParts(s, GetParameters());
        return !result.placed.empty();
    });
    ShowAutoLayoutStatus(arrangeStatus, result.status);
}

void MainFrame::RunSeatOnPartingPlane() {
    if (!viewport) return;
    ReleaseToolsAndIdle();
    SeatResult result;
    // One step, and none when every part already sat at its height.
    session->Doc().EditIfChanged("Seat on Parting Plane",
                  [&](SceneDocument& s) { result = SeatParts(s, GetParameters()); });
    ShowAutoLayoutStatus(arrangeStatus, result.status);
}

void MainFrame::RunAutoOrient() {
    if (!viewport) return;
    ReleaseToolsAndIdle();
    OrientResult result;
    session->Doc().EditIfChanged("Auto Orient",
                  [&](SceneDocument& s) { result = AutoOrientParts(s, GetParameters()); });
    ShowAutoLayoutStatus(arrangeStatus, result.status);
}

void MainFrame::RunAutoTool(const AutoToolInfo& tool) {
    if (!viewport) return;
    ReleaseToolsAndIdle();
    AutoToolOutcome outcome;
    session->Doc().Edit(tool.name, [&](SceneDocument& s) {
        outcome = tool.run(s, GetParameters());
        return outcome.placed;
    });
    ShowAutoLayoutStatus(autoFeedStatus, outcome.status);
}

void MainFrame::RunChannelDialog() {
    if (!viewport) return;
    ReleaseToolsAndIdle();
    ChannelDialog dialog(this, units);
    if (RunToolDialog(dialog) != wxID_OK) return;
    const Channel channel = dialog.GetChannel();
    session->Doc().Edit(kPlaceChannelStep, [&](SceneDocument& s) { return AddChannel(s, channel); });
}
