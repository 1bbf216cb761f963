// Project file, end to end and slow (a few inputs a second): the whole scene load as Open Project
// and `tessavy-cli generate` do it (fixture, models, features with their derived fields rebuilt)
// and the checks generation makes before it hands anything to the modelling kernel. Nothing is
// cut. Paths in the input name files that mostly do not exist; those that do (devices, folders)
// must be refused without waiting. fuzz_project covers the parser alone, at thousands a second.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "mould/Generation.h"
#include "mould/GeometryLimits.h"
#include "project/ProjectLoad.h"
#include "records/SceneDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzinput::Scratch(".tvp");
    if (!fuzzinput::WriteInput(path, data, size)) return 0;
    SceneDocument document;
    MouldParameters parameters;
    ImportOptions options;
    options.quality = MeshImportQuality::Off;
    if (const Status loaded = LoadProjectScene(path, options, document, parameters); !loaded.ok()) {
        if (loaded.error().empty()) std::abort();  // a refused project always says why
        return 0;
    }
    (void)GenerationPrecondition(document);
    (void)GenerationStepTotal(document);
    for (const std::string& refusal : RefusedInputs(document, parameters))
        if (refusal.empty()) std::abort();
    return 0;
}
