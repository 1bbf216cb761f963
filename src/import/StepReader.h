#pragma once
// STEP reader: the exact shape for the booleans and its tessellation for display.
#include <string>

#include "import/MeshData.h"

// Reads, transfers every root into one shape and meshes it with the given absolute linear
// deflection (millimetres) and angular deflection (radians). Lengths come out in millimetres
// whatever unit the file uses.
ModelLoadResult ReadStepFile(const std::string& path, double linearDeflection, double angularDeflection);
