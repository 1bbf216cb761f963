#pragma once
// Loading a model file (STEP, STL, OBJ) into a display mesh and a solid.
#include <string>

#include "import/MeshData.h"

// The text after the last '.' of the path, lower-cased byte by byte; empty when there is no '.'.
std::string ModelFileExtension(const std::string& path);

// Dispatches by extension. STL and OBJ use the user's stored simplification level.
ModelLoadResult LoadModelFile(const std::string& path, double linearDeflection, double angularDeflection);
// The same with an explicit simplification level (0 Off, 1 Draft, 2 Normal, 3 High): tools and tests.
ModelLoadResult LoadModelFile(const std::string& path, double linearDeflection, double angularDeflection,
                              int meshQuality);
