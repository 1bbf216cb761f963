#pragma once
// The common end of the STL and OBJ readers: simplify to the chosen quality, then sew a solid.
#include "import/MeshData.h"

// Takes a parsed mesh (positions, indices, bounds) and returns the finished load result.
// A mesh that cannot be sewn is not a failure: it comes back without a closed solid.
ModelLoadResult SimplifyAndSew(MeshData mesh, int meshQuality);
