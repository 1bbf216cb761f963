#pragma once
// The settings file "tessavy.cfg": key=value lines, read and rewritten whole on every access.
// Only the mesh import quality is cached in memory. It lives in SettingsDirectory() (app/Paths.h):
// beside the executable when the program runs from its own folder, in the user's configuration
// folder when it is installed.
#include <map>
#include <string>

#include "settings/Error.h"

using SettingsMap = std::map<std::string, std::string>;

// Full path of the settings file (the settings folder + "tessavy.cfg"); empty when there is no
// settings folder (no home folder for an installed program).
std::string SettingsFilePath();

// Overrides the folder the settings file lives in (tests and tools); empty restores the default.
void SetSettingsDirectoryForTesting(const std::string& dir);

// Every writer below fails with the message to show when the file was not written. A missing or
// unreadable file reads as empty without a message.

// Parse / write a settings file at an explicit path.
SettingsMap LoadSettingsFrom(const std::string& path);
Status SaveSettingsTo(const std::string& path, const SettingsMap& settings);

SettingsMap LoadSettings();
// Creates the settings folder when it is missing, then rewrites the file.
Status SaveSettings(const SettingsMap& settings);

std::string GetSetting(const std::string& key, const std::string& defaultValue);
int GetSettingInt(const std::string& key);

std::string GetLastFixture();
Status SetLastFixture(const std::string& path);

// 0 Off, 1 Draft, 2 Normal, 3 High. Setting updates the cached level even when the file cannot
// be written.
int GetMeshImportQuality();
Status SetMeshImportQuality(int level);
// Forgets the cached quality so the next GetMeshImportQuality reads the file again (tests).
void ResetMeshImportQualityCacheForTesting();
