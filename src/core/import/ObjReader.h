#pragma once
// Wavefront OBJ reader: 'v' and 'f' records only; faces are fanned into triangles.
#include <string>

#include "import/ImportOptions.h"
#include "import/MeshData.h"

class Progress;

// Parses the file into `mesh` without simplifying, scaling or sewing; returns the error text
// (empty on success). `progress` receives the share of the file read and can cancel.
std::string ParseObjFile(const std::string& path, MeshData& mesh, Progress* progress = nullptr);

// Parses, scales to millimetres, simplifies to the options' quality and sews.
ModelLoadResult ReadObjFile(const std::string& path, const ImportOptions& options, Progress* progress = nullptr);
