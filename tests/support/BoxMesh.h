#pragma once
// An axis-aligned closed box mesh (8 corners, 12 outward-facing triangles) for tests. Each
// side is split along a diagonal.
#include <cstdint>
#include <vector>

namespace testmesh {

struct Mesh {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
};

inline Mesh Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    Mesh m;
    for (int i = 0; i < 8; ++i) {
        m.positions.push_back((i & 1) ? x1 : x0);
        m.positions.push_back((i & 2) ? y1 : y0);
        m.positions.push_back((i & 4) ? z1 : z0);
    }
    // Corner index bits: 1 = +x, 2 = +y, 4 = +z. Counter-clockwise seen from outside.
    m.indices = {0, 2, 3, 0, 3, 1,   // -z
                 4, 5, 7, 4, 7, 6,   // +z
                 0, 4, 6, 0, 6, 2,   // -x
                 1, 3, 7, 1, 7, 5,   // +x
                 0, 1, 5, 0, 5, 4,   // -y
                 2, 6, 7, 2, 7, 3};  // +y
    return m;
}

}  // namespace testmesh
