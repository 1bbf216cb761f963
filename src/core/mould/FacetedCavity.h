#pragma once
// The cavity of a part made of flat facets (a mesh sewn into a solid, a box), built straight into
// a mould half instead of through the general boolean. The part's faces on the half's side of the
// parting plane y = 0 become the half's cavity walls (the same faces, turned round, so they keep
// their shared edges), the faces that cross the plane are clipped there with one vertex per
// crossed edge, and the half's parting face gets the cross-section as holes. A 50,000-facet part
// then costs a pass over its faces instead of a boolean that intersects every facet with the half.
//
// A part that cannot be built this way (curved faces, several shells, too close to another part
// or to the block's outer faces, a corner within a hair of the plane, a contact with the plane at
// a point or along an edge only) is left to the kernel, with the reason. The result is checked as
// it is built: every edge bounds exactly two faces, oppositely, and everything hangs together
// with the block; a half that would come apart is left to the kernel too, which then refuses the
// part with its own message.
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <string>
#include <vector>

// One part as the half is cut with it: its placed (and shrunk) solid.
struct CavityPart {
    int object = 0;  // 0-based index in the document's parts
    TopoDS_Shape shape;
};

// How one part's cavity was made in a half.
struct CavityPath {
    int object = 0;
    bool direct = false;  // built from its facets; otherwise the kernel cut it
    std::string reason;   // why the kernel cut it; empty when direct
};

// The reasons a part is left to the kernel, as phrases ("object 1 was cut by the kernel: ...").
namespace cavityreason {
constexpr const char* kNotFlat = "its faces are not all flat with straight edges";
constexpr const char* kNotOneShell = "a body of it is not one closed shell";
constexpr const char* kBodiesMeet = "two of its bodies lie within 0.001 mm of each other (their boxes meet)";
constexpr const char* kNearOtherPart = "it lies within 0.001 mm of another part (their boxes meet)";
constexpr const char* kNearBlockFace = "it comes within 0.001 mm of the half's outer faces";
constexpr const char* kNearPlane = "a corner lies within 0.000001 mm of the parting plane without lying on it";
constexpr const char* kPointContact = "it meets the parting plane only at a point or along an edge";
constexpr const char* kSection = "its cross-section at the parting plane could not be traced";
constexpr const char* kOutsideParting = "its cross-section does not lie inside the half's parting face";
constexpr const char* kSliver = "a facet meets the parting plane in a sliver shorter than 0.000001 mm";
// Reasons about the half, given for every part when the half cannot take direct cavities.
constexpr const char* kNoPartingFace = "the half has no single flat parting face at y = 0";
constexpr const char* kComesApart = "the cavities would cut the half apart";
constexpr const char* kNotClosed = "the cavities did not close up with the half";
constexpr const char* kVolume = "the half's volume after the cavities failed its check";
}  // namespace cavityreason

struct FacetedCavities {
    TopoDS_Shape half;              // the half with the direct cavities; null when none was built
    double volume = 0.0;            // the volume of `half`
    std::vector<CavityPath> paths;  // one per part given, in order
};

// Whether `p` lies inside the closed solid `shape` made of flat faces, by counting the faces a ray
// from it crosses: a pass over the faces, where the kernel's classifier would first set up an
// intersector for each. `known` is false (and the answer meaningless) when a face is not flat or
// the ray passes too near an edge to tell.
bool InsideFacetedSolid(const TopoDS_Shape& shape, const gp_Pnt& p, bool& known);

// Whether `tool` lies wholly inside the faceted solid `part`: no face of the part meets the tool's
// box, and a point of that box is inside. Such a tool cuts nothing from a half the part was cut
// from. False when it cannot be told.
bool InsideFacetedPart(const TopoDS_Shape& tool, const TopoDS_Shape& part);

// Builds the cavities of those `parts` that can be built directly into `blank` (the placed blank
// half: one solid with one shell, lying on one side of the parting plane, its parting face one
// flat face at y = 0; `blankVolume` its volume). Every part given is checked against the others
// for contact, so pass all the parts the half is cut with.
FacetedCavities BuildFacetedCavities(const TopoDS_Shape& blank, double blankVolume,
                                     const std::vector<CavityPart>& parts);
