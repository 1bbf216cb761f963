// The main window's side of the document: the title with its unsaved mark, and closing with the save
// prompt. (The Edit menu is shell/EditMenu.cpp, the File menu shell/ProjectCommands.cpp.)
#include <wx/menu.h>

#include <filesystem>

#include "project/ProjectSession.h"
#include "settings/RecentProjects.h"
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

void MainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && !ConfirmDiscard()) {
        event.Veto();
        return;
    }
    EndAutosave();  // a clean exit leaves nothing to recover
    event.Skip();   // the default handler destroys the window
}
