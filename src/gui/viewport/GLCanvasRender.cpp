// One frame of the main viewport: parts, mould halves (the one nearer the eye see-through),
// ground grid, selection outline, markers, overlays and the parting outline on top.
#include <wx/dcclient.h>

#include "viewport/GLCanvas.h"

#include "mould/FeaturePlacement.h"
#include "platform/gl/GLFunctions.h"
#include "viewport/LitUniforms.h"

namespace {

using namespace lit;

const Vec3 kBackground{0.12f, 0.14f, 0.18f};
const Vec3 kPartColour{0.8f, 0.8f, 0.85f};
const Vec3 kPartingOutlineColour{1.0f, 0.4f, 0.0f};

// Needs a program in use with its uniforms set. The vertex array also holds the index buffer
// binding, so nullptr means offset zero in that buffer.
void DrawMesh(const GpuMesh& mesh) {
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

}  // namespace

void GLCanvas::OnPaint(wxPaintEvent&) {
    // wxWidgets requires a paint DC in a paint handler even when nothing is drawn, so it is
    // created before the early returns.
    wxPaintDC dc(this);
    if (!MakeCurrent()) return;
    InitGLOnce();
    if (!glInitialised) return;  // no GL functions: issue no GL call
    RenderFrame();
    SwapBuffers();
}

void GLCanvas::RenderFrame() {
    if (!glInitialised) return;
    grid.Init();
    PruneMeshCache();

    const auto [w, h] = ClientPixels();
    glViewport(0, 0, w, h);
    EnsurePickFBO(w, h);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(kBackground.x, kBackground.y, kBackground.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    camera.SetAspect(static_cast<float>(w) / static_cast<float>(h));
    const Mat4 view = camera.View();
    const Mat4 proj = camera.Projection();
    const Vec3 eye = camera.Eye();
    const Mat4 viewProj = proj * view;

    const GLuint lit = gl.litProgram;
    if (!lit) return;

    glUseProgram(lit);
    SetLitFrame(lit, eye, view, proj, kSceneMaterial);
    SetVec3(lit, "uBaseColor", kPartColour);
    SetFloat(lit, "uAlpha", 1.0f);
    ApplySectionClip(lit, true);

    // Parts (hidden while the mould is open; coloured by draft class while Draft Analysis is on).
    if (draftAnalysisOn && !openMould) {
        DrawDraftAnalysis();
        SetVec3(lit, "uBaseColor", kPartColour);
    } else if (!openMould) {
        for (const ModelObject& model : models) {
            const GpuMesh& mesh = MeshOf(model);
            if (!mesh.Drawable()) continue;
            SetMat4(lit, "uModel", ModelMatrix(model));
            DrawMesh(mesh);
        }
    }

    // Alignment: the face under the pointer and the chosen first face.
    if (mode == InteractionMode::AlignFace || mode == InteractionMode::AlignMidplane) UpdateHoverFace();
    if ((mode == InteractionMode::AlignFace || mode == InteractionMode::AlignMidplane) && gl.lineProgram) {
        glUseProgram(gl.lineProgram);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        glUniformMatrix4fv(gl.lineVP, 1, GL_FALSE, viewProj.data());
        const LineOverlay& first = gl.faceHighlights[0];
        if (mode == InteractionMode::AlignMidplane && first.vertexArray && first.vertexCount > 0) {
            glUniform4f(gl.lineColor, 1.0f, 0.75f, 0.2f, 1.0f);
            glBindVertexArray(first.vertexArray);
            glDrawArrays(GL_TRIANGLES, 0, first.vertexCount);
        }
        const LineOverlay& hover = gl.faceHighlights[1];
        if (hover.vertexArray && hover.vertexCount > 0) {
            glUniform4f(gl.lineColor, 0.18f, 0.18f, 0.18f, 1.0f);
            glBindVertexArray(hover.vertexArray);
            glDrawArrays(GL_TRIANGLES, 0, hover.vertexCount);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthFunc(GL_LESS);
        glUseProgram(lit);
    }

    // Mould halves: the one on the far side of the parting plane is opaque, the other one is
    // see-through so the parts inside stay visible.
    // An open mould shows both halves opaque.
    // A section view cuts both open, so both are opaque.
    const size_t opaque = eye.y > 0.0f ? 1 : 0;
    const size_t seeThrough = 1 - opaque;
    const bool allOpaque = openMould || section.on;
    for (size_t i = 0; i < halves.size(); ++i) {
        if ((i != opaque && !(allOpaque && i == seeThrough)) || !MeshOf(halves[i]).Drawable()) continue;
        SetFloat(lit, "uAlpha", 1.0f);
        SetMat4(lit, "uModel", HalfDisplayMatrix(i));
        DrawMesh(MeshOf(halves[i]));
    }
    DrawSectionCaps(lit);
    SetVec3(lit, "uBaseColor", kPartColour);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    if (!allOpaque && seeThrough < halves.size() && MeshOf(halves[seeThrough]).Drawable()) {
        SetFloat(lit, "uAlpha", 0.1f);
        SetMat4(lit, "uModel", HalfDisplayMatrix(seeThrough));
        DrawMesh(MeshOf(halves[seeThrough]));
    }
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    SetFloat(lit, "uAlpha", 1.0f);
    ApplySectionClip(lit, false);
    glBindVertexArray(0);
    glUseProgram(0);

    // The ground grid is not cut: in a section view it would run across the cut faces.
    if (!section.on) grid.Draw(view, proj);

    if (openMould) return;  // no selection, markers or feature previews on an open mould
    if (!selection.empty()) DrawOutlinePass(w, h);

    // The pending edit drag and the placement hover hit-tests are evaluated here by the
    // feature tools against this frame's camera.
    PrepareFeatureFrame();

    DrawMarkers(view, proj, eye);
    DrawPathOverlays(viewProj);
    if (section.on && lit) {
        // Feature previews are cut with the halves; the lit program keeps the plane.
        glUseProgram(lit);
        ApplySectionClip(lit, true);
    }
    DrawFeatureMeshes(view, proj, eye);
    if (lit) {
        glUseProgram(lit);
        ApplySectionClip(lit, false);
        glUseProgram(0);
    }
    DrawPartingOutline(viewProj);
}

// The caller must have the lit program in use, its frame uniforms set and the marker sphere's
// vertex array bound, so that many markers share one setup. The matrix scales first and then
// moves: at scale 2 a marker at x = 10 stays there, where the reverse order would put it at 20.
void GLCanvas::DrawMarker(Vec3 position, float scale, Vec3 colour, float alpha) {
    const GLuint lit = gl.litProgram;
    SetVec3(lit, "uBaseColor", colour);
    SetFloat(lit, "uAlpha", alpha);
    SetMat4(lit, "uModel", TranslationMatrix(position.x, position.y, position.z) * ScaleMatrix(scale, scale, scale));
    glDrawElements(GL_TRIANGLES, gl.markerSphere.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GLCanvas::DrawMarkers(const Mat4& view, const Mat4& proj, Vec3 eye) {
    if (!gl.litProgram || !gl.markerSphere.Drawable()) return;
    DrawFeatureMarkers(view, proj, eye);

    // Choosing the sprue: the fixture's injection points, placed with the first half.
    if (mode == InteractionMode::EditSprue && !injectionPoints.empty()) {
        glUseProgram(gl.litProgram);
        SetLitFrame(gl.litProgram, eye, view, proj, kMarkerMaterial);
        glBindVertexArray(gl.markerSphere.vertexArray);
        const Mat4 placement = InjectionPointPlacement(document);
        for (const InjectionPoint& point : injectionPoints) {
            DrawMarker(TransformPoint(placement, {point.x, point.y, point.z}), 1.35f, KindColour(FeatureKind::Sprue), 1.0f);
        }
        glBindVertexArray(0);
        glUseProgram(0);
    }
}

void GLCanvas::DrawPathOverlays(const Mat4& viewProj) {
    if (!gl.lineProgram) return;
    struct Style {
        size_t overlay;
        float width;
        Vec3 colour;
    };
    std::vector<Style> styles;
    for (const FeatureKindInfo& info : kKinds)
        for (size_t l = 0; l < info.lineStyles.size(); ++l)
            styles.push_back({FirstLineOf(info.kind) + l, info.lineStyles[l].width, ToVec3(info.lineStyles[l].colour)});
    for (const Style& style : styles) {
        const LineOverlay& overlay = gl.overlays[style.overlay];
        if (!overlay.vertexArray || overlay.vertexCount <= 0) continue;
        glEnable(GL_DEPTH_TEST);
        glLineWidth(style.width);
        glUseProgram(gl.lineProgram);
        glUniformMatrix4fv(gl.lineVP, 1, GL_FALSE, viewProj.data());
        glUniform4f(gl.lineColor, style.colour.x, style.colour.y, style.colour.z, 1.0f);
        glBindVertexArray(overlay.vertexArray);
        glDrawArrays(GL_LINES, 0, overlay.vertexCount);
        glBindVertexArray(0);
        glLineWidth(1.0f);
        glUseProgram(0);
    }
}

// Builds its buffers on each call and deletes them at the end, so a changed partingOutline shows
// in the next frame without a separate upload. Each (x, z) point gets y = 0: 4 points become 12
// floats.
void GLCanvas::DrawPartingOutline(const Mat4& viewProj) {
    if (!gl.lineProgram || partingOutline.empty()) return;
    std::vector<float> vertices;
    vertices.reserve(partingOutline.size() * 3);
    for (const auto& [x, z] : partingOutline) vertices.insert(vertices.end(), {x, 0.0f, z});
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glEnableVertexAttribArray(0);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glUseProgram(gl.lineProgram);
    glUniformMatrix4fv(gl.lineVP, 1, GL_FALSE, viewProj.data());
    glUniform4f(gl.lineColor, kPartingOutlineColour.x, kPartingOutlineColour.y, kPartingOutlineColour.z, 1.0f);
    // The loop joins the last point to the first, so the outline need not repeat its starting
    // point.
    glDrawArrays(GL_LINE_LOOP, 0, static_cast<GLsizei>(partingOutline.size()));
    glLineWidth(1.0f);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}
