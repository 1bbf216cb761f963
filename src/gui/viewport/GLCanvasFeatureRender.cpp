// The feature passes of a frame: point markers with the placement previews and the edit
// highlight, and the see-through feature meshes (built in world coordinates).
#include "viewport/GLCanvas.h"

#include "mould/FeatureKindOps.h"

#include "platform/gl/GLFunctions.h"
#include "viewport/LitUniforms.h"

namespace {

using namespace lit;

const Vec3 kEditColour{1.0f, 0.55f, 0.0f};

constexpr Material kFeatureMeshMaterial{0.3f, 0.8f, 0.4f, 32.0f};

// Shared by the translucent hover preview and the solid first click of a placement, so the marker
// keeps its size when that click lands.
constexpr float kPreviewScale = 1.7249999f;
constexpr float kEditScale = 2.6999998f;

}  // namespace

// One kind's markers: the placement preview, the edit highlight, then each record's marker and
// the kind's extra ones.
void GLCanvas::DrawFeatureMarkerGroup(FeatureKind kind) {
    // Needs the lit program in use with its frame uniforms set, and the marker sphere's vertex
    // array bound: DrawMarker sets only colour, alpha and model matrix before it draws.
    const FeatureKindInfo& info = KindInfo(kind);
    const FeatureKindOps& ops = OpsOf(kind);
    const size_t k = KindIndex(kind);
    const Vec3 colour = ToVec3(info.colour);
    const size_t count = ops.count(features);
    if (previewShowing[k]) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The blended sphere is depth-tested but writes no depth, so the opaque markers drawn
        // after it still show where they lie behind it.
        glDepthMask(GL_FALSE);
        DrawMarker(previewPoint[k], kPreviewScale, colour, 0.45f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // The first click of a two-click placement, solid until the second.
    if (placeFirst && mode == InteractionMode::Of(ToolVerb::Place, kind)) DrawMarker(placeFirst->point, kPreviewScale, colour, 1.0f);
    // Both bounds are checked before ops.position is called, so an index below zero or one past
    // the last record draws no highlight: with 3 records, 0 to 2 pass and 3 does not.
    if (mode == InteractionMode::Of(ToolVerb::Edit, kind) && editIndex >= 0 && static_cast<size_t>(editIndex) < count) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The edited record's own marker is drawn later at this same point; with no depth written
        // here it stays visible inside the highlight.
        glDepthMask(GL_FALSE);
        DrawMarker(ops.position(features, static_cast<size_t>(editIndex)), kEditScale, kEditColour, 0.55f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    for (size_t i = 0; i < count; ++i) DrawMarker(ops.position(features, i), info.markerScale, colour, 1.0f);
    // Optional per kind: the table entry is empty for a kind that has no extra markers, and
    // calling it then would throw or crash.
    if (ops.extraMarkers)
        for (const auto& [position, extra] : ops.extraMarkers(features))
            DrawMarker(position, info.markerScale, ToVec3(extra), 1.0f);
}

void GLCanvas::DrawFeatureMarkers(const Mat4& view, const Mat4& proj, Vec3 eye) {
    if (!gl.litProgram || !gl.markerSphere.Drawable()) return;
    const GLuint lit = gl.litProgram;
    glUseProgram(lit);
    // Set once for all kinds, as the camera and material do not change between markers.
    SetLitFrame(lit, eye, view, proj, kMarkerMaterial);
    glBindVertexArray(gl.markerSphere.vertexArray);
    for (FeatureKind kind : KindsInCutOrder()) DrawFeatureMarkerGroup(kind);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GLCanvas::DrawFeatureMeshes(const Mat4& view, const Mat4& proj, Vec3 eye) {
    if (!gl.litProgram) return;
    const GLuint lit = gl.litProgram;
    struct Group {
        const std::vector<GpuMesh>* meshes;
        Vec3 colour;
        float alpha;
    };
    std::vector<Group> groups;
    for (FeatureKind kind : KindsInCutOrder()) {
        const FeatureKindInfo& info = KindInfo(kind);
        // Style g gives the colour and alpha of mesh list g of the same kind, so the two must stay
        // in the same order.
        for (size_t g = 0; g < info.meshStyles.size(); ++g)
            groups.push_back({&featureDisplay.meshes[KindIndex(kind)][g], ToVec3(info.meshStyles[g].colour),
                              info.meshStyles[g].alpha});
    }
    bool begun = false;
    for (const Group& group : groups) {
        std::vector<const GpuMesh*> drawable;
        for (const GpuMesh& m : *group.meshes)
            if (m.Drawable()) drawable.push_back(&m);
        if (drawable.empty()) continue;
        // GL state is changed only at the first drawable mesh; a frame with none leaves it
        // untouched and returns below.
        if (!begun) {
            begun = true;
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Depth testing stays on, so nearer opaque surfaces hide these meshes, but without
            // depth writes they do not hide one another.
            glDepthMask(GL_FALSE);
            glUseProgram(lit);
            SetLitFrame(lit, eye, view, proj, kFeatureMeshMaterial);
            // Uniforms persist in the program, so uModel would otherwise still hold the placement
            // of whatever was drawn with it last.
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
    // The lit program outlives this pass, so its alpha is put back to opaque for later users.
    SetFloat(lit, "uAlpha", 1.0f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}
