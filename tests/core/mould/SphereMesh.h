#pragma once
// A UV sphere mesh for tests, and a part made of a mesh as an STL import leaves it: the mesh sewn
// into a solid of its facets.
#include <cmath>
#include <string>
#include <vector>

#include "BoxMesh.h"
#include "MouldTestScene.h"
#include "import/MeshToSolid.h"

namespace testmesh {

inline constexpr double kPi = 3.14159265358979323846;

// A UV sphere of `stacks` rings of `slices` facets about (0, cy, 0), wound outwards. An odd
// number of stacks puts no ring on the plane y = 0 when cy = 0; an even number puts one on it.
inline Mesh Sphere(double radius, double cy, int stacks, int slices) {
    Mesh m;
    auto add = [&](double x, double y, double z) {
        m.positions.push_back(static_cast<float>(x));
        m.positions.push_back(static_cast<float>(y));
        m.positions.push_back(static_cast<float>(z));
        return static_cast<std::uint32_t>(m.positions.size() / 3 - 1);
    };
    const std::uint32_t top = add(0, cy + radius, 0);
    std::vector<std::uint32_t> ring;
    for (int i = 1; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const double theta = kPi * i / stacks, phi = 2 * kPi * j / slices;
            // The ring at the equator lies exactly on y = cy.
            const double y = 2 * i == stacks ? 0.0 : radius * std::cos(theta);
            ring.push_back(add(radius * std::sin(theta) * std::cos(phi), cy + y, radius * std::sin(theta) * std::sin(phi)));
        }
    const std::uint32_t bottom = add(0, cy - radius, 0);
    auto at = [&](int i, int j) { return ring[static_cast<size_t>((i - 1) * slices + (j % slices))]; };
    for (int j = 0; j < slices; ++j) m.indices.insert(m.indices.end(), {top, at(1, j + 1), at(1, j)});
    for (int i = 1; i + 1 < stacks; ++i)
        for (int j = 0; j < slices; ++j)
            m.indices.insert(m.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    for (int j = 0; j < slices; ++j) m.indices.insert(m.indices.end(), {bottom, at(stacks - 1, j), at(stacks - 1, j + 1)});
    return m;
}

inline TopoDS_Shape SolidOfMesh(const Mesh& m) {
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < m.positions.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], m.positions[i]);
        hi[i % 3] = std::max(hi[i % 3], m.positions[i]);
    }
    return MeshToSolid(m.positions, m.indices, lo, hi);
}

inline ModelObject MeshPart(const Mesh& m, const std::string& path) {
    ModelObject part = mouldscene::Solid(SolidOfMesh(m), path);
    part.positions = m.positions;
    part.indices = m.indices;
    return part;
}

}  // namespace testmesh
