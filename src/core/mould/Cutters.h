#pragma once
// The solids cut from both mould halves for each feature: exact dimensions, the 0.1 mm
// extensions that keep a cut from leaving a skin, and the cases where a feature cuts nothing.
// Arithmetic is single precision, as the feature records are; values widen to double only when
// they are handed to the kernel. A builder that fails gives a null shape.
#include <TopoDS_Shape.hxx>

#include "mould/Features.h"
#include "mould/MouldParameters.h"

constexpr float kCutterEpsilon = 1e-6f;
constexpr float kCutterExtension = 0.1f;
constexpr float kMinGateRadius = 0.01f;

// tan of a draft angle clamped to 0..45 degrees.
float DraftTangent(float degrees);

// Cylinder or cone from `origin` along the unit direction (dx, dy, dz); null on failure.
TopoDS_Shape MakeCylinderCutter(Point3 origin, Point3 direction, float radius, float height);
TopoDS_Shape MakeConeCutter(Point3 origin, Point3 direction, float radius1, float radius2, float height);

struct SprueCutters {
    TopoDS_Shape sprue;     // null when the path is too short or the builder failed
    TopoDS_Shape coldSlug;  // null without a cold slug
};
SprueCutters BuildSprueCutters(const Sprue& sprue);

struct RunnerCutters {
    TopoDS_Shape runner;
    TopoDS_Shape coldPlug;  // cut only after the runner was cut
};
// `radius` and `coldPlugLength` come from the runner parameters; the sprue must have its parting
// point (the caller checks).
RunnerCutters BuildRunnerCutters(const Sprue& sprue, const RunnerPoint& point, float radius, float coldPlugLength);

// The gate's shape as numbers: a one-piece cone (or cylinder) or a frustum and a sub-runner.
struct GatePlan {
    bool skip = true;
    bool twoPiece = false;
    Point3 origin, direction;
    float startRadius = 0.0f;    // r0
    float endRadius = 0.0f;      // r1 of a one-piece gate, the sub-runner radius of a two-piece one
    float length = 0.0f;         // S: total length from the origin to the attach point
    float frustumLength = 0.0f;  // q + T of a two-piece gate
    float subRunnerRadius = 0.0f;
};
GatePlan PlanGate(const Gate& gate, float gateRadius, float subRunnerRadius, float overrun, float draftDegrees);

struct GateCutters {
    bool twoPiece = false;
    TopoDS_Shape first;      // the one-piece gate, or the frustum
    TopoDS_Shape subRunner;  // two-piece gates only
};
GateCutters BuildGateCutters(const GatePlan& plan);

TopoDS_Shape BuildVentCutter(const Vent& vent);

// Ejector pins need a radius and a length above epsilon; the caller checks that condition.
bool EjectorsCut(float radius, float length);
TopoDS_Shape BuildEjectorCutter(const Ejector& ejector, float radius, float length);
