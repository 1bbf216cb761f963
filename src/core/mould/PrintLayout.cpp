#include "mould/PrintLayout.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "import/KernelGuard.h"
#include "import/ShapeTriangles.h"
#include "mould/StlExport.h"

bool TessellateForExport(const TopoDS_Shape& shape, double chordError, MeshData& mesh) {
    mesh = MeshData();
    if (shape.IsNull()) return false;
    const bool meshed = RunGuarded([&] {
        // The mesher keeps a triangulation already on the faces when it is finer than asked, so
        // an earlier, finer export (or any other meshing of the same faces) would decide the file.
        // New faces on the same surfaces, without triangulation, are meshed instead; the caller's
        // shape is left untouched.
        const TopoDS_Shape bare = BRepBuilderAPI_Copy(shape, false, false).Shape();
        // Relative off: the chord error is in millimetres whatever the size of the half.
        BRepMesh_IncrementalMesh mesher(bare, ClampedStlChordError(chordError), false, 0.5, false);
        AppendShapeTriangles(bare, mesh);
        return true;
    });
    return meshed && !mesh.indices.empty();
}

void LayOutForPrinting(MeshData& mesh) {
    std::vector<float>& p = mesh.positions;
    if (p.empty()) return;
    double minY = std::numeric_limits<double>::infinity(), maxY = -minY;
    for (size_t i = 1; i < p.size(); i += 3) {
        minY = std::min(minY, static_cast<double>(p[i]));
        maxY = std::max(maxY, static_cast<double>(p[i]));
    }
    // The half on the +Y side has its parting face at its bottom: it is turned over, (x, y, z) ->
    // (x, z, -y); the other stands on its back face when Y becomes Z, (x, y, z) -> (x, -z, y).
    // Both are rotations, so the triangles keep facing outwards.
    const bool above = minY + maxY > 0.0;
    double minZ = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 2 < p.size(); i += 3) {
        const float y = p[i + 1], z = p[i + 2];
        p[i + 1] = above ? z : -z;
        p[i + 2] = above ? -y : y;
        minZ = std::min(minZ, static_cast<double>(p[i + 2]));
    }
    for (int k = 0; k < 3; ++k) {
        mesh.boundsMin[k] = std::numeric_limits<float>::infinity();
        mesh.boundsMax[k] = -std::numeric_limits<float>::infinity();
    }
    for (size_t i = 0; i + 2 < p.size(); i += 3) {
        p[i + 2] = static_cast<float>(p[i + 2] - minZ);
        for (int k = 0; k < 3; ++k) {
            mesh.boundsMin[k] = std::min(mesh.boundsMin[k], p[i + k]);
            mesh.boundsMax[k] = std::max(mesh.boundsMax[k], p[i + k]);
        }
    }
}
