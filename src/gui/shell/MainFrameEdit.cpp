// The main window's side of the document: the title with its unsaved mark, the save prompt before
// work is replaced, File > Open Recent and Help > About. (The Edit menu is shell/EditMenu.cpp.)
#include <wx/menu.h>

#include <filesystem>

#include "project/ProjectSession.h"
#include "settings/RecentProjects.h"
#include "settings/Version.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"
#include "widgets/Messages.h"

std::string MainFrame::DocumentName() const { return session->Name(); }

bool MainFrame::IsDocumentModified() const { return session->IsModified(); }

GenerationState MainFrame::GetGenerationState() const { return session->Doc().Generation(); }

void MainFrame::RefreshDocumentState() {
    NoteDocumentChangeForAutosave();
    const std::string title = session->Title();
    if (GetTitle() != wxString::FromUTF8(title)) SetTitle(wxString::FromUTF8(title));
    ShowDocumentParameters();
}

bool MainFrame::ConfirmDiscard() {
    if (!IsDocumentModified()) return true;
    const int answer = ShowMessage("Save changes to " + DocumentName() + "?", "Tessavy",
                                   wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
    if (answer == wxNO) return true;  // Don't Save
    if (answer != wxYES) return false;
    // Save: to the project's own file, or through the Save Project dialog for a new project.
    return projectPath.empty() ? SaveProject() : SaveProjectTo(projectPath);
}

void MainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && !ConfirmDiscard()) {
        event.Veto();
        return;
    }
    EndAutosave();  // a clean exit leaves nothing to recover
    event.Skip();   // the default handler destroys the window
}

void MainFrame::RebuildRecentMenu() {
    if (!recentMenu) return;
    while (recentMenu->GetMenuItemCount() > 0) recentMenu->Destroy(recentMenu->FindItemByPosition(0));
    const std::vector<std::string> paths = GetRecentProjects();
    for (size_t i = 0; i < paths.size() && i < kRecentProjectCount; ++i)
        recentMenu->Append(mainid::RecentFirst + static_cast<int>(i), wxString::FromUTF8(paths[i]));
    if (paths.empty()) recentMenu->Append(wxID_ANY, "(none)")->Enable(false);
}

void MainFrame::OpenRecent(size_t index) {
    const std::vector<std::string> paths = GetRecentProjects();
    if (index >= paths.size()) return;
    const std::string path = paths[index];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        ReportSettingsError(RemoveRecentProject(path), this);
        RebuildRecentMenu();
        ShowMessage("The project " + path + " no longer exists; it was removed from the recent projects.",
                    "Open Recent", wxOK | wxICON_WARNING, this);
        return;
    }
    OpenProjectFrom(path);
}

void MainFrame::OnAbout(wxCommandEvent&) {
    const std::string text = std::string("Tessavy ") + TessavyVersion() +
                             "\nDesign two-part injection moulds.\n\n"
                             "Built with:\n"
                             "  OpenCASCADE Technology: LGPL-2.1 with the OCCT exception\n"
                             "  wxWidgets: wxWindows Library Licence\n"
                             "  OpenMesh: BSD-3-Clause\n"
                             "  meshoptimizer: MIT";
    ShowMessage(text, "About Tessavy", wxOK | wxICON_INFORMATION, this);
}
