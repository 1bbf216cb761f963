/*
 * Moves solid models by a transformation and keeps mirrored solids from turning inside out.
 * PlaceShape turns the matrix into a gp_Trsf and calls TransformedCopy, which tries FacetedCopier
 * first and falls back to the kernel's transform when the copier gives null or the transformation
 * mirrors. Either result goes through StorePlaneCurves, which writes into the edges it is given
 * and so has to run on a fresh copy. OrientSolids comes last, for mirroring matrices only.
 */
#include "mould/PlaceShape.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GProp_GProps.hxx>
#include <NCollection_DataMap.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

namespace {

// Solids whose faces ended up facing inwards are turned round; other shapes stay as they are.
TopoDS_Shape OrientSolids(const TopoDS_Shape& shape) {
    // The sign of the volume shows the orientation: faces pointing inwards integrate to a negative
    // volume, and Reversed flips the solid without touching its geometry.
    if (shape.ShapeType() == TopAbs_SOLID) return ShapeVolume(shape) < 0.0 ? shape.Reversed() : shape;
    if (shape.ShapeType() != TopAbs_COMPOUND && shape.ShapeType() != TopAbs_COMPSOLID) return shape;
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    bool changed = false;
    // The iterator applies the parent's orientation and location to each child, so the children
    // fit a new compound that has neither.
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        const TopoDS_Shape child = OrientSolids(it.Value());
        changed = changed || !child.IsEqual(it.Value());
        builder.Add(compound, child);
    }
    // With no child turned the original comes back, so a compsolid keeps its type; once a child is
    // turned the result is a plain compound.
    return changed ? TopoDS_Shape(compound) : shape;
}

// Stores the curve of every straight edge on each plane it bounds: the line through its ends'
// plane coordinates, with the 3D line's parameters.
void StorePlaneCurves(const TopoDS_Shape& shape) {
    BRep_Builder builder;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face& face = TopoDS::Face(f.Current());
        TopLoc_Location surfaceLocation;
        const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, surfaceLocation));
        if (plane.IsNull()) continue;
        gp_Pln pln = plane->Pln();
        // The surface is stored in its own frame. Plane and line are both brought to where the
        // shape stands before they are compared.
        if (!surfaceLocation.IsIdentity()) pln.Transform(surfaceLocation.Transformation());
        // An edge shared by two faces is visited once from each, and gets a curve on each plane.
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            TopLoc_Location curveLocation;
            double first = 0.0, last = 0.0;
            Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, curveLocation, first, last);
            if (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
            const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve);
            if (line.IsNull()) continue;
            gp_Lin lin = line->Lin();
            if (!curveLocation.IsIdentity()) lin.Transform(curveLocation.Transformation());
            const gp_Dir& d = lin.Direction();
            // Both vectors have unit length, so this is the sine of the angle between line and
            // plane.
            if (std::fabs(d.Dot(pln.Axis().Direction())) > 1e-9) continue;  // not in the plane
            double u = 0.0, v = 0.0;
            ElSLib::Parameters(pln, lin.Location(), u, v);
            const gp_Ax3& axes = pln.Position();
            const double du = d.Dot(axes.XDirection()), dv = d.Dot(axes.YDirection());
            // The direction lies in the plane, so (du, dv) already has unit length and a parameter
            // means the same point on both curves. With the plane's origin at 0 and its axes along
            // X and Y, a line through (3, 4) along X gets u = 3, v = 4 and direction (1, 0);
            // parameter 5 is (8, 4) on both.
            builder.UpdateEdge(edge, new Geom2d_Line(gp_Pnt2d(u, v), gp_Dir2d(du, dv)), face, BRep_Tool::Tolerance(edge));
        }
    }
}

