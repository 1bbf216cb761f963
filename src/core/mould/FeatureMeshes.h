#pragma once
// The display geometry of the mould features, built on the CPU in world coordinates: the
// frustum meshes of the sprue, runners, gates and ejector pins, the vent bars, and the line
// lists of the path overlays. The viewport uploads them; tests check them without a window.
#include <vector>

#include "records/MeshData.h"
#include "records/Features.h"
#include "records/MouldParameters.h"

struct SceneDocument;

constexpr int kFrustumSegments = 32;

// A cone frustum from p0 (radius r0) to p1 (radius r0 + tan(clamp(angle, 0, 45))·length) with
// both caps, interleaved position and normal in `vertexData`. Empty (no indices) when the axis is
// shorter than 1e-6 or r0 < 1e-6.
MeshData BuildFrustumMesh(Point3 p0, Point3 p1, float r0, float draftAngleDeg);

// The vent bar: from pathStart − d·os to pathEnd + d·oe along the horizontal direction d, W wide
// across and H high, six flat faces. Empty without a path or with no horizontal extent.
MeshData BuildVentMesh(const Vent& vent, float width, float height, float overrunStart, float overrunEnd);
// The bar of a placed vent with the width and length it was built with (read from its corners).
MeshData BuildVentMesh(const Vent& vent);

// Line lists (x, y, z per vertex, two vertices per segment) of the path overlays.
std::vector<float> SpruePathLines(const Sprue& sprue);
std::vector<float> SprueCircleLines(const Sprue& sprue);
std::vector<float> RunnerPathLines(const FeatureSet& features);
std::vector<float> GatePathLines(const FeatureSet& features);
std::vector<float> VentPathLines(const FeatureSet& features);
std::vector<float> VentFootprintLines(const FeatureSet& features);

// The meshes of each group; an entry is empty where that record has no mesh.
struct SprueMeshes {
    MeshData body, coldSlug;
};
SprueMeshes BuildSprueMeshes(const Sprue& sprue);

struct RunnerMeshes {
    std::vector<MeshData> segments, coldPlugs;  // one entry per runner point
};
// Empty lists without a parting point.
RunnerMeshes BuildRunnerMeshes(const FeatureSet& features, const MouldParameters& parameters);

struct GateMeshes {
    std::vector<MeshData> gates, subRunners;  // one entry per gate
};
GateMeshes BuildGateMeshes(const FeatureSet& features, const MouldParameters& parameters);

std::vector<MeshData> BuildEjectorMeshes(const FeatureSet& features, const MouldParameters& parameters);
