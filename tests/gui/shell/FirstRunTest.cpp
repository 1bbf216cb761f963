// A newcomer's first run and the next start, with the bundled fixture beside the executable:
// the main window opens as a new project, the chooser lists the bundled fixture, choosing it
// loads both halves and remembers it, and the next start opens with the halves at once.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <filesystem>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "settings/Settings.h"
#include "app/Startup.h"
#include "shell/MainFrame.h"
#include "shell/StartupDialog.h"
#include "viewport/GLCanvas.h"

namespace {

const char* const kBundledName = "Standard Block 120x40x120";

TEST(FirstRun, NewcomerChoosesTheBundledFixtureAndTheNextStartOpensWithIt) {
    const std::string bundled = (std::filesystem::path(StartupDialog::DefaultFixturesFolder()) / "default" /
                                 (std::string(kBundledName) + ".fixture"))
                                    .string();
    ASSERT_TRUE(std::filesystem::is_regular_file(bundled))
        << "the bundled fixture is generated into the bin folder by the build: " << bundled;

    testsupport::ScopedSettingsFolder settingsDir;
    guitest::MessageRecorder messages;
    ASSERT_FALSE(std::filesystem::exists(SettingsFilePath()));

    // First start: no settings file, so no fixture; the window opens empty and asks.
    ASSERT_TRUE(GetLastFixture().empty());
    MainFrame* frame = OpenMainWindow();  // the application's start-up
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Tessavy - New Project");
    // The chooser is queued for the event loop, so its answer can still be scripted here.
    int chooserRuns = 0;
    bool listed = false;
    frame->runFixtureChooser = [&](StartupDialog& dialog) {
        ++chooserRuns;
        wxListCtrl* list = dialog.GetFixtureList();
        long row = -1;
        for (long i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemText(i, 0) == kBundledName && dialog.GetFixturePaths()[i] == bundled) row = i;
        listed = row >= 0;
        return guitest::RunModal(dialog, [&dialog, list, row] {
            wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
            activate.m_itemIndex = row;
            activate.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(activate);
            if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
        });
    };
    // Reading the chosen fixture's halves may take a while on a loaded machine.
    guitest::PumpUntil([&] { return chooserRuns > 0 && frame->GetViewport()->halves.size() == 2u; });

    EXPECT_EQ(chooserRuns, 1);
    EXPECT_TRUE(listed) << "the chooser lists the bundled fixture";
    EXPECT_EQ(GetLastFixture(), bundled);
    EXPECT_EQ(frame->GetCurrentFixture().filePath, bundled);
    EXPECT_EQ(frame->GetViewport()->halves.size(), 2u) << "both halves are shown";
    for (const auto& m : messages.messages) ADD_FAILURE() << m.caption << ": " << m.text;
    frame->Destroy();
    guitest::Pump(50);

    // Next start: the remembered fixture reads, the window opens with its halves and asks nothing.
    frame = OpenMainWindow();
    ASSERT_NE(frame, nullptr);
    chooserRuns = 0;
    frame->runFixtureChooser = [&](StartupDialog&) {
        ++chooserRuns;
        return static_cast<int>(wxID_CANCEL);
    };
    guitest::PumpUntil([&] { return frame->GetViewport()->halves.size() == 2u; });
    guitest::Pump(150);
    EXPECT_EQ(chooserRuns, 0);
    EXPECT_EQ(frame->GetViewport()->halves.size(), 2u);
    frame->Destroy();
    guitest::Pump(50);
}

}  // namespace
