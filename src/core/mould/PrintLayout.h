#pragma once
// Mesh files of the halves for printing (STL, 3MF): tessellated with a chord error and laid out
// as a slicer expects them.
#include <TopoDS_Shape.hxx>

#include "records/MeshData.h"

// Tessellates `shape` with the chord error in millimetres (clamped to the export range) into a
// closed, outward-facing mesh; the caller's shape keeps whatever triangulation it had. False when
// nothing could be meshed.
bool TessellateForExport(const TopoDS_Shape& shape, double chordError, MeshData& mesh);

// Turns a half's mesh (mould coordinates: Y up, parting plane y = 0) so that Z is up and the half
// lies on its back face with its parting face on top, its lowest point on z = 0. A half above the
// parting plane is turned over; a half below it is stood up. Bounds are updated.
void LayOutForPrinting(MeshData& mesh);
