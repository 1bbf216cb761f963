#pragma once
// Whether a solid can be machined as one piece of steel: one solid, bounded by one shell (an inner
// shell is a cavity sealed inside the steel), valid by the kernel's own check. Also the bodies a
// part is made of: a part of bodies that do not touch leaves one cavity per body, and a body that
// reaches neither the parting plane nor the outside of the block is sealed inside a half.
#include <Bnd_Box.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

// What a shape is made of.
struct SolidCensus {
    int solids = 0;
    int shells = 0;       // bounding shells of all solids
    int sealedVoids = 0;  // inner shells: every shell of a solid but its outer one
    int looseShells = 0;  // shells and faces outside any solid
    bool valid = false;   // BRepCheck_Analyzer's verdict on the whole shape
    // One solid with exactly one shell, nothing outside it, valid.
    bool Sound() const { return solids == 1 && shells == 1 && looseShells == 0 && valid; }
};

// `checkValidity` false leaves `valid` false without running the (costly) analyzer.
SolidCensus TakeCensus(const TopoDS_Shape& shape, bool checkValidity = true);

// Whether the part of `result` a boolean on `before` created or changed is sound: the faces
// `result` has and `before` had not pass the kernel's check with their edges and vertices, and
// every shell of `result` is closed and consistently oriented. Faces a cut leaves as they were are
// the same shapes as before and were checked then, so a cut of n small tools costs as its tools do,
// not as the whole half; what only the whole shape shows is left to one full check at the end.
bool ChangedFacesValid(const TopoDS_Shape& before, const TopoDS_Shape& result);

// A tool a half was cut with, named the way a message names it ("object 1", "ejector 2").
struct NamedTool {
    std::string kind;  // "object", "ejector", "gate", "runner", "vent", "sprue"
    int number = 0;    // 1-based; 0 for the sprue and its cold slug
    TopoDS_Shape shape;
    Bnd_Box box;
};
NamedTool MakeNamedTool(const std::string& kind, int number, const TopoDS_Shape& shape);

// One reason a half is not sound, and the first tool it names (kind empty when none), so that a
// front end can show that part or feature.
struct SoundnessProblem {
    std::string text;
    std::string kind;
    int number = 0;
};

// The messages that say why `half` is not sound, naming the tools whose faces bound each sealed
// cavity and each loose piece. Empty when the census is sound. `halfName` is "Half A" or "Half B".
// `bodies` gives, per object number - 1, how many bodies that part is made of (empty when unknown).
std::vector<SoundnessProblem> SoundnessProblems(const std::string& halfName, const TopoDS_Shape& half,
                                           const SolidCensus& census, const std::vector<NamedTool>& tools,
                                           const std::vector<int>& bodies = {});

// The bodies a part is made of: its solids, and within a solid each outer shell that no other
// shell of it encloses. One for an ordinary part; zero for a shape without a solid.
int BodyCount(const TopoDS_Shape& part);

// How many of the part's bodies lie wholly above or below the plane y = `partingY`, so that none
// of their cavity opens at the parting plane.
int BodiesOffPartingPlane(const TopoDS_Shape& part, double partingY = 0.0);

// The warning for a part of several bodies, some of which do not reach the parting plane; empty
// for any other part. `name` is the part's name in messages ("Object 1 (brick.stl)").
std::string DisjointBodiesWarning(const std::string& name, const TopoDS_Shape& part, double partingY = 0.0);

// A plain triangular facet: a flat face bounded by one wire of three straight edges, the kind a
// mesh sewn into a solid is made of.
bool IsTriangularFacet(const TopoDS_Face& face);

// The kernel's face check for a plain triangular facet, made directly: three distinct vertices
// spanning more than their tolerances, each edge a line whose ends are its vertices and whose
// curve on the plane agrees with it, the wire closed and running counter-clockwise on the face,
// the vertices on the plane. A pass over a few points instead of the general face, wire, edge and
// vertex checks.
bool TriangularFacetValid(const TopoDS_Face& face);

// BRepCheck_Analyzer's verdict on `shape`, reached faster for a shape of solids with many plain
// triangular facets: those faces by TriangularFacetValid on several threads, beside the kernel's
// check of every other face; the shells and solids by the kernel's own shell and solid checks.
// The environment variable TESSAVY_KERNEL_WHOLE_CHECK=1 forces the kernel's check of all of it
// (a peer for the bench).
bool WholeShapeValid(const TopoDS_Shape& shape);

// TakeCensus, its validity by WholeShapeValid.
SolidCensus TakeHalfCensus(const TopoDS_Shape& shape);
