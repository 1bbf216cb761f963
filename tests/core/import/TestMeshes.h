#pragma once
// Synthetic meshes for the import tests: exact shapes built in code.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "records/ImportOptions.h"

namespace testmeshes {

// Import options at a quality level (0 Off .. 3 High), millimetres.
inline ImportOptions AtQuality(int level) {
    ImportOptions options;
    options.quality = static_cast<MeshImportQuality>(level);
    return options;
}

struct Mesh {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::size_t VertexCount() const { return positions.size() / 3; }
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

// Axis-aligned box from 8 shared corners, 12 triangles wound outward.
inline Mesh Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    Mesh m;
    m.positions = {x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0, x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1};
    m.indices = {0, 2, 1, 0, 3, 2,   // z0, facing -z
                 4, 5, 6, 4, 6, 7,   // z1, facing +z
                 0, 1, 5, 0, 5, 4,   // y0, facing -y
                 3, 7, 6, 3, 6, 2,   // y1, facing +y
                 0, 4, 7, 0, 7, 3,   // x0, facing -x
                 1, 2, 6, 1, 6, 5};  // x1, facing +x
    return m;
}

inline Mesh Append(Mesh a, const Mesh& b) {
    const auto base = static_cast<std::uint32_t>(a.VertexCount());
    a.positions.insert(a.positions.end(), b.positions.begin(), b.positions.end());
    for (std::uint32_t i : b.indices) a.indices.push_back(i + base);
    return a;
}

// Every triangle's winding reversed.
inline Mesh Flipped(Mesh m) {
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) std::swap(m.indices[t + 1], m.indices[t + 2]);
    return m;
}

// Closed tetrahedron wound outward.
inline Mesh Tetrahedron() {
    Mesh m;
    m.positions = {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10};
    m.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    return m;
}

// Closed UV sphere of radius r: two pole vertices and (stacks - 1) rings of `slices` vertices,
// 2 x slices x (stacks - 1) triangles wound outward.
inline Mesh Sphere(float r, int slices, int stacks) {
    Mesh m;
    const double pi = 3.14159265358979323846;
    m.positions = {0, 0, r};
    for (int i = 1; i < stacks; ++i) {
        const double theta = pi * i / stacks;
        for (int j = 0; j < slices; ++j) {
            const double phi = 2 * pi * j / slices;
            m.positions.push_back(static_cast<float>(r * std::sin(theta) * std::cos(phi)));
            m.positions.push_back(static_cast<float>(r * std::sin(theta) * std::sin(phi)));
            m.positions.push_back(static_cast<float>(r * std::cos(theta)));
        }
    }
    m.positions.insert(m.positions.end(), {0, 0, -r});
    const auto south = static_cast<std::uint32_t>(m.VertexCount() - 1);
    auto ring = [slices](int i, int j) { return static_cast<std::uint32_t>(1 + (i - 1) * slices + (j % slices)); };
    for (int j = 0; j < slices; ++j) m.indices.insert(m.indices.end(), {0, ring(1, j), ring(1, j + 1)});
    for (int i = 1; i + 1 < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            m.indices.insert(m.indices.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
            m.indices.insert(m.indices.end(), {ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
        }
    for (int j = 0; j < slices; ++j)
        m.indices.insert(m.indices.end(), {ring(stacks - 1, j), south, ring(stacks - 1, j + 1)});
    return m;
}

// Closed box whose every side is a grid of n x n squares (2 n^2 triangles per side), wound
// outward; 12 n^2 triangles in all.
inline Mesh GridBox(float x0, float y0, float z0, float x1, float y1, float z1, int n) {
    Mesh m;
    const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    // For each axis and side: the two in-plane axes ordered so that u x v points outward.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            if (side == 0) std::swap(u, v);
            const auto base = static_cast<std::uint32_t>(m.VertexCount());
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) {
                    float p[3];
                    p[axis] = side ? hi[axis] : lo[axis];
                    p[u] = lo[u] + (hi[u] - lo[u]) * static_cast<float>(i) / static_cast<float>(n);
                    p[v] = lo[v] + (hi[v] - lo[v]) * static_cast<float>(j) / static_cast<float>(n);
                    m.positions.insert(m.positions.end(), p, p + 3);
                }
            auto at = [&](int i, int j) { return base + static_cast<std::uint32_t>(i * (n + 1) + j); };
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                    m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
                }
        }
    return m;
}

// Shared corners of coincident positions merged (exact float equality), as an STL weld does.
inline Mesh Welded(const Mesh& m) {
    Mesh out;
    std::map<std::tuple<float, float, float>, std::uint32_t> seen;
    std::vector<std::uint32_t> remap(m.VertexCount());
    for (std::size_t v = 0; v < m.VertexCount(); ++v) {
        const float* p = &m.positions[3 * v];
        const auto [it, inserted] =
            seen.emplace(std::make_tuple(p[0], p[1], p[2]), static_cast<std::uint32_t>(out.VertexCount()));
        if (inserted) out.positions.insert(out.positions.end(), p, p + 3);
        remap[v] = it->second;
    }
    for (std::uint32_t i : m.indices) out.indices.push_back(remap[i]);
    return out;
}

// Binary STL bytes for the mesh's triangles (normals zero, attribute words zero).
inline std::string BinaryStl(const Mesh& m) {
    std::string bytes(80, ' ');
    const auto n = static_cast<std::uint32_t>(m.TriangleCount());
    const unsigned char count[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                    static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    bytes.append(reinterpret_cast<const char*>(count), 4);
    for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
        float rec[12] = {};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) rec[3 + 3 * k + c] = m.positions[3 * m.indices[3 * t + k] + c];
        bytes.append(reinterpret_cast<const char*>(rec), sizeof rec);
        bytes.append(2, '\0');
    }
    return bytes;
}

// ASCII STL text for the mesh's triangles.
inline std::string AsciiStl(const Mesh& m) {
    std::string text = "solid test\n";
    for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
        text += "  facet normal 0 0 0\n    outer loop\n";
        for (int k = 0; k < 3; ++k) {
            const float* p = &m.positions[3 * m.indices[3 * t + k]];
            text +=
                "      vertex " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
        }
        text += "    endloop\n  endfacet\n";
    }
    return text + "endsolid test\n";
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testmeshes
