#pragma once
// Wavefront OBJ reader: 'v' and 'f' records only; faces are fanned into triangles.
#include <string>

#include "import/MeshData.h"

// Parses the file into `mesh` without simplifying or sewing; returns the error text (empty on success).
std::string ParseObjFile(const std::string& path, MeshData& mesh);

// Parses, simplifies to the user's stored quality and sews.
ModelLoadResult ReadObjFile(const std::string& path);
// The same with an explicit quality (0 Off, 1 Draft, 2 Normal, 3 High).
ModelLoadResult ReadObjFile(const std::string& path, int meshQuality);
