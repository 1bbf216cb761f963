#pragma once
// STEP reader: the exact shape for the booleans and its tessellation for display.
#include <string>

#include "records/ImportOptions.h"
#include "records/MeshData.h"
#include "settings/Error.h"

class Progress;

// Reads, transfers every root into one shape and meshes it with the options' absolute linear
// deflection (millimetres) and angular deflection (radians). Lengths come out in millimetres
// whatever unit the file uses; the mesh unit and quality do not apply. `progress` (may be null)
// follows the reading, the transfer and the meshing and can cancel them.
ModelLoadResult ReadStepFile(const std::string& path, const ImportOptions& options, Progress* progress = nullptr);

// The checks and the parsing that come before the transfer, alone (the transfer and the meshing
// take most of a read's time): the file's text in proportion (import/StepScan.h), the kernel's
// parse, and every number of its points and directions finite. Fails with the message ReadStepFile
// would give; succeeds when the file would go on to the transfer.
Status StepFileProblemBeforeTransfer(const std::string& path);
