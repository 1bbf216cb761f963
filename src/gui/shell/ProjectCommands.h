#pragma once
// The File menu: New, Open, Save, Save As, Open Recent and Exit, the save prompt before work is
// replaced, and the recovery of work a crash left behind. Opening goes through the session
// (ProjectSession::Open); the viewport, the title and the cards follow the document's signal.
#include <functional>
#include <string>

#include "settings/Error.h"

class CommandHost;
class wxCommandEvent;
class wxMenu;
struct ProjectData;

class ProjectCommands {
public:
    explicit ProjectCommands(CommandHost& host) : host_(host) {}
    ProjectCommands(const ProjectCommands&) = delete;
    ProjectCommands& operator=(const ProjectCommands&) = delete;

    // The File menu, its items bound on the window.
    wxMenu* Build();

    // When the document is modified, asks "Save changes to <name>?" (Save / Don't Save / Cancel).
    // True when the action may go on: saved, not saved on purpose, or nothing to save.
    bool ConfirmDiscard();
    // In place when the project has a file, else as Save As; false when nothing was saved.
    bool Save();
    bool SaveAs();
    bool SaveTo(const std::string& path);
    // Open Project once the path is known (with `askToSave`, unsaved work is offered for saving
    // first); false when nothing was opened (the user has seen why).
    bool OpenFrom(const std::string& path, bool askToSave = true);
    // The recovery file's work as unsaved work of its project; fails with the reader's message.
    Status OpenRecovered(const std::string& recoveryPath);
    // New Project: the last fixture (or the chooser's) on an empty scene; Cancel clears nothing.
    void NewProject();

    // File > Open Recent: rebuilt from the settings after each save and open.
    void RebuildRecentMenu();
    // Opens entry `index`; a missing file is removed from the list with a message.
    void OpenRecent(size_t index);
    wxMenu* RecentMenu() const { return recentMenu_; }

    // The Save Project dialog (starting in `folder` with `name`) and the Open Project dialog; each
    // returns the chosen path, empty on Cancel. The real dialogs unless replaced (tests answer them).
    std::function<std::string(const std::string& folder, const std::string& name)> runSaveDialog;
    std::function<std::string()> runOpenDialog;
    // Writes the project file; WriteProjectFile unless replaced (tests make it fail).
    std::function<Status(const std::string& path, const ProjectData& data)> writer;

private:
    void OnOpen(wxCommandEvent& event);
    // The opened document's window-side remainder: tools idle, old meshes dropped, the camera on
    // the new scene, every card field rewritten.
    void ShowOpened();

    CommandHost& host_;
    wxMenu* recentMenu_ = nullptr;
};
