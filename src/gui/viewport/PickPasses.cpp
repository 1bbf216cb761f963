// GPU picking: every part drawn with its index + 1 into the pick buffer's unsigned-integer
// texture; the same texture drives the selection outline.
#include <cmath>

#include "viewport/ViewportRenderer.h"

#include "platform/gl/GLFunctions.h"

// Two entry points share DrawPickIds: PickModel reads one id back for a click, and DrawOutlinePass
// refreshes the texture through RenderPickIds, then runs one blended pass over it per selected
// part. Both size the buffer from the frame first; until ready_ is set it is left as it is.
// Drawing ids binds the pick buffer and its own viewport, so each path puts the default
// framebuffer and the frame's viewport back afterwards.
void ViewportRenderer::EnsurePickBuffer(int w, int h) {
    if (ready_) pickBuffer_.Ensure(w, h);
}

void ViewportRenderer::DrawPickIds(const FrameView& frame) {
    pickBuffer_.BeginIds();
    glUseProgram(gl_.pickProgram);
    const Mat4 viewProj = frame.camera.Projection() * frame.camera.View();
    const std::vector<ModelObject>& models = frame.scene.models;
    for (size_t i = 0; i < models.size(); ++i) {
        const ModelObject& model = models[i];
        const GpuMesh& mesh = MeshOf(model);
        // A skipped part still uses up its index, so ids stay tied to positions in models: if part
        // 1 has nothing to draw, part 2 is still id 3.
        if (!mesh.Drawable()) continue;
        const Mat4 mvp = viewProj * ModelMatrix(model);
        glUniformMatrix4fv(gl_.pickMVP, 1, GL_FALSE, mvp.data());
        glUniform1ui(gl_.pickObjectId, static_cast<GLuint>(i + 1));
        glBindVertexArray(mesh.vertexArray);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}

void ViewportRenderer::RenderPickIds(const FrameView& frame) {
    EnsurePickBuffer(frame.width, frame.height);
    if (!pickBuffer_.Ready() || !gl_.pickProgram || frame.scene.models.empty()) return;
    DrawPickIds(frame);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
}

int ViewportRenderer::PickModel(const FrameView& frame, int pixelX, int pixelY) {
    if (!ready_) return -1;
    meshes_.Prune(frame.scene);
    EnsurePickBuffer(frame.width, frame.height);
    if (!pickBuffer_.Ready() || !gl_.pickProgram || frame.scene.models.empty()) return -1;
    // Tested before drawing, so a pixel outside costs no id pass and IdAt gets only coordinates
    // inside the buffer.
    if (!pickBuffer_.Contains(pixelX, pixelY)) return -1;

    DrawPickIds(frame);
    const std::uint32_t value = pickBuffer_.IdAt(pixelX, pixelY);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glUseProgram(0);
    // Undoes the + 1 of DrawPickIds: 3 gives model 2, and the cleared value 0 gives -1.
    return value != 0 ? static_cast<int>(value - 1) : -1;
}

void ViewportRenderer::DrawOutlinePass(const FrameView& frame) {
    RenderPickIds(frame);
    if (!gl_.outlineProgram || !pickBuffer_.Texture()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gl_.outlineProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pickBuffer_.Texture());
    glUniform1i(gl_.outlineIdTex, 0);
    glUniform2i(gl_.outlineTexSize, pickBuffer_.Width(), pickBuffer_.Height());
    glUniform1f(gl_.outlineAlpha, 0.9f);
    // Two logical pixels wide on each side of the silhouette, whatever the screen's scale.
    const double scale = frame.contentScale > 1.0 ? frame.contentScale : 1.0;
    // Rounded to whole pixels: a scale of 1.5 gives 3, 1.25 gives 2.5 and so 3, and anything below
    // 1 counts as 1 and gives 2.
    glUniform1i(gl_.outlineThickness, static_cast<GLint>(std::lround(2.0 * scale)));
    glBindVertexArray(gl_.fullscreenVao);
    const std::vector<ModelObject>& models = frame.scene.models;
    for (int k : frame.scene.selection) {
        // With no models RenderPickIds leaves old ids in the texture, but then every selected
        // index fails this test.
        if (k < 0 || static_cast<size_t>(k) >= models.size()) continue;
        glUniform1ui(gl_.outlineTargetId, static_cast<GLuint>(k + 1));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}
