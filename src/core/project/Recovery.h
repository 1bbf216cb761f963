#pragma once
// Autosave and recovery: while the user works, the document is written now and then (atomically)
// as a project file into the state folder, one file per running process
// ("autosave-<pid>.tvp"). A clean exit removes it; a file whose process is gone is work a crash
// left behind, which the next start offers to recover.
#include <ctime>
#include <optional>
#include <string>

#include "project/ProjectFile.h"
#include "settings/Error.h"

// The recovery file of process `pid` in `folder`.
std::string RecoveryFilePath(const std::string& folder, long pid);

// Writes `data` and the project file the work belongs to (empty for a project never saved) as
// the recovery file `path`, creating its folder when needed. The earlier recovery file stays
// whole when the write fails, which fails with the reason.
Status WriteRecoveryFile(const std::string& path, const ProjectData& data, const std::string& projectPath);

struct RecoveryFile {
    std::string path;
    long pid = 0;
    std::time_t savedAt = 0;  // when it was last written
};

// The newest recovery file in `folder` whose process is no longer running (this process's own
// never counts); none when there is none.
std::optional<RecoveryFile> FindRecoveryFile(const std::string& folder, long ownPid);

// Reads a recovery file back: the scene as a project, and the project file the work belonged to.
Status ReadRecoveryFile(const std::string& path, ProjectData& data, std::string& projectPath);

// Removes a recovery file (a clean exit, or the user chose not to recover it).
void RemoveRecoveryFile(const std::string& path);

// "Recover unsaved work from 1 January 2027 16:42?" in local time.
std::string RecoveryQuestion(std::time_t savedAt);
constexpr const char* kRecoveryCaption = "Recover Unsaved Work";

// When the autosave writes: a change is written once the edits pause for `pause` seconds, but
// never more often than every `minimumGap` seconds, and never later than `maximumDelay` seconds
// after the first change not yet written, so a crash loses at most that much work.
class AutosaveSchedule {
public:
    AutosaveSchedule(double pause = 2.0, double minimumGap = 10.0, double maximumDelay = 30.0)
        : pause(pause), minimumGap(minimumGap), maximumDelay(maximumDelay) {}
    // The document changed at time `now` (seconds on any steady clock).
    void Changed(double now);
    // Whether a write is due at `now`.
    bool Due(double now) const;
    // A write was made at `now` (or the document was saved, which needs none).
    void Written(double now);
    bool Pending() const { return pending; }

private:
    double pause, minimumGap, maximumDelay;
    bool pending = false;
    double firstChange = 0.0, lastChange = 0.0;
    std::optional<double> lastWrite;
};
