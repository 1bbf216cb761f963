#include "import/CreaseSplit.h"

#include "records/MeshData.h"

#include <cmath>
#include <limits>

namespace {
constexpr std::uint32_t kUnset = std::numeric_limits<std::uint32_t>::max();
}

CreaseSplitResult SplitByCreaseAngle(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                     float creaseAngleDegrees) {
    CreaseSplitResult result;
    if (positions.empty() || indices.empty() || positions.size() % 3 != 0 || indices.size() % 3 != 0) return result;

    const std::size_t vertexCount = positions.size() / 3;
    const std::size_t triangleCount = indices.size() / 3;

    // Face normals, weighted by twice the triangle's area; degenerate or broken triangles
    // point up with no weight so they never bend a group's normal.
    std::vector<float> normals(3 * triangleCount);
    std::vector<float> weights(triangleCount, 0.0f);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        float* n = &normals[3 * t];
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
        if (len > 1e-20f) {
            n[0] = cx / len;
            n[1] = cy / len;
            n[2] = cz / len;
            weights[t] = len;
        }
    }

    // Incident triangle lists per vertex, in triangle order (compressed rows).
    std::vector<std::uint32_t> offsets(vertexCount + 1, 0);
    for (std::uint32_t i : indices)
        if (i < vertexCount) ++offsets[i + 1];
    for (std::size_t v = 0; v < vertexCount; ++v) offsets[v + 1] += offsets[v];
    std::vector<std::uint32_t> incident(offsets[vertexCount]);
    {
        std::vector<std::uint32_t> fill(offsets.begin(), offsets.end() - 1);
        for (std::size_t t = 0; t < triangleCount; ++t)
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t i = indices[3 * t + k];
                if (i < vertexCount) incident[fill[i]++] = static_cast<std::uint32_t>(t);
            }
    }

    const float threshold = std::cos(creaseAngleDegrees * 0.017453292f);
    result.vertexData.reserve(2 * positions.size());
    // Output vertex per triangle corner; a later group at the same vertex overwrites.
    std::vector<std::uint32_t> cornerVertex(indices.size(), kUnset);
    std::vector<char> visited;
    std::vector<std::uint32_t> stack, group;

    for (std::size_t v = 0; v < vertexCount; ++v) {
        const std::uint32_t* tris = incident.data() + offsets[v];
        const std::size_t count = offsets[v + 1] - offsets[v];
        if (count == 0) continue;
        visited.assign(count, 0);
        for (std::size_t start = 0; start < count; ++start) {
            if (visited[start]) continue;
            stack.assign(1, static_cast<std::uint32_t>(start));
            visited[start] = 1;
            group.clear();
            float sumF[3] = {0.0f, 0.0f, 0.0f};
            float weightSum = 0.0f;
            while (!stack.empty()) {
                const std::uint32_t q = stack.back();
                stack.pop_back();
                group.push_back(q);
                const float* nq = &normals[3 * tris[q]];
                for (std::size_t r = 0; r < count; ++r) {
                    if (visited[r]) continue;
                    const float* nr = &normals[3 * tris[r]];
                    if (nq[0] * nr[0] + nq[1] * nr[1] + nq[2] * nr[2] >= threshold) {
                        visited[r] = 1;
                        stack.push_back(static_cast<std::uint32_t>(r));
                    }
                }
                const float w = weights[tris[q]];
                sumF[0] += w * nq[0];
                sumF[1] += w * nq[1];
                sumF[2] += w * nq[2];
                weightSum += w;
            }
            float normal[3] = {0.0f, 0.0f, 1.0f};
            const float len = std::sqrt(sumF[0] * sumF[0] + sumF[1] * sumF[1] + sumF[2] * sumF[2]);
            if (weightSum > 0.0f && len > 1e-20f) {
                normal[0] = sumF[0] / len;
                normal[1] = sumF[1] / len;
                normal[2] = sumF[2] / len;
            }
            const auto outVertex = static_cast<std::uint32_t>(result.vertexData.size() / 6);
            const float* p = &positions[3 * v];
            result.vertexData.insert(result.vertexData.end(), {p[0], p[1], p[2], normal[0], normal[1], normal[2]});
            for (std::uint32_t q : group) {
                const std::size_t t = tris[q];
                for (int k = 0; k < 3; ++k)
                    if (indices[3 * t + k] == v) cornerVertex[3 * t + k] = outVertex;
            }
        }
    }

    result.indices.resize(indices.size());
    for (std::size_t c = 0; c < indices.size(); ++c) {
        const std::uint32_t i = indices[c];
        if (i >= vertexCount) {
            result.indices[c] = 0;
        } else if (cornerVertex[c] != kUnset) {
            result.indices[c] = cornerVertex[c];
        } else {
            const float* p = &positions[3 * i];
            result.indices[c] = static_cast<std::uint32_t>(result.vertexData.size() / 6);
            result.vertexData.insert(result.vertexData.end(), {p[0], p[1], p[2], 0.0f, 0.0f, 1.0f});
        }
    }
    return result;
}

MeshData DisplayMeshFor(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices) {
    MeshData display;
    CreaseSplitResult split = SplitByCreaseAngle(positions, indices, kDisplayCreaseAngle);
    display.vertexData = std::move(split.vertexData);
    display.indices = std::move(split.indices);
    return display;
}
