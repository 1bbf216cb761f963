// GPU picking: every part drawn with its index + 1 into an unsigned-integer texture; the same
// texture drives the selection outline.
#include <wx/log.h>

#include <cmath>

#include "viewport/GLCanvas.h"

#include "platform/gl/GLFunctions.h"

void GLCanvas::ReleasePickFBO() {
    // The GL entry points are loaded at run time. If this one is null they have not been loaded,
    // so there is nothing to delete.
    if (glDeleteRenderbuffers) {
        if (gl.pickDepth) glDeleteRenderbuffers(1, &gl.pickDepth);
        if (gl.pickTexture) glDeleteTextures(1, &gl.pickTexture);
        if (gl.pickFramebuffer) glDeleteFramebuffers(1, &gl.pickFramebuffer);
    }
    // Zeroed handles make a second call harmless and tell the callers that no pick buffer exists.
    gl.pickDepth = gl.pickTexture = gl.pickFramebuffer = 0;
    gl.pickWidth = gl.pickHeight = 0;
}

// Makes the pick buffer fit the given size, reusing it while the size is unchanged. Callers check
// gl.pickFramebuffer afterwards, as it stays zero on failure.
void GLCanvas::EnsurePickFBO(int w, int h) {
    if (!glInitialised) return;
    // Keeps the texture at least one pixel in size, for instance when the client area is 0 wide.
    if (w < 2) w = 1;
    if (h < 2) h = 1;
    if (gl.pickFramebuffer && gl.pickWidth == w && gl.pickHeight == h) return;
    ReleasePickFBO();
    gl.pickWidth = w;
    gl.pickHeight = h;

    glGenFramebuffers(1, &gl.pickFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.pickFramebuffer);

    glGenTextures(1, &gl.pickTexture);
    glBindTexture(GL_TEXTURE_2D, gl.pickTexture);
    // A 32-bit unsigned format stores the ids exactly. Integer formats need the matching
    // GL_RED_INTEGER transfer format here and in glReadPixels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, w, h, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
    // Integer textures cannot be filtered linearly, and the default minifying filter expects
    // mipmaps. Without nearest filtering the texture would be incomplete for the outline shader.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.pickTexture, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenRenderbuffers(1, &gl.pickDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, gl.pickDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gl.pickDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, drawBuffers);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        wxLogError("Picking FBO incomplete (status=0x%X).", static_cast<unsigned>(status));
        // Sets the handles back to zero, so picking gives -1, the outline is not drawn, and the
        // next call tries again.
        ReleasePickFBO();
    }
}

// Leaves the pick framebuffer and program bound: PickModel reads from that framebuffer straight
// afterwards. Both callers have to restore the window's framebuffer and viewport.
void GLCanvas::DrawPickIds(int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, gl.pickFramebuffer);
    glViewport(0, 0, gl.pickWidth, gl.pickHeight);
    const GLuint zero[4] = {0, 0, 0, 0};
    // An integer colour buffer has to be cleared with the unsigned variant; glClear covers only
    // the depth here. Zero stands for no part.
    glClearBufferuiv(GL_COLOR, 0, zero);
    // The depth clear obeys the depth mask, so writing has to be enabled first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(gl.pickProgram);

    camera.SetAspect(static_cast<float>(w) / static_cast<float>(h));
    const Mat4 viewProj = camera.Projection() * camera.View();
    for (size_t i = 0; i < models.size(); ++i) {
        const ModelObject& model = models[i];
        if (!model.mesh.Drawable()) continue;
        const Mat4 mvp = viewProj * ModelMatrix(model);
        glUniformMatrix4fv(gl.pickMVP, 1, GL_FALSE, mvp.data());
        // The id follows the position in models, so parts skipped above do not shift it. Model 0
        // writes 1, which keeps 0 free for the background.
        glUniform1ui(gl.pickObjectId, static_cast<GLuint>(i + 1));
        glBindVertexArray(model.mesh.vertexArray);
        glDrawElements(GL_TRIANGLES, model.mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}

void GLCanvas::RenderPickIds(int w, int h) {
    EnsurePickFBO(w, h);
    // With no models the texture is not redrawn. DrawOutlinePass copes with that, because it then
    // finds no valid index in the selection.
    if (!gl.pickFramebuffer || !gl.pickProgram || models.empty()) return;
    DrawPickIds(w, h);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
}

// Returns the index of the frontmost part under the pointer, or -1. The ids are drawn anew for
// each pick, so the answer fits the present camera and placements.
int GLCanvas::PickModel(int x, int y) {
    if (openMould) return -1;  // the parts are hidden while the mould is open
    if (!MakeCurrent()) return -1;
    InitGLOnce();
    if (!glInitialised) return -1;
    // A part whose mesh is still waiting for upload would not be drawn and so could not be picked.
    UploadPendingMeshes();
    const auto [w, h] = ClientPixels();
    EnsurePickFBO(w, h);
    if (!gl.pickFramebuffer || !gl.pickProgram || models.empty()) return -1;
    // The id buffer is in device pixels; the pointer is in logical units.
    const wxPoint pixel = PointerPixels(x, y);
    if (pixel.x < 0) return -1;
    // In a buffer 600 high, pointer row 0 reads GL row 599 and row 599 reads row 0. Row 600 would
    // give -1 and is refused below.
    const int yb = gl.pickHeight - pixel.y - 1;  // GL rows start at the bottom
    if (yb < 0 || pixel.x >= gl.pickWidth || yb >= gl.pickHeight) return -1;

    DrawPickIds(w, h);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    GLuint value = 0;
    glReadPixels(pixel.x, yb, 1, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, &value);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glUseProgram(0);
    // Undoes the offset of DrawPickIds: 3 means model 2, and 0 means background.
    return value != 0 ? static_cast<int>(value - 1) : -1;
}

// Refreshes the ids and then blends an outline over the window for each selected part, without a
// depth test. It ends with blending off and the depth test on.
void GLCanvas::DrawOutlinePass(int w, int h) {
    RenderPickIds(w, h);
    if (!gl.outlineProgram || !gl.pickTexture) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gl.outlineProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.pickTexture);
    glUniform1i(gl.outlineIdTex, 0);
    glUniform2i(gl.outlineTexSize, gl.pickWidth, gl.pickHeight);
    glUniform1f(gl.outlineAlpha, 0.9f);
    // Two logical pixels wide on each side of the silhouette, whatever the screen's scale.
    const double scale = GetContentScaleFactor() > 1.0 ? GetContentScaleFactor() : 1.0;
    // At a scale of 1.5 this gives 3 device pixels. Scales below 1 count as 1.
    glUniform1i(gl.outlineThickness, static_cast<GLint>(std::lround(2.0 * scale)));
    glBindVertexArray(gl.fullscreenVao);
    for (int k : selection) {
        if (k < 0 || static_cast<size_t>(k) >= models.size()) continue;
        glUniform1ui(gl.outlineTargetId, static_cast<GLuint>(k + 1));
        // Three vertices make one triangle for the whole screen, drawn once per selected part; the
        // target id uses the same offset of one as the pick pass.
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}
