/*
 * Keeps unsaved work on disk under the pid of the process that holds it, and finds it again once
 * that process is gone. WriteRecoveryFile puts a section naming the original project after the
 * ordinary project text, so ReadRecoveryFile can use the plain project reader first and then scan
 * the text again for that one key. FindRecoveryFile judges by file name and process, not by
 * content. AutosaveSchedule touches neither files nor a clock: the caller reports changes and
 * writes to it and asks whether a write is due.
 */
#include "project/Recovery.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string_view>

#include "settings/AtomicFile.h"
#include "settings/Paths.h"
#include "settings/TextFileRead.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "autosave-";
constexpr const char* kSuffix = ".tvp";
// The part a project reader ignores: an unknown section after the project.
constexpr const char* kSection = "[recovery]";
constexpr const char* kProjectKey = "project=";

// The pid of a recovery file's name; 0 when it is not one.
long PidOfName(const std::string& name) {
    const std::string prefix = kPrefix, suffix = kSuffix;
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // At most nine digits, so std::stol cannot overflow: "autosave-4711.tvp" gives 4711, while a
    // longer number or a stray letter gives 0.
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
    return std::stol(digits);
}

bool ProcessRunning(long pid) {
    if (pid <= 0) return false;
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but belongs
    // to another user, so it still counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::time_t ModifiedTime(const fs::path& path) {
    std::error_code ec;
    const auto stamp = fs::last_write_time(path, ec);
    if (ec) return 0;
    // The file clock may count from another epoch than the system clock, so the stamp's distance
    // from now is carried over instead of its raw value.
    const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        stamp - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
    return std::chrono::system_clock::to_time_t(system);
}

}  // namespace

std::string RecoveryFilePath(const std::string& folder, long pid) {
    return (fs::path(folder) / (kPrefix + std::to_string(pid) + kSuffix)).string();
}

Status WriteRecoveryFile(const std::string& path, const ProjectData& data, const std::string& projectPath) {
    const fs::path target(path);
    const std::string folder = target.parent_path().string();
    if (Status usable = EnsureWritableDirectory(folder); !usable.ok()) return usable;
    std::string text = ProjectText(data, folder);
    // The section header must begin its own line, or the scan in ReadRecoveryFile would not match
    // it.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += std::string("\n") + kSection + "\n" + kProjectKey + projectPath + "\n";
    return WriteFileAtomically(path, text);
}

std::optional<RecoveryFile> FindRecoveryFile(const std::string& folder, long ownPid) {
    std::optional<RecoveryFile> newest;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return newest;
    // An error while stepping ends the loop, and the newest file found so far is still returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = PidOfName(it->path().filename().string());
        if (pid == 0 || pid == ownPid || ProcessRunning(pid)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        RecoveryFile found{it->path().string(), pid, ModifiedTime(it->path())};
        if (!newest || found.savedAt > newest->savedAt) newest = found;
    }
    return newest;
}

Status ReadRecoveryFile(const std::string& path, ProjectData& data, std::string& projectPath) {
    if (Status read = ReadProjectFile(path, data); !read.ok()) return read;
    projectPath.clear();
    // A file that no longer exists keeps the path the project reader could not resolve, written
    // relative to the state folder: it is named in full, as the user knew it.
    const fs::path folder = fs::path(path).parent_path();
    auto whole = [&](std::string& file) {
        if (!file.empty() && fs::path(file).is_relative()) file = (folder / file).lexically_normal().string();
    };
    whole(data.fixture);
    for (ObjectPlacement& object : data.objects) whole(object.path);
    // The project itself is already read, so a failure here still returns success, with an empty
    // project path.
    const Result<std::string> read = ReadTextFileBounded(path);
    if (!read.ok()) return {};
    const std::string& text = read.value();
    // The last [recovery] section's project key; the project reader skipped the section.
    bool inSection = false;
    ForEachTextLine(text, [&](std::string_view line) {
        // Each bracketed line opens or closes the search, so a "project=" line in another section
        // is not taken.
        if (!line.empty() && line.front() == '[') {
            inSection = line == kSection;
            return;
        }
        const std::string_view key = kProjectKey;
        if (inSection && line.substr(0, key.size()) == key) projectPath = std::string(line.substr(key.size()));
    });
    return {};
}

void RemoveRecoveryFile(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) fs::remove(path, ec);
}

std::string RecoveryQuestion(std::time_t savedAt) {
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    std::tm local{};
    localtime_r(&savedAt, &local);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M", &local);
    return "Recover unsaved work from " + std::to_string(local.tm_mday) + " " + months[local.tm_mon % 12] + " " +
           std::to_string(local.tm_year + 1900) + " " + clock + "?";
}

void AutosaveSchedule::Changed(double now) {
    // Only the first unwritten change starts the maximum delay; later ones move just the pause.
    if (!pending) firstChange = now;
    pending = true;
    lastChange = now;
}

bool AutosaveSchedule::Due(double now) const {
    if (!pending) return false;
    // With 2, 10 and 30 seconds, steady edits from 100 on are due at 130. After a write at 130, a
    // lone change at 131 has paused by 133 but waits for the gap until 140.
    if (now >= firstChange + maximumDelay) return true;
    const bool paused = now >= lastChange + pause;
    const bool gapKept = !lastWrite || now >= *lastWrite + minimumGap;
    return paused && gapKept;
}

void AutosaveSchedule::Written(double now) {
    pending = false;
    lastWrite = now;
}
