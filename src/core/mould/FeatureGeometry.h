#pragma once
// The derived fields of the features, as pure functions of the stored fields: where a gate
// meets the runner network, the path and cross-section of a vent, and features that follow the
// part they are attached to.
#include <utility>
#include <vector>

#include "records/Features.h"
#include "records/MouldParameters.h"

struct SceneDocument;

// The point of the runner network nearest to (x, z) in the XZ plane: the sprue's parting point
// (with its y) or a point on a runner (y = 0). Ties keep the earlier candidate (the parting point
// first, then the runners in list order). False when the sprue has no parting point.
bool NearestRunnerPoint(const Sprue& sprue, const std::vector<RunnerPoint>& runners, float x, float z, Point3& point);

// Sets the gate's attach point and hasAttachPoint from the runner network.
void RebuildGateAttachPoint(Gate& gate, const Sprue& sprue, const std::vector<RunnerPoint>& runners);
void RebuildGateAttachPoints(FeatureSet& features);

// The point of the closed outline (every edge, the closing one too) nearest to (x, z); edges of
// squared length at most 1e-10 give their start point. False for fewer than two points.
bool NearestOutlinePoint(const std::vector<std::pair<float, float>>& outline, float x, float z, float& outX,
                         float& outZ);

// Rebuilds the vent's path, overruns and corners from its position, the outline and the
// current vent parameters (millimetres).
void RebuildVent(Vent& vent, const std::vector<std::pair<float, float>>& outline, const VentParameters& parameters);

// A record of a part that now stands at `matrix`: its world position (and normal) from its place
// in the part's frame.
void PlaceOnPart(SurfaceAttachment& feature, const Mat4& matrix);
void PlaceOnPart(Ejector& ejector, const Mat4& matrix);

// World position and normal of the records attached to model `modelIndex` (gates, vents and
// ejector pins: each kind's followPart), from their local ones and the model's placement; their
// attach points and paths are rebuilt, the vents with `ventParameters`.
void UpdateAttachedFeatures(SceneDocument& document, int modelIndex, const VentParameters& ventParameters);

// Makes the pin belong to model `modelIndex` at its present top (its own pin, -1, when the index
// is not a model or the model's placement cannot be inverted).
void AttachEjectorToPart(Ejector& ejector, const SceneDocument& document, int modelIndex);

// Every derived field, as after opening a project: gate attach points and every vent (each kind's
// rebuildDerived and rebuildFromScene, in table order).
void RebuildDerivedFeatures(SceneDocument& document, const VentParameters& ventParameters);

// The vent parameters of a MouldParameters record.
inline VentParameters VentParametersOf(const MouldParameters& p) {
    return {p.ventLength, p.ventWidth, p.ventOverrunStart, p.ventOverrunEnd};
}
