// The viewport's side of the scene: the objects' GPU meshes through its cache, the document's
// signal, the parting outline, clearing and framing.
#include "import/CreaseSplit.h"
#include "records/MeshData.h"
#include "mould/FeatureGeometry.h"
#include "viewport/GLCanvas.h"

#include "mould/FeatureKindOps.h"
#include "records/PartingOutline.h"
#include "scene/SceneOps.h"


void GLCanvas::UploadMesh(const MeshData& data, GpuMesh& target) { renderer.UploadMesh(data, target); }

void GLCanvas::ReleaseMesh(GpuMesh& mesh) { renderer.ReleaseMesh(mesh); }

const GpuMesh& GLCanvas::MeshOf(const ModelObject& object) {
    static const GpuMesh none;
    if (!renderer.Ready()) return none;
    if (object.id == 0) AssignObjectIds(document);  // a part added without a step yet
    return renderer.MeshOf(object);
}

void GLCanvas::KeepDisplayMesh(const ModelObject& object, const MeshData& displayMesh) {
    if (object.id == 0) AssignObjectIds(document);
    if (object.id == 0) return;  // not in this scene
    renderer.Meshes().Keep(object, displayMesh);
    if (MakeCurrent()) InitGLOnce();
    if (renderer.Ready() && MakeCurrent()) MeshOf(object);
}

void GLCanvas::PruneMeshCache() { renderer.Meshes().Prune(document); }

bool GLCanvas::CommitSceneEdit(const std::string& name) { return sceneHistory.Commit(name); }

void GLCanvas::OnDocumentChange(DocumentChange change) {
    switch (change) {
        case DocumentChange::Step:
            // Whoever made the step (a tool, a card, a menu command), the features show as recorded.
            RebuildFeatureDisplay(FeatureAll);
            Refresh();
            if (onSceneEdited) onSceneEdited();
            return;
        case DocumentChange::Undo:
        case DocumentChange::Redo:
        case DocumentChange::Reset:
            break;
        case DocumentChange::Saved:
            return;
    }
    // Indices of the restored scene may differ: tool state that points at parts or features is
    // dropped, the displays are rebuilt from the records.
    if (MakeCurrent()) InitGLOnce();
    tools.DropToolState();
    RebuildFeatureDisplay(FeatureAll);
    Refresh();
    if (change != DocumentChange::Reset && onSceneEdited) onSceneEdited();
}

bool GLCanvas::Undo() {
    CommitSceneEdit("Move");  // a drag still in progress becomes its own step first
    return sceneHistory.Undo();
}

bool GLCanvas::Redo() { return sceneHistory.Redo(); }

void GLCanvas::ResetHistory() { sceneHistory.Reset(SceneSnapshot(document)); }

void GLCanvas::ComputePartingOutline() { partingOutline = BuildPartingOutline(halves); }

void GLCanvas::UpdateAttachedFeatures(int modelIndex) {
    ::UpdateAttachedFeatures(document, modelIndex, VentParametersOf(CurrentParameters()));
    // The kinds that hang on a part follow it (and the kinds that follow those).
    RebuildFeatureDisplay(PartFollowerBits());
    Refresh();
}

void GLCanvas::ClearScene() {
    MakeCurrent();
    halves.clear();
    models.clear();
    partingOutline.clear();
    selection.clear();
    injectionPoints.clear();
    selectedInjectionPoint = -1;
    features.Clear();
    document.mould = MouldSettings{};
    document.unloadedParts.clear();
    renderer.ReleaseFeatureDisplay();
    tools.DropToolState();
    PruneMeshCache();
    // With no features the rebuilt overlays are empty; the vertex arrays stay for later use.
    renderer.ClearOverlays();
    followImports = false;
    Refresh();
}

void GLCanvas::ClearFixture() {
    MakeCurrent();
    halves.clear();
    partingOutline.clear();
    // Kinds that run to the fixture's parting outline (the vents) go with the fixture.
    unsigned cleared = 0;
    for (const FeatureKindInfo& info : kKinds) {
        if (!info.goesWithFixture) continue;
        OpsOf(info.kind).clear(features);
        cleared |= KindBit(info.kind);
    }
    PruneMeshCache();
    RebuildFeatureDisplay(cleared);
    for (const FeatureKindInfo& info : kKinds)
        if (info.goesWithFixture) renderer.ClearOverlays(info.kind);
    Refresh();
}

void GLCanvas::SetInjectionPoints(const std::vector<InjectionPoint>& points, int selected) {
    injectionPoints = points;
    selectedInjectionPoint = (selected >= 0 && static_cast<size_t>(selected) < points.size()) ? selected : -1;
    // The chosen point becomes the one the sprue is placed from (any sprue is removed).
    if (selectedInjectionPoint >= 0) {
        const InjectionPoint chosen = injectionPoints[static_cast<size_t>(selectedInjectionPoint)];
        SelectInjectionPoint(chosen);
    }
    Refresh();
}

void GLCanvas::FrameScene() {
    Vec3 lo, hi;
    if (!SceneBounds({&models, &halves}, lo, hi)) return;
    camera.FrameBounds(lo, hi);
    Refresh();
}

void GLCanvas::NoteImported(bool sceneWasEmpty) {
    // An import into an empty scene frames it and keeps framing the imports that follow (the
    // second half at start-up, the first part) until the first part is in or the user moves the
    // camera. Later imports leave the camera where it is; F frames on demand.
    if (sceneWasEmpty) followImports = true;
    if (!followImports) return;
    FrameScene();
    if (!models.empty()) followImports = false;
}
