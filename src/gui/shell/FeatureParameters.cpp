// The feature parameters in the main window: the document holds them, the cards show them and
// turn accepted text into steps, and the getters are thin adapters for the window's commands.
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "scene/ParameterCommands.h"
#include "shell/MainFrame.h"
#include "project/ProjectSession.h"

namespace {

std::string TextOf(const wxTextCtrl* field) { return field->GetValue().ToStdString(wxConvUTF8); }

size_t IndexOf(Param param) { return static_cast<size_t>(param); }

}  // namespace

MouldParameters MainFrame::GetParameters() const { return session->Scene().parameters; }

void MainFrame::GetVentParameters(float& length, float& width, float& overrunStart, float& overrunEnd) const {
    const MouldParameters p = GetParameters();
    length = p.ventLength;
    width = p.ventWidth;
    overrunStart = p.ventOverrunStart;
    overrunEnd = p.ventOverrunEnd;
}

#define TESSAVY_PARAMETER_GETTER(Getter, member) \
    float MainFrame::Getter() const { return GetParameters().member; }
TESSAVY_PARAMETER_GETTER(GetSprueDiameter, sprueDiameter)
TESSAVY_PARAMETER_GETTER(GetSprueDraftAngle, sprueDraftAngle)
TESSAVY_PARAMETER_GETTER(GetSprueColdSlugDepth, sprueColdSlugDepth)
TESSAVY_PARAMETER_GETTER(GetSprueLength, sprueLength)
TESSAVY_PARAMETER_GETTER(GetRunnerDiameter, runnerDiameter)
TESSAVY_PARAMETER_GETTER(GetRunnerColdPlugDist, runnerColdPlugDist)
TESSAVY_PARAMETER_GETTER(GetGateDiameter, gateDiameter)
TESSAVY_PARAMETER_GETTER(GetGateDraftAngle, gateDraftAngle)
TESSAVY_PARAMETER_GETTER(GetGateOverrun, gateOverrun)
TESSAVY_PARAMETER_GETTER(GetSubRunnerDiameter, subRunnerDiameter)
TESSAVY_PARAMETER_GETTER(GetEjectorDiameter, ejectorDiameter)
TESSAVY_PARAMETER_GETTER(GetEjectorLength, ejectorLength)
#undef TESSAVY_PARAMETER_GETTER

void MainFrame::AcceptCardField(Param param) {
    wxTextCtrl* field = parameterFields[IndexOf(param)];
    // A step's own refresh must not accept again, and a closing window accepts nothing.
    if (!field || acceptingCardEdits || IsBeingDeleted()) return;
    const std::string text = TextOf(field);
    if (text == shownFieldTexts[IndexOf(param)]) return;
    acceptingCardEdits = true;
    shownFieldTexts[IndexOf(param)] = text;
    // A step reaches the title, the Edit menu, the viewport's features and these cards through
    // the document's signal.
    const bool stepped = SetParameter(session->Doc(), param, EffectiveParameter(param, &text, units));
    acceptingCardEdits = false;
    // Text that meant the value already held (or fell back to it) shows the value used.
    if (!stepped) ShowDocumentParameters();
}

void MainFrame::AcceptCardEdits() {
    for (const ParamInfo& info : ParamTable()) AcceptCardField(info.param);
}

void MainFrame::ShowDocumentParameters(bool rewriteAll) {
    const SceneDocument& document = session->Scene();
    for (const ParamInfo& info : ParamTable()) {
        wxTextCtrl* field = parameterFields[IndexOf(info.param)];
        if (!field) continue;
        std::string& shown = shownFieldTexts[IndexOf(info.param)];
        const std::string text = TextOf(field);
        if (!rewriteAll && text != shown) continue;  // typed and not yet accepted
        const float value = ParameterValue(document.parameters, info.param);
        const bool keep = !rewriteAll && TextSaysValue(info.param, text, value, units);
        const std::string wanted = keep ? text : CardText(info.param, value, units);
        if (wanted != text) field->ChangeValue(wxString::FromUTF8(wanted));
        shown = wanted;
    }
    for (const CardSection* section : AllCardSections()) {
        const auto found = typeChoices.find(section->key);
        if (found == typeChoices.end() || !found->second) continue;
        wxChoice* choice = found->second;
        const wxString wanted = wxString::FromUTF8(document.featureTypes.Of(section->key));
        if (choice->GetStringSelection() == wanted) continue;
        choice->SetSelection(choice->FindString(wanted, true));
        ShowTypeRows(section->key);
    }
}

void MainFrame::ApplyFeatureDefaults(const FixtureDefinition& fixture) {
    // Part of the step or new project that applies the fixture.
    ::ApplyFeatureDefaults(fixture, session->Doc().MutableScene());
    ShowDocumentParameters();
}

void MainFrame::SetSprueDraftForPoint(bool axial) {
    // The field reads as the pick has always written it; the value enters the document with the
    // Place Sprue step that follows (SetSprueDraftForPoint of the core).
    CompleteLeftPanel();
    if (wxTextCtrl* field = parameterFields[IndexOf(Param::SprueDraftAngle)]) {
        const char* text = axial ? "1.0" : "0.0";
        field->ChangeValue(text);
        shownFieldTexts[IndexOf(Param::SprueDraftAngle)] = text;
    }
}

void MainFrame::ConvertCardUnits(UnitSystem from, UnitSystem to) {
    if (from == to) return;
    const bool toInches = to == UnitSystem::Imperial;
    const MouldParameters& stored = session->Scene().parameters;
    for (const ParamInfo& info : ParamTable()) {
        if (!IsLength(info.param)) continue;
        wxTextCtrl* field = parameterFields[IndexOf(info.param)];
        if (!field) continue;
        std::string& shown = shownFieldTexts[IndexOf(info.param)];
        const std::string text = TextOf(field);
        // The stored millimetres stay: the field shows them anew, so switching back and forth
        // does not drift. Text typed and not accepted is converted as it stands.
        const std::string wanted = CardText(info.param, ParameterValue(stored, info.param), to);
        if (text == shown) {
            field->ChangeValue(wxString::FromUTF8(wanted));
        } else if (const std::optional<std::string> converted = ConvertCardLengthText(text, toInches)) {
            field->ChangeValue(wxString::FromUTF8(*converted));
        }
        shown = wanted;
    }
    for (wxStaticText* label : unitLabels) label->SetLabel(toInches ? "in" : "mm");
}

bool MainFrame::TryBefore(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    const bool command = type == wxEVT_MENU || type == wxEVT_BUTTON || type == wxEVT_TOGGLEBUTTON;
    // A command may need any card, and what it changes must show in the cards built later too.
    if (command) CompleteLeftPanel();
    if (command && event.GetId() != mainid::UnitsMetric && event.GetId() != mainid::UnitsImperial) AcceptCardEdits();
    return wxFrame::TryBefore(event);
}
