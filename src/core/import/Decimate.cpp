#include "import/Decimate.h"

// OpenMesh's property arrays grow by a default point, whose constructor leaves it unset on
// purpose; at -O1 (the sanitizer build) GCC 12 reports that append inside OpenMesh's own header as
// a maybe-uninitialized read. Only these includes are exempt, nothing of ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModNormalFlippingT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>
#include <OpenMesh/Tools/Decimater/Observer.hh>
#pragma GCC diagnostic pop
#include <meshoptimizer.h>

#include <algorithm>
#include <thread>

#include "settings/Progress.h"
#include "import/MeshTopology.h"

namespace {

using TriMesh = OpenMesh::TriMesh_ArrayKernelT<>;

// Within a fifth of the target either way: what "about the target" means for every level.
bool NearTarget(std::size_t triangles, std::size_t target) {
    return triangles * 5 >= target * 4 && triangles * 5 <= target * 6;
}

// One run of the fast simplifier: edge collapses on a quadric error with no error limit.
void SimplifyOnce(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                  std::size_t targetTriangles, std::vector<float>& outPositions, std::vector<std::uint32_t>& outIndices,
                  unsigned options) {
    outIndices.resize(indices.size());
    const std::size_t count =
        meshopt_simplify(outIndices.data(), indices.data(), indices.size(), positions.data(), positions.size() / 3,
                         3 * sizeof(float), targetTriangles * 3, 1.0f, options, nullptr);
    outIndices.resize(count);
    outPositions = positions;
    CompactVertices(outPositions, outIndices);
}

// Below this many triangles one run on one core is quick enough; above it the mesh is simplified
// in pieces at the same time.
constexpr std::size_t kPiecewiseFrom = 200000;

// Splits the triangles into `pieces` spatial groups of equal size by their centroids, halving the
// longest side of each group's box in turn.
std::vector<std::vector<std::uint32_t>> SplitByCentroid(const std::vector<float>& positions,
                                                        const std::vector<std::uint32_t>& indices, int levels) {
    const std::size_t count = indices.size() / 3;
    std::vector<float> centroid(count * 3);
    for (std::size_t t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k)
            centroid[3 * t + k] = (positions[3 * indices[3 * t] + k] + positions[3 * indices[3 * t + 1] + k] +
                                   positions[3 * indices[3 * t + 2] + k]) /
                                  3.0f;
    std::vector<std::uint32_t> order(count);
    for (std::size_t t = 0; t < count; ++t) order[t] = static_cast<std::uint32_t>(t);
    std::vector<std::pair<std::size_t, std::size_t>> ranges = {{0, count}};
    for (int level = 0; level < levels; ++level) {
        std::vector<std::pair<std::size_t, std::size_t>> next;
        for (const auto& [begin, end] : ranges) {
            float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
            for (std::size_t i = begin; i < end; ++i)
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], centroid[3 * order[i] + k]);
                    hi[k] = std::max(hi[k], centroid[3 * order[i] + k]);
                }
            int axis = 0;
            for (int k = 1; k < 3; ++k)
                if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
            const std::size_t middle = begin + (end - begin) / 2;
            std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(begin),
                             order.begin() + static_cast<std::ptrdiff_t>(middle),
                             order.begin() + static_cast<std::ptrdiff_t>(end), [&](std::uint32_t a, std::uint32_t b) {
                                 return centroid[3 * a + axis] < centroid[3 * b + axis];
                             });
            next.emplace_back(begin, middle);
            next.emplace_back(middle, end);
        }
        ranges.swap(next);
    }
    std::vector<std::vector<std::uint32_t>> groups;
    for (const auto& [begin, end] : ranges)
        groups.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(begin),
                            order.begin() + static_cast<std::ptrdiff_t>(end));
    return groups;
}

