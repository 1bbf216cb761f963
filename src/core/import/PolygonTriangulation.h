#pragma once
// Triangles of one polygon of a mesh file (an OBJ face of any number of corners).
#include <cstdint>
#include <vector>

// Appends the triangles of the polygon whose corners are `corners` (indices into `positions`,
// x, y, z per vertex) to `indices`. A strictly convex polygon is fanned from its first corner.
// Any other (concave, or with corners on a straight line, as where a neighbouring face's corner
// meets its edge) is cut by ear clipping in its own plane, so that no triangle covers ground
// outside the polygon and every corner stays a triangle corner. Corners repeated one after the
// other are dropped first; a polygon left with fewer than three corners adds nothing.
void TriangulatePolygon(const std::vector<float>& positions, const std::vector<std::uint32_t>& corners,
                        std::vector<std::uint32_t>& indices);
