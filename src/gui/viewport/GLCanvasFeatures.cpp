// The feature tools of the viewport: clicks that place, remove and pick features, the edit drag
// and the placement previews evaluated against the frame's camera, the sprue commands, and the
// feature display rebuilt from the records (the renderer uploads it).
#include <cmath>

#include "records/MeshData.h"
#include "mould/FeatureGeometry.h"
#include "mould/FeatureKindOps.h"
#include "mould/FeatureMeshes.h"
#include "mould/FeaturePlacement.h"
#include "scene/ParameterCommands.h"
#include "viewport/GLCanvas.h"


PointerView GLCanvas::FeaturePointer(int x, int y) {
    const auto [w, h] = ClientPixels();
    camera.SetAspect(static_cast<float>(w) / static_cast<float>(h));
    // Pointer positions are logical units; the view is measured in device pixels.
    const wxPoint pixel = PointerPixels(x, y);
    return MakePointerView(static_cast<float>(pixel.x), static_cast<float>(pixel.y), w, h,
                           camera.Projection() * camera.View());
}

bool GLCanvas::FeatureEdit(const std::string& name, const SnapshotCommand::Change& change) {
    // The display follows the step through the document's signal.
    return sceneHistory.Edit(name, change);
}

std::string GLCanvas::EditStepName(InteractionMode m) {
    if (m.verb == ToolVerb::Edit && KindInfo(m.kind).attachment != Attachment::InjectionPoint)
        return ::EditStepName(m.kind);
    return "Move";
}

