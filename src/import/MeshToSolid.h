#pragma once
// Turns a triangle mesh into a solid-modelling shape: one planar face per triangle, sewn into a
// shell, and the shell made into a solid that encloses a positive volume. Faces that share an
// edge by their indices are joined while they are built; a mesh that is closed and manifold by
// its indices therefore needs no sewing at all, which is by far the cheaper path.
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <vector>

// Null when the mesh has no usable triangle. Otherwise a solid when everything sewed into one
// shell, else the sewn shape as it is (a compound of shells, a face, ...).
TopoDS_Shape MeshToSolid(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const float boundsMin[3], const float boundsMax[3]);

// True when every edge of the shape (other than a degenerate one) borders exactly two faces: the
// surface is watertight. A single sewn shell with holes still becomes a solid, so a mesh counts
// as closed only when its solid passes this test as well.
bool IsWatertight(const TopoDS_Shape& shape);

// The sewing tolerance for a mesh with these bounds: 1e-5 of its largest extent, within 1e-6 .. 0.1.
double SewingTolerance(const float boundsMin[3], const float boundsMax[3]);

// The two halves of MeshToSolid, exposed for timing.
struct MeshToSolidTimings {
    double facesSeconds = 0.0;
    double sewingSeconds = 0.0;
    int faceCount = 0;
};
TopoDS_Shape MeshToSolid(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const float boundsMin[3], const float boundsMax[3], MeshToSolidTimings* timings);
