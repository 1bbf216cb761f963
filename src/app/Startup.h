#pragma once
// Start-up: the main window for the fixture chosen in the previous run.
class MainFrame;

// Reads `lastFixture` from the settings, constructs and shows the main window with that fixture
// when it reads, or with an empty one otherwise; in the latter case the fixture chooser is queued
// to run from the event loop once the window is visible. Returns the new window.
MainFrame* OpenMainWindow();
