// STEP reader: the kernel's parser, the checks for numbers that are not finite, the transfer and
// the meshing. Whatever the input, the read ends with a message or a sound mesh and a shape.
#include <cstdlib>

#include "FuzzMesh.h"
#include "import/StepReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzinput::Scratch(".step");
    if (!fuzzinput::WriteInput(path, data, size)) return 0;
    ImportOptions options;
    // Coarser than the import's meshing: the same code, less time per input.
    options.linearDeflection = 0.5;
    const ModelLoadResult result = ReadStepFile(path, options, nullptr);
    if (result.error.empty() && (result.meshes.empty() || !result.hasShape)) std::abort();
    if (!result.error.empty() && (!result.meshes.empty() || result.hasShape)) std::abort();
    for (const MeshData& mesh : result.meshes) CheckMesh(mesh);
    return 0;
}
