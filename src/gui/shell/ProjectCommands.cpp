/*
 * Carries out the File menu's commands on the host's session and viewport. New, Open and Open
 * Recent ask about unsaved work through ConfirmDiscard before they replace anything, and Save and
 * Save As both end in SaveTo. The Open dialog and the recent list meet in OpenFrom, which shares
 * its window-side finish, ShowOpened, with crash recovery. Failures appear in message boxes,
 * except in OpenRecovered, whose caller receives the Status. The recent list itself lives in the
 * settings; the submenu is a copy of it, rebuilt after each change made here.
 */
#include "shell/ProjectCommands.h"

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <filesystem>

#include "fixture/FixtureFile.h"
#include "import/ImportSettings.h"
#include "project/ProjectSession.h"
#include "settings/FileNames.h"
#include "settings/RecentProjects.h"
#include "settings/Settings.h"
#include "shell/CommandHost.h"
#include "shell/ImportPipeline.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"
#include "widgets/Messages.h"

namespace {
constexpr const char* kProjectWildcard = "Tessavy Project (*.tvp)|*.tvp|All files (*.*)|*.*";
}  // namespace

// The handlers hold `this`, so this object has to live as long as the window can send menu events.
// The Open Recent submenu is created empty here; RebuildRecentMenu fills it.
wxMenu* ProjectCommands::Build() {
    auto* file = new wxMenu;
    file->Append(mainid::NewProject, "New Project...\tCtrl+N");
    file->Append(mainid::OpenProject, "Open Project...\tCtrl+O");
    file->Append(mainid::SaveProject, "Save Project\tCtrl+S");
    file->Append(mainid::SaveProjectAs, "Save Project As...\tCtrl+Shift+S");
    // The File menu owns the submenu once it is appended; the pointer is kept only to refill it.
    recentMenu_ = new wxMenu;
    file->AppendSubMenu(recentMenu_, "Open Recent");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "Exit\tAlt+F4");

    wxFrame& window = host_.Window();
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { NewProject(); }, mainid::NewProject);
    window.Bind(wxEVT_MENU, &ProjectCommands::OnOpen, this, mainid::OpenProject);
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { Save(); }, mainid::SaveProject);
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { SaveAs(); }, mainid::SaveProjectAs);
    // One handler serves the whole id range. The distance from RecentFirst is the index into the
    // recent list, so RecentFirst + 2 opens the third entry.
    window.Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { OpenRecent(static_cast<size_t>(event.GetId() - mainid::RecentFirst)); },
        mainid::RecentFirst, mainid::RecentLast);
    // Exit asks about unsaved work like closing the window does.
    window.Bind(wxEVT_MENU, [&window](wxCommandEvent&) { window.Close(); }, wxID_EXIT);
    return file;
}

// On Yes the result is that of the save, so a cancelled Save dialog or a failed write also stops
// the action that asked, and the unsaved work stays in the window.
bool ProjectCommands::ConfirmDiscard() {
    ProjectSession& session = host_.Session();
    if (!session.IsModified()) return true;
    const int answer = ShowMessage("Save changes to " + session.Name() + "?", "Tessavy",
                                   wxYES_NO | wxCANCEL | wxICON_QUESTION, &host_.Window());
    if (answer == wxNO) return true;  // Don't Save
    if (answer != wxYES) return false;
    // Save: to the project's own file, or through the Save Project dialog for a new project.
    return session.Path().empty() ? Save() : SaveTo(session.Path());
}

bool ProjectCommands::Save() {
    // A project with a file is saved where it is, as every desktop program does on Ctrl+S.
    const std::string path = host_.Session().Path();
    if (!path.empty()) return SaveTo(path);
    return SaveAs();
}