// A large mesh is cut into pieces along triangle boundaries; each piece is simplified on a core
// of its own with its cut edges locked, so the pieces still meet vertex for vertex, and one last
// run over the joined result (a few times the target) takes it to the target with the seams free.
// The result is what one run gives, in a fraction of the time.
void SimplifyInPieces(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                      std::size_t targetTriangles, std::vector<float>& outPositions,
                      std::vector<std::uint32_t>& outIndices, unsigned options) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    int levels = 1;
    while (levels < 4 && (1u << (levels + 1)) <= cores) ++levels;
    const std::vector<std::vector<std::uint32_t>> groups = SplitByCentroid(positions, indices, levels);
    const std::size_t total = indices.size() / 3;
    // Twice the target over all pieces: the last run has room to choose the cheapest collapses.
    const double share = std::min(1.0, 2.0 * static_cast<double>(targetTriangles) / static_cast<double>(total));
    std::vector<std::vector<std::uint32_t>> results(groups.size());
    auto simplifyPiece = [&](std::size_t g) {
        const std::vector<std::uint32_t>& triangles = groups[g];
        // The piece's own vertices, numbered in the order its triangles first use them.
        constexpr std::uint32_t kUnused = 0xFFFFFFFFu;
        std::vector<std::uint32_t> localOf(positions.size() / 3, kUnused);
        std::vector<std::uint32_t> meshVertex;  // the mesh's number of each of the piece's vertices
        std::vector<std::uint32_t> local;
        local.reserve(triangles.size() * 3);
        for (std::uint32_t t : triangles)
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = indices[3 * std::size_t(t) + k];
                if (localOf[v] == kUnused) {
                    localOf[v] = static_cast<std::uint32_t>(meshVertex.size());
                    meshVertex.push_back(v);
                }
                local.push_back(localOf[v]);
            }
        localOf = {};
        std::vector<float> piecePositions(meshVertex.size() * 3);
        for (std::size_t i = 0; i < meshVertex.size(); ++i)
            std::copy_n(&positions[3 * std::size_t(meshVertex[i])], 3, &piecePositions[3 * i]);
        const std::size_t pieceTarget =
            std::max<std::size_t>(1, static_cast<std::size_t>(share * static_cast<double>(triangles.size())));
        std::vector<std::uint32_t> out(local.size());
        const std::size_t count =
            meshopt_simplify(out.data(), local.data(), local.size(), piecePositions.data(), meshVertex.size(),
                             3 * sizeof(float), pieceTarget * 3, 1.0f, options | meshopt_SimplifyLockBorder, nullptr);
        out.resize(count);
        for (std::uint32_t& i : out) i = meshVertex[i];
        results[g] = std::move(out);
    };
    std::vector<std::thread> workers;
    for (std::size_t g = 1; g < groups.size(); ++g) workers.emplace_back(simplifyPiece, g);
    simplifyPiece(0);
    for (std::thread& worker : workers) worker.join();

    std::vector<std::uint32_t> joined;
    for (const std::vector<std::uint32_t>& r : results) joined.insert(joined.end(), r.begin(), r.end());
    std::vector<float> joinedPositions = positions;
    CompactVertices(joinedPositions, joined);
    SimplifyOnce(joinedPositions, joined, targetTriangles, outPositions, outIndices, options);
}

// The fast simplifier. It keeps most closed meshes closed, but can pinch thin parts into
// non-manifold edges, so its result is checked by the caller.
void FastSimplify(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                  std::size_t targetTriangles, std::vector<float>& outPositions, std::vector<std::uint32_t>& outIndices,
                  unsigned options = 0) {
    if (indices.size() / 3 >= kPiecewiseFrom && targetTriangles * 4 <= indices.size() / 3 &&
        std::thread::hardware_concurrency() > 1)
        SimplifyInPieces(positions, indices, targetTriangles, outPositions, outIndices, options);
    else
        SimplifyOnce(positions, indices, targetTriangles, outPositions, outIndices, options);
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
    // What the checked decimater could work on is settled before any more work: the mesh itself
    // when it is small enough, or a pre-pass of the fast simplifier to a few times the target that
    // is small enough. A pre-pass that would come out too big, and a mesh with no such pre-pass,
    // are given back at once rather than after passes whose result would be refused.
    constexpr std::size_t kLargestForCheckedCollapses = 300000;
    const std::size_t triangles = indices.size() / 3;
    std::vector<std::size_t> preTargets;
    for (std::size_t factor : {4u, 10u}) {
        const std::size_t preTarget = targetTriangles * factor;
        if (triangles <= preTarget * 2) break;
        if (preTarget * 6 / 5 <= kLargestForCheckedCollapses) preTargets.push_back(preTarget);
    }
    if (triangles > kLargestForCheckedCollapses && preTargets.empty()) return false;
    s.usedCollapseChecks = true;
    const std::vector<float>* source = &positions;
    const std::vector<std::uint32_t>* sourceIndices = &indices;
    std::vector<float> prePositions;
    std::vector<std::uint32_t> preIndices;
    for (std::size_t preTarget : preTargets) {
        if (FastSimplifyClosed(positions, indices, preTarget, prePositions, preIndices) &&
            preIndices.size() / 3 > targetTriangles) {
            source = &prePositions;
            sourceIndices = &preIndices;
            break;
        }
        if (Cancelled(progress)) return false;
    }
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
