#include "app/Startup.h"

#include <wx/msgdlg.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>

#include "project/Recovery.h"
#include "settings/CommandLine.h"
#include "settings/Paths.h"
#include "settings/Settings.h"
#include "fixture/FixtureFile.h"
#include "shell/MainFrame.h"
#include "widgets/Messages.h"

namespace {
FixtureFileOpener& FixtureOpener() {
    static FixtureFileOpener opener;
    return opener;
}

void ReportFirstFrame() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "first frame %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
}

bool Readable(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path);
    return static_cast<bool>(in);
}
}  // namespace

void SetCommandLineFixtureOpener(FixtureFileOpener opener) { FixtureOpener() = std::move(opener); }

void OpenCommandLineFile(MainFrame& frame, const std::string& path) {
    switch (ClassifyCommandLineFile(path)) {
        case CommandLineFileKind::Project:
            frame.OpenProjectFrom(path);  // an unreadable file gets the "Load Failed" message
            return;
        case CommandLineFileKind::Model:
            frame.ImportPath(path);  // a missing file gets the import's message
            return;
        case CommandLineFileKind::Fixture:
            if (FixtureOpener()) {
                FixtureOpener()(frame, path);
                return;
            }
            break;
        case CommandLineFileKind::Unsupported:
            break;
    }
    ShowMessage("The following file(s) cannot be imported (only STEP, STL and OBJ are supported):\n\n    " +
                    std::filesystem::path(path).filename().string() + "\n",
                "Unsupported file type", wxOK | wxICON_WARNING, &frame);
}

MainFrame* OpenMainWindow(const std::string& file, const std::string& stateFolder) {
    // A readable project file replaces the last fixture: the project names its own.
    if (!file.empty() && ClassifyCommandLineFile(file) == CommandLineFileKind::Project && Readable(file)) {
        auto* frame = new MainFrame(FixtureDefinition{});
        frame->Show();
        frame->OpenProjectFrom(file);
        frame->EnableAutosave(stateFolder);
        return frame;
    }

    const std::string last = GetLastFixture();
    FixtureDefinition fixture;
    bool loaded = false;
    // A fixture that does not read is not reported, and what was partly read is not used: the
    // chooser queued below asks for another one.
    if (!last.empty()) loaded = ReadFixtureFile(last, fixture).ok();
    // The halves are imported once the window shows: the window comes first, and their import
    // (with its progress dialog on a slow load) follows from the event loop, as do the left
    // panel's parts out of sight.
    auto* frame = new MainFrame(loaded ? fixture : FixtureDefinition{}, MainFrame::StartMode::WindowFirst);
    // The start-up figures (bench/startup_time.sh) tell the window mapped from its first frame.
    if (std::getenv("TESSAVY_REPORT_FIRST_FRAME")) frame->onFirstFrame = [] { ReportFirstFrame(); };
    frame->Show();
    // Work a crash left behind is offered first: recovered, it brings its own fixture.
    const bool offer = file.empty() && FindRecoveryFile(stateFolder, static_cast<long>(::getpid())).has_value();
    frame->CallAfter([frame, loaded, offer, stateFolder] {
        if (offer && frame->OfferRecovery(stateFolder)) return;
        if (loaded)
            frame->LoadFixtureHalves();
        else
            frame->EnsureFixture();
    });
    if (!file.empty()) frame->CallAfter([frame, file] { OpenCommandLineFile(*frame, file); });
    frame->EnableAutosave(stateFolder);
    return frame;
}
