#pragma once
// What every mesh a reader returns must satisfy, whatever the input: whole triangles, and no
// index past the last vertex (the viewport and the sewing index the positions with them).
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "records/ImportOptions.h"
#include "import/Decimate.h"
#include "import/MeshImport.h"
#include "records/MeshData.h"
#include "import/MeshTopology.h"
#include "import/Simplify.h"

class Progress;

inline void CheckMesh(const MeshData& mesh) {
    if (mesh.indices.size() % 3 != 0) std::abort();
    if (mesh.positions.size() % 3 != 0) std::abort();
    const std::size_t vertices = mesh.positions.size() / 3;
    for (std::uint32_t index : mesh.indices)
        if (index >= vertices) std::abort();
}

using FuzzParse = MeshParser;
using FuzzRead = ModelLoadResult (*)(const std::string&, const ImportOptions&, Progress*);

inline void CheckIndices(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices) {
    MeshData mesh;
    mesh.positions = positions;
    mesh.indices = indices;
    CheckMesh(mesh);
}

// The simplification each quality runs on a large mesh, on the small meshes a fuzzer makes: the
// three targets are fractions of the input's triangle count, as Draft, Normal and High are of a
// large scan (the import's own targets of 2,000 to 50,000 triangles are far beyond any input
// of a few kilobytes). Every route the import may take runs: the closed-mesh decimater, the
// border-keeping simplifier and the clustering. Every result must be a sound mesh.
inline void FuzzSimplify(const MeshData& mesh) {
    const std::size_t triangles = mesh.indices.size() / 3;
    if (triangles < 2) return;
    for (std::size_t divisor : {25u, 5u, 2u}) {
        const std::size_t target = triangles / divisor > 0 ? triangles / divisor : 1;
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
        if (IsClosedManifold(mesh.positions, mesh.indices)) {
            DecimateClosedMesh(mesh.positions, mesh.indices, target, positions, indices);
            CheckIndices(positions, indices);
        }
        positions.clear();
        indices.clear();
        SimplifyKeepingBorders(mesh.positions, mesh.indices, target, positions, indices);
        CheckIndices(positions, indices);
        positions.clear();
        indices.clear();
        SimplifyMesh(mesh.positions, mesh.indices, target, positions, indices);
        CheckIndices(positions, indices);
    }
}

// One input for a mesh reader: parsing alone, simplification at each quality's share, then the
// whole read at the lowest quality (sewn into a solid; sewing a simplified mesh is what the real
// imports spend their time on, and it is the same code). Success must yield a mesh, and every
// mesh must be sound.
inline int FuzzMeshReader(const std::uint8_t* data, std::size_t size, const char* extension, FuzzParse parse,
                          FuzzRead read) {
    const std::string& path = fuzzinput::Scratch(extension);
    if (!fuzzinput::WriteInput(path, data, size)) return 0;

    MeshData mesh;
    if (parse(path, mesh, nullptr).ok()) {
        CheckMesh(mesh);
        FuzzSimplify(mesh);
    }

    ImportOptions options;
    options.quality = MeshImportQuality::Off;
    const ModelLoadResult result = read(path, options, nullptr);
    if (result.outcome.ok() && result.meshes.empty()) std::abort();
    for (const MeshData& out : result.meshes) CheckMesh(out);
    return 0;
}
