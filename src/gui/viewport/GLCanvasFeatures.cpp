// The feature tools of the viewport: clicks that place, remove and pick features, the edit drag
// and the placement previews evaluated against the frame's camera, the sprue commands, and the
// GPU side of the feature display (meshes and path overlays) rebuilt from the records.
#include <cmath>

#include "records/MeshData.h"
#include "mould/FeatureGeometry.h"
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

namespace {
const char* KindName(FeatureKind kind) { return KindInfo(kind).name; }
}  // namespace

bool GLCanvas::FeatureEdit(const std::string& name, const SnapshotCommand::Change& change) {
    // The display follows the step through the document's signal.
    return sceneHistory.Edit(name, change);
}

std::string GLCanvas::EditStepName(InteractionMode m) {
    switch (m) {
        case InteractionMode::EditVent:
        case InteractionMode::EditRunner:
        case InteractionMode::EditGate:
        case InteractionMode::EditEjector:
            return std::string("Edit ") + KindName(ModeFeatureKind(m));
        default:
            return "Move";
    }
}

void GLCanvas::FeatureClick(int x, int y) {
    const PointerView view = FeaturePointer(x, y);
    const MouldParameters parameters = CurrentParameters();
    switch (mode) {
        case InteractionMode::PlaceVent: {
            SurfaceHit hit;
            if (!HitPartingEdge(models, view.ray, hit)) return;
            FeatureEdit("Place Vent", [&](SceneDocument& s) {
                ::PlaceVent(s, hit, VentParametersOf(parameters));
                return true;
            });
            return;
        }
        case InteractionMode::PlaceRunner: {
            Vec3 point;
            if (!RayToPartingPlane(view.ray, point)) return;
            FeatureEdit("Place Runner", [&](SceneDocument& s) { return PlaceRunnerPoint(s, point); });
            return;
        }
        case InteractionMode::PlaceGate: {
            SurfaceHit hit;
            if (!HitPartingEdge(models, view.ray, hit)) return;
            FeatureEdit("Place Gate", [&](SceneDocument& s) {
                ::PlaceGate(s, hit);
                return true;
            });
            return;
        }
        case InteractionMode::PlaceEjector: {
            Vec3 point;
            if (!PickEjectorPoint(document, view, point)) return;
            FeatureEdit("Place Ejector", [&](SceneDocument& s) {
                ::PlaceEjector(s, point);
                return true;
            });
            return;
        }
        case InteractionMode::RemoveVent:
        case InteractionMode::RemoveRunner:
        case InteractionMode::RemoveGate:
        case InteractionMode::RemoveEjector: {
            const FeatureKind kind = ModeFeatureKind(mode);
            const int index = NearestFeature(document, kind, view.ray);
            if (index < 0) return;
            FeatureEdit(std::string("Remove ") + KindName(kind), [&](SceneDocument& s) {
                RemoveFeature(s, kind, index);
                return true;
            });
            return;
        }
        case InteractionMode::RemoveSprue:
            if (SprueUnderRay(document, view.ray)) ClearSprue();
            return;
        case InteractionMode::EditVent:
        case InteractionMode::EditRunner:
        case InteractionMode::EditGate:
        case InteractionMode::EditEjector:
            editIndex = NearestFeature(document, ModeFeatureKind(mode), view.ray);
            Refresh();
            return;
        case InteractionMode::EditSprue: {
            if (injectionPoints.empty()) return;
            const int chosen = ChooseInjectionPoint(document, view.ray);
            if (chosen < 0) return;
            const InjectionPoint point = injectionPoints[static_cast<size_t>(chosen)];
            if (onInjectionPointChosen) onInjectionPointChosen(InjectionTypeForY(point.y) == InjectionType::Axial);
            // Choosing the point, the sprue draft that follows the point's type and the sprue
            // built with it are one step.
            FeatureEdit("Place Sprue", [&](SceneDocument& s) {
                ::SelectInjectionPoint(s, point);
                SetSprueDraftForPoint(s, point);
                ::PlaceSprue(s, &s.parameters);
                return true;
            });
            if (onReleaseToolToggles) onReleaseToolToggles();
            SetMode(InteractionMode::Idle);
            Refresh();
            return;
        }
        default:
            return;
    }
}

