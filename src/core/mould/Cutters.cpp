#include "mould/Cutters.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

gp_Pnt ToPnt(Point3 p) { return gp_Pnt(p.x, p.y, p.z); }

template <class Builder>
TopoDS_Shape Built(Builder& builder) {
    builder.Build();
    if (!builder.IsDone()) return TopoDS_Shape();
    return builder.Shape();
}

}  // namespace

float DraftTangent(float degrees) { return std::tan(std::clamp(degrees, 0.0f, 45.0f) * kDegToRad); }

TopoDS_Shape MakeCylinderCutter(Point3 origin, Point3 direction, float radius, float height) {
    try {
        const gp_Ax2 axis(ToPnt(origin), gp_Dir(direction.x, direction.y, direction.z));
        BRepPrimAPI_MakeCylinder builder(axis, radius, height);
        return Built(builder);
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

TopoDS_Shape MakeConeCutter(Point3 origin, Point3 direction, float radius1, float radius2, float height) {
    try {
        const gp_Ax2 axis(ToPnt(origin), gp_Dir(direction.x, direction.y, direction.z));
        BRepPrimAPI_MakeCone builder(axis, radius1, radius2, height);
        return Built(builder);
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

SprueCutters BuildSprueCutters(const Sprue& sprue) {
    SprueCutters cutters;
    if (!sprue.hasSprue) return cutters;
    const Point3 start{sprue.pathStartX, sprue.pathStartY, sprue.pathStartZ};
    const Point3 end{sprue.pathEndX, sprue.pathEndY, sprue.pathEndZ};
    const float length = Length(end - start);
    if (length <= kCutterEpsilon) return cutters;
    const Point3 u = (end - start) * (1.0f / length);
    const Point3 origin = start - u * kCutterExtension;
    const float height = length + kCutterExtension;
    const float r = sprue.radius;
    const float wide = r + DraftTangent(sprue.draftAngleDeg) * height;
    cutters.sprue = std::fabs(wide - r) > kCutterEpsilon ? MakeConeCutter(origin, u, r, wide, height)
                                                         : MakeCylinderCutter(origin, u, r, height);
    if (!sprue.isDirectInjection && sprue.coldSlugDepth > kCutterEpsilon)
        cutters.coldSlug = MakeCylinderCutter(end, u, wide, sprue.coldSlugDepth);
    return cutters;
}

RunnerCutters BuildRunnerCutters(const Sprue& sprue, const RunnerPoint& point, float radius, float coldPlugLength) {
    RunnerCutters cutters;
    const Point3 start{sprue.partingPosX, sprue.partingPosY, sprue.partingPosZ};
    const Point3 end{point.pointX, point.pointY, point.pointZ};
    const float length = Length(end - start);
    if (length < kCutterEpsilon || radius < kCutterEpsilon) return cutters;
    const Point3 u = (end - start) * (1.0f / length);
    cutters.runner = MakeCylinderCutter(start - u * kCutterExtension, u, radius, length + 2.0f * kCutterExtension);
    if (coldPlugLength > kCutterEpsilon) cutters.coldPlug = MakeCylinderCutter(end, u, radius, coldPlugLength);
    return cutters;
}

GatePlan PlanGate(const Gate& gate, float g, float s, float o, float draftDegrees) {
    GatePlan plan;
    if (!gate.hasAttachPoint) return plan;
    const Point3 pos{gate.posX, gate.posY, gate.posZ};
    const float length = Length(gate.attachPoint - pos);
    if (length < kCutterEpsilon || g < kCutterEpsilon) return plan;
    const float m = DraftTangent(draftDegrees);
    plan.skip = false;
    plan.direction = (gate.attachPoint - pos) * (1.0f / length);
    const float q = o + kCutterExtension;
    plan.origin = pos - plan.direction * q;
    plan.length = length + q;
    plan.startRadius = std::max(g - m * q, kMinGateRadius);
    const float taper = (m > kCutterEpsilon && g < s) ? (s - g) / m : std::numeric_limits<float>::max();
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

GateCutters BuildGateCutters(const GatePlan& plan) {
    GateCutters cutters;
    if (plan.skip) return cutters;
    cutters.twoPiece = plan.twoPiece;
    if (!plan.twoPiece) {
        cutters.first = std::fabs(plan.endRadius - plan.startRadius) > kCutterEpsilon
                            ? MakeConeCutter(plan.origin, plan.direction, plan.startRadius, plan.endRadius, plan.length)
                            : MakeCylinderCutter(plan.origin, plan.direction, plan.startRadius, plan.length);
        return cutters;
    }
    cutters.first =
        MakeConeCutter(plan.origin, plan.direction, plan.startRadius, plan.subRunnerRadius, plan.frustumLength);
    const Point3 subOrigin = plan.origin + plan.direction * plan.frustumLength;
    cutters.subRunner =
        MakeCylinderCutter(subOrigin, plan.direction, plan.subRunnerRadius, plan.length - plan.frustumLength);
    return cutters;
}

TopoDS_Shape BuildVentCutter(const Vent& vent) {
    if (!vent.hasPath || !vent.hasCorners) return TopoDS_Shape();
    try {
        BRepBuilderAPI_MakeWire wire;
        for (int i = 0; i < 4; ++i) {
            BRepBuilderAPI_MakeEdge edge(ToPnt(vent.corners[i]), ToPnt(vent.corners[(i + 1) % 4]));
            if (!edge.IsDone()) return TopoDS_Shape();
            wire.Add(edge.Edge());
        }
        if (!wire.IsDone()) return TopoDS_Shape();
        BRepBuilderAPI_MakeFace face(wire.Wire(), true);
        if (!face.IsDone()) return TopoDS_Shape();
        const Point3 d = vent.pathEnd - vent.pathStart;
        const float length = Length(d);
        if (length < kCutterEpsilon) return TopoDS_Shape();
        const Point3 u = d * (1.0f / length);
        gp_Trsf back;
        const Point3 shift = u * -vent.overrunStart;
        back.SetTranslation(gp_Vec(shift.x, shift.y, shift.z));
        BRepBuilderAPI_Transform moved(face.Face(), back, true);
        if (!moved.IsDone()) return TopoDS_Shape();
        const Point3 sweep = u * (length + vent.overrunStart + vent.overrunEnd);
        BRepPrimAPI_MakePrism prism(moved.Shape(), gp_Vec(sweep.x, sweep.y, sweep.z), false, true);
        return Built(prism);
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

bool EjectorsCut(float radius, float length) { return radius > kCutterEpsilon && length > kCutterEpsilon; }

TopoDS_Shape BuildEjectorCutter(const Ejector& ejector, float radius, float length) {
    return MakeCylinderCutter({ejector.posX, ejector.posY + kCutterExtension, ejector.posZ}, {0.0f, -1.0f, 0.0f},
                              radius, length + 2.0f * kCutterExtension);
}
