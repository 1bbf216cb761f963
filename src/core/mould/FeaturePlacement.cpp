/*
 * Turns pointer rays and surface hits into feature records, and derives the sprue from the
 * selected injection point. Picks run through NearestHit or the parting-plane section, and their
 * SurfaceHit goes into AttachToPart, which stores it in world and part coordinates. Edits change
 * the records in the SceneDocument first and then refresh what hangs on them: vents against the
 * outline, gate links against the sprue and runner points. That order matters, because the refresh
 * reads the lists just changed. PlaceSprue needs a selected injection point, and
 * SelectInjectionPoint clears the old sprue, so selecting comes before placing.
 */
#include "mould/FeaturePlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mould/FeatureGeometry.h"
#include "mould/FeatureKindOps.h"
#include "records/HalfSlots.h"
#include "records/Alignment.h"

namespace {

// Does no bounds check, so the index must come from a triangle that passed TriangleValid or that
// PickModelTriangle returned. Index 4 reads floats 12, 13 and 14.
Vec3 Vertex(const ModelObject& model, std::uint32_t index) {
    const size_t i = static_cast<size_t>(index) * 3;
    return {model.positions[i], model.positions[i + 1], model.positions[i + 2]};
}

// `t` is the offset of the triangle's first index, not its number, and the caller makes sure that
// t + 2 is still inside `indices`. A triangle naming a vertex past the end must be skipped before
// Vertex reads it.
bool TriangleValid(const ModelObject& model, size_t t) {
    const size_t count = model.positions.size() / 3;
    return model.indices[t] < count && model.indices[t + 1] < count && model.indices[t + 2] < count;
}

// n' = (M^-1)^T n for the upper 3x3 of `m` given its inverse.
Vec3 InverseTransposeTimes(const Mat4& inverse, Vec3 n) {
    // A point transform here sums over the first index of `at` (see ProjectToPixels), so summing
    // over the second one applies the transpose without building it. TransposeTimes relies on this
    // too, by passing the matrix itself in place of its inverse.
    return {inverse.at(0, 0) * n.x + inverse.at(0, 1) * n.y + inverse.at(0, 2) * n.z,
            inverse.at(1, 0) * n.x + inverse.at(1, 1) * n.y + inverse.at(1, 2) * n.z,
            inverse.at(2, 0) * n.x + inverse.at(2, 1) * n.y + inverse.at(2, 2) * n.z};
}

// M^T n for the upper 3x3 of `m`.
Vec3 TransposeTimes(const Mat4& m, Vec3 n) { return InverseTransposeTimes(m, n); }

// The defaults mean no hit: any finite distance beats infinity, and `model` stays -1 until a part
// is struck.
struct RayHit {
    float distance = std::numeric_limits<float>::infinity();
    Vec3 point;
    Vec3 normal;
    int model = -1;
};

// The nearest hit over all parts with a world distance below `maxDistance`, with the normal of
// the hit triangle in world space.
bool NearestHit(const std::vector<ModelObject>& models, Vec3 origin, Vec3 direction, float maxDistance, RayHit& best) {
    best = RayHit{};
    for (size_t k = 0; k < models.size(); ++k) {
        const ModelObject& model = models[k];
        float distance = 0.0f;
        Vec3 world;
        const int t = PickModelTriangle(model, {origin, direction}, distance, false, &world);
        // Both limits are strict, so of two parts at the same distance the one earlier in the list
        // wins, and a hit at exactly `maxDistance` does not count.
        if (t < 0 || distance >= best.distance || distance >= maxDistance) continue;
        Mat4 inverse;
        InvertMatrix(ModelMatrix(model), inverse);  // succeeded for the hit
        const size_t i = static_cast<size_t>(t) * 3;
        const Vec3 a = Vertex(model, model.indices[i]);
        const Vec3 b = Vertex(model, model.indices[i + 1]);
        const Vec3 c = Vertex(model, model.indices[i + 2]);
        best.distance = distance;
        best.point = world;
        // The edges are taken in the part's own frame, so their cross product has to go through
        // the inverse transpose; with uneven scaling the plain matrix would tilt it off the face.
        // The side it points to follows from the winding, which is why PickSurface may turn it
        // round.
        best.normal = Normalize(InverseTransposeTimes(inverse, Cross(b - a, c - a)));
        best.model = static_cast<int>(k);
    }
    return best.model >= 0;
}

// Nearest point of segment a..b to (x, z) in XZ; squared length below 1e-10 gives a.
Vec3 NearestOnSegmentXZ(Vec3 a, Vec3 b, float x, float z) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    // Guards the division below when both ends coincide. The ends passed in are already flattened
    // to y = 0, so returning `a` as it is fits the other result.
    if (len2 < 1e-10f) return a;
    const float t = std::clamp(((x - a.x) * dx + (z - a.z) * dz) / len2, 0.0f, 1.0f);
    return {a.x + t * dx, 0.0f, a.z + t * dz};
}

