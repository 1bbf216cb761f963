// STEP reader's own checks before the kernel: the scan of the text for instances and references
// out of proportion, from memory and from a file read in chunks, at thousands of inputs a second.
// The kernel's parser takes milliseconds an input; fuzz_step_transfer runs it with the transfer
// and the meshing.
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "import/StepScan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const StepTextFigures figures = ScanStepText(text);
    if (figures.dangling > figures.references) std::abort();
    const std::string refusal = StepFiguresProblem(figures).error();

    const std::string& path = fuzzinput::Scratch(".step");
    if (!fuzzinput::WriteInput(path, data, size)) return 0;
    // The file read in chunks (small ones, cutting numbers, strings and comments anywhere) counts
    // as the text read whole.
    const std::size_t chunk = size > 0 ? 1 + data[0] % 64 : 1;
    const Result<StepTextFigures> scanned = ScanStepFile(path, chunk);
    if (!scanned.ok()) return 0;
    const StepTextFigures& fromFile = scanned.value();
    if (fromFile.entities != figures.entities || fromFile.references != figures.references ||
        fromFile.dangling != figures.dangling || fromFile.duplicates != figures.duplicates ||
        fromFile.numberTooLarge != figures.numberTooLarge)
        std::abort();
    if (StepFiguresProblem(fromFile).error() != refusal) std::abort();
    return 0;
}
