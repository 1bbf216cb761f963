#pragma once
// The File > Open Recent list: the last projects saved or opened, newest first, kept in the
// settings file as recentProject1 .. recentProject8.
#include <string>
#include <vector>

constexpr std::size_t kRecentProjectCount = 8;

std::vector<std::string> GetRecentProjects();
// Puts `path` first (removing an earlier entry of it) and keeps the newest eight. Returns the
// settings writer's error text, empty when written.
std::string AddRecentProject(const std::string& path);
// Drops `path` from the list (a project that no longer exists).
std::string RemoveRecentProject(const std::string& path);