// The dialog starts at the project's present folder and file name; for a project without a file
// both stay empty and the dialog chooses its own start.
bool ProjectCommands::SaveAs() {
    std::string folder, name;
    if (const std::string& path = host_.Session().Path(); !path.empty()) {
        const std::filesystem::path current(path);
        folder = current.parent_path().string();
        name = current.filename().string();
    }
    std::string chosen;
    if (runSaveDialog) {
        chosen = runSaveDialog(folder, name);
    } else {
        wxFileDialog dialog(&host_.Window(), "Save Project", wxString::FromUTF8(folder), wxString::FromUTF8(name),
                            kProjectWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return false;
        chosen = dialog.GetPath().ToStdString(wxConvUTF8);
    }
    if (chosen.empty()) return false;
    // A name typed without ".tvp" gets it, so Open Project's filter and the command line find the
    // project again; the dialog's overwrite prompt did not see that name, so it is asked here.
    const std::string target = WithExtension(chosen, ".tvp");
    // With "lid" chosen the target is "lid.tvp": the two differ, so an existing file is asked
    // about here. With "lid.tvp" they are equal and the question is skipped, since the dialog has
    // already put it.
    if (target != chosen && ExistingFileNeedsReplacing(target, "Save Project", &host_.Window())) return false;
    return SaveTo(target);
}

// The last step of every save. It returns true once the project file is written; a failure to
// update the recent list is reported but does not turn the save into a failed one.
bool ProjectCommands::SaveTo(const std::string& path) {
    if (!host_.Viewport()) return false;
    // Must come before the session writes, so that edits still open in the cards are part of the
    // saved file.
    host_.AcceptCardEdits();
    if (const Status saved = host_.Session().SaveTo(path, writer); !saved.ok()) {
        ShowMessage(saved.error(), "Save Failed", wxOK | wxICON_ERROR, &host_.Window());
        return false;
    }
    // Reached only after a successful write, so a path that could not be saved does not enter the
    // recent list.
    ReportSettingsError(AddRecentProject(path), &host_.Window());
    RebuildRecentMenu();
    return true;
}

void ProjectCommands::OnOpen(wxCommandEvent&) {
    // Asked before the file dialog opens, which is why OpenFrom is called with false below:
    // otherwise the user would get the same question twice.
    if (!ConfirmDiscard()) return;
    std::string chosen;
    if (runOpenDialog) {
        chosen = runOpenDialog();
    } else {
        wxFileDialog dialog(&host_.Window(), "Open Project", wxEmptyString, wxEmptyString, kProjectWildcard,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return;
        chosen = dialog.GetPath().ToStdString(wxConvUTF8);
    }
    if (chosen.empty()) return;
    OpenFrom(chosen, false);
}

// Callers that have already settled the unsaved work pass false for `askToSave`. Problems with
// storing the settings are reported but leave the result true, because the project is open by
// then.
bool ProjectCommands::OpenFrom(const std::string& path, bool askToSave) {
    if (askToSave && !ConfirmDiscard()) return false;
    if (!host_.Viewport()) return false;
    // The session reads the file, then its fixture and parts into a new document; a file it cannot
    // read leaves everything as it was.
    const Status opened = host_.Session().Open(path, ImportOptionsFromSettings(),
                                               WindowLoadCallbacks(host_.Viewport(), &host_.Window()));
    if (!opened.ok()) {
        ShowMessage(opened.error(), "Load Failed", wxOK | wxICON_ERROR, &host_.Window());
        return false;
    }
    // Only a usable fixture is remembered, because NewProject later starts from the remembered one
    // without showing the chooser.
    if (const FixtureDefinition& fixture = host_.Session().Fixture(); fixture.IsUsable())
        ReportSettingsError(SetLastFixture(fixture.filePath), &host_.Window());
    ShowOpened();
    ReportSettingsError(AddRecentProject(path), &host_.Window());
    RebuildRecentMenu();
    return true;
}

// Unlike OpenFrom, this neither asks about unsaved work nor shows an error box, and the recovery
// file is not added to the recent projects. The caller decides what to do with a failed Status.
Status ProjectCommands::OpenRecovered(const std::string& recoveryPath) {
    if (!host_.Viewport()) return Error{"The window has no viewport."};
    Status opened = host_.Session().OpenRecovered(recoveryPath, ImportOptionsFromSettings(),
                                                  WindowLoadCallbacks(host_.Viewport(), &host_.Window()));
    if (opened.ok()) ShowOpened();
    return opened;
}

// Call only after the session has opened a document and with a viewport present; both callers
// check this first, so the pointer is used here without a test.
void ProjectCommands::ShowOpened() {
    host_.ReleaseTools();
    GLCanvas* viewport = host_.Viewport();
    // The document's reset already rebuilt the features' display; the meshes of the scene it
    // replaced go, and the camera frames what was opened.
    viewport->PruneMeshCache();
    // A project with neither halves nor models leaves the camera alone, as there is nothing to
    // frame.
    if (!viewport->halves.empty() || !viewport->models.empty()) viewport->NoteImported(true);
    // The project's parameters are shown as its numbers, whatever the fields held.
    host_.ShowAllParameters();
    viewport->Refresh();
}

// The fixture is settled completely before the scene is touched, so leaving the chooser keeps the
// current document. A remembered fixture that still reads is used without asking.
void ProjectCommands::NewProject() {
    if (!ConfirmDiscard()) return;
    FixtureDefinition fixture;
    const std::string last = GetLastFixture();
    // An empty path goes straight to the chooser without a read. A path that fails to read is
    // still handed to the chooser as its starting point.
    if (last.empty() || !ReadFixtureFile(last, fixture).ok()) {
        std::optional<FixtureDefinition> chosen = host_.ChooseFixture(last);
        if (!chosen) return;  // cancelled: nothing is cleared
        fixture = *chosen;
        ReportSettingsError(SetLastFixture(fixture.filePath), &host_.Window());
    }
    if (GLCanvas* viewport = host_.Viewport()) viewport->ClearScene();
    host_.Session().MutableFixture() = fixture;
    host_.ApplyFixture(fixture);
    host_.Session().StartNew(fixture);
}

// Item ids follow the position in the settings' list, which lets OpenRecent look the path up again
// by index alone. Does nothing until Build has made the submenu.
void ProjectCommands::RebuildRecentMenu() {
    if (!recentMenu_) return;
    while (recentMenu_->GetMenuItemCount() > 0) recentMenu_->Destroy(recentMenu_->FindItemByPosition(0));
    const std::vector<std::string> paths = GetRecentProjects();
    // The limit keeps the ids within kRecentProjectCount values from RecentFirst, even if the
    // settings return a longer list.
    for (size_t i = 0; i < paths.size() && i < kRecentProjectCount; ++i)
        recentMenu_->Append(mainid::RecentFirst + static_cast<int>(i), wxString::FromUTF8(paths[i]));
    // The placeholder is disabled and has no id from the recent range, so it cannot reach
    // OpenRecent.
    if (paths.empty()) recentMenu_->Append(wxID_ANY, "(none)")->Enable(false);
}

// The list is read afresh, so the index is checked against what the settings hold now and not
// against what the menu showed.
void ProjectCommands::OpenRecent(size_t index) {
    const std::vector<std::string> paths = GetRecentProjects();
    if (index >= paths.size()) return;
    const std::string path = paths[index];
    std::error_code ec;
    // The error_code form returns false on a failed lookup where the other form would throw out of
    // the menu handler.
    if (!std::filesystem::is_regular_file(path, ec)) {
        ReportSettingsError(RemoveRecentProject(path), &host_.Window());
        RebuildRecentMenu();
        ShowMessage("The project " + path + " no longer exists; it was removed from the recent projects.",
                    "Open Recent", wxOK | wxICON_WARNING, &host_.Window());
        return;
    }
    // The save question comes only now, through the default `askToSave`, so an entry that has
    // vanished never bothers the user with it.
    OpenFrom(path);
}
