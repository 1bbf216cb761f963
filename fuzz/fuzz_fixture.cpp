// Fixture file reader; whatever it accepts, the writer writes and the reader reads back.
#include "FuzzInput.h"
#include "fixture/FixtureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzinput::Scratch(".fixture");
    if (!fuzzinput::WriteInput(path, data, size)) return 0;

    FixtureDefinition fixture;
    if (!ReadFixtureFile(path, fixture).ok()) return 0;
    if (!WriteFixtureFile(path, fixture).ok()) return 0;  // a model path may not be writable as text
    FixtureDefinition again;
    if (!ReadFixtureFile(path, again).ok()) std::abort();  // a written fixture always reads
    if (again.injectionPoints.size() != fixture.injectionPoints.size()) std::abort();
    return 0;
}
