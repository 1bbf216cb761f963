#pragma once
// Loading a model file (STEP, STL, OBJ) into a display mesh and a solid.
#include <string>

#include "records/ImportOptions.h"
#include "records/MeshData.h"
#include "settings/ModelFormats.h"

class Progress;

// The error text of a load the user cancelled; such a result has no mesh and no shape.
extern const char* const kImportCancelledMessage;

// Dispatches by extension (see ModelFormats.h). STL and OBJ are simplified to `options.quality`
// and scaled from `options.meshUnit`; STEP is meshed with the options' deflections. `progress`
// (may be null) receives the fraction and step text and can cancel the load.
ModelLoadResult LoadModelFile(const std::string& path, const ImportOptions& options, Progress* progress = nullptr);

// Earlier forms, kept for existing callers: the user's stored options with these deflections.
ModelLoadResult LoadModelFile(const std::string& path, double linearDeflection, double angularDeflection);
