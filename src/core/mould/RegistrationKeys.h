#pragma once
// Registration keys for printed and cast moulds. Half A lies above the parting plane y = 0, so its
// parting face looks down: a key stands on that face as a cone frustum reaching down into half B's
// side, its wide base on the plane and a 10 degree draft narrowing it towards its tip, so that the
// halves slide together and apart along the pull. Half B gets a pocket of the same shape grown by
// the clearance: every face moved outwards by it (the side along its normal, the tip face down).
#include <TopoDS_Shape.hxx>

#include <string>
#include <utility>
#include <vector>

#include "records/Features.h"
#include "records/MouldParameters.h"
#include "settings/Error.h"

constexpr double kKeyDraftDegrees = 10.0;

// The key parameters in millimetres.
struct KeyDimensions {
    double diameter = 8.0;   // of the base, on the parting plane
    double height = 4.0;     // from the parting plane down to the tip
    double clearance = 0.2;  // between the key and its pocket, on every face
};

KeyDimensions KeyDimensionsOf(const MouldParameters& parameters);

// A frustum on the vertical axis: radius `baseRadius` on the parting plane, `tipRadius` at
// y = -depth.
struct KeyFrustum {
    double baseRadius = 0.0;
    double tipRadius = 0.0;
    double depth = 0.0;
};

// The key fused to half A.
KeyFrustum KeyBody(const KeyDimensions& dimensions);
// The pocket cut into half B: the side offset by the clearance along its normal (the radius at any
// height grows by clearance / cos(draft)), the tip face the clearance deeper.
KeyFrustum KeyPocket(const KeyDimensions& dimensions);

// pi h / 3 (R^2 + R r + r^2): what a key adds to half A, or its pocket removes from half B.
double FrustumVolume(const KeyFrustum& frustum);

// Why keys of these dimensions cannot be made (a size that is not positive, a clearance below 0, a
// tip the draft closes before the height is reached); success when they can.
Status KeyDimensionsProblem(const KeyDimensions& dimensions);

// Why generation refuses the key before building it: a position out of the limits or dimensions
// that make no key (mould/GeometryLimits.h); success when it may be built.
Status KeyProblem(const RegistrationKey& key, const MouldParameters& parameters);

// The solids, on the key's axis at (posX, posZ). Each reaches the 0.1 mm extension above the
// parting plane, continuing its own draft: the key so that it is fused through a volume of half
// A's steel rather than a face it merely touches, the pocket so that it leaves no skin on half B's
// parting face. Null when the dimensions have a problem.
TopoDS_Shape BuildKeySolid(const RegistrationKey& key, const KeyDimensions& dimensions);
TopoDS_Shape BuildKeyPocket(const RegistrationKey& key, const KeyDimensions& dimensions);

// Why a key of a size that makes keys cannot be made where it stands, before anything is cut: a
// position out of the limits, a pocket whose rim leaves the block's parting face (`outline`, its
// section with the parting plane, counter-clockwise), a pocket reaching half B's back face at
// y = `backFaceY`, or a pocket meeting one of the placed `parts` (a key in a cavity would be
// moulded into the part). Success when it may be made.
Status KeyPlacementProblem(const RegistrationKey& key, const KeyDimensions& dimensions,
                           const std::vector<std::pair<float, float>>& outline, double backFaceY,
                           const std::vector<TopoDS_Shape>& parts);
