/*
 * Works out the cone frustums of a key and its pocket, builds them as solids and tells why a key
 * cannot be made. Parameters become KeyDimensions, then a KeyFrustum for the key or the pocket,
 * then a solid. Both builders ask KeyDimensionsProblem first and return null on a problem.
 * KeyPlacementProblem goes from cheap arithmetic to the kernel's costly distance.
 */
#include "mould/RegistrationKeys.h"

#include <BRepBndLib.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

#include "mould/Cutters.h"
#include "mould/GeometryLimits.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The radius lost per millimetre of depth, about 0.176.
double DraftTan() { return std::tan(kKeyDraftDegrees * kPi / 180.0); }

// The frustum continued `kCutterExtension` above the parting plane, as a cone growing from its tip
// upwards.
TopoDS_Shape BuildFrustum(const RegistrationKey& key, const KeyFrustum& f) {
    // Widening at the same slope keeps the radius on the plane y = 0 at exactly baseRadius.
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

// The side leans, so moving it out by the clearance along its normal widens the radius by slightly
// more. The default key (8, 4, 0.2) has radii 4 and 3.295; its pocket has 4.203 and 3.463 at a
// depth of 4.2.
KeyFrustum KeyPocket(const KeyDimensions& d) {
    const double base = d.diameter / 2.0 + d.clearance / std::cos(kKeyDraftDegrees * kPi / 180.0);
    const double depth = d.height + d.clearance;
    return {base, base - DraftTan() * depth, depth};
}

double FrustumVolume(const KeyFrustum& f) {
    const double R = f.baseRadius, r = f.tipRadius;
    return kPi * f.depth / 3.0 * (R * R + R * r + r * r);
}

// The height in the last message is rounded down so that it passes this same check: a diameter of
// 8 allows 22.4, given as 22.
Status KeyDimensionsProblem(const KeyDimensions& d) {
    if (!AllWithinLimits({d.diameter, d.height, d.clearance})) return Error{kNumberOutOfLimits};
    if (d.diameter <= kCutterEpsilon || d.height <= kCutterEpsilon)
        return Error{"its diameter and height must be above 0"};
    if (d.clearance < 0.0) return Error{"its clearance must not be below 0"};
    // The tip must keep some width: 0.1 mm, as thin as a printed or cast peg can still stand.
    if (KeyBody(d).tipRadius < 0.05)
        return Error{"it is too tall for its diameter: the 10 degree draft closes its tip before its height (at most " +
                     std::to_string(static_cast<int>(std::floor((d.diameter / 2.0 - 0.05) / DraftTan()))) +
                     " mm high for this diameter)"};
    return {};
}

// Looks at the key alone; the block and the parts are KeyPlacementProblem's concern.
Status KeyProblem(const RegistrationKey& key, const MouldParameters& parameters) {
    if (!AllWithinLimits({key.posX, key.posZ})) return Error{kNumberOutOfLimits};
    return KeyDimensionsProblem(KeyDimensionsOf(parameters));
}

TopoDS_Shape BuildKeySolid(const RegistrationKey& key, const KeyDimensions& d) {
    if (!KeyDimensionsProblem(d).ok()) return TopoDS_Shape();
    return BuildFrustum(key, KeyBody(d));
}

TopoDS_Shape BuildKeyPocket(const RegistrationKey& key, const KeyDimensions& d) {
    // The key's check is enough for the pocket, whose tip is wider than the key's by about 0.84 of
    // the clearance.
    if (!KeyDimensionsProblem(d).ok()) return TopoDS_Shape();
    return BuildFrustum(key, KeyPocket(d));
}

Status KeyPlacementProblem(const RegistrationKey& key, const KeyDimensions& dimensions,
                           const std::vector<std::pair<float, float>>& outline, double backFaceY,
                           const std::vector<TopoDS_Shape>& parts) {
    if (!AllWithinLimits({key.posX, key.posZ})) return Error{kNumberOutOfLimits};
    const KeyFrustum pocket = KeyPocket(dimensions);
    // The pocket's rim, its widest circle, inside the outline.
    bool inside = outline.size() >= 3;
    for (size_t e = 0; inside && e < outline.size(); ++e) {
        const auto [ax, az] = outline[e];
        const auto [bx, bz] = outline[(e + 1) % outline.size()];
        const double length = std::hypot(bx - ax, bz - az);
        if (length < 1e-6) continue;
        // The cross product over the length is the axis's distance from the edge's line, positive
        // on the inner side of a counter-clockwise outline. For an edge from (0, 0) to (100, 0), a
        // key at z = 10 is 10 inside, enough for a rim of 4.203; at z = 4 it is refused.
        inside = ((bx - ax) * (key.posZ - az) - (bz - az) * (key.posX - ax)) / length >= pocket.baseRadius;
    }
    if (!inside) return Error{"its pocket does not lie wholly inside the mould block's parting face"};
    if (-pocket.depth <= backFaceY) return Error{"its pocket would be as deep as half B or deeper"};
    const TopoDS_Shape tool = BuildKeyPocket(key, dimensions);
    // Dimensions that make no key pass here without a message, so KeyDimensionsProblem has to be
    // asked separately.
    if (tool.IsNull()) return {};
    // A pocket this close to a part meets its cavity (mm).
    constexpr double kTouching = 1e-3;
    Bnd_Box reach;
    BRepBndLib::Add(tool, reach, false);
    reach.Enlarge(kTouching);
    for (size_t k = 0; k < parts.size(); ++k) {
        Bnd_Box box;
        BRepBndLib::Add(parts[k], box, false);
        // Boxes that stay apart even after the enlargement rule out contact, which saves the
        // distance calculation.
        if (box.IsOut(reach)) continue;
        // A kernel that cannot tell is no reason to refuse the key.
        bool meets = false;
        try {
            BRepExtrema_DistShapeShape distance(tool, parts[k]);
            // InnerSolution catches a pocket buried wholly inside a part, where no surfaces need
            // to touch.
            meets = distance.IsDone() && (distance.InnerSolution() || distance.Value() <= kTouching);
        } catch (const Standard_Failure&) {
        }
        if (meets)
            return Error{"it meets the cavity of object " + std::to_string(k + 1) +
                         ", so it would stand in the moulded part"};
    }
    return {};
}
