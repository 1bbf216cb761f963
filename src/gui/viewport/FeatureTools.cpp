// The feature tools: clicks that place, remove and pick features, the edit drag and the placement
// previews evaluated against the frame's camera, and the feature list's commands. Every change is
// one document step; an edit drag changes the scene live and is committed on release.
#include "viewport/ToolController.h"

#include "mould/FeatureKindOps.h"
#include "mould/FeaturePlacement.h"
#include "scene/ParameterCommands.h"

bool ToolController::FeatureEdit(const std::string& name, const SnapshotCommand::Change& change) {
    // The display follows the step through the document's signal.
    return document_.Edit(name, change);
}

void ToolController::FeatureClick(int x, int y) {
    if (!mode_.IsFeatureTool()) return;
    const PointerView view = host_.PointerAt(x, y);
    const FeatureKind kind = mode_.kind;
    switch (mode_.verb) {
        case ToolVerb::Place:
            PlaceAt(view);
            return;
        case ToolVerb::Remove: {
            const int index = NearestFeature(Scene(), kind, view.ray);
            if (index < 0) return;
            FeatureEdit(RemoveStepName(kind), [&](SceneDocument& s) {
                RemoveFeature(s, kind, index);
                return true;
            });
            return;
        }
        case ToolVerb::Edit:
            if (KindInfo(kind).attachment == Attachment::InjectionPoint) {
                ChooseInjectionPointAt(view);
                return;
            }
            editIndex_ = NearestFeature(Scene(), kind, view.ray);
            host_.Redraw();
            return;
        default:
            return;
    }
}

void ToolController::PlaceAt(const PointerView& view) {
    const FeatureKind kind = mode_.kind;
    const FeatureKindOps& ops = OpsOf(kind);
    SurfaceHit hit;
    if (!ops.target || !ops.target(Scene(), view, hit)) return;
    const MouldParameters parameters = Scene().parameters;
    if (ops.placeBetween) {
        // The first click is kept; the second places, or is kept as a new first one when the two
        // give no feature (another half, the same point).
        const std::optional<SurfaceHit> first = placeFirst_;
        placeFirst_ = hit;
        if (first && FeatureEdit(PlaceStepName(kind),
                                 [&](SceneDocument& s) { return ops.placeBetween(s, *first, hit, parameters); }))
            placeFirst_.reset();
        host_.Redraw();
        return;
    }
    if (!ops.place) return;
    FeatureEdit(PlaceStepName(kind), [&](SceneDocument& s) { return ops.place(s, hit, parameters); });
}

void ToolController::ChooseInjectionPointAt(const PointerView& view) {
    const std::vector<InjectionPoint>& points = Scene().injectionPoints;
    if (points.empty()) return;
    const int chosen = ChooseInjectionPoint(Scene(), view.ray);
    if (chosen < 0) return;
    const InjectionPoint point = points[static_cast<size_t>(chosen)];
    host_.InjectionPointChosen(InjectionTypeForY(point.y) == InjectionType::Axial);
    // Choosing the point, the sprue draft that follows the point's type and the sprue built with
    // it are one step.
    FeatureEdit(PlaceStepName(FeatureKind::Sprue), [&](SceneDocument& s) {
        ::SelectInjectionPoint(s, point);
        SetSprueDraftForPoint(s, point);
        ::PlaceSprue(s, &s.parameters);
        return true;
    });
    host_.ReleaseToolButtons();
    SetMode(InteractionMode::Idle);
    host_.Redraw();
}

void ToolController::EditFeature(std::optional<FeatureKind> kind, int index) {
    const SceneDocument& scene = Scene();
    if (!kind) {
        if (scene.features.sprue.hasSprue && scene.injectionPoints.size() >= 2) SetMode(InteractionMode::EditSprue);
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= OpsOf(*kind).count(scene.features)) return;
    SetMode(InteractionMode::Of(ToolVerb::Edit, *kind));
    editIndex_ = index;
    host_.Redraw();
}

void ToolController::RemoveFeatureAt(std::optional<FeatureKind> kind, int index) {
    if (!kind) {
        if (Scene().features.sprue.hasSprue) ClearFeatures(FeatureKind::Sprue);
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= OpsOf(*kind).count(Scene().features)) return;
    if (editIndex_ == index) editIndex_ = -1;
    FeatureEdit(RemoveStepName(*kind), [&](SceneDocument& s) {
        RemoveFeature(s, *kind, index);
        return true;
    });
}

void ToolController::ClearFeatures(FeatureKind kind) {
    preview_.showing[KindIndex(kind)] = false;
    editIndex_ = -1;
    FeatureEdit(ClearStepName(kind), [kind](SceneDocument& s) {
        ::ClearFeatures(s, kind);
        return true;
    });
}

// The edit drag moves the feature live (no step until the release).
void ToolController::ApplyPendingEditDrag() {
    if (!pendingEditDrag_) return;
    pendingEditDrag_ = false;
    if (editIndex_ < 0 || mode_.verb != ToolVerb::Edit) return;
    const FeatureKindOps& ops = OpsOf(mode_.kind);
    if (!ops.target) return;
    const PointerView view = host_.PointerAt(pendingEditX_, pendingEditY_);
    SurfaceHit hit;
    if (ops.target(Scene(), view, hit) && ops.move(Scene(), editIndex_, hit, Scene().parameters))
        host_.RebuildFeatureDisplay(KindBitsAfterChangeOf(mode_.kind));
}

void ToolController::UpdatePlacementHover() {
    if (mode_.verb != ToolVerb::Place) return;
    const FeatureKindOps& ops = OpsOf(mode_.kind);
    const size_t k = KindIndex(mode_.kind);
    const auto [x, y] = placeHover_[k];
    SurfaceHit hit;
    preview_.showing[k] = ops.target && ops.target(Scene(), host_.PointerAt(x, y), hit);
    if (preview_.showing[k]) preview_.point[k] = hit.point;
}
