#include "shell/MouldCommands.h"

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <filesystem>

#include "mould/AutoTools.h"
#include "mould/Export.h"
#include "mould/FeatureList.h"
#include "mould/Generation.h"
#include "mould/StlExport.h"
#include "project/ProjectSession.h"
#include "settings/Settings.h"
#include "shell/CommandHost.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"
#include "widgets/FeatureListDialog.h"
#include "widgets/Messages.h"
#include "widgets/StlExportDialog.h"

namespace {
// The feature kind a generation failure names as the feature list does: none for a kind of one
// (the sprue) and for what is no feature.
std::optional<FeatureKind> FeatureKindOf(FailedItemKind item) {
    const std::optional<FeatureKind> kind = item.Feature();
    return kind && !KindInfo(*kind).single ? kind : std::nullopt;
}

bool Names(const std::pair<FailedItemKind, int>& failure, const FeatureListEntry& entry) {
    if (!entry.kind) return failure.first == FailedItemKind::Sprue;
    return FeatureKindOf(failure.first) == entry.kind && failure.second == entry.index;
}
}  // namespace

wxMenu* MouldCommands::Build() {
    // The plain letters go to a focused text field first (the toolkit offers a key to the focused
    // control before the menu), so typing "a" in a field does not arrange.
    auto* mould = new wxMenu;
    mould->Append(mainid::Arrange, "Arrange Parts\tA");
    mould->Append(mainid::ScaleToFit, "Scale to Fit");
    for (const AutoToolInfo& tool : kAutoTools) mould->Append(mainid::AutoToolId(tool.tool), tool.name);
    mould->Append(mainid::TypeChannel, "Cooling Channel...");
    mould->AppendSeparator();
    mould->Append(mainid::FeatureList, "Feature List...\tCtrl+L");
    mould->AppendSeparator();
    mould->Append(mainid::GenerateMould, "Generate Mould\tCtrl+G");
    mould->Append(mainid::Export, "Export Mould Halves...\tCtrl+E");

    wxFrame& window = host_.Window();
    // The run's state is the document's: a cancelled or refused run leaves it as it was, a run
    // with failures keeps the halves it cut but is not a generated mould.
    const auto generate = [this](wxCommandEvent&) { Generate(); };
    const auto exportHalves = [this](wxCommandEvent&) { Export(); };
    window.Bind(wxEVT_MENU, generate, mainid::GenerateMould);
    window.Bind(wxEVT_BUTTON, generate, mainid::GenerateMould);
    window.Bind(wxEVT_MENU, exportHalves, mainid::Export);
    window.Bind(wxEVT_BUTTON, exportHalves, mainid::Export);
    window.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowFeatureList(); }, mainid::FeatureList);
    return mould;
}

GenerationRun MouldCommands::Generate() {
    if (!host_.Viewport()) return GenerationRun::NotRun;
    const GenerationRun run = RunGenerationWithProgress(host_.Session(), runs, &host_.Window(), failedItems);
    // A failed cut is shown where it is, so the user can find a gate hidden inside a part.
    if (run == GenerationRun::WithFailures) ShowFirstFailure();
    return run;
}

bool MouldCommands::ReadyToExport() {
    wxFrame* window = &host_.Window();
    const auto state = [this] { return host_.Session().Doc().Generation(); };
    if (state() == GenerationState::NotGenerated) {
        ShowMessage("Mould must be generated before it can be exported.", "Export", wxOK | wxICON_INFORMATION, window);
        return false;
    }
    // Halves generated before the last edit do not match the scene: offer to generate first.
    if (state() == GenerationState::EditedSinceGeneration) {
        if (ShowMessage(kExportOutOfDate, "Export", wxYES_NO | wxICON_WARNING, window) != wxYES) return false;
        if (Generate() == GenerationRun::NotRun) return false;
    }
    // A run with failures left some cuts out of the halves: asked before writing them.
    return state() != GenerationState::GeneratedWithFailures ||
           ShowMessage(kExportAfterFailuresQuestion, "Export", wxYES_NO | wxICON_WARNING, window) == wxYES;
}

std::string MouldCommands::ChooseExportPath() {
    std::string folder, name;
    if (const std::string& projectPath = host_.Session().Path(); !projectPath.empty()) {
        const std::filesystem::path project(projectPath);
        folder = project.parent_path().string();
        name = project.stem().string();
    }
    if (runExportDialog) return runExportDialog(folder, name);
    wxFileDialog dialog(&host_.Window(), "Export Mould Halves", wxString::FromUTF8(folder), wxString::FromUTF8(name),
                        "STEP files (*.step;*.stp)|*.step;*.stp|STL files (*.stl)|*.stl|"
                        "3MF files (*.3mf)|*.3mf|All files (*.*)|*.*",
                        wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK) return {};
    std::string chosen = dialog.GetPath().ToStdString(wxConvUTF8);
    // The STL and 3MF file types export that kind whatever extension was typed.
    if (dialog.GetFilterIndex() == 1 && !IsStlExportPath(chosen)) chosen += ".stl";
    if (dialog.GetFilterIndex() == 2 && HalfFileKindOf(chosen) != HalfFileKind::ThreeMf) chosen += ".3mf";
    return chosen;
}

