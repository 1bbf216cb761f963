#pragma once
// STEP reader: the exact shape for the booleans and its tessellation for display.
#include <string>

#include "import/ImportOptions.h"
#include "import/MeshData.h"

class Progress;

// Reads, transfers every root into one shape and meshes it with the options' absolute linear
// deflection (millimetres) and angular deflection (radians). Lengths come out in millimetres
// whatever unit the file uses; the mesh unit and quality do not apply. `progress` (may be null)
// follows the reading, the transfer and the meshing and can cancel them.
ModelLoadResult ReadStepFile(const std::string& path, const ImportOptions& options, Progress* progress = nullptr);
