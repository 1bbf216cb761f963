// The section view: the lit passes clip at the section plane, and each cut solid gets its cut
// face filled (the stencil counts the surfaces left behind the plane; an odd count means the
// plane runs through the solid there).
#include "viewport/ViewportRenderer.h"

#include "scene/SceneOps.h"

#include "platform/gl/GLFunctions.h"
#include "viewport/GLHelpers.h"
#include "viewport/LitUniforms.h"

namespace {

using namespace lit;

const Vec3 kHalfCutColour{0.78f, 0.32f, 0.26f};
const Vec3 kPartCutColour{0.30f, 0.55f, 0.85f};

void SetClip(GLuint program, const std::array<float, 4>& c) {
    glUniform4f(glGetUniformLocation(program, "uClipPlane"), c[0], c[1], c[2], c[3]);
}

}  // namespace

void ViewportRenderer::ApplySectionClip(const FrameView& frame, GLuint program, bool enable) {
    const SectionView& section = frame.settings.section;
    SetClip(program, SectionClipCoefficients(section, frame.camera.Eye(), frame.camera.target));
    if (enable && section.on)
        glEnable(GL_CLIP_DISTANCE0);
    else
        glDisable(GL_CLIP_DISTANCE0);
}

void ViewportRenderer::DrawSectionCaps(const FrameView& frame, GLuint lit) {
    if (!frame.settings.section.on) return;
    GpuMesh cap = SectionCapMesh(frame);
    if (!cap.Drawable()) return;
    // The cut faces are drawn flat in their colour, whichever way the light falls.
    SetFloat(lit, "uAmbient", 1.0f);
    SetFloat(lit, "uDiffuse", 0.0f);
    SetFloat(lit, "uSpecular", 0.0f);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(1);
    const std::vector<ModelObject>& halves = frame.scene.halves;
    for (size_t i = 0; i < halves.size(); ++i)
        DrawSectionCap(frame, lit, cap, MeshOf(halves[i]), HalfDisplayMatrix(halves, i, frame.settings.openMould),
                       kHalfCutColour);
    // Parts after the halves: a part inside a blank half shows its own cut over the half's.
    if (!frame.settings.openMould)
        for (const ModelObject& model : frame.scene.models)
            DrawSectionCap(frame, lit, cap, MeshOf(model), ModelMatrix(model), kPartCutColour);
    glStencilMask(0xff);
    glDisable(GL_STENCIL_TEST);
    SetFloat(lit, "uAmbient", kSceneMaterial.ambient);
    SetFloat(lit, "uDiffuse", kSceneMaterial.diffuse);
    SetFloat(lit, "uSpecular", kSceneMaterial.specular);
    ApplySectionClip(frame, lit, true);
    glBindVertexArray(0);
    DeleteMesh(cap);
}

// The square that fills the cut across the scene's bounds, facing the eye, as a mesh of its own
// for this frame (not drawable without bounds).
GpuMesh ViewportRenderer::SectionCapMesh(const FrameView& frame) {
    GpuMesh cap;
    Vec3 lo, hi;
    if (!SceneBounds({&frame.scene.models, &frame.scene.halves}, lo, hi)) return cap;
    const SectionPlane plane = SectionPlaneFor(frame.settings.section, frame.camera.Eye(), frame.camera.target);
    MeshData capMesh;
    for (const Vec3& corner : SectionCapQuad(plane, lo, hi))
        capMesh.vertexData.insert(capMesh.vertexData.end(),
                                  {corner.x, corner.y, corner.z, plane.normal.x, plane.normal.y, plane.normal.z});
    capMesh.indices = {0, 1, 2, 0, 2, 3};
    UploadGpuMesh(capMesh, cap);
    return cap;
}

// One solid's cut face: the stencil counts the solid's surfaces left behind the plane, then the
// cap fills the plane where the count is odd.
void ViewportRenderer::DrawSectionCap(const FrameView& frame, GLuint lit, const GpuMesh& cap, const GpuMesh& mesh,
                                      const Mat4& model, Vec3 colour) {
    if (!mesh.Drawable()) return;
    // Count the solid's surfaces that are left, front and back, whatever hides them.
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glStencilFunc(GL_ALWAYS, 0, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    ApplySectionClip(frame, lit, true);
    SetMat4(lit, "uModel", model);
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    // Fill the plane where the count is odd; the plane itself is not clipped.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    ApplySectionClip(frame, lit, false);
    SetClip(lit, {0.0f, 0.0f, 0.0f, 1.0f});
    SetMat4(lit, "uModel", Mat4{});
    SetVec3(lit, "uBaseColor", colour);
    glBindVertexArray(cap.vertexArray);
    glDrawElements(GL_TRIANGLES, cap.indexCount, GL_UNSIGNED_INT, nullptr);
    glDepthFunc(GL_LESS);
}
