/*
 * Tests whether the numbers behind placements, solids and features are finite and within
 * kMaxModelSize in magnitude. The checks for single records pass their values to AllWithinLimits
 * and turn the answer into a Status through Verdict, where a default Status means no problem.
 * RefusedInputs applies the placement check to halves and models, asks each feature kind's ops for
 * its problem, and collects one sentence per refused item without changing the document.
 */
#include "mould/GeometryLimits.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>

#include <cmath>

#include "mould/FeatureKindOps.h"
#include "records/ModelObject.h"
#include "records/SceneDocument.h"

const char* const kNumberOutOfLimits = "a number in it is not finite or beyond 100000";
const char* const kShapeOutOfLimits = "it reaches beyond 100000 mm from the origin";

// The limit itself passes on either side of zero; NaN and both infinities do not.
bool WithinLimits(double value) { return std::isfinite(value) && std::fabs(value) <= kMaxModelSize; }

bool AllWithinLimits(std::initializer_list<double> values) {
    for (double value : values)
        if (!WithinLimits(value)) return false;
    return true;
}

namespace {

Status Verdict(bool sane) {
    if (sane) return {};
    return Error{kNumberOutOfLimits};
}

bool PointWithinLimits(const Point3& p) { return AllWithinLimits({p.x, p.y, p.z}); }

// Gates and vents both come through here, so the twelve numbers they share are tested in one
// place.
bool AttachmentWithinLimits(const SurfaceAttachment& a) {
    return AllWithinLimits({a.posX, a.posY, a.posZ, a.normalX, a.normalY, a.normalZ, a.localPosX, a.localPosY,
                            a.localPosZ, a.localNormalX, a.localNormalY, a.localNormalZ});
}

}  // namespace

Status PlacementProblem(const Placement& p) {
    // The scale also has a smallest allowed magnitude, as a scale near zero would collapse the
    // solid. A negative scale is judged by its magnitude alone.
    const bool sane = AllWithinLimits({p.posX, p.posY, p.posZ, p.yaw, p.pitch, p.roll, p.scale}) &&
                      std::fabs(p.scale) >= kMinModelScale;
    return Verdict(sane);
}

Status ShapeProblem(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return {};
    try {
        Bnd_Box box;
        // The false argument measures the exact geometry and ignores any triangulation stored on
        // the shape.
        BRepBndLib::Add(shape, box, false);
        // This must come before Get, which throws on a void box; a shape without geometry has
        // nothing out of range.
        if (box.IsVoid()) return {};
        if (box.IsOpen()) return Error{kShapeOutOfLimits};
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        if (AllWithinLimits({x0, y0, z0, x1, y1, z1})) return {};
        return Error{kShapeOutOfLimits};
    } catch (const Standard_Failure&) {
        // A shape the kernel cannot measure is refused like one that is too large, so the
        // exception does not reach the caller.
        return Error{kShapeOutOfLimits};
    }
}

Status SprueProblem(const Sprue& s) {
    return Verdict(AllWithinLimits({s.worldPosX, s.worldPosY, s.worldPosZ, s.pathStartX, s.pathStartY, s.pathStartZ,
                                    s.pathEndX, s.pathEndY, s.pathEndZ, s.partingPosX, s.partingPosY, s.partingPosZ,
                                    s.radius, s.draftAngleDeg, s.coldSlugDepth, s.ipX, s.ipY, s.ipZ}));
}

Status RunnerProblem(const Sprue& sprue, const RunnerPoint& point, const MouldParameters& p) {
    // A runner runs from the sprue's parting point; the rest of the sprue is not its concern.
    const bool sane = AllWithinLimits({point.pointX, point.pointY, point.pointZ, p.runnerDiameter, p.runnerColdPlugDist,
                                       sprue.partingPosX, sprue.partingPosY, sprue.partingPosZ});
    return Verdict(sane);
}

Status GateProblem(const Gate& gate, const MouldParameters& p) {
    bool sane = AttachmentWithinLimits(gate) &&
                AllWithinLimits({p.gateDiameter, p.subRunnerDiameter, p.gateOverrun, p.gateDraftAngle});
    // The attach point counts only when its flag is set, so leftover values in an unused one
    // cannot refuse the gate.
    if (gate.hasAttachPoint) sane = sane && PointWithinLimits(gate.attachPoint);
    return Verdict(sane);
}

Status VentProblem(const Vent& vent) {
    bool sane = AttachmentWithinLimits(vent) && AllWithinLimits({vent.overrunStart, vent.overrunEnd});
    if (vent.hasPath) sane = sane && PointWithinLimits(vent.pathStart) && PointWithinLimits(vent.pathEnd);
    if (vent.hasCorners)
        for (const Point3& corner : vent.corners) sane = sane && PointWithinLimits(corner);
    return Verdict(sane);
}

Status EjectorProblem(const Ejector& e, const MouldParameters& p) {
    return Verdict(AllWithinLimits({e.posX, e.posY, e.posZ, p.ejectorDiameter, p.ejectorLength}));
}

std::vector<std::string> RefusedInputs(const SceneDocument& document, const MouldParameters& parameters) {
    std::vector<std::string> refused;
    // Items are numbered from 1 in the text: index 0 of the models gives "Object 1: a number in it
    // is not finite or beyond 100000."
    auto check = [&](const std::string& what, size_t i, const Status& problem) {
        if (!problem.ok()) refused.push_back(what + " " + std::to_string(i + 1) + ": " + problem.error() + ".");
    };
    for (size_t i = 0; i < document.halves.size(); ++i)
        check("Fixture", i, PlacementProblem(SolidPlacement(document.halves[i])));
    for (size_t i = 0; i < document.models.size(); ++i)
        check("Object", i, PlacementProblem(SolidPlacement(document.models[i])));
    for (FeatureKind kind : KindsInCutOrder()) {
        const FeatureKindOps& ops = OpsOf(kind);
        for (size_t i = 0; i < ops.count(document.features); ++i)
            check(KindInfo(kind).name, i, ops.problem(document.features, i, parameters));
    }
    return refused;
}

// Drops one final period from the failure before joining, so "Cut failed." with the reason "too
// large" becomes "Cut failed: too large."
std::string RefusedText(const std::string& failure, const std::string& reason) {
    std::string text = failure;
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + ": " + reason + ".";
}
