// The main window's side of the document: the Edit menu (Undo/Redo with the step's name, and the
// clipboard commands), the title with its unsaved mark, the save prompt before work is replaced,
// File > Open Recent and Help > About.
#include <wx/menu.h>
#include <wx/textentry.h>

#include <filesystem>

#include "project/ProjectSession.h"
#include "settings/RecentProjects.h"
#include "settings/Version.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"
#include "widgets/Messages.h"

namespace {
// A text field with the keyboard focus keeps the clipboard keys for itself.
wxTextEntry* FocusedTextEntry() {
    wxWindow* focus = wxWindow::FindFocus();
    return focus ? dynamic_cast<wxTextEntry*>(focus) : nullptr;
}
}  // namespace

void MainFrame::BuildEditMenu(wxMenu* edit) {
    editMenu = edit;
    edit->Append(wxID_UNDO, "Undo\tCtrl+Z");
    edit->Append(wxID_REDO, "Redo\tCtrl+Shift+Z");
    edit->AppendSeparator();
    edit->Append(wxID_CUT, "Cut\tCtrl+X");
    edit->Append(wxID_COPY, "Copy\tCtrl+C");
    edit->Append(wxID_PASTE, "Paste\tCtrl+V");
    edit->Append(wxID_DELETE, "Delete\tDel");
    edit->AppendSeparator();
    edit->Append(wxID_SELECTALL, "Select All\tCtrl+A");
    for (int id : {wxID_UNDO, wxID_REDO, wxID_CUT, wxID_COPY, wxID_PASTE, wxID_DELETE, wxID_SELECTALL})
        Bind(wxEVT_MENU, &MainFrame::OnEditCommand, this, id);
    // Ctrl+Y redoes as well; a menu item shows one shortcut, the table adds the second.
    wxAcceleratorEntry entries[] = {wxAcceleratorEntry(wxACCEL_CTRL, 'Y', wxID_REDO)};
    SetAcceleratorTable(wxAcceleratorTable(1, entries));
}

void MainFrame::OnEditCommand(wxCommandEvent& event) {
    if (wxTextEntry* text = FocusedTextEntry()) {
        switch (event.GetId()) {
            case wxID_UNDO:
                if (text->CanUndo()) text->Undo();
                return;
            case wxID_REDO:
                if (text->CanRedo()) text->Redo();
                return;
            case wxID_CUT:
                text->Cut();
                return;
            case wxID_COPY:
                text->Copy();
                return;
            case wxID_PASTE:
                text->Paste();
                return;
            case wxID_DELETE: {
                long from = 0, to = 0;
                text->GetSelection(&from, &to);
                if (from == to) to = from + 1;
                if (to <= text->GetLastPosition()) text->Remove(from, to);
                return;
            }
            case wxID_SELECTALL:
                text->SelectAll();
                return;
        }
    }
    if (!viewport) return;
    switch (event.GetId()) {
        case wxID_UNDO:
            viewport->Undo();
            break;
        case wxID_REDO:
            viewport->Redo();
            break;
        case wxID_CUT:
            viewport->CutSelection();
            break;
        case wxID_COPY:
            viewport->CopySelection();
            break;
        case wxID_PASTE:
            viewport->PasteClipboard();
            break;
        case wxID_DELETE:
            viewport->DeleteSelection();
            break;
        case wxID_SELECTALL:
            viewport->SelectAll();
            break;
    }
}

std::string MainFrame::DocumentName() const { return session->Name(); }

bool MainFrame::IsDocumentModified() const { return session->IsModified(); }

GenerationState MainFrame::GetGenerationState() const { return session->Doc().Generation(); }

void MainFrame::RefreshDocumentState() {
    NoteDocumentChangeForAutosave();
    const std::string title = session->Title();
    if (GetTitle() != wxString::FromUTF8(title)) SetTitle(wxString::FromUTF8(title));
    ShowDocumentParameters();
    if (!editMenu) return;
    const ::Document& history = session->Doc();
    editMenu->SetLabel(wxID_UNDO,
                       wxString::FromUTF8((history.CanUndo() ? "Undo " + history.UndoName() : std::string("Undo")) +
                                          "\tCtrl+Z"));
    editMenu->SetLabel(wxID_REDO,
                       wxString::FromUTF8((history.CanRedo() ? "Redo " + history.RedoName() : std::string("Redo")) +
                                          "\tCtrl+Shift+Z"));
    editMenu->Enable(wxID_UNDO, history.CanUndo());
    editMenu->Enable(wxID_REDO, history.CanRedo());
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