// A copy of a shape made of flat faces bounded by straight edges, built afresh with the builder:
// each vertex, edge and face once, moved, the edges as lines between their moved ends. The
// kernel's general copy keeps a modification record per sub-shape, about four times as slow on a
// sewn mesh of 50,000 facets. Null (and the general copy used) for a shape it cannot copy this
// way: a curved face or edge, a closed or degenerate edge, a mirroring transformation.
class FacetedCopier {
public:
    explicit FacetedCopier(const gp_Trsf& transformation) : trsf(transformation) {}

    // Builds the shape's own geometry or an empty container, then fills it by calling itself on
    // the sub-shapes. The result is always forward and at no location, so the caller has to put
    // the orientation back.
    TopoDS_Shape Copy(const TopoDS_Shape& shape) {
        if (failed) return TopoDS_Shape();
        // The map ignores orientation but not location. Finding the earlier copy here keeps an
        // edge shared by two faces shared, and so the shell connected.
        if (const TopoDS_Shape* known = copies.Seek(shape)) return *known;
        TopoDS_Shape copy;
        switch (shape.ShapeType()) {
            case TopAbs_VERTEX: {
                TopoDS_Vertex vertex;
                const TopoDS_Vertex& original = TopoDS::Vertex(shape);
                builder.MakeVertex(vertex, BRep_Tool::Pnt(original).Transformed(trsf), BRep_Tool::Tolerance(original));
                copy = vertex;
                break;
            }
            case TopAbs_EDGE:
                copy = CopyEdge(TopoDS::Edge(shape));
                break;
            case TopAbs_FACE: {
                const TopoDS_Face& original = TopoDS::Face(shape);
                TopLoc_Location location;
                const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(original, location));
                if (plane.IsNull()) return Fail();
                gp_Pln pln = plane->Pln();
                // The location goes in before the transformation, as the plane must first stand
                // where the face does. The new face then needs no location of its own.
                if (!location.IsIdentity()) pln.Transform(location.Transformation());
                pln.Transform(trsf);
                TopoDS_Face face;
                builder.MakeFace(face, new Geom_Plane(pln), BRep_Tool::Tolerance(original));
                copy = face;
                break;
            }
            case TopAbs_WIRE: {
                TopoDS_Wire wire;
                builder.MakeWire(wire);
                copy = wire;
                break;
            }
            case TopAbs_SHELL: {
                TopoDS_Shell shell;
                builder.MakeShell(shell);
                copy = shell;
                break;
            }
            case TopAbs_SOLID: {
                TopoDS_Solid solid;
                builder.MakeSolid(solid);
                copy = solid;
                break;
            }
            case TopAbs_COMPOUND: {
                TopoDS_Compound compound;
                builder.MakeCompound(compound);
                copy = compound;
                break;
            }
            default:
                return Fail();
        }
        if (copy.IsNull()) return Fail();
        // Edges are left out because CopyEdge has already added their vertices.
        if (shape.ShapeType() != TopAbs_VERTEX && shape.ShapeType() != TopAbs_EDGE) {
            // The parts in the orientations they have in `shape`, at its location.
            for (TopoDS_Iterator it(shape, Standard_False, Standard_True); it.More(); it.Next()) {
                const TopoDS_Shape part = Copy(it.Value().Oriented(TopAbs_FORWARD));
                if (part.IsNull()) return Fail();
                // The orientation belongs to the use, not to the copy: two neighbouring faces hold
                // the same edge in opposite directions.
                builder.Add(copy, part.Oriented(it.Value().Orientation()));
            }
            copy.Closed(shape.Closed());
        }
        copies.Bind(shape.Oriented(TopAbs_FORWARD), copy);
        return copy;
    }

