/*
 * Turns a model file into a scene object plus a separate mesh for drawing. The load result passes
 * through one failure check, then its mesh goes two ways: a copy stays in the object as the CPU
 * mesh, and the crease-split version becomes the display mesh. A failure or cancel at any stage
 * hands back a model with its outcome set and no geometry.
 */
#include "import/ModelBuild.h"

#include <exception>
#include <utility>

#include "settings/Progress.h"
#include "import/CreaseSplit.h"
#include "import/ModelLoader.h"

const char* const kNothingToDisplayMessage = "The file contains no triangles to display.";

namespace {

const char* const kPartNotClosed =
    "The imported mesh could not be sewn into a closed solid. It will display correctly, but the mould cut may "
    "produce incorrect results against this object. Consider repairing the mesh (e.g. with MeshLab or Blender) so "
    "it is watertight.";
const char* const kHalfNotClosed =
    "The imported fixture mesh could not be sewn into a closed solid. The mould cut uses this as the blank \u2014 "
    "results against an open shell will be unreliable. Consider repairing the mesh so it is watertight before "
    "using it as a fixture.";

}  // namespace

std::string ImportMessageText(const std::string& path, const std::string& text) { return text + "\n\nFile: " + path; }

const char* NotClosedWarningText(bool isHalf) { return isHalf ? kHalfNotClosed : kPartNotClosed; }

ImportedModel BuildImportedModel(const std::string& path, const ImportOptions& options, Progress* progress) {
    ImportedModel model;
    model.isMesh = IsMeshModelExtension(ModelFileExtension(path));

    ModelLoadResult result;
    {
        // The braces end this range before the reports below, which give fractions of the whole
        // import (0.9, then 0.93).
        ProgressRange range(progress, 0.0, 0.9);
        result = LoadModelFile(path, options, progress);
    }
    // An empty load becomes an error here, so the exit below serves both cases. The tests run in
    // this order because front() needs a non-empty list.
    if (result.outcome.ok() &&
        (result.meshes.empty() || result.meshes.front().positions.empty() || result.meshes.front().indices.empty()))
        result.outcome = Error{kNothingToDisplayMessage};
    if (!result.outcome.ok()) {
        model.outcome = std::move(result.outcome);
        return model;
    }

    Report(progress, 0.9, "Computing vertex normals...");
    MeshData& mesh = result.meshes.front();
    ModelObject& object = model.object;
    object.path = path;
    if (UsesMeshUnit(ModelFileExtension(path))) object.meshUnit = options.meshUnit;
    // A mesh that went through simplification (STL, OBJ, 3MF) keeps what it was read at.
    if (result.trianglesRead > 0) {
        object.meshQuality = options.quality;
        object.trianglesRead = result.trianglesRead;
    }
    // Copied, not moved, and before the split: mesh.indices is replaced below by indices into the
    // split vertices, which would not match these positions.
    object.positions = mesh.positions;
    object.indices = mesh.indices;

    Report(progress, 0.93, "Splitting by crease angle...");
    try {
        MeshData display = DisplayMeshFor(object.positions, object.indices);
        mesh.vertexData = std::move(display.vertexData);
        mesh.indices = std::move(display.indices);
    } catch (const std::exception&) {
        // The object already holds the path and mesh by now, so the whole model is reset to leave
        // only the outcome.
        model = ImportedModel();
        model.outcome = Error{kNothingToDisplayMessage};
        return model;
    }
    // The moved mesh still carries the loader's positions; they are dropped because the object has
    // its own copy and drawing uses vertexData.
    model.displayMesh = std::move(mesh);
    model.displayMesh.positions.clear();
    model.displayMesh.positions.shrink_to_fit();

    if (result.hasShape) {
        object.sourceShape = result.shape;
        object.hasSolid = true;
    }
    model.isClosed = result.isClosed;
    // LoadModelFile has already dealt with a cancel during loading; this catches one that came
    // while the display mesh was built.
    if (Cancelled(progress)) {
        model = ImportedModel();
        model.outcome = Error{kImportCancelledMessage};
    }
    return model;
}

// Every value is assigned rather than added to the old one, so repeating the call with the same
// transform changes nothing.
void PlaceHalf(ModelObject& object, const HalfTransform& transform) {
    object.placement.posX = static_cast<float>(transform.position_x);
    object.placement.posY = static_cast<float>(transform.position_y);
    object.placement.posZ = static_cast<float>(transform.position_z);
    object.placement.pitch = static_cast<float>(transform.rotation_x);
    object.placement.yaw = static_cast<float>(transform.rotation_y);
    object.placement.roll = static_cast<float>(transform.rotation_z);
    object.placement.scale = static_cast<float>(transform.scale);
}
