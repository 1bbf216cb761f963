#include "app/MyApp.h"

#include "app/Settings.h"
#include "fixture/FixtureFile.h"
#include "ui/MainFrame.h"

bool MyApp::OnInit() {
    // The base class's OnInit is not called: there is no command line to parse.
    const std::string last = GetLastFixture();
    FixtureDefinition fixture;
    std::string error;
    bool loaded = false;
    // A fixture that does not read is not reported: the chooser below asks for another one.
    if (!last.empty()) loaded = ReadFixtureFile(last, fixture, error);
    auto* frame = new MainFrame(loaded ? fixture : FixtureDefinition{});
    frame->Show();
    if (!loaded) frame->CallAfter([frame] { frame->EnsureFixture(); });
    return true;
}
