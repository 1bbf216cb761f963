/*
 * Decides whether two scene documents hold the same design. SameDesign joins the helpers' answers
 * with plain comparisons of the remaining members and stops at the first difference.
 */
#include <bit>
#include <cstdint>

#include "records/SceneDocument.h"

namespace {

// Unlike ==, this tells 0 from -0 and finds a NaN equal to itself when the bits match.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool SamePlacement(const Placement& a, const Placement& b) {
    return SameBits(a.posX, b.posX) && SameBits(a.posY, b.posY) && SameBits(a.posZ, b.posZ) &&
           SameBits(a.yaw, b.yaw) && SameBits(a.pitch, b.pitch) && SameBits(a.roll, b.roll) &&
           SameBits(a.scale, b.scale) && a.mirrorX == b.mirrorX && a.mirrorZ == b.mirrorZ;
}

bool SameObject(const ModelObject& a, const ModelObject& b) {
    return a.id == b.id && a.path == b.path && a.hasResult == b.hasResult && a.resultShape.IsEqual(b.resultShape) &&
           a.hasSolid == b.hasSolid && a.sourceShape.IsEqual(b.sourceShape) && a.positions.SameBuffer(b.positions) &&
           a.indices.SameBuffer(b.indices) && SamePlacement(a.placement, b.placement) &&
           a.showsResult == b.showsResult && SamePlacement(a.sourcePlacement, b.sourcePlacement) &&
           a.meshUnit == b.meshUnit && a.halfSlot == b.halfSlot;
}

// customDensity counts even while a table material is chosen and the density is not in use.
bool SameMouldSettings(const MouldSettings& a, const MouldSettings& b) {
    return a.material == b.material && SameBits(a.shrinkage, b.shrinkage) &&
           SameBits(a.cavityPressure, b.cavityPressure) && SameBits(a.customDensity, b.customDensity);
}

// Runs over the parameter table, so a parameter added there is compared without a change here.
bool SameParameters(const MouldParameters& a, const MouldParameters& b) {
    for (const ParamInfo& info : ParamTable())
        if (!SameBits(ParameterValue(a, info.param), ParameterValue(b, info.param))) return false;
    return true;
}

// Order matters: the same objects in another sequence count as different.
bool SameObjects(const std::vector<ModelObject>& a, const std::vector<ModelObject>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!SameObject(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace

// The fixture is compared by file path alone, not by its contents. A new document member that
// belongs to the design must be added here, or changes to it go unnoticed.
bool SameDesign(const SceneDocument& a, const SceneDocument& b) {
    return SameObjects(a.models, b.models) && SameObjects(a.halves, b.halves) && a.features == b.features &&
           a.injectionPoints == b.injectionPoints && a.selectedInjectionPoint == b.selectedInjectionPoint &&
           a.partingOutline == b.partingOutline && a.fixture.filePath == b.fixture.filePath &&
           SameMouldSettings(a.mould, b.mould) && SameParameters(a.parameters, b.parameters) &&
           a.featureTypes == b.featureTypes;
}
