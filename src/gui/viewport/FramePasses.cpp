// One frame of the main viewport: parts, mould halves (the one nearer the eye see-through),
// ground grid, selection outline, markers, overlays and the parting outline on top.
#include "viewport/ViewportRenderer.h"

#include "mould/FeaturePlacement.h"
#include "platform/gl/GLFunctions.h"
#include "viewport/LitUniforms.h"

namespace {

using namespace lit;

const Vec3 kBackground{0.12f, 0.14f, 0.18f};
const Vec3 kPartColour{0.8f, 0.8f, 0.85f};
const Vec3 kPartingOutlineColour{1.0f, 0.4f, 0.0f};

void DrawMesh(const GpuMesh& mesh) {
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

bool IsAlignmentMode(InteractionMode m) {
    return m == InteractionMode::AlignFace || m == InteractionMode::AlignMidplane;
}

}  // namespace

void ViewportRenderer::Draw(const FrameView& frame) {
    if (!ready_) return;
    grid.Init();
    meshes_.Prune(frame.scene);
    // Done before the program check, so the window is still cleared when the lit program is
    // missing.
    ClearFrame(frame);
    if (!gl_.litProgram) return;

    Eye eye;
    eye.view = frame.camera.View();
    eye.proj = frame.camera.Projection();
    // The view acts first, then the projection. The line program takes this product, while the lit
    // program is given the two matrices separately.
    eye.viewProj = eye.proj * eye.view;
    eye.position = frame.camera.Eye();

    glUseProgram(gl_.litProgram);
    SetLitFrame(gl_.litProgram, eye.position, eye.view, eye.proj, kSceneMaterial);
    SetVec3(gl_.litProgram, "uBaseColor", kPartColour);
    SetFloat(gl_.litProgram, "uAlpha", 1.0f);
    // The clip stays on through the parts and the halves; DrawHalves switches it off at its end.
    ApplySectionClip(frame, gl_.litProgram, true);
    DrawParts(frame);
    DrawAlignmentHighlights(frame, eye);
    DrawHalves(frame, eye);
    DrawGround(frame, eye);

    if (frame.settings.openMould) return;  // no selection, markers or feature previews on an open mould
    if (!frame.scene.selection.empty()) DrawOutlinePass(frame);
    DrawFeatures(frame, eye);
    DrawPartingOutline(frame, eye);
    DrawRubberBand(frame, eye);
}

void ViewportRenderer::ClearFrame(const FrameView& frame) {
    glViewport(0, 0, frame.width, frame.height);
    EnsurePickBuffer(frame.width, frame.height);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask. With writes left off, the old depth would survive and hide
    // parts of the new frame.
    glDepthMask(GL_TRUE);
    glClearColor(kBackground.x, kBackground.y, kBackground.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Parts are hidden while the mould is open, and coloured by draft class while Draft Analysis is on.
void ViewportRenderer::DrawParts(const FrameView& frame) {
    if (frame.settings.openMould) return;
    const GLuint lit = gl_.litProgram;
    if (frame.settings.draftAnalysis) {
        DrawDraftAnalysis(frame);
        // The draft pass leaves the colour of the last class it drew in the uniform, and the
        // halves would take it over.
        SetVec3(lit, "uBaseColor", kPartColour);
        return;
    }
    for (const ModelObject& model : frame.scene.models) {
        const GpuMesh& mesh = MeshOf(model);
        if (!mesh.Drawable()) continue;
        SetMat4(lit, "uModel", ModelMatrix(model));
        DrawMesh(mesh);
    }
}

// The alignment tools: the face under the pointer and the chosen first face.
void ViewportRenderer::DrawAlignmentHighlights(const FrameView& frame, const Eye& eye) {
    const InteractionMode mode = frame.tools.mode;
    if (!IsAlignmentMode(mode) || !gl_.lineProgram) return;
    glUseProgram(gl_.lineProgram);
    glEnable(GL_DEPTH_TEST);
    // The highlight triangles lie exactly on the part's surface. Accepting equal depth and pulling
    // them slightly towards the viewer makes them win over the face instead of flickering with it.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    glUniformMatrix4fv(gl_.lineVP, 1, GL_FALSE, eye.viewProj.data());
    const LineOverlay& first = gl_.faceHighlights[0];
    // Only Align Midplane keeps a first face. The hover face is drawn after it, so it shows where
    // both cover the same triangles.
    if (mode == InteractionMode::AlignMidplane && first.vertexArray && first.vertexCount > 0) {
        glUniform4f(gl_.lineColor, 1.0f, 0.75f, 0.2f, 1.0f);
        glBindVertexArray(first.vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, first.vertexCount);
    }
    const LineOverlay& hover = gl_.faceHighlights[1];
    if (hover.vertexArray && hover.vertexCount > 0) {
        glUniform4f(gl_.lineColor, 0.18f, 0.18f, 0.18f, 1.0f);
        glBindVertexArray(hover.vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, hover.vertexCount);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LESS);
    // DrawHalves sets lit uniforms without binding the program itself, so the program must be
    // current again here.
    glUseProgram(gl_.litProgram);
}

// Mould halves: the one on the far side of the parting plane is opaque, the other one is
// see-through so the parts inside stay visible. An open mould shows both halves opaque; a section
// view cuts both open, so both are opaque.
void ViewportRenderer::DrawHalves(const FrameView& frame, const Eye& eye) {
    const GLuint lit = gl_.litProgram;
    const std::vector<ModelObject>& halves = frame.scene.halves;
    const bool openMould = frame.settings.openMould;
    // With the eye at y = 50 half 1 is opaque and half 0 see-through; at y = -50, or exactly 0, it
    // is the other way round.
    const size_t opaque = eye.position.y > 0.0f ? 1 : 0;
    const size_t seeThrough = 1 - opaque;
    const bool allOpaque = openMould || frame.settings.section.on;
    for (size_t i = 0; i < halves.size(); ++i) {
        // The opaque half passes in any case, the other one only when both are to be opaque.
        // Halves without a drawable mesh are skipped.
        if ((i != opaque && !(allOpaque && i == seeThrough)) || !MeshOf(halves[i]).Drawable()) continue;
        SetFloat(lit, "uAlpha", 1.0f);
        SetMat4(lit, "uModel", HalfDisplayMatrix(halves, i, openMould));
        DrawMesh(MeshOf(halves[i]));
    }
    DrawSectionCaps(frame, lit);
    SetVec3(lit, "uBaseColor", kPartColour);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The see-through half comes after the solid ones so that it blends over them. It writes no
    // depth, so the grid and features drawn later still show through it.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the half's faces slightly back, so that part faces lying in the same plane win the
    // depth test.
    glPolygonOffset(1.0f, 1.0f);
    // The index is tested because the scene may hold one half or none.
    if (!allOpaque && seeThrough < halves.size() && MeshOf(halves[seeThrough]).Drawable()) {
        SetFloat(lit, "uAlpha", 0.1f);
        SetMat4(lit, "uModel", HalfDisplayMatrix(halves, seeThrough, openMould));
        DrawMesh(MeshOf(halves[seeThrough]));
    }
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    SetFloat(lit, "uAlpha", 1.0f);
    // Must come before the program is released. The ground and the markers that follow are drawn
    // without the clip.
    ApplySectionClip(frame, lit, false);
    glBindVertexArray(0);
    glUseProgram(0);
}

// The ground grid is not cut: in a section view it would run across the cut faces.
void ViewportRenderer::DrawGround(const FrameView& frame, const Eye& eye) {
    if (!frame.settings.section.on) grid.Draw(eye.view, eye.proj);
}

// Markers and path overlays, then the feature meshes, cut with the halves in a section view.
void ViewportRenderer::DrawFeatures(const FrameView& frame, const Eye& eye) {
    const GLuint lit = gl_.litProgram;
    DrawMarkers(frame, eye);
    DrawPathOverlays(eye);
    if (frame.settings.section.on) {
        // The passes before this can leave no program in use, and uniforms go to the current
        // program. The clip is set only now, so markers and path lines stay whole in a section
        // view.
        glUseProgram(lit);
        ApplySectionClip(frame, lit, true);
    }
    DrawFeatureMeshes(eye);
    // DrawFeatureMeshes may have released the program, so it is bound again before the clip is
    // taken off.
    glUseProgram(lit);
    ApplySectionClip(frame, lit, false);
    glUseProgram(0);
}

// The outline holds x and z pairs, which are laid on the parting plane at y = 0. The line loop
// joins the last point to the first, so the closing point need not be repeated.
void ViewportRenderer::DrawPartingOutline(const FrameView& frame, const Eye& eye) {
    const std::vector<std::pair<float, float>>& outline = frame.scene.partingOutline;
    if (outline.empty()) return;
    std::vector<float> vertices;
    vertices.reserve(outline.size() * 3);
    for (const auto& [x, z] : outline) vertices.insert(vertices.end(), {x, 0.0f, z});
    DrawStreamedLines(vertices, GL_LINE_LOOP, kPartingOutlineColour, eye);
}

void ViewportRenderer::DrawRubberBand(const FrameView& frame, const Eye& eye) {
    const ToolPreview& tools = frame.tools;
    if (!tools.rubberBand || tools.mode.verb != ToolVerb::Place) return;
    const auto& [from, to] = *tools.rubberBand;
    DrawStreamedLines({from.x, from.y, from.z, to.x, to.y, to.z}, GL_LINES, KindColour(tools.mode.kind), eye);
}

// Makes a vertex array and buffer for a single draw and deletes them again, so nothing is kept
// between frames. The input is three floats per vertex: the six floats of a rubber band give two
// vertices, one line.
void ViewportRenderer::DrawStreamedLines(const std::vector<float>& vertices, std::uint32_t primitive, Vec3 colour,
                                         const Eye& eye) {
    if (!gl_.lineProgram || vertices.empty()) return;
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glEnableVertexAttribArray(0);
    // Without the depth test the lines show on top of parts and halves. It is switched on again
    // below, since other passes count on it.
    glDisable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glUseProgram(gl_.lineProgram);
    glUniformMatrix4fv(gl_.lineVP, 1, GL_FALSE, eye.viewProj.data());
    glUniform4f(gl_.lineColor, colour.x, colour.y, colour.z, 1.0f);
    glDrawArrays(primitive, 0, static_cast<GLsizei>(vertices.size() / 3));
    glLineWidth(1.0f);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}
