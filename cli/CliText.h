#pragma once
// What the commands of tessavy-cli share: numbers printed with fixed decimals in the C locale,
// and the names of the mesh import levels.
#include <charconv>
#include <system_error>
#include <optional>
#include <string>

#include "records/ImportOptions.h"

// A value too long for fixed notation in the buffer (beyond about 1e60) is printed in exponent
// form with the same number of decimals instead.
inline std::string Fixed(double value, int decimals) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals);
    if (result.ec != std::errc()) return "unknown";
    return std::string(buffer, result.ptr);
}

// "off", "draft", "normal" or "high"; nothing for any other name.
inline std::optional<MeshImportQuality> QualityFromName(const std::string& name) {
    if (name == "off") return MeshImportQuality::Off;
    if (name == "draft") return MeshImportQuality::Draft;
    if (name == "normal") return MeshImportQuality::Normal;
    if (name == "high") return MeshImportQuality::High;
    return std::nullopt;
}
