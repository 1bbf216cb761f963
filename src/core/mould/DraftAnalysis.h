#pragma once
// Draft and undercut analysis of the parts: whether each triangle releases from the half it is
// moulded in. Above the parting plane (y = 0) a part is pulled along +Y with half A, below it
// along -Y with half B; a triangle belongs to the side of its centroid in world coordinates.
#include <cstdint>
#include <vector>

struct ModelObject;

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
    std::vector<DraftClass> classes;  // one per triangle
    DraftAreas areas;
};

// Classifies world-space triangles (x, y, z per vertex, counter-clockwise seen from outside).
// A triangle's draft is asin(n . d) for its unit normal n and pull d. A triangle that would
// release by its angle is still an undercut when the ray from just off its centroid along the pull
// enters the same part again; the ray test runs on a bounding volume hierarchy.
DraftResult AnalyseDraft(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         float requiredDegrees = kDefaultRequiredDraft);

// The part's mesh where the scene shows it (placement, patterns and mirroring applied; a mirrored
// part keeps its triangles facing outwards).
void WorldMesh(const ModelObject& part, std::vector<float>& positions, std::vector<std::uint32_t>& indices);

DraftResult AnalysePartDraft(const ModelObject& part, float requiredDegrees = kDefaultRequiredDraft);
