#pragma once
// Open parts for the parting-height tests, as solids and as their meshes: a 40 x 20 x 40 box with a
// 34 x 17 x 34 pocket (floor and walls 3 mm), a cup of radius 15 and height 20 with a 3 mm floor and
// wall, and a solid box; each from y = 0 to 20 and optionally turned upside down about its middle.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <vector>

#include "records/MeshData.h"
#include "import/ShapeTriangles.h"

namespace partingfixture {

enum class Shape { Box, Cup, Solid };

inline const char* Name(Shape s) { return s == Shape::Box ? "open box" : s == Shape::Cup ? "cup" : "solid box"; }

struct Part {
    TopoDS_Shape solid;
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
};

inline Part Meshed(const TopoDS_Shape& solid) {
    Part part;
    part.solid = solid;
    BRepMesh_IncrementalMesh(solid, 0.05, false, 0.2, false);
    MeshData mesh;
    AppendShapeTriangles(solid, mesh);
    part.positions = mesh.positions;
    part.indices = mesh.indices;
    return part;
}

inline Part OpenPart(Shape shape, bool upsideDown) {
    TopoDS_Shape solid;
    if (shape == Shape::Cup) {
        const TopoDS_Shape outer = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), 15, 20).Shape();
        const TopoDS_Shape inner = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 3, 0), gp_Dir(0, 1, 0)), 12, 18).Shape();
        solid = BRepAlgoAPI_Cut(outer, inner).Shape();
    } else {
        const TopoDS_Shape outer = BRepPrimAPI_MakeBox(gp_Pnt(-20, 0, -20), gp_Pnt(20, 20, 20)).Shape();
        solid = outer;
        if (shape == Shape::Box)
            solid = BRepAlgoAPI_Cut(outer, BRepPrimAPI_MakeBox(gp_Pnt(-17, 3, -17), gp_Pnt(17, 21, 17)).Shape()).Shape();
    }
    if (upsideDown) {
        gp_Trsf turn;
        turn.SetRotation(gp_Ax1(gp_Pnt(0, 10, 0), gp_Dir(1, 0, 0)), M_PI);
        solid = BRepBuilderAPI_Transform(solid, turn, true).Shape();
    }
    return Meshed(solid);
}

inline Part Sphere(double radius, double centreY) {
    return Meshed(BRepPrimAPI_MakeSphere(gp_Pnt(0, centreY, 0), radius).Shape());
}

}  // namespace partingfixture
