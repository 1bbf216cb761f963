/*
 * Builds the menu of fixture commands and carries out changing and editing. A change runs in a
 * fixed order: save prompt, chooser, storing the chosen path in the settings, then replacement
 * through the host; a refusal at either of the first two steps ends it before the path is stored.
 * Editing passes the loaded fixture's path to a callback. Two handlers capture this object, so it
 * must live as long as the window can send them events.
 */
#include "shell/FixtureMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <utility>
#include <vector>

#include "fixture_editor/CreateFixtureDialog.h"
#include "project/ProjectSession.h"
#include "settings/Settings.h"
#include "shell/CommandHost.h"
#include "shell/MainFrame.h"
#include "shell/StartupDialog.h"
#include "widgets/Messages.h"

wxMenu* FixtureMenu::Build() {
    auto* menu = new wxMenu;
    menu->Append(mainid::CreateFixture, "Create Fixture...");
    menu->Append(mainid::EditFixture, "Edit Fixture...");
    menu->Append(mainid::ChangeFixture, "Change Fixture...");
    wxFrame& window = host_.Window();
    // The capture refers to the frame itself, not to the local reference, so it stays valid after
    // this method returns.
    window.Bind(
        wxEVT_MENU, [&window](wxCommandEvent&) { RunCreateFixtureFlow(&window, &window); }, mainid::CreateFixture);
    window.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { EditFixture(); }, mainid::EditFixture);
    window.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ChangeFixture(); }, mainid::ChangeFixture);
    return menu;
}

std::optional<FixtureDefinition> FixtureMenu::Choose(const std::string& preselect) {
    // The chooser lists the bundled and the user's fixtures, or only the folder a test set.
    const std::vector<std::string> folders =
        fixturesFolder.empty() ? StartupDialog::DefaultFixtureFolders() : std::vector<std::string>{fixturesFolder};
    StartupDialog dialog(&host_.Window(), folders);
    dialog.PreselectFixture(preselect);
    const int answer = runChooser ? runChooser(dialog) : dialog.ShowModal();
    if (answer != wxID_OK) return std::nullopt;
    return dialog.GetSelectedFixture();
}

void FixtureMenu::ChangeFixture() {
    if (!confirmDiscard_()) return;
    const std::optional<FixtureDefinition> chosen = Choose(GetLastFixture());
    if (!chosen) return;
    // The outcome is reported but not tested, so the replacement goes ahead even when the settings
    // cannot be written.
    ReportSettingsError(SetLastFixture(chosen->filePath), &host_.Window());
    host_.ReplaceFixture(*chosen);
}

void FixtureMenu::EditFixture() {
    const std::string& path = host_.Session().Fixture().filePath;
    // The editor is opened by file path, so a fixture without one stops here.
    if (path.empty()) {
        ShowMessage("No fixture is loaded. Choose one with Change Fixture... or create one with Create Fixture...",
                    "Edit Fixture", wxOK | wxICON_WARNING, &host_.Window());
        return;
    }
    editFile_(path);
}
