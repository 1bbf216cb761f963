#pragma once
// The triangles of a meshed shape as one triangle list.
#include <TopoDS_Shape.hxx>

#include "records/MeshData.h"

// Appends the stored triangulation of every face of `shape` (faces without one are passed over),
// nodes moved by the face's location, to `mesh` and widens its bounds. Triangles of faces used
// reversed are turned round so that every triangle winds outwards like the solid's faces.
void AppendShapeTriangles(const TopoDS_Shape& shape, MeshData& mesh);

// Appends the faces of `shape` that are flat triangles bounded by three straight edges (the facets
// of a sewn mesh) straight from their corners, wound outwards, without the mesher: on a half
// holding a cavity of 50,000 facets the mesher's set-up per face costs seconds. Returns the other
// faces, for the mesher and then AppendShapeTriangles.
TopoDS_Shape AppendFlatTriangles(const TopoDS_Shape& shape, MeshData& mesh);
