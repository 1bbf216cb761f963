/*
 * Answers every settings call with a constant and touches no file: loads give an empty map, saves
 * and setters do nothing, GetSetting hands back the caller's default, and the integer setting and
 * import quality are both 2.
 */
#include "app/Settings.h"
// Skeleton: the settings file work fills this in.
std::string SettingsFilePath() { return "tessavy.cfg"; }
void SetSettingsDirectoryForTesting(const std::string&) {}
SettingsMap LoadSettingsFrom(const std::string&) { return {}; }
void SaveSettingsTo(const std::string&, const SettingsMap&) {}
SettingsMap LoadSettings() { return {}; }
void SaveSettings(const SettingsMap&) {}
std::string GetSetting(const std::string&, const std::string& d) { return d; }
int GetSettingInt(const std::string&) { return 2; }
std::string GetLastFixture() { return {}; }
void SetLastFixture(const std::string&) {}
int GetMeshImportQuality() { return 2; }
void SetMeshImportQuality(int) {}
void ResetMeshImportQualityCacheForTesting() {}
