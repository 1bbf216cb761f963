#include "mould/Cutters.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Standard_Failure.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kEpsilon = kCutterEpsilon;
constexpr double kExtension = 0.1;
constexpr double kMinRadius = 0.01;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

gp_Pnt ToPnt(Point3 p) { return gp_Pnt(p.x, p.y, p.z); }

// Asking an unfinished builder for its shape throws, so IsDone is tested first. Build can throw as
// well, which is why the callers here sit inside a try block.
template <class Builder>
TopoDS_Shape Built(Builder& builder) {
    builder.Build();
    if (!builder.IsDone()) return TopoDS_Shape();
    return builder.Shape();
}

// An axis whose seam (the line where a cylinder's or cone's side surface starts and ends) lies
// at a generic angle, 0.7 radians from the top of a horizontal cutter. The kernel's own choice puts
// it in the horizontal plane through the axis: for a runner or gate on the parting plane, a line in
// the halves' parting faces; and straight up it meets the sprue's wall where a runner leaves it.
// The boolean kernel misclassifies such coincident lines.
gp_Ax2 SeamAside(const gp_Pnt& origin, const gp_Dir& direction) {
    const gp_Vec u(direction);
    const gp_Vec up = gp_Vec(0.0, 1.0, 0.0) - u * direction.Y();
    if (std::fabs(direction.Y()) > 0.9 || up.Magnitude() < 1e-3) return gp_Ax2(origin, direction);
    constexpr double kSeamAngle = 0.7;  // radians from the top
    const gp_Vec side = u.Crossed(up.Normalized());
    const gp_Vec seam = up.Normalized() * std::cos(kSeamAngle) + side * std::sin(kSeamAngle);
    return gp_Ax2(origin, direction, gp_Dir(seam));
}

// The axis from `start` towards `end`, its origin moved `before` back along it; false when the
// two points are closer than epsilon (or `strict` and exactly epsilon apart).
bool AxisBetween(const gp_Pnt& start, const gp_Pnt& end, double before, gp_Ax2& axis, double& length,
                 bool strict = false) {
    const gp_Vec d(start, end);
    length = d.Magnitude();
    if (strict ? length <= kEpsilon : length < kEpsilon) return false;
    const gp_Dir u(d);
    axis = SeamAside(start.Translated(gp_Vec(u) * -before), u);
    return true;
}

// The same axis moved `distance` along itself: the same line, the same direction, the same seam.
gp_Ax2 Along(const gp_Ax2& axis, double distance) { return axis.Translated(gp_Vec(axis.Direction()) * distance); }

}  // namespace

float DraftTangent(float degrees) { return std::tan(std::clamp(degrees, 0.0f, 45.0f) * kDegToRad); }

// The clamp turns a negative draft into 0, so a sprue never narrows along its path, and 60 degrees
// counts as 45, a slope of 1.
double DraftTangentD(double degrees) { return std::tan(std::clamp(degrees, 0.0, 45.0) * kDegreesToRadians); }

