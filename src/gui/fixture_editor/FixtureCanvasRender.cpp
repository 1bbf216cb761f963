// Drawing the fixture canvas: the halves, the injection point markers, the Align Face highlight
// and the grid; and the release of its GL objects.
#include <wx/dcclient.h>

#include <array>
#include <cmath>

#include "fixture_editor/FixtureCanvas.h"
#include "platform/gl/GLFunctions.h"
#include "viewport/GLHelpers.h"
#include "viewport/LitUniforms.h"

namespace {
// Indices into litLocations. They must follow the order of kLitUniforms, the name list the
// locations are looked up from.
enum LitUniform {
    uModel,
    uView,
    uProj,
    uCameraPos,
    uLightDir,
    uLightColor,
    uBaseColor,
    uAlpha,
    uAmbient,
    uDiffuse,
    uSpecular,
    uShininess
};

// Binds the lit program with the frame's camera, the viewport's light and one of its materials,
// fully opaque. Uniform locations were looked up once, when the program was built.
void UseLitProgram(GLuint program, const std::array<int, 12>& loc, const Mat4& view, const Mat4& proj, Vec3 eye,
                   const lit::Material& material) {
    // glUniform calls act on the program in use, so this has to come first. Model matrix and base
    // colour are left to the callers, since they change from object to object.
    glUseProgram(program);
    glUniformMatrix4fv(loc[uView], 1, GL_FALSE, view.data());
    glUniformMatrix4fv(loc[uProj], 1, GL_FALSE, proj.data());
    glUniform3f(loc[uCameraPos], eye.x, eye.y, eye.z);
    const Vec3 light = Normalize({0.4f, 0.8f, 0.2f});
    glUniform3f(loc[uLightDir], light.x, light.y, light.z);
    glUniform3f(loc[uLightColor], 1.0f, 1.0f, 1.0f);
    glUniform1f(loc[uAlpha], 1.0f);
    glUniform1f(loc[uAmbient], material.ambient);
    glUniform1f(loc[uDiffuse], material.diffuse);
    glUniform1f(loc[uSpecular], material.specular);
    glUniform1f(loc[uShininess], material.shininess);
}
}  // namespace

void FixtureCanvas::OnPaint(wxPaintEvent&) {
    // A paint handler has to create its wxPaintDC even when nothing is drawn; on Windows the area
    // would otherwise stay invalid and paint events would keep coming.
    wxPaintDC dc(this);
    if (!PrepareGL()) return;  // nothing is drawn until GL can be used
    RenderFrame();
    SwapBuffers();
}

void FixtureCanvas::RenderFrame() {
    // Repeated here because a frame can also be requested without OnPaint; once everything is set
    // up the call costs little.
    if (!PrepareGL()) return;
    UploadPendingHalves();
    grid.Init();

    const auto [w, h] = ClientSizeAtLeastOne();
    const double scale = GetContentScaleFactor();
    // The client size is in logical units and the viewport in physical pixels: 800 by 600 at a
    // scale of 1.5 becomes 1200 by 900.
    glViewport(0, 0, static_cast<GLsizei>(std::lround(w * scale)), static_cast<GLsizei>(std::lround(h * scale)));
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.12f, 0.14f, 0.18f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Must precede the matrices below, which are computed from the camera with this aspect.
    camera.SetAspect(std::max(static_cast<float>(w) / static_cast<float>(h), 0.001f));

    const Mat4 view = camera.View();
    const Mat4 proj = camera.Projection();
    const Vec3 eye = camera.Eye();
    DrawHalves(view, proj, eye);
    DrawMarkers(view, proj, eye);
    if (alignFaceMode) {
        EnsureLineProgram();
        // Picks with this frame's camera and placements before the highlight is drawn, so the
        // highlighted face matches what is on screen. The line program is built on first use of
        // the mode.
        UpdateHover();
        DrawHighlight(proj * view);
    }
    grid.Draw(view, proj);
}

