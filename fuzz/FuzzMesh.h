#pragma once
// What every mesh a reader returns must satisfy, whatever the input: whole triangles, and no
// index past the last vertex (the viewport and the sewing index the positions with them).
#include <cstdlib>

#include "import/MeshData.h"

inline void CheckMesh(const MeshData& mesh) {
    if (mesh.indices.size() % 3 != 0) std::abort();
    if (mesh.positions.size() % 3 != 0) std::abort();
    const std::size_t vertices = mesh.positions.size() / 3;
    for (std::uint32_t index : mesh.indices)
        if (index >= vertices) std::abort();
}
