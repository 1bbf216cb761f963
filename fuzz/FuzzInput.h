#pragma once
// The readers take a file path: each fuzz input is written to one scratch file per process,
// in memory-backed /dev/shm when it exists, and the file is removed at exit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzinput {

inline std::string& ScratchPath() {
    static std::string path;
    return path;
}

inline void RemoveScratch() {
    if (!ScratchPath().empty()) std::remove(ScratchPath().c_str());
}

// The scratch file's path with the given extension; created on first use.
inline const std::string& Scratch(const char* extension) {
    std::string& path = ScratchPath();
    if (path.empty()) {
        const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(folder) + "/tessavy-fuzz-" + std::to_string(getpid()) + extension;
        std::atexit(RemoveScratch);
    }
    return path;
}

// Writes the input to the scratch file; false when it could not be written.
inline bool WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = (size == 0 || std::fwrite(data, 1, size, file) == size);
    return std::fclose(file) == 0 && ok;
}

}  // namespace fuzzinput
