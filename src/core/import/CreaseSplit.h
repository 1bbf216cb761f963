#pragma once
// Splits a mesh's vertices where neighbouring faces meet at more than a crease angle, giving
// each smooth group its own vertex with an averaged normal.
#include <cstdint>
#include <vector>

struct MeshData;

struct CreaseSplitResult {
    std::vector<float> vertexData;       // position x, y, z then unit normal x, y, z per vertex
    std::vector<std::uint32_t> indices;  // as many as the input indices, into vertexData
};

CreaseSplitResult SplitByCreaseAngle(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                     float creaseAngleDegrees);

// Every mesh that is shown (parts, fixture halves, pattern copies, generated halves) is split at
// this angle, in degrees.
constexpr float kDisplayCreaseAngle = 35.0f;

// The display mesh of a triangle mesh: its vertexData and indices are the split at the display
// crease angle; nothing else in it is set.
MeshData DisplayMeshFor(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices);
