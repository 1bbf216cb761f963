// Scene objects on the GPU, the parting outline and the clipboard commands of the viewport.
#include "import/CreaseSplit.h"
#include "import/MeshData.h"
#include "mould/FeatureGeometry.h"
#include "viewport/GLCanvas.h"
#include "scene/PartingOutline.h"
#include "scene/SceneOps.h"

#include "platform/gl/GLFunctions.h"
#include "viewport/GLHelpers.h"

void GLCanvas::UploadMesh(const MeshData& data, GpuMesh& target) { UploadGpuMesh(data, target); }

void GLCanvas::ReleaseMesh(GpuMesh& mesh) { DeleteMesh(mesh); }

bool GLCanvas::UploadOrDefer(ModelObject& object, const MeshData& displayMesh) {
    if (MakeCurrent()) InitGLOnce();
    if (!glInitialised || !MakeCurrent()) {
        object.displayMeshPending = true;
        return false;
    }
    UploadMesh(displayMesh, object.mesh);
    object.displayMeshPending = false;
    return true;
}

void GLCanvas::UploadPendingMeshes() {
    for (auto* list : {&halves, &models}) {
        for (ModelObject& object : *list) {
            if (!object.displayMeshPending) continue;
            object.displayMeshPending = false;
            if (object.positions.empty() || object.indices.empty()) continue;
            UploadMesh(DisplayMeshFor(object.positions, object.indices), object.mesh);
        }
    }
}

void GLCanvas::BuildMarkerSphere() {
    MeshData sphere;
    BuildSphereMesh(1.0f, sphere.vertexData, sphere.indices);
    UploadMesh(sphere, gl.markerSphere);
}

void GLCanvas::ComputePartingOutline() { partingOutline = BuildPartingOutline(halves); }

void GLCanvas::CopySelection() {
    if (mode != InteractionMode::Idle || selection.empty()) return;
    clipboard = CopyModels(models, selection);
}

void GLCanvas::PasteClipboard() {
    if (mode != InteractionMode::Idle) return;
    std::vector<int> pasted;
    for (const ClipboardEntry& entry : clipboard) {
        if (entry.positions.empty() || entry.indices.empty()) continue;
        models.push_back(ModelFromClipboard(entry));
        ModelObject& object = models.back();
        UploadOrDefer(object, DisplayMeshFor(object.positions, object.indices));
        pasted.push_back(static_cast<int>(models.size() - 1));
    }
    if (!pasted.empty()) selection = pasted;
    Refresh();
}

void GLCanvas::DeleteSelection() {
    if (selection.empty()) return;
    MakeCurrent();
    DeleteSelectedModels(models, selection, [this](int k) {
        // Vents and gates attached to model k go with it, later ones are renumbered.
        RemoveDependantsOf(features.vents, k, [](Vent&) {});
        RemoveDependantsOf(features.gates, k, [](Gate&) {});
        ReleaseMesh(models[static_cast<size_t>(k)].mesh);
    });
    RebuildFeatureDisplay(FeatureVents | FeatureGates);
    ForgetAlignmentFaces();  // their model indices may have changed
    Refresh();
}

void GLCanvas::SelectAll() {
    if (mode != InteractionMode::Idle) return;
    selection = AllIndices(models.size());
    Refresh();
}

void GLCanvas::UpdateAttachedFeatures(int modelIndex) {
    ::UpdateAttachedFeatures(document, modelIndex, VentParametersOf(CurrentParameters()));
    RebuildFeatureDisplay(FeatureVents | FeatureGates);
    Refresh();
}

void GLCanvas::ClearScene() {
    MakeCurrent();
    for (ModelObject& half : halves) ReleaseMesh(half.mesh);
    for (ModelObject& model : models) ReleaseMesh(model.mesh);
    halves.clear();
    models.clear();
    partingOutline.clear();
    selection.clear();
    injectionPoints.clear();
    selectedInjectionPoint = -1;
    features.Clear();
    document.mould = MouldSettings{};
    ReleaseFeatureDisplay();
    ForgetAlignmentFaces();
    HidePlacementPreviews();
    editIndex = -1;
    pendingEditDrag = false;
    // With no features the rebuilt overlays are empty; the vertex arrays stay for later use.
    for (LineOverlay& overlay : gl.overlays) overlay.vertexCount = 0;
    followImports = false;
    Refresh();
}

void GLCanvas::ClearFixture() {
    MakeCurrent();
    for (ModelObject& half : halves) ReleaseMesh(half.mesh);
    halves.clear();
    partingOutline.clear();
    // Vents run to the fixture's parting outline, so they go with the fixture.
    features.vents.clear();
    RebuildFeatureDisplay(FeatureVents);
    gl.overlays[VentPaths].vertexCount = 0;
    gl.overlays[VentFootprints].vertexCount = 0;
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
