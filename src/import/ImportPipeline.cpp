#include "import/ImportPipeline.h"

#include <wx/progdlg.h>

#include <utility>
#include <vector>

#include "import/CreaseSplit.h"
#include "import/ModelLoader.h"
#include "ui/Messages.h"
#include "viewport/GLCanvas.h"

namespace {

constexpr float kCreaseAngle = 35.0f;

const char* const kPartNotClosed =
    "The imported mesh could not be sewn into a closed solid. It will display correctly, but the mould cut may "
    "produce incorrect results against this object. Consider repairing the mesh (e.g. with MeshLab or Blender) so "
    "it is watertight.";
const char* const kHalfNotClosed =
    "The imported fixture mesh could not be sewn into a closed solid. The mould cut uses this as the blank \u2014 "
    "results against an open shell will be unreliable. Consider repairing the mesh so it is watertight before "
    "using it as a fixture.";

// One import into the viewport's parts (no transform) or halves (with the fixture's placement).
void RunImport(GLCanvas* viewport, const std::string& path, const HalfTransform* halfTransform) {
    if (!viewport) return;
    const bool isHalf = halfTransform != nullptr;
    if (viewport->MakeCurrent()) viewport->InitGLOnce();

    const std::string ext = ModelFileExtension(path);
    const bool isMesh = ext == "stl" || ext == "obj";
    const bool sceneWasEmpty = viewport->models.empty() && viewport->halves.empty();

    const wxString firstMessage =
        isMesh ? "Parsing mesh and building solid (may take a while)..." : "Reading STEP file...";
    wxProgressDialog progress(isHalf ? "Importing Fixture" : "Importing File", firstMessage, 5, nullptr,
                              wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    progress.Update(0, firstMessage);

    ModelLoadResult result = LoadModelFile(path, 0.05, 0.5);
    if (result.error.empty() &&
        (result.meshes.empty() || result.meshes.front().positions.empty() || result.meshes.front().indices.empty()))
        result.error = "The file contains no triangles to display.";
    if (!result.error.empty()) {
        ShowMessage(result.error, "Import failed", wxOK | wxICON_ERROR, viewport);
        return;
    }

    progress.Update(1, "Computing vertex normals...");
    MeshData& mesh = result.meshes.front();
    std::vector<float> positions = mesh.positions;
    std::vector<std::uint32_t> indices = mesh.indices;

    progress.Update(2, "Splitting by crease angle...");
    CreaseSplitResult split = SplitByCreaseAngle(positions, indices, kCreaseAngle);
    mesh.vertexData = std::move(split.vertexData);
    mesh.indices = std::move(split.indices);

    progress.Update(3, "Uploading to GPU...");
    std::vector<ModelObject>& list = isHalf ? viewport->halves : viewport->models;
    list.emplace_back();
    ModelObject& object = list.back();
    object.path = path;
    object.positions = std::move(positions);
    object.indices = std::move(indices);
    if (result.hasShape) {
        object.sourceShape = result.shape;
        object.hasSolid = true;
    }
    viewport->UploadOrDefer(object, mesh);

    if (isHalf) {
        object.posX = static_cast<float>(halfTransform->position_x);
        object.posY = static_cast<float>(halfTransform->position_y);
        object.posZ = static_cast<float>(halfTransform->position_z);
        object.pitch = static_cast<float>(halfTransform->rotation_x);
        object.yaw = static_cast<float>(halfTransform->rotation_y);
        object.roll = static_cast<float>(halfTransform->rotation_z);
        object.scale = static_cast<float>(halfTransform->scale);
    }

    progress.Update(4, "Done.");

    if (isMesh && result.hasShape && !result.isClosed)
        ShowMessage(isHalf ? kHalfNotClosed : kPartNotClosed, "Non-manifold mesh", wxOK | wxICON_WARNING, viewport);

    if (isHalf) viewport->ComputePartingOutline();
    viewport->NoteImported(sceneWasEmpty);
    viewport->Refresh();
}

}  // namespace

void ImportModel(GLCanvas* viewport, const std::string& path) { RunImport(viewport, path, nullptr); }

void ImportFixtureHalf(GLCanvas* viewport, const std::string& path, const HalfTransform& transform) {
    RunImport(viewport, path, &transform);
}
