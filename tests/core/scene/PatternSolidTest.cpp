// A mirrored grid copy is a mirror image for mould generation too: its solid, placed the way
// generation and export place it, is a valid closed solid of the source's volume, facing
// outwards, and cutting it from a block removes exactly that volume.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <TopAbs.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <string>

#include "import/MeshToSolid.h"
#include "mould/PlaceShape.h"
#include "scene/Patterns.h"

namespace {

// An L-shaped prism, 20 deep along z: it has no mirror symmetry across x or z.
TopoDS_Shape LPrism() {
    BRepBuilderAPI_MakePolygon outline;
    const double pts[][2] = {{0, 0}, {30, 0}, {30, 8}, {10, 8}, {10, 25}, {0, 25}};
    for (const auto& p : pts) outline.Add(gp_Pnt(p[0], p[1], 0));
    outline.Close();
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(outline.Wire());
    return BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, 20)).Shape();
}
constexpr double kLVolume = (30.0 * 8.0 + 10.0 * 17.0) * 20.0;

// The same L as an imported mesh becomes: triangles sewn into a solid.
TopoDS_Shape LMeshSolid() {
    const float xs[] = {0, 30, 30, 10, 10, 0}, ys[] = {0, 0, 8, 8, 25, 25};
    std::vector<float> positions;
    for (float z : {0.0f, 20.0f})
        for (int i = 0; i < 6; ++i) positions.insert(positions.end(), {xs[i], ys[i], z});
    // Bottom (z = 0, facing -z) and top (z = 20, facing +z) as fans from the corner at the
    // origin, which sees the whole L.
    std::vector<std::uint32_t> indices = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 5, 4, 6, 7, 8, 6, 8, 9, 6, 9, 10, 6, 10, 11};
    for (std::uint32_t i = 0; i < 6; ++i) {  // sides, facing outwards
        const std::uint32_t j = (i + 1) % 6;
        indices.insert(indices.end(), {i, j, j + 6, i, j + 6, i + 6});
    }
    const float lo[3] = {0, 0, 0}, hi[3] = {30, 25, 20};
    return MeshToSolid(positions, indices, lo, hi);
}

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

gp_Pnt Centre(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.CentreOfMass();
}

TEST(MirroredGridCopy, PlacedSolidIsAClosedOutwardMirrorImageThatCutsItsVolume) {
    Placement source;
    source.posX = 40;
    source.posZ = 30;
    source.yaw = 25;
    source.scale = 1.5f;
    const PatternLayout layout = GridPattern(source, 2, 2, true, true, false, 0, 0);
    ASSERT_EQ(layout.copies.size(), 3u);

    const struct {
        const char* name;
        TopoDS_Shape shape;
    } solids[] = {{"prism", LPrism()}, {"sewn mesh", LMeshSolid()}};
    for (const auto& s : solids) {
        ASSERT_FALSE(s.shape.IsNull()) << s.name;
        ASSERT_NEAR(Volume(s.shape), kLVolume, 1e-6 * kLVolume) << s.name;
        const double scaledVolume = kLVolume * 1.5 * 1.5 * 1.5;
        for (size_t i = 0; i < layout.copies.size(); ++i) {
            const Placement& copy = layout.copies[i];
            SCOPED_TRACE(std::string(s.name) + " copy " + std::to_string(i));
            const Mat4 matrix = PlacementMatrix(copy);
            ASSERT_EQ(Determinant3(matrix) < 0.0f, copy.mirrorX != copy.mirrorZ);
            const TopoDS_Shape placed = PlaceShape(s.shape, matrix);
            ASSERT_FALSE(placed.IsNull());

            // A valid single solid with a closed shell, enclosing the source's volume.
            EXPECT_TRUE(BRepCheck_Analyzer(placed).IsValid());
            int solidCount = 0;
            for (TopExp_Explorer e(placed, TopAbs_SOLID); e.More(); e.Next()) ++solidCount;
            EXPECT_EQ(solidCount, 1);
            EXPECT_TRUE(IsWatertight(placed));
            EXPECT_NEAR(Volume(placed), scaledVolume, 1e-6 * scaledVolume);

            // Not inside out: a point of the L's foot is inside, a far point outside.
            const Vec3 foot = TransformPoint(matrix, {25, 4, 10});
            BRepClass3d_SolidClassifier inside(placed, gp_Pnt(foot.x, foot.y, foot.z), 1e-7);
            EXPECT_EQ(inside.State(), TopAbs_IN);
            BRepClass3d_SolidClassifier outside(placed, gp_Pnt(1000, 1000, 1000), 1e-7);
            EXPECT_EQ(outside.State(), TopAbs_OUT);

            // A real mirror image: the centre of mass is where the copy's matrix puts the
            // source's one.
            const gp_Pnt centre = Centre(placed);
            const gp_Pnt local = Centre(s.shape);
            const Vec3 expected = TransformPoint(matrix, {float(local.X()), float(local.Y()), float(local.Z())});
            EXPECT_NEAR(centre.X(), expected.x, 1e-3);
            EXPECT_NEAR(centre.Y(), expected.y, 1e-3);
            EXPECT_NEAR(centre.Z(), expected.z, 1e-3);

            // Cutting it from a block around it removes exactly its volume.
            const Vec3 c{float(centre.X()), float(centre.Y()), float(centre.Z())};
            const TopoDS_Shape block =
                BRepPrimAPI_MakeBox(gp_Pnt(c.x - 100, c.y - 100, c.z - 100), 200, 200, 200).Shape();
            BRepAlgoAPI_Cut cut(block, placed);
            ASSERT_TRUE(cut.IsDone());
            EXPECT_NEAR(Volume(cut.Shape()), 200.0 * 200.0 * 200.0 - scaledVolume, 1e-6 * 8e6);
        }
    }
}

}  // namespace
