#pragma once
// Fills a scene document from a project file without a window: the fixture and its halves at
// their placements, every model at its placement, the parameters and every feature with its
// derived fields rebuilt. ProjectSession::Open uses it, for the window and the command line.
#include <functional>
#include <string>

#include "records/FixtureDefinition.h"
#include "records/ImportOptions.h"
#include "records/MouldParameters.h"
#include "project/ProjectFile.h"

struct ImportedModel;
struct ModelObject;
struct SceneDocument;

struct ProjectLoadCallbacks {
    // A problem that does not stop the load (a fixture that cannot be read, a model that cannot
    // be imported); the text is the one the application shows.
    std::function<void(const std::string& text)> onWarning;
    // The quality of the given import options wins over the one a project stored for an object
    // (a quality chosen on the command line); otherwise the stored one does.
    bool givenQualityWins = false;
    // Loads one model file, a part or (with `half`) a fixture half; BuildImportedModel unless
    // given (the window loads behind a progress dialog). A load that ends with
    // kImportCancelledMessage was the user's choice: it is left out without a warning.
    std::function<ImportedModel(const std::string& path, const ImportOptions& options, bool half)> load;
    // A model that could not be imported, with the text onWarning would get; onWarning when not
    // given (the window says it under its own caption).
    std::function<void(const std::string& text)> onImportFailure;
    // Each model once it is in the scene, with its object id, and what its load gave (the display
    // mesh, whether it is closed).
    std::function<void(const ModelObject& placed, const ImportedModel& loaded, bool half)> onImported;
};

// Said when a project names no fixture: it opens without mould halves and without the fixture
// that was in use before, so a later save does not write an unrelated fixture into it.
extern const char* const kProjectWithoutFixtureMessage;

// Fails only when the project file itself cannot be read, with the reader's message. The
// parameters go into the document (the fixture's type defaults, the project's values).
Status LoadProjectScene(const std::string& projectPath, const ImportOptions& options, SceneDocument& document,
                        const ProjectLoadCallbacks& callbacks = {});
// The same for a project already read (a recovery file's); never fails.
void LoadProjectData(const ProjectData& project, const ImportOptions& options, SceneDocument& document,
                     const ProjectLoadCallbacks& callbacks = {});
// The same, with a copy of the document's parameters in `parameters`.
Status LoadProjectScene(const std::string& projectPath, const ImportOptions& options, SceneDocument& document,
                        MouldParameters& parameters, const ProjectLoadCallbacks& callbacks = {});

// The import options for one of a project's objects: the given ones, read in the object's own
// mesh unit and at its own quality when the project stored them (the quality only unless
// `givenQualityWins`).
ImportOptions OptionsForObject(const ImportOptions& options, const ObjectPlacement& entry,
                               bool givenQualityWins = false);

// Loads a fixture's halves into their slots at the fixture's placements and rebuilds the parting
// outline from them; a half that cannot be imported is reported through the callbacks' warning and
// its slot stays empty. The fixture record and its injection points are the caller's to hand over.
void ImportFixtureHalves(SceneDocument& document, const FixtureDefinition& fixture, const ImportOptions& options,
                         const ProjectLoadCallbacks& callbacks = {});

// Puts a project's features and parameters into the document as Open Project does (the sprue's
// injection point becomes the selected one; the gate overrun, not in the file, becomes 0) and
// rebuilds the features' derived fields with the project's vent values.
void RestoreProjectFeatures(const ProjectData& project, SceneDocument& document);
