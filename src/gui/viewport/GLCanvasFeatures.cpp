// The feature tools of the viewport: clicks that place, remove and pick features, the edit drag
// and the placement previews evaluated against the frame's camera, the sprue commands, and the
// GPU side of the feature display (meshes and path overlays) rebuilt from the records.
#include <cmath>

#include "records/MeshData.h"
#include "mould/FeatureGeometry.h"
#include "mould/FeatureKindOps.h"
#include "mould/FeatureMeshes.h"
#include "mould/FeaturePlacement.h"
#include "scene/ParameterCommands.h"
#include "viewport/GLCanvas.h"

#include "platform/gl/GLFunctions.h"
#include "viewport/GLHelpers.h"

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

namespace {
// Every kind's groups, one per mesh style; sized once, so that the groups never move.
std::array<std::vector<std::vector<GpuMesh>>, kFeatureKindCount> SizedGroups() {
    std::array<std::vector<std::vector<GpuMesh>>, kFeatureKindCount> groups;
    for (const FeatureKindInfo& info : kKinds) groups[KindIndex(info.kind)].resize(info.meshStyles.size());
    return groups;
}
}  // namespace

GLCanvas::FeatureDisplay::FeatureDisplay()
    : meshes(SizedGroups()),
      vents(Group(FeatureKind::Vent, 0)),
      runnerSegments(Group(FeatureKind::Runner, 0)),
      runnerColdPlugs(Group(FeatureKind::Runner, 1)),
      gates(Group(FeatureKind::Gate, 0)),
      subRunners(Group(FeatureKind::Gate, 1)),
      ejectors(Group(FeatureKind::Ejector, 0)),
      sprueBody{&Group(FeatureKind::Sprue, 0)},
      sprueColdSlug{&Group(FeatureKind::Sprue, 1)} {}

std::vector<GpuMesh>& GLCanvas::FeatureDisplay::Group(FeatureKind kind, size_t group) {
    return meshes[KindIndex(kind)][group];
}

void GLCanvas::UploadOverlay(size_t overlay, const std::vector<float>& vertices) {
    LineOverlay& target = gl.overlays[overlay];
    if (!target.vertexArray || !target.vertexBuffer) return;  // made by the GL set-up
    target.vertexCount = UploadPositions(target.vertexArray, target.vertexBuffer, vertices);
}

void GLCanvas::UploadMeshList(std::vector<GpuMesh>& target, const std::vector<MeshData>& meshes) {
    for (GpuMesh& mesh : target) ReleaseMesh(mesh);
    target.assign(meshes.size(), GpuMesh{});
    for (size_t i = 0; i < meshes.size(); ++i)
        if (!meshes[i].indices.empty()) UploadMesh(meshes[i], target[i]);
}

void GLCanvas::RebuildFeatureDisplay(unsigned groups) {
    if (!glInitialised || !MakeCurrent()) {
        featureDisplayStale = true;
        return;
    }
    if (featureDisplayStale) {
        featureDisplayStale = false;
        groups = FeatureAll;
    }
    const MouldParameters parameters = CurrentParameters();
    for (const FeatureKindInfo& info : kKinds) {
        if (!(groups & KindBit(info.kind))) continue;
        const FeatureKindOps& ops = OpsOf(info.kind);
        if (ops.rebuildDerived) ops.rebuildDerived(features);
        const KindDisplay display = ops.display(document, parameters);
        for (size_t l = 0; l < info.lineStyles.size() && l < display.lines.size(); ++l)
            UploadOverlay(FirstLineOf(info.kind) + l, display.lines[l]);
        for (size_t g = 0; g < info.meshStyles.size() && g < display.meshes.size(); ++g)
            UploadMeshList(featureDisplay.Group(info.kind, g), display.meshes[g]);
    }
}

void GLCanvas::ReleaseFeatureDisplay() {
    for (auto& groups : featureDisplay.meshes)
        for (std::vector<GpuMesh>& list : groups) {
            for (GpuMesh& mesh : list) ReleaseMesh(mesh);
            list.clear();
        }
    for (LineOverlay& overlay : gl.overlays) overlay.vertexCount = 0;
}
