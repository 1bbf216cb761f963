/*
 * Decides whether a shape encloses a volume by counting the face sides that meet at its edges.
 * ClosureProblem looks for faces and solids first, then gathers the edge findings of each solid in
 * two flags that, once set, stay set. The order of its tests decides which problem is named when
 * several apply.
 */
#include "import/ShapeClosure.h"

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

EdgeFindings CheckShapeEdges(const TopoDS_Shape& shape) {
    EdgeFindings found;
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    if (edgeFaces.Extent() == 0) found.openings = true;
    for (int e = 1; e <= edgeFaces.Extent(); ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeFaces.FindKey(e));
        if (BRep_Tool::Degenerated(edge)) continue;
        // A seam of a closed surface borders its one face on both sides.
        TopTools_IndexedMapOfShape faces;
        int sides = 0;
        // A seam occurs twice in its face, so that face can be listed twice here; the set keeps it
        // from being counted again.
        for (const TopoDS_Shape& f : edgeFaces(e)) {
            if (faces.Contains(f)) continue;
            faces.Add(f);
            sides += BRep_Tool::IsClosed(edge, TopoDS::Face(f)) ? 2 : 1;
        }
        // Two plain faces give 1 + 1 = 2 sides and a seam gives 2, both even; a third face gives
        // 3, which is odd.
        if (sides == 1)
            found.openings = true;
        else if (sides % 2 != 0)
            found.oddEdges = true;
    }
    return found;
}

namespace {

// Adds what the edges of `shape` show to the findings so far.
void CheckEdges(const TopoDS_Shape& shape, bool& openings, bool& oddEdges) {
    const EdgeFindings found = CheckShapeEdges(shape);
    openings = openings || found.openings;
    oddEdges = oddEdges || found.oddEdges;
}

}  // namespace

Status ClosureProblem(const TopoDS_Shape& shape) {
    if (shape.IsNull() || !TopExp_Explorer(shape, TopAbs_FACE).More()) return Error{"it holds no solid"};
    bool openings = false, oddEdges = false;
    if (!TopExp_Explorer(shape, TopAbs_SOLID).More()) {
        // Surfaces only (an open mesh that sewed into shells): say why they make no solid.
        CheckEdges(shape, openings, oddEdges);
        if (openings) return Error{"its surface has openings"};
        return Error{"it holds no solid"};
    }
    // Counting within one solid at a time keeps faces of a neighbouring solid out of an edge's
    // sum.
    for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next())
        CheckEdges(solid.Current(), openings, oddEdges);
    if (openings) return Error{"its surface has openings"};
    if (oddEdges) return Error{"its surface has edges where an odd number of faces meet"};
    // The third argument makes the explorer skip whatever lies inside a solid, so a hit is a loose
    // face.
    if (TopExp_Explorer(shape, TopAbs_FACE, TopAbs_SOLID).More()) return Error{"it holds faces outside its solids"};
    return {};
}
