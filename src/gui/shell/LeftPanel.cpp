// The main window's left column: the model and alignment tool cards on top, the scrolling
// list of feature cards below.
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <iterator>

#include "shell/MainFrame.h"
#include "shell/MouldChecksCard.h"
#include "widgets/Palette.h"
#include "mould/ToolHints.h"
#include "viewport/GLCanvas.h"
#include "widgets/ToolCard.h"

// The label text also goes to ToolTipText, so renaming a card can change its tip. A toggling card
// registers a setter under its id, as MakePlaceButton does; the others have no active state to set
// from outside.
wxWindow* MainFrame::CreateToolCard(wxWindow* parent, int id, const wxString& label, bool toggles,
                                    const std::string& iconPath) {
    auto* card = new ToolCard(parent, id, label, toggles, iconPath);
    // The tip shows over the card, its label and its icon alike.
    const wxString tip = wxString::FromUTF8(ToolTipText(std::string(label.utf8_str())));
    card->SetToolTip(tip);
    // The label and the icon are windows of their own on top of the card, so a tip set on the card
    // alone would not show over them. Either may be null.
    if (card->GetLabelControl()) card->GetLabelControl()->SetToolTip(tip);
    if (card->GetIconControl()) card->GetIconControl()->SetToolTip(tip);
    // The setter holds a plain pointer and is valid as long as the card exists.
    if (toggles) toolButtonSetters[id] = [card](bool on) { card->SetActive(on); };
    return card;
}

namespace {
// The feature cards a window of the default height shows before it is scrolled (the second in
// part); a start-up window builds them before its first frame.
constexpr size_t kCardsInSight = 2;

// A loop of its own runs inside the application's (a modal dialog's).
bool ModalLoopRunning() {
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return active && wxTheApp && wxTheApp->GetMainLoop() && active != wxTheApp->GetMainLoop();
}
}  // namespace

