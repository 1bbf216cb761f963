// The feature passes of a frame: point markers with the placement previews and the edit
// highlight, and the see-through feature meshes (built in world coordinates).
#include "viewport/GLCanvas.h"

#include "platform/gl/GLFunctions.h"
#include "viewport/LitUniforms.h"

namespace {

using namespace lit;

const Vec3 kVentMeshColour{0.2f, 0.85f, 0.35f};
const Vec3 kColdPlugColour{0.08f, 0.28f, 0.7f};
const Vec3 kSubRunnerColour{0.8f, 0.65f, 0.05f};
const Vec3 kEjectorColour{0.2f, 0.85f, 0.95f};
const Vec3 kEditColour{1.0f, 0.55f, 0.0f};

constexpr Material kFeatureMeshMaterial{0.3f, 0.8f, 0.4f, 32.0f};

constexpr float kMarkerScale = 1.5f;
constexpr float kPreviewScale = 1.7249999f;
// Larger than kMarkerScale, so the edit highlight shows as a translucent shell around the solid
// marker.
constexpr float kEditScale = 2.6999998f;
constexpr float kSprueMarkerScale = 2.25f;

}  // namespace

// previewSlot indexes both previewShowing and previewPoint; a negative slot means no preview. The
// marker sphere and lit program must already be bound, as DrawFeatureMarkers does.
void GLCanvas::DrawFeatureMarkerGroup(const std::vector<Vec3>& positions, int previewSlot, InteractionMode editMode,
                                      Vec3 colour) {
    const bool preview = previewSlot >= 0 && previewShowing[static_cast<size_t>(previewSlot)];
    // A preview is still drawn when no feature of this kind has been placed yet.
    if (positions.empty() && !preview) return;
    if (preview) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawMarker(previewPoint[static_cast<size_t>(previewSlot)], kPreviewScale, colour, 0.45f);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // editIndex counts in the order of positions, so the caller must pass every feature of the
    // kind, unfiltered and in list order. The range check covers an index left over after the list
    // shrank.
    if (mode == editMode && editIndex >= 0 && static_cast<size_t>(editIndex) < positions.size()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The shell is drawn before the solid marker inside it. If it wrote depth, the smaller
        // marker would fail the depth test and vanish.
        glDepthMask(GL_FALSE);
        DrawMarker(positions[static_cast<size_t>(editIndex)], kEditScale, kEditColour, 0.55f);
        // Must be on again before the solid markers, which need to write depth. A later depth
        // clear also has no effect while the mask is off.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    for (const Vec3& p : positions) DrawMarker(p, kMarkerScale, colour, 1.0f);
}

void GLCanvas::DrawFeatureMarkers(const Mat4& view, const Mat4& proj, Vec3 eye) {
    if (!gl.litProgram || !gl.markerSphere.Drawable()) return;
    const GLuint lit = gl.litProgram;
    glUseProgram(lit);
    SetLitFrame(lit, eye, view, proj, kMarkerMaterial);
    glBindVertexArray(gl.markerSphere.vertexArray);

    // One buffer serves the four kinds in turn, so it is cleared before each refill. The slot
    // numbers passed below are 0 vents, 1 runner points, 2 gates and 3 ejectors.
    std::vector<Vec3> points;
    for (const Vent& v : features.vents) points.push_back({v.posX, v.posY, v.posZ});
    DrawFeatureMarkerGroup(points, 0, InteractionMode::EditVent, kVentColour);
    points.clear();
    for (const RunnerPoint& r : features.runnerPoints) points.push_back({r.pointX, r.pointY, r.pointZ});
    DrawFeatureMarkerGroup(points, 1, InteractionMode::EditRunner, kRunnerColour);
    points.clear();
    for (const Gate& g : features.gates) points.push_back({g.posX, g.posY, g.posZ});
    DrawFeatureMarkerGroup(points, 2, InteractionMode::EditGate, kGateColour);
    points.clear();
    for (const Ejector& e : features.ejectors) points.push_back({e.posX, e.posY, e.posZ});
    DrawFeatureMarkerGroup(points, 3, InteractionMode::EditEjector, kEjectorColour);

    const Sprue& s = features.sprue;
    if (s.hasSprue) DrawMarker({s.worldPosX, s.worldPosY, s.worldPosZ}, kSprueMarkerScale, kSprueColour, 1.0f);
    // Tested apart from hasSprue, so either marker can appear alone. It takes the runner colour to
    // tell it from the sprue's own marker.
    if (s.hasPartingPoint)
        DrawMarker({s.partingPosX, s.partingPosY, s.partingPosZ}, kSprueMarkerScale, kRunnerColour, 1.0f);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GLCanvas::DrawFeatureMeshes(const Mat4& view, const Mat4& proj, Vec3 eye) {
    if (!gl.litProgram) return;
    const GLuint lit = gl.litProgram;
    // Each entry sets either meshes or single and leaves the other null; the loop below gathers
    // both forms into one list.
    struct Group {
        const std::vector<GpuMesh>* meshes;
        const GpuMesh* single;
        Vec3 colour;
        float alpha;
    };
    // Table order is drawing order. Nothing is sorted by distance, so where groups overlap on
    // screen the order affects the blended colour.
    const Group groups[] = {
        {&featureDisplay.vents, nullptr, kVentMeshColour, 0.55f},
        {&featureDisplay.runnerSegments, nullptr, kRunnerColour, 0.55f},
        {&featureDisplay.runnerColdPlugs, nullptr, kColdPlugColour, 0.45f},
        {&featureDisplay.gates, nullptr, kGateColour, 0.55f},
        {&featureDisplay.subRunners, nullptr, kSubRunnerColour, 0.45f},
        {&featureDisplay.ejectors, nullptr, kEjectorColour, 0.55f},
        {nullptr, &featureDisplay.sprueBody, kSprueColour, 0.55f},
        {nullptr, &featureDisplay.sprueColdSlug, kSprueColour, 0.55f},
    };
    bool begun = false;
    for (const Group& group : groups) {
        std::vector<const GpuMesh*> drawable;
        if (group.meshes)
            for (const GpuMesh& m : *group.meshes)
                if (m.Drawable()) drawable.push_back(&m);
        if (group.single && group.single->Drawable()) drawable.push_back(group.single);
        if (drawable.empty()) continue;
        // State is set once, at the first group with something to draw. With no drawable mesh the
        // GL state is left untouched and the function returns before the restore.
        if (!begun) {
            begun = true;
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Without depth writes, a translucent mesh does not hide another one behind it that is
            // drawn later.
            glDepthMask(GL_FALSE);
            glUseProgram(lit);
            SetLitFrame(lit, eye, view, proj, kFeatureMeshMaterial);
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
    // A uniform keeps its value in the program, so without this later draws with the lit program
    // could inherit 0.45 or 0.55.
    SetFloat(lit, "uAlpha", 1.0f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}
