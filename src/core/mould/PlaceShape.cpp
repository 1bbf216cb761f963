#include "mould/PlaceShape.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Trsf.hxx>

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

}  // namespace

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
    BRepBuilderAPI_Transform transform(shape, trsf, true);
    TopoDS_Shape placed = transform.Shape();
    // A mirroring placement must not leave a solid inside out, or cutting it would add material.
    if (Determinant3(m) < 0.0f) placed = OrientSolids(placed);
    return placed;
}
