// GPU picking: every part drawn with its index + 1 into an unsigned-integer texture; the same
// texture drives the selection outline.

#include <cmath>

#include "viewport/GLCanvas.h"

#include "platform/gl/GLFunctions.h"

void GLCanvas::EnsurePickFBO(int w, int h) {
    if (glInitialised) pickBuffer.Ensure(w, h);
}

// Leaves the pick program in use and the drawing target changed; RenderPickIds and PickModel each
// go back to the default framebuffer and full viewport afterwards.
void GLCanvas::DrawPickIds(int w, int h) {
    pickBuffer.BeginIds();
    glUseProgram(gl.pickProgram);

    // PickModel can run between paints, so the aspect is set here just as RenderFrame sets it, to
    // make the ids line up with the parts on screen.
    camera.SetAspect(static_cast<float>(w) / static_cast<float>(h));
    const Mat4 viewProj = camera.Projection() * camera.View();
    for (size_t i = 0; i < models.size(); ++i) {
        const ModelObject& model = models[i];
        const GpuMesh& mesh = MeshOf(model);
        if (!mesh.Drawable()) continue;
        const Mat4 mvp = viewProj * ModelMatrix(model);
        glUniformMatrix4fv(gl.pickMVP, 1, GL_FALSE, mvp.data());
        // Counted from the position in models, even when undrawable parts are skipped: models[4]
        // writes 5, which PickModel turns back into 4. Zero is left to mean no part.
        glUniform1ui(gl.pickObjectId, static_cast<GLuint>(i + 1));
        glBindVertexArray(mesh.vertexArray);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}

void GLCanvas::RenderPickIds(int w, int h) {
    EnsurePickFBO(w, h);
    if (!pickBuffer.Ready() || !gl.pickProgram || models.empty()) return;
    DrawPickIds(w, h);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
}

int GLCanvas::PickModel(int x, int y) {
    if (openMould) return -1;  // the parts are hidden while the mould is open
    // A pick is not tied to a paint, so it makes the context current and initialises GL itself.
    if (!MakeCurrent()) return -1;
    InitGLOnce();
    if (!glInitialised) return -1;
    PruneMeshCache();
    const auto [w, h] = ClientPixels();
    EnsurePickFBO(w, h);
    if (!pickBuffer.Ready() || !gl.pickProgram || models.empty()) return -1;
    // The id buffer is in device pixels; the pointer is in logical units.
    const wxPoint pixel = PointerPixels(x, y);
    if (!pickBuffer.Contains(pixel.x, pixel.y)) return -1;

    DrawPickIds(w, h);
    const std::uint32_t value = pickBuffer.IdAt(pixel.x, pixel.y);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glUseProgram(0);
    // Zero is tested before the subtraction, which would wrap round on an unsigned value.
    return value != 0 ? static_cast<int>(value - 1) : -1;
}

void GLCanvas::DrawOutlinePass(int w, int h) {
    RenderPickIds(w, h);
    if (!gl.outlineProgram || !pickBuffer.Texture()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    // The outline is laid over the finished image, so it shows even where something nearer covers
    // the part.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gl.outlineProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pickBuffer.Texture());
    glUniform1i(gl.outlineIdTex, 0);
    glUniform2i(gl.outlineTexSize, pickBuffer.Width(), pickBuffer.Height());
    glUniform1f(gl.outlineAlpha, 0.9f);
    // Two logical pixels wide on each side of the silhouette, whatever the screen's scale.
    const double scale = GetContentScaleFactor() > 1.0 ? GetContentScaleFactor() : 1.0;
    // A scale of 1.25 gives 2.5, rounded to 3 device pixels; a scale below 1 counts as 1 and gives
    // 2.
    glUniform1i(gl.outlineThickness, static_cast<GLint>(std::lround(2.0 * scale)));
    glBindVertexArray(gl.fullscreenVao);
    for (int k : selection) {
        if (k < 0 || static_cast<size_t>(k) >= models.size()) continue;
        // Must match the index + 1 written by DrawPickIds. Each selected part gets its own
        // full-screen draw.
        glUniform1ui(gl.outlineTargetId, static_cast<GLuint>(k + 1));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    // The marker pass that follows relies on depth testing being on and does not enable it itself.
    glEnable(GL_DEPTH_TEST);
}
