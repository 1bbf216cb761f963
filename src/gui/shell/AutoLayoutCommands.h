#pragma once
// The auto layout tools: Arrange (a model tool, also on the key A), Seat on Parting Plane, Auto
// Orient and Scale to Fit (the model tools), the automatic placements of kAutoTools (the Auto
// Feed card's buttons and the Mould menu) and Cooling Channel... (the Mould menu). The core runs each on the
// session's document with its parameters as one step; this class binds the buttons and menu
// items, keeps the status lines and the Scale to Fit offer.
#include <cstdint>
#include <string>

class CommandHost;
struct AutoToolInfo;
class wxPanel;
class wxStaticText;
class wxWindow;

class AutoLayoutCommands {
public:
    explicit AutoLayoutCommands(CommandHost& host) : host_(host) {}
    AutoLayoutCommands(const AutoLayoutCommands&) = delete;
    AutoLayoutCommands& operator=(const AutoLayoutCommands&) = delete;

    // Binds the tools' ids (the cards' buttons and the Mould menu's items) and the key A.
    void Bind();
    // The Auto Feed card, with the Auto Feed and Auto Ejectors buttons and its status line.
    wxPanel* CreateAutoFeedContent(wxWindow* parent);
    // The Arrange card's status line with the Scale to Fit offer. It keeps its height whatever it
    // says, so nothing below it moves.
    wxWindow* CreateArrangeStatus(wxWindow* parent);

    void RunArrange();
    void RunSeatOnPartingPlane();
    void RunAutoOrient();
    // One automatic placement (kAutoTools): one step when it places anything.
    void RunAutoTool(const AutoToolInfo& tool);
    // The channel typed in its dialog, placed as one step.
    void RunChannelDialog();
    // A part larger than the mould block, or outside it, is named with its size in the status
    // line and Scale to Fit is offered for it; RunScaleToFit scales and moves it as one step.
    void OfferScaleToFit(int modelIndex);
    void RunScaleToFit();

    // The last status line (empty before the first), the part the offer stands for (its id; 0 for
    // none) and the offer's button.
    const std::string& Status() const { return status_; }
    std::uint64_t ScaleToFitOffer() const { return scaleToFitModel_; }
    wxWindow* ScaleToFitButton() const { return scaleToFitButton_; }

private:
    void ShowStatus(wxStaticText* label, const std::string& text);

    CommandHost& host_;
    std::string status_;
    wxStaticText* arrangeStatus_ = nullptr;
    wxStaticText* autoFeedStatus_ = nullptr;
    wxWindow* scaleToFitButton_ = nullptr;
    std::uint64_t scaleToFitModel_ = 0;
};
