// Arrange (a model tool, also on the key A), Seat on Parting Plane (a model tool), Auto Feed and Auto Ejectors (the Auto Feed card of
// the feature cards): the core runs them on the viewport's document with the cards' parameters;
// this file adds the buttons, the status lines and the display refresh.
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "mould/AutoFeed.h"
#include "scene/Arrange.h"
#include "scene/SeatParts.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"
#include "widgets/Palette.h"
#include "widgets/RoundedButton.h"

namespace {

wxStaticText* StatusLabel(wxWindow* parent) {
    auto* label = new wxStaticText(parent, wxID_ANY, "");
    label->SetForegroundColour(ColourTextMuted);
    label->SetFont(MakeUiFont(8));
    return label;
}

RoundedButton* AccentButton(wxWindow* parent, int id, const wxString& label) {
    auto* button = new RoundedButton(parent, id, label, wxDefaultPosition, wxSize(-1, 32));
    button->SetMinSize(wxSize(-1, 32));
    button->SetBackgroundColour(ColourAccent);
    button->SetForegroundColour(*wxWHITE);
    button->SetFont(MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD));
    return button;
}

}  // namespace

wxStaticText* MainFrame::CreateArrangeStatus(wxWindow* parent) {
    arrangeStatus = StatusLabel(parent);
    arrangeStatus->Hide();
    return arrangeStatus;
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
    auto* row = new wxGridSizer(1, 2, 0, 4);
    row->Add(AccentButton(card, mainid::AutoFeed, "Auto Feed"), 0, wxEXPAND);
    row->Add(AccentButton(card, mainid::AutoEjectors, "Auto Ejectors"), 0, wxEXPAND);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    autoFeedStatus = StatusLabel(card);
    sizer->Add(autoFeedStatus, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->AddSpacer(10);
    card->SetSizer(sizer);
    return card;
}

void MainFrame::BindAutoLayoutCommands() {
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RunArrange(); }, mainid::Arrange);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RunSeatOnPartingPlane(); }, mainid::SeatOnPartingPlane);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RunAutoFeed(); }, mainid::AutoFeed);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RunAutoEjectors(); }, mainid::AutoEjectors);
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
    for (wxStaticText* l : {arrangeStatus, autoFeedStatus}) {
        if (!l) continue;
        l->SetLabel(l == label ? wxString::FromUTF8(text) : wxString());
        l->Show(l == label);
        l->Wrap(260);
        RelayoutCard(l);
    }
}

void MainFrame::RunArrange() {
    if (!viewport) return;
    ReleaseToolsAndIdle();
    const ArrangeResult result = ArrangeParts(viewport->Document(), GetParameters());
    if (!result.placed.empty()) {
        viewport->RebuildFeatureDisplay(GLCanvas::FeatureAll);
        viewport->Refresh();
        viewport->CommitSceneEdit("Arrange");
    }
    ShowAutoLayoutStatus(arrangeStatus, result.status);
}

void MainFrame::RunSeatOnPartingPlane() {
    if (!viewport) return;
    ReleaseToolsAndIdle();
    const SeatResult result = SeatParts(viewport->Document(), GetParameters());
    viewport->RebuildFeatureDisplay(GLCanvas::FeatureAll);
    viewport->Refresh();
    // One step, and none when every part already sat at its height.
    viewport->CommitSceneEdit("Seat on Parting Plane");
    ShowAutoLayoutStatus(arrangeStatus, result.status);
}

void MainFrame::RunAutoFeed() {
    if (!viewport) return;
    ReleaseToolsAndIdle();
    const AutoFeedResult result = AutoFeed(viewport->Document(), GetParameters());
    if (result.sprues > 0) {
        viewport->RebuildFeatureDisplay(GLCanvas::FeatureAll);
        viewport->Refresh();
        viewport->CommitSceneEdit("Auto Feed");
    }
    ShowAutoLayoutStatus(autoFeedStatus, result.status);
}

void MainFrame::RunAutoEjectors() {
    if (!viewport) return;
    ReleaseToolsAndIdle();
    const AutoEjectorResult result = AutoEjectors(viewport->Document(), GetParameters());
    if (result.ejectors > 0) {
        viewport->RebuildFeatureDisplay(GLCanvas::FeatureEjectors);
        viewport->Refresh();
        viewport->CommitSceneEdit("Auto Ejectors");
    }
    ShowAutoLayoutStatus(autoFeedStatus, result.status);
}
