/*
 * Runs the layout tools from buttons, menu items and the key A, and reports their results in two
 * status labels. Most tools take the same path: stop without a viewport, release the active tools,
 * copy the parameters, change the scene inside a named document edit, then show the result's
 * status. ShowStatus is shared by them and ends a standing Scale to Fit offer, so OfferScaleToFit
 * records its offer only after calling it. OfferScaleToFit also writes to the Arrange label
 * directly, so CreateArrangeStatus has to come first.
 */
#include "shell/AutoLayoutCommands.h"

#include <wx/frame.h>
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
#include "shell/CommandHost.h"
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
    // The font is set before this because GetCharHeight measures the current one. With a character
    // height of 13 the label is held at 3 * 13 + 2 = 41 pixels by equal minimum and maximum
    // heights. The minimum width of 1 lets the sizer make the label narrower than its text.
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
    // The tooltip is looked up by the label text, so renaming a button also changes what
    // ToolTipText is asked for.
    button->SetToolTip(wxString::FromUTF8(ToolTipText(std::string(label.utf8_str()))));
    return button;
}

}  // namespace

wxWindow* AutoLayoutCommands::CreateArrangeStatus(wxWindow* parent) {
    auto* strip = new wxPanel(parent);
    strip->SetBackgroundColour(parent->GetBackgroundColour());
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    arrangeStatus_ = StatusLabel(strip);
    sizer->Add(arrangeStatus_, 1, wxALIGN_TOP);
    auto* fit = new RoundedButton(strip, mainid::ScaleToFit, "Scale to Fit", wxDefaultPosition, wxSize(92, 26));
    fit->SetMinSize(wxSize(92, 26));
    fit->SetBackgroundColour(ColourAccent);
    fit->SetForegroundColour(*wxWHITE);
    fit->SetFont(MakeUiFont(8, wxFONTWEIGHT_SEMIBOLD));
    fit->SetToolTip("Scale the part into the mould block and centre it there (one step, Ctrl+Z undoes it)");
    // A hidden button takes no room in the sizer, so the status text has the full width until
    // OfferScaleToFit shows the button.
    fit->Hide();
    scaleToFitButton_ = fit;
    sizer->Add(fit, 0, wxALIGN_TOP | wxLEFT, 6);
    strip->SetSizer(sizer);
    return strip;
}

wxPanel* AutoLayoutCommands::CreateAutoFeedContent(wxWindow* parent) {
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
    // The grid needs its column count in advance. The loop that fills it must apply the same
    // buttonTip test, or the single row and its buttons would not match.
    for (const AutoToolInfo& tool : kAutoTools) buttons += tool.buttonTip ? 1 : 0;
    auto* row = new wxGridSizer(1, buttons, 0, 4);
    for (const AutoToolInfo& tool : kAutoTools)
        if (tool.buttonTip) row->Add(AccentButton(card, mainid::AutoToolId(tool.tool), tool.name), 0, wxEXPAND);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    autoFeedStatus_ = StatusLabel(card);
    sizer->Add(autoFeedStatus_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->AddSpacer(10);
    card->SetSizer(sizer);
    return card;
}

void AutoLayoutCommands::Bind() {
    wxFrame& window = host_.Window();
    const std::pair<int, std::function<void()>> commands[] = {
        {mainid::ScaleToFit, [this] { RunScaleToFit(); }},
        {mainid::Arrange, [this] { RunArrange(); }},
        {mainid::SeatOnPartingPlane, [this] { RunSeatOnPartingPlane(); }},
        {mainid::AutoOrient, [this] { RunAutoOrient(); }},
        {mainid::TypeChannel, [this] { RunChannelDialog(); }}};
    // Each id is bound for both event types, so a button and a menu item sharing an id run the
    // same code. The handlers copy run because the commands array is gone once Bind returns.
    for (const auto& [id, run] : commands) {
        window.Bind(
            wxEVT_BUTTON, [run = run](wxCommandEvent&) { run(); }, id);
        window.Bind(
            wxEVT_MENU, [run = run](wxCommandEvent&) { run(); }, id);
    }
    // The handlers refer to the table entry itself, not to a copy, so the entries of kAutoTools
    // must live as long as the bindings on the window.
    for (const AutoToolInfo& tool : kAutoTools) {
        const int id = mainid::AutoToolId(tool.tool);
        window.Bind(
            wxEVT_BUTTON, [this, &tool](wxCommandEvent&) { RunAutoTool(tool); }, id);
        window.Bind(
            wxEVT_MENU, [this, &tool](wxCommandEvent&) { RunAutoTool(tool); }, id);
    }
    // A (no modifier) arranges, unless a text field takes the key.
    window.Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        // Ctrl+A has a modifier and so passes on to Select All. With no focused window the cast
        // gives null and the key still arranges. Returning without Skip consumes the key.
        if ((key == 'A' || key == 'a') && !event.HasAnyModifiers() &&
            !dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus())) {
            RunArrange();
            return;
        }
        // Without Skip the hook would swallow every other key, and neither text fields nor menu
        // shortcuts would receive them.
        event.Skip();
    });
}

