#pragma once
// Uniform vertex clustering on a grid over the mesh's bounding box, with a short binary
// search over the grid resolution to land near a target triangle count.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/ImportOptions.h"

struct MeshBounds {
    float min[3];
    float max[3];
};

// Minimum and maximum corner of the positions (+infinity / -infinity when empty).
MeshBounds ComputeBounds(const std::vector<float>& positions);

// One clustering pass at `resolution` cells per axis; returns the number of output triangles.
std::size_t ClusterMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                        const MeshBounds& bounds, int resolution, std::vector<float>& outPositions,
                        std::vector<std::uint32_t>& outIndices);

// Reduces the mesh towards `targetTriangles` (0 keeps it). An empty output index list means
// the caller keeps the mesh as read.
void SimplifyMesh(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                  std::size_t targetTriangles, std::vector<float>& outPositions,
                  std::vector<std::uint32_t>& outIndices);

// The binary search over the clustering resolution, kept apart so its arithmetic can be checked.
class ResolutionSearch {
public:
    static constexpr int kMaxPasses = 10;
    static constexpr int kMaxResolution = 1024;

    explicit ResolutionSearch(std::size_t vertexCount);
    // Upper end of the search: the cube root of the vertex count, at least 2, at most 1024.
    static int UpperResolution(std::size_t vertexCount);

    bool Finished() const;
    // The resolution of the next pass.
    int Next() const { return lo + (hi - lo) / 2; }
    // Feeds the triangle count the pass at Next() produced.
    void Report(std::size_t triangles, std::size_t target);

    int Low() const { return lo; }
    int High() const { return hi; }
    int Passes() const { return passes; }

private:
    int lo = 2;
    int hi = 2;
    int passes = 0;
    bool hit = false;
};

// Triangle target for a mesh import quality: Off 0 (keep), Draft 2000, Normal 10000, High 50000.
std::size_t TargetTrianglesForQuality(int meshQuality);
std::size_t TargetTrianglesForQuality(MeshImportQuality quality);
