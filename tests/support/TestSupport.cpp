/*
 * Gives tests short-lived folders, text and STL files, and process-wide changes tied to the life
 * of a guard object. Each guard acts in its constructor and ends its effect in its destructor, so
 * leaving a test early still cleans up. Model lookups go through the folder check first and report
 * absence as an empty string, which lets a test skip instead of failing.
 */
#include "TestSupport.h"

#include "settings/Settings.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    std::mt19937_64 gen(rd());
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path() / ("tessavy-test-" + std::to_string(gen()));
        // False means the name already exists, so another number is tried; other errors throw and
        // end the loop.
        if (std::filesystem::create_directory(candidate)) {
            path = candidate;
            break;
        }
    }
}

TempDir::~TempDir() {
    // The error_code overload reports failure without a filesystem exception, which must not
    // escape a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

ScopedSettingsFolder::ScopedSettingsFolder() {
    SetSettingsDirectoryForTesting(dir.Path().string());
    ResetMeshImportQualityCacheForTesting();
}

ScopedSettingsFolder::~ScopedSettingsFolder() {
    // This body runs before the member dir is destroyed, so the settings leave the folder before
    // it is deleted.
    SetSettingsDirectoryForTesting("");
    ResetMeshImportQualityCacheForTesting();
}

std::string ModelsDir() {
    std::error_code ec;
    if (std::filesystem::is_directory(TESSAVY_TEST_MODELS_DIR, ec)) return TESSAVY_TEST_MODELS_DIR;
    return {};
}

std::string ModelPath(const std::string& name) {
    const std::string dir = ModelsDir();
    if (dir.empty()) return {};
    auto p = std::filesystem::path(dir) / name;
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
}

void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string CubeStlText(int x, int y, int z, int size) {
    const int c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {0, 4, 7}, {0, 7, 3}};
    const int origin[3] = {x, y, z};
    std::string text = "solid cube\n";
    for (const auto& t : f) {
        text += "facet normal 0 0 0\nouter loop\n";
        for (int k = 0; k < 3; ++k) {
            text += "vertex";
            // With origin 0 and size 20, corner 6 {1, 1, 1} gives "vertex 20 20 20".
            for (int axis = 0; axis < 3; ++axis) text.append(" ").append(std::to_string(origin[axis] + size * c[t[k]][axis]));
            text += "\n";
        }
        text += "endloop\nendfacet\n";
    }
    return text + "endsolid cube\n";
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedSoft = limit.rlim_cur;
    // Ignored before the limit drops, since the signal's default action ends the process.
    savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes; the untouched hard limit lets the destructor raise it again
    // without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = savedSoft;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedHandler);
}

double TimeBudget(double seconds) {
#if defined(TESSAVY_SANITIZED_BUILD)
    return seconds * 8.0;
#else
    return seconds;
#endif
}

}  // namespace testsupport
