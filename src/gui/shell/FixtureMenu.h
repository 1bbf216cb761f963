#pragma once
// The Fixture menu: Create Fixture..., Edit Fixture... and Change Fixture..., and the fixture
// chooser that New Project and the first start use as well.
#include <functional>
#include <optional>
#include <string>

#include "records/FixtureDefinition.h"

class CommandHost;
class StartupDialog;
class wxMenu;

class FixtureMenu {
public:
    // `confirmDiscard` is the File menu's save prompt; `editFile` opens a fixture file in the
    // fixture editor, whose save changes the fixture.
    FixtureMenu(CommandHost& host, std::function<bool()> confirmDiscard,
                std::function<void(const std::string& path)> editFile)
        : host_(host), confirmDiscard_(std::move(confirmDiscard)), editFile_(std::move(editFile)) {}
    FixtureMenu(const FixtureMenu&) = delete;
    FixtureMenu& operator=(const FixtureMenu&) = delete;

    // The menu, its items bound on the window.
    wxMenu* Build();

    // Runs the chooser with `preselect` chosen; none when it was cancelled.
    std::optional<FixtureDefinition> Choose(const std::string& preselect);
    // Change Fixture: the save prompt, the chooser, then one undoable step.
    void ChangeFixture();

    // When set, the only folder the chooser scans; empty (the default) lists the bundled fixtures
    // and, for an installed program, the user's own.
    std::string fixturesFolder;
    // Runs the chooser and returns its result; shows it modally unless replaced (tests answer it
    // without a modal loop).
    std::function<int(StartupDialog&)> runChooser;

private:
    void EditFixture();

    CommandHost& host_;
    std::function<bool()> confirmDiscard_;
    std::function<void(const std::string& path)> editFile_;
};
