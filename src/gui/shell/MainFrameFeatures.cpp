// The feature cards' buttons: the placement toggles, Place Sprue, the Edit and Remove modes and
// Clear all, and the sprue draft written when an injection point is chosen.
#include <wx/textctrl.h>

#include <optional>

#include "mould/FeatureList.h"
#include "mould/FeaturePlacement.h"
#include "mould/Generation.h"
#include "widgets/FeatureListDialog.h"
#include "project/ProjectSession.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace {
// The feature kind a generation failure names; none for the sprue and for what is no feature.
std::optional<FeatureKind> FeatureKindOf(FailedItemKind item) {
    switch (item) {
        case FailedItemKind::Vent:
            return FeatureKind::Vent;
        case FailedItemKind::Runner:
            return FeatureKind::Runner;
        case FailedItemKind::Gate:
            return FeatureKind::Gate;
        case FailedItemKind::Ejector:
            return FeatureKind::Ejector;
        default:
            return std::nullopt;
    }
}

bool Names(const std::pair<FailedItemKind, int>& failure, const FeatureListEntry& entry) {
    if (!entry.kind) return failure.first == FailedItemKind::Sprue;
    return FeatureKindOf(failure.first) == entry.kind && failure.second == entry.index;
}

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

void MainFrame::OnPlaceToggle(wxCommandEvent& event) { ToggleMode(PlaceModeFor(event.GetId()), event.GetId()); }

void MainFrame::OnPlaceSprue(wxCommandEvent&) {
    if (viewport) viewport->PlaceSprue();
}

void MainFrame::OnEditMode(wxCommandEvent& event) {
    if (!viewport) return;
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
    const bool active = viewport->GetMode() == wanted;
    SetActivePlaceButton(-1);
    viewport->SetMode(active ? InteractionMode::Idle : wanted);
}

void MainFrame::OnRemoveMode(wxCommandEvent& event) {
    if (!viewport) return;
    static const InteractionMode modes[] = {InteractionMode::RemoveVent, InteractionMode::RemoveSprue,
                                            InteractionMode::RemoveRunner, InteractionMode::RemoveGate,
                                            InteractionMode::RemoveEjector};
    const int offset = event.GetId() - mainid::RemoveVent;
    if (offset < 0 || offset > 4) return;
    const InteractionMode wanted = modes[offset];
    const bool active = viewport->GetMode() == wanted;
    SetActivePlaceButton(-1);
    viewport->SetMode(active ? InteractionMode::Idle : wanted);
}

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

void MainFrame::ShowFeatureList() {
    if (!viewport) return;
    ReleaseToolsAndIdle();
    FeatureListDialog::Commands commands;
    commands.list = [this] { return ListFeatures(viewport->Document()); };
    commands.failed = [this](const FeatureListEntry& entry) {
        for (const auto& failure : lastFailedItems)
            if (Names(failure, entry)) return true;
        return false;
    };
    commands.edit = [this](const FeatureListEntry& entry) {
        SetActivePlaceButton(-1);
        viewport->EditFeature(entry.kind, entry.index);
    };
    commands.remove = [this](const FeatureListEntry& entry) {
        // The failures keep naming the same features: those after the removed one move up (before
        // the removal, whose step refills the list).
        auto& failed = lastFailedItems;
        for (auto it = failed.begin(); it != failed.end();) {
            if (Names(*it, entry)) {
                it = failed.erase(it);
                continue;
            }
            if (entry.kind && FeatureKindOf(it->first) == entry.kind && it->second > entry.index) --it->second;
            ++it;
        }
        viewport->RemoveFeatureAt(entry.kind, entry.index);
    };
    FeatureListDialog dialog(this, commands);
    // Whoever changes the features while the list shows (its Remove, an undo), the list follows.
    const DocumentSubscription following = session->Doc().Listen([&dialog](DocumentChange change) {
        if (change != DocumentChange::Saved) dialog.Refill();
    });
    RunToolDialog(dialog);
}

void MainFrame::ShowFirstFailure() {
    if (!viewport || lastFailedItems.empty()) return;
    const auto [item, index] = lastFailedItems.front();
    if (item == FailedItemKind::Object) {
        if (index >= 0 && static_cast<size_t>(index) < viewport->models.size()) viewport->selection = {index};
        SetStatusText(wxString::Format("Object %d failed to cut: it is selected.", index + 1), 0);
        viewport->Refresh();
        return;
    }
    const std::optional<FeatureKind> kind = FeatureKindOf(item);
    if (!kind && item != FailedItemKind::Sprue) return;
    // The failed feature is the edit target, drawn highlighted, and the feature list marks it.
    SetActivePlaceButton(-1);
    viewport->EditFeature(kind, index);
    for (const FeatureListEntry& entry : ListFeatures(viewport->Document()))
        if (Names({item, index}, entry)) {
            SetStatusText(wxString::FromUTF8(entry.kindName + " " + std::to_string(entry.number) +
                                             " failed to cut: it is highlighted; Mould > Feature List (Ctrl+L) "
                                             "lists every feature"),
                          0);
            break;
        }
}
