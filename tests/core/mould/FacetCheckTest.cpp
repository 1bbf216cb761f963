#include <gtest/gtest.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <cstdlib>
#include <string>
#include <vector>

#include "SphereMesh.h"
#include "mould/Soundness.h"

namespace {

bool KernelSays(const TopoDS_Shape& shape) { return BRepCheck_Analyzer(shape).IsValid(); }

TEST(FacetCheckDebug, SphereSolid) {
    const TopoDS_Shape solid = testmesh::SolidOfMesh(testmesh::Sphere(10.0, 0.0, 21, 40));
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(solid, TopAbs_FACE, faces);
    int facets = 0, bad = 0;
    for (int i = 1; i <= faces.Extent(); ++i) {
        const TopoDS_Face& f = TopoDS::Face(faces(i));
        if (!IsTriangularFacet(f)) continue;
        ++facets;
        if (!TriangularFacetValid(f)) {
            if (bad++ < 3) std::printf("facet %d invalid, kernel %d\n", i, KernelSays(f));
        }
    }
    std::printf("faces %d facets %d bad %d kernel %d whole %d\n", faces.Extent(), facets, bad, KernelSays(solid),
                WholeShapeValid(solid));
}

}  // namespace