wxWindow* MainFrame::CreateLeftPanel(wxWindow* parent) {
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(300, -1), wxBORDER_NONE | wxTAB_TRAVERSAL);
    panel->SetMinSize(wxSize(300, -1));
    panel->SetBackgroundColour(ColourPanel);
    auto* panelSizer = new wxBoxSizer(wxHORIZONTAL);

    auto* inner = new wxPanel(panel);
    inner->SetBackgroundColour(ColourPanel);
    auto* innerSizer = new wxBoxSizer(wxVERTICAL);

    auto* tools = new wxPanel(inner);
    tools->SetBackgroundColour(ColourPanel);
    auto* toolsSizer = new wxBoxSizer(wxVERTICAL);

    toolsSizer->Add(SectionHeading(tools, "MODEL TOOLS"), 0, wxLEFT | wxTOP, 12);
    toolsSizer->AddSpacer(8);

    auto* transformGrid = new wxGridSizer(1, 3, 0, 4);
    transformGrid->Add(CreateToolCard(tools, mainid::Move, "Move", true, "res/icons/arrows-move.svg"), 0, wxEXPAND);
    transformGrid->Add(CreateToolCard(tools, mainid::Rotate, "Rotate", true, "res/icons/rotate-2.svg"), 0, wxEXPAND);
    transformGrid->Add(CreateToolCard(tools, mainid::Scale, "Scale", true, "res/icons/resize.svg"), 0, wxEXPAND);
    toolsSizer->Add(transformGrid, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    toolsSizer->AddSpacer(4);

    auto* placeGrid = new wxGridSizer(1, 3, 0, 4);
    placeGrid->Add(CreateToolCard(tools, mainid::Center, "Center", false, "res/icons/focus-centered.svg"), 0, wxEXPAND);
    placeGrid->Add(CreateToolCard(tools, mainid::Pattern, "Pattern", true, "res/icons/pattern.svg"), 0, wxEXPAND);
    placeGrid->Add(CreateToolCard(tools, mainid::Arrange, "Arrange", false, "res/icons/layout-arrange.svg"), 0,
                   wxEXPAND);
    toolsSizer->Add(placeGrid, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    toolsSizer->AddSpacer(4);
    // Beside Arrange: the same seating without moving the parts across the block.
    auto* seatGrid = new wxGridSizer(1, 1, 0, 4);
    seatGrid->Add(CreateToolCard(tools, mainid::SeatOnPartingPlane, "Seat on Parting Plane", false,
                                 "res/icons/seat-parting-plane.svg"),
                  0, wxEXPAND);
    toolsSizer->Add(seatGrid, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    toolsSizer->AddSpacer(4);
    auto* orientGrid = new wxGridSizer(1, 1, 0, 4);
    orientGrid->Add(CreateToolCard(tools, mainid::AutoOrient, "Auto Orient", false, "res/icons/auto-orient.svg"), 0,
                    wxEXPAND);
    toolsSizer->Add(orientGrid, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    toolsSizer->Add(CreateArrangeStatus(tools), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    toolsSizer->AddSpacer(14);

    auto* alignRow = new wxBoxSizer(wxHORIZONTAL);
    alignRow->Add(SectionHeading(tools, "MODEL ALIGNMENT"));
    auto* help = new wxStaticText(tools, wxID_ANY, "?");
    help->SetForegroundColour(ColourTextMuted);
    help->SetFont(MakeUiFont(8, wxFONTWEIGHT_BOLD));
    help->SetToolTip("Align selected geometry to a reference face or midplane of another object.");
    alignRow->Add(help, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    toolsSizer->Add(alignRow, 0, wxLEFT | wxTOP, 12);
    toolsSizer->AddSpacer(8);

    auto* alignGrid = new wxGridSizer(1, 2, 0, 4);
    alignGrid->Add(CreateToolCard(tools, mainid::AlignFace, "Align Face", true, "res/icons/align-face.svg"), 0,
                   wxEXPAND);
    alignGrid->Add(CreateToolCard(tools, mainid::AlignMidplane, "Align Midplane", true, "res/icons/align-midplane.svg"),
                   0, wxEXPAND);
    toolsSizer->Add(alignGrid, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    toolsSizer->AddSpacer(10);
    tools->SetSizer(toolsSizer);
    innerSizer->Add(tools, 0, wxEXPAND);

    auto* line = new wxPanel(inner, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
    line->SetBackgroundColour(ColourText);
    innerSizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    innerSizer->Add(SectionHeading(inner, "MOULD TOOL SETTINGS"), 0, wxLEFT | wxTOP, 12);
    innerSizer->AddSpacer(8);

    featureCardsWindow =
        new wxScrolledWindow(inner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE);
    featureCardsWindow->SetScrollRate(0, 8);
    featureCardsWindow->SetBackgroundColour(ColourPanel);
    cardsSizer = new wxBoxSizer(wxVERTICAL);
    cardsSizer->AddSpacer(4);
    // The feature cards, each expanding with a top border of 8: here the ones in sight in a
    // window of the default height, the others and MOULD CHECKS in CompleteLeftPanel.
    cardsSizer->Add(CreateAutoFeedContent(featureCardsWindow), 0, wxEXPAND | wxTOP, 8);
    for (; nextCardKind < std::min<size_t>(kCardsInSight, std::size(kKinds)); ++nextCardKind)
        cardsSizer->Add(CreateFeatureCard(featureCardsWindow, kKinds[nextCardKind].kind), 0, wxEXPAND | wxTOP, 8);
    featureCardsWindow->SetSizer(cardsSizer);
    innerSizer->Add(featureCardsWindow, 1, wxEXPAND);

    inner->SetSizer(innerSizer);
    panelSizer->Add(inner, 1, wxEXPAND);
    auto* divider = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(1, -1));
    divider->SetBackgroundColour(ColourDivider);
    panelSizer->Add(divider, 0, wxEXPAND);
    panel->SetSizer(panelSizer);
    return panel;
}

void MainFrame::CompleteLeftPanel() {
    if (leftPanelComplete || !cardsSizer) return;
    leftPanelComplete = true;
    if (completeLeftPanelTimer) completeLeftPanelTimer->Stop();
    featureCardsWindow->Freeze();
    for (; nextCardKind < std::size(kKinds); ++nextCardKind)
        cardsSizer->Add(CreateFeatureCard(featureCardsWindow, kKinds[nextCardKind].kind), 0, wxEXPAND | wxTOP, 8);
    mouldChecks = new MouldChecksCard(featureCardsWindow, this);
    cardsSizer->Add(mouldChecks, 0, wxEXPAND | wxTOP, 16);
    cardsSizer->AddSpacer(12);
    for (const PendingSettings& pending : pendingSettings) BuildCardSettings(pending.kind, pending.area, pending.areaSizer);
    pendingSettings.clear();
    // The new fields start from their initial text, as the first cards' did: what happened to the
    // document and the units since shows in them now, and a tool toggled meanwhile shows pressed.
    if (units != UnitSystem::Metric) ConvertCardUnits(UnitSystem::Metric, units);
    ShowDocumentParameters();
    SetActivePlaceButton(activePlaceButton);
    featureCardsWindow->Layout();
    featureCardsWindow->FitInside();
    featureCardsWindow->Thaw();
}

void MainFrame::CompleteLeftPanelAfterFirstFrame() {
    // Once the event loop is back after the viewport's first frame; a window that never paints
    // (hidden at once, no GL) completes a moment later all the same. Not while a modal window
    // (the fixture chooser, a progress dialog) runs its own loop: it is what the user waits for,
    // and the cards follow when it closes.
    const auto completeUnlessModal = [this] {
        if (leftPanelComplete) return;
        if (ModalLoopRunning())
            completeLeftPanelTimer->StartOnce(200);
        else
            CompleteLeftPanel();
    };
    viewport->onFrameDrawn = [this, completeUnlessModal] {
        if (firstFrameDrawn) return;
        firstFrameDrawn = true;
        if (onFirstFrame) onFirstFrame();
        CallAfter(completeUnlessModal);
    };
    completeLeftPanelTimer = new wxTimer(this, wxWindow::NewControlId());
    Bind(wxEVT_TIMER, [completeUnlessModal](wxTimerEvent&) { completeUnlessModal(); }, completeLeftPanelTimer->GetId());
    completeLeftPanelTimer->StartOnce(1000);
}
