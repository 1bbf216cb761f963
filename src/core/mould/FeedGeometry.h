#pragma once
// Where the automatic tools feed from and where the sprue runs, read off the document: used by
// Auto Feed and by Arrange and the other scene operations.
#include <optional>

#include "geometry/ViewMath.h"
#include "records/MouldParameters.h"
#include "records/SceneDocument.h"

// World-space bounds of one part through its model matrix; false when it has no vertex.
bool ModelWorldBounds(const ModelObject& model, Vec3& boundsMin, Vec3& boundsMax);

// The injection point the automatic tools feed from: the selected one, else the fixture's
// selected index, else the fixture's first point; nothing when the fixture has none.
std::optional<InjectionPoint> FeedInjectionPoint(const SceneDocument& document);

// Where the sprue runs in the parting plane, as a segment in (x, z) with the radius it needs
// (an axial sprue is a point); from the placed sprue, or else the one the feed point would give.
struct SprueFootprint {
    float ax = 0.0f, az = 0.0f, bx = 0.0f, bz = 0.0f;
    float radius = 0.0f;
};
std::optional<SprueFootprint> SprueFootprintOf(const SceneDocument& document, const MouldParameters& parameters);
