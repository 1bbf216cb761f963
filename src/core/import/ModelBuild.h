#pragma once
// Everything an import does short of showing and uploading: load the file, keep its CPU mesh and
// solid in a scene object, and build the display mesh with crease-angle normals. The GUI's import
// pipeline only adds the progress dialog, the messages and the GPU upload.
#include <string>

#include "records/FixtureDefinition.h"
#include "records/ImportOptions.h"
#include "records/MeshData.h"
#include "records/ModelObject.h"

class Progress;

struct ImportedModel {
    // path, positions/indices (the CPU mesh used for picking and alignment), sourceShape/hasSolid;
    // identity placement.
    ModelObject object;
    // The render mesh: vertexData (position + normal) and indices into it, split at 35 degrees.
    MeshData displayMesh;
    bool isMesh = false;    // STL or OBJ
    bool isClosed = false;  // the loader's verdict on the solid
    Status outcome;         // failed: nothing was imported (kImportCancelledMessage on cancel)

    // A mesh whose sewing gave a shape that is not closed: the user is warned.
    bool NeedsNotClosedWarning() const { return outcome.ok() && isMesh && object.hasSolid && !isClosed; }
};

// Loads and prepares one model file. Never throws; a failed or cancelled load fills `outcome` only.
ImportedModel BuildImportedModel(const std::string& path, const ImportOptions& options, Progress* progress = nullptr);

// Puts a fixture half where its fixture says: position, rotations about X (pitch), Y (yaw) and Z
// (roll) in degrees, and scale, as 32-bit floats.
void PlaceHalf(ModelObject& object, const HalfTransform& transform);

// The warning shown for a mesh that did not sew into a closed solid, for a part or a fixture half.
const char* NotClosedWarningText(bool isHalf);
// A message about importing `path` (an error or a warning), naming the file: the text, an
// empty line and "File: " with the path.
std::string ImportMessageText(const std::string& path, const std::string& text);
// The error of a load that succeeded without anything to draw.
extern const char* const kNothingToDisplayMessage;
