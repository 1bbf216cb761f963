// The main window's side of the mould: the feature parameters read from the cards, the fixture
// defaults written into them, Generate Mould and Export.
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "mould/Export.h"
#include "mould/StlExport.h"
#include "project/ProjectSession.h"
#include "shell/MainFrame.h"
#include "widgets/Messages.h"
#include "widgets/StlExportDialog.h"
#include "viewport/GLCanvas.h"

namespace {

// The field's current text, or null while the card field does not exist.
struct FieldTexts {
    const std::array<wxTextCtrl*, kParamCount>& fields;
    std::array<std::string, kParamCount> texts;

    explicit FieldTexts(const std::array<wxTextCtrl*, kParamCount>& fields) : fields(fields) {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i]) texts[i] = fields[i]->GetValue().ToStdString(wxConvUTF8);
    }
    const std::string* operator()(Param param) const {
        const size_t i = static_cast<size_t>(param);
        return fields[i] ? &texts[i] : nullptr;
    }
};

}  // namespace

MouldParameters MainFrame::GetParameters() const {
    FieldTexts texts(parameterFields);
    return EffectiveParameters(texts, units);
}

void MainFrame::GetVentParameters(float& length, float& width, float& overrunStart, float& overrunEnd) const {
    FieldTexts t(parameterFields);
    const VentParameters v = EffectiveVentParameters(t(Param::VentLength), t(Param::VentWidth),
                                                     t(Param::VentOverrunStart), t(Param::VentOverrunEnd), units);
    length = v.length;
    width = v.width;
    overrunStart = v.overrunStart;
    overrunEnd = v.overrunEnd;
}

#define TESSAVY_PARAMETER_GETTER(Getter, param)                \
    float MainFrame::Getter() const {                          \
        FieldTexts texts(parameterFields);                     \
        return EffectiveParameter(param, texts(param), units); \
    }
TESSAVY_PARAMETER_GETTER(GetSprueDiameter, Param::SprueDiameter)
TESSAVY_PARAMETER_GETTER(GetSprueDraftAngle, Param::SprueDraftAngle)
TESSAVY_PARAMETER_GETTER(GetSprueColdSlugDepth, Param::SprueColdSlugDepth)
TESSAVY_PARAMETER_GETTER(GetSprueLength, Param::SprueLength)
TESSAVY_PARAMETER_GETTER(GetRunnerDiameter, Param::RunnerDiameter)
TESSAVY_PARAMETER_GETTER(GetRunnerColdPlugDist, Param::RunnerColdPlugDist)
TESSAVY_PARAMETER_GETTER(GetGateDiameter, Param::GateDiameter)
TESSAVY_PARAMETER_GETTER(GetGateDraftAngle, Param::GateDraftAngle)
TESSAVY_PARAMETER_GETTER(GetGateOverrun, Param::GateOverrun)
TESSAVY_PARAMETER_GETTER(GetSubRunnerDiameter, Param::SubRunnerDiameter)
TESSAVY_PARAMETER_GETTER(GetEjectorDiameter, Param::EjectorDiameter)
TESSAVY_PARAMETER_GETTER(GetEjectorLength, Param::EjectorLength)
#undef TESSAVY_PARAMETER_GETTER

void MainFrame::ApplyFeatureDefaults(const FixtureDefinition& fixture) {
    for (const CardEdit& edit : FeatureDefaultEdits(fixture, units)) {
        if (edit.param) {
            if (wxTextCtrl* field = parameterFields[static_cast<size_t>(*edit.param)])
                field->ChangeValue(wxString::FromUTF8(edit.text));
            continue;
        }
        const auto found = typeChoices.find(edit.typeCard);
        if (found == typeChoices.end() || !found->second) continue;
        wxChoice* choice = found->second;
        // The type is looked up without regard to case; only a change runs the choice's handler.
        for (unsigned i = 0; i < choice->GetCount(); ++i) {
            if (!choice->GetString(i).IsSameAs(wxString::FromUTF8(edit.text), false)) continue;
            if (static_cast<int>(i) != choice->GetSelection()) {
                choice->SetSelection(static_cast<int>(i));
                wxCommandEvent changed(wxEVT_CHOICE, choice->GetId());
                changed.SetEventObject(choice);
                changed.SetInt(static_cast<int>(i));
                choice->GetEventHandler()->ProcessEvent(changed);
            }
            break;
        }
    }
}

GenerationRun MainFrame::RunGeneration() {
    if (!viewport) return GenerationRun::NotRun;
    const GenerationRun run = RunGenerationWithProgress(*session, GetParameters(), mouldRuns, this, lastFailedItems);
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
