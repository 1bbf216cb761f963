#include "import/Decimate.h"

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModNormalFlippingT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>
#include <OpenMesh/Tools/Decimater/Observer.hh>
#include <meshoptimizer.h>

#include <algorithm>

#include "settings/Progress.h"
#include "import/MeshTopology.h"

namespace {

using TriMesh = OpenMesh::TriMesh_ArrayKernelT<>;

// Within a fifth of the target either way: what "about the target" means for every level.
bool NearTarget(std::size_t triangles, std::size_t target) {
    return triangles * 5 >= target * 4 && triangles * 5 <= target * 6;
}

// The fast simplifier: edge collapses on a quadric error with no error limit. It keeps most
// closed meshes closed, but can pinch thin parts into non-manifold edges, so its result is
// checked by the caller.
void FastSimplify(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                  std::size_t targetTriangles, std::vector<float>& outPositions, std::vector<std::uint32_t>& outIndices,
                  unsigned options = 0) {
    outIndices.resize(indices.size());
    const std::size_t count =
        meshopt_simplify(outIndices.data(), indices.data(), indices.size(), positions.data(), positions.size() / 3,
                         3 * sizeof(float), targetTriangles * 3, 1.0f, options, nullptr);
    outIndices.resize(count);
    outPositions = positions;
    CompactVertices(outPositions, outIndices);
}

// The fast simplifier sometimes folds a thin spot into two triangles lying back to back on the
// same three corners, glued into the surface along their edges. Such a pair encloses nothing;
// taking both out leaves the surface around them joined as before. Same-winding copies go too.
void RemoveRepeatedTriangles(std::vector<std::uint32_t>& indices) {
    const std::vector<std::uint32_t> first = FirstTriangleOnSameCorners(indices);
    std::vector<std::uint32_t> copies(first.size(), 0);
    for (std::uint32_t f : first) ++copies[f];
    std::size_t out = 0;
    for (std::size_t t = 0; t < first.size(); ++t) {
        if (copies[first[t]] > 1) continue;
        for (int k = 0; k < 3; ++k) indices[out++] = indices[3 * t + k];
    }
    indices.resize(out);
}

// The fast simplifier, cleaned of folded pairs; true when the result is closed and manifold.
bool FastSimplifyClosed(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                        std::size_t targetTriangles, std::vector<float>& outPositions,
                        std::vector<std::uint32_t>& outIndices) {
    FastSimplify(positions, indices, targetTriangles, outPositions, outIndices);
    if (IsClosedManifold(outPositions, outIndices)) return true;
    RemoveRepeatedTriangles(outIndices);
    CompactVertices(outPositions, outIndices);
    return IsClosedManifold(outPositions, outIndices);
}

// Reports the decimater's steps and stops it when the user cancels.
class DecimateObserver : public OpenMesh::Decimater::Observer {
public:
    DecimateObserver(Progress* progress, std::size_t collapses)
        : Observer(std::max<std::size_t>(1000, collapses / 100)), progress(progress), collapses(collapses) {}
    void notify(std::size_t step) override {
        if (progress && collapses > 0)
            progress->Report(std::min(1.0, static_cast<double>(step) / static_cast<double>(collapses)));
    }
    bool abort() const override { return Cancelled(progress); }

private:
    Progress* progress;
    std::size_t collapses;
};

}  // namespace

namespace {

// Edge collapses on a half-edge mesh, which can only ever stay manifold. With `lockBorders` the
// vertices on open edges never move, so the holes stay as they were. False, with empty outputs,
// when the mesh cannot be taken in (a non-manifold edge or vertex) or the user cancelled.
bool CollapseDecimate(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                      std::size_t targetTriangles, std::vector<float>& outPositions,
                      std::vector<std::uint32_t>& outIndices, Progress* progress, bool lockBorders) {
    outPositions.clear();
    outIndices.clear();
    TriMesh mesh;
    const std::size_t vertexCount = positions.size() / 3;
    std::vector<TriMesh::VertexHandle> handles(vertexCount);
    mesh.reserve(vertexCount, indices.size() / 2, indices.size() / 3);
    for (std::size_t v = 0; v < vertexCount; ++v)
        handles[v] = mesh.add_vertex(TriMesh::Point(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= vertexCount || indices[t + 1] >= vertexCount || indices[t + 2] >= vertexCount) return false;
        // A face the half-edge structure cannot take is not manifold: nothing to keep closed.
        if (!mesh.add_face(handles[indices[t]], handles[indices[t + 1]], handles[indices[t + 2]]).is_valid())
            return false;
    }
    if (lockBorders) {
        mesh.request_vertex_status();
        for (const TriMesh::VertexHandle v : mesh.vertices())
            if (mesh.is_boundary(v)) mesh.status(v).set_locked(true);
    }

    mesh.request_face_normals();
    mesh.update_face_normals();
    OpenMesh::Decimater::DecimaterT<TriMesh> decimater(mesh);
    OpenMesh::Decimater::ModQuadricT<TriMesh>::Handle quadric;
    decimater.add(quadric);
    decimater.module(quadric).unset_max_err();
    // No collapse may turn a triangle over or flatten it to a sliver the solid cannot take.
    OpenMesh::Decimater::ModNormalFlippingT<TriMesh>::Handle flipping;
    decimater.add(flipping);
    if (!decimater.initialize()) return false;
    const std::size_t faces = indices.size() / 3;
    DecimateObserver observer(progress, faces > targetTriangles ? (faces - targetTriangles) / 2 : 0);
    decimater.set_observer(&observer);
    decimater.decimate_to_faces(0, targetTriangles);
    decimater.set_observer(nullptr);
    if (Cancelled(progress)) return false;
    mesh.garbage_collection();

    outPositions.reserve(mesh.n_vertices() * 3);
    for (const TriMesh::VertexHandle v : mesh.vertices()) {
        const TriMesh::Point& p = mesh.point(v);
        outPositions.insert(outPositions.end(), {p[0], p[1], p[2]});
    }
    outIndices.reserve(mesh.n_faces() * 3);
    for (const TriMesh::FaceHandle f : mesh.faces())
        for (const TriMesh::VertexHandle v : mesh.fv_range(f))
            outIndices.push_back(static_cast<std::uint32_t>(v.idx()));
    CompactVertices(outPositions, outIndices);
    return true;
}

}  // namespace

