#pragma once
// What the main window's command classes (one per menu) see of the window: the open project, the
// viewport, the window as the parent of their dialogs and the place their items are bound, and
// the few window-wide steps several menus take. MainFrame implements it; the command classes
// hold nothing else of the window.
#include <optional>
#include <string>

#include "records/FixtureDefinition.h"
#include "records/MouldParameters.h"

class GLCanvas;
struct InteractionMode;
class ProjectSession;
class wxDialog;
class wxFrame;

class CommandHost {
public:
    virtual wxFrame& Window() = 0;
    virtual ProjectSession& Session() = 0;
    // Null until the viewport exists.
    virtual GLCanvas* Viewport() = 0;
    // The units the cards and the status bar show lengths in.
    virtual UnitSystem DisplayUnits() = 0;

    // Every tool toggle released and the viewport idle, before the scene is replaced.
    virtual void ReleaseTools() = 0;
    // Only the toggles released (the viewport keeps its mode, as for an edit target).
    virtual void ReleaseToolToggles() = 0;
    // A tool toggle (`id`) turns its viewport tool on, or off again when it is the one on.
    virtual void ToggleTool(InteractionMode mode, int id) = 0;
    // Runs a dialog of a command and returns its result; modal unless the window's tests answer it.
    virtual int RunDialog(wxDialog& dialog) = 0;
    // Text typed into a card counts (before a save; a command of the window accepts it first).
    virtual void AcceptCardEdits() = 0;
    // Every card field shows the document's parameters anew (after opening a project).
    virtual void ShowAllParameters() = 0;
    // The fixture chooser (the Fixture menu's), preselecting `preselect`; none when cancelled.
    virtual std::optional<FixtureDefinition> ChooseFixture(const std::string& preselect) = 0;
    // The fixture's halves imported into the viewport, then its injection points and defaults.
    virtual void ApplyFixture(const FixtureDefinition& fixture) = 0;
    // Change Fixture once the fixture is chosen: one undoable step.
    virtual void ReplaceFixture(const FixtureDefinition& fixture) = 0;

protected:
    ~CommandHost() = default;
};
