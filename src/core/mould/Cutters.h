#pragma once
// The solids cut from both mould halves for each feature: exact dimensions, the 0.1 mm
// extensions that keep a cut from leaving a skin, and the cases where a feature cuts nothing.
// The feature records are single precision; their values are widened to double first and every
// length, direction and origin is computed in double. Pieces that continue one another along one
// axis (a runner, its cold plug and a gate laid on its line; a gate's frustum and sub-runner; the
// sprue and its cold slug) are built on one axis computed once and moved along itself: coaxial
// surfaces and end faces whose axes only nearly coincide make the boolean kernel misclassify the
// thin sliver between them. A builder that fails gives a null shape.
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>

#include "records/Features.h"
#include "records/MouldParameters.h"

constexpr float kCutterEpsilon = 1e-6f;
constexpr float kCutterExtension = 0.1f;
constexpr float kMinGateRadius = 0.01f;

// tan of a draft angle clamped to 0..45 degrees.
float DraftTangent(float degrees);
double DraftTangentD(double degrees);

// Cylinder or cone growing from the axis's origin along its direction; null on failure.
TopoDS_Shape MakeCylinderCutter(const gp_Ax2& axis, double radius, double height);
TopoDS_Shape MakeConeCutter(const gp_Ax2& axis, double radius1, double radius2, double height);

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
    gp_Ax2 axis;                 // origin q before the gate's position, pointing at the attach point
    double startRadius = 0.0;    // r0
    double endRadius = 0.0;      // r1 of a one-piece gate, the sub-runner radius of a two-piece one
    double length = 0.0;         // S: total length from the origin to the attach point
    double frustumLength = 0.0;  // q + T of a two-piece gate
    double subRunnerRadius = 0.0;
};
GatePlan PlanGate(const Gate& gate, float gateRadius, float subRunnerRadius, float overrun, float draftDegrees);
// How far (mm) a gate's position and attach point may lie off a runner's line for the gate to be
// taken as that runner's continuation.
constexpr double kCoaxialSnap = 0.01;
// The gate as generation and the shot build it, with the current gate parameters: a gate whose
// position and attach point lie on a runner's line is laid on that runner's axis.
GatePlan PlanGate(const Gate& gate, const FeatureSet& features, const MouldParameters& parameters);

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
// The depth of an ejector's hole below its pin top: the pin length, or down to the back face at
// y = `backFaceY` when that lies deeper; a pin is fitted from the back of its half, so its hole
// must come out there.
double EjectorHoleDepth(const Ejector& ejector, float length, double backFaceY);
// The hole of a pin whose half's back face lies at y = `backFaceY`: from 0.1 mm above the pin top
// to 0.1 mm past the hole's depth.
TopoDS_Shape BuildEjectorHole(const Ejector& ejector, float radius, float length, double backFaceY);
