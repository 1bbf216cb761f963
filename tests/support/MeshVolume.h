#pragma once
// The signed volume of an indexed triangle mesh: positive when its triangles face outwards.
#include "records/MeshData.h"

namespace testsupport {

inline double MeshSignedVolume(const MeshData& mesh) {
    double volume = 0.0;
    const auto& p = mesh.positions;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const float* a = &p[mesh.indices[t] * 3];
        const float* b = &p[mesh.indices[t + 1] * 3];
        const float* c = &p[mesh.indices[t + 2] * 3];
        volume += (a[0] * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                   a[1] * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                   a[2] * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
                  6.0;
    }
    return volume;
}

}  // namespace testsupport
