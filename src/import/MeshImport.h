#pragma once
// The common end of the STL and OBJ readers: simplify to the chosen quality, then sew a solid.
#include <string>

#include "import/MeshData.h"

// Takes a parsed mesh (positions, indices, bounds) and returns the finished load result.
// A mesh that cannot be sewn is not a failure: it comes back without a closed solid.
ModelLoadResult SimplifyAndSew(MeshData mesh, int meshQuality);

// The whole of a mesh reader: `parse` fills the mesh or returns the format's message; a parsed
// mesh is simplified and sewn. An exception escaping the parser becomes `failureMessage`, and a
// failed read never carries a mesh or a shape.
using MeshParser = std::string (*)(const std::string& path, MeshData& mesh);
ModelLoadResult ReadMeshFile(const std::string& path, int meshQuality, MeshParser parse, const char* failureMessage);
