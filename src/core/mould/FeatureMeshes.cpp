/*
 * Turns feature records into preview geometry: indexed triangle meshes for the solids and flat
 * vertex lists for paths and outlines. The round solids all go through BuildFrustumMesh, where a
 * draft of zero gives a cylinder, while vents become rectangular bars. The functions only read the
 * records, so derived fields such as attach points, vent paths and corners must be up to date
 * before the call; flags such as hasPath decide whether they are used. Solids too small to draw
 * give an empty result instead of an error.
 */
#include "mould/FeatureMeshes.h"

#include <algorithm>
#include <cmath>

#include "mould/Cutters.h"
#include "geometry/ViewMath.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A vertex is six floats, position then normal, which is why the builders get the next vertex
// index from vertexData.size() / 6.
void PushVertex(MeshData& mesh, Vec3 p, Vec3 n) {
    mesh.vertexData.insert(mesh.vertexData.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// The basis perpendicular to a unit axis that the frustum and the sprue circle share.
void AxisBasis(Vec3 a, Vec3& u, Vec3& w) {
    // The reference must not be parallel to the axis, or the projection below would shrink to
    // zero. Once |a.x| reaches 0.9, |a.y| is at most about 0.44, so Y is a sound substitute.
    const Vec3 ref = std::abs(a.x) < 0.9f ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{0.0f, 1.0f, 0.0f};
    u = Normalize(ref - a * Dot(a, ref));
    w = Cross(a, u);
}

void PushLine(std::vector<float>& lines, Vec3 a, Vec3 b) {
    for (float v : {a.x, a.y, a.z, b.x, b.y, b.z}) lines.push_back(v);
}

}  // namespace

// The two side rings come first, then each cap adds a centre and a ring of its own, because a cap
// needs flat normals where the sides have radial or slanted ones. The radius at p1 is not passed
// in: it follows from the draft and the length.
MeshData BuildFrustumMesh(Point3 p0, Point3 p1, float r0, float draftAngleDeg) {
    MeshData mesh;
    const Vec3 a0 = p0, a1 = p1;
    const float length = Length(a1 - a0);
    // Must come before the division by length below; coincident ends have no axis.
    if (length < 1e-6f || r0 < 1e-6f) return mesh;
    const Vec3 a = (a1 - a0) * (1.0f / length);
    Vec3 u, w;
    AxisBasis(a, u, w);
    const float k = DraftTangent(draftAngleDeg);
    // With r0 = 2, k = 0.02 and a length of 50, the far radius is 3.
    const float r1 = r0 + k * length;
    const int n = kFrustumSegments;
    auto direction = [&](int j) {
        const float theta = kTwoPi * static_cast<float>(j) / static_cast<float>(n);
        return u * std::cos(theta) + w * std::sin(theta);
    };
    for (int ring = 0; ring < 2; ++ring) {
        const Vec3 centre = ring == 0 ? a0 : a1;
        const float r = ring == 0 ? r0 : r1;
        for (int j = 0; j < n; ++j) {
            const Vec3 e = direction(j);
            // The side moves outwards by k per unit along the axis, so its normal leans back
            // towards the start by the same k; at k = 0 it is purely radial.
            PushVertex(mesh, centre + e * r, Normalize(e - a * k));
        }
    }
    for (int j = 0; j < n; ++j) {
        // The start ring holds vertices 0 to n - 1 and the end ring n to 2n - 1; the modulo joins
        // the last segment to the first.
        const auto jj = static_cast<std::uint32_t>(j), nn = static_cast<std::uint32_t>((j + 1) % n);
        const auto ring = static_cast<std::uint32_t>(n);
        mesh.indices.insert(mesh.indices.end(), {jj, ring + jj, ring + nn, jj, ring + nn, nn});
    }
    for (int cap = 0; cap < 2; ++cap) {
        const Vec3 centre = cap == 0 ? a0 : a1;
        const float r = cap == 0 ? r0 : r1;
        const Vec3 normal = cap == 0 ? a * -1.0f : a;
        const auto base = static_cast<std::uint32_t>(mesh.vertexData.size() / 6);
        PushVertex(mesh, centre, normal);
        for (int j = 0; j < n; ++j) PushVertex(mesh, centre + direction(j) * r, normal);
        // The rings run counter-clockwise about the axis, so the start cap, whose normal is
        // opposite, takes its rim vertices in reverse.
        const bool swap = Dot(a, normal) < 0.0f;
        for (int j = 0; j < n; ++j) {
            const std::uint32_t rj = base + 1 + static_cast<std::uint32_t>(j);
            const std::uint32_t rn = base + 1 + static_cast<std::uint32_t>((j + 1) % n);
            if (swap)
                mesh.indices.insert(mesh.indices.end(), {base, rn, rj});
            else
                mesh.indices.insert(mesh.indices.end(), {base, rj, rn});
        }
    }
    return mesh;
}

MeshData BuildVentMesh(const Vent& vent, float width, float height, float overrunStart, float overrunEnd) {
    MeshData mesh;
    if (!vent.hasPath) return mesh;
    const Vec3 start = vent.pathStart, end = vent.pathEnd;
    const float dx = end.x - start.x, dz = end.z - start.z;
    const float horizontal = std::sqrt(dx * dx + dz * dz);
    // The bar is oriented by its direction in plan alone, so a vertical path has none and gives no
    // mesh.
    if (horizontal < 1e-6f) return mesh;
    const Vec3 d{dx / horizontal, 0.0f, dz / horizontal};
    const Vec3 p{d.z, 0.0f, -d.x};  // horizontal, across the bar
    const Vec3 up{0.0f, 1.0f, 0.0f};
    // The overruns extend the bar horizontally, each end keeping the height of its path point.
    const Vec3 s = start - d * overrunStart;
    const Vec3 e = end + d * overrunEnd;
    const float hw = width / 2.0f, hh = height / 2.0f;
    // Corner c of the cross-section at point q: (±p, ±up).
    auto corner = [&](Vec3 q, float sp, float su) { return q + p * (sp * hw) + up * (su * hh); };
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 dd, Vec3 normal) {
        // Wind the quad so that it faces along `normal`.
        const auto base = static_cast<std::uint32_t>(mesh.vertexData.size() / 6);
        // Exchanging the second and fourth corners reverses the winding but keeps the outline, so
        // the calls below may go round a face either way, as long as they follow its edge.
        if (Dot(Cross(b - a, c - a), normal) < 0.0f) std::swap(b, dd);
        for (const Vec3& v : {a, b, c, dd}) PushVertex(mesh, v, normal);
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    quad(corner(e, -1, -1), corner(e, 1, -1), corner(e, 1, 1), corner(e, -1, 1), d);             // end
    quad(corner(s, -1, -1), corner(s, 1, -1), corner(s, 1, 1), corner(s, -1, 1), d * -1.0f);     // start
    quad(corner(s, 1, -1), corner(e, 1, -1), corner(e, 1, 1), corner(s, 1, 1), p);               // +p side
    quad(corner(s, -1, -1), corner(e, -1, -1), corner(e, -1, 1), corner(s, -1, 1), p * -1.0f);   // -p side
    quad(corner(s, -1, 1), corner(e, -1, 1), corner(e, 1, 1), corner(s, 1, 1), up);              // top
    quad(corner(s, -1, -1), corner(e, -1, -1), corner(e, 1, -1), corner(s, 1, -1), up * -1.0f);  // bottom
    return mesh;
}

// Takes the width from the edge between corners 0 and 1 and the height from the edge between 1 and
// 2. The other overload still checks hasPath.
MeshData BuildVentMesh(const Vent& vent) {
    if (!vent.hasCorners) return {};
    const Vec3 c0 = vent.corners[0], c1 = vent.corners[1], c2 = vent.corners[2];
    return BuildVentMesh(vent, Length(c0 - c1), Length(c2 - c1), vent.overrunStart, vent.overrunEnd);
}

std::vector<float> SpruePathLines(const Sprue& s) {
    std::vector<float> lines;
    if (s.hasSprue) PushLine(lines, {s.pathStartX, s.pathStartY, s.pathStartZ}, {s.pathEndX, s.pathEndY, s.pathEndZ});
    return lines;
}

std::vector<float> SprueCircleLines(const Sprue& s) {
    std::vector<float> lines;
    if (!s.hasSprue) return lines;
    const Vec3 start{s.pathStartX, s.pathStartY, s.pathStartZ};
    const Vec3 axis = Vec3{s.pathEndX, s.pathEndY, s.pathEndZ} - start;
    // A path without length has no direction, so the circle then lies horizontal, about a downward
    // axis.
    const Vec3 a = Length(axis) > 1e-6f ? Normalize(axis) : Vec3{0.0f, -1.0f, 0.0f};
    Vec3 u, w;
    AxisBasis(a, u, w);
    auto point = [&](int k) {
        const float theta = kTwoPi * static_cast<float>(k) / static_cast<float>(kFrustumSegments);
        return start + (u * std::cos(theta) + w * std::sin(theta)) * s.radius;
    };
    // The last segment ends at a full turn, which closes the circle.
    for (int k = 0; k < kFrustumSegments; ++k) PushLine(lines, point(k), point(k + 1));
    return lines;
}

// The lines form a star: each runner point is joined straight to the parting point, not to its
// neighbour.
std::vector<float> RunnerPathLines(const FeatureSet& f) {
    std::vector<float> lines;
    if (!f.sprue.hasPartingPoint) return lines;
    const Vec3 parting{f.sprue.partingPosX, f.sprue.partingPosY, f.sprue.partingPosZ};
    for (const RunnerPoint& r : f.runnerPoints) PushLine(lines, parting, {r.pointX, r.pointY, r.pointZ});
    return lines;
}

std::vector<float> GatePathLines(const FeatureSet& f) {
    std::vector<float> lines;
    for (const Gate& g : f.gates)
        if (g.hasAttachPoint) PushLine(lines, {g.posX, g.posY, g.posZ}, g.attachPoint);
    return lines;
}

std::vector<float> VentPathLines(const FeatureSet& f) {
    std::vector<float> lines;
    for (const Vent& v : f.vents)
        if (v.hasPath) PushLine(lines, v.pathStart, v.pathEnd);
    return lines;
}

std::vector<float> VentFootprintLines(const FeatureSet& f) {
    std::vector<float> lines;
    for (const Vent& v : f.vents) {
        if (!v.hasCorners) continue;
        // The modulo draws the closing edge from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i) PushLine(lines, v.corners[i], v.corners[(i + 1) % 4]);
    }
    return lines;
}

SprueMeshes BuildSprueMeshes(const Sprue& s) {
    SprueMeshes meshes;
    if (!s.hasSprue) return meshes;
    const Vec3 start{s.pathStartX, s.pathStartY, s.pathStartZ}, end{s.pathEndX, s.pathEndY, s.pathEndZ};
    meshes.body = BuildFrustumMesh(start, end, s.radius, s.draftAngleDeg);
    if (!s.isDirectInjection && s.coldSlugDepth > 1e-6f) {
        const float length = Length(end - start);
        const Vec3 slugEnd = end + Normalize(end - start) * s.coldSlugDepth;
        // The slug is a cylinder that starts with the radius the tapered body has reached at its
        // end, so the two meet without a step.
        meshes.coldSlug = BuildFrustumMesh(end, slugEnd, s.radius + DraftTangent(s.draftAngleDeg) * length, 0.0f);
    }
    return meshes;
}

// Both lists get one entry per runner point, so the same index means the same point in each.
RunnerMeshes BuildRunnerMeshes(const FeatureSet& f, const MouldParameters& parameters) {
    RunnerMeshes meshes;
    if (!f.sprue.hasPartingPoint || f.runnerPoints.empty()) return meshes;
    const float r = parameters.runnerDiameter / 2.0f;
    const float c = parameters.runnerColdPlugDist;
    const Vec3 parting{f.sprue.partingPosX, f.sprue.partingPosY, f.sprue.partingPosZ};
    for (const RunnerPoint& point : f.runnerPoints) {
        const Vec3 p{point.pointX, point.pointY, point.pointZ};
        meshes.segments.push_back(BuildFrustumMesh(parting, p, r, 0.0f));
        // The plug carries on past the runner point in the runner's direction; an empty mesh holds
        // the place when there is none.
        meshes.coldPlugs.push_back(c > 1e-6f ? BuildFrustumMesh(p, p + Normalize(p - parting) * c, r, 0.0f)
                                             : MeshData{});
    }
    return meshes;
}

GateMeshes BuildGateMeshes(const FeatureSet& f, const MouldParameters& parameters) {
    GateMeshes meshes;
    const float rg = parameters.gateDiameter / 2.0f;
    const float angle = parameters.gateDraftAngle;
    const float rs = parameters.subRunnerDiameter / 2.0f;
    const float o = parameters.gateOverrun;
    const float k = DraftTangent(angle);
    for (const Gate& g : f.gates) {
        // Added before the checks that may skip the gate, so both lists stay aligned with the gate
        // records.
        meshes.gates.emplace_back();
        meshes.subRunners.emplace_back();
        if (!g.hasAttachPoint) continue;
        const Vec3 position{g.posX, g.posY, g.posZ};
        const Vec3 attach = g.attachPoint;
        const float length = Length(attach - position);
        if (length < 1e-6f) continue;
        const Vec3 u = (attach - position) * (1.0f / length);
        // The taper ends where its radius reaches the sub-runner's. Without draft, or with a gate
        // already as wide, it never gets there and one frustum covers the whole length.
        const bool bounded = k > 1e-6f && rg < rs;
        const float taper = bounded ? (rs - rg) / k : 0.0f;
        const Vec3 s0 = position - u * o;
        // Starting o before the gate position, the radius is reduced so that it is rg at the
        // position itself, unless the 0.01 floor applies. With rg = 0.5, k = 0.1 and o = 1 it
        // starts at 0.4.
        const float r0 = std::max(rg - k * o, 0.01f);
        if (!bounded || length <= taper) {
            meshes.gates.back() = BuildFrustumMesh(s0, attach, r0, angle);
        } else {
            // With rg = 0.5, rs = 2 and k = 0.1 the taper is 15 long, so a gate of length 20 gets
            // a 15 cone from its position and a 5 cylinder up to the attach point.
            const Vec3 m = position + u * taper;
            meshes.gates.back() = BuildFrustumMesh(s0, m, r0, angle);
            meshes.subRunners.back() = BuildFrustumMesh(m, attach, rs, 0.0f);
        }
    }
    return meshes;
}

// Each ejector is a cylinder running straight down in y from its position. The size is shared, so
// one that is too small empties the whole list.
std::vector<MeshData> BuildEjectorMeshes(const FeatureSet& f, const MouldParameters& parameters) {
    std::vector<MeshData> meshes;
    const float r = parameters.ejectorDiameter / 2.0f;
    const float length = parameters.ejectorLength;
    if (r < 1e-4f || length < 1e-4f) return meshes;
    for (const Ejector& e : f.ejectors)
        meshes.push_back(BuildFrustumMesh({e.posX, e.posY, e.posZ}, {e.posX, e.posY - length, e.posZ}, r, 0.0f));
    return meshes;
}
