#pragma once
// A look at a STEP file's text before the kernel's parser reads it: the entity instances it
// defines and the references between them, counted in one pass over the file in bounded memory
// (the defined instance numbers, 4 bytes each, and a bounded sample of the references). The
// kernel's parser takes kilobytes and time for every instance and reference, and a file whose
// references name instances it does not define, or far outnumber its instances, takes it seconds
// to hours and gigabytes; such a file is refused with a message before the kernel sees it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/Error.h"

struct StepTextFigures {
    std::uint64_t entities = 0;    // instance definitions "#N = ..."
    std::uint64_t references = 0;  // "#N" anywhere else (strings and comments excepted)
    std::uint64_t dangling = 0;    // references to numbers that no instance has
    std::uint64_t duplicates = 0;  // numbers defined more than once
    bool numberTooLarge = false;   // an instance number beyond 2^31 - 1
};

// The most instances read: the kernel takes about half a kilobyte and more for each, and a mould
// part has far fewer (the models we meet have tens of thousands).
constexpr std::uint64_t kMaxStepEntities = 5000000;

// Counts the text's instances and references.
StepTextFigures ScanStepText(std::string_view text);
// The same for a file, read a chunk of the given size at a time; fails with "Could not open file:
// <path>" when it cannot be read. Whatever the chunks, the figures are those of the whole text.
Result<StepTextFigures> ScanStepFile(const std::string& path, std::size_t chunkBytes = std::size_t(1) << 20);

// Why a file with these figures is refused before it is read ("STEP file refused before
// reading: ..."); success when the kernel may read it.
Status StepFiguresProblem(const StepTextFigures& figures);