void GLCanvas::EditFeature(std::optional<FeatureKind> kind, int index) {
    if (!kind) {
        if (features.sprue.hasSprue && injectionPoints.size() >= 2) SetMode(InteractionMode::EditSprue);
        return;
    }
    const FeatureSet& f = features;
    const size_t count = *kind == FeatureKind::Vent     ? f.vents.size()
                         : *kind == FeatureKind::Runner ? f.runnerPoints.size()
                         : *kind == FeatureKind::Gate   ? f.gates.size()
                                                        : f.ejectors.size();
    if (index < 0 || static_cast<size_t>(index) >= count) return;
    static const std::pair<FeatureKind, InteractionMode> modes[] = {{FeatureKind::Vent, InteractionMode::EditVent},
                                                                    {FeatureKind::Runner, InteractionMode::EditRunner},
                                                                    {FeatureKind::Gate, InteractionMode::EditGate},
                                                                    {FeatureKind::Ejector, InteractionMode::EditEjector}};
    for (const auto& [k, m] : modes)
        if (k == *kind) SetMode(m);
    editIndex = index;
    Refresh();
}

void GLCanvas::RemoveFeatureAt(std::optional<FeatureKind> kind, int index) {
    if (!kind) {
        if (features.sprue.hasSprue) ClearSprue();
        return;
    }
    const FeatureSet& f = features;
    const size_t count = *kind == FeatureKind::Vent     ? f.vents.size()
                         : *kind == FeatureKind::Runner ? f.runnerPoints.size()
                         : *kind == FeatureKind::Gate   ? f.gates.size()
                                                        : f.ejectors.size();
    if (index < 0 || static_cast<size_t>(index) >= count) return;
    if (editIndex == index) editIndex = -1;
    FeatureEdit(std::string("Remove ") + KindName(*kind), [&](SceneDocument& s) {
        RemoveFeature(s, *kind, index);
        return true;
    });
}

FeatureKind GLCanvas::ModeFeatureKind(InteractionMode m) {
    switch (m) {
        case InteractionMode::RemoveRunner:
        case InteractionMode::EditRunner:
        case InteractionMode::PlaceRunner:
            return FeatureKind::Runner;
        case InteractionMode::RemoveGate:
        case InteractionMode::EditGate:
        case InteractionMode::PlaceGate:
            return FeatureKind::Gate;
        case InteractionMode::RemoveEjector:
        case InteractionMode::EditEjector:
        case InteractionMode::PlaceEjector:
            return FeatureKind::Ejector;
        default:
            return FeatureKind::Vent;
    }
}

unsigned GLCanvas::GroupsAfterChangeOf(FeatureKind kind) {
    switch (kind) {
        case FeatureKind::Vent:
            return FeatureVents;
        case FeatureKind::Runner:
            return FeatureRunners | FeatureGates;
        case FeatureKind::Gate:
            return FeatureGates;
        case FeatureKind::Ejector:
            return FeatureEjectors;
        case FeatureKind::Sprue:
            return FeatureSprue | FeatureRunners | FeatureGates;
        case FeatureKind::Key:
            return 0;  // no display group of their own yet
    }
    return 0;
}

void GLCanvas::ApplyPendingEditDrag() {
    if (!pendingEditDrag) return;
    pendingEditDrag = false;
    if (editIndex < 0) return;
    const PointerView view = FeaturePointer(pendingEditX, pendingEditY);
    const MouldParameters parameters = CurrentParameters();
    bool moved = false;
    unsigned groups = 0;
    switch (mode) {
        case InteractionMode::EditVent: {
            SurfaceHit hit;
            moved = HitPartingEdge(models, view.ray, hit) &&
                    MoveVent(document, editIndex, hit, VentParametersOf(parameters));
            groups = FeatureVents;
            break;
        }
        case InteractionMode::EditRunner: {
            Vec3 point;
            moved = RayToPartingPlane(view.ray, point) && MoveRunnerPoint(document, editIndex, point);
            groups = FeatureRunners | FeatureGates;
            break;
        }
        case InteractionMode::EditGate: {
            SurfaceHit hit;
            moved = HitPartingEdge(models, view.ray, hit) && MoveGate(document, editIndex, hit);
            groups = FeatureGates;
            break;
        }
        case InteractionMode::EditEjector: {
            Vec3 point;
            moved = PickEjectorPoint(document, view, point) && MoveEjector(document, editIndex, point);
            groups = FeatureEjectors;
            break;
        }
        default:
            break;
    }
    // An edit drag does not report a scene edit.
    if (moved) RebuildFeatureDisplay(groups);
}

