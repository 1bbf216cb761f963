/*
 * Builds the main window around a single GL canvas and keeps its own copy of the fixture it was
 * given.
 */
#include "ui/MainFrame.h"

#include <wx/sizer.h>

#include "viewport/GLCanvas.h"

MainFrame::MainFrame(const FixtureDefinition& fixture)
    : wxFrame(nullptr, wxID_ANY, "Tessavy - New Project", wxDefaultPosition, wxSize(1200, 800)),
      currentFixture(fixture) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The frame is the canvas's parent and destroys it, so the raw pointer needs no delete.
    viewport = new GLCanvas(this);
    // Proportion 1 takes the full height and wxEXPAND the full width.
    sizer->Add(viewport, 1, wxEXPAND);
    SetSizer(sizer);
    if (fixture.IsUsable()) ApplyFixture(fixture);
}

void MainFrame::EnsureFixture() {
    if (!currentFixture.modelA.empty() && !currentFixture.modelB.empty()) return;
    // The fixture chooser arrives with the application shell work.
}

void MainFrame::ApplyFixture(const FixtureDefinition& fixture) { (void)fixture; }
