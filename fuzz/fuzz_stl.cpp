// STL reader: parsing and welding, then the whole read at the lowest quality (no simplification,
// sewn into a solid). Inputs stay small (-max_len) so that sewing is quick.
#include "FuzzInput.h"
#include "FuzzMesh.h"
#include "import/StlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzinput::Scratch(".stl");
    if (!fuzzinput::WriteInput(path, data, size)) return 0;

    MeshData mesh;
    if (ParseStlFile(path, mesh).empty()) CheckMesh(mesh);

    ImportOptions options;
    options.quality = MeshImportQuality::Off;
    const ModelLoadResult result = ReadStlFile(path, options);
    if (result.error.empty() && result.meshes.empty()) std::abort();  // success yields a mesh
    for (const MeshData& out : result.meshes) CheckMesh(out);
    return 0;
}
