// The viewport side of the mould checks: the parts coloured by draft class, and the open-mould
// view that lifts half A and turns it over so both impressions face the viewer.
#include <algorithm>
#include <cmath>

#include "viewport/GLCanvas.h"

#include "records/MeshData.h"
#include "platform/gl/GLFunctions.h"
#include "scene/Arrange.h"
#include "viewport/LitUniforms.h"

namespace {

constexpr float kOpenMouldGap = 20.0f;  // mm between the halves when open
constexpr float kPi = 3.14159265358979f;

// Everything the draft colours of one part depend on.
void AppendSignature(std::vector<float>& signature, const ModelObject& part) {
    const Placement& p = part.placement;
    // Eleven floats per part, so the signature of two parts has 23 entries including the required
    // draft in front. The mesh itself enters only through the sizes of its arrays.
    signature.insert(signature.end(), {p.posX, p.posY, p.posZ, p.yaw, p.pitch, p.roll, p.scale, p.mirrorX ? 1.0f : 0.0f,
                                       p.mirrorZ ? 1.0f : 0.0f, static_cast<float>(part.positions.size()),
                                       static_cast<float>(part.indices.size())});
}

}  // namespace

Vec3 GLCanvas::DraftColour(DraftClass draftClass) {
    switch (draftClass) {
        case DraftClass::Drafted:
            return {0.1f, 0.8f, 0.2f};
        case DraftClass::NeedsDraft:
            return {0.95f, 0.85f, 0.1f};
        case DraftClass::Undercut:
            return {0.9f, 0.12f, 0.1f};
    }
    // Reached only by a value outside the three classes.
    return {1.0f, 1.0f, 1.0f};
}

void GLCanvas::SetDraftAnalysis(bool on, float requiredDegrees) {
    // NaN, infinite and negative angles fall back to the default.
    if (!std::isfinite(requiredDegrees) || requiredDegrees < 0.0f) requiredDegrees = kDefaultRequiredDraft;
    // The comparison has to come before requiredDraft is overwritten below.
    if (requiredDegrees != requiredDraft) draftSignature.clear();
    draftAnalysisOn = on;
    requiredDraft = requiredDegrees;
    // Deleting the meshes needs the context current. Turning the analysis on builds nothing here;
    // DrawDraftAnalysis does that when it next runs.
    if (!on && MakeCurrent()) ReleaseDraftDisplay();
    Refresh();
}

// The signature is cleared along with the meshes, so the next RebuildDraftDisplay cannot take the
// empty display for an up-to-date one.
void GLCanvas::ReleaseDraftDisplay() {
    for (auto& meshes : draftMeshes)
        for (GpuMesh& mesh : meshes) ReleaseMesh(mesh);
    draftMeshes.clear();
    draftSignature.clear();
}

// Runs on every draw but does the costly analysis only when the signature differs from the one the
// meshes were built with, for example after a part moved or the required angle changed.
void GLCanvas::RebuildDraftDisplay() {
    std::vector<float> signature{requiredDraft};
    for (const ModelObject& part : models) AppendSignature(signature, part);
    if (signature == draftSignature && draftMeshes.size() == models.size()) return;
    ReleaseDraftDisplay();
    // Stored after the release, which clears draftSignature.
    draftSignature = signature;
    // One entry per part, even for a part that yields no triangles, keeps draftMeshes[p] in step
    // with models[p] and lets the size check above hold.
    draftMeshes.assign(models.size(), {});
    for (size_t p = 0; p < models.size(); ++p) {
        // The pieces as they were judged (a STEP part's from its exact surfaces): split at the
        // parting plane, at the required draft and along shadows.
        DraftPieces pieces;
        AnalysePartDraft(models[p], requiredDraft, &pieces);
        // Flat-shaded world triangles, one mesh per class, drawn with the identity placement.
        std::array<MeshData, 3> byClass;
        for (size_t t = 0; t < pieces.classes.size(); ++t) {
            MeshData& target = byClass[static_cast<size_t>(pieces.classes[t])];
            Vec3 corner[3];
            for (int k = 0; k < 3; ++k) {
                // Each triangle takes nine floats, three per corner: corner 1 of triangle 2 starts
                // at 9 * 2 + 3 * 1 = 21.
                const float* c = &pieces.corners[9 * t + 3 * static_cast<size_t>(k)];
                corner[k] = {c[0], c[1], c[2]};
            }
            const Vec3 normal = Normalize(Cross(corner[1] - corner[0], corner[2] - corner[0]));
            for (const Vec3& c : corner) {
                // The index is taken before the position is appended, so the first corner gets 0
                // and the next 3 / 3 = 1. Corners are not shared between triangles, because each
                // carries its own triangle's normal.
                target.indices.push_back(static_cast<std::uint32_t>(target.positions.size() / 3));
                target.positions.insert(target.positions.end(), {c.x, c.y, c.z});
                target.vertexData.insert(target.vertexData.end(), {c.x, c.y, c.z, normal.x, normal.y, normal.z});
            }
        }
        for (size_t c = 0; c < 3; ++c)
            if (!byClass[c].indices.empty()) UploadMesh(byClass[c], draftMeshes[p][c]);
    }
}