// The point of segment a..b nearest to the ray's line (parameter clamped to [0, 1]); a degenerate
// segment or one parallel to the ray gives its start.
Vec3 SegmentPointNearestRay(Vec3 a, Vec3 b, const Ray& ray) {
    const Vec3 e = b - a;
    const Vec3 d = ray.direction;
    const float ee = Dot(e, e);
    if (ee < 1e-10f) return a;
    const float dd = Dot(d, d), de = Dot(d, e);
    // This is |d|²|e|² times the squared sine of the angle between the two, so it goes to zero as
    // they become parallel and no single nearest point exists.
    const float denominator = dd * ee - de * de;
    if (denominator < 1e-10f) return a;
    const Vec3 w0 = ray.origin - a;
    // Solves for the closest points of two lines and keeps the segment's parameter; `dd` stays in
    // the formula, so the direction need not have unit length. For a segment from (0, 0, 0) to
    // (10, 0, 0) and a ray going down from (4, 5, 0), the numerator is 40 and the denominator 100,
    // so t = 0.4 gives (4, 0, 0).
    const float t = std::clamp((dd * Dot(e, w0) - de * Dot(d, w0)) / denominator, 0.0f, 1.0f);
    return a + e * t;
}

// Window pixel of a world point; false behind the eye.
bool ProjectToPixels(const PointerView& view, Vec3 p, float& px, float& py) {
    const Mat4& m = view.viewProj;
    const float cx = m.at(0, 0) * p.x + m.at(1, 0) * p.y + m.at(2, 0) * p.z + m.at(3, 0);
    const float cy = m.at(0, 1) * p.x + m.at(1, 1) * p.y + m.at(2, 1) * p.z + m.at(3, 1);
    const float cw = m.at(0, 3) * p.x + m.at(1, 3) * p.y + m.at(2, 3) * p.z + m.at(3, 3);
    // Must come before the divisions: w near zero would blow up, and a negative w would mirror a
    // point behind the eye into the window.
    if (cw <= 1e-6f) return false;
    px = (cx / cw * 0.5f + 0.5f) * static_cast<float>(view.width);
    // Pixels count down from the top while clip y points up, hence the flip. In a view 600 high, y
    // = 0.5 after the division gives (1 - 0.75) · 600 = 150.
    py = (1.0f - (cy / cw * 0.5f + 0.5f)) * static_cast<float>(view.height);
    return true;
}

Vec3 PartingPoint(const Sprue& s) { return {s.partingPosX, s.partingPosY, s.partingPosZ}; }

// Also turns away the -1 that NearestFeature returns for none, so that result can be handed to the
// move and remove functions and changes nothing.
bool ValidIndex(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

}  // namespace

bool PickSurface(const std::vector<ModelObject>& models, const Ray& ray, SurfaceHit& hit) {
    RayHit best;
    if (!NearestHit(models, ray.origin, ray.direction, std::numeric_limits<float>::infinity(), best)) return false;
    hit.point = best.point;
    // A normal pointing along the ray faces away from the viewer and is reversed; one exactly
    // across the ray is kept as it is.
    hit.normal = Dot(best.normal, ray.direction) > 0.0f ? best.normal * -1.0f : best.normal;
    hit.modelIndex = best.model;
    return true;
}

bool RaycastModels(const std::vector<ModelObject>& models, Vec3 origin, Vec3 direction, float maxDistance,
                   Vec3& point) {
    RayHit best;
    if (!NearestHit(models, origin, direction, maxDistance, best)) return false;
    point = best.point;
    return true;
}

