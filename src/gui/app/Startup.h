#pragma once
// Start-up: the main window for the fixture chosen in the previous run, or for a file named on
// the command line.
#include <functional>
#include <string>

class MainFrame;

// Reads `lastFixture` from the settings, constructs and shows the main window with that fixture
// when it reads, or with an empty one otherwise; in the latter case the fixture chooser is queued
// to run from the event loop once the window is visible. Returns the new window.
//
// `file` is the file named on the command line (empty for none). A project file that can be
// opened is opened instead, exactly as Open Project does (no fixture chooser). Any other file is
// handled after the usual start, queued behind the fixture chooser: a model is imported as Import
// Model does, a fixture goes to the installed fixture opener, anything else (and a project that
// cannot be read) gets the message the menu commands and drops give.
//
// The window keeps its work in progress in `stateFolder` (autosave, MainFrame::EnableAutosave;
// empty: none). Without a file named, work a crash left there is offered for recovery first.
MainFrame* OpenMainWindow(const std::string& file = {}, const std::string& stateFolder = {});

// Opens a fixture file named on the command line (the fixture editor installs it). Without an
// opener a .fixture file is reported as a file that cannot be imported.
using FixtureFileOpener = std::function<void(MainFrame& frame, const std::string& path)>;
void SetCommandLineFixtureOpener(FixtureFileOpener opener);

// What the command line asks for `path` once the window is open (model, fixture, unsupported or
// unreadable project); used by OpenMainWindow.
void OpenCommandLineFile(MainFrame& frame, const std::string& path);