void GLCanvas::DrawDraftAnalysis() {
    RebuildDraftDisplay();
    const GLuint lit = gl.litProgram;
    // The vertices are already in world space; a part's own matrix would place them twice.
    lit::SetMat4(lit, "uModel", Mat4{});
    for (const auto& meshes : draftMeshes) {
        for (size_t c = 0; c < 3; ++c) {
            if (!meshes[c].Drawable()) continue;
            lit::SetVec3(lit, "uBaseColor", DraftColour(static_cast<DraftClass>(c)));
            glBindVertexArray(meshes[c].vertexArray);
            glDrawElements(GL_TRIANGLES, meshes[c].indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
}

// Open Mould depends on this: there must be at least two halves, and each must hold a result.
bool GLCanvas::HasGeneratedHalves() const {
    if (halves.size() < 2) return false;
    for (const ModelObject& half : halves)
        if (!half.hasResult) return false;
    return true;
}

// Picks the half whose bounds have the highest centre in Y. Halves without bounds are skipped, a
// tie keeps the earlier one, and -1 means none had bounds. Testing best < 0 lets the first
// candidate win even when its centre is below zero.
int GLCanvas::OpenHalfIndex() const {
    // Half A is the one above the parting plane.
    int best = -1;
    float bestCentre = 0.0f;
    for (size_t i = 0; i < halves.size(); ++i) {
        Vec3 lo, hi;
        if (!ModelWorldBounds(halves[i], lo, hi)) continue;
        const float centre = 0.5f * (lo.y + hi.y);
        if (best < 0 || centre > bestCentre) {
            best = static_cast<int>(i);
            bestCentre = centre;
        }
    }
    return best;
}

Mat4 GLCanvas::HalfDisplayMatrix(size_t index) const {
    const Mat4 placed = ModelMatrix(halves[index]);
    if (!openMould || static_cast<int>(index) != OpenHalfIndex()) return placed;
    Vec3 lo, hi;
    if (!ModelWorldBounds(halves[index], lo, hi)) return placed;
    const float cy = 0.5f * (lo.y + hi.y), cz = 0.5f * (lo.z + hi.z);
    const float lift = (hi.y - lo.y) + kOpenMouldGap;
    // Read from right to left: place the half, bring its centre onto the X axis, turn it by 180
    // degrees, then move it back, raised by the lift. A half from y = 0 to 30 has cy = 15 and lift
    // = 50, so it ends up from 50 to 80 with its former underside at y = 80, facing up.
    return TranslationMatrix(0.0f, lift + cy, cz) * RotationX(kPi) * TranslationMatrix(0.0f, -cy, -cz) * placed;
}

bool GLCanvas::SetOpenMould(bool on) {
    if (on == openMould) return true;
    if (on && !HasGeneratedHalves()) return false;
    if (on) {
        // Saved before FrameBounds changes the camera. Closing restores this copy, so camera moves
        // made while the mould is open are dropped.
        cameraBeforeOpen = camera;
        openMould = true;
        // Frame the closed half B and the lifted half A.
        Vec3 lo{0, 0, 0}, hi{0, 0, 0};
        bool any = false;
        for (size_t i = 0; i < halves.size(); ++i) {
            Vec3 a, b;
            if (!ModelWorldBounds(halves[i], a, b)) continue;
            if (static_cast<int>(i) == OpenHalfIndex()) {
                // Must match the lift in HalfDisplayMatrix. The half turn is about the centre of
                // the box and leaves its extent unchanged, so raising the box is enough.
                const float lift = (b.y - a.y) + kOpenMouldGap;
                a.y += lift;
                b.y += lift;
            }
            // The first box is taken as it is; merging it with the zero initial values would pull
            // the origin into the frame.
            lo = any ? Vec3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
            hi = any ? Vec3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
            any = true;
        }
        if (any) camera.FrameBounds(lo, hi);
    } else {
        openMould = false;
        camera = cameraBeforeOpen;
    }
    Refresh();
    return true;
}
