#pragma once
// The common end of the STL and OBJ readers: scale to millimetres, simplify to the chosen quality,
// then sew a solid.
#include <string>

#include "records/ImportOptions.h"
#include "records/MeshData.h"
#include "settings/Error.h"

class Progress;

// Multiplies every position and the bounds by `factor` (no-op for 1).
void ScaleMesh(MeshData& mesh, double factor);

// The farthest from the origin (millimetres) a mesh may reach: no part comes near 1000 km, and the
// kernel spends seconds sewing faces of astronomical size.
constexpr double kMaxMeshCoordinate = 1.0e9;
// Why the mesh (in millimetres) is refused before it is simplified or sewn: it reaches beyond
// kMaxMeshCoordinate, or to infinity once scaled to millimetres. Success when it may go on.
Status MeshExtentProblem(const MeshData& mesh);

// Takes a parsed mesh (positions, indices, bounds, in millimetres) and returns the finished load
// result. A mesh that cannot be sewn is not a failure: it comes back without a closed solid.
ModelLoadResult SimplifyAndSew(MeshData mesh, const ImportOptions& options, Progress* progress = nullptr);

// The whole of a mesh reader: `parse` fills the mesh or fails with the format's message; a parsed
// mesh is scaled from the options' unit, simplified and sewn. An exception escaping the parser
// becomes `failureMessage`, and a failed read never carries a mesh or a shape.
using MeshParser = Status (*)(const std::string& path, MeshData& mesh, Progress* progress);
ModelLoadResult ReadMeshFile(const std::string& path, const ImportOptions& options, Progress* progress,
                             MeshParser parse, const char* failureMessage);
