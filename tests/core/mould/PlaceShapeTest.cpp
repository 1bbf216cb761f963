/*
 * Runs each of three solids through each of three transformations and compares the result of
 * TransformedCopy with the kernel's own transformed copy. Every pair builds its original afresh,
 * makes both copies from it, and then compares volume, sub-shape counts and bounding box. The last
 * step walks the copy's faces, looking for faces taken over from the original and for straight
 * edges without a stored curve on a flat face. Both kinds are tallied and checked once per pair.
 */
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <functional>
#include <string>
#include <vector>

#include "MouldTestScene.h"
#include "SphereMesh.h"
#include "mould/PlaceShape.h"
#include "mould/Soundness.h"

namespace {

// The map keeps each distinct sub-shape once, however many parents share it: a box gives 12 edges,
// where a plain walk through its faces would meet 24.
int Count(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return map.Extent();
}

// A copy placed by any transformation is the kernel's own copy in every way a cut or a check can
// see: the same volume (positive), the same box, as many vertices, edges and faces, sound, sharing
// nothing with the original, and every straight edge's curve stored on each flat face it bounds.
TEST(PlaceShape, CopiesAreTheKernelsCopiesWithTheirCurvesOnPlanes) {
    struct Shape {
        const char* name;
        std::function<TopoDS_Shape()> make;
    };
    const std::vector<Shape> shapes = {
        {"a sewn sphere mesh", [] { return testmesh::SolidOfMesh(testmesh::Sphere(10, 2, 9, 12)); }},
        {"a box", [] { return mouldscene::MakeBox(-3, -2, -1, 4, 5, 6); }},
        {"a box with a round hole (curved faces)",
         [] {
             // The cylinder runs from y = -6 to 6 through a box that ends at -5 and 5, so it
             // sticks out 1 mm on both sides and no end face coincides with a face of the box.
             return BRepAlgoAPI_Cut(mouldscene::MakeBox(-5, -5, -5, 5, 5, 5),
                                    BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, -6, 0), gp_Dir(0, 1, 0)), 2, 12).Shape())
                 .Shape();
         }},
    };
    struct Move {
        const char* name;
        std::function<gp_Trsf()> make;
    };
    const std::vector<Move> moves = {
        {"turned and moved",
         [] {
             gp_Trsf t;
             t.SetRotation(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 0.3)), 0.7);
             gp_Trsf m;
             m.SetTranslation(gp_Vec(12, -4, 7));
             // The right-hand factor acts first: the shape is turned about its axis and then
             // moved. Swapping the two would move it before turning and land it elsewhere.
             return m * t;
         }},
        {"scaled by a shrinkage",
         [] {
             gp_Trsf t;
             t.SetScale(gp_Pnt(0.5, -1, 2), 1.015);
             return t;
         }},
        {"mirrored",
         [] {
             gp_Trsf t;
             // Given a gp_Ax2 this reflects across the plane x = 1, sending x to 2 - x. A gp_Ax1
             // would select the overload that makes a half turn, which does not reverse
             // handedness.
             t.SetMirror(gp_Ax2(gp_Pnt(1, 0, 0), gp_Dir(1, 0, 0)));
             return t;
         }},
    };
    for (const Shape& s : shapes)
        for (const Move& m : moves) {
            SCOPED_TRACE(std::string(s.name) + ", " + m.name);
            const TopoDS_Shape original = s.make();
            const gp_Trsf trsf = m.make();
            const TopoDS_Shape copy = TransformedCopy(original, trsf);
            // The true asks the kernel to duplicate the geometry as well, so the reference is a
            // full copy too.
            const TopoDS_Shape reference = BRepBuilderAPI_Transform(original, trsf, true).Shape();
            ASSERT_FALSE(copy.IsNull());
            const double volume = std::fabs(ShapeVolume(reference));
            // Size and sign are compared apart, with a tolerance relative to the volume; the sign
            // would show a copy turned inside out, which matters most for the mirror.
            EXPECT_NEAR(std::fabs(ShapeVolume(copy)), volume, 1e-9 * volume);
            EXPECT_EQ(ShapeVolume(copy) > 0.0, ShapeVolume(reference) > 0.0);
            for (TopAbs_ShapeEnum kind : {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_FACE, TopAbs_SHELL, TopAbs_SOLID})
                EXPECT_EQ(Count(copy, kind), Count(reference, kind)) << "kind " << kind;
            Bnd_Box a, b;
            // The false leaves any stored triangulation out, so both boxes come from the exact
            // geometry.
            BRepBndLib::Add(copy, a, false);
            BRepBndLib::Add(reference, b, false);
            EXPECT_NEAR(a.CornerMin().Distance(b.CornerMin()), 0.0, 1e-6);
            EXPECT_NEAR(a.CornerMax().Distance(b.CornerMax()), 0.0, 1e-6);
            EXPECT_TRUE(BRepCheck_Analyzer(copy).IsValid());
            EXPECT_TRUE(TakeCensus(copy).Sound());
            TopTools_IndexedMapOfShape originalFaces;
            TopExp::MapShapes(original, TopAbs_FACE, originalFaces);
            int shared = 0, missing = 0;
            for (TopExp_Explorer f(copy, TopAbs_FACE); f.More(); f.Next()) {
                shared += originalFaces.Contains(f.Current()) ? 1 : 0;
                const TopoDS_Face& face = TopoDS::Face(f.Current());
                if (BRep_Tool::Surface(face)->DynamicType() != STANDARD_TYPE(Geom_Plane)) continue;
                for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
                    double first = 0.0, last = 0.0;
                    Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(e.Current()), first, last);
                    if (curve.IsNull() || curve->DynamicType() != STANDARD_TYPE(Geom_Line)) continue;
                    Standard_Boolean stored = Standard_False;
                    // For a plane the kernel can work out a missing curve on the fly and still
                    // return one, so a non-null result proves nothing. Only the flag tells whether
                    // the curve is stored on the edge.
                    BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), face, first, last, &stored);
                    missing += stored ? 0 : 1;
                }
            }
            EXPECT_EQ(shared, 0);
            EXPECT_EQ(missing, 0);
        }
}

}  // namespace
