/*
 * Turns an indexed triangle mesh into one with a normal per vertex, duplicating vertices along
 * sharp edges. SplitByCreaseAngle computes face normals and a vertex-to-triangle table, then has
 * VertexSplitter visit the vertices in turn. The splitter appends position and normal to the
 * result and records in cornerVertex which output vertex each triangle corner uses. ResolveCorners
 * reads that table last and writes the final index list, so it must follow all splits.
 * DisplayMeshFor wraps this for meshes that are shown.
 */
#include "import/CreaseSplit.h"

#include "records/MeshData.h"

#include <cmath>
#include <limits>

namespace {
// Marks a corner in cornerVertex that has no output vertex yet.
constexpr std::uint32_t kUnset = std::numeric_limits<std::uint32_t>::max();

// Unit face normals, weighted by twice the triangle's area; degenerate or broken triangles point
// up with no weight so they never bend a group's normal.
struct FaceNormals {
    std::vector<float> normals;  // x, y, z per triangle
    std::vector<float> weights;
};

FaceNormals FaceNormalsOf(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                          std::size_t vertexCount) {
    const std::size_t triangleCount = indices.size() / 3;
    FaceNormals faces{std::vector<float>(3 * triangleCount), std::vector<float>(triangleCount, 0.0f)};
    for (std::size_t t = 0; t < triangleCount; ++t) {
        float* n = &faces.normals[3 * t];
        // Set before the checks, so a triangle skipped below still has a unit normal for the
        // crease comparison.
        n[0] = 0.0f;
        n[1] = 0.0f;
        n[2] = 1.0f;
        const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        const float* pa = &positions[3 * a];
        const float* pb = &positions[3 * b];
        const float* pc = &positions[3 * c];
        const float e1[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const float e2[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
        const float cx = e1[1] * e2[2] - e1[2] * e2[1];
        const float cy = e1[2] * e2[0] - e1[0] * e2[2];
        const float cz = e1[0] * e2[1] - e1[1] * e2[0];
        const float len = std::sqrt(cx * cx + cy * cy + cz * cz);
        // The cross product's length is twice the area. Legs of 3 along x and 4 along y give (0,
        // 0, 12): normal (0, 0, 1), weight 12. The cutoff keeps near-zero lengths out of the
        // division.
        if (len > 1e-20f) {
            n[0] = cx / len;
            n[1] = cy / len;
            n[2] = cz / len;
            faces.weights[t] = len;
        }
    }
    return faces;
}

// The triangles around each vertex, in triangle order (compressed rows): vertex v's are
// triangles[offsets[v]] up to triangles[offsets[v + 1]].
struct IncidentTriangles {
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> triangles;
};

IncidentTriangles IncidentTrianglesOf(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
    IncidentTriangles incident;
    std::vector<std::uint32_t>& offsets = incident.offsets;
    offsets.assign(vertexCount + 1, 0);
    // Counts go one slot to the right so that the running sum below turns them into start
    // positions. Triangles 0 1 2 and 2 1 3 give counts 1, 2, 2, 1 and offsets 0, 1, 3, 5, 6.
    for (std::uint32_t i : indices)
        if (i < vertexCount) ++offsets[i + 1];
    for (std::size_t v = 0; v < vertexCount; ++v) offsets[v + 1] += offsets[v];
    incident.triangles.resize(offsets[vertexCount]);
    // A moving write position per vertex, copied because offsets itself must keep the row starts.
    std::vector<std::uint32_t> fill(offsets.begin(), offsets.end() - 1);
    for (std::size_t t = 0; t < indices.size() / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = indices[3 * t + k];
            // Out-of-range indices were not counted above, so they must be skipped here too or the
            // rows would overrun. A triangle that names a vertex twice is listed twice under it.
            if (i < vertexCount) incident.triangles[fill[i]++] = static_cast<std::uint32_t>(t);
        }
    return incident;
}

// Splits one vertex: its triangles `tris` (`count` of them) fall into smooth groups, each reached
// from its first triangle through neighbours whose normals stay within the crease (`threshold`,
// the angle's cosine). Each group gets an output vertex with the group's area-weighted normal,
// and its triangles' corners at the vertex point to it (a later group overwrites).
class VertexSplitter {
public:
    VertexSplitter(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                   const FaceNormals& faces, float threshold, CreaseSplitResult& result,
                   std::vector<std::uint32_t>& cornerVertex)
        : positions(positions), indices(indices), faces(faces), threshold(threshold), result(result),
          cornerVertex(cornerVertex) {}

    void Split(std::size_t v, const std::uint32_t* tris, std::size_t count) {
        visited.assign(count, 0);
        for (std::size_t start = 0; start < count; ++start) {
            if (visited[start]) continue;
            float normal[3] = {0.0f, 0.0f, 1.0f};
            CollectGroup(tris, count, start, normal);
            // Taken before the insert, so it is the number of the vertex about to be appended;
            // each one takes 6 floats.
            const auto outVertex = static_cast<std::uint32_t>(result.vertexData.size() / 6);
            const float* p = &positions[3 * v];
            result.vertexData.insert(result.vertexData.end(), {p[0], p[1], p[2], normal[0], normal[1], normal[2]});
            // The group holds positions within `tris`, which are mapped back to triangle numbers
            // here.
            for (std::uint32_t q : group) {
                const std::size_t t = tris[q];
                for (int k = 0; k < 3; ++k)
                    if (indices[3 * t + k] == v) cornerVertex[3 * t + k] = outVertex;
            }
        }
    }

private:
    // The group of `start` into `group`, its normal into `normal` (left pointing up when the
    // group has no weight).
    void CollectGroup(const std::uint32_t* tris, std::size_t count, std::size_t start, float normal[3]) {
        // A flood fill over the triangles around the vertex; they need not share an edge. Each
        // candidate is compared with the triangle just popped, not with the first one, so gradual
        // bends chain together: at a 35 degree crease, faces at 0, 30 and 60 degrees form one
        // group although the outer two are 60 apart.
        stack.assign(1, static_cast<std::uint32_t>(start));
        visited[start] = 1;
        group.clear();
        float sumF[3] = {0.0f, 0.0f, 0.0f};
        float weightSum = 0.0f;
        while (!stack.empty()) {
            const std::uint32_t q = stack.back();
            stack.pop_back();
            group.push_back(q);
            const float* nq = &faces.normals[3 * tris[q]];
            for (std::size_t r = 0; r < count; ++r) {
                if (visited[r]) continue;
                const float* nr = &faces.normals[3 * tris[r]];
                if (nq[0] * nr[0] + nq[1] * nr[1] + nq[2] * nr[2] >= threshold) {
                    // Marked when pushed, not when popped, so no triangle enters the stack twice.
                    visited[r] = 1;
                    stack.push_back(static_cast<std::uint32_t>(r));
                }
            }
            const float w = faces.weights[tris[q]];
            sumF[0] += w * nq[0];
            sumF[1] += w * nq[1];
            sumF[2] += w * nq[2];
            weightSum += w;
        }
        const float len = std::sqrt(sumF[0] * sumF[0] + sumF[1] * sumF[1] + sumF[2] * sumF[2]);
        // Weighted normals facing opposite ways can cancel out, so the length is tested as well as
        // the weight.
        if (weightSum > 0.0f && len > 1e-20f) {
            normal[0] = sumF[0] / len;
            normal[1] = sumF[1] / len;
            normal[2] = sumF[2] / len;
        }
    }

    const std::vector<float>& positions;
    const std::vector<std::uint32_t>& indices;
    const FaceNormals& faces;
    const float threshold;
    // Appended to as vertices are split; its current size decides the next output vertex number.
    CreaseSplitResult& result;
    std::vector<std::uint32_t>& cornerVertex;
    // Scratch buffers kept between vertices to reuse their memory. Their entries refer to places
    // in the current vertex's triangle list, so they mean nothing once Split moves on.
    std::vector<char> visited;
    std::vector<std::uint32_t> stack, group;
};

// The output index of every corner: its group's vertex; 0 for an index out of range; a vertex of
// its own pointing up for a corner no group reached.
void ResolveCorners(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                    const std::vector<std::uint32_t>& cornerVertex, CreaseSplitResult& result) {
    const std::size_t vertexCount = positions.size() / 3;
    result.indices.resize(indices.size());
    for (std::size_t c = 0; c < indices.size(); ++c) {
        const std::uint32_t i = indices[c];
        if (i >= vertexCount) {
            // A placeholder keeps the output as long as the input, so triangle numbers stay the
            // same in both.
            result.indices[c] = 0;
        } else if (cornerVertex[c] != kUnset) {
            result.indices[c] = cornerVertex[c];
        } else {
            const float* p = &positions[3 * i];
            result.indices[c] = static_cast<std::uint32_t>(result.vertexData.size() / 6);
            result.vertexData.insert(result.vertexData.end(), {p[0], p[1], p[2], 0.0f, 0.0f, 1.0f});
        }
    }
}

}  // namespace

CreaseSplitResult SplitByCreaseAngle(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                     float creaseAngleDegrees) {
    CreaseSplitResult result;
    // Empty input or incomplete triples give an empty result; the code below relies on whole
    // triples.
    if (positions.empty() || indices.empty() || positions.size() % 3 != 0 || indices.size() % 3 != 0) return result;

    const std::size_t vertexCount = positions.size() / 3;
    const FaceNormals faces = FaceNormalsOf(positions, indices, vertexCount);
    const IncidentTriangles incident = IncidentTrianglesOf(indices, vertexCount);

    // The cosine falls as the angle grows, so a wider crease lowers the threshold and joins more
    // faces. 35 degrees gives about 0.819.
    const float threshold = std::cos(creaseAngleDegrees * 0.017453292f);
    // Room for one output vertex per input vertex, 6 floats for every 3; splits grow it further. A
    // cube with 8 shared corners ends up with 24 vertices at 35 degrees.
    result.vertexData.reserve(2 * positions.size());
    std::vector<std::uint32_t> cornerVertex(indices.size(), kUnset);
    // The splitter holds references to these locals, so they have to outlive it.
    VertexSplitter splitter(positions, indices, faces, threshold, result, cornerVertex);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        const std::size_t count = incident.offsets[v + 1] - incident.offsets[v];
        // A vertex no triangle uses gets no output vertex, so output numbers can differ from input
        // numbers even without a crease.
        if (count > 0) splitter.Split(v, incident.triangles.data() + incident.offsets[v], count);
    }
    ResolveCorners(positions, indices, cornerVertex, result);
    return result;
}

MeshData DisplayMeshFor(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices) {
    MeshData display;
    CreaseSplitResult split = SplitByCreaseAngle(positions, indices, kDisplayCreaseAngle);
    display.vertexData = std::move(split.vertexData);
    display.indices = std::move(split.indices);
    return display;
}
