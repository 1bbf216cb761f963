/*
 * Works out the fields of gates, vents and ejector pins that follow from stored ones: where a gate
 * meets the runners, how a vent runs to the outline and where a record stands once its part has
 * moved. Both nearest-point searches work in the XZ plane and share one segment helper. For a
 * moved part, UpdateAttachedFeatures builds the model matrix once and hands it to each kind's
 * followPart, which comes back to PlaceOnPart and the rebuild functions here.
 * RebuildDerivedFeatures walks the same table for a whole document but leaves the world positions
 * as they are.
 */
#include "mould/FeatureGeometry.h"

#include <algorithm>
#include <cmath>

#include "geometry/Rays.h"
#include "geometry/ViewMath.h"
#include "mould/FeatureKindOps.h"
#include "records/FeatureKinds.h"
#include "records/SceneDocument.h"

namespace {

// Squared XZ distance from (x, z) to the segment a..b, and the nearest point's parameter.
float SegmentDistance2(float ax, float az, float bx, float bz, float x, float z, float& t) {
    const float dx = bx - ax, dz = bz - az;
    const float len2 = dx * dx + dz * dz;
    t = 0.0f;
    // A segment too short to divide by keeps t = 0 and is measured to its start. The clamp holds
    // the foot on the segment: for (0, 0) to (10, 0) and the point (12, 3), t = 1.2 becomes 1 and
    // the squared distance is 4 + 9 = 13.
    if (len2 > 1e-10f) t = std::clamp(((x - ax) * dx + (z - az) * dz) / len2, 0.0f, 1.0f);
    const float px = ax + t * dx - x, pz = az + t * dz - z;
    return px * px + pz * pz;
}

}  // namespace

bool NearestRunnerPoint(const Sprue& sprue, const std::vector<RunnerPoint>& runners, float x, float z, Point3& point) {
    if (!sprue.hasPartingPoint) return false;
    const float px = sprue.partingPosX, pz = sprue.partingPosZ;
    // The parting point is the first candidate, so a sprue without runners still gives an answer.
    float best = (px - x) * (px - x) + (pz - z) * (pz - z);
    point = {px, sprue.partingPosY, pz};
    for (const RunnerPoint& r : runners) {
        float t = 0.0f;
        const float d = SegmentDistance2(px, pz, r.pointX, r.pointZ, x, z, t);
        // A runner whose nearest point is its own start only equals the parting point's distance;
        // the strict test then keeps the parting point's y instead of 0.
        if (d < best) {
            best = d;
            point = {px + t * (r.pointX - px), 0.0f, pz + t * (r.pointZ - pz)};
        }
    }
    return true;
}

void RebuildGateAttachPoint(Gate& gate, const Sprue& sprue, const std::vector<RunnerPoint>& runners) {
    gate.hasAttachPoint = NearestRunnerPoint(sprue, runners, gate.posX, gate.posZ, gate.attachPoint);
    // NearestRunnerPoint returns before writing the point when there is no parting point, so the
    // attach point of an earlier sprue would otherwise stay.
    if (!gate.hasAttachPoint) gate.attachPoint = Point3{};
}

void RebuildGateAttachPoints(FeatureSet& features) {
    for (Gate& gate : features.gates) RebuildGateAttachPoint(gate, features.sprue, features.runnerPoints);
}

bool NearestOutlinePoint(const std::vector<std::pair<float, float>>& outline, float x, float z, float& outX,
                         float& outZ) {
    if (outline.size() < 2) return false;
    float best = INFINITY;
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        // The index wraps round so that the last point joins the first.
        const auto& b = outline[(i + 1) % outline.size()];
        float t = 0.0f;
        const float d = SegmentDistance2(a.first, a.second, b.first, b.second, x, z, t);
        if (d < best) {
            best = d;
            outX = a.first + t * (b.first - a.first);
            outZ = a.second + t * (b.second - a.second);
        }
    }
    return true;
}

