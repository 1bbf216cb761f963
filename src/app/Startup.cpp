#include "app/Startup.h"

#include "app/Settings.h"
#include "fixture/FixtureFile.h"
#include "ui/MainFrame.h"

MainFrame* OpenMainWindow() {
    const std::string last = GetLastFixture();
    FixtureDefinition fixture;
    std::string error;
    bool loaded = false;
    // A fixture that does not read is not reported, and what was partly read is not used: the
    // chooser queued below asks for another one.
    if (!last.empty()) loaded = ReadFixtureFile(last, fixture, error);
    auto* frame = new MainFrame(loaded ? fixture : FixtureDefinition{});
    frame->Show();
    if (!loaded) frame->CallAfter([frame] { frame->EnsureFixture(); });
    return frame;
}
