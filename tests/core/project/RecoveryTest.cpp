// The autosave's recovery files: written whole, found only when their process is gone, read
// back with the scene and the project they belong to; and when the autosave writes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "project/Recovery.h"

namespace fs = std::filesystem;

namespace {

// A pid that certainly belongs to no running process: a child that has exited and been reaped.
long GonePid() {
    // The child leaves through _exit, so it does not run the exit handlers or flush the output
    // buffers it shares as copies with the test program.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    // Without this wait the child would stay behind as a zombie, whose pid still counts as
    // existing.
    waitpid(child, &status, 0);
    return child;
}

// Gives the same data each time for the same folder, so the tests call it again to get the
// expected values. The paths are only text: neither the fixture nor the part is created.
ProjectData SomeWork(const std::string& folder) {
    ProjectData data;
    data.fixture = (fs::path(folder) / "Block.fixture").string();
    ObjectPlacement part;
    part.path = (fs::path(folder) / "parts" / "bracket.stl").string();
    part.placement.posX = 12.5f;
    part.placement.scale = 0.5f;
    data.objects.push_back(part);
    Ejector ejector;
    ejector.posX = 3.0f;
    data.ejectors.push_back(ejector);
    data.parameters.gateDiameter = 1.75f;
    return data;
}

}  // namespace

TEST(Recovery, AFileWrittenIsReadBackWithTheSceneAndItsProject) {
    testsupport::TempDir dir;
    const std::string folder = (dir.Path() / "state" / "tessavy").string();  // made when missing
    const std::string path = RecoveryFilePath(folder, 4242);
    EXPECT_EQ(fs::path(path).filename(), "autosave-4242.tvp");
    // The empty path stands for work never saved, and the other has a space in its name. The
    // second round also writes over the file of the first.
    for (const std::string& project : {std::string(), dir.File("jobs/cover plate.tvp")}) {
        SCOPED_TRACE(project);
        ASSERT_EQ(WriteRecoveryFile(path, SomeWork(dir.Path().string()), project).error(), "");
        ProjectData read;
        // Starts with a wrong value, so the round with the empty project only passes if reading
        // really sets the path.
        std::string projectPath = "stale", error;
        ASSERT_EQ(ReadRecoveryFile(path, read, projectPath).error(), "");
        EXPECT_EQ(projectPath, project);
        EXPECT_EQ(read.fixture, SomeWork(dir.Path().string()).fixture);
        ASSERT_EQ(read.objects.size(), 1u);
        EXPECT_EQ(read.objects[0].path, SomeWork(dir.Path().string()).objects[0].path);
        EXPECT_FLOAT_EQ(read.objects[0].placement.posX, 12.5f);
        EXPECT_FLOAT_EQ(read.objects[0].placement.scale, 0.5f);
        ASSERT_EQ(read.ejectors.size(), 1u);
        EXPECT_FLOAT_EQ(read.ejectors[0].posX, 3.0f);
        EXPECT_FLOAT_EQ(read.parameters.gateDiameter, 1.75f);
        EXPECT_TRUE(read.warnings.empty());
    }
    // Only the file itself is left: no temporary file of the write.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    RemoveRecoveryFile(path);
    EXPECT_FALSE(fs::exists(path));
}

TEST(Recovery, OnlyTheNewestFileOfAProcessThatIsGoneIsOffered) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string();
    EXPECT_FALSE(FindRecoveryFile(folder, getpid()).has_value());
    EXPECT_FALSE(FindRecoveryFile(dir.File("missing"), getpid()).has_value());

    const long gone = GonePid(), goneToo = GonePid();
    // The parent of the test process is certain to be running, so its pid can stand for another
    // live instance.
    const std::string running = RecoveryFilePath(folder, getppid());  // another instance at work
    const std::string own = RecoveryFilePath(folder, getpid());
    const std::string older = RecoveryFilePath(folder, gone), newer = RecoveryFilePath(folder, goneToo);
    for (const std::string& path : {running, own, older, newer})
        ASSERT_EQ(WriteRecoveryFile(path, SomeWork(folder), "").error(), "");
    // Neither name is a recovery file's: one has the prefix but no plain number after it, the
    // other has only the extension.
    testsupport::WriteTextFile(dir.File("autosave-x1.tvp"), "not ours");
    testsupport::WriteTextFile(dir.File("notes.tvp"), "not ours");
    // The times are set by hand because files written within a moment of each other could not be
    // told apart. The running and own files keep the current time, so a search that went by time
    // alone would pick one of them.
    fs::last_write_time(older, fs::file_time_type::clock::now() - std::chrono::hours(2));
    fs::last_write_time(newer, fs::file_time_type::clock::now() - std::chrono::hours(1));

    std::optional<RecoveryFile> found = FindRecoveryFile(folder, getpid());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, newer);
    EXPECT_EQ(found->pid, goneToo);
    // savedAt is the file's modification time in seconds since the epoch. It was set back one
    // hour, or 3600 s, and the 5 s allow for the time the test takes.
    EXPECT_NEAR(static_cast<double>(found->savedAt), static_cast<double>(std::time(nullptr) - 3600), 5.0);
    RemoveRecoveryFile(newer);
    found = FindRecoveryFile(folder, getpid());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, older);
    RemoveRecoveryFile(older);
    EXPECT_FALSE(FindRecoveryFile(folder, getpid()).has_value()) << "a running process's file is never offered";
}