bool RayToPartingPlane(const Ray& ray, Vec3& point) {
    if (std::abs(ray.direction.y) < 1e-6f) return false;
    // Solves origin.y + t · direction.y = 0. From y = 10 with a direction y of -0.5, t is 20; an
    // origin on the plane gives 0 and is accepted.
    const float t = -ray.origin.y / ray.direction.y;
    if (t < 0.0f) return false;
    point = ray.origin + ray.direction * t;
    return true;
}

bool HitPartingEdge(const std::vector<ModelObject>& models, const Ray& ray, SurfaceHit& hit) {
    Vec3 q;
    if (!RayToPartingPlane(ray, q)) return false;
    // Starting at the snap distance makes it the limit as well: a section exactly 8 mm away is
    // refused, and afterwards only a closer one replaces the best.
    float bestDistance = kPartingSnapDistance;
    bool found = false;
    for (size_t k = 0; k < models.size(); ++k) {
        const ModelObject& model = models[k];
        if (model.indices.size() < 3) continue;
        const Mat4 matrix = ModelMatrix(model);
        Mat4 inverse;
        const bool invertible = InvertMatrix(matrix, inverse);
        for (size_t t = 0; t + 2 < model.indices.size(); t += 3) {
            if (!TriangleValid(model, t)) continue;
            const Vec3 local[3] = {Vertex(model, model.indices[t]), Vertex(model, model.indices[t + 1]),
                                   Vertex(model, model.indices[t + 2])};
            const Vec3 w[3] = {TransformPoint(matrix, local[0]), TransformPoint(matrix, local[1]),
                               TransformPoint(matrix, local[2])};
            const float lo = std::min({w[0].y, w[1].y, w[2].y});
            const float hi = std::max({w[0].y, w[1].y, w[2].y});
            // Drops triangles wholly above or below the band before any section is worked out. The
            // rest are cut in world space, since the parting plane is a world plane.
            if (!(lo < kPartingBand && hi > -kPartingBand)) continue;
            Vec3 points[3];
            int count = 0;
            for (const Vec3& v : w)
                if (std::abs(v.y) <= kPartingBand) points[count++] = {v.x, 0.0f, v.z};
            const int edges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
            for (const auto& e : edges) {
                // The array holds three points, so collecting stops there. Vertices in the band
                // were taken first, and an edge counts as crossing only when both its ends lie
                // outside the band, so a vertex on the plane is not added again by its edges.
                if (count >= 3) break;
                const Vec3 a = w[e[0]], b = w[e[1]];
                const bool crosses =
                    (a.y < -kPartingBand && b.y > kPartingBand) || (a.y > kPartingBand && b.y < -kPartingBand);
                if (!crosses) continue;
                // The share of the way from a to b at which y reaches 0: a.y = 3 and b.y = -1 give
                // 3 / 4 = 0.75. The ends lie on opposite sides of the band, so the divisor cannot
                // be zero.
                const float s = a.y / (a.y - b.y);
                points[count++] = {a.x + s * (b.x - a.x), 0.0f, a.z + s * (b.z - a.z)};
            }
            // One point means the triangle merely touches the plane at a corner, which gives no
            // segment to snap to.
            if (count < 2) continue;
            const Vec3 nearest = NearestOnSegmentXZ(points[0], points[1], q.x, q.z);
            const float dx = nearest.x - q.x, dz = nearest.z - q.z;
            const float distance = std::sqrt(dx * dx + dz * dz);
            if (distance >= bestDistance) continue;
            bestDistance = distance;
            found = true;
            Vec3 normal = Cross(local[1] - local[0], local[2] - local[0]);
            // Without an inverse the normal stays in the part's own frame, so the snap still
            // yields a direction.
            normal = Normalize(invertible ? InverseTransposeTimes(inverse, normal) : normal);
            normal.y = 0.0f;
            const float horizontal = Length(normal);
            // Dropping y shortens the normal, so it is scaled back to unit length: (0.6, 0.8, 0)
            // becomes (1, 0, 0). For a level face almost nothing is left to scale, and the fixed
            // direction avoids dividing by it.
            hit.normal = horizontal > 1e-4f ? normal * (1.0f / horizontal) : Vec3{0.0f, 0.0f, 1.0f};
            hit.point = {nearest.x, 0.0f, nearest.z};
            hit.modelIndex = static_cast<int>(k);
        }
    }
    return found;
}

