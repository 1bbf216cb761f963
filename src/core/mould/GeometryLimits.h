#pragma once
// What generation checks before it hands a solid or a cutter to the modelling kernel: every
// number finite and every size within kMaxModelSize. The kernel's booleans can run for minutes
// and take gigabytes on an infinite, not-a-number or astronomically large input, so such an item
// is refused with a message instead of being cut.
#include <TopoDS_Shape.hxx>

#include <initializer_list>
#include <string>
#include <vector>

#include "records/Features.h"
#include "records/MouldParameters.h"
#include "settings/Error.h"

struct Placement;
struct SceneDocument;

// Millimetres (coordinates, lengths) and degrees alike: no real mould comes near 100 m, and no
// angle a user types comes near 100,000 degrees.
constexpr double kMaxModelSize = 1.0e5;
// The smallest scale factor a placement may have: a part scaled below it is no solid at all.
constexpr double kMinModelScale = 1.0e-5;

// The reason an item is refused, shown after its failure text.
extern const char* const kNumberOutOfLimits;  // "a number in it is not finite or beyond 100000"
extern const char* const kShapeOutOfLimits;   // "it reaches beyond 100000 mm from the origin"

// Finite and no larger than kMaxModelSize in magnitude.
bool WithinLimits(double value);
bool AllWithinLimits(std::initializer_list<double> values);

// Each fails with the reason the item is refused (a phrase that RefusedText puts after the failure
// text); success when it may go to the kernel.
Status PlacementProblem(const Placement& placement);
// A null or empty shape has nothing to refuse.
Status ShapeProblem(const TopoDS_Shape& shape);
Status SprueProblem(const Sprue& sprue);
Status RunnerProblem(const Sprue& sprue, const RunnerPoint& point, const MouldParameters& parameters);
Status GateProblem(const Gate& gate, const MouldParameters& parameters);
Status VentProblem(const Vent& vent);
Status EjectorProblem(const Ejector& ejector, const MouldParameters& parameters);

// The checks generation makes on its inputs before it builds anything, without building or
// cutting: one text per refused half placement, part placement and feature, in cutting order
// ("Fixture 1: ...", "Object 2: ...", "Vent 1: ..."). Shapes are not looked at.
std::vector<std::string> RefusedInputs(const SceneDocument& document, const MouldParameters& parameters);

// `failure` (its final full stop dropped), ": ", the reason and a full stop.
std::string RefusedText(const std::string& failure, const std::string& reason);
