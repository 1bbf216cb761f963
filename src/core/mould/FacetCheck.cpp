// The whole check of a half holding a faceted cavity: its thousands of triangular facets checked
// directly on several threads, every other face and the shells by the kernel.
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepCheck_Solid.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <gp_Pln.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "mould/Soundness.h"

namespace {

// Below this many facets the threads cost more than they save: the kernel checks the whole.
constexpr int kFewFacets = 256;
// Corners this near one line (relative to the longest side, squared) lie on it to rounding.
constexpr double kOnOneLine = 1e-14;

Handle(Geom_Plane) PlaneOf(const TopoDS_Face& face) {
    TopLoc_Location location;
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane))) return {};
    return Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));  // located
}

bool KernelValid(const TopoDS_Shape& shape) {
    try {
        return BRepCheck_Analyzer(shape, true, true).IsValid();
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool NoError(const BRepCheck_ListOfStatus& statuses) {
    for (BRepCheck_ListOfStatus::Iterator it(statuses); it.More(); it.Next())
        if (it.Value() != BRepCheck_NoError) return false;
    return true;
}

}  // namespace

bool IsTriangularFacet(const TopoDS_Face& face) {
    TopLoc_Location location;
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull() || !surface->IsKind(STANDARD_TYPE(Geom_Plane))) return false;
    int wires = 0;
    for (TopoDS_Iterator wire(face); wire.More(); wire.Next()) {
        if (wire.Value().ShapeType() != TopAbs_WIRE || ++wires > 1) return false;
        int edges = 0;
        for (TopoDS_Iterator edge(wire.Value()); edge.More(); edge.Next()) {
            if (edge.Value().ShapeType() != TopAbs_EDGE || ++edges > 3) return false;
            double first, last;
            TopLoc_Location edgeLocation;
            const Handle(Geom_Curve)& curve = BRep_Tool::Curve(TopoDS::Edge(edge.Value()), edgeLocation, first, last);
            if (curve.IsNull() || !curve->IsKind(STANDARD_TYPE(Geom_Line))) return false;
        }
        if (edges != 3) return false;
    }
    return wires == 1;
}

