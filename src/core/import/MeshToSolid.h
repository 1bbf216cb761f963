#pragma once
// Turns a triangle mesh into a solid-modelling shape: one planar face per triangle, or per flat
// region of coplanar triangles, joined into shells, and each closed shell made into a solid that
// encloses a positive volume. Triangles that share an edge by their indices are joined while the
// faces are built. Only the faces around free edges that run along other free edges (cracks,
// T-junctions, non-manifold or inconsistently wound edges) go to the kernel's sewing, which is by
// far the costliest step; the sewn patch is then joined with the rest of its piece along the
// edges they share. Repeated triangles are dropped first.
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <vector>

class Progress;

// Null when the mesh has no usable triangle. One piece: a solid when it is a shell (even an open
// one), else the sewn shape (a face, ...). Several pieces: a compound holding a solid for each
// watertight shell and every other piece as it is.
TopoDS_Shape MeshToSolid(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const float boundsMin[3], const float boundsMax[3]);

// True when every edge of the shape (other than a degenerate one) borders an even number of
// faces (two, or four where two bodies touch along it): the surface is watertight. A single sewn shell with holes still becomes a solid, so a mesh counts
// as closed only when its solid passes this test as well.
bool IsWatertight(const TopoDS_Shape& shape);

// True for a solid, or a compound of solids, whose every edge borders exactly two faces: a shape
// the mould cut can rely on.
bool IsClosedShape(const TopoDS_Shape& shape);

// The sewing tolerance for a mesh with these bounds: 1e-5 of its largest extent, within 1e-6 .. 0.1.
double SewingTolerance(const float boundsMin[3], const float boundsMax[3]);

// The two halves of MeshToSolid, exposed for timing; `progress` (may be null) follows the faces and
// the sewing and stops them when cancelled (the result is then null).
struct MeshToSolidTimings {
    double facesSeconds = 0.0;
    double sewingSeconds = 0.0;
    int faceCount = 0;
    int mergedRegions = 0;  // planar faces built from several coplanar triangles
    int facesSewn = 0;      // faces given to the kernel's sewing
    bool sewedWholePieces = false;  // whole pieces went to the sewing, not only the faces around their defects
};

struct MeshToSolidOptions {
    // Connected regions of coplanar triangles become one planar face each (with holes where the
    // region has them): far fewer faces for the booleans and the STEP files. A region whose face
    // cannot be built or fails the kernel's check stays as its triangles.
    bool mergeCoplanarFaces = true;
    // Every piece with an edge the sewing can join goes to the sewing whole, instead of only the
    // faces around such edges: far slower on large meshes, kept to compare the two.
    bool sewWholePieces = false;
    // How far the faces sent to the sewing reach beyond those with an edge it can join: rings of
    // neighbours through shared vertices.
    int sewingRings = 2;
};
TopoDS_Shape MeshToSolid(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const float boundsMin[3], const float boundsMax[3], MeshToSolidTimings* timings,
                         Progress* progress = nullptr, const MeshToSolidOptions& options = {});
