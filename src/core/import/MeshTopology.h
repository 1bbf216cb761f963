#pragma once
// Index-level checks and clean-ups of triangle meshes, before simplification and sewing.
#include <cstdint>
#include <vector>

// True when the mesh is closed and manifold by its indices: every edge is used by exactly two
// triangles, once in each direction, and no triangle is degenerate (repeated or out-of-range
// index, an edge shorter than 1e-7, or corners in a line). Such a mesh is joined into solids
// without any sewing.
bool IsClosedManifold(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices);

// Removes vertices no triangle uses; the rest are renumbered in the order the triangles first use
// them. Indices must be in range.
void CompactVertices(std::vector<float>& positions, std::vector<std::uint32_t>& indices);

// True when the triangle would be skipped by the sewing: a repeated or out-of-range index, an edge
// shorter than 1e-7 or corners in a line.
bool IsDegenerateTriangle(const std::vector<float>& positions, std::uint32_t a, std::uint32_t b, std::uint32_t c);

// For every triangle, the number of the first triangle on the same three corners, in any order
// and winding (its own number when it is the first).
std::vector<std::uint32_t> FirstTriangleOnSameCorners(const std::vector<std::uint32_t>& indices);

// The number of edges that are not manifold by the indices: used by more than two triangles, or by
// two triangles running the same way along it. Each such edge joins more than one sheet of the
// surface or two triangles wound against each other, and only the kernel's sewing can settle it.
std::size_t CountNonManifoldEdges(const std::vector<std::uint32_t>& indices);

// A directed edge from one vertex to another as one key.
inline std::uint64_t EdgeKey(std::uint32_t from, std::uint32_t to) { return (std::uint64_t(from) << 32) | to; }
