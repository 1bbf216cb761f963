/*
 * Checks what ClosureProblem says about shapes built in memory and about one STEP part loaded from
 * disk. The shapes come straight from the kernel's primitives or from test meshes put through
 * Sewn, and an empty message means closed. The loaded part also ties the loader's isClosed flag to
 * the same verdict.
 */
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/MeshToSolid.h"
#include "import/Simplify.h"
#include "import/ModelLoader.h"
#include "import/ShapeClosure.h"

namespace {

TopoDS_Shape Sewn(const testmeshes::Mesh& m) {
    const MeshBounds b = ComputeBounds(m.positions);
    return MeshToSolid(m.positions, m.indices, b.min, b.max);
}

}  // namespace

// What keeps a part from being closed is named as it is; a closed part has no problem. The
// housing blank is a valid closed solid with one edge where four of its faces meet: no opening.
TEST(ShapeClosure, NamesWhatKeepsAShapeOpen) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    TopoDS_Compound withLooseFace;
    BRep_Builder builder;
    builder.MakeCompound(withLooseFace);
    builder.Add(withLooseFace, box);
    // The face lies in the plane y = 20 while the box ends at y = 10, so the two share no edge and
    // the face belongs to no solid.
    builder.Add(withLooseFace, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 20, 0), gp_Dir(0, 1, 0)), 0, 5, 0, 5).Face());
    testmeshes::Mesh openBox = testmeshes::Box(0, 0, 0, 10, 10, 10);
    // Three indices are one triangle: the list shrinks from 36 to 33 and leaves a hole with three
    // free edges.
    openBox.indices.resize(openBox.indices.size() - 3);
    const struct {
        const char* name;
        TopoDS_Shape shape;
        const char* problem;
    } cases[] = {
        {"box", box, ""},
        {"two sewn boxes",
         Sewn(testmeshes::Append(testmeshes::Box(0, 0, 0, 1, 1, 1), testmeshes::Box(5, 0, 0, 6, 1, 1))), ""},
        {"nothing", TopoDS_Shape(), "it holds no solid"},
        {"a face alone", BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Face(),
         "its surface has openings"},
        {"mesh box with a triangle missing", Sewn(openBox), "its surface has openings"},
        {"box and a loose face", withLooseFace, "it holds faces outside its solids"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClosureProblem(c.shape).error(), c.problem) << c.name;
}

TEST(ShapeClosure, SolidWithAnEdgeOfFourFacesIsClosed) {
    REQUIRE_MODEL(path, "gehause_rohteil.stp");
    const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0));
    ASSERT_EQ(result.outcome.error(), "");
    EXPECT_TRUE(result.isClosed);
    EXPECT_EQ(ClosureProblem(result.shape).error(), "");
}
