#pragma once
// Wavefront OBJ reader: 'v' and 'f' records only; faces are fanned into triangles.
#include <cstddef>
#include <string>

#include "records/ImportOptions.h"
#include "records/MeshData.h"
#include "settings/Error.h"

class Progress;

// Parses the file into `mesh` without simplifying, scaling or sewing; fails with the format's
// message. `progress` receives the share of the file read and can cancel. The file is
// read a chunk at a time (memory follows the mesh, not the file), and a file whose start is
// plainly not OBJ text is refused from its first bytes as one without geometry.
Status ParseObjFile(const std::string& path, MeshData& mesh, Progress* progress = nullptr);
// The same with the file read in chunks of the given size.
Status ParseObjFileInChunks(const std::string& path, MeshData& mesh, Progress* progress, std::size_t chunkBytes);

// Parses, scales to millimetres, simplifies to the options' quality and sews.
ModelLoadResult ReadObjFile(const std::string& path, const ImportOptions& options, Progress* progress = nullptr);
