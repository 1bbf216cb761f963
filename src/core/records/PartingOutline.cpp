#include "records/PartingOutline.h"

#include <algorithm>
#include <cmath>

#include "records/ModelObject.h"
#include "geometry/ViewMath.h"

namespace {
// True for a strict left turn o -> a -> b. Turns within float noise of a straight line
// (sections of rotated halves land a hair off the line) count as straight, so the hull keeps
// no collinear points.
bool LeftTurn(const Point2& o, const Point2& a, const Point2& b) {
    const double ax = double(a.first) - o.first, az = double(a.second) - o.second;
    const double bx = double(b.first) - o.first, bz = double(b.second) - o.second;
    const double cross = ax * bz - az * bx;
    const double scale = std::sqrt((ax * ax + az * az) * (bx * bx + bz * bz));
    return cross > 1e-6 * scale;
}
}  // namespace

std::vector<Point2> ConvexHull2D(std::vector<Point2> points) {
    if (points.size() < 3) return points;
    std::sort(points.begin(), points.end());
    std::vector<Point2> hull;
    hull.reserve(points.size() * 2);
    for (const Point2& p : points) {
        while (hull.size() >= 2 && !LeftTurn(hull[hull.size() - 2], hull.back(), p)) hull.pop_back();
        hull.push_back(p);
    }
    const size_t lowerSize = hull.size() + 1;
    for (size_t i = points.size() - 1; i-- > 0;) {
        const Point2& p = points[i];
        while (hull.size() >= lowerSize && !LeftTurn(hull[hull.size() - 2], hull.back(), p)) hull.pop_back();
        hull.push_back(p);
    }
    hull.pop_back();  // the closing duplicate of the first point
    return hull;
}

std::vector<Point2> BuildPartingOutline(const std::vector<ModelObject>& halves) {
    constexpr float kOnPlane = 0.1f;
    std::vector<Point2> points;
    for (const ModelObject& half : halves) {
        if (half.positions.empty() || half.indices.empty()) continue;
        const Mat4 m = PlacementMatrix(SolidPlacement(half));
        const size_t vertexCount = half.positions.size() / 3;
        for (size_t t = 0; t + 2 < half.indices.size(); t += 3) {
            Vec3 v[3];
            int side[3];  // -1 below, +1 above, 0 on the plane
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t idx = half.indices[t + k];
                if (idx >= vertexCount) {
                    valid = false;
                    break;
                }
                v[k] = TransformPoint(
                    m, {half.positions[idx * 3], half.positions[idx * 3 + 1], half.positions[idx * 3 + 2]});
                side[k] = v[k].y < -kOnPlane ? -1 : (v[k].y > kOnPlane ? 1 : 0);
            }
            if (!valid) continue;
            if (side[0] == side[1] && side[1] == side[2] && side[0] != 0) continue;
            for (int k = 0; k < 3; ++k) {
                if (side[k] == 0) points.emplace_back(v[k].x, v[k].z);
                const int n = (k + 1) % 3;
                if (side[k] * side[n] == -1) {
                    const float t0 = -v[k].y / (v[n].y - v[k].y);
                    points.emplace_back(v[k].x + (v[n].x - v[k].x) * t0, v[k].z + (v[n].z - v[k].z) * t0);
                }
            }
        }
    }
    if (points.size() < 3) return {};
    std::vector<Point2> hull = ConvexHull2D(std::move(points));
    // All points on one line (or one spot) enclose nothing.
    if (hull.size() < 3) return {};
    return hull;
}
