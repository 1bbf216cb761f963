/*
 * Every change to the list reads it, edits a copy in memory and writes it back whole, with nothing
 * cached between calls. The write starts from a fresh load of the settings, so the other keys that
 * were read are carried along.
 */
#include "settings/RecentProjects.h"

#include <algorithm>

#include "settings/Settings.h"

namespace {

std::string KeyOf(std::size_t i) { return "recentProject" + std::to_string(i + 1); }

Status Store(const std::vector<std::string>& paths) {
    SettingsMap settings = LoadSettings();
    for (std::size_t i = 0; i < kRecentProjectCount; ++i) {
        // Slots past the end are erased: going from three paths to two removes recentProject3.
        if (i < paths.size())
            settings[KeyOf(i)] = paths[i];
        else
            settings.erase(KeyOf(i));
    }
    return SaveSettings(settings);
}

}  // namespace

std::vector<std::string> GetRecentProjects() {
    const SettingsMap settings = LoadSettings();
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kRecentProjectCount; ++i) {
        const auto it = settings.find(KeyOf(i));
        // A missing or empty slot is skipped, not taken as the end, and the next Store closes the
        // gap.
        if (it == settings.end() || it->second.empty()) continue;
        if (std::find(paths.begin(), paths.end(), it->second) == paths.end()) paths.push_back(it->second);
    }
    return paths;
}

Status AddRecentProject(const std::string& path) {
    std::vector<std::string> paths = GetRecentProjects();
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.insert(paths.begin(), path);
    if (paths.size() > kRecentProjectCount) paths.resize(kRecentProjectCount);
    return Store(paths);
}

Status RemoveRecentProject(const std::string& path) {
    std::vector<std::string> paths = GetRecentProjects();
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    return Store(paths);
}
