/*
 * Checks and tidies an indexed triangle mesh held as flat arrays, three floats per vertex and
 * three indices per triangle. No state is kept between calls, and only the vertex compaction
 * changes its arguments. The closedness test leans on the degenerate-triangle test for its index
 * range check; the other routines work from indices and never look at shape. Edge and duplicate
 * searches sort their entries so that equal ones form runs, which a single pass then reads.
 */
#include "import/MeshTopology.h"

#include <algorithm>
#include <array>
#include <cmath>

// True for a repeated or out-of-range index, an edge shorter than 1e-7, or corners almost on one
// line. The index check comes first because the positions are read straight after it.
bool IsDegenerateTriangle(const std::vector<float>& positions, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const std::size_t n = positions.size() / 3;
    if (a == b || b == c || a == c || a >= n || b >= n || c >= n) return true;
    const std::uint32_t corner[3] = {a, b, c};
    double p[3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) p[k][j] = positions[3 * corner[k] + j];
    double longest = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double* u = p[k];
        const double* v = p[(k + 1) % 3];
        const double d =
            std::sqrt((v[0] - u[0]) * (v[0] - u[0]) + (v[1] - u[1]) * (v[1] - u[1]) + (v[2] - u[2]) * (v[2] - u[2]));
        // Negated so that a NaN length, for which every comparison is false, also counts as
        // degenerate.
        if (!(d >= 0.0000001)) return true;
        longest = std::max(longest, d);
    }
    const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
    const double magnitude = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    // The cross product's length is longest edge times height, so the limit scales with size: with
    // a longest edge of 10, the height over it must exceed 1e-11.
    return !(magnitude > 1e-12 * longest * longest);
}

// True when each directed edge occurs once and its reverse occurs too, so two oppositely running
// triangles meet at every edge. An empty mesh gives false.
bool IsClosedManifold(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices) {
    if (indices.size() < 3 || indices.size() % 3 != 0) return false;
    const std::size_t vertexCount = positions.size() / 3;
    // The edges leaving each vertex, grouped by vertex: every look-up below is into a short run
    // of a few neighbours instead of a search through all the mesh's edges (a million-triangle
    // mesh is checked several times faster so).
    std::vector<std::uint32_t> start(vertexCount + 1, 0);
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (IsDegenerateTriangle(positions, a, b, c)) return false;
        // Counted one slot up, so that the running sum turns counts 2, 1 into starts 0, 2, 3. The
        // degenerate test above has already kept the index in range.
        ++start[a + 1];
        ++start[b + 1];
        ++start[c + 1];
    }
    for (std::size_t v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
    // Write cursors that advance as neighbours are stored; start must stay intact for the look-ups
    // below.
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    std::vector<std::uint32_t> to(indices.size());
    for (std::size_t t = 0; t < indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) to[fill[indices[t + k]]++] = indices[t + (k + 1) % 3];
    for (std::size_t v = 0; v < vertexCount; ++v) {
        const auto first = to.begin() + start[v], last = to.begin() + start[v + 1];
        // Sorting serves both the duplicate check here and the binary search in the next loop.
        std::sort(first, last);
        if (std::adjacent_find(first, last) != last) return false;  // an edge used twice one way
    }
    for (std::size_t v = 0; v < vertexCount; ++v)
        for (std::uint32_t e = start[v]; e < start[v + 1]; ++e) {
            const std::uint32_t w = to[e];
            if (!std::binary_search(to.begin() + start[w], to.begin() + start[w + 1], static_cast<std::uint32_t>(v)))
                return false;  // an open edge
        }
    return true;
}

// Drops unreferenced vertices and renumbers the rest by first use: a lone triangle 7, 2, 5 becomes
// 0, 1, 2.
void CompactVertices(std::vector<float>& positions, std::vector<std::uint32_t>& indices) {
    const std::size_t n = positions.size() / 3;
    constexpr std::uint32_t kUnused = 0xFFFFFFFFu;
    std::vector<std::uint32_t> remap(n, kUnused);
    std::uint32_t next = 0;
    for (std::uint32_t& i : indices) {
        // Left as it is, and still out of range afterwards, since the vertex count can only
        // shrink.
        if (i >= n) continue;
        if (remap[i] == kUnused) remap[i] = next++;
        i = remap[i];
    }
    std::vector<float> compact(static_cast<std::size_t>(next) * 3);
    for (std::size_t v = 0; v < n; ++v) {
        if (remap[v] == kUnused) continue;
        std::copy_n(&positions[3 * v], 3, &compact[3 * static_cast<std::size_t>(remap[v])]);
    }
    positions.swap(compact);
}

// Winding is ignored: if triangles 0 and 3 are (5, 2, 9) and (9, 5, 2), both get the key 2, 5, 9
// and first[3] is 0. A triangle without an earlier twin maps to itself.
std::vector<std::uint32_t> FirstTriangleOnSameCorners(const std::vector<std::uint32_t>& indices) {
    const std::size_t count = indices.size() / 3;
    std::vector<std::array<std::uint32_t, 4>> keyed;  // sorted corners, then the triangle number
    keyed.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        std::array<std::uint32_t, 4> k = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2],
                                          static_cast<std::uint32_t>(t)};
        std::sort(k.begin(), k.begin() + 3);
        keyed.push_back(k);
    }
    // The triangle number breaks ties, so each run starts with its lowest one.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::uint32_t> first(count);
    for (std::size_t i = 0; i < keyed.size();) {
        std::size_t j = i + 1;
        while (j < keyed.size() && std::equal(keyed[j].begin(), keyed[j].begin() + 3, keyed[i].begin())) ++j;
        for (std::size_t k = i; k < j; ++k) first[keyed[k][3]] = keyed[i][3];
        i = j;
    }
    return first;
}

std::size_t CountNonManifoldEdges(const std::vector<std::uint32_t>& indices) {
    // Each use as the undirected edge (low, high) with its direction in the lowest bit.
    std::vector<std::pair<std::uint64_t, bool>> uses;
    uses.reserve(indices.size());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = indices[t + k], b = indices[t + (k + 1) % 3];
            if (a == b) continue;
            uses.emplace_back(EdgeKey(std::min(a, b), std::max(a, b)), a < b);
        }
    std::sort(uses.begin(), uses.end());
    std::size_t count = 0;
    for (std::size_t i = 0; i < uses.size();) {
        std::size_t j = i + 1;
        while (j < uses.size() && uses[j].first == uses[i].first) ++j;
        // Two uses are fine only in opposite directions: 3 to 8 with 8 to 3 passes, 3 to 8 twice
        // counts once. A single use, an open border, is not counted.
        if (j - i > 2 || (j - i == 2 && uses[i].second == uses[i + 1].second)) ++count;
        i = j;
    }
    return count;
}
