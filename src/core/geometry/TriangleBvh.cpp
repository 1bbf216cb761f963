/*
 * Groups triangles into nested boxes and walks them to find a hit the caller accepts. The
 * constructor computes centroids, then Build recursively rearranges `order` so that each leaf owns
 * one contiguous run of it. AnyHit starts at node 0, skips boxes the ray misses within its range,
 * and passes hits from Intersect to the caller until one is accepted. The mesh arrays are held by
 * reference, so changing them afterwards would leave the boxes out of step.
 */
#include "geometry/TriangleBvh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint32_t kLeafSize = 4;

}  // namespace

// Each index must name a vertex in `positions`. One or two trailing indices that complete no
// triangle are left out.
TriangleBvh::TriangleBvh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices)
    : positions(positions), indices(indices) {
    const std::uint32_t count = static_cast<std::uint32_t>(indices.size() / 3);
    std::vector<float> centroids(static_cast<size_t>(count) * 3);
    for (std::uint32_t t = 0; t < count; ++t) {
        order.push_back(t);
        for (int k = 0; k < 3; ++k) {
            float sum = 0.0f;
            for (int v = 0; v < 3; ++v) sum += positions[indices[3 * t + v] * 3 + k];
            centroids[3 * t + k] = sum / 3.0f;
        }
    }
    if (count > 0) {
        // Only an estimate: 10 triangles reserve 6 places but make 7 nodes, and the vector grows
        // when needed.
        nodes.reserve(2 * (count / kLeafSize + 1));
        Build(0, count, centroids);
    }
}

// Builds the subtree for order[begin, end) and returns the index of its top node.
std::uint32_t TriangleBvh::Build(std::uint32_t begin, std::uint32_t end, std::vector<float>& centroids) {
    const std::uint32_t index = static_cast<std::uint32_t>(nodes.size());
    // The slot is claimed before the children are built, which puts the root at 0, where AnyHit
    // starts. The values gather in a local copy because the recursion can reallocate `nodes` and
    // invalidate a reference into it.
    nodes.push_back({});
    Node node{};
    for (int k = 0; k < 3; ++k) {
        node.lo[k] = std::numeric_limits<float>::max();
        node.hi[k] = std::numeric_limits<float>::lowest();
    }
    // Bounds of the centroids alone, used to choose the split axis; the node's own box must
    // enclose whole triangles.
    float clo[3], chi[3];
    for (int k = 0; k < 3; ++k) {
        clo[k] = std::numeric_limits<float>::max();
        chi[k] = std::numeric_limits<float>::lowest();
    }
    for (std::uint32_t i = begin; i < end; ++i) {
        const std::uint32_t t = order[i];
        for (int v = 0; v < 3; ++v)
            for (int k = 0; k < 3; ++k) {
                const float p = positions[indices[3 * t + v] * 3 + k];
                node.lo[k] = std::min(node.lo[k], p);
                node.hi[k] = std::max(node.hi[k], p);
            }
        for (int k = 0; k < 3; ++k) {
            clo[k] = std::min(clo[k], centroids[3 * t + k]);
            chi[k] = std::max(chi[k], centroids[3 * t + k]);
        }
    }
    if (end - begin <= kLeafSize) {
        node.first = begin;
        node.count = end - begin;
        nodes[index] = node;
        return index;
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (chi[k] - clo[k] > chi[axis] - clo[axis]) axis = k;
    // Splitting by count, not position, makes both halves smaller even when all centroids
    // coincide, so the recursion ends: 9 triangles give 4 and 5, and the 5 give 2 and 3.
    const std::uint32_t mid = begin + (end - begin) / 2;
    // A full sort is not needed, only the smaller centroids before mid. Entries move only within
    // this range, so finished neighbouring leaves stay intact.
    std::nth_element(
        order.begin() + begin, order.begin() + mid, order.begin() + end,
        [&](std::uint32_t a, std::uint32_t b) { return centroids[3 * a + axis] < centroids[3 * b + axis]; });
    node.count = 0;
    node.first = Build(begin, mid, centroids);
    node.right = Build(mid, end, centroids);
    nodes[index] = node;
    return index;
}

// Moller-Trumbore in double precision; both sides of the triangle count.
bool TriangleBvh::Intersect(std::uint32_t triangle, const std::array<double, 3>& o, const std::array<double, 3>& d,
                            double& t) const {
    double p[3][3];
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k) p[v][k] = positions[indices[3 * triangle + v] * 3 + k];
    const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double h[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double a = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
    // Zero for a ray parallel to the plane or a triangle without area; the tiny limit merely
    // guards the division.
    if (std::fabs(a) < 1e-300) return false;
    const double f = 1.0 / a;
    const double s[3] = {o[0] - p[0][0], o[1] - p[0][1], o[2] - p[0][2]};
    const double u = f * (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]);
    if (u < 0.0 || u > 1.0) return false;
    const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const double v = f * (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]);
    if (v < 0.0 || u + v > 1.0) return false;
    // May be negative or out of range here; AnyHit checks it against its limits.
    t = f * (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]);
    return true;
}

bool TriangleBvh::AnyHit(const std::array<double, 3>& o, const std::array<double, 3>& d, double tMin, double tMax,
                         const std::function<bool(std::uint32_t, double)>& accept) const {
    if (nodes.empty()) return false;
    double inv[3];
    for (int k = 0; k < 3; ++k) inv[k] = d[k] != 0.0 ? 1.0 / d[k] : std::numeric_limits<double>::infinity();
    std::uint32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes[stack[--top]];
        double t0 = tMin, t1 = tMax;
        bool missed = false;
        for (int k = 0; k < 3 && !missed; ++k) {
            // A ray parallel to this pair of faces never crosses them, so only the origin decides.
            // Multiplying by the infinite inverse could give NaN for an origin lying on a face.
            if (d[k] == 0.0) {
                missed = o[k] < node.lo[k] || o[k] > node.hi[k];
                continue;
            }
            double a = (node.lo[k] - o[k]) * inv[k], b = (node.hi[k] - o[k]) * inv[k];
            // A negative direction meets the high face first: from 5 along -1, a box from 0 to 2
            // gives 5 and 3, swapped to enter at 3 and leave at 5.
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            missed = t0 > t1;
        }
        if (missed) continue;
        if (node.count > 0) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                double t;
                // The callback runs last, only for hits strictly inside the range; when it refuses
                // one, the search goes on.
                if (Intersect(order[i], o, d, t) && t > tMin && t < tMax && accept(order[i], t)) return true;
            }
        } else if (top + 2 <= 128) {
            // The left child is pushed last and so visited first. Halving reduces a 32-bit count
            // to a leaf in about 30 levels, each leaving one entry waiting, so the stack stays
            // well below 128.
            stack[top++] = node.right;
            stack[top++] = node.first;
        }
    }
    return false;
}
