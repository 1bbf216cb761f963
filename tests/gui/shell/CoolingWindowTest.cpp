// Cooling channels from the main window's Mould menu on the bundled fixture: Auto Cooling and a
// typed channel are one step each, and the generated halves lose exactly the channels' volumes.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <cmath>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "mould/PlaceShape.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"
#include "widgets/ChannelDialog.h"

namespace {

class CoolingWindowTest : public guitest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::WriteTextFile(dir.File("cube.stl"), testsupport::CubeStlText(0, 0, 0, 20));
    }
};

constexpr double kChannel = 3.14159265358979323846 * 4.0 * 4.0 * 120.0;  // 8 mm through 120 mm

}  // namespace

TEST_F(CoolingWindowTest, AutoCoolingAndATypedChannelAreOneStepEachAndCutTheirVolume) {
    GLCanvas* viewport = frame->GetViewport();
    ASSERT_EQ(viewport->halves.size(), 2u);
    frame->ImportPath(dir.File("cube.stl"));
    Command(wxEVT_BUTTON, mainid::Arrange);
    const auto [plainA, plainB] = Generate();

    Command(wxEVT_MENU, mainid::AutoCooling);
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Auto Cooling laid 4 channels (2 in half A, 2 in half B).");
    ASSERT_EQ(viewport->features.channels.size(), 4u);
    EXPECT_EQ(viewport->History().UndoName(), "Auto Cooling");

    // A channel typed in inches, along Z through half B at x = 1.5 in, y = -1 in.
    frame->units = UnitSystem::Imperial;
    frame->runToolDialog = [](wxDialog& dialog) {
        auto* channel = dynamic_cast<ChannelDialog*>(&dialog);
        if (!channel) return wxID_CANCEL;
        const char* texts[6] = {"1.5", "-1", "0", "1.5", "-1", "1"};
        for (int i = 0; i < 6; ++i) channel->Field(i)->SetValue(texts[i]);
        return channel->Validate() ? wxID_OK : wxID_CANCEL;
    };
    Command(wxEVT_MENU, mainid::TypeChannel);
    frame->units = UnitSystem::Metric;
    ASSERT_EQ(viewport->features.channels.size(), 5u);
    EXPECT_EQ(viewport->History().UndoName(), "Place Channel");
    EXPECT_EQ(viewport->features.channels[4], (Channel{38.1f, -25.4f, -60, 38.1f, -25.4f, 60}));

    // Two channels in half A; three in half B, the typed one passing under half B's two along X
    // (their axes 9.4 mm apart in y, for 8 mm of diameters: they do not meet).
    const auto [cooledA, cooledB] = Generate();
    EXPECT_NEAR(plainA - cooledA, 2 * kChannel, 2e-3 * kChannel);
    EXPECT_NEAR(plainB - cooledB, 3 * kChannel, 2e-3 * kChannel);

    while (viewport->History().UndoName() != "Auto Cooling" && viewport->History().CanUndo())
        viewport->History().Undo();
    viewport->History().Undo();
    guitest::Pump(20);
    EXPECT_TRUE(viewport->features.channels.empty());
}
