#pragma once
// The View menu: the section view's toggle and its plane's direction, and Frame All. The plane
// moves with Shift and the wheel, Ctrl+Shift and a drag, or the [ and ] keys (the viewport's).
class CommandHost;
class wxCommandEvent;
class wxMenu;

class ViewMenu {
public:
    explicit ViewMenu(CommandHost& host) : host_(host) {}
    ViewMenu(const ViewMenu&) = delete;
    ViewMenu& operator=(const ViewMenu&) = delete;

    // The menu, its items bound on the window.
    wxMenu* Build();

private:
    void OnSectionView(wxCommandEvent& event);
    void OnSectionAxis(wxCommandEvent& event);

    CommandHost& host_;
    wxMenu* menu_ = nullptr;
};
