// Autosave and recovery in the main window: a timer writes the document to this process's
// recovery file (project/Recovery.h) as the schedule asks; a clean exit removes it, and the next
// start after a crash offers what it holds.
#include <wx/timer.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <utility>

#include "project/ProjectFile.h"
#include "project/ProjectScene.h"
#include "project/Recovery.h"
#include "project/ProjectSession.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"
#include "widgets/Messages.h"

namespace {
double SecondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void MainFrame::EnableAutosave(const std::string& folder) {
    if (folder.empty()) return;
    recoveryPath = RecoveryFilePath(folder, static_cast<long>(::getpid()));
    if (!autosaveTimer) {
        autosaveTimer = new wxTimer(this);
        Bind(
            wxEVT_TIMER, [this](wxTimerEvent&) { AutosaveIfDue(); }, autosaveTimer->GetId());
    }
    autosaveTimer->Start(500);
    NoteDocumentChangeForAutosave();
}

void MainFrame::NoteDocumentChangeForAutosave() {
    if (recoveryPath.empty() || !viewport) return;
    // Each state once: a title refresh without a step is no change.
    const std::pair<std::uint64_t, bool> version{session->Doc().StateSerial(), IsDocumentModified()};
    if (version == autosaveVersion) return;
    autosaveVersion = version;
    if (IsDocumentModified()) {
        autosave.Changed(SecondsNow());
    } else if (!autosave.Pending()) {
        // Saved (or undone back to the saved state): nothing is left to recover.
        RemoveRecoveryFile(recoveryPath);
    }
}

bool MainFrame::AutosaveIfDue(bool now) {
    if (recoveryPath.empty() || !viewport) return false;
    const double t = SecondsNow();
    if (!now && !autosave.Due(t)) return false;
    const ProjectData data = ProjectFromScene(session->Scene(), currentFixture.filePath);
    const Status written = WriteRecoveryFile(recoveryPath, data, projectPath);
    autosave.Written(t);
    // A failed autosave is told where the user looks without stopping the work.
    SetStatusText(written.ok() ? wxString() : wxString::FromUTF8("Autosave failed: " + written.error()), 0);
    return written.ok();
}

void MainFrame::EndAutosave() {
    if (autosaveTimer) autosaveTimer->Stop();
    if (!recoveryPath.empty()) RemoveRecoveryFile(recoveryPath);
    recoveryPath.clear();
}

bool MainFrame::OfferRecovery(const std::string& folder) {
    const std::optional<RecoveryFile> found = FindRecoveryFile(folder, static_cast<long>(::getpid()));
    if (!found) return false;
    const int answer =
        ShowMessage(RecoveryQuestion(found->savedAt), kRecoveryCaption, wxYES_NO | wxICON_QUESTION, this);
    if (answer != wxYES) {
        RemoveRecoveryFile(found->path);
        return false;
    }
    // Read and loaded through the session as unsaved work of the project it belonged to.
    if (const Status opened = projectCommands->OpenRecovered(found->path); !opened.ok()) {
        ShowMessage(opened.error(), kRecoveryCaption, wxOK | wxICON_ERROR, this);
        return false;
    }
    // This process keeps it from now on; the dead one's file goes once ours is written.
    if (AutosaveIfDue(true) || recoveryPath.empty()) RemoveRecoveryFile(found->path);
    return true;
}
