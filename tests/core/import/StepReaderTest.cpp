/*
 * Tests STEP import from file to result. Shapes are written into a temporary folder with the
 * kernel's own writer, or text is prepared by hand, and then read back through ReadStepFile or
 * LoadModelFile. The result is checked for closure, mesh layout, winding and the exact error
 * message, and a refused file must leave no mesh behind.
 */
#include <gtest/gtest.h>

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cstring>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/ModelLoader.h"
#include "import/StepReader.h"

namespace {

// Returns void because ASSERT_EQ leaves the function it stands in with a plain return.
void WriteStep(const TopoDS_Shape& shape, const std::string& path) {
    STEPControl_Writer writer;
    // AsIs lets the writer choose the STEP representation from the shape's own type, so an open
    // shell is not forced into a solid on its way to the file.
    ASSERT_EQ(writer.Transfer(shape, STEPControl_AsIs), IFSelect_RetDone);
    ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
}

}  // namespace

TEST(StepReader, OpenShellIsNotClosed) {
    // Five faces of a box: an open shell.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
    BRepBuilderAPI_Sewing sewing(1e-6);
    int faces = 0;
    // Stopping at five leaves out the sixth face, so the sewn shell keeps one rectangular opening.
    for (TopExp_Explorer e(box, TopAbs_FACE); e.More() && faces < 5; e.Next(), ++faces) sewing.Add(e.Current());
    sewing.Perform();
    // Guards the premise: if the sewing gave anything but a single shell, the checks below would
    // no longer be about an open shell.
    ASSERT_EQ(sewing.SewedShape().ShapeType(), TopAbs_SHELL);
    testsupport::TempDir dir;
    const std::string path = dir.File("open.step");
    WriteStep(sewing.SewedShape(), path);

    const ModelLoadResult result = ReadStepFile(path, ImportOptions{});
    ASSERT_EQ(result.outcome.error(), "");
    EXPECT_TRUE(result.hasShape);
    EXPECT_FALSE(result.isClosed) << "shape type " << result.shape.ShapeType();
    ASSERT_EQ(result.meshes.size(), 1u);
    // Five flat faces of two triangles with three indices each make 30.
    EXPECT_EQ(result.meshes[0].indices.size(), 5u * 2 * 3);
}

TEST(StepReader, TwoSolidsComeAsOneClosedCompoundAndOneMesh) {
    TopoDS_Compound both;
    BRep_Builder builder;
    builder.MakeCompound(both);
    builder.Add(both, BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    // This box spans x from 20 to 25, a gap of 10 from the first, so the solids stay apart and the
    // shared mesh must reach from 0 to 25.
    builder.Add(both, BRepPrimAPI_MakeBox(gp_Pnt(20, 0, 0), 5, 5, 5).Shape());
    testsupport::TempDir dir;
    const std::string path = dir.File("two.stp");
    WriteStep(both, path);

    const ModelLoadResult result = ReadStepFile(path, ImportOptions{});
    ASSERT_EQ(result.outcome.error(), "");
    EXPECT_EQ(result.shape.ShapeType(), TopAbs_COMPOUND);
    EXPECT_TRUE(result.isClosed);
    ASSERT_EQ(result.meshes.size(), 1u);
    const MeshData& mesh = result.meshes[0];
    // Twelve faces of two triangles each, four nodes per face (faces share no vertices).
    EXPECT_EQ(mesh.indices.size(), 12u * 2 * 3);
    // 48 vertices, or 144 floats. Welding equal corners across faces would leave 16 vertices, or
    // 48 floats, and fail here.
    EXPECT_EQ(mesh.positions.size(), 12u * 4 * 3);
    EXPECT_EQ(mesh.boundsMin[0], 0.0f);
    EXPECT_EQ(mesh.boundsMax[0], 25.0f);
    EXPECT_TRUE(mesh.vertexData.empty());
}

TEST(StepReader, FailuresCarryTheirMessages) {
    testsupport::TempDir dir;
    const std::string garbage = dir.File("garbage.step");
    testsupport::WriteTextFile(garbage, "this is not a STEP file\n");
    const std::string empty = dir.File("empty.step");
    // Well-formed but with an empty data section: the read itself succeeds, so this file gets as
    // far as the transfer and fails there with a message of its own.
    testsupport::WriteTextFile(empty,
                               "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                               "FILE_NAME('','',(''),(''),'','','');\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\n"
                               "ENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n");
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {dir.File("absent.step"), "STEP read failed (ReadFile)."},
        {garbage, "STEP read failed (ReadFile)."},
        {empty, "STEP transfer produced null shape."},
    };
    for (const auto& c : cases) {
        const ModelLoadResult result = ReadStepFile(c.path, ImportOptions{});
        EXPECT_EQ(result.outcome.error(), c.error) << c.path;
        // A failed read hands back neither a mesh nor a shape, so a caller cannot pick up half a
        // model.
        EXPECT_TRUE(result.meshes.empty());
        EXPECT_TRUE(result.shape.IsNull());
    }
}