void GLCanvas::UpdatePlacementHover() {
    const int slot = PlacementSlot(mode);
    if (slot < 0) return;
    const wxPoint hover = placeHover[static_cast<size_t>(slot)];
    const PointerView view = FeaturePointer(hover.x, hover.y);
    bool showing = false;
    Vec3 point;
    switch (mode) {
        case InteractionMode::PlaceVent:
        case InteractionMode::PlaceGate: {
            SurfaceHit hit;
            showing = HitPartingEdge(models, view.ray, hit);
            point = hit.point;
            previewNormal[static_cast<size_t>(slot)] = hit.normal;
            break;
        }
        case InteractionMode::PlaceRunner:
            showing = RayToPartingPlane(view.ray, point) && InsideOutline(partingOutline, point.x, point.z);
            break;
        case InteractionMode::PlaceEjector:
            showing = PickEjectorPoint(document, view, point);
            break;
        default:
            break;
    }
    previewShowing[static_cast<size_t>(slot)] = showing;
    if (showing) previewPoint[static_cast<size_t>(slot)] = point;
}

void GLCanvas::PrepareFeatureFrame() {
    if (featureDisplayStale) RebuildFeatureDisplay(FeatureAll);
    ApplyPendingEditDrag();
    UpdatePlacementHover();
}

// ---- sprue ----

void GLCanvas::SelectInjectionPoint(const InjectionPoint& point) {
    ::SelectInjectionPoint(document, point);
    RebuildFeatureDisplay(FeatureSprue | FeatureRunners | FeatureGates);
    Refresh();
}

void GLCanvas::PlaceSprue() {
    const MouldParameters parameters = CurrentParameters();
    FeatureEdit("Place Sprue", [&](SceneDocument& s) { return ::PlaceSprue(s, &parameters); });
}

void GLCanvas::ClearSprue() {
    FeatureEdit("Remove Sprue", [](SceneDocument& s) {
        ::ClearSprue(s);
        return true;
    });
}

void GLCanvas::ClearFeatures(FeatureKind kind) {
    if (kind == FeatureKind::Gate) previewShowing[2] = false;
    if (kind == FeatureKind::Ejector) previewShowing[3] = false;
    editIndex = -1;
    FeatureEdit(std::string("Clear ") + KindName(kind) + "s", [kind](SceneDocument& s) {
        ::ClearFeatures(s, kind);
        return true;
    });
}

// ---- display ----

void GLCanvas::UploadOverlay(Overlay overlay, const std::vector<float>& vertices) {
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
    if (groups & FeatureSprue) {
        UploadOverlay(SpruePath, SpruePathLines(features.sprue));
        UploadOverlay(SprueCircle, SprueCircleLines(features.sprue));
        const SprueMeshes sprue = BuildSprueMeshes(features.sprue);
        ReleaseMesh(featureDisplay.sprueBody);
        ReleaseMesh(featureDisplay.sprueColdSlug);
        if (!sprue.body.indices.empty()) UploadMesh(sprue.body, featureDisplay.sprueBody);
        if (!sprue.coldSlug.indices.empty()) UploadMesh(sprue.coldSlug, featureDisplay.sprueColdSlug);
    }
    if (groups & FeatureRunners) {
        UploadOverlay(RunnerPath, RunnerPathLines(features));
        const RunnerMeshes runners = BuildRunnerMeshes(features, parameters);
        UploadMeshList(featureDisplay.runnerSegments, runners.segments);
        UploadMeshList(featureDisplay.runnerColdPlugs, runners.coldPlugs);
    }
    if (groups & FeatureGates) {
        RebuildGateAttachPoints(features);
        UploadOverlay(GatePaths, GatePathLines(features));
        const GateMeshes gates = BuildGateMeshes(features, parameters);
        UploadMeshList(featureDisplay.gates, gates.gates);
        UploadMeshList(featureDisplay.subRunners, gates.subRunners);
    }
    if (groups & FeatureVents) {
        UploadOverlay(VentPaths, VentPathLines(features));
        UploadOverlay(VentFootprints, VentFootprintLines(features));
        std::vector<MeshData> bars;
        for (const Vent& vent : features.vents) bars.push_back(BuildVentMesh(vent));
        UploadMeshList(featureDisplay.vents, bars);
    }
    if (groups & FeatureEjectors) UploadMeshList(featureDisplay.ejectors, BuildEjectorMeshes(features, parameters));
}

void GLCanvas::ReleaseFeatureDisplay() {
    for (auto* list : {&featureDisplay.vents, &featureDisplay.runnerSegments, &featureDisplay.runnerColdPlugs,
                       &featureDisplay.gates, &featureDisplay.subRunners, &featureDisplay.ejectors}) {
        for (GpuMesh& mesh : *list) ReleaseMesh(mesh);
        list->clear();
    }
    ReleaseMesh(featureDisplay.sprueBody);
    ReleaseMesh(featureDisplay.sprueColdSlug);
    for (LineOverlay& overlay : gl.overlays) overlay.vertexCount = 0;
}