private:
    // The line is rebuilt from the moved ends instead of being transformed, so the original's
    // parameters are not kept: 0 is the start and the length is the end. Ends moved to (1, 0, 0)
    // and (4, 4, 0) give the direction (0.6, 0.8, 0) and the range 0 to 5.
    TopoDS_Shape CopyEdge(const TopoDS_Edge& original) {
        if (BRep_Tool::Degenerated(original)) return Fail();
        TopLoc_Location location;
        double first = 0.0, last = 0.0;
        Handle(Geom_Curve) curve = BRep_Tool::Curve(original, location, first, last);
        while (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
        if (Handle(Geom_Line)::DownCast(curve).IsNull()) return Fail();
        TopoDS_Vertex start, end;
        TopExp::Vertices(original, start, end);
        if (start.IsNull() || end.IsNull() || start.IsSame(end)) return Fail();
        // The ends go through Copy as well, so that edges meeting at a vertex share its copy.
        const TopoDS_Shape a = Copy(start.Oriented(TopAbs_FORWARD)), b = Copy(end.Oriented(TopAbs_FORWARD));
        if (a.IsNull() || b.IsNull()) return Fail();
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(a)), q = BRep_Tool::Pnt(TopoDS::Vertex(b));
        const double length = p.Distance(q);
        // Ends that coincide have no direction, and gp_Dir cannot be made from a zero vector.
        if (length < 1e-12) return Fail();
        TopoDS_Edge edge;
        builder.MakeEdge(edge, new Geom_Line(p, gp_Dir(gp_Vec(p, q))), BRep_Tool::Tolerance(original));
        // Forward marks the start and reversed the end, matching the parameters 0 and length set
        // below.
        builder.Add(edge, a.Oriented(TopAbs_FORWARD));
        builder.Add(edge, b.Oriented(TopAbs_REVERSED));
        builder.Range(edge, 0.0, length);
        return edge;
    }
    TopoDS_Shape Fail() {
        // Failure is final for this copier: each level of the recursion returns null in turn, so a
        // half-built copy never gets out.
        failed = true;
        return TopoDS_Shape();
    }

    gp_Trsf trsf;
    BRep_Builder builder;
    NCollection_DataMap<TopoDS_Shape, TopoDS_Shape, TopTools_ShapeMapHasher> copies;
    bool failed = false;
};

}  // namespace

TopoDS_Shape TransformedCopy(const TopoDS_Shape& shape, const gp_Trsf& transformation) {
    // A mirror image turns the faces' planes left-handed: left to the kernel's copy.
    if (!shape.IsNull() && !transformation.IsNegative()) {
        FacetedCopier copier(transformation);
        TopoDS_Shape copy = copier.Copy(shape.Oriented(TopAbs_FORWARD));
        if (!copy.IsNull()) {
            // The copier was given the forward form, so the orientation is restored here; without
            // it a reversed solid would change the sign of its volume.
            copy.Orientation(shape.Orientation());
            StorePlaneCurves(copy);
            return copy;
        }
    }
    // The last argument asks for the geometry to be copied too; otherwise the curves stored next
    // could end up in the caller's own edges.
    BRepBuilderAPI_Transform transform(shape, transformation, true);
    const TopoDS_Shape copy = transform.Shape();
    StorePlaneCurves(copy);
    return copy;
}

// Integrates over the faces with a density of 1, so the mass is the volume. The figure means
// something only when the faces close. Null counts as 0.
double ShapeVolume(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return 0.0;
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

TopoDS_Shape PlaceShape(const TopoDS_Shape& shape, const Mat4& m) {
    gp_Trsf trsf;
    // SetValues takes its numbers row by row, while the first index of `at` is the column: at(3,
    // 0) to at(3, 2) hold the translation.
    trsf.SetValues(m.at(0, 0), m.at(1, 0), m.at(2, 0), m.at(3, 0),  //
                   m.at(0, 1), m.at(1, 1), m.at(2, 1), m.at(3, 1),  //
                   m.at(0, 2), m.at(1, 2), m.at(2, 2), m.at(3, 2));
    TopoDS_Shape placed = TransformedCopy(shape, trsf);
    // A mirroring placement must not leave a solid inside out, or cutting it would add material.
    if (Determinant3(m) < 0.0f) placed = OrientSolids(placed);
    return placed;
}
