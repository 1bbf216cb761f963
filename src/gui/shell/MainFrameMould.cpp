// The main window's side of the mould: Generate Mould and Export.
#include <wx/filedlg.h>

#include <filesystem>

#include "mould/Export.h"
#include "mould/StlExport.h"
#include "project/ProjectSession.h"
#include "shell/MainFrame.h"
#include "widgets/Messages.h"
#include "widgets/StlExportDialog.h"
#include "viewport/GLCanvas.h"

GenerationRun MainFrame::RunGeneration() {
    if (!viewport) return GenerationRun::NotRun;
    const GenerationRun run = RunGenerationWithProgress(*session, mouldRuns, this, lastFailedItems);
    // A failed cut is shown where it is, so the user can find a gate hidden inside a part.
    if (run == GenerationRun::WithFailures) ShowFirstFailure();
    return run;
}

void MainFrame::OnExport(wxCommandEvent&) {
    if (GetGenerationState() == GenerationState::NotGenerated) {
        ShowMessage("Mould must be generated before it can be exported.", "Export", wxOK | wxICON_INFORMATION, this);
        return;
    }
    // Halves generated before the last edit do not match the scene: offer to generate first.
    if (GetGenerationState() == GenerationState::EditedSinceGeneration) {
        if (ShowMessage(kExportOutOfDate, "Export", wxYES_NO | wxICON_WARNING, this) != wxYES) return;
        if (RunGeneration() == GenerationRun::NotRun) return;
    }
    // A run with failures left some cuts out of the halves: asked before writing them.
    if (GetGenerationState() == GenerationState::GeneratedWithFailures &&
        ShowMessage(kExportAfterFailuresQuestion, "Export", wxYES_NO | wxICON_WARNING, this) != wxYES)
        return;

    std::string folder, name;
    if (!projectPath.empty()) {
        const std::filesystem::path project(projectPath);
        folder = project.parent_path().string();
        name = project.stem().string();
    }
    std::string chosen;
    if (runExportDialog) {
        chosen = runExportDialog(folder, name);
    } else {
        wxFileDialog dialog(this, "Export Mould Halves", wxString::FromUTF8(folder), wxString::FromUTF8(name),
                            "STEP files (*.step;*.stp)|*.step;*.stp|STL files (*.stl)|*.stl|"
                            "3MF files (*.3mf)|*.3mf|All files (*.*)|*.*",
                            wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK) return;
        chosen = dialog.GetPath().ToStdString(wxConvUTF8);
        // The STL and 3MF file types export that kind whatever extension was typed.
        if (dialog.GetFilterIndex() == 1 && !IsStlExportPath(chosen)) chosen += ".stl";
        if (dialog.GetFilterIndex() == 2 && HalfFileKindOf(chosen) != HalfFileKind::ThreeMf) chosen += ".3mf";
    }
    if (chosen.empty()) return;
    // STL asks for the chord error next, starting from the one used last; a path without a name
    // is refused by ExportTo first.
    std::optional<double> chordError;
    if (IsStlExportPath(chosen) && !ExportTargetsFor(chosen).name.empty()) {
        StlExportDialog dialog(this, GetStlChordError());
        if (RunToolDialog(dialog) != wxID_OK) return;
        chordError = dialog.GetChordError();
        ReportSettingsError(SetStlChordError(*chordError), this);
    }
    ExportTo(chosen, chordError);
}

void MainFrame::ExportTo(const std::string& chosenPath, std::optional<double> stlChordError) {
    const ExportTargets targets = ExportTargetsFor(chosenPath);
    if (targets.name.empty()) {
        ShowMessage("Please enter a filename for the export.", "Export", wxOK | wxICON_INFORMATION, this);
        return;
    }
    const HalfFileKind kind = HalfFileKindOf(chosenPath);
    const std::vector<std::string> existing = ExistingTargets(targets, kind);
    if (!existing.empty() &&
        ShowMessage(OverwriteQuestion(existing), "Export", wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    const auto [pathA, pathB] = TargetsOfKind(targets, kind);
    // STL uses the chord error just asked for; 3MF the one last used for STL; STEP none.
    const double chordError = kind == HalfFileKind::ThreeMf ? stlChordError.value_or(GetStlChordError())
                                                            : stlChordError.value_or(kDefaultStlChordError);
    RunExportWithProgress(*session, kind, pathA, pathB, chordError, mouldRuns, this);
}
