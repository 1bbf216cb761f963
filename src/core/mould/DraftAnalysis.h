#pragma once
// Draft and undercut analysis of the parts: whether each bit of surface releases from the half it
// is moulded in. Above the parting plane (y = 0) a part is pulled along +Y with half A, below it
// along -Y with half B; a triangle that crosses the plane is split there and each piece is judged
// for its own half.
#include <cstdint>
#include <vector>

struct ModelObject;
class TopoDS_Shape;

enum class DraftClass : std::uint8_t {
    Drafted,     // draft >= the required draft
    NeedsDraft,  // |draft| below the required draft: the wall drags along the steel
    Undercut,    // draft <= -required, or steel of the same half would be trapped above it
};

constexpr float kDefaultRequiredDraft = 1.0f;  // degrees

struct DraftAreas {
    double drafted = 0.0, needsDraft = 0.0, undercut = 0.0;  // mm^2
};

struct DraftResult {
    // One per triangle: the class that holds the largest share of its area (a triangle can be
    // split by the parting plane, by the required draft across a curved face, or by a shadow).
    std::vector<DraftClass> classes;
    DraftAreas areas;  // the shares summed, each piece by its own class
};

// Classifies world-space triangles (x, y, z per vertex, counter-clockwise seen from outside).
// The draft at a point is asin(n . d) for the unit normal n and pull d. Surface that would release
// by its angle is still an undercut where the ray from it along the pull enters the same part
// again; each triangle is sampled by area (finer where the ray's verdict changes across it), so a
// partly shadowed triangle counts in proportion. The ray test runs on a bounding volume hierarchy.
DraftResult AnalyseDraft(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         float requiredDegrees = kDefaultRequiredDraft);

// The pieces the areas were measured on, for showing them: triangles in world space (nine floats
// each, counter-clockwise seen from outside) with the class of each.
struct DraftPieces {
    std::vector<float> corners;
    std::vector<DraftClass> classes;
};

// The same with the surface's own unit normal at each vertex (x, y, z per vertex, outwards), taken
// as varying linearly across each triangle: the bands of a curved face then follow the exact
// surface, not its facets. An empty `vertexNormals` (or one of the wrong size) uses the facets'.
// `pieces`, when given, receives the pieces (split at the parting plane, at the required draft
// and along shadows).
DraftResult AnalyseDraft(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const std::vector<float>& vertexNormals, float requiredDegrees,
                         DraftPieces* pieces = nullptr);

// The part's mesh where the scene shows it (placement, patterns and mirroring applied; a mirrored
// part keeps its triangles facing outwards).
void WorldMesh(const ModelObject& part, std::vector<float>& positions, std::vector<std::uint32_t>& indices);

// Meshes a placed exact solid (a copy: the shape's own triangulation is left alone) finely enough
// for the draft bands and gives its triangles with the surface normal at every vertex. False when
// the shape gives no triangles.
bool ExactDraftMesh(const TopoDS_Shape& placed, std::vector<float>& positions, std::vector<std::uint32_t>& indices,
                    std::vector<float>& vertexNormals);

// A part as generation cuts it: a STEP part from its exact surfaces, a mesh part (STL, OBJ) from
// its mesh. The classes are per triangle of the mesh analysed, which for a STEP part is not the
// display mesh; `pieces`, when given, receives what was measured, in world space, to show it.
DraftResult AnalysePartDraft(const ModelObject& part, float requiredDegrees = kDefaultRequiredDraft,
                             DraftPieces* pieces = nullptr);
