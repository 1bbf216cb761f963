/*
 * Builds an object's placement matrix; one mirror flips its handedness, while both together
 * restore it.
 */
#include "records/Placement.h"

Mat4 PlacementMatrix(const Placement& o) {
    const float s = o.scale;
    const float sx = o.mirrorX ? -s : s;
    const float sz = o.mirrorZ ? -s : s;
    return TranslationMatrix(o.posX, o.posY, o.posZ) * RotationY(o.yaw * kDegToRad) * RotationX(o.pitch * kDegToRad) *
           RotationZ(o.roll * kDegToRad) * ScaleMatrix(sx, s, sz);
}
