// STEP reader end to end and slow (every file is transferred and meshed whole): the checks, the
// kernel's parser, the transfer and the meshing. Whatever the input, the read ends with a message
// or a sound mesh and a shape. fuzz_step covers what comes before the transfer, far faster.
#include <cstdlib>

#include "FuzzMesh.h"
#include "import/StepReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzinput::Scratch(".step");
    if (!fuzzinput::WriteInput(path, data, size)) return 0;
    ImportOptions options;
    // Coarser than the import's meshing: the same code, less time per input.
    options.linearDeflection = 0.5;
    // What is refused before the transfer is refused alike by the whole read.
    const Status early = StepFileProblemBeforeTransfer(path);
    const ModelLoadResult result = ReadStepFile(path, options, nullptr);
    if (!early.ok() && (result.outcome.ok() || result.outcome.error() != early.error())) std::abort();
    if (result.outcome.ok() && (result.meshes.empty() || !result.hasShape)) std::abort();
    if (!result.outcome.ok() && (!result.meshes.empty() || result.hasShape)) std::abort();
    for (const MeshData& mesh : result.meshes) CheckMesh(mesh);
    return 0;
}
