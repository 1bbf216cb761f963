// The feature passes of a frame: point markers with the placement previews and the edit
// highlight, the path overlays, and the see-through feature meshes (built in world coordinates);
// and the GPU side of the feature display, uploaded from the records.
#include "viewport/ViewportRenderer.h"

#include "mould/FeatureKindOps.h"
#include "mould/FeaturePlacement.h"

#include "platform/gl/GLFunctions.h"
#include "viewport/GLHelpers.h"
#include "viewport/LitUniforms.h"

namespace {

using namespace lit;

const Vec3 kEditColour{1.0f, 0.55f, 0.0f};

constexpr Material kFeatureMeshMaterial{0.3f, 0.8f, 0.4f, 32.0f};

// Multipliers on the marker sphere. The edit highlight is the larger, so it shows as a halo round
// a smaller solid marker at the same point.
constexpr float kPreviewScale = 1.7249999f;
constexpr float kEditScale = 2.6999998f;

// Every kind's groups, one per mesh style; sized once, so that the groups never move.
std::array<std::vector<std::vector<GpuMesh>>, kFeatureKindCount> SizedGroups() {
    // The outer index is KindIndex and the inner one the mesh style, so a kind with two styles
    // gets two empty mesh lists. Uploads later refill the inner lists and leave this outer shape
    // alone.
    std::array<std::vector<std::vector<GpuMesh>>, kFeatureKindCount> groups;
    for (const FeatureKindInfo& info : kKinds) groups[KindIndex(info.kind)].resize(info.meshStyles.size());
    return groups;
}

}  // namespace

// Draws the marker sphere once. It binds neither program nor vertex array: the caller must have
// litProgram in use and the sphere's vertex array bound. The alpha has an effect only while the
// caller has blending enabled.
void ViewportRenderer::DrawMarker(Vec3 position, float scale, Vec3 colour, float alpha) {
    const GLuint lit = gl_.litProgram;
    SetVec3(lit, "uBaseColor", colour);
    SetFloat(lit, "uAlpha", alpha);
    // The scale acts first and the translation second, so the size does not shift the centre: at
    // scale 2 and x = 10, a sphere point at 1 lands at 12. The reverse order would give 22.
    SetMat4(lit, "uModel", TranslationMatrix(position.x, position.y, position.z) * ScaleMatrix(scale, scale, scale));
    glDrawElements(GL_TRIANGLES, gl_.markerSphere.indexCount, GL_UNSIGNED_INT, nullptr);
}

void ViewportRenderer::DrawMarkers(const FrameView& frame, const Eye& eye) {
    // The two passes below use the program and the sphere without testing them again.
    if (!gl_.litProgram || !gl_.markerSphere.Drawable()) return;
    DrawFeatureMarkers(frame, eye);
    DrawInjectionPointMarkers(frame, eye);
}

// Choosing the sprue: the fixture's injection points, placed with the first half.
void ViewportRenderer::DrawInjectionPointMarkers(const FrameView& frame, const Eye& eye) {
    const std::vector<InjectionPoint>& points = frame.scene.injectionPoints;
    if (frame.tools.mode != InteractionMode::EditSprue || points.empty()) return;
    glUseProgram(gl_.litProgram);
    SetLitFrame(gl_.litProgram, eye.position, eye.view, eye.proj, kMarkerMaterial);
    glBindVertexArray(gl_.markerSphere.vertexArray);
    // One matrix serves the whole list, so it is worked out once, before the loop.
    const Mat4 placement = InjectionPointPlacement(frame.scene);
    for (const InjectionPoint& point : points)
        DrawMarker(TransformPoint(placement, {point.x, point.y, point.z}), 1.35f, KindColour(FeatureKind::Sprue), 1.0f);
    glBindVertexArray(0);
    glUseProgram(0);
}