void FixtureCanvas::DrawHalves(const Mat4& view, const Mat4& proj, Vec3 eye) {
    if (!litProgram) return;
    const auto& loc = litLocations;
    UseLitProgram(litProgram, loc, view, proj, eye, lit::kSceneMaterial);
    for (int i = 0; i < 2; ++i) {
        const FixtureHalf& half = halves[static_cast<size_t>(i)];
        // A half whose upload has not happened has no vertex array and is left out instead of
        // being drawn from an empty binding.
        if (!half.loaded || !half.visible || !half.mesh.vertexArray || half.mesh.indexCount <= 0) continue;
        const Vec3 colour = selectedHalf == i + 1 ? selectedHalfColour : halfColour;
        glUniform3f(loc[uBaseColor], colour.x, colour.y, colour.z);
        // The matrix is a temporary, and its data stays valid only until the end of this
        // statement, which is long enough because GL copies uniform values during the call.
        glUniformMatrix4fv(loc[uModel], 1, GL_FALSE, ModelMatrix(half.model).data());
        glBindVertexArray(half.mesh.vertexArray);
        glDrawElements(GL_TRIANGLES, half.mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

void FixtureCanvas::DrawMarkers(const Mat4& view, const Mat4& proj, Vec3 eye) {
    if (!litProgram || !marker.vertexArray || injectionPoints.empty()) return;
    const auto& loc = litLocations;
    glEnable(GL_DEPTH_TEST);
    UseLitProgram(litProgram, loc, view, proj, eye, lit::kMarkerMaterial);
    glUniform3f(loc[uBaseColor], markerColour.x, markerColour.y, markerColour.z);
    glBindVertexArray(marker.vertexArray);
    for (const InjectionPoint& point : injectionPoints) {
        // Markers stand at the fixture's coordinates, whatever the halves' placements.
        const Mat4 model = TranslationMatrix(point.x, point.y, point.z) * ScaleMatrix(1.35f, 1.35f, 1.35f);
        glUniformMatrix4fv(loc[uModel], 1, GL_FALSE, model.data());
        glDrawElements(GL_TRIANGLES, marker.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

void FixtureCanvas::RebuildHighlight() {
    // Zeroed first, so that an early return leaves nothing to draw instead of the previous face.
    highlight.vertexCount = 0;
    if (hoveredHalf < 0 || !glInitialised) return;
    const FixtureHalf& half = halves[static_cast<size_t>(hoveredHalf)];
    const ModelObject& m = half.model;
    // The triangles are stored in world space with the half's placement applied, which is why
    // DrawHighlight passes a view-projection matrix and no model matrix.
    highlight.vertexCount = UploadPositions(highlight.vertexArray, highlight.vertexBuffer,
                                            WorldTriangles(m.positions, m.indices, ModelMatrix(m), hoveredRegion));
}

void FixtureCanvas::DrawHighlight(const Mat4& viewProj) {
    if (!lineProgram || !highlight.vertexArray || highlight.vertexCount <= 0) return;
    glEnable(GL_DEPTH_TEST);
    // The highlight lies exactly on a face already in the depth buffer. GL_LESS would reject equal
    // depths, and the polygon offset absorbs small rounding differences between the two.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);  // in front of the face it covers
    glUseProgram(lineProgram);
    glUniformMatrix4fv(lineVP, 1, GL_FALSE, viewProj.data());
    glUniform4f(lineColor, highlightColour.x, highlightColour.y, highlightColour.z, 1.0f);
    glBindVertexArray(highlight.vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, highlight.vertexCount);
    glBindVertexArray(0);
    glUseProgram(0);
    // Offset and depth test go back to their defaults, because the grid and the next frame's
    // halves are drawn without setting them.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LESS);
}

// Needs the context current; the destructor calls it only after SetCurrent succeeded.
void FixtureCanvas::ReleaseGL() {
    for (int i = 0; i < 2; ++i) ReleaseHalfMesh(Half(i));
    DeleteProgram(litProgram);
    DeleteProgram(lineProgram);
    DeleteBuffer(highlight.vertexBuffer);
    DeleteVertexArray(highlight.vertexArray);
    highlight = LineMesh{};
    DeleteMesh(marker);
    grid.Release();
}