void MouldCommands::Export() {
    if (!ReadyToExport()) return;
    const std::string chosen = ChooseExportPath();
    if (chosen.empty()) return;
    // STL asks for the chord error next, starting from the one used last; a path without a name
    // is refused by ExportTo first.
    std::optional<double> chordError;
    if (IsStlExportPath(chosen) && !ExportTargetsFor(chosen).name.empty()) {
        StlExportDialog dialog(&host_.Window(), GetStlChordError());
        if (host_.RunDialog(dialog) != wxID_OK) return;
        chordError = dialog.GetChordError();
        ReportSettingsError(SetStlChordError(*chordError), &host_.Window());
    }
    ExportTo(chosen, chordError);
}

void MouldCommands::ExportTo(const std::string& chosenPath, std::optional<double> stlChordError) {
    wxFrame* window = &host_.Window();
    const ExportTargets targets = ExportTargetsFor(chosenPath);
    if (targets.name.empty()) {
        ShowMessage("Please enter a filename for the export.", "Export", wxOK | wxICON_INFORMATION, window);
        return;
    }
    const HalfFileKind kind = HalfFileKindOf(chosenPath);
    const std::vector<std::string> existing = ExistingTargets(targets, kind);
    if (!existing.empty() &&
        ShowMessage(OverwriteQuestion(existing), "Export", wxYES_NO | wxICON_QUESTION, window) != wxYES)
        return;
    const auto [pathA, pathB] = TargetsOfKind(targets, kind);
    // STL uses the chord error just asked for; 3MF the one last used for STL; STEP none.
    const double chordError = kind == HalfFileKind::ThreeMf ? stlChordError.value_or(GetStlChordError())
                                                            : stlChordError.value_or(kDefaultStlChordError);
    RunExportWithProgress(host_.Session(), kind, pathA, pathB, chordError, runs, window);
}

void MouldCommands::ShowFeatureList() {
    GLCanvas* viewport = host_.Viewport();
    if (!viewport) return;
    host_.ReleaseTools();
    FeatureListDialog::Commands commands;
    commands.list = [viewport] { return ListFeatures(viewport->Document()); };
    commands.failed = [this](const FeatureListEntry& entry) {
        for (const auto& failure : failedItems)
            if (Names(failure, entry)) return true;
        return false;
    };
    commands.edit = [this, viewport](const FeatureListEntry& entry) {
        host_.ReleaseToolToggles();
        viewport->EditFeature(entry.kind, entry.index);
    };
    commands.remove = [this, viewport](const FeatureListEntry& entry) {
        // The failures keep naming the same features: those after the removed one move up (before
        // the removal, whose step refills the list).
        for (auto it = failedItems.begin(); it != failedItems.end();) {
            if (Names(*it, entry)) {
                it = failedItems.erase(it);
                continue;
            }
            if (entry.kind && FeatureKindOf(it->first) == entry.kind && it->second > entry.index) --it->second;
            ++it;
        }
        viewport->RemoveFeatureAt(entry.kind, entry.index);
    };
    FeatureListDialog dialog(&host_.Window(), commands);
    // Whoever changes the features while the list shows (its Remove, an undo), the list follows.
    const DocumentSubscription following = host_.Session().Doc().Listen([&dialog](DocumentChange change) {
        if (change != DocumentChange::Saved) dialog.Refill();
    });
    host_.RunDialog(dialog);
}

void MouldCommands::ShowFirstFailure() {
    GLCanvas* viewport = host_.Viewport();
    if (!viewport || failedItems.empty()) return;
    wxFrame& window = host_.Window();
    const auto [item, index] = failedItems.front();
    if (item == FailedItemKind::Object) {
        if (index >= 0 && static_cast<size_t>(index) < viewport->models.size()) viewport->selection = {index};
        window.SetStatusText(wxString::Format("Object %d failed to cut: it is selected.", index + 1), 0);
        viewport->Refresh();
        return;
    }
    const std::optional<FeatureKind> kind = FeatureKindOf(item);
    if (!kind && item != FailedItemKind::Sprue) return;
    // The failed feature is the edit target, drawn highlighted, and the feature list marks it.
    host_.ReleaseToolToggles();
    viewport->EditFeature(kind, index);
    for (const FeatureListEntry& entry : ListFeatures(viewport->Document()))
        if (Names({item, index}, entry)) {
            window.SetStatusText(wxString::FromUTF8(entry.kindName + " " + std::to_string(entry.number) +
                                                    " failed to cut: it is highlighted; Mould > Feature List (Ctrl+L) "
                                                    "lists every feature"),
                                 0);
            break;
        }
}