void RebuildVent(Vent& vent, const std::vector<std::pair<float, float>>& outline, const VentParameters& parameters) {
    vent.pathStart = {vent.posX, vent.posY, vent.posZ};
    float ex = 0.0f, ez = 0.0f;
    vent.hasPath = NearestOutlinePoint(outline, vent.posX, vent.posZ, ex, ez);
    vent.pathEnd = vent.hasPath ? Point3{ex, 0.0f, ez} : Point3{};
    vent.overrunStart = parameters.overrunStart;
    vent.overrunEnd = parameters.overrunEnd;
    // Cleared before the early returns, so a vent that loses its path does not keep the corners of
    // its former place.
    for (Point3& c : vent.corners) c = Point3{};
    vent.hasCorners = false;
    if (!vent.hasPath) return;
    const float dx = vent.pathEnd.x - vent.pathStart.x;
    const float dz = vent.pathEnd.z - vent.pathStart.z;
    const float c = std::sqrt(dx * dx + dz * dz);
    // A vent standing on the outline has no direction to set its section across: hasPath stays
    // true while hasCorners is false, so users of the corners must test both.
    if (c < 1e-6f) return;
    const float w = parameters.width / 2.0f, e = parameters.length / 2.0f;
    // The path's unit direction turned a quarter in plan. For a path along +x this is (0, -1), so
    // a width of 4 puts the corners at z - 2 and z + 2, and a length of 1 spans the height from y
    // - 0.5 to y + 0.5.
    const float px = dz / c, pz = -dx / c;
    const Point3 s = vent.pathStart;
    vent.corners[0] = {s.x + w * px, s.y - e, s.z + w * pz};
    vent.corners[1] = {s.x - w * px, s.y - e, s.z - w * pz};
    vent.corners[2] = {s.x - w * px, s.y + e, s.z - w * pz};
    vent.corners[3] = {s.x + w * px, s.y + e, s.z + w * pz};
    vent.hasCorners = true;
}

void PlaceOnPart(SurfaceAttachment& feature, const Mat4& matrix) {
    const Vec3 world = TransformPoint(matrix, {feature.localPosX, feature.localPosY, feature.localPosZ});
    feature.posX = world.x;
    feature.posY = world.y;
    feature.posZ = world.z;
    // Uniform scale and mirroring keep the upper 3x3 proportional to its inverse transpose.
    const Vec3 n{feature.localNormalX, feature.localNormalY, feature.localNormalZ};
    // Made unit length again, as the part's scale would otherwise stay in the normal.
    const Vec3 turned = Normalize(TransformDirection(matrix, n));
    feature.normalX = turned.x;
    feature.normalY = turned.y;
    feature.normalZ = turned.z;
}

void PlaceOnPart(Ejector& ejector, const Mat4& matrix) {
    const Vec3 top = TransformPoint(matrix, {ejector.localPosX, ejector.localPosY, ejector.localPosZ});
    ejector.posX = top.x;
    ejector.posY = top.y;
    ejector.posZ = top.z;
}

void UpdateAttachedFeatures(SceneDocument& document, int modelIndex, const VentParameters& ventParameters) {
    // An index that is no model does nothing, so -1 may be passed for "no part".
    if (modelIndex < 0 || static_cast<size_t>(modelIndex) >= document.models.size()) return;
    const Mat4 matrix = ModelMatrix(document.models[static_cast<size_t>(modelIndex)]);
    for (const FeatureKindInfo& info : kKinds)
        if (const auto follow = OpsOf(info.kind).followPart) follow(document, modelIndex, matrix, ventParameters);
}

void AttachEjectorToPart(Ejector& ejector, const SceneDocument& document, int modelIndex) {
    // Set first, so that each early return leaves a pin that follows no part; its old local
    // position is then ignored.
    ejector.parentIndex = -1;
    if (modelIndex < 0 || static_cast<size_t>(modelIndex) >= document.models.size()) return;
    Mat4 inverse;
    if (!InvertMatrix(ModelMatrix(document.models[static_cast<size_t>(modelIndex)]), inverse)) return;
    // The inverse of what PlaceOnPart does, so the next update with an unchanged placement gives
    // back the present top, apart from rounding.
    const Vec3 local = TransformPoint(inverse, {ejector.posX, ejector.posY, ejector.posZ});
    ejector.parentIndex = modelIndex;
    ejector.localPosX = local.x;
    ejector.localPosY = local.y;
    ejector.localPosZ = local.z;
}

// The document's parting outline must be up to date before this runs, since the vents are rebuilt
// from it.
void RebuildDerivedFeatures(SceneDocument& document, const VentParameters& ventParameters) {
    for (const FeatureKindInfo& info : kKinds) {
        const FeatureKindOps& ops = OpsOf(info.kind);
        if (ops.rebuildDerived) ops.rebuildDerived(document.features);
        if (ops.rebuildFromScene) ops.rebuildFromScene(document, ventParameters);
    }
}
