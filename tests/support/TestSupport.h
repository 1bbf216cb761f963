#pragma once
// Helpers shared by the tests: temporary folders, the real-model folder, small files.
#include <filesystem>
#include <string>

namespace testsupport {

// A fresh, empty temporary folder removed when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

// Points the settings file at a fresh temporary folder and forgets the cached mesh quality for
// its lifetime, so a test starts as a first run and never touches the settings beside the build.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;
    const std::filesystem::path& Path() const { return dir.Path(); }
    std::string File(const std::string& name) const { return dir.File(name); }

private:
    TempDir dir;
};

// Folder of the shared real models; empty when it is absent.
std::string ModelsDir();
// Full path of one shared model, or empty when the folder or the file is absent.
std::string ModelPath(const std::string& name);

void WriteTextFile(const std::string& path, const std::string& text);

// An axis-aligned cube as ASCII STL text, 12 triangles wound outwards, lowest corner at
// (x, y, z).
std::string CubeStlText(int x, int y, int z, int size);
std::string ReadTextFile(const std::string& path);

// A full disk for this process, also when it runs as root (where a read-only folder does not stop
// writes): no file may grow beyond `bytes` while the object lives (the file-size limit, with the
// signal it raises ignored, so a write past it fails with "File too large"). Restored on exit.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(unsigned long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    unsigned long savedSoft = 0;
    void (*savedHandler)(int) = nullptr;
};

// A processor-time budget for a timed test: as given in an optimised build, several times
// longer in a sanitizer build, whose checks slow every allocation and memory access.
double TimeBudget(double seconds);

}  // namespace testsupport

// Skips the current test with a clear message when a shared model is unavailable.
#define REQUIRE_MODEL(var, name)                                                             \
    const std::string var = testsupport::ModelPath(name);                                    \
    if (var.empty())                                                                         \
    GTEST_SKIP() << "shared model " << (name) << " not found in " << TESSAVY_TEST_MODELS_DIR \
                 << " (the models folder is absent)"
