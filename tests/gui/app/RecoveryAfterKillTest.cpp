// Autosave and recovery with a real process: the application imports a part, its autosave
// writes the recovery file, the process is killed with SIGKILL, and the next start offers the
// work and restores it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Startup.h"
#include "project/Recovery.h"
#include "settings/Settings.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace fs = std::filesystem;

namespace {

// A private copy of the application folder (the program keeps its settings and its recovery
// files beside the executable), its data linked from the build.
class RecoveryAfterKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path bin(TESSAVY_BIN_DIR);
        if (!fs::exists(bin / "tessavy")) GTEST_SKIP() << "the application " << (bin / "tessavy") << " is not built";
        app = dir.Path() / "app";
        fs::create_directories(app);
        fs::copy_file(bin / "tessavy", app / "tessavy");
        for (const char* data : {"res", "fixtures"})
            if (fs::exists(bin / data)) fs::create_directory_symlink(bin / data, app / data);
        fixture = (app / "fixtures" / "default" / "Standard Block 120x40x120.fixture").string();
        ASSERT_TRUE(fs::exists(fixture)) << fixture;
        testsupport::WriteTextFile((app / "tessavy.cfg").string(), "lastFixture=" + fixture + "\n");
        part = dir.File("cube.stl");
        testsupport::WriteTextFile(part, testsupport::CubeStlText(-10, -10, -10, 20));
    }
    void TearDown() override {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        if (frame) frame->Destroy();
        guitest::Pump(20);
    }
    // Starts the application on `file` in the work folder; its output goes to files there.
    void StartApplication(const std::string& file) {
        const std::string exe = (app / "tessavy").string();
        const std::string out = dir.File("stdout.log"), err = dir.File("stderr.log");
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
            if (chdir(dir.Path().c_str()) != 0) _exit(126);
            execl(exe.c_str(), exe.c_str(), file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // Waits (at most `seconds`) for the application's recovery file to name the part.
    bool RecoveryFileWritten(int seconds) {
        const std::string path = RecoveryFilePath(app.string(), child);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return false;  // it ended by itself
            }
            std::error_code ec;
            if (fs::exists(path, ec) && testsupport::ReadTextFile(path).find("cube.stl") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    void KillApplication() {
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        killed = child;
        child = -1;
    }

    testsupport::TempDir dir;
    testsupport::ScopedSettingsFolder settings;
    fs::path app;
    std::string fixture, part;
    pid_t child = -1, killed = -1;
    MainFrame* frame = nullptr;
};

}  // namespace

TEST_F(RecoveryAfterKillTest, WorkOfAKilledProcessIsOfferedAndRestored) {
    StartApplication(part);
    ASSERT_TRUE(RecoveryFileWritten(90)) << "no recovery file; the application said:\n"
                                         << testsupport::ReadTextFile(dir.File("stderr.log"));
    KillApplication();
    const std::string left = RecoveryFilePath(app.string(), killed);
    ASSERT_TRUE(fs::exists(left)) << "a kill leaves the recovery file";

    // The next start (here, in this process) offers it; Yes restores the scene.
    guitest::MessageRecorder messages(wxYES);
    SetLastFixture(fixture);
    frame = OpenMainWindow({}, app.string());
    ASSERT_NE(frame, nullptr);
    frame->runFixtureChooser = [](StartupDialog&) { return static_cast<int>(wxID_CANCEL); };
    GLCanvas* view = frame->GetViewport();
    ASSERT_TRUE(guitest::PumpUntil([&] { return view->models.size() == 1 && view->halves.size() == 2; }, 60000));
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages[0].caption, kRecoveryCaption);
    EXPECT_EQ(messages.messages[0].text.rfind("Recover unsaved work from ", 0), 0u) << messages.messages[0].text;
    EXPECT_EQ(messages.messages[0].style & (wxYES_NO), wxYES_NO);
    EXPECT_EQ(fs::path(view->models[0].path).filename(), "cube.stl");
    EXPECT_EQ(frame->GetTitle(), "Tessavy - New Project *") << "recovered work is unsaved work";
    EXPECT_EQ(frame->GetCurrentFixture().filePath, fs::weakly_canonical(fixture).string());
    // This process keeps the work now: its own file replaces the dead one's.
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(RecoveryFilePath(app.string(), getpid())));
    EXPECT_EQ(messages.messages.size(), 1u);

    // A clean end removes the recovery file.
    frame->Destroy();
    frame = nullptr;
    guitest::Pump(20);
    EXPECT_FALSE(fs::exists(RecoveryFilePath(app.string(), getpid())));
}

TEST_F(RecoveryAfterKillTest, NoDiscardsTheWorkAndStartsAsUsual) {
    StartApplication(part);
    ASSERT_TRUE(RecoveryFileWritten(90)) << testsupport::ReadTextFile(dir.File("stderr.log"));
    KillApplication();
    const std::string left = RecoveryFilePath(app.string(), killed);

    guitest::MessageRecorder messages(wxNO);
    SetLastFixture(fixture);
    frame = OpenMainWindow({}, app.string());
    GLCanvas* view = frame->GetViewport();
    ASSERT_TRUE(guitest::PumpUntil([&] { return view->halves.size() == 2; }, 60000));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, kRecoveryCaption);
    EXPECT_TRUE(view->models.empty());
    EXPECT_EQ(frame->GetTitle(), "Tessavy - New Project");
    EXPECT_FALSE(fs::exists(left));
    // Nothing is offered on the start after that.
    EXPECT_FALSE(FindRecoveryFile(app.string(), getpid()).has_value());
}