bool InsideOutline(const std::vector<std::pair<float, float>>& outline, float x, float z) {
    if (outline.size() < 3) return false;
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto& p = outline[i];
        const auto& n = outline[(i + 1) % outline.size()];
        // The cross product is negative when the point lies to the right of the edge, and one such
        // edge settles it, so the outline has to be convex. For the edge (0, 0) to (10, 0), the
        // point (5, 2) gives 20 and stays in, while (5, -2) gives -20 and is out.
        if ((n.first - p.first) * (z - p.second) - (n.second - p.second) * (x - p.first) < 0.0f) return false;
    }
    return true;
}

float RayPointDistance(Vec3 point, const Ray& ray) {
    // This is the distance along the ray to the foot of the perpendicular, which holds for a unit
    // direction. From the origin along +z, the point (3, 4, 10) gives m = 10 and a distance of 5.
    const float m = Dot(ray.direction, point - ray.origin);
    if (m < 0.0f) return Length(point - ray.origin);
    return Length(point - (ray.origin + ray.direction * m));
}

PointerView MakePointerView(float pixelX, float pixelY, int width, int height, const Mat4& viewProj) {
    PointerView view;
    // The size is kept at 1 or more, and the ray is built from the stored size, so the ray and
    // ProjectToPixels work with the same pixels.
    view.width = std::max(1, width);
    view.height = std::max(1, height);
    view.pixelX = pixelX;
    view.pixelY = pixelY;
    view.viewProj = viewProj;
    view.ray = PointerRay(pixelX, pixelY, view.width, view.height, viewProj);
    return view;
}

bool PickEjectorPoint(const SceneDocument& document, const PointerView& view, Vec3& point) {
    std::vector<Vec3> candidates;
    const FeatureSet& f = document.features;
    // Runners are taken as straight lines from the parting point to each runner point, so without
    // a parting point there are none to snap to; gate links are tried regardless.
    if (f.sprue.hasPartingPoint) {
        const Vec3 parting = PartingPoint(f.sprue);
        candidates.push_back(parting);
        for (const RunnerPoint& r : f.runnerPoints)
            candidates.push_back(SegmentPointNearestRay(parting, {r.pointX, r.pointY, r.pointZ}, view.ray));
    }
    for (const Gate& g : f.gates) {
        if (!g.hasAttachPoint) continue;
        candidates.push_back(SegmentPointNearestRay({g.posX, g.posY, g.posZ},
                                                    {g.attachPoint.x, g.attachPoint.y, g.attachPoint.z}, view.ray));
    }
    // Distances are compared in pixels, so the catch area stays the same on screen at any zoom.
    // The nearest spot on each line is found in space first and then projected; one behind the eye
    // is passed over.
    float best = kEjectorSnapPixels;
    bool snapped = false;
    for (const Vec3& c : candidates) {
        float px = 0.0f, py = 0.0f;
        if (!ProjectToPixels(view, c, px, py)) continue;
        const float d = std::hypot(px - view.pixelX, py - view.pixelY);
        if (d < best) {
            best = d;
            point = c;
            snapped = true;
        }
    }
    if (snapped) return true;
    SurfaceHit hit;
    if (!PickSurface(document.models, view.ray, hit)) return false;
    point = hit.point;
    return true;
}

// ---- edits ----

void AttachToPart(SurfaceAttachment& feature, const SceneDocument& document, const SurfaceHit& hit) {
    feature.posX = hit.point.x;
    feature.posY = hit.point.y;
    feature.posZ = hit.point.z;
    feature.normalX = hit.normal.x;
    feature.normalY = hit.normal.y;
    feature.normalZ = hit.normal.z;
    feature.parentIndex = hit.modelIndex;
    // World position, normal and parent are stored by now. With an invalid index, or a matrix that
    // has no inverse, the local fields keep what they held.
    if (!ValidIndex(hit.modelIndex, document.models.size())) return;
    const Mat4 matrix = ModelMatrix(document.models[static_cast<size_t>(hit.modelIndex)]);
    Mat4 inverse;
    if (!InvertMatrix(matrix, inverse)) return;
    const Vec3 local = TransformPoint(inverse, hit.point);
    feature.localPosX = local.x;
    feature.localPosY = local.y;
    feature.localPosZ = local.z;
    // The transpose undoes the inverse transpose that took the face normal to world space, so the
    // local normal matches the part's own face again. Scaling changes its length, hence the
    // renormalising below.
    const Vec3 n = TransposeTimes(matrix, hit.normal);
    const float len = Length(n);
    const Vec3 ln = len > 1e-6f ? n * (1.0f / len) : Vec3{0.0f, 0.0f, 1.0f};
    feature.localNormalX = ln.x;
    feature.localNormalY = ln.y;
    feature.localNormalZ = ln.z;
}

