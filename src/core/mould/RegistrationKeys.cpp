#include "mould/RegistrationKeys.h"

#include <gp_Ax2.hxx>

#include <cmath>

#include "mould/Cutters.h"
#include "mould/GeometryLimits.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double DraftTan() { return std::tan(kKeyDraftDegrees * kPi / 180.0); }

// The frustum continued `kCutterExtension` above the parting plane, as a cone growing from its tip
// upwards.
TopoDS_Shape BuildFrustum(const RegistrationKey& key, const KeyFrustum& f) {
    const double top = f.baseRadius + DraftTan() * kCutterExtension;
    const gp_Ax2 axis(gp_Pnt(key.posX, -f.depth, key.posZ), gp_Dir(0.0, 1.0, 0.0));
    return MakeConeCutter(axis, f.tipRadius, top, f.depth + kCutterExtension);
}

}  // namespace

KeyDimensions KeyDimensionsOf(const MouldParameters& p) { return {p.keyDiameter, p.keyHeight, p.keyClearance}; }

KeyFrustum KeyBody(const KeyDimensions& d) {
    const double base = d.diameter / 2.0;
    return {base, base - DraftTan() * d.height, d.height};
}

KeyFrustum KeyPocket(const KeyDimensions& d) {
    const double base = d.diameter / 2.0 + d.clearance / std::cos(kKeyDraftDegrees * kPi / 180.0);
    const double depth = d.height + d.clearance;
    return {base, base - DraftTan() * depth, depth};
}

double FrustumVolume(const KeyFrustum& f) {
    const double R = f.baseRadius, r = f.tipRadius;
    return kPi * f.depth / 3.0 * (R * R + R * r + r * r);
}

std::string KeyDimensionsProblem(const KeyDimensions& d) {
    if (!AllWithinLimits({d.diameter, d.height, d.clearance})) return kNumberOutOfLimits;
    if (d.diameter <= kCutterEpsilon || d.height <= kCutterEpsilon)
        return "its diameter and height must be above 0";
    if (d.clearance < 0.0) return "its clearance must not be below 0";
    // The tip must keep some width: 0.1 mm, as thin as a printed or cast peg can still stand.
    if (KeyBody(d).tipRadius < 0.05)
        return "it is too tall for its diameter: the 10 degree draft closes its tip before its height (at most " +
               std::to_string(static_cast<int>(std::floor((d.diameter / 2.0 - 0.05) / DraftTan()))) +
               " mm high for this diameter)";
    return {};
}

std::string KeyProblem(const RegistrationKey& key, const MouldParameters& parameters) {
    if (!AllWithinLimits({key.posX, key.posZ})) return kNumberOutOfLimits;
    return KeyDimensionsProblem(KeyDimensionsOf(parameters));
}

TopoDS_Shape BuildKeySolid(const RegistrationKey& key, const KeyDimensions& d) {
    if (!KeyDimensionsProblem(d).empty()) return TopoDS_Shape();
    return BuildFrustum(key, KeyBody(d));
}

TopoDS_Shape BuildKeyPocket(const RegistrationKey& key, const KeyDimensions& d) {
    if (!KeyDimensionsProblem(d).empty()) return TopoDS_Shape();
    return BuildFrustum(key, KeyPocket(d));
}
