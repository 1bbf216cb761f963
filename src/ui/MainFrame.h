#pragma once
// The application's single top-level window. (Skeleton: menus, top bar, left panel and the
// commands arrive with the application shell work.)
#include <wx/frame.h>

#include <string>

#include "fixture/FixtureDefinition.h"

class GLCanvas;

enum class UnitSystem { Metric, Imperial };
enum class GenerationState { NotGenerated, Generated, EditedSinceGeneration };

class MainFrame : public wxFrame {
public:
    explicit MainFrame(const FixtureDefinition& fixture);

    // Runs once, deferred, when start-up loaded no fixture: asks for one.
    void EnsureFixture();
    void ApplyFixture(const FixtureDefinition& fixture);

    GLCanvas* GetViewport() const { return viewport; }
    const FixtureDefinition& GetCurrentFixture() const { return currentFixture; }

    FixtureDefinition currentFixture;
    std::string projectPath;
    UnitSystem units = UnitSystem::Metric;
    GenerationState generationState = GenerationState::NotGenerated;

private:
    GLCanvas* viewport = nullptr;
};
