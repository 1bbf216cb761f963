/*
 * Sorts the triangles of a part by how they leave the mould and sums the area of each class.
 * AnalysePartDraft first has WorldMesh place the part, because the parting plane is y = 0 in world
 * coordinates, and then passes the mesh to AnalyseDraft. That computes the normals of the whole
 * mesh, classifies each triangle by its angle to the pull, and casts a ray to find triangles shut
 * in by other faces. Outward winding is essential throughout, as a reversed normal turns a drafted
 * face into an undercut.
 */
#include "mould/DraftAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/TriangleBvh.h"
#include "geometry/ViewMath.h"
#include "scene/ModelObject.h"

namespace {

using V3 = std::array<double, 3>;

V3 Vertex(const std::vector<float>& p, std::uint32_t i) { return {p[3 * i], p[3 * i + 1], p[3 * i + 2]}; }
V3 Sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

DraftResult AnalyseDraft(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         float requiredDegrees) {
    DraftResult result;
    const size_t count = indices.size() / 3;
    // Entries start as Drafted and keep that value when the mesh has a bad index or a triangle has
    // no area; neither adds to the area sums.
    result.classes.assign(count, DraftClass::Drafted);
    const size_t vertexCount = positions.size() / 3;
    for (std::uint32_t i : indices)
        if (i >= vertexCount) return result;  // a broken mesh is not analysed
    if (count == 0) return result;

    // Offsets scale with the part: a thousandth of a micrometre on a 100 mm part.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (size_t v = 0; v < vertexCount; ++v)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], static_cast<double>(positions[3 * v + k]));
            hi[k] = std::max(hi[k], static_cast<double>(positions[3 * v + k]));
        }
    const double diagonal =
        std::max(1e-3, std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                 (hi[2] - lo[2]) * (hi[2] - lo[2])));
    const double offset = 1e-5 * diagonal;     // the ray starts this far off the surface
    // The ray's origin lies at most two offsets above the triangle's plane, well below this limit
    // of ten, so the lift alone cannot make a neighbour count as a trap.
    const double clearance = 1e-4 * diagonal;  // a hit this close to the triangle's own plane is its neighbour
    const double sideTolerance = 1e-9 * diagonal;
    // Sines are compared instead of angles, which gives the same order without an asin per
    // triangle; 1 degree becomes about 0.01745. With a requirement of 0 no triangle can be
    // NeedsDraft.
    const double required = std::sin(std::clamp(static_cast<double>(requiredDegrees), 0.0, 90.0) * M_PI / 180.0);

    std::vector<V3> normals(count);
    std::vector<double> areas(count);
    // Normals are needed for the whole mesh before the main loop, because the ray filter looks up
    // the normal of whichever triangle is hit. A triangle without area keeps a zero normal, which
    // the filter never takes for a trap.
    for (size_t t = 0; t < count; ++t) {
        const V3 a = Vertex(positions, indices[3 * t]), b = Vertex(positions, indices[3 * t + 1]),
                 c = Vertex(positions, indices[3 * t + 2]);
        V3 n = Cross(Sub(b, a), Sub(c, a));
        const double length = std::sqrt(Dot(n, n));
        areas[t] = 0.5 * length;
        if (length > 0.0)
            for (double& x : n) x /= length;
        normals[t] = n;
    }

    const TriangleBvh bvh(positions, indices);
    for (size_t t = 0; t < count; ++t) {
        if (areas[t] <= 0.0) continue;  // no area, no class that matters
        const V3 a = Vertex(positions, indices[3 * t]), b = Vertex(positions, indices[3 * t + 1]),
                 c = Vertex(positions, indices[3 * t + 2]);
        const V3 centroid = {(a[0] + b[0] + c[0]) / 3.0, (a[1] + b[1] + c[1]) / 3.0, (a[2] + b[2] + c[2]) / 3.0};
        const V3& n = normals[t];
        // A face lying in the parting plane is released by the half it faces.
        double pull;
        // The centroid alone picks the side, so a triangle crossing the plane is judged by one
        // pull only. One lying in the plane and facing down gets pull -1 and sine 1, hence
        // Drafted.
        if (centroid[1] > sideTolerance)
            pull = 1.0;
        else if (centroid[1] < -sideTolerance)
            pull = -1.0;
        else
            pull = n[1] >= 0.0 ? 1.0 : -1.0;
        const double sine = n[1] * pull;  // n . d
        DraftClass cls;
        if (sine >= required)
            cls = DraftClass::Drafted;
        else if (sine <= -required)
            cls = DraftClass::Undercut;
        else
            cls = DraftClass::NeedsDraft;

        // A triangle that is an undercut by its angle needs no ray, as the ray could only confirm
        // the class.
        if (cls != DraftClass::Undercut) {
            // The start is shifted along the normal and also along the pull, so a ray running
            // along a vertical wall begins clear of it.
            const V3 origin = {centroid[0] + n[0] * offset, centroid[1] + n[1] * offset + pull * offset,
                               centroid[2] + n[2] * offset};
            const V3 direction = {0.0, pull, 0.0};
            const double planeOffset = Dot(n, centroid);
            const bool trapped = bvh.AnyHit(origin, direction, 0.0, 1e300, [&](std::uint32_t hit, double s) {
                if (hit == t) return false;
                // The ray enters the part through a face turned against it, clear of this
                // triangle's own plane (a flat neighbour of a slightly negative wall is no trap).
                if (normals[hit][1] * pull >= 0.0) return false;
                // Faces more than about 8 degrees apart cannot be one flat surface, so the hit
                // counts at once. Nearly parallel ones must also be hit farther than the clearance
                // from this triangle's plane.
                if (Dot(normals[hit], n) < 0.99) return true;
                const V3 p = {origin[0], origin[1] + pull * s, origin[2]};
                return std::fabs(Dot(n, p) - planeOffset) > clearance;
            });
            if (trapped) cls = DraftClass::Undercut;
        }
        result.classes[t] = cls;
        (cls == DraftClass::Drafted      ? result.areas.drafted
         : cls == DraftClass::NeedsDraft ? result.areas.needsDraft
                                         : result.areas.undercut) += areas[t];
    }
    return result;
}

void WorldMesh(const ModelObject& part, std::vector<float>& positions, std::vector<std::uint32_t>& indices) {
    const Mat4 m = PlacementMatrix(part.placement);
    positions.resize(part.positions.size());
    for (size_t v = 0; v + 2 < part.positions.size(); v += 3) {
        const Vec3 p = TransformPoint(m, {part.positions[v], part.positions[v + 1], part.positions[v + 2]});
        positions[v] = p.x;
        positions[v + 1] = p.y;
        positions[v + 2] = p.z;
    }
    indices = part.indices;
    // A negative determinant means the placement mirrors the part, which reverses the winding;
    // swapping two corners of each triangle makes the normals point outwards again.
    if (Determinant3(m) < 0.0f)
        for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
}

DraftResult AnalysePartDraft(const ModelObject& part, float requiredDegrees) {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    WorldMesh(part, positions, indices);
    return AnalyseDraft(positions, indices, requiredDegrees);
}
