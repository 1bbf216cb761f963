#pragma once
// Scenes of box parts for the tests that place features around a part: a mesh part of a box and a
// square parting outline around the origin.
#include "BoxMesh.h"
#include "records/SceneDocument.h"

namespace testmesh {

// A part made of the box mesh from (x0, y0, z0) to (x1, y1, z1), with no solid.
inline ModelObject BoxPart(float x0, float y0, float z0, float x1, float y1, float z1) {
    const Mesh m = Box(x0, y0, z0, x1, y1, z1);
    ModelObject part;
    part.positions = m.positions;
    part.indices = m.indices;
    return part;
}

// The square parting outline (x, z) from (-half, -half) to (half, half).
inline std::vector<std::pair<float, float>> SquareOutline(float half) {
    return {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
}

// A 20 x 10 x 20 part standing across the parting plane at the origin, inside a 120 mm outline.
inline SceneDocument PartOnThePlane() {
    SceneDocument scene;
    scene.models.push_back(BoxPart(-10.0f, -5.0f, -10.0f, 10.0f, 5.0f, 10.0f));
    scene.partingOutline = SquareOutline(60.0f);
    return scene;
}

}  // namespace testmesh
