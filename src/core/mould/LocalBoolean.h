#pragma once
// A boolean of small tools with a half that has many faces (a faceted cavity of 50,000 facets),
// done where the tools are instead of over the whole half. Only the half's faces whose boxes meet
// a tool's box (the near faces) go through the kernel's general fuse with the tools; the far
// faces are kept as they are, the same shapes. The split pieces are then kept or dropped by where
// a point inside each lies (in a tool, in the half), and the half is assembled again from the far
// faces and the kept pieces, with its volume changed by the volume the removed and added faces
// bound.
//
// Whatever this cannot decide for sure (a point the classifiers cannot place, faces of more than
// one tool lying on a half face, a result in several shells, an edge not bounded by two faces
// running oppositely, a kernel failure) gives no shape but the reason, and the caller runs the
// kernel's own boolean on the whole half.
#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

// Why a local boolean was not made, as phrases ("... was cut by the kernel: <reason>").
namespace localreason {
constexpr const char* kNotOneSolid = "the half is not one solid of one shell";
constexpr const char* kMostFacesNear = "the tools reach most of the half's faces";
constexpr const char* kNothingNear = "no face of the half lies near the tools";
constexpr const char* kKernel = "the kernel's split of the faces near the tools failed";
constexpr const char* kUnclassified = "a piece of a face could not be placed inside or outside for sure";
constexpr const char* kCoincident = "faces of more than one tool lie on one face of the half";
constexpr const char* kOpen = "the assembled half is not closed with every edge between two faces";
constexpr const char* kPieces = "the assembled half is not one connected shell";
constexpr const char* kInvalidFaces = "a new face failed the kernel's check";
// Said by the caller's checks of a result that was made.
constexpr const char* kVolume = "the volume changed by nothing or by more than the tools hold";
constexpr const char* kToolLost = "a tool left no face in the half";
constexpr const char* kNotExpected = "the volume changed by other than the tool's own";
}  // namespace localreason

// How one kernel-sized boolean into a half was made on the default path: locally, or by the
// kernel over the whole half and why.
struct LocalCutPath {
    std::string tools;   // what was cut or added ("ejector 1, ejector 2", "key 1")
    bool local = false;
    std::string reason;  // why the kernel did it; empty when local
};

struct LocalBooleanResult {
    TopoDS_Shape shape;           // the new half, one solid; null when not made
    double volume = 0.0;          // its volume: the half's volume given, changed by the faces replaced
    std::string reason;           // why it was not made; empty when made
    std::vector<char> toolKept;   // per tool: some piece of its faces is in the new half
    int nearFaces = 0;            // the half's faces near the tools
    int insideTools = 0;          // of those, the flat ones found wholly inside a convex tool, not split
    int halfFaces = 0;
};

// Cuts the `tools` (solids) from `half` (one solid of one shell, `halfVolume` its volume), or with
// `fuse` adds them to it. `maxNearShare` is the largest share of the half's faces that may lie near
// the tools: above it the local split saves nothing and no shape is made.
LocalBooleanResult LocalBoolean(const TopoDS_Shape& half, double halfVolume, const std::vector<const TopoDS_Shape*>& tools,
                                bool fuse, double maxNearShare = 0.5);
