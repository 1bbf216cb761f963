#include "TestSupport.h"

#include "app/Settings.h"

#include <fstream>
#include <random>
#include <sstream>

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    std::mt19937_64 gen(rd());
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path() / ("tessavy-test-" + std::to_string(gen()));
        if (std::filesystem::create_directory(candidate)) {
            path = candidate;
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

ScopedSettingsFolder::ScopedSettingsFolder() {
    SetSettingsDirectoryForTesting(dir.Path().string());
    ResetMeshImportQualityCacheForTesting();
}

ScopedSettingsFolder::~ScopedSettingsFolder() {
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

}  // namespace testsupport
