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
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

namespace {

// Solids whose faces ended up facing inwards are turned round; other shapes stay as they are.
TopoDS_Shape OrientSolids(const TopoDS_Shape& shape) {
    if (shape.ShapeType() == TopAbs_SOLID) return ShapeVolume(shape) < 0.0 ? shape.Reversed() : shape;
    if (shape.ShapeType() != TopAbs_COMPOUND && shape.ShapeType() != TopAbs_COMPSOLID) return shape;
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    bool changed = false;
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        const TopoDS_Shape child = OrientSolids(it.Value());
        changed = changed || !child.IsEqual(it.Value());
        builder.Add(compound, child);
    }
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
        if (!surfaceLocation.IsIdentity()) pln.Transform(surfaceLocation.Transformation());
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
            if (std::fabs(d.Dot(pln.Axis().Direction())) > 1e-9) continue;  // not in the plane
            double u = 0.0, v = 0.0;
            ElSLib::Parameters(pln, lin.Location(), u, v);
            const gp_Ax3& axes = pln.Position();
            const double du = d.Dot(axes.XDirection()), dv = d.Dot(axes.YDirection());
            builder.UpdateEdge(edge, new Geom2d_Line(gp_Pnt2d(u, v), gp_Dir2d(du, dv)), face, BRep_Tool::Tolerance(edge));
        }
    }
}

}  // namespace

TopoDS_Shape TransformedCopy(const TopoDS_Shape& shape, const gp_Trsf& transformation) {
    BRepBuilderAPI_Transform transform(shape, transformation, true);
    const TopoDS_Shape copy = transform.Shape();
    StorePlaneCurves(copy);
    return copy;
}

double ShapeVolume(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return 0.0;
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

TopoDS_Shape PlaceShape(const TopoDS_Shape& shape, const Mat4& m) {
    gp_Trsf trsf;
    trsf.SetValues(m.at(0, 0), m.at(1, 0), m.at(2, 0), m.at(3, 0),  //
                   m.at(0, 1), m.at(1, 1), m.at(2, 1), m.at(3, 1),  //
                   m.at(0, 2), m.at(1, 2), m.at(2, 2), m.at(3, 2));
    TopoDS_Shape placed = TransformedCopy(shape, trsf);
    // A mirroring placement must not leave a solid inside out, or cutting it would add material.
    if (Determinant3(m) < 0.0f) placed = OrientSolids(placed);
    return placed;
}
