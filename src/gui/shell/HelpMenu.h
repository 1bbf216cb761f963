#pragma once
// The Help menu: About Tessavy..., naming the version and the libraries with their licences.
class CommandHost;
class wxMenu;

class HelpMenu {
public:
    explicit HelpMenu(CommandHost& host) : host_(host) {}
    // The menu, its item bound on the window.
    wxMenu* Build();

private:
    void ShowAbout();

    CommandHost& host_;
};
