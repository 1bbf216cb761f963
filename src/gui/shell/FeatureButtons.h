#pragma once
// The feature cards' buttons of every kind in the kind table: the place toggle (or Place Sprue
// for a kind placed by one click on its point), Edit and Remove modes, and Clear all.
class CommandHost;
class wxCommandEvent;

class FeatureButtons {
public:
    explicit FeatureButtons(CommandHost& host) : host_(host) {}
    FeatureButtons(const FeatureButtons&) = delete;
    FeatureButtons& operator=(const FeatureButtons&) = delete;

    // Binds each kind's card buttons (mainid::KindButtons) on the window.
    void Bind();

private:
    void OnPlaceToggle(wxCommandEvent& event);
    void OnPlaceSprue(wxCommandEvent& event);
    void OnEditMode(wxCommandEvent& event);
    void OnRemoveMode(wxCommandEvent& event);
    void OnClearFeatures(wxCommandEvent& event);

    CommandHost& host_;
};
