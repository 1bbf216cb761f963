/*
 * Maps feature kinds to button ids and back, and turns clicks on those buttons into viewport modes
 * or actions. Bind attaches the same few handlers for each entry of kKinds, and most handlers
 * recover the kind from the event's id. This works only while the ids differ between kinds and the
 * cards create their buttons with the ids from KindButtons.
 */
#include "shell/FeatureButtons.h"

#include <wx/frame.h>
#include <wx/tglbtn.h>

#include <optional>

#include "mould/FeaturePlacement.h"
#include "project/ProjectSession.h"
#include "shell/CommandHost.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace {
// The ids the first five kinds' buttons have always had, in table order.
constexpr mainid::KindButtonIds kFirstKindIds[] = {
    {mainid::PlaceSprue, 6132, 6125, mainid::ClearSprues},      {mainid::PlaceRunner, 6130, 6126, mainid::ClearRunners},
    {mainid::PlaceGate, 6131, 6127, mainid::ClearGates},        {mainid::PlaceVent, 6129, 6124, mainid::ClearVents},
    {mainid::PlaceEjector, 6133, 6128, mainid::ClearEjectors},
};

// The kind of a card button (the handlers are bound to card buttons only).
FeatureKind KindOf(const wxCommandEvent& event) { return mainid::KindOfButton(event.GetId()).value_or(FeatureKind::Sprue); }
}  // namespace

// Kinds beyond the fixed table get blocks of four consecutive ids. With five table entries, index
// 6 gives KindIdBase + 4 * (6 - 5), so its ids run from KindIdBase + 4 to KindIdBase + 7.
mainid::KindButtonIds mainid::KindButtons(FeatureKind kind) {
    const size_t k = KindIndex(kind);
    if (k < std::size(kFirstKindIds)) return kFirstKindIds[k];
    const int base = KindIdBase + 4 * static_cast<int>(k - std::size(kFirstKindIds));
    return {base, base + 1, base + 2, base + 3};
}

// Compares the id with those KindButtons gives for each kind, so there is no second table to keep
// in step. An id that belongs to no kind gives nullopt.
std::optional<FeatureKind> mainid::KindOfButton(int id) {
    for (const FeatureKindInfo& info : kKinds) {
        const KindButtonIds ids = KindButtons(info.kind);
        if (id == ids.place || id == ids.edit || id == ids.remove || id == ids.clear) return info.kind;
    }
    return std::nullopt;
}

void FeatureButtons::Bind() {
    wxFrame& window = host_.Window();
    for (const FeatureKindInfo& info : kKinds) {
        const mainid::KindButtonIds ids = mainid::KindButtons(info.kind);
        // A toggle button and a plain button send different events, so this choice must match the
        // control the card creates for the same placeIsTool value.
        if (info.placeIsTool)
            window.Bind(wxEVT_TOGGLEBUTTON, &FeatureButtons::OnPlaceToggle, this, ids.place);
        else
            window.Bind(wxEVT_BUTTON, &FeatureButtons::OnPlaceSprue, this, ids.place);
        window.Bind(wxEVT_BUTTON, &FeatureButtons::OnEditMode, this, ids.edit);
        window.Bind(wxEVT_BUTTON, &FeatureButtons::OnRemoveMode, this, ids.remove);
        window.Bind(wxEVT_BUTTON, &FeatureButtons::OnClearFeatures, this, ids.clear);
    }
}

void FeatureButtons::OnPlaceToggle(wxCommandEvent& event) {
    host_.ToggleTool(InteractionMode::Of(ToolVerb::Place, KindOf(event)), event.GetId());
}

void FeatureButtons::OnPlaceSprue(wxCommandEvent&) {
    if (GLCanvas* viewport = host_.Viewport()) viewport->PlaceSprue();
}

void FeatureButtons::OnEditMode(wxCommandEvent& event) {
    GLCanvas* viewport = host_.Viewport();
    if (!viewport) return;
    const FeatureKind kind = KindOf(event);
    // Choosing among injection points needs at least two of them.
    if (KindInfo(kind).attachment == Attachment::InjectionPoint &&
        host_.Session().Fixture().injectionPoints.size() < 2)
        return;
    const InteractionMode wanted = InteractionMode::Of(ToolVerb::Edit, kind);
    // The mode is compared before the toggles are released, so the answer reflects the state at
    // the click. Clicking Edit again while its mode is on returns the viewport to Idle.
    const bool active = viewport->GetMode() == wanted;
    host_.ReleaseToolToggles();
    viewport->SetMode(active ? InteractionMode::Idle : wanted);
}

void FeatureButtons::OnRemoveMode(wxCommandEvent& event) {
    GLCanvas* viewport = host_.Viewport();
    if (!viewport) return;
    const InteractionMode wanted = InteractionMode::Of(ToolVerb::Remove, KindOf(event));
    const bool active = viewport->GetMode() == wanted;
    // Releasing the toggles alone is enough here, because SetMode chooses the viewport's mode
    // right after it.
    host_.ReleaseToolToggles();
    viewport->SetMode(active ? InteractionMode::Idle : wanted);
}

void FeatureButtons::OnClearFeatures(wxCommandEvent& event) {
    if (GLCanvas* viewport = host_.Viewport()) viewport->ClearFeatures(KindOf(event));
}
