#pragma once
// The Import menu (Import Model... and the STL/OBJ simplification and unit, stored in the
// settings) and the Units menu (the display units of the cards and the status bar).
#include <functional>
#include <string>

#include <utility>

#include "records/MouldParameters.h"

class CommandHost;
class wxCommandEvent;
class wxMenu;

class ImportMenu {
public:
    // `importPath` imports a chosen file as the window's Import command does.
    ImportMenu(CommandHost& host, std::function<void(const std::string& path)> importPath)
        : host_(host), importPath_(std::move(importPath)) {}
    ImportMenu(const ImportMenu&) = delete;
    ImportMenu& operator=(const ImportMenu&) = delete;

    // The menu, its items (and the top bar's Import Model button) bound on the window.
    wxMenu* Build();
    // Checks the stored simplification and unit; once the menu is in the menu bar.
    void ShowStoredChoices();

private:
    void OnImport(wxCommandEvent& event);

    CommandHost& host_;
    std::function<void(const std::string& path)> importPath_;
    wxMenu* menu_ = nullptr;
    int storedUnitItem_ = -1;
};

class UnitsMenu {
public:
    // `chosen` is told the units the user picked (also the ones in use).
    UnitsMenu(CommandHost& host, std::function<void(UnitSystem)> chosen)
        : host_(host), chosen_(std::move(chosen)) {}
    UnitsMenu(const UnitsMenu&) = delete;
    UnitsMenu& operator=(const UnitsMenu&) = delete;

    wxMenu* Build();

private:
    CommandHost& host_;
    std::function<void(UnitSystem)> chosen_;
};