TopoDS_Shape MakeCylinderCutter(const gp_Ax2& axis, double radius, double height) {
    try {
        BRepPrimAPI_MakeCylinder builder(axis, radius, height);
        return Built(builder);
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

TopoDS_Shape MakeConeCutter(const gp_Ax2& axis, double radius1, double radius2, double height) {
    try {
        BRepPrimAPI_MakeCone builder(axis, radius1, radius2, height);
        return Built(builder);
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

SprueCutters BuildSprueCutters(const Sprue& sprue) {
    SprueCutters cutters;
    if (!sprue.hasSprue) return cutters;
    const gp_Pnt start(sprue.pathStartX, sprue.pathStartY, sprue.pathStartZ);
    const gp_Pnt end(sprue.pathEndX, sprue.pathEndY, sprue.pathEndZ);
    gp_Ax2 axis;
    double length = 0.0;
    if (!AxisBetween(start, end, kExtension, axis, length, true)) return cutters;
    // The origin lies 0.1 before the path's start, so this height ends exactly at the path's end.
    const double height = length + kExtension;
    const double r = sprue.radius;
    // The radius r applies at the moved origin, so the widening runs over the whole height: r = 2,
    // 1 degree and a 50 mm path give 2 + 0.01746 * 50.1, about 2.87.
    const double wide = r + DraftTangentD(sprue.draftAngleDeg) * height;
    // The kernel's cone builder refuses equal radii, so a sprue that hardly widens is built as a
    // cylinder.
    cutters.sprue =
        std::fabs(wide - r) > kEpsilon ? MakeConeCutter(axis, r, wide, height) : MakeCylinderCutter(axis, r, height);
    // The slug starts at the path's end with the sprue's radius there, so both meet in the same
    // circle.
    if (!sprue.isDirectInjection && sprue.coldSlugDepth > kCutterEpsilon)
        cutters.coldSlug = MakeCylinderCutter(Along(axis, height), wide, sprue.coldSlugDepth);
    return cutters;
}

// The runner's axis: from the sprue's parting point towards the runner point, started the
// extension before the parting point. The gate and the cold plug that lie on this line are built
// on this very axis.
bool RunnerAxis(const Sprue& sprue, const RunnerPoint& point, gp_Ax2& axis, double& length) {
    const gp_Pnt start(sprue.partingPosX, sprue.partingPosY, sprue.partingPosZ);
    const gp_Pnt end(point.pointX, point.pointY, point.pointZ);
    return AxisBetween(start, end, kExtension, axis, length);
}

RunnerCutters BuildRunnerCutters(const Sprue& sprue, const RunnerPoint& point, float radius, float coldPlugLength) {
    RunnerCutters cutters;
    if (radius < kCutterEpsilon) return cutters;
    gp_Ax2 axis;
    double length = 0.0;
    if (!RunnerAxis(sprue, point, axis, length)) return cutters;
    cutters.runner = MakeCylinderCutter(axis, radius, length + 2.0 * kExtension);
    // The plug continues the runner from the runner point outwards.
    if (coldPlugLength > kCutterEpsilon)
        cutters.coldPlug = MakeCylinderCutter(Along(axis, length + kExtension), radius, coldPlugLength);
    return cutters;
}

namespace {

// The gate's plan along `axis`, whose origin lies the overrun plus the extension `q` before the
// gate's position, `length` from the position to the attach point.
GatePlan PlanAlong(const gp_Ax2& axis, double length, double q, float gateRadius, float subRunnerRadius,
                   float draftDegrees) {
    GatePlan plan;
    if (length < kEpsilon || gateRadius < kCutterEpsilon) return plan;
    const double g = gateRadius, s = subRunnerRadius;
    const double m = DraftTangentD(draftDegrees);
    plan.skip = false;
    plan.axis = axis;
    plan.length = length + q;
    plan.startRadius = std::max(g - m * q, kMinRadius);
    const double taper = (m > kEpsilon && g < s) ? (s - g) / m : std::numeric_limits<double>::max();
    if (taper >= length) {
        plan.endRadius = m * plan.length + plan.startRadius;
    } else {
        plan.twoPiece = true;
        plan.endRadius = s;
        plan.subRunnerRadius = s;
        plan.frustumLength = q + taper;
    }
    return plan;
}

// Distance of `p` from the line of `axis`, and its parameter along it.
double LineOffset(const gp_Ax2& axis, const gp_Pnt& p, double& along) {
    const gp_Vec d(axis.Location(), p);
    const gp_Vec u(axis.Direction());
    along = d.Dot(u);
    return (d - u * along).Magnitude();
}

}  // namespace

GatePlan PlanGate(const Gate& gate, float gateRadius, float subRunnerRadius, float overrun, float draftDegrees) {
    if (!gate.hasAttachPoint) return GatePlan();
    const double q = static_cast<double>(overrun) + kExtension;
    gp_Ax2 axis;
    double length = 0.0;
    if (!AxisBetween(gp_Pnt(gate.posX, gate.posY, gate.posZ), ToPnt(gate.attachPoint), q, axis, length))
        return GatePlan();
    return PlanAlong(axis, length, q, gateRadius, subRunnerRadius, draftDegrees);
}

GatePlan PlanGate(const Gate& gate, const FeatureSet& features, const MouldParameters& p) {
    const float g = p.gateDiameter / 2.0f, s = p.subRunnerDiameter / 2.0f;
    GatePlan plan = PlanGate(gate, g, s, p.gateOverrun, p.gateDraftAngle);
    if (plan.skip || !features.sprue.hasPartingPoint) return plan;
    const gp_Pnt position(gate.posX, gate.posY, gate.posZ), attach = ToPnt(gate.attachPoint);
    const double q = static_cast<double>(p.gateOverrun) + kExtension;
    for (const RunnerPoint& point : features.runnerPoints) {
        gp_Ax2 runner;
        double runnerLength = 0.0;
        if (!RunnerAxis(features.sprue, point, runner, runnerLength)) continue;
        double atPosition = 0.0, atAttach = 0.0;
        if (LineOffset(runner, position, atPosition) > kCoaxialSnap ||
            LineOffset(runner, attach, atAttach) > kCoaxialSnap)
            continue;
        // The gate continues this runner: lay it on the runner's own axis, so that the gate, the
        // runner and its cold plug share one line exactly instead of two lines a rounding apart.
        const double length = std::fabs(atPosition - atAttach);
        if (length < kEpsilon) return plan;
        const gp_Dir direction = atAttach > atPosition ? runner.Direction() : runner.Direction().Reversed();
        const double sign = atAttach > atPosition ? 1.0 : -1.0;
        const gp_Pnt origin =
            runner.Location().Translated(gp_Vec(runner.Direction()) * (atPosition - sign * q));
        return PlanAlong(SeamAside(origin, direction), length, q, g, s, p.gateDraftAngle);
    }
    return plan;
}

GateCutters BuildGateCutters(const GatePlan& plan) {
    GateCutters cutters;
    if (plan.skip) return cutters;
    cutters.twoPiece = plan.twoPiece;
    if (!plan.twoPiece) {
        cutters.first = std::fabs(plan.endRadius - plan.startRadius) > kEpsilon
                            ? MakeConeCutter(plan.axis, plan.startRadius, plan.endRadius, plan.length)
                            : MakeCylinderCutter(plan.axis, plan.startRadius, plan.length);
        return cutters;
    }
    cutters.first = MakeConeCutter(plan.axis, plan.startRadius, plan.subRunnerRadius, plan.frustumLength);
    cutters.subRunner = MakeCylinderCutter(Along(plan.axis, plan.frustumLength), plan.subRunnerRadius,
                                           plan.length - plan.frustumLength);
    return cutters;
}

TopoDS_Shape BuildVentCutter(const Vent& vent) {
    if (!vent.hasPath || !vent.hasCorners) return TopoDS_Shape();
    try {
        BRepBuilderAPI_MakeWire wire;
        // The modulo joins the last corner to the first and closes the wire, so the corners must
        // be stored in order around the outline.
        for (int i = 0; i < 4; ++i) {
            BRepBuilderAPI_MakeEdge edge(ToPnt(vent.corners[i]), ToPnt(vent.corners[(i + 1) % 4]));
            if (!edge.IsDone()) return TopoDS_Shape();
            wire.Add(edge.Edge());
        }
        if (!wire.IsDone()) return TopoDS_Shape();
        // The flag accepts only a plane, so corners that do not lie in one give no cutter.
        BRepBuilderAPI_MakeFace face(wire.Wire(), true);
        if (!face.IsDone()) return TopoDS_Shape();
        const gp_Vec d(ToPnt(vent.pathStart), ToPnt(vent.pathEnd));
        const double length = d.Magnitude();
        if (length < kEpsilon) return TopoDS_Shape();
        const gp_Vec u = d / length;
        gp_Trsf back;
        back.SetTranslation(u * -static_cast<double>(vent.overrunStart));
        BRepBuilderAPI_Transform moved(face.Face(), back, true);
        if (!moved.IsDone()) return TopoDS_Shape();
        // The face was moved back by the start overrun, so the sweep has to cover both overruns: a
        // 10 mm path with 0.5 and 1 sweeps 11.5.
        const gp_Vec sweep =
            u * (length + static_cast<double>(vent.overrunStart) + static_cast<double>(vent.overrunEnd));
        BRepPrimAPI_MakePrism prism(moved.Shape(), sweep, false, true);
        return Built(prism);
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

bool EjectorsCut(float radius, float length) { return radius > kCutterEpsilon && length > kCutterEpsilon; }

TopoDS_Shape BuildEjectorCutter(const Ejector& ejector, float radius, float length) {
    // The pin points down from 0.1 above its position: at y = 0 with length 40 it runs from 0.1 to
    // -40.1.
    const gp_Ax2 axis(gp_Pnt(ejector.posX, static_cast<double>(ejector.posY) + kExtension, ejector.posZ),
                      gp_Dir(0.0, -1.0, 0.0));
    return MakeCylinderCutter(axis, radius, static_cast<double>(length) + 2.0 * kExtension);
}

double EjectorHoleDepth(const Ejector& ejector, float length, double backFaceY) {
    return std::max(static_cast<double>(length), static_cast<double>(ejector.posY) - backFaceY);
}

TopoDS_Shape BuildEjectorHole(const Ejector& ejector, float radius, float length, double backFaceY) {
    const gp_Ax2 axis(gp_Pnt(ejector.posX, static_cast<double>(ejector.posY) + kExtension, ejector.posZ),
                      gp_Dir(0.0, -1.0, 0.0));
    return MakeCylinderCutter(axis, radius, EjectorHoleDepth(ejector, length, backFaceY) + 2.0 * kExtension);
}
