#pragma once
// The triangles of a meshed shape as one triangle list.
#include <TopoDS_Shape.hxx>

#include "records/MeshData.h"

// Appends the stored triangulation of every face of `shape` (faces without one are passed over),
// nodes moved by the face's location, to `mesh` and widens its bounds. Triangles of faces used
// reversed are turned round so that every triangle winds outwards like the solid's faces.
void AppendShapeTriangles(const TopoDS_Shape& shape, MeshData& mesh);
