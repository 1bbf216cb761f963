#pragma once
// Where an object sits, for scene objects, clipboard entries and project records:
// T(pos) * Ry(yaw) * Rx(pitch) * Rz(roll) * S(scale, mirrored X or Z).
#include "geometry/ViewMath.h"

struct Placement {
    float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;  // degrees about +Y, +X, +Z
    float scale = 1.0f;
    bool mirrorX = false;
    bool mirrorZ = false;
};

// T(pos) * Ry(yaw) * Rx(pitch) * Rz(roll) * S, where mirroring negates the X or Z scale.
Mat4 PlacementMatrix(const Placement& placement);
