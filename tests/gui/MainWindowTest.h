#pragma once
// A shown main window on the bundled fixture, for the window tests that drive it through its
// commands; each test adds its own parts and helpers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "mould/PlaceShape.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace guitest {

// The fixture the build installs beside the test executables.
inline std::string BundledFixturePath() {
    return std::string(TESSAVY_BIN_DIR) + "/fixtures/default/Standard Block 120x40x120.fixture";
}

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        FixtureDefinition fixture;
        ASSERT_EQ(ReadFixtureFile(BundledFixturePath(), fixture).error(), "");
        frame = new MainFrame(fixture);
        frame->Show();
        Pump(50);
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        Pump(20);
    }
    // Sends the window a command of `type` from control `id` and lets it settle.
    void Command(wxEventType type, int id) {
        wxCommandEvent event(type, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        Pump(20);
    }
    void Button(int id) { Command(wxEVT_BUTTON, id); }
    // Generates the mould, expecting success, and gives the volumes of half A and half B.
    std::pair<double, double> Generate() {
        Button(mainid::GenerateMould);
        EXPECT_FALSE(messages.messages.empty());
        if (!messages.messages.empty()) {
            EXPECT_EQ(messages.messages.back().text, "Mould generated successfully.");
        }
        const std::vector<ModelObject>& halves = frame->GetViewport()->halves;
        EXPECT_TRUE(halves[0].hasResult && halves[1].hasResult);
        return {ShapeVolume(halves[0].resultShape), ShapeVolume(halves[1].resultShape)};
    }

    testsupport::ScopedSettingsFolder settings;
    testsupport::TempDir dir;
    MainFrame* frame = nullptr;
    MessageRecorder messages;
};

}  // namespace guitest
