#include "settings/Settings.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "settings/AtomicFile.h"
#include "settings/Paths.h"
#include "settings/TextFileRead.h"
#include "settings/TextValues.h"

namespace {

const char* const kSettingsFileName = "tessavy.cfg";

std::string& SettingsDirectoryOverride() {
    static std::string dir;
    return dir;
}

// Process-wide cache of the mesh import quality; -1 means not read yet.
int gMeshImportQualityCache = -1;

}  // namespace

std::string SettingsFilePath() {
    const std::string& over = SettingsDirectoryOverride();
    const std::string dir = over.empty() ? SettingsDirectory() : over;
    // Without a home folder there is nowhere to keep the file: reading finds nothing and
    // saving reports why.
    if (dir.empty()) return {};
    return (std::filesystem::path(dir) / kSettingsFileName).string();
}

void SetSettingsDirectoryForTesting(const std::string& dir) { SettingsDirectoryOverride() = dir; }

SettingsMap LoadSettingsFrom(const std::string& path) {
    SettingsMap settings;
    // A FIFO, a device or an oversized file reads as no settings: start-up must not wait on it.
    const Result<std::string> read = ReadTextFileBounded(path);
    if (!read.ok()) return settings;
    const std::string& text = read.value();
    // A byte-order mark and the line ends (LF, CR LF or CR alone) are not part of any key or
    // value: a mark kept on the first key would hide its setting, and a value kept with a CR
    // would lose it on every rewrite.
    ForEachTextLine(text, [&](std::string_view line) {
        if (line.empty() || line.front() == '#') return;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) return;
        // Keys and values are verbatim: no trimming, and the first occurrence of a key wins.
        settings.emplace(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    });
    return settings;
}

Status SaveSettingsTo(const std::string& path, const SettingsMap& settings) {
    std::string text;
    for (const auto& [key, value] : settings) text += key + '=' + value + '\n';
    // The reader drops one byte-order mark at the start; a first key that begins with one keeps
    // it when another is put before it.
    if (WithoutByteOrderMark(text).size() != text.size()) text.insert(0, "\xEF\xBB\xBF");
    const Status written = WriteFileAtomically(path, text);
    if (written.ok()) return {};
    return Error{WriteFailureMessage(path, written.error())};
}

SettingsMap LoadSettings() {
    const std::string path = SettingsFilePath();
    return path.empty() ? SettingsMap{} : LoadSettingsFrom(path);
}

Status SaveSettings(const SettingsMap& settings) {
    const std::string& over = SettingsDirectoryOverride();
    // The settings folder of an installed program is made on the first save.
    Status saved = EnsureWritableDirectory(over.empty() ? SettingsDirectory() : over);
    if (saved.ok()) saved = SaveSettingsTo(SettingsFilePath(), settings);
    if (!saved.ok()) return Error{"The settings could not be saved. " + saved.error()};
    return {};
}

std::string GetSetting(const std::string& key, const std::string& defaultValue) {
    const SettingsMap settings = LoadSettings();
    const auto it = settings.find(key);
    return it == settings.end() ? defaultValue : it->second;
}

int GetSettingInt(const std::string& key) {
    const std::string text = GetSetting(key, "");
    if (text.empty()) return 2;
    // Read as strtol reads it, in the C locale; a number that does not fit an int counts as none.
    const std::optional<long> value = ParseLeadingLong(text);
    if (!value || *value < INT_MIN || *value > INT_MAX) return 2;
    return static_cast<int>(*value);
}

std::string GetLastFixture() { return GetSetting("lastFixture", ""); }

Status SetLastFixture(const std::string& path) {
    SettingsMap settings = LoadSettings();
    settings["lastFixture"] = path;
    return SaveSettings(settings);
}

int GetMeshImportQuality() {
    if (gMeshImportQualityCache < 0) {
        const int level = GetSettingInt("meshImportQuality");
        gMeshImportQualityCache = static_cast<unsigned>(level) <= 3u ? level : 2;
    }
    return gMeshImportQualityCache;
}

Status SetMeshImportQuality(int level) {
    gMeshImportQualityCache = level;
    SettingsMap settings = LoadSettings();
    settings["meshImportQuality"] = std::to_string(level);
    return SaveSettings(settings);
}

void ResetMeshImportQualityCacheForTesting() { gMeshImportQualityCache = -1; }
