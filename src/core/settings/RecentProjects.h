#pragma once
// The File > Open Recent list: the last projects saved or opened, newest first, kept in the
// settings file as recentProject1 .. recentProject8.
#include <string>
#include <vector>

#include "settings/Error.h"

constexpr std::size_t kRecentProjectCount = 8;

std::vector<std::string> GetRecentProjects();
// Puts `path` first (removing an earlier entry of it) and keeps the newest eight. Fails as the
// settings writer does.
Status AddRecentProject(const std::string& path);
// Drops `path` from the list (a project that no longer exists).
Status RemoveRecentProject(const std::string& path);
