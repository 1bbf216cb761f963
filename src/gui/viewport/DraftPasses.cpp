// The renderer's side of the mould checks: the parts coloured by draft class, and the open-mould
// display transform that lifts half A and turns it over so both impressions face the viewer.
#include <cmath>

#include "viewport/ViewportRenderer.h"

#include "platform/gl/GLFunctions.h"
#include "scene/Arrange.h"
#include "viewport/LitUniforms.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Everything the draft colours of one part depend on.
void AppendSignature(std::vector<float>& signature, const ModelObject& part) {
    const Placement& p = part.placement;
    signature.insert(signature.end(), {p.posX, p.posY, p.posZ, p.yaw, p.pitch, p.roll, p.scale, p.mirrorX ? 1.0f : 0.0f,
                                       p.mirrorZ ? 1.0f : 0.0f, static_cast<float>(part.positions.size()),
                                       static_cast<float>(part.indices.size())});
}

// Flat-shaded world triangles of the judged pieces, one mesh per class.
std::array<MeshData, 3> DraftMeshesByClass(const DraftPieces& pieces) {
    std::array<MeshData, 3> byClass;
    for (size_t t = 0; t < pieces.classes.size(); ++t) {
        MeshData& target = byClass[static_cast<size_t>(pieces.classes[t])];
        Vec3 corner[3];
        for (int k = 0; k < 3; ++k) {
            const float* c = &pieces.corners[9 * t + 3 * static_cast<size_t>(k)];
            corner[k] = {c[0], c[1], c[2]};
        }
        const Vec3 normal = Normalize(Cross(corner[1] - corner[0], corner[2] - corner[0]));
        for (const Vec3& c : corner) {
            target.indices.push_back(static_cast<std::uint32_t>(target.positions.size() / 3));
            target.positions.insert(target.positions.end(), {c.x, c.y, c.z});
            target.vertexData.insert(target.vertexData.end(), {c.x, c.y, c.z, normal.x, normal.y, normal.z});
        }
    }
    return byClass;
}

}  // namespace

Vec3 ViewportRenderer::DraftColour(DraftClass draftClass) {
    switch (draftClass) {
        case DraftClass::Drafted:
            return {0.1f, 0.8f, 0.2f};
        case DraftClass::NeedsDraft:
            return {0.95f, 0.85f, 0.1f};
        case DraftClass::Undercut:
            return {0.9f, 0.12f, 0.1f};
    }
    return {1.0f, 1.0f, 1.0f};
}

void ViewportRenderer::ReleaseDraftDisplay() {
    for (auto& meshes : draftMeshes_)
        for (GpuMesh& mesh : meshes) ReleaseMesh(mesh);
    draftMeshes_.clear();
    draftSignature_.clear();
}

// The colours are worked out again whenever a part moves or the required draft changes.
void ViewportRenderer::RebuildDraftDisplay(const FrameView& frame) {
    const std::vector<ModelObject>& models = frame.scene.models;
    const float requiredDraft = frame.settings.requiredDraft;
    std::vector<float> signature{requiredDraft};
    for (const ModelObject& part : models) AppendSignature(signature, part);
    if (signature == draftSignature_ && draftMeshes_.size() == models.size()) return;
    ReleaseDraftDisplay();
    draftSignature_ = signature;
    draftMeshes_.assign(models.size(), {});
    for (size_t p = 0; p < models.size(); ++p) {
        // The pieces as they were judged (a STEP part's from its exact surfaces): split at the
        // parting plane, at the required draft and along shadows; drawn with the identity placement.
        DraftPieces pieces;
        AnalysePartDraft(models[p], requiredDraft, &pieces);
        const std::array<MeshData, 3> byClass = DraftMeshesByClass(pieces);
        for (size_t c = 0; c < 3; ++c)
            if (!byClass[c].indices.empty()) UploadMesh(byClass[c], draftMeshes_[p][c]);
    }
}

void ViewportRenderer::DrawDraftAnalysis(const FrameView& frame) {
    RebuildDraftDisplay(frame);
    const GLuint lit = gl_.litProgram;
    lit::SetMat4(lit, "uModel", Mat4{});
    for (const auto& meshes : draftMeshes_) {
        for (size_t c = 0; c < 3; ++c) {
            if (!meshes[c].Drawable()) continue;
            lit::SetVec3(lit, "uBaseColor", DraftColour(static_cast<DraftClass>(c)));
            glBindVertexArray(meshes[c].vertexArray);
            glDrawElements(GL_TRIANGLES, meshes[c].indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
}

int OpenHalfIndex(const std::vector<ModelObject>& halves) {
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

Mat4 HalfDisplayMatrix(const std::vector<ModelObject>& halves, size_t index, bool openMould) {
    const Mat4 placed = ModelMatrix(halves[index]);
    if (!openMould || static_cast<int>(index) != OpenHalfIndex(halves)) return placed;
    Vec3 lo, hi;
    if (!ModelWorldBounds(halves[index], lo, hi)) return placed;
    const float cy = 0.5f * (lo.y + hi.y), cz = 0.5f * (lo.z + hi.z);
    const float lift = (hi.y - lo.y) + kOpenMouldGap;
    return TranslationMatrix(0.0f, lift + cy, cz) * RotationX(kPi) * TranslationMatrix(0.0f, -cy, -cz) * placed;
}
