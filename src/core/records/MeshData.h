#pragma once
// The shared triangle mesh record and the result of loading a model file.
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "settings/Error.h"

struct MeshData {
    std::vector<float> positions;        // x, y, z per vertex
    std::vector<std::uint32_t> indices;  // three per triangle
    float boundsMin[3] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::infinity()};
    float boundsMax[3] = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
    // Render vertices (position then normal, 6 floats each); filled by the crease split,
    // after which `indices` refer to them.
    std::vector<float> vertexData;
};

struct ModelLoadResult {
    std::vector<MeshData> meshes;
    TopoDS_Shape shape;
    bool hasShape = false;
    bool isClosed = false;
    // STL and OBJ: the triangles the file held, before simplification (0 for STEP). Fewer in the
    // mesh than this means the mesh and its solid are a simplified copy.
    std::size_t trianglesRead = 0;
    Status outcome;  // a failed load carries no mesh and no shape
};
