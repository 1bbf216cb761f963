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
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "SphereMesh.h"
#include "mould/Soundness.h"

namespace {

constexpr double kTolerance = 1e-7;

bool KernelSays(const TopoDS_Shape& shape) { return BRepCheck_Analyzer(shape).IsValid(); }

// A facet on the plane z = 0 (normal +z) bounded by straight edges through `corners` in turn; the
// curves on the plane are stored as the kernel's builders store them.
TopoDS_Face Facet(const std::vector<gp_Pnt>& corners, bool closeWithNewVertex = false) {
    BRep_Builder builder;
    const Handle(Geom_Plane) plane = new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
    TopoDS_Face face;
    builder.MakeFace(face, plane, kTolerance);
    std::vector<TopoDS_Vertex> vertices;
    for (const gp_Pnt& p : corners) vertices.push_back(BRepBuilderAPI_MakeVertex(p).Vertex());
    if (closeWithNewVertex) vertices.push_back(BRepBuilderAPI_MakeVertex(corners.front()).Vertex());
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (size_t i = 0; i < corners.size(); ++i) {
        const TopoDS_Vertex& a = vertices[i];
        const TopoDS_Vertex& b = i + 1 < vertices.size() ? vertices[i + 1] : vertices[0];
        const gp_Pnt pa = BRep_Tool::Pnt(a), pb = BRep_Tool::Pnt(b);
        TopoDS_Edge edge;
        builder.MakeEdge(edge, new Geom_Line(pa, gp_Dir(gp_Vec(pa, pb))), kTolerance);
        builder.Add(edge, a.Oriented(TopAbs_FORWARD));
        builder.Add(edge, b.Oriented(TopAbs_REVERSED));
        builder.Range(edge, 0.0, pa.Distance(pb));
        builder.UpdateEdge(edge, new Geom2d_Line(gp_Pnt2d(pa.X(), pa.Y()), gp_Dir2d(pb.X() - pa.X(), pb.Y() - pa.Y())),
                           face, kTolerance);
        builder.Add(wire, edge);
    }
    wire.Closed(!closeWithNewVertex);
    builder.Add(face, wire);
    return face;
}

TopoDS_Edge FirstEdge(const TopoDS_Face& face) {
    TopExp_Explorer it(face, TopAbs_EDGE);
    return TopoDS::Edge(it.Current());
}

// Each kind of fault a facet can have, and a sound facet either way round: the direct check gives
// the kernel's verdict, and the verdict expected.
TEST(FacetCheck, BrokenFacetsAreReportedAsTheKernelReportsThem) {
    const gp_Pnt a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
    struct Case {
        const char* name;
        std::function<TopoDS_Face()> make;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"sound", [&] { return Facet({a, b, c}); }, true},
        {"sound, face reversed", [&] { return TopoDS::Face(Facet({a, b, c}).Reversed()); }, true},
        {"degenerate: corners on one line", [&] { return Facet({a, b, gp_Pnt(20, 0, 0)}); }, false},
        // Two corners within their tolerance of each other leave an edge shorter than the
        // tolerance, which the kernel accepts.
        {"two corners within tolerance", [&] { return Facet({a, b, gp_Pnt(10, 1e-8, 0)}); }, true},
        // A sliver whose edges do not run over one another is no fault to the kernel either.
        {"a sliver 1e-8 high", [&] { return Facet({a, b, gp_Pnt(20, 1e-8, 0)}); }, true},
        {"a vertex off the plane", [&] { return Facet({a, b, gp_Pnt(0, 10, 0.01)}); }, false},
        {"an edge's line off its ends",
         [&] {
             const TopoDS_Face face = Facet({a, b, c});
             BRep_Builder().UpdateEdge(FirstEdge(face), new Geom_Line(gp_Pnt(0, 0.5, 0), gp_Dir(1, 0, 0)), kTolerance);
             return face;
         },
         false},
        {"an edge's curve on the plane elsewhere",
         [&] {
             const TopoDS_Face face = Facet({a, b, c});
             BRep_Builder().UpdateEdge(FirstEdge(face), new Geom2d_Line(gp_Pnt2d(0, 0.5), gp_Dir2d(1, 0)), face,
                                       kTolerance);
             return face;
         },
         false},
        {"the wire reversed (clockwise)", [&] { return Facet({a, c, b}); }, false},
        {"the wire open", [&] { return Facet({a, b, c}, true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Face face = c.make();
        EXPECT_EQ(KernelSays(face), c.valid);
        EXPECT_TRUE(IsTriangularFacet(face));
        EXPECT_EQ(TriangularFacetValid(face), c.valid);
    }
}

// A sewn mesh solid with one fault of each kind, and sound: the whole check gives the kernel's
// verdict, and so does the kernel forced through the environment switch.
TEST(FacetCheck, WholeShapeGivesTheKernelsVerdict) {
    const TopoDS_Shape sphere = testmesh::SolidOfMesh(testmesh::Sphere(10.0, 0.0, 21, 40));
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(sphere, TopAbs_FACE, faces);
    ASSERT_GT(faces.Extent(), 1000);
    // A copy of the solid with its faces, face `skip` left out or `turn` reversed.
    auto rebuilt = [&](int skip, int turn) {
        BRep_Builder builder;
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        for (TopExp_Explorer it(sphere, TopAbs_FACE); it.More(); it.Next()) {
            const int index = faces.FindIndex(it.Current());
            if (index == skip) continue;
            builder.Add(shell, index == turn ? it.Current().Reversed() : it.Current());
        }
        shell.Closed(skip == 0);
        TopoDS_Solid solid;
        builder.MakeSolid(solid);
        builder.Add(solid, shell);
        return TopoDS_Shape(solid);
    };
    // A copy whose facet `index` gets the fault `spoil` (the geometry copied too).
    auto spoilt = [&](int index, const std::function<void(const TopoDS_Face&)>& spoil) {
        const TopoDS_Shape copy = BRepBuilderAPI_Copy(sphere, true, false).Shape();
        TopTools_IndexedMapOfShape copied;
        TopExp::MapShapes(copy, TopAbs_FACE, copied);
        spoil(TopoDS::Face(copied(index)));
        return copy;
    };
    int facet = faces.Extent() / 2;
    while (facet < faces.Extent() && !IsTriangularFacet(TopoDS::Face(faces(facet)))) ++facet;
    ASSERT_TRUE(IsTriangularFacet(TopoDS::Face(faces(facet))));
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"sound", sphere, true},
        {"sound, rebuilt", rebuilt(0, 0), true},
        {"an open shell", rebuilt(facet, 0), false},
        {"a facet turned against its neighbours", rebuilt(0, facet), false},
        {"a vertex off its facets' planes", spoilt(facet, [](const TopoDS_Face& f) {
             TopExp_Explorer v(f, TopAbs_VERTEX);
             const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
             BRep_Builder().UpdateVertex(TopoDS::Vertex(v.Current()), p.Translated(gp_Vec(0.05, 0.05, 0.05)), kTolerance);
         }), false},
        {"a facet's edge curve on the plane elsewhere", spoilt(facet, [](const TopoDS_Face& f) {
             BRep_Builder().UpdateEdge(FirstEdge(f), new Geom2d_Line(gp_Pnt2d(3, 3), gp_Dir2d(1, 1)), f, kTolerance);
         }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KernelSays(c.shape), c.valid);
        EXPECT_EQ(WholeShapeValid(c.shape), c.valid);
        EXPECT_EQ(TakeHalfCensus(c.shape).valid, c.valid);
        setenv("TESSAVY_KERNEL_WHOLE_CHECK", "1", 1);
        EXPECT_EQ(WholeShapeValid(c.shape), c.valid);
        unsetenv("TESSAVY_KERNEL_WHOLE_CHECK");
    }
}

}  // namespace
