// The feature cards' buttons: the placement toggles, Place Sprue, the Edit and Remove modes and
// Clear all, and the sprue draft written when an injection point is chosen.
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <optional>

#include "mould/FeatureList.h"
#include "mould/FeaturePlacement.h"
#include "mould/Generation.h"
#include "widgets/FeatureListDialog.h"
#include "project/ProjectSession.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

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

// The ids the first five kinds' buttons have always had, in table order.
constexpr mainid::KindButtonIds kFirstKindIds[] = {
    {mainid::PlaceSprue, 6132, 6125, mainid::ClearSprues},      {mainid::PlaceRunner, 6130, 6126, mainid::ClearRunners},
    {mainid::PlaceGate, 6131, 6127, mainid::ClearGates},        {mainid::PlaceVent, 6129, 6124, mainid::ClearVents},
    {mainid::PlaceEjector, 6133, 6128, mainid::ClearEjectors},
};

// The kind of a card button (the handlers are bound to card buttons only).
FeatureKind KindOf(const wxCommandEvent& event) { return mainid::KindOfButton(event.GetId()).value_or(FeatureKind::Sprue); }
}  // namespace

mainid::KindButtonIds mainid::KindButtons(FeatureKind kind) {
    const size_t k = KindIndex(kind);
    if (k < std::size(kFirstKindIds)) return kFirstKindIds[k];
    const int base = KindIdBase + 4 * static_cast<int>(k - std::size(kFirstKindIds));
    return {base, base + 1, base + 2, base + 3};
}

std::optional<FeatureKind> mainid::KindOfButton(int id) {
    for (const FeatureKindInfo& info : kKinds) {
        const KindButtonIds ids = KindButtons(info.kind);
        if (id == ids.place || id == ids.edit || id == ids.remove || id == ids.clear) return info.kind;
    }
    return std::nullopt;
}

void MainFrame::BindFeatureButtons() {
    for (const FeatureKindInfo& info : kKinds) {
        const mainid::KindButtonIds ids = mainid::KindButtons(info.kind);
        if (info.placeIsTool)
            Bind(wxEVT_TOGGLEBUTTON, &MainFrame::OnPlaceToggle, this, ids.place);
        else
            Bind(wxEVT_BUTTON, &MainFrame::OnPlaceSprue, this, ids.place);
        Bind(wxEVT_BUTTON, &MainFrame::OnEditMode, this, ids.edit);
        Bind(wxEVT_BUTTON, &MainFrame::OnRemoveMode, this, ids.remove);
        Bind(wxEVT_BUTTON, &MainFrame::OnClearFeatures, this, ids.clear);
    }
}

void MainFrame::OnPlaceToggle(wxCommandEvent& event) {
    ToggleMode(InteractionMode::Of(ToolVerb::Place, KindOf(event)), event.GetId());
}

void MainFrame::OnPlaceSprue(wxCommandEvent&) {
    if (viewport) viewport->PlaceSprue();
}

void MainFrame::OnEditMode(wxCommandEvent& event) {
    if (!viewport) return;
    const FeatureKind kind = KindOf(event);
    // Choosing among injection points needs at least two of them.
    if (KindInfo(kind).attachment == Attachment::InjectionPoint && currentFixture.injectionPoints.size() < 2) return;
    const InteractionMode wanted = InteractionMode::Of(ToolVerb::Edit, kind);
    const bool active = viewport->GetMode() == wanted;
    SetActivePlaceButton(-1);
    viewport->SetMode(active ? InteractionMode::Idle : wanted);
}

void MainFrame::OnRemoveMode(wxCommandEvent& event) {
    if (!viewport) return;
    const InteractionMode wanted = InteractionMode::Of(ToolVerb::Remove, KindOf(event));
    const bool active = viewport->GetMode() == wanted;
    SetActivePlaceButton(-1);
    viewport->SetMode(active ? InteractionMode::Idle : wanted);
}

void MainFrame::OnClearFeatures(wxCommandEvent& event) {
    if (viewport) viewport->ClearFeatures(KindOf(event));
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
