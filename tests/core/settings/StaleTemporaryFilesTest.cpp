// A write killed halfway leaves its temporary file beside the target; the next write of a later
// process in that folder removes it, and touches nothing that is not such a leftover.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CliSupport.h"
#include "TestSupport.h"
#include "settings/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> TemporaryFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// A child process that starts writing `path` and is killed with SIGKILL in the middle of it.
void KillDuringWrite(const std::string& path) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        WriteFileAtomically(path, [&](const std::string& temporary) {
            testsupport::WriteTextFile(temporary, std::string(100000, 'x'));
            (void)!write(ready[1], "w", 1);
            while (true) pause();
            return true;
        });
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace

TEST(StaleTemporaryFiles, AKillDuringAWriteLeavesNothingAfterTheNextWrite) {
    testsupport::TempDir dir;
    const std::string cube = testsupport::WriteCubeStl(dir);
    testsupport::WriteTextFile(dir.File("p.tvp"), testsupport::DefaultFixtureProject("[object.0]\npath = " + cube + "\n"));
    KillDuringWrite(dir.File("p.tvp"));
    KillDuringWrite(dir.File("other.tvp"));
    ASSERT_EQ(TemporaryFiles(dir.Path()).size(), 2u) << testing::PrintToString(TemporaryFiles(dir.Path()));
    // The killed writes changed nothing.
    EXPECT_NE(testsupport::ReadTextFile(dir.File("p.tvp")).find("[object.0]"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.File("other.tvp")));

    // A later run of the program writes one file in the folder.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const testsupport::CliRun run = testsupport::RunCli("arrange " + testsupport::Quote(dir.File("p.tvp")) + " --out " +
                                                        testsupport::Quote(dir.File("new.tvp")));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir.File("new.tvp")));
    EXPECT_EQ(TemporaryFiles(dir.Path()), std::vector<std::string>{}) << run.output;
}

TEST(StaleTemporaryFiles, OnlyLeftoversOfDeadWritersOlderThanTheProcessAreRemoved) {
    testsupport::TempDir dir;
    // A pid above the system's largest is never a running process.
    const std::string dead = std::to_string(0x7FFFFFF0);
    const std::string alive = std::to_string(getppid());
    const std::string self = std::to_string(getpid());
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const auto fresh = fs::file_time_type::clock::now() + std::chrono::hours(1);
    const struct {
        std::string name;
        bool isOld;
        bool removed;
    } cases[] = {
        {"a.tvp.tmp-" + dead + "-0", true, true},
        {"mould_a.step.tmp-" + dead + "-12", true, true},
        {"a.tvp.tmp-" + dead + "-1", false, false},    // newer than this process: a write may be filling it
        {"a.tvp.tmp-" + alive + "-0", true, false},    // its writer still runs
        {"a.tvp.tmp-" + self + "-0", true, false},     // this process's own
        {"a.tvp.tmp-" + dead, true, false},            // not our name form
        {"a.tvp.tmp-" + dead + "-x", true, false},
        {"a.tvp.tmp-" + dead + "-0.bak", true, false},
        {".tmp-" + dead + "-0", true, false},          // no target name before the mark
        {"notes.tmp", true, false},
        {"a.tvp", true, false},
    };
    for (const auto& c : cases) {
        testsupport::WriteTextFile(dir.File(c.name), "x");
        fs::last_write_time(dir.File(c.name), c.isOld ? old : fresh);
    }
    fs::create_directory(dir.File("b.tvp.tmp-" + dead + "-3"));  // a folder is never removed
    fs::last_write_time(dir.File("b.tvp.tmp-" + dead + "-3"), old);

    ASSERT_EQ(WriteFileAtomically(dir.File("written.tvp"), "text").error(), "");
    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir.File(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir.File("b.tvp.tmp-" + dead + "-3")));
    EXPECT_EQ(testsupport::ReadTextFile(dir.File("written.tvp")), "text");
}
