#pragma once
// Simplification of closed manifold meshes that keeps them closed: edge collapses guided by
// quadric error, never merging parts of the surface the way vertex clustering does.
#include <cstddef>
#include <cstdint>
#include <vector>

class Progress;

struct DecimateStats {
    bool fastPathClosed = false;      // the fast simplifier's result was closed and on target
    bool usedCollapseChecks = false;  // the checked decimater ran
};

// Reduces a closed manifold mesh (IsClosedManifold) to about `targetTriangles`. Returns false,
// leaving the outputs empty, when the result would not be closed and manifold or the progress
// was cancelled; the caller then keeps or otherwise simplifies the mesh.
bool DecimateClosedMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                        std::size_t targetTriangles, std::vector<float>& outPositions,
                        std::vector<std::uint32_t>& outIndices, Progress* progress = nullptr,
                        DecimateStats* stats = nullptr);

// Reduces a mesh that is not closed by its indices (open, or with a few non-manifold edges the
// sewing may still close) to about `targetTriangles` by edge collapses that leave every open or
// non-manifold edge where it is, so the sewing sees the same defects as in the full mesh. False,
// with empty outputs, when the result is not within a fifth of the target.
bool SimplifyKeepingBorders(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                            std::size_t targetTriangles, std::vector<float>& outPositions,
                            std::vector<std::uint32_t>& outIndices, Progress* progress = nullptr);

// The checked decimater alone (edge collapses that keep the surface manifold), for tests.
bool DecimateWithCollapseChecks(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                std::size_t targetTriangles, std::vector<float>& outPositions,
                                std::vector<std::uint32_t>& outIndices, Progress* progress = nullptr);
