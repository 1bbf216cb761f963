#pragma once
// The shot and clamp-force report of a mould: how much plastic one shot takes and how hard the
// machine must hold the halves shut. Volumes are computed with the modelling kernel on the parts
// as generation cuts them (shrinkage applied).
#include <TopoDS_Shape.hxx>

#include <optional>
#include <string>
#include <vector>

#include "records/MouldParameters.h"

struct SceneDocument;

struct ShotReport {
    // Per part, in document order; none when the part has no closed solid.
    std::vector<std::optional<double>> partVolumes;  // mm^3
    double totalPartVolume = 0.0;                    // the parts that have a volume
    bool allPartsClosed = true;
    // The parts, the sprue with its cold slug, the runners with their cold plugs and the gates
    // with their sub-runners, united and kept inside the mould blocks. None when it cannot be
    // computed (`shotProblem` says why).
    std::optional<double> shotVolume;     // mm^3
    std::optional<double> feedVolume;     // mm^3, what the shot holds beyond the parts
    std::optional<double> shotWeight;     // g
    std::optional<double> projectedArea;  // mm^2, the shot's shadow on the parting plane
    std::optional<double> clampForceKn;
    std::optional<double> clampForceTonnes;  // metric tons-force
    std::string shotProblem;
    bool measuredFromPieces = false;  // the union was not used (it failed, or was not asked for)
};

enum class ShotMethod {
    Union,           // the kernel's union of the pieces, checked; disjoint pieces when it fails
    DisjointPieces,  // the disjoint pieces only
};

// Whether `shape` holds at least one solid with a positive volume.
bool HasClosedSolid(const TopoDS_Shape& shape);

// The area of the union of the triangles' shadows on the plane y = 0 (overlaps counted once).
double ProjectedArea(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices);
// The shadow of a shape, from a fine tessellation of it.
double ProjectedArea(const TopoDS_Shape& shape);

// Whether a shot volume can be the union of its pieces: above zero, at least the parts' volume
// inside the blocks and at most the pieces' volumes added up (within rounding).
bool ShotVolumePlausible(double shot, double partsInside, double piecesTotal);

// Grams of one shot: the parts at their nominal size (the cavity is grown by the shrinkage, the
// moulded part shrinks back) plus the feed, with the density in g/cm^3.
double ShotWeight(double shotVolume, double grownPartsVolume, float shrinkagePercent, double density);

// The figures of the shot. The kernel's union is checked against the pieces' bounds; when it
// fails or is implausible the volume is measured from disjoint pieces instead, and only when that
// fails too does `shotProblem` take the place of the figures.
ShotReport ComputeShotReport(const SceneDocument& document, const MouldParameters& parameters,
                             ShotMethod method = ShotMethod::Union);

// Newtons to metric tons-force.
constexpr double kNewtonsPerTonne = 9806.65;
