#pragma once
// Whether a part's shape closes around a volume the mould can be cut against, and if not, what
// is wrong with it in the words a user can act on.
#include <TopoDS_Shape.hxx>

#include <string>

#include "settings/Error.h"

// Success when the shape is one or more solids whose surfaces are closed (every edge borders an
// even number of faces: two, or four where two bodies touch along an edge) and nothing lies
// outside a solid. Otherwise what keeps it open, as a phrase: "it holds no solid", "its surface
// has openings" (an edge with one face), "its surface has edges where an odd number of faces
// meet" (a fin or a wall stuck onto the surface), or "it holds faces outside its solids".
Status ClosureProblem(const TopoDS_Shape& shape);

// What the edges of `shape` say, counting each face once (twice where the edge is the seam of a
// closed surface): `openings` when an edge has one side or there is no edge at all, `oddEdges`
// when an edge has an odd number of sides above one.
struct EdgeFindings {
    bool openings = false, oddEdges = false;
};
EdgeFindings CheckShapeEdges(const TopoDS_Shape& shape);
