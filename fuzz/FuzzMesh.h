#pragma once
// What every mesh a reader returns must satisfy, whatever the input: whole triangles, and no
// index past the last vertex (the viewport and the sewing index the positions with them).
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "import/ImportOptions.h"
#include "import/MeshData.h"

class Progress;

inline void CheckMesh(const MeshData& mesh) {
    if (mesh.indices.size() % 3 != 0) std::abort();
    if (mesh.positions.size() % 3 != 0) std::abort();
    const std::size_t vertices = mesh.positions.size() / 3;
    for (std::uint32_t index : mesh.indices)
        if (index >= vertices) std::abort();
}

using FuzzParse = std::string (*)(const std::string&, MeshData&, Progress*);
using FuzzRead = ModelLoadResult (*)(const std::string&, const ImportOptions&, Progress*);

// One input for a mesh reader: parsing alone, then the whole read at the lowest quality (no
// simplification, sewn into a solid). Success must yield a mesh, and every mesh must be sound.
inline int FuzzMeshReader(const std::uint8_t* data, std::size_t size, const char* extension, FuzzParse parse,
                          FuzzRead read) {
    const std::string& path = fuzzinput::Scratch(extension);
    if (!fuzzinput::WriteInput(path, data, size)) return 0;

    MeshData mesh;
    if (parse(path, mesh, nullptr).empty()) CheckMesh(mesh);

    ImportOptions options;
    options.quality = MeshImportQuality::Off;
    const ModelLoadResult result = read(path, options, nullptr);
    if (result.error.empty() && result.meshes.empty()) std::abort();
    for (const MeshData& out : result.meshes) CheckMesh(out);
    return 0;
}