// Shows the text in the given label and blanks the other one, so only the newest message is
// visible. A label whose card has not been created yet is skipped, but the text is still kept in
// status_.
void AutoLayoutCommands::ShowStatus(wxStaticText* label, const std::string& text) {
    status_ = text;
    // A new status line ends a Scale to Fit offer; OfferScaleToFit makes it again after its own.
    scaleToFitModel_ = 0;
    if (scaleToFitButton_ && scaleToFitButton_->IsShown()) {
        scaleToFitButton_->Hide();
        // The new layout gives the hidden button's room back to the label.
        scaleToFitButton_->GetParent()->Layout();
    }
    for (wxStaticText* l : {arrangeStatus_, autoFeedStatus_}) {
        if (!l) continue;
        const wxString shown = l == label ? wxString::FromUTF8(text) : wxString();
        l->SetLabel(shown);
        l->SetToolTip(shown);
        // Wrap puts line breaks into the label's own text, so it has to follow SetLabel. The
        // tooltip was given the text without these breaks.
        l->Wrap(260);
        l->Refresh();
    }

}

void AutoLayoutCommands::OfferScaleToFit(int modelIndex) {
    GLCanvas* viewport = host_.Viewport();
    if (!viewport || modelIndex < 0 || static_cast<size_t>(modelIndex) >= viewport->models.size()) return;
    const PartFit fit = CheckPartFit(viewport->Document(), modelIndex);
    // An empty status means there is nothing to offer. The current status line and an earlier
    // offer then stay as they are.
    if (fit.status.empty()) return;
    ShowStatus(arrangeStatus_, fit.status);
    // The offer holds the model's id because an index can point to another part once the list
    // changes. RunScaleToFit looks the index up again from the id.
    scaleToFitModel_ = viewport->models[static_cast<size_t>(modelIndex)].id;
    if (scaleToFitButton_) {
        scaleToFitButton_->Show();
        scaleToFitButton_->GetParent()->Layout();
    }
    // ShowStatus has already broken the text for a width of 260. The button now takes part of that
    // width, so the unbroken text is set again and wrapped at 170.
    arrangeStatus_->SetLabel(wxString::FromUTF8(fit.status));
    arrangeStatus_->Wrap(170);
}