void PlaceVent(SceneDocument& document, const SurfaceHit& hit, const VentParameters& parameters) {
    Vent vent;
    // The position has to be in the record before RebuildVent, which works on the vent it is given
    // and the outline.
    AttachToPart(vent, document, hit);
    RebuildVent(vent, document.partingOutline, parameters);
    document.features.vents.push_back(vent);
}

bool PlaceRunnerPoint(SceneDocument& document, Vec3 point) {
    if (!InsideOutline(document.partingOutline, point.x, point.z)) return false;
    document.features.runnerPoints.push_back({point.x, point.y, point.z});
    // The links of all gates depend on the runner points, so they are refreshed once the list has
    // changed. A refused point returns earlier and leaves both alone.
    RebuildGateAttachPoints(document.features);
    return true;
}

void PlaceGate(SceneDocument& document, const SurfaceHit& hit) {
    Gate gate;
    AttachToPart(gate, document, hit);
    // A new gate does not change the sprue or the runners, so its own link is the only one to work
    // out.
    RebuildGateAttachPoint(gate, document.features.sprue, document.features.runnerPoints);
    document.features.gates.push_back(gate);
}

void PlaceEjector(SceneDocument& document, Vec3 point) {
    document.features.ejectors.push_back({point.x, point.y, point.z});
}

bool MoveVent(SceneDocument& document, int index, const SurfaceHit& hit, const VentParameters& parameters) {
    if (!ValidIndex(index, document.features.vents.size())) return false;
    Vent& vent = document.features.vents[static_cast<size_t>(index)];
    AttachToPart(vent, document, hit);
    // The vent is changed in place and keeps its index, but its shape comes from the old position
    // until it is rebuilt.
    RebuildVent(vent, document.partingOutline, parameters);
    return true;
}

bool MoveRunnerPoint(SceneDocument& document, int index, Vec3 point) {
    if (!ValidIndex(index, document.features.runnerPoints.size())) return false;
    // Both checks come before the write, so dragging a point outside the outline leaves it at its
    // last accepted place.
    if (!InsideOutline(document.partingOutline, point.x, point.z)) return false;
    document.features.runnerPoints[static_cast<size_t>(index)] = {point.x, point.y, point.z};
    RebuildGateAttachPoints(document.features);
    return true;
}

bool MoveGate(SceneDocument& document, int index, const SurfaceHit& hit) {
    if (!ValidIndex(index, document.features.gates.size())) return false;
    Gate& gate = document.features.gates[static_cast<size_t>(index)];
    AttachToPart(gate, document, hit);
    RebuildGateAttachPoint(gate, document.features.sprue, document.features.runnerPoints);
    return true;
}

bool MoveEjector(SceneDocument& document, int index, Vec3 point) {
    if (!ValidIndex(index, document.features.ejectors.size())) return false;
    // Moved by hand, the pin is the user's own and no longer follows a part.
    document.features.ejectors[static_cast<size_t>(index)] = {point.x, point.y, point.z};
    return true;
}