TEST(Recovery, AFailedWriteKeepsTheEarlierFileAndSaysWhy) {
    testsupport::TempDir dir;
    const std::string path = RecoveryFilePath(dir.Path().string(), 7);
    ASSERT_EQ(WriteRecoveryFile(path, SomeWork(dir.Path().string()), "/jobs/a.tvp").error(), "");
    const std::string before = testsupport::ReadTextFile(path);
    {
        // With files limited to 64 bytes the write fails partway. The limit ends with the block,
        // before the comparison and the writes that follow.
        testsupport::ScopedFileSizeLimit full(64);
        EXPECT_NE(WriteRecoveryFile(path, SomeWork(dir.Path().string()), "/jobs/b.tvp").error(), "");
    }
    EXPECT_EQ(testsupport::ReadTextFile(path), before);
    // A folder that cannot be made: the reason names it.
    testsupport::WriteTextFile(dir.File("file"), "x");
    // "file" is a regular file, so no folder can be made beneath it.
    const std::string reason = WriteRecoveryFile(RecoveryFilePath(dir.File("file/sub"), 7), ProjectData{}, "").error();
    EXPECT_NE(reason.find(dir.File("file/sub")), std::string::npos) << reason;
}

TEST(Recovery, TheQuestionNamesTheDayAndTheTime) {
    // std::tm counts years from 1900 and months from 0, so month 0 is January. With tm_isdst at
    // -1, mktime works out daylight saving itself. It reads the fields as local time, so the
    // question has to show local time too.
    std::tm when{};
    when.tm_year = 2027 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 1;
    when.tm_hour = 16;
    when.tm_min = 42;
    when.tm_isdst = -1;
    EXPECT_EQ(RecoveryQuestion(std::mktime(&when)), "Recover unsaved work from 1 January 2027 16:42?");
}

TEST(AutosaveSchedule, WritesAfterAPauseAtMostThatOftenAndNeverLaterThanTheLimit) {
    // A pause of 2 s, at least 10 s between writes, and at most 30 s after the first unwritten
    // change. Times are passed in, so the test never waits.
    AutosaveSchedule schedule(2.0, 10.0, 30.0);
    EXPECT_FALSE(schedule.Due(100.0)) << "nothing changed";
    schedule.Changed(0.0);
    EXPECT_FALSE(schedule.Due(1.0)) << "still editing";
    EXPECT_TRUE(schedule.Due(2.0)) << "the first change, after the pause";
    schedule.Written(2.0);
    EXPECT_FALSE(schedule.Due(50.0));

    schedule.Changed(3.0);
    // The pause is long enough, 6 - 3 = 3 s, but the write at 2 is only 4 s old. At 12 the 10 s
    // have passed.
    EXPECT_FALSE(schedule.Due(6.0)) << "paused, but the last write was 4 s ago";
    EXPECT_TRUE(schedule.Due(12.0));
    schedule.Written(12.0);

    // Edits that never pause are still written within the limit of their first change.
    for (double t = 20.0; t < 49.5; t += 0.5) {
        schedule.Changed(t);
        EXPECT_FALSE(schedule.Due(t)) << t;
    }
    schedule.Changed(49.5);
    EXPECT_TRUE(schedule.Due(50.0));
    schedule.Written(50.0);
    EXPECT_FALSE(schedule.Pending());
}