bool TriangularFacetValid(const TopoDS_Face& given) {
    try {
        // The kernel reads a face's wires as the forward face does; the face's own orientation is
        // the shell's business.
        const TopoDS_Face face = TopoDS::Face(given.Oriented(TopAbs_FORWARD));
        const Handle(Geom_Plane) plane = PlaneOf(face);
        if (plane.IsNull()) return false;
        TopoDS_Iterator wires(face);
        if (!wires.More() || wires.Value().ShapeType() != TopAbs_WIRE) return false;
        const TopoDS_Wire wire = TopoDS::Wire(wires.Value());

        std::vector<TopoDS_Edge> edges;  // in order round the wire, oriented as it runs
        for (BRepTools_WireExplorer it(wire, face); it.More(); it.Next()) edges.push_back(it.Current());
        if (edges.size() != 3) return false;

        TopoDS_Vertex starts[3];
        gp_Pnt2d uvStarts[3];
        for (size_t i = 0; i < 3; ++i) {
            const TopoDS_Edge& edge = edges[i];
            TopoDS_Vertex v1, v2;  // the edge's own ends, as its curve runs
            TopExp::Vertices(edge, v1, v2);
            if (v1.IsNull() || v2.IsNull() || v1.IsSame(v2)) return false;
            double first, last;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
            if (curve.IsNull() || !curve->IsKind(STANDARD_TYPE(Geom_Line)) || !(last > first)) return false;
            double pFirst, pLast;
            const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, pFirst, pLast);
            if (pcurve.IsNull()) return false;
            const double edgeTolerance = BRep_Tool::Tolerance(edge);
            // Ends: the vertices on the curve, on its curve on the plane and on the plane.
            const TopoDS_Vertex ends[2] = {v1, v2};
            const double params[2] = {first, last}, pParams[2] = {pFirst, pLast};
            for (int e = 0; e < 2; ++e) {
                const gp_Pnt p = BRep_Tool::Pnt(ends[e]);
                const double tolerance = std::max(BRep_Tool::Tolerance(ends[e]), edgeTolerance);
                if (curve->Value(params[e]).Distance(p) > tolerance) return false;
                if (plane->Value(pcurve->Value(pParams[e]).X(), pcurve->Value(pParams[e]).Y()).Distance(p) > tolerance)
                    return false;
                if (plane->Pln().Distance(p) > tolerance) return false;
            }
            // Between the ends the line and its curve on the plane run together.
            for (double t : {0.25, 0.5, 0.75}) {
                const gp_Pnt2d uv = pcurve->Value(pFirst + t * (pLast - pFirst));
                if (plane->Value(uv.X(), uv.Y()).Distance(curve->Value(first + t * (last - first))) > edgeTolerance)
                    return false;
            }
            const bool forward = edge.Orientation() == TopAbs_FORWARD;
            starts[i] = forward ? v1 : v2;
            uvStarts[i] = pcurve->Value(forward ? pFirst : pLast);
        }
        // Closed: each edge ends where the next one starts.
        for (size_t i = 0; i < 3; ++i) {
            TopoDS_Vertex v1, v2;
            TopExp::Vertices(edges[i], v1, v2, true);  // as the wire runs
            if (!v1.IsSame(starts[i]) || !v2.IsSame(starts[(i + 1) % 3])) return false;
        }
        const gp_Pnt a = BRep_Tool::Pnt(starts[0]), b = BRep_Tool::Pnt(starts[1]), c = BRep_Tool::Pnt(starts[2]);
        const double area2 = gp_Vec(a, b).Crossed(gp_Vec(a, c)).Magnitude();
        const double longest = std::max({a.Distance(b), b.Distance(c), c.Distance(a)});
        double tolerance = 0.0;
        for (const TopoDS_Vertex& v : starts) tolerance = std::max(tolerance, BRep_Tool::Tolerance(v));
        // Not all on one line, where two edges would run over one another. The kernel takes a
        // sliver however thin whose edges meet only at their corners, and an edge shorter than
        // its tolerance.
        if (area2 <= kOnOneLine * longest * longest) return false;
        if (longest <= 2.0 * tolerance) return false;  // all three corners at one point
        // The wire runs counter-clockwise on the forward face, so that the face is the inside of it.
        const double signedArea = (uvStarts[1].X() - uvStarts[0].X()) * (uvStarts[2].Y() - uvStarts[0].Y()) -
                                  (uvStarts[2].X() - uvStarts[0].X()) * (uvStarts[1].Y() - uvStarts[0].Y());
        return signedArea > 0.0;
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool WholeShapeValid(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return false;
    const char* force = std::getenv("TESSAVY_KERNEL_WHOLE_CHECK");
    if (force && std::strcmp(force, "1") == 0) return KernelValid(shape);
    // Faces, shells or edges outside a solid, or nested solids: the kernel's check as a whole.
    TopTools_IndexedMapOfShape solids;
    TopExp::MapShapes(shape, TopAbs_SOLID, solids);
    if (solids.IsEmpty()) return KernelValid(shape);
    for (TopExp_Explorer it(shape, TopAbs_SHELL, TopAbs_SOLID); it.More(); it.Next()) return KernelValid(shape);
    for (TopExp_Explorer it(shape, TopAbs_FACE, TopAbs_SHELL); it.More(); it.Next()) return KernelValid(shape);
    for (TopExp_Explorer it(shape, TopAbs_EDGE, TopAbs_FACE); it.More(); it.Next()) return KernelValid(shape);
    for (TopExp_Explorer it(shape, TopAbs_VERTEX, TopAbs_EDGE); it.More(); it.Next()) return KernelValid(shape);

    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    std::vector<TopoDS_Face> facets;
    BRep_Builder builder;
    TopoDS_Compound others;
    builder.MakeCompound(others);
    bool anyOther = false;
    for (int i = 1; i <= faces.Extent(); ++i) {
        const TopoDS_Face& face = TopoDS::Face(faces(i));
        if (IsTriangularFacet(face)) {
            facets.push_back(face);
        } else {
            builder.Add(others, face);
            anyOther = true;
        }
    }
    if (static_cast<int>(facets.size()) < kFewFacets) return KernelValid(shape);

    // The other faces with their edges and vertices by the kernel, beside the facets.
    std::future<bool> otherFaces =
        std::async(std::launch::async, [&] { return !anyOther || KernelValid(others); });
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::atomic<bool> facetsValid{true};
    std::atomic<size_t> next{0};
    constexpr size_t kChunk = 256;
    auto work = [&] {
        for (size_t start; facetsValid && (start = next.fetch_add(kChunk)) < facets.size();)
            for (size_t f = start; f < std::min(facets.size(), start + kChunk); ++f)
                if (!TriangularFacetValid(facets[f])) {
                    facetsValid = false;
                    return;
                }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    // The shells and solids: the kernel's own checks at that level (every edge on two faces running
    // oppositely, closed and connected, oriented), which walk the topology only.
    bool levelsValid = true;
    try {
        for (int s = 1; s <= solids.Extent() && levelsValid; ++s) {
            BRepCheck_Solid solid(TopoDS::Solid(solids(s)));
            if (!NoError(solid.Status())) levelsValid = false;
            for (TopoDS_Iterator it(solids(s)); it.More() && levelsValid; it.Next()) {
                if (it.Value().ShapeType() != TopAbs_SHELL) continue;
                BRepCheck_Shell check(TopoDS::Shell(it.Value()));
                check.InContext(solids(s));
                if (!NoError(check.Status()) || check.Closed() != BRepCheck_NoError ||
                    check.Orientation() != BRepCheck_NoError)
                    levelsValid = false;
            }
        }
    } catch (const Standard_Failure&) {
        levelsValid = false;
    }
    const bool othersValid = otherFaces.get();
    return facetsValid && othersValid && levelsValid;
}

SolidCensus TakeHalfCensus(const TopoDS_Shape& shape) {
    SolidCensus census = TakeCensus(shape, false);
    if (!shape.IsNull()) census.valid = WholeShapeValid(shape);
    return census;
}