int NearestFeature(const SceneDocument& document, FeatureKind kind, const Ray& ray) {
    const FeatureKindOps& ops = OpsOf(kind);
    int best = -1;
    float bestDistance = ops.pickTolerance;
    const size_t count = ops.count(document.features);
    for (size_t i = 0; i < count; ++i) {
        // A kind may bring its own distance to the ray; otherwise its reference point is measured.
        const float d = ops.rayDistance ? ops.rayDistance(document.features, i, ray)
                                        : RayPointDistance(ops.position(document.features, i), ray);
        // The second test lets an inclusive kind match at exactly its tolerance, for example 4.5
        // against 4.5. Requiring that nothing is chosen yet keeps a later tie from replacing an
        // earlier feature.
        if (d < bestDistance || (ops.pickInclusive && d == bestDistance && best < 0)) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool SprueUnderRay(const SceneDocument& document, const Ray& ray) {
    return NearestFeature(document, FeatureKind::Sprue, ray) >= 0;
}

void RemoveFeature(SceneDocument& document, FeatureKind kind, int index) {
    const FeatureKindOps& ops = OpsOf(kind);
    if (!ValidIndex(index, ops.count(document.features))) return;
    ops.erase(document.features, static_cast<size_t>(index));
    // Must follow the erase, or the dependents would be rebuilt from the feature being removed.
    RebuildDependents(document.features, kind);
}

void ClearFeatures(SceneDocument& document, FeatureKind kind) {
    OpsOf(kind).clear(document.features);
    RebuildDependents(document.features, kind);
}

// ---- sprue ----

Mat4 InjectionPointPlacement(const SceneDocument& document) {
    // The injection points are given in half A's frame, whichever halves are loaded.
    const ModelObject* halfA = HalfInSlot(document.halves, kHalfA);
    return halfA ? PlacementMatrix(SolidPlacement(*halfA)) : Mat4{};
}

int ChooseInjectionPoint(const SceneDocument& document, const Ray& ray) {
    const Mat4 placement = InjectionPointPlacement(document);
    int best = -1;
    float bestDistance = kInjectionPointTolerance;
    for (size_t i = 0; i < document.injectionPoints.size(); ++i) {
        const InjectionPoint& ip = document.injectionPoints[i];
        // The ray is in world space and the points are in half A's frame, so each is placed before
        // it is measured.
        const float d = RayPointDistance(TransformPoint(placement, {ip.x, ip.y, ip.z}), ray);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void ClearSprue(SceneDocument& document) { ClearFeatures(document, FeatureKind::Sprue); }

void SelectInjectionPoint(SceneDocument& document, const InjectionPoint& point) {
    document.features.selectedInjectionPoint = point;
    // The index of the point in the fixture's list, when it is one of them.
    document.selectedInjectionPoint = -1;
    for (size_t i = 0; i < document.injectionPoints.size(); ++i) {
        const InjectionPoint& p = document.injectionPoints[i];
        // Compares exactly, without tolerance, so an unchanged copy of a list entry is found but a
        // point moved slightly is not. Of equal entries the first is taken.
        if (p.label == point.label && p.x == point.x && p.y == point.y && p.z == point.z) {
            document.selectedInjectionPoint = static_cast<int>(i);
            break;
        }
    }
    // The old sprue belongs to the previous point. No new one is made here; that takes a call to
    // PlaceSprue.
    ClearSprue(document);
}

namespace {

// The sprue's path: where it starts, where it ends (on a part, or its own length away) and where
// it crosses the parting plane, when it does.
struct SpruePath {
    // `parting` means something only while `hasParting` is true.
    Vec3 start, end, parting;
    bool hasParting = false;
    bool direct = false;  // it ends on a part
};

// The injection point it runs from and the sizes it takes from the parameters, when given.
void SetSprueSource(Sprue& s, const InjectionPoint& ip, const Vec3& world, bool axial,
                    const MouldParameters* parameters) {
    s.worldPosX = world.x;
    s.worldPosY = world.y;
    s.worldPosZ = world.z;
    s.hasSprue = true;
    s.ipLabel = ip.label;
    s.ipType = axial ? InjectionType::Axial : InjectionType::Radial;
    s.ipX = ip.x;
    s.ipY = ip.y;
    s.ipZ = ip.z;
    // A null pointer leaves the three sizes as the record holds them.
    if (parameters) {
        s.radius = parameters->sprueDiameter / 2.0f;
        s.draftAngleDeg = parameters->sprueDraftAngle;
        s.coldSlugDepth = parameters->sprueColdSlugDepth;
    }
}

// Straight down from the point to the first part below it, or to the parting plane.
SpruePath AxialPath(const SceneDocument& document, const Vec3& world) {
    SpruePath path;
    path.start = world;
    Vec3 hit;
    if (RaycastModels(document.models, world, {0.0f, -1.0f, 0.0f}, kSprueRayLength, hit)) {
        path.end = hit;
        path.direct = true;
    } else {
        path.end = {world.x, 0.0f, world.z};
        path.direct = false;
    }
    const Vec3& start = path.start;
    const Vec3& end = path.end;
    const float dy = end.y - start.y;
    if (std::abs(dy) > 1e-6f) {
        // Finds where the path passes y = 0. From y = 30 to a part at y = -10, t = 30 / 40 = 0.75
        // and the crossing is stored; a part at y = 12 gives t = 1.67, past the end, so the sprue
        // stops above the plane and has no parting point.
        const float t = -start.y / dy;
        if (t >= 0.0f && t <= 1.0f) {
            path.parting = start + (end - start) * t;
            path.hasParting = true;
        }
    } else if (std::abs(start.y) < 1e-6f) {
        path.parting = end;
        path.hasParting = true;
    }
    return path;
}

// On the parting plane from below the point towards the nearest point of the parting outline, to
// the first part it meets or the sprue's length past the outline.
SpruePath RadialPath(const SceneDocument& document, const Vec3& world, const MouldParameters* parameters) {
    SpruePath path;
    const Vec3 sPoint{world.x, 0.0f, world.z};
    // Preset to the start itself, so if NearestOutlinePoint leaves them unchanged the distance is
    // 0 and the direction falls back to +Z.
    float nx = sPoint.x, nz = sPoint.z;
    NearestOutlinePoint(document.partingOutline, sPoint.x, sPoint.z, nx, nz);
    const Vec3 n{nx, 0.0f, nz};
    const float distance = Length(n - sPoint);
    const Vec3 d = distance > 1e-6f ? (n - sPoint) * (1.0f / distance) : Vec3{0.0f, 0.0f, 1.0f};
    path.start = sPoint;
    Vec3 hit;
    if (RaycastModels(document.models, sPoint, d, kSprueRayLength, hit)) {
        path.end = hit;
        path.direct = true;
    } else {
        const float length = parameters ? parameters->sprueLength : MouldParameters{}.sprueLength;
        // From (50, 0, 0) with the nearest outline point at (20, 0, 0), d is (-1, 0, 0), and a
        // length of 5 ends the sprue at (15, 0, 0).
        path.end = n + d * length;
        path.end.y = 0.0f;
        path.direct = false;
    }
    // The whole path lies on the parting plane, so there is always a parting point. It is the far
    // end when the sprue stops free, and the start when the far end is on a part.
    path.parting = path.direct ? sPoint : path.end;
    path.hasParting = true;
    return path;
}

void StoreSpruePath(Sprue& s, const SpruePath& path) {
    s.isDirectInjection = path.direct;
    s.pathStartX = path.start.x;
    s.pathStartY = path.start.y;
    s.pathStartZ = path.start.z;
    s.pathEndX = path.end.x;
    s.pathEndY = path.end.y;
    s.pathEndZ = path.end.z;
    s.hasPartingPoint = path.hasParting;
    // Without a crossing the old coordinates stay in the record, so readers must test
    // hasPartingPoint first, as PickEjectorPoint does.
    if (path.hasParting) {
        s.partingPosX = path.parting.x;
        s.partingPosY = path.parting.y;
        s.partingPosZ = path.parting.z;
    }
    if (s.isDirectInjection) s.coldSlugDepth = 0.0f;
}

}  // namespace

bool PlaceSprue(SceneDocument& document, const MouldParameters* parameters) {
    if (!document.features.selectedInjectionPoint) return false;
    const InjectionPoint ip = *document.features.selectedInjectionPoint;
    // Judged by the point's own y, before the placement moves it.
    const bool axial = InjectionTypeForY(ip.y) == InjectionType::Axial;
    Sprue& s = document.features.sprue;
    const Vec3 world = TransformPoint(InjectionPointPlacement(document), {ip.x, ip.y, ip.z});
    // Has to precede StoreSpruePath, which zeroes the cold slug of a direct sprue; the other way
    // round, the parameter's depth would overwrite that zero.
    SetSprueSource(s, ip, world, axial, parameters);
    StoreSpruePath(s, axial ? AxialPath(document, world) : RadialPath(document, world, parameters));
    RebuildGateAttachPoints(document.features);
    return true;
}
