#pragma once
// A bounding volume hierarchy over a triangle soup for ray queries: boxes split at the median
// centroid along their longest axis, leaves of a few triangles. Built once, read-only after.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TriangleBvh {
public:
    // `positions` holds x, y, z per vertex; `indices` three vertices per triangle. Both must outlive
    // the hierarchy.
    TriangleBvh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices);

    // True when the ray origin + t * direction, t in (tMin, tMax), meets a triangle for which
    // `accept(triangle, t)` holds. Hits are visited in no particular order.
    bool AnyHit(const std::array<double, 3>& origin, const std::array<double, 3>& direction, double tMin, double tMax,
                const std::function<bool(std::uint32_t triangle, double t)>& accept) const;

    std::size_t TriangleCount() const { return order.size(); }

private:
    struct Node {
        float lo[3], hi[3];
        std::uint32_t first;  // leaf: first entry of `order`; inner: index of the left child
        std::uint32_t count;  // leaf: triangle count; inner: 0 (the right child follows the left's subtree)
        std::uint32_t right;
    };
    std::uint32_t Build(std::uint32_t begin, std::uint32_t end, std::vector<float>& centroids);
    bool Intersect(std::uint32_t triangle, const std::array<double, 3>& o, const std::array<double, 3>& d,
                   double& t) const;

    const std::vector<float>& positions;
    const std::vector<std::uint32_t>& indices;
    std::vector<std::uint32_t> order;
    std::vector<Node> nodes;
};
