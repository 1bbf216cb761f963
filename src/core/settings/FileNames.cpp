/*
 * Compares the tail of the file name with the wanted extension and appends it only on a mismatch.
 */
#include "settings/FileNames.h"

#include <cctype>
#include <filesystem>

std::string WithExtension(const std::string& path, std::string_view extension) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.empty() || name == "." || name == "..") return path;
    // Without this guard the unsigned offset would wrap for a shorter name; "part.TVP" with ".tvp"
    // gives 8 - 4 = 4.
    if (name.size() >= extension.size()) {
        bool same = true;
        const size_t offset = name.size() - extension.size();
        for (size_t i = 0; i < extension.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[offset + i])) ==
                   std::tolower(static_cast<unsigned char>(extension[i]));
        if (same) return path;
    }
    return path + std::string(extension);
}