void GLCanvas::FeatureClick(int x, int y) {
    if (!mode.IsFeatureTool()) return;
    const PointerView view = FeaturePointer(x, y);
    const FeatureKind kind = mode.kind;
    const FeatureKindOps& ops = OpsOf(kind);
    switch (mode.verb) {
        case ToolVerb::Place: {
            SurfaceHit hit;
            if (!ops.target || !ops.target(document, view, hit)) return;
            const MouldParameters parameters = CurrentParameters();
            if (ops.placeBetween) {
                // The first click is kept; the second places, or is kept as a new first one when
                // the two give no feature (another half, the same point).
                const std::optional<SurfaceHit> first = placeFirst;
                placeFirst = hit;
                if (first && FeatureEdit(PlaceStepName(kind), [&](SceneDocument& s) {
                        return ops.placeBetween(s, *first, hit, parameters);
                    }))
                    placeFirst.reset();
                Refresh();
                return;
            }
            if (!ops.place) return;
            FeatureEdit(PlaceStepName(kind), [&](SceneDocument& s) { return ops.place(s, hit, parameters); });
            return;
        }
        case ToolVerb::Remove: {
            const int index = NearestFeature(document, kind, view.ray);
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
            editIndex = NearestFeature(document, kind, view.ray);
            Refresh();
            return;
        default:
            return;
    }
}

void GLCanvas::ChooseInjectionPointAt(const PointerView& view) {
    if (injectionPoints.empty()) return;
    const int chosen = ChooseInjectionPoint(document, view.ray);
    if (chosen < 0) return;
    const InjectionPoint point = injectionPoints[static_cast<size_t>(chosen)];
    if (onInjectionPointChosen) onInjectionPointChosen(InjectionTypeForY(point.y) == InjectionType::Axial);
    // Choosing the point, the sprue draft that follows the point's type and the sprue built with
    // it are one step.
    FeatureEdit(PlaceStepName(FeatureKind::Sprue), [&](SceneDocument& s) {
        ::SelectInjectionPoint(s, point);
        SetSprueDraftForPoint(s, point);
        ::PlaceSprue(s, &s.parameters);
        return true;
    });
    if (onReleaseToolToggles) onReleaseToolToggles();
    SetMode(InteractionMode::Idle);
    Refresh();
}

void GLCanvas::EditFeature(std::optional<FeatureKind> kind, int index) {
    if (!kind) {
        if (features.sprue.hasSprue && injectionPoints.size() >= 2) SetMode(InteractionMode::EditSprue);
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= OpsOf(*kind).count(features)) return;
    SetMode(InteractionMode::Of(ToolVerb::Edit, *kind));
    editIndex = index;
    Refresh();
}

void GLCanvas::RemoveFeatureAt(std::optional<FeatureKind> kind, int index) {
    if (!kind) {
        if (features.sprue.hasSprue) ClearSprue();
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= OpsOf(*kind).count(features)) return;
    if (editIndex == index) editIndex = -1;
    FeatureEdit(RemoveStepName(*kind), [&](SceneDocument& s) {
        RemoveFeature(s, *kind, index);
        return true;
    });
}

unsigned GLCanvas::GroupsAfterChangeOf(FeatureKind kind) {
    unsigned groups = KindBit(kind);
    for (FeatureKind dependent : KindInfo(kind).dependents) groups |= KindBit(dependent);
    return groups;
}

bool GLCanvas::IsPreviewShowing(int slot) const {
    int n = 0;
    for (FeatureKind kind : KindsInCutOrder()) {
        if (!KindInfo(kind).placeIsTool) continue;
        if (n++ == slot) return IsPreviewShowing(kind);
    }
    return false;
}

void GLCanvas::ApplyPendingEditDrag() {
    if (!pendingEditDrag) return;
    pendingEditDrag = false;
    if (editIndex < 0 || mode.verb != ToolVerb::Edit) return;
    const FeatureKindOps& ops = OpsOf(mode.kind);
    if (!ops.target) return;
    const PointerView view = FeaturePointer(pendingEditX, pendingEditY);
    SurfaceHit hit;
    // An edit drag does not report a scene edit.
    if (ops.target(document, view, hit) && ops.move(document, editIndex, hit, CurrentParameters()))
        RebuildFeatureDisplay(GroupsAfterChangeOf(mode.kind));
}

void GLCanvas::UpdatePlacementHover() {
    const int slot = PlacementSlot(mode);
    if (slot < 0) return;
    const FeatureKindOps& ops = OpsOf(mode.kind);
    const auto at = static_cast<size_t>(slot);
    const wxPoint hover = placeHover[at];
    SurfaceHit hit;
    previewShowing[at] = ops.target && ops.target(document, FeaturePointer(hover.x, hover.y), hit);
    if (!previewShowing[at]) return;
    previewPoint[at] = hit.point;
    previewNormal[at] = hit.normal;
}

void GLCanvas::PrepareFeatureFrame() {
    if (featureDisplayStale) RebuildFeatureDisplay(FeatureAll);
    ApplyPendingEditDrag();
    UpdatePlacementHover();
}

// ---- sprue ----

void GLCanvas::SelectInjectionPoint(const InjectionPoint& point) {
    ::SelectInjectionPoint(document, point);
    RebuildFeatureDisplay(GroupsAfterChangeOf(FeatureKind::Sprue));
    Refresh();
}

void GLCanvas::PlaceSprue() {
    const MouldParameters parameters = CurrentParameters();
    FeatureEdit(PlaceStepName(FeatureKind::Sprue),
                [&](SceneDocument& s) { return ::PlaceSprue(s, &parameters); });
}

void GLCanvas::ClearSprue() { ClearFeatures(FeatureKind::Sprue); }

void GLCanvas::ClearFeatures(FeatureKind kind) {
    previewShowing[KindIndex(kind)] = false;
    editIndex = -1;
    FeatureEdit(ClearStepName(kind), [kind](SceneDocument& s) {
        ::ClearFeatures(s, kind);
        return true;
    });
}

// ---- display ----

void GLCanvas::RebuildFeatureDisplay(unsigned groups) {
    if (!renderer.Ready() || !MakeCurrent()) {
        featureDisplayStale = true;
        return;
    }
    if (featureDisplayStale) {
        featureDisplayStale = false;
        groups = FeatureAll;
    }
    // The derived fields (a kind's records that follow others) first, so the display shows them.
    for (const FeatureKindInfo& info : kKinds)
        if ((groups & KindBit(info.kind)) && OpsOf(info.kind).rebuildDerived) OpsOf(info.kind).rebuildDerived(features);
    renderer.UploadFeatureDisplay(document, groups);
}
