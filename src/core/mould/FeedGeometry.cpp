/*
 * Measures parts in world space and works out the area the sprue covers, seen from above.
 * SprueFootprintOf describes the placed sprue when there is one; otherwise it predicts one from
 * the point FeedInjectionPoint picks and the parameters. None of it changes the document.
 */
#include "mould/FeedGeometry.h"

#include <algorithm>
#include <cmath>

#include "mould/Cutters.h"
#include "mould/FeatureGeometry.h"
#include "mould/FeaturePlacement.h"

bool ModelWorldBounds(const ModelObject& model, Vec3& boundsMin, Vec3& boundsMax) {
    const Mat4 m = ModelMatrix(model);
    bool any = false;
    for (size_t i = 0; i + 2 < model.positions.size(); i += 3) {
        const Vec3 p = TransformPoint(m, {model.positions[i], model.positions[i + 1], model.positions[i + 2]});
        // One NaN or infinite vertex would spoil the box, so it is left out. The first finite
        // vertex seeds both corners; without one the outputs stay untouched.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        if (!any) {
            boundsMin = boundsMax = p;
            any = true;
            continue;
        }
        boundsMin = {std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z)};
        boundsMax = {std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z)};
    }
    return any;
}

std::optional<InjectionPoint> FeedInjectionPoint(const SceneDocument& document) {
    // The stored copy wins over the index, and the first list entry is the last resort.
    if (document.features.selectedInjectionPoint) return document.features.selectedInjectionPoint;
    const int selected = document.selectedInjectionPoint;
    if (selected >= 0 && static_cast<size_t>(selected) < document.injectionPoints.size())
        return document.injectionPoints[static_cast<size_t>(selected)];
    if (!document.injectionPoints.empty()) return document.injectionPoints.front();
    return std::nullopt;
}

std::optional<SprueFootprint> SprueFootprintOf(const SceneDocument& document, const MouldParameters& parameters) {
    const Sprue& s = document.features.sprue;
    SprueFootprint f;
    if (s.hasSprue) {
        const float height =
            std::hypot(s.pathEndX - s.pathStartX, s.pathEndY - s.pathStartY, s.pathEndZ - s.pathStartZ);
        // The radius at the wide far end: radius 3, draft tangent 0.02 and length 50 give 4.
        f.radius = s.radius + DraftTangent(s.draftAngleDeg) * height;
        f.ax = s.pathStartX;
        f.az = s.pathStartZ;
        f.bx = s.pathEndX;
        f.bz = s.pathEndZ;
        return f;
    }
    const std::optional<InjectionPoint> ip = FeedInjectionPoint(document);
    if (!ip) return std::nullopt;
    const Vec3 world = TransformPoint(InjectionPointPlacement(document), {ip->x, ip->y, ip->z});
    const float radius = parameters.sprueDiameter / 2.0f;
    f.ax = f.bx = world.x;
    f.az = f.bz = world.z;
    if (InjectionTypeForY(ip->y) == InjectionType::Axial) {
        // Assumes the sprue reaches the parting plane, since no part is tested, so its length is
        // the point's height.
        f.radius = radius + DraftTangent(parameters.sprueDraftAngle) * std::abs(world.y);
        return f;
    }
    // A radial sprue runs from the block's side towards the nearest outline point and on by the
    // sprue length.
    float nx = world.x, nz = world.z;
    NearestOutlinePoint(document.partingOutline, world.x, world.z, nx, nz);
    const float distance = std::hypot(nx - world.x, nz - world.z);
    // Falls back to +Z on the outline itself, as RadialPath does.
    const float dx = distance > 1e-6f ? (nx - world.x) / distance : 0.0f;
    const float dz = distance > 1e-6f ? (nz - world.z) / distance : 1.0f;
    f.bx = nx + dx * parameters.sprueLength;
    f.bz = nz + dz * parameters.sprueLength;
    // The draft widens over the whole run: 30 to the outline plus a sprue length of 5 counts as
    // 35.
    f.radius = radius + DraftTangent(parameters.sprueDraftAngle) * (distance + parameters.sprueLength);
    return f;
}