// One kind's markers: the placement preview, the edit highlight, then each record's marker and
// the kind's extra ones.
void ViewportRenderer::DrawFeatureMarkerGroup(const FrameView& frame, FeatureKind kind) {
    const FeatureKindInfo& info = KindInfo(kind);
    const FeatureKindOps& ops = OpsOf(kind);
    const FeatureSet& features = frame.scene.features;
    const ToolPreview& tools = frame.tools;
    const size_t k = KindIndex(kind);
    const Vec3 colour = ToVec3(info.colour);
    // Bounds both the edit index and the loop over the records further down.
    const size_t count = ops.count(features);
    if (tools.showing[k]) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Without depth writes the translucent preview blends over the picture but cannot hide
        // solid markers drawn after it. The depth test itself stays on.
        glDepthMask(GL_FALSE);
        DrawMarker(tools.point[k], kPreviewScale, colour, 0.45f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // The first click of a two-click placement, solid until the second.
    if (tools.firstPoint && tools.mode == InteractionMode::Of(ToolVerb::Place, kind))
        DrawMarker(*tools.firstPoint, kPreviewScale, colour, 1.0f);
    // The index can be -1 (nothing picked) or left over from a longer list, so it is tested
    // against both ends: with three records only 0 to 2 pass.
    const int edit = tools.editIndex;
    if (tools.mode == InteractionMode::Of(ToolVerb::Edit, kind) && edit >= 0 && static_cast<size_t>(edit) < count) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The highlight surrounds the record's own marker, which is drawn later at the same
        // centre. If the highlight wrote depth, a smaller marker inside it would fail the depth
        // test and vanish.
        glDepthMask(GL_FALSE);
        DrawMarker(ops.position(features, static_cast<size_t>(edit)), kEditScale, kEditColour, 0.55f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    for (size_t i = 0; i < count; ++i) DrawMarker(ops.position(features, i), info.markerScale, colour, 1.0f);
    // The extra markers are optional per kind, so the entry is tested before it is called.
    if (ops.extraMarkers)
        for (const auto& [position, extra] : ops.extraMarkers(features))
            DrawMarker(position, info.markerScale, ToVec3(extra), 1.0f);
}

// Program, frame uniforms and sphere are set once here for the whole run of kinds; DrawMarker then
// changes only colour, alpha and matrix.
void ViewportRenderer::DrawFeatureMarkers(const FrameView& frame, const Eye& eye) {
    const GLuint lit = gl_.litProgram;
    glUseProgram(lit);
    SetLitFrame(lit, eye.position, eye.view, eye.proj, kMarkerMaterial);
    glBindVertexArray(gl_.markerSphere.vertexArray);
    for (FeatureKind kind : KindsInCutOrder()) DrawFeatureMarkerGroup(frame, kind);
    glBindVertexArray(0);
    glUseProgram(0);
}

void ViewportRenderer::DrawPathOverlays(const Eye& eye) {
    if (!gl_.lineProgram) return;
    struct Style {
        // Index into gl_.overlays across the kinds, not the line's number within its own kind.
        size_t overlay;
        float width;
        Vec3 colour;
    };
    std::vector<Style> styles;
    // This numbering must match the one in UploadFeatureDisplay: if a kind's first line is overlay
    // 3, its second style is overlay 4.
    for (const FeatureKindInfo& info : kKinds)
        for (size_t l = 0; l < info.lineStyles.size(); ++l)
            styles.push_back({FirstLineOf(info.kind) + l, info.lineStyles[l].width, ToVec3(info.lineStyles[l].colour)});
    for (const Style& style : styles) {
        const LineOverlay& overlay = gl_.overlays[style.overlay];
        // ClearOverlays hides a line by setting its count to zero and keeps the buffers, so the
        // count has to be tested as well as the vertex array.
        if (!overlay.vertexArray || overlay.vertexCount <= 0) continue;
        glEnable(GL_DEPTH_TEST);
        glLineWidth(style.width);
        glUseProgram(gl_.lineProgram);
        glUniformMatrix4fv(gl_.lineVP, 1, GL_FALSE, eye.viewProj.data());
        glUniform4f(gl_.lineColor, style.colour.x, style.colour.y, style.colour.z, 1.0f);
        glBindVertexArray(overlay.vertexArray);
        glDrawArrays(GL_LINES, 0, overlay.vertexCount);
        glBindVertexArray(0);
        // Line width is global GL state, so it is put back for whatever draws lines next.
        glLineWidth(1.0f);
        glUseProgram(0);
    }
}

void ViewportRenderer::DrawFeatureMeshes(const Eye& eye) {
    if (!gl_.litProgram) return;
    const GLuint lit = gl_.litProgram;
    struct Group {
        // Points into featureDisplay_, which must not be uploaded or released while this list is
        // in use.
        const std::vector<GpuMesh>* meshes;
        Vec3 colour;
        float alpha;
    };
    std::vector<Group> groups;
    for (FeatureKind kind : KindsInCutOrder()) {
        const FeatureKindInfo& info = KindInfo(kind);
        for (size_t g = 0; g < info.meshStyles.size(); ++g)
            groups.push_back({&featureDisplay_.meshes[KindIndex(kind)][g], ToVec3(info.meshStyles[g].colour),
                              info.meshStyles[g].alpha});
    }
    // GL state is set up only when the first group with something to draw is reached. A scene with
    // no feature meshes passes through without touching program, blending or depth mask.
    bool begun = false;
    for (const Group& group : groups) {
        std::vector<const GpuMesh*> drawable;
        for (const GpuMesh& m : *group.meshes)
            if (m.Drawable()) drawable.push_back(&m);
        if (drawable.empty()) continue;
        if (!begun) {
            begun = true;
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // See-through meshes are tested against the depth of the solid ones but write none, so
            // one does not cut away another behind it. The order of the groups still decides how
            // their colours blend.
            glDepthMask(GL_FALSE);
            glUseProgram(lit);
            SetLitFrame(lit, eye.position, eye.view, eye.proj, kFeatureMeshMaterial);
            // The vertices are already in world coordinates, so the identity serves them all.
            SetMat4(lit, "uModel", Mat4{});
        }
        SetVec3(lit, "uBaseColor", group.colour);
        SetFloat(lit, "uAlpha", group.alpha);
        for (const GpuMesh* mesh : drawable) {
            glBindVertexArray(mesh->vertexArray);
            glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
    if (!begun) return;
    // A uniform keeps its value in the program after glUseProgram(0), so the last group's alpha
    // would otherwise carry over to the next user of litProgram.
    SetFloat(lit, "uAlpha", 1.0f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

// ---- the feature display ----

ViewportRenderer::FeatureDisplay::FeatureDisplay()
    : meshes(SizedGroups()),
      vents(Group(FeatureKind::Vent, 0)),
      runnerSegments(Group(FeatureKind::Runner, 0)),
      runnerColdPlugs(Group(FeatureKind::Runner, 1)),
      gates(Group(FeatureKind::Gate, 0)),
      subRunners(Group(FeatureKind::Gate, 1)),
      ejectors(Group(FeatureKind::Ejector, 0)),
      sprueBody{&Group(FeatureKind::Sprue, 0)},
      sprueColdSlug{&Group(FeatureKind::Sprue, 1)} {}

// Does no range check: the group must be below the kind's number of mesh styles. The constructor
// already takes addresses through it, so meshes has to be built before the members that name
// single groups.
std::vector<GpuMesh>& ViewportRenderer::FeatureDisplay::Group(FeatureKind kind, size_t group) {
    return meshes[KindIndex(kind)][group];
}

void ViewportRenderer::UploadOverlay(size_t overlay, const std::vector<float>& vertices) {
    LineOverlay& target = gl_.overlays[overlay];
    if (!target.vertexArray || !target.vertexBuffer) return;  // made by the GL set-up
    // The returned count is what DrawPathOverlays tests and draws.
    target.vertexCount = UploadPositions(target.vertexArray, target.vertexBuffer, vertices);
}

// Replaces a whole list. The old meshes are released first, because assign overwrites the records
// that hold their GL handles.
void ViewportRenderer::UploadMeshList(std::vector<GpuMesh>& target, const std::vector<MeshData>& meshes) {
    for (GpuMesh& mesh : target) ReleaseMesh(mesh);
    // Slots keep the positions of the source: of three meshes with an empty second, three entries
    // remain and the second stays a default GpuMesh that is never uploaded.
    target.assign(meshes.size(), GpuMesh{});
    for (size_t i = 0; i < meshes.size(); ++i)
        if (!meshes[i].indices.empty()) UploadMesh(meshes[i], target[i]);
}

// The argument is a bit mask with one bit per kind, at its KindIndex: 5 (binary 101) refreshes the
// kinds with index 0 and 2 and leaves the others as they are.
void ViewportRenderer::UploadFeatureDisplay(const SceneDocument& scene, unsigned groups) {
    if (!ready_) return;
    for (const FeatureKindInfo& info : kKinds) {
        if (!(groups & (1u << KindIndex(info.kind)))) continue;
        const KindDisplay display = OpsOf(info.kind).display(scene, scene.parameters);
        // Stops at the shorter of the two lists, so neither styles nor lines are read past their
        // end. The mesh loop below does the same.
        for (size_t l = 0; l < info.lineStyles.size() && l < display.lines.size(); ++l)
            UploadOverlay(FirstLineOf(info.kind) + l, display.lines[l]);
        for (size_t g = 0; g < info.meshStyles.size() && g < display.meshes.size(); ++g)
            UploadMeshList(featureDisplay_.Group(info.kind, g), display.meshes[g]);
    }
}

void ViewportRenderer::ReleaseFeatureDisplay() {
    for (auto& groups : featureDisplay_.meshes)
        for (std::vector<GpuMesh>& list : groups) {
            for (GpuMesh& mesh : list) ReleaseMesh(mesh);
            // Only the inner list is emptied. The group itself stays in place, so pointers to it
            // remain valid for the next upload.
            list.clear();
        }
    // The overlays lose just their vertex counts; their arrays and buffers are kept for reuse.
    ClearOverlays();
}

void ViewportRenderer::ClearOverlays(FeatureKind kind) {
    const FeatureKindInfo& info = KindInfo(kind);
    for (size_t l = 0; l < info.lineStyles.size(); ++l) gl_.overlays[FirstLineOf(kind) + l].vertexCount = 0;
}

void ViewportRenderer::ClearOverlays() {
    for (LineOverlay& overlay : gl_.overlays) overlay.vertexCount = 0;
}