// Picks the part from the standing offer first, then from a selection of exactly one part. If
// neither gives a part, the status line asks for a selection and the document stays untouched.
void AutoLayoutCommands::RunScaleToFit() {
    GLCanvas* viewport = host_.Viewport();
    if (!viewport) return;
    int index = -1;
    // The id 0 stands for no offer and ends the loop at once. If the offered part has been
    // removed, no id matches and index stays -1.
    for (size_t k = 0; k < viewport->models.size() && scaleToFitModel_ != 0; ++k)
        if (viewport->models[k].id == scaleToFitModel_) index = static_cast<int>(k);
    // Without a standing offer the menu item fits the one selected part.
    if (index < 0 && viewport->selection.size() == 1) index = viewport->selection.front();
    if (index < 0) {
        ShowStatus(arrangeStatus_, "Select one part to scale it to fit the mould block");
        return;
    }
    host_.ReleaseTools();
    // Only the file name is shown: a path ending in parts/cover.stl gives "cover.stl". An empty
    // name is replaced by "The part" in the messages below.
    const std::string name = std::filesystem::path(viewport->models[static_cast<size_t>(index)].path).filename().string();
    const VentParameters vents = VentParametersOf(host_.Session().Scene().parameters);
    // The attached features are updated in the same edit as the scaling, so one undo takes both
    // back. If ScaleToFit returns false, the features are left alone and the status says that the
    // part fits.
    const bool scaled = host_.Session().Doc().Edit("Scale to Fit", [&](SceneDocument& s) {
        if (!ScaleToFit(s, index)) return false;
        UpdateAttachedFeatures(s, index, vents);
        return true;
    });
    if (!scaled) {
        ShowStatus(arrangeStatus_, (name.empty() ? std::string("The part") : name) + " fits the mould block");
        return;
    }
    // The fit is measured again after the edit, so the message gives the new size and not the one
    // before scaling.
    const PartFit fit = CheckPartFit(viewport->Document(), index);
    ShowStatus(arrangeStatus_, (name.empty() ? std::string("The part") : name) + " is now " +
                                            SizeText(fit.partSize) + ", inside the mould block");
}

void AutoLayoutCommands::RunArrange() {
    if (!host_.Viewport()) return;
    host_.ReleaseTools();
    // This is a copy taken before the edit, so ArrangeParts does not read its parameters from the
    // scene it is changing.
    const MouldParameters parameters = host_.Session().Scene().parameters;
    ArrangeResult result;
    host_.Session().Doc().Edit("Arrange", [&](SceneDocument& s) {
        result = ArrangeParts(s, parameters);
        // The callback's result tells Edit whether anything was placed. The captured result
        // outlives the edit, so its status is shown in either case.
        return !result.placed.empty();
    });
    ShowStatus(arrangeStatus_, result.status);
}

void AutoLayoutCommands::RunSeatOnPartingPlane() {
    if (!host_.Viewport()) return;
    host_.ReleaseTools();
    const MouldParameters parameters = host_.Session().Scene().parameters;
    SeatResult result;
    // One step, and none when every part already sat at its height.
    host_.Session().Doc().EditIfChanged("Seat on Parting Plane",
                  [&](SceneDocument& s) { result = SeatParts(s, parameters); });
    ShowStatus(arrangeStatus_, result.status);
}

void AutoLayoutCommands::RunAutoOrient() {
    if (!host_.Viewport()) return;
    host_.ReleaseTools();
    const MouldParameters parameters = host_.Session().Scene().parameters;
    OrientResult result;
    // This callback returns nothing, unlike the one in RunArrange, so whether a step is recorded
    // rests with EditIfChanged and not with the tool's result.
    host_.Session().Doc().EditIfChanged("Auto Orient",
                  [&](SceneDocument& s) { result = AutoOrientParts(s, parameters); });
    ShowStatus(arrangeStatus_, result.status);
}

void AutoLayoutCommands::RunAutoTool(const AutoToolInfo& tool) {
    if (!host_.Viewport()) return;
    host_.ReleaseTools();
    const MouldParameters parameters = host_.Session().Scene().parameters;
    AutoToolOutcome outcome;
    host_.Session().Doc().Edit(tool.name, [&](SceneDocument& s) {
        outcome = tool.run(s, parameters);
        return outcome.placed;
    });
    // The message goes to the Auto Feed card even when the tool was started from the Mould menu,
    // and it clears the Arrange line.
    ShowStatus(autoFeedStatus_, outcome.status);
}

void AutoLayoutCommands::RunChannelDialog() {
    if (!host_.Viewport()) return;
    host_.ReleaseTools();
    ChannelDialog dialog(&host_.Window(), host_.DisplayUnits());
    // Any answer but OK ends the command before the document is touched, though the active tools
    // have already been released by then.
    if (host_.RunDialog(dialog) != wxID_OK) return;
    const Channel channel = dialog.GetChannel();
    // The callback passes on AddChannel's own result, and this command writes no status line.
    host_.Session().Doc().Edit(kPlaceChannelStep, [&](SceneDocument& s) { return AddChannel(s, channel); });
}
