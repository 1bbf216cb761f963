// The feature cards' buttons: the placement toggles, Place Sprue, the Edit and Remove modes and
// Clear all, and the sprue draft written when an injection point is chosen.
#include <wx/textctrl.h>

#include "mould/FeaturePlacement.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace {
// The ids of the runner, gate and ejector buttons are matched by name and every other id means a
// vent, so a new placement button needs its own case here.
InteractionMode PlaceModeFor(int id) {
    switch (id) {
        case mainid::PlaceRunner:
            return InteractionMode::PlaceRunner;
        case mainid::PlaceGate:
            return InteractionMode::PlaceGate;
        case mainid::PlaceEjector:
            return InteractionMode::PlaceEjector;
        default:
            return InteractionMode::PlaceVent;
    }
}
}  // namespace

// ToggleMode gets both the mode and the button id, so that the mode and the highlighted button can
// be handled together.
void MainFrame::OnPlaceToggle(wxCommandEvent& event) { ToggleMode(PlaceModeFor(event.GetId()), event.GetId()); }

void MainFrame::OnPlaceSprue(wxCommandEvent&) {
    if (viewport) viewport->PlaceSprue();
}

void MainFrame::OnEditMode(wxCommandEvent& event) {
    if (!viewport) return;
    // The ids count up from EditVent in the order vent, runner, gate, sprue, and anything else is
    // the ejector. This differs from the order of the Remove buttons, so the two mappings cannot
    // be shared.
    InteractionMode wanted = InteractionMode::EditVent;
    switch (event.GetId()) {
        case mainid::EditVent:
            wanted = InteractionMode::EditVent;
            break;
        case mainid::EditVent + 1:
            wanted = InteractionMode::EditRunner;
            break;
        case mainid::EditVent + 2:
            wanted = InteractionMode::EditGate;
            break;
        case mainid::EditVent + 3:
            // Choosing among injection points needs at least two of them.
            if (currentFixture.injectionPoints.size() < 2) return;
            wanted = InteractionMode::EditSprue;
            break;
        default:
            wanted = InteractionMode::EditEjector;
            break;
    }
    // Pressing the button of the mode already in use switches back to Idle, so each button works
    // as a toggle. The current mode is read before anything is changed, and -1 leaves no placement
    // button active.
    const bool active = viewport->GetMode() == wanted;
    SetActivePlaceButton(-1);
    viewport->SetMode(active ? InteractionMode::Idle : wanted);
}

void MainFrame::OnRemoveMode(wxCommandEvent& event) {
    if (!viewport) return;
    // The order of this table must follow the ids counted from RemoveVent: RemoveVent + 2 picks
    // RemoveRunner.
    static const InteractionMode modes[] = {InteractionMode::RemoveVent, InteractionMode::RemoveSprue,
                                            InteractionMode::RemoveRunner, InteractionMode::RemoveGate,
                                            InteractionMode::RemoveEjector};
    const int offset = event.GetId() - mainid::RemoveVent;
    // Only offsets 0 to 4 have an entry in the table; another id is dropped before it can index
    // outside it.
    if (offset < 0 || offset > 4) return;
    const InteractionMode wanted = modes[offset];
    const bool active = viewport->GetMode() == wanted;
    SetActivePlaceButton(-1);
    viewport->SetMode(active ? InteractionMode::Idle : wanted);
}

// Vents, runners, gates and ejectors are cleared by kind through one call, while the sprue has a
// call of its own. An unknown id clears nothing.
void MainFrame::OnClearFeatures(wxCommandEvent& event) {
    if (!viewport) return;
    switch (event.GetId()) {
        case mainid::ClearVents:
            viewport->ClearFeatures(FeatureKind::Vent);
            break;
        case mainid::ClearSprues:
            viewport->ClearSprue();
            break;
        case mainid::ClearRunners:
            viewport->ClearFeatures(FeatureKind::Runner);
            break;
        case mainid::ClearGates:
            viewport->ClearFeatures(FeatureKind::Gate);
            break;
        case mainid::ClearEjectors:
            viewport->ClearFeatures(FeatureKind::Ejector);
            break;
        default:
            break;
    }
}

void MainFrame::SetSprueDraftForPoint(bool axial) {
    // The slot is null while the card field does not exist, and then the draft is not written.
    // ChangeValue puts in 1.0 for an axial point and 0.0 otherwise without sending a text event,
    // so handlers do not take it for typing.
    if (wxTextCtrl* field = parameterFields[static_cast<size_t>(Param::SprueDraftAngle)])
        field->ChangeValue(axial ? "1.0" : "0.0");
}
