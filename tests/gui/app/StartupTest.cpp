#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "settings/Settings.h"
#include "app/Startup.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace fs = std::filesystem;

namespace {

// Each test is a fresh start with its own settings folder; the fixture chooser is answered
// without a modal loop and counted.
class StartupTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (frame) frame->Destroy();
        guitest::Pump(20);
    }
    void Start() {
        frame = OpenMainWindow();
        ASSERT_NE(frame, nullptr);
        // The chooser is queued for the event loop, so it can still be answered here.
        frame->runFixtureChooser = [this](StartupDialog&) {
            ++chooserRuns;
            return static_cast<int>(wxID_CANCEL);
        };
        guitest::Pump(150);
    }

    testsupport::ScopedSettingsFolder dir;
    guitest::MessageRecorder messages;
    MainFrame* frame = nullptr;
    int chooserRuns = 0;
};

TEST_F(StartupTest, FirstRunOpensEmptyWindowThenTheChooser) {
    Start();
    EXPECT_EQ(frame->GetTitle(), "Tessavy - New Project");
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_FALSE(frame->GetCurrentFixture().IsUsable());
    EXPECT_TRUE(messages.messages.empty());
    // Cancelling leaves the settings alone (none were written).
    EXPECT_FALSE(fs::exists(SettingsFilePath()));
    // The deferred chooser runs once per start.
    guitest::Pump(50);
    EXPECT_EQ(chooserRuns, 1);
}

TEST_F(StartupTest, DeletedLastFixtureIsLikeAFirstRunAndKeepsTheSetting) {
    const std::string gone = dir.File("gone.fixture");
    SetLastFixture(gone);
    Start();
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_FALSE(frame->GetCurrentFixture().IsUsable());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(GetLastFixture(), gone);
}

TEST_F(StartupTest, FixtureWithoutModelsIsNotUsedEvenPartly) {
    testsupport::WriteTextFile(dir.File("half.fixture"), "[fixture]\nmodelA = a.step\n[injection_point.0]\ny = 4\n");
    SetLastFixture(dir.File("half.fixture"));
    Start();
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_TRUE(frame->GetCurrentFixture().modelA.empty());
    EXPECT_TRUE(frame->GetCurrentFixture().injectionPoints.empty());
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(StartupTest, ValidLastFixtureOpensWithItAndNoChooser) {
    const fs::path fixture = fs::path(TESSAVY_BIN_DIR) / "fixtures" / "default" / "Standard Block 120x40x120.fixture";
    ASSERT_TRUE(fs::exists(fixture)) << fixture << " is missing; build the tessavy_default_fixture target";
    SetLastFixture(fixture.string());
    frame = OpenMainWindow();
    ASSERT_NE(frame, nullptr);
    // The window shows before the halves are imported: their import runs from the event loop.
    EXPECT_TRUE(frame->IsShown());
    ASSERT_NE(frame->GetViewport(), nullptr);
    EXPECT_TRUE(frame->GetViewport()->halves.empty());
    frame->runFixtureChooser = [this](StartupDialog&) {
        ++chooserRuns;
        return static_cast<int>(wxID_CANCEL);
    };
    guitest::PumpUntil([&] { return frame->GetViewport()->halves.size() == 2u; });
    EXPECT_EQ(chooserRuns, 0);
    const FixtureDefinition& current = frame->GetCurrentFixture();
    EXPECT_EQ(current.filePath, fixture.string());
    EXPECT_EQ(current.modelA, fs::canonical(fixture.parent_path() / "half_a.step").string());
    EXPECT_EQ(current.modelB, fs::canonical(fixture.parent_path() / "half_b.step").string());
    EXPECT_EQ(current.injectionPoints.size(), 2u);
    EXPECT_EQ(frame->GetViewport()->halves.size(), 2u);
    // The halves' import is no step of the new project.
    EXPECT_FALSE(frame->GetViewport()->History().IsModified());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(GetLastFixture(), fixture.string());
}

}  // namespace
