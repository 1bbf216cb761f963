/*
 * Drives a real GLCanvas through clearing, sprue selection and mesh upload, and checks the scene
 * data together with the GL objects behind it. The tests fill the canvas's public lists directly,
 * call one operation, then look at the lists, the vertex arrays and buffers, or the rendered
 * pixels. GL names are noted before an operation that drops them, since afterwards the canvas no
 * longer leads to them. The GL queries need the context that the fixture makes current during
 * set-up.
 */
#include "ViewportTestSupport.h"

namespace {
using namespace vptest;

TEST_F(ViewportTest, ClearSceneEmptiesEverythingButTheClipboard) {
    AddBox(canvas, canvas->models, -10, 0, -10, 10, 10, 10);
    AddBox(canvas, canvas->halves, -60, -5, -60, 60, 5, 60);
    canvas->ComputePartingOutline();
    ASSERT_EQ(canvas->partingOutline.size(), 4u);
    // CopySelection works from the selection, so this has to come first.
    canvas->selection = {0};
    canvas->CopySelection();
    canvas->SetInjectionPoints({InjectionPoint{"P1", 0, 0, 0, 0}}, 0);
    // Taken now because the lists are empty after ClearScene, and the names are needed to ask GL
    // whether the arrays were deleted.
    const GLuint modelArray = canvas->MeshOf(canvas->models[0]).vertexArray;
    const GLuint halfArray = canvas->MeshOf(canvas->halves[0]).vertexArray;
    int edits = 0;
    canvas->onSceneEdited = [&] { ++edits; };

    canvas->ClearScene();
    EXPECT_TRUE(canvas->models.empty());
    EXPECT_TRUE(canvas->halves.empty());
    EXPECT_TRUE(canvas->selection.empty());
    EXPECT_TRUE(canvas->partingOutline.empty());
    EXPECT_TRUE(canvas->injectionPoints.empty());
    EXPECT_EQ(canvas->selectedInjectionPoint, -1);
    EXPECT_EQ(canvas->clipboard.size(), 1u);
    // Clearing does not report itself through the edit callback.
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(glIsVertexArray(modelArray));
    EXPECT_FALSE(glIsVertexArray(halfArray));
    // The overlays belong to the canvas and not to the scene, so they outlive the clearing.
    for (const auto& overlay : canvas->GetGLObjects().overlays) EXPECT_TRUE(glIsVertexArray(overlay.vertexArray));

    // The kept clipboard pastes into the empty scene.
    canvas->PasteClipboard();
    ASSERT_EQ(canvas->models.size(), 1u);
    // The original's vertex array is gone, so the pasted part must have a live mesh of its own.
    EXPECT_TRUE(canvas->MeshOf(canvas->models[0]).Drawable());
}

TEST_F(ViewportTest, ClearFixtureKeepsTheParts) {
    AddBox(canvas, canvas->models, -10, 0, -10, 10, 10, 10);
    AddBox(canvas, canvas->halves, -60, -5, -60, 60, 5, 60);
    canvas->ComputePartingOutline();
    // The vent runs to the fixture's outline and goes with it; the ejector pin stays.
    Vent vent;
    vent.parentIndex = 0;
    // The middle of the box's +X side: x = 10, halfway up from y = 0 to 10, with the normal
    // pointing outwards.
    vent.localPosX = 10.0f;
    vent.localPosY = 5.0f;
    vent.localNormalX = 1.0f;
    canvas->features.vents.push_back(vent);
    canvas->features.ejectors.push_back(Ejector{});
    canvas->ClearFixture();
    EXPECT_TRUE(canvas->halves.empty());
    EXPECT_TRUE(canvas->partingOutline.empty());
    EXPECT_TRUE(canvas->features.vents.empty());
    EXPECT_EQ(canvas->features.ejectors.size(), 1u);
    ASSERT_EQ(canvas->models.size(), 1u);
    EXPECT_TRUE(canvas->MeshOf(canvas->models[0]).Drawable());
}

TEST_F(ViewportTest, ChoosingTheSprueShowsTheInjectionPointsWithTheFirstHalf) {
    // A half without a display mesh only lends its placement.
    canvas->halves.emplace_back();
    canvas->halves[0].placement.posX = 30.0f;
    canvas->SetInjectionPoints({InjectionPoint{"P1", 0, 10, 0, 0}}, -1);
    // Midway between x = 0 and x = 30, so both points read back below lie in view.
    canvas->camera.target = {15, 10, 0};
    canvas->camera.distance = 60.0f;
    // Purple: red and blue well above green (the background and the grid are bluish grey).
    const auto isSprueColour = [](Pixel p) { return p.b > 0.25f && p.r > 3.0f * p.g && p.b > 3.0f * p.g; };

    Render();
    EXPECT_FALSE(isSprueColour(At(Project(canvas, {30, 10, 0}))));  // only while choosing the sprue

    canvas->SetMode(InteractionMode::EditSprue);
    Render();
    // The point's own (0, 10, 0) plus the half's 30 mm offset in X.
    const Pixel marker = At(Project(canvas, {30, 10, 0}));
    EXPECT_TRUE(isSprueColour(marker)) << marker.r << " " << marker.g << " " << marker.b;
    // Nothing is drawn at the position without the offset.
    EXPECT_FALSE(isSprueColour(At(Project(canvas, {0, 10, 0}))));
}

TEST_F(ViewportTest, PositionsOnlyMeshesUploadAndInconsistentDataIsIgnored) {
    GpuMesh mesh;
    MeshData bad;
    bad.positions = {0, 0, 0, 1, 0, 0, 0, 1};  // not a multiple of 3
    bad.indices = {0, 1, 2};
    canvas->UploadMesh(bad, mesh);
    EXPECT_EQ(mesh.vertexArray, 0u);
    MeshData badInterleaved;
    // Five floats do not fill one vertex of position and normal, which takes six. The indices stay
    // in range, so the length alone is at fault.
    badInterleaved.vertexData = {0, 0, 0, 0, 1};
    badInterleaved.indices = {0, 0, 0};
    canvas->UploadMesh(badInterleaved, mesh);
    EXPECT_EQ(mesh.vertexArray, 0u);

    MeshData plain;
    plain.positions = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    plain.indices = {0, 1, 2};
    canvas->UploadMesh(plain, mesh);
    EXPECT_TRUE(mesh.Drawable());
    EXPECT_EQ(mesh.indexCount, 3);
    // A plain copy of the names for the checks below; it must not be released, as the next upload
    // does that.
    const GpuMesh first = mesh;
    canvas->UploadMesh(plain, mesh);  // replacing releases the previous names
    // GL may hand out a deleted name again, so this relies on the new array being created before
    // the old one is deleted.
    EXPECT_NE(mesh.vertexArray, first.vertexArray);
    EXPECT_FALSE(glIsVertexArray(first.vertexArray));
    EXPECT_FALSE(glIsBuffer(first.vertexBuffer));
    EXPECT_FALSE(glIsBuffer(first.indexBuffer));
    EXPECT_TRUE(glIsVertexArray(mesh.vertexArray));
    canvas->UploadMesh(bad, mesh);  // and inconsistent data leaves the target as it was
    EXPECT_TRUE(glIsVertexArray(mesh.vertexArray));
    canvas->ReleaseMesh(mesh);
    EXPECT_EQ(mesh.vertexArray, 0u);
    EXPECT_EQ(mesh.indexCount, 0);
    // GL keeps an error until it is asked for, so one query at the end covers the calls above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