// Half of a box's faces are stored reversed against their plane; their triangles must still wind
// outwards, or the shading (and every normal taken from the mesh) points into the part.
TEST(StepReader, TrianglesWindOutwardsOnReversedFaces) {
    testsupport::TempDir dir;
    const std::string path = dir.File("box.step");
    WriteStep(BRepPrimAPI_MakeBox(gp_Pnt(-5, -10, -15), 10, 20, 30).Shape(), path);

    const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0));
    ASSERT_TRUE(result.outcome.ok()) << result.outcome.error();
    const MeshData& mesh = result.meshes.at(0);
    // Six faces of two triangles each, so the loop below looks at both triangles of every face.
    ASSERT_EQ(mesh.indices.size(), 36u);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        float p[3][3];
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) p[c][k] = mesh.positions[3 * mesh.indices[t + c] + k];
        const float u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        // Cross product of two edges from the first corner, which points to the side where the
        // corners run anticlockwise. For (5,0,0), (5,1,0), (5,0,1) the edges are (0,1,0) and
        // (0,0,1), giving (1,0,0), outwards on the face x = 5.
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // The box is centred on the origin: outward means along the triangle's own centre.
        const float centre[3] = {(p[0][0] + p[1][0] + p[2][0]) / 3, (p[0][1] + p[1][1] + p[2][1]) / 3,
                                 (p[0][2] + p[1][2] + p[2][2]) / 3};
        // On the face x = 5 the normal has only an x part and the centre has x = 5, so the product
        // is five times that part. A triangle wound the other way makes it negative.
        EXPECT_GT(n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2], 0.0f) << "triangle " << t / 3;
    }
}

// One coordinate of the screw replaced by NaN or by a number beyond a double (1E999): the kernel's
// transfer would loop for ever; the reader refuses the file with a clear message instead.
TEST(StepReader, NonFiniteCoordinatesAreRefusedBeforeTheTransfer) {
    REQUIRE_MODEL(source, "screw.step");
    const std::string text = testsupport::ReadTextFile(source);
    const std::string original = "(-27.8196811084,0.423702927757,5.43633)";
    const std::size_t at = text.find(original);
    // Without the point in the text the loop below would have nothing to damage, so the test stops
    // here.
    ASSERT_NE(at, std::string::npos);
    testsupport::TempDir dir;
    for (const char* number : {"NaN", "1E999"}) {
        SCOPED_TRACE(number);
        std::string damaged = text;
        // One past the match skips the opening bracket, and only the first number is replaced. The
        // commas and the other two coordinates stay, so the file differs from the good one in a
        // single value.
        damaged.replace(at + 1, std::strlen("-27.8196811084"), number);
        const std::string path = dir.File(std::string("screw_") + (number[0] == 'N' ? "nan" : "inf") + ".step");
        testsupport::WriteTextFile(path, damaged);
        const ModelLoadResult result = ReadStepFile(path, ImportOptions{});
        EXPECT_EQ(result.outcome.error(),
                  "STEP file contains coordinates that are not finite numbers (NaN or out of range); it cannot be "
                  "meshed.");
        EXPECT_TRUE(result.meshes.empty());
        EXPECT_FALSE(result.hasShape);
    }
    // The untouched file still loads.
    EXPECT_EQ(ReadStepFile(source, ImportOptions{}).outcome.error(), "");
}
