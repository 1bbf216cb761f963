#include "app/MyApp.h"

#include "app/Settings.h"
#include "fixture/FixtureFile.h"
#include "ui/MainFrame.h"

bool MyApp::OnInit() {
    const std::string last = GetLastFixture();
    FixtureDefinition fixture;
    std::string error;
    bool loaded = false;
    if (!last.empty()) loaded = ReadFixtureFile(last, fixture, error);
    auto* frame = new MainFrame(loaded ? fixture : FixtureDefinition{});
    frame->Show();
    if (!loaded) frame->CallAfter([frame] { frame->EnsureFixture(); });
    return true;
}