bool DecimateWithCollapseChecks(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                std::size_t targetTriangles, std::vector<float>& outPositions,
                                std::vector<std::uint32_t>& outIndices, Progress* progress) {
    if (!CollapseDecimate(positions, indices, targetTriangles, outPositions, outIndices, progress, false)) return false;
    if (!IsClosedManifold(outPositions, outIndices)) {
        outPositions.clear();
        outIndices.clear();
        return false;
    }
    return true;
}

bool DecimateClosedMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                        std::size_t targetTriangles, std::vector<float>& outPositions,
                        std::vector<std::uint32_t>& outIndices, Progress* progress, DecimateStats* stats) {
    DecimateStats local;
    DecimateStats& s = stats ? *stats : local;
    s = DecimateStats();
    outPositions.clear();
    outIndices.clear();
    if (targetTriangles == 0 || indices.size() / 3 <= targetTriangles) return false;

    // 1. The fast simplifier straight to the target; its result is kept when it is closed.
    Report(progress, 0.0);
    if (FastSimplifyClosed(positions, indices, targetTriangles, outPositions, outIndices) &&
        NearTarget(outIndices.size() / 3, targetTriangles)) {
        s.fastPathClosed = true;
        Report(progress, 1.0);
        return true;
    }
    outPositions.clear();
    outIndices.clear();
    if (Cancelled(progress)) return false;

    // 2. Otherwise the checked decimater finishes the job. It is slow on big meshes (about a
    // minute for a million triangles), so the fast simplifier first takes the mesh to a few times
    // the target where that stays closed. Failing that, the checked decimater works on the
    // original when that is of a size it handles in seconds; a bigger mesh is left to the caller.
    s.usedCollapseChecks = true;
    const std::vector<float>* source = &positions;
    const std::vector<std::uint32_t>* sourceIndices = &indices;
    std::vector<float> prePositions;
    std::vector<std::uint32_t> preIndices;
    for (std::size_t factor : {4u, 10u}) {
        const std::size_t preTarget = targetTriangles * factor;
        if (indices.size() / 3 <= preTarget * 2) break;
        if (FastSimplifyClosed(positions, indices, preTarget, prePositions, preIndices) &&
            preIndices.size() / 3 > targetTriangles) {
            source = &prePositions;
            sourceIndices = &preIndices;
            break;
        }
        if (Cancelled(progress)) return false;
    }
    constexpr std::size_t kLargestForCheckedCollapses = 300000;
    if (sourceIndices->size() / 3 > kLargestForCheckedCollapses) return false;
    ProgressRange range(progress, 0.1, 1.0);
    return DecimateWithCollapseChecks(*source, *sourceIndices, targetTriangles, outPositions, outIndices, progress);
}

bool SimplifyKeepingBorders(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                            std::size_t targetTriangles, std::vector<float>& outPositions,
                            std::vector<std::uint32_t>& outIndices, Progress* progress) {
    outPositions.clear();
    outIndices.clear();
    if (targetTriangles == 0 || indices.size() / 3 <= targetTriangles) return false;
    Report(progress, 0.0);
    FastSimplify(positions, indices, targetTriangles, outPositions, outIndices, meshopt_SimplifyLockBorder);
    // The fast simplifier can fold a thin spot into an edge shared by more than two triangles.
    // One such edge sends the whole piece around it to the kernel's sewing, minutes for a mesh of
    // tens of thousands of triangles; a mesh the half-edge decimater can take is reduced by it
    // instead, which never makes such an edge.
    if (NearTarget(outIndices.size() / 3, targetTriangles) &&
        CountNonManifoldEdges(outIndices) > CountNonManifoldEdges(indices)) {
        std::vector<float> checkedPositions;
        std::vector<std::uint32_t> checkedIndices;
        ProgressRange range(progress, 0.3, 1.0);
        if (CollapseDecimate(positions, indices, targetTriangles, checkedPositions, checkedIndices, progress, true) &&
            NearTarget(checkedIndices.size() / 3, targetTriangles) &&
            CountNonManifoldEdges(checkedIndices) <= CountNonManifoldEdges(indices)) {
            outPositions.swap(checkedPositions);
            outIndices.swap(checkedIndices);
        }
    }
    if (Cancelled(progress)) {
        outPositions.clear();
        outIndices.clear();
        return false;
    }
    Report(progress, 1.0);
    if (!NearTarget(outIndices.size() / 3, targetTriangles)) {
        outPositions.clear();
        outIndices.clear();
        return false;
    }
    return true;
}
