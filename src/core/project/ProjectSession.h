#pragma once
// One open project: the document with its history, the project file's path and the fixture in
// use. The main window owns one and hands its document to the viewport; the project-level
// commands (new, open, save, change fixture, generate, export) are carried out here with the
// core's functions, so each can run and be tested without a window.
//
//   ProjectSession session;
//   session.Open("job.tvp", ImportOptions{});
//   session.Doc().Edit("Arrange", [&](SceneDocument& s) { return ArrangeParts(s, s.parameters); });
//   session.Generate({});                  // one undoable step "Generate Mould"
//   session.SaveTo("job.tvp");             // clean again
//
// The feature parameters are part of the document (SceneDocument::parameters): opening puts the
// project's into it, saving and generation read them from it.
//
// The session listens to its own document: after an undo or redo that puts back an earlier
// fixture (Change Fixture is a step), that fixture is the one in use again.
#include <functional>
#include <string>
#include <utility>

#include "records/FixtureDefinition.h"
#include "records/ImportOptions.h"
#include "mould/Export.h"
#include "mould/Generation.h"
#include "records/MouldParameters.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "records/Document.h"

class ProjectSession {
public:
    ProjectSession();
    ProjectSession(const ProjectSession&) = delete;
    ProjectSession& operator=(const ProjectSession&) = delete;

    ::Document& Doc() { return document_; }
    const ::Document& Doc() const { return document_; }
    const SceneDocument& Scene() const { return document_.Scene(); }

    // The project file; empty for a project never saved or opened.
    const std::string& Path() const { return path_; }
    // The project's name as the title and the save prompt show it: the file's stem, or "New
    // Project" before the first save.
    std::string Name() const;
    // "Tessavy - <name>", with " *" while the document has unsaved changes.
    std::string Title() const;
    bool IsModified() const { return document_.IsModified(); }

    // The fixture in use; empty until one is chosen. A project whose fixture cannot be read keeps
    // its path here, so saving again does not lose it.
    const FixtureDefinition& Fixture() const { return fixture_; }
    // The shell's older names (MainFrame::currentFixture, projectPath) are views of these.
    FixtureDefinition& MutableFixture() { return fixture_; }
    std::string& MutablePath() { return path_; }

    // A new project: the scene as it stands (the caller loaded the fixture's halves into it) is
    // the clean start, with `fixture` in use and no file.
    void StartNew(const FixtureDefinition& fixture);
    // Open Project: reads the project, its fixture's halves and its parts (the core's
    // LoadProjectScene; the window loads each file behind a progress dialog through the
    // callbacks), and makes that the clean document. Fails when the file cannot be
    // read; the session is then as it was.
    Status Open(const std::string& path, const ImportOptions& options, const ProjectLoadCallbacks& callbacks = {});
    // Work a crash left behind: reads the recovery file `recoveryPath` (project/Recovery.h) and
    // loads its scene as Open does, as unsaved work of the project it belonged to (the path is
    // that project's, empty for one never saved). Fails when the file cannot be read; the session
    // is then as it was.
    Status OpenRecovered(const std::string& recoveryPath, const ImportOptions& options,
                         const ProjectLoadCallbacks& callbacks = {});

    // Writes the project to `path` (the document's scene and parameters, the fixture's path); on
    // success the path is the project's and the document is clean. `writer` stands in for
    // WriteProjectFile when given (tests make it fail).
    using Writer = std::function<Status(const std::string& path, const ProjectData& data)>;
    Status SaveTo(const std::string& path, const Writer& writer = nullptr);
    // Save in place; fails with an empty message when the project has no file yet: ask for one.
    Status Save(const Writer& writer = nullptr);

    // Change Fixture as one undoable step: the old halves, the parting outline and the vents go,
    // `loadHalves` puts the new fixture's halves into the scene (the window imports them, the core
    // with ImportFixtureHalves, project/ProjectLoad.h), the fixture's defaults go into the
    // parameters, and the new halves carry no generated mould.
    void ChangeFixture(const FixtureDefinition& fixture, const std::function<void(SceneDocument&)>& loadHalves);

    // Generate Mould in two parts, so a window can run the first on a worker while it keeps a
    // progress dialog alive: RunGeneration only reads the document; ApplyGeneration puts the
    // outcome in as one step "Generate Mould" and sets the mould's state (generated, or generated
    // with failures). ApplyGeneration does nothing for a run that did not reach its end or was
    // cancelled, and returns whether it recorded a step.
    GenerationOutcome RunGeneration(const GenerationCallbacks& callbacks, const GenerationOptions& options = {}) const;
    bool ApplyGeneration(const GenerationOutcome& outcome);
    // Both at once (the command line, tests).
    GenerationOutcome Generate(const GenerationCallbacks& callbacks, const GenerationOptions& options = {});

    // Writes the halves as `kind` files to `pathA` and `pathB` (the core's ExportHalves,
    // ExportHalvesStl, ExportHalvesThreeMf; the chord error is used by the mesh kinds). Only reads
    // the document, so it may run on a worker.
    void Export(HalfFileKind kind, const std::string& pathA, const std::string& pathB, double chordError,
                const std::function<void(const ExportMessage&)>& onMessage, Progress* progress = nullptr) const;

private:
    void Restart(const std::string& path, const FixtureDefinition& fixture);
    // The loaded scene becomes the clean document of the project at `path`.
    void Opened(const std::string& path, SceneDocument scene);

    ::Document document_;
    std::string path_;
    FixtureDefinition fixture_;
    ::Document::Subscription fixtureFollowsHistory_;
};
