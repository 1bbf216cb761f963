#pragma once
// The settings file "tessavy.cfg" beside the executable: key=value lines, read and
// rewritten whole on every access. Only the mesh import quality is cached in memory.
#include <map>
#include <string>

using SettingsMap = std::map<std::string, std::string>;

// Full path of the settings file (the executable's folder + "tessavy.cfg").
std::string SettingsFilePath();

// Overrides the folder the settings file lives in (tests and tools); empty restores the default.
void SetSettingsDirectoryForTesting(const std::string& dir);

// Parse / write a settings file at an explicit path.
SettingsMap LoadSettingsFrom(const std::string& path);
void SaveSettingsTo(const std::string& path, const SettingsMap& settings);

SettingsMap LoadSettings();
void SaveSettings(const SettingsMap& settings);

std::string GetSetting(const std::string& key, const std::string& defaultValue);
int GetSettingInt(const std::string& key);

std::string GetLastFixture();
void SetLastFixture(const std::string& path);

// 0 Off, 1 Draft, 2 Normal, 3 High.
int GetMeshImportQuality();
void SetMeshImportQuality(int level);
// Forgets the cached quality so the next GetMeshImportQuality reads the file again (tests).
void ResetMeshImportQualityCacheForTesting();
