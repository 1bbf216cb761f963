/*
 * Turns a project into a filled scene document, importing model files one by one and reporting
 * import problems through callbacks instead of stopping. LoadProjectData clears the document, then
 * brings in the fixture with its halves, the parts, the features and parameters, and last the
 * mould settings. Fixture values go in first so that the project's own can replace them. Halves
 * and parts share one import helper, and each is announced only once its object sits in the
 * document.
 */
#include "project/ProjectLoad.h"

#include <optional>

#include "fixture/FixtureFile.h"
#include "import/ModelBuild.h"
#include "import/ModelLoader.h"
#include "mould/FeatureGeometry.h"
#include "records/Command.h"
#include "records/HalfSlots.h"
#include "records/PartingOutline.h"
#include "records/SceneDocument.h"
#include "scene/ParameterCommands.h"

namespace {

// One file through the callbacks' loader; a failure is told (a cancel is not) and gives nothing.
std::optional<ImportedModel> Import(const std::string& path, const ImportOptions& options, bool half,
                                    const ProjectLoadCallbacks& callbacks) {
    ImportedModel imported = callbacks.load ? callbacks.load(path, options, half) : BuildImportedModel(path, options);
    if (imported.outcome.ok()) return imported;
    // A cancelled load also returns nothing, so callers treat it like a failure: a half's slot
    // stays empty and a part is listed as unloaded.
    if (imported.outcome.error() != kImportCancelledMessage) {
        const std::string text = ImportMessageText(path, imported.outcome.error());
        if (callbacks.onImportFailure)
            callbacks.onImportFailure(text);
        else if (callbacks.onWarning)
            callbacks.onWarning(text);
    }
    return std::nullopt;
}

// The object just added is told with the id it keeps in the document.
void TellImported(SceneDocument& document, const ModelObject& placed, const ImportedModel& loaded, bool half,
                  const ProjectLoadCallbacks& callbacks) {
    if (!callbacks.onImported) return;
    // Ids are given out before the call because placed refers to the object inside the document,
    // so the callback sees its id.
    AssignObjectIds(document);
    callbacks.onImported(placed, loaded, half);
}

// A half that fails to import leaves its slot empty; the other half keeps its own.
void ImportHalf(SceneDocument& document, const std::string& path, const HalfTransform& transform, int slot,
                const ImportOptions& options, const ProjectLoadCallbacks& callbacks) {
    if (path.empty()) return;
    std::optional<ImportedModel> half = Import(path, options, true, callbacks);
    if (!half) return;
    PlaceHalf(half->object, transform);
    // The object is moved out here, so the callback must take it from placed; loaded still carries
    // the import's other results. The returned index, not the slot number, finds the half.
    const size_t index = AddHalf(document.halves, std::move(half->object), slot);
    TellImported(document, document.halves[index], *half, true, callbacks);
}

}  // namespace

void ImportFixtureHalves(SceneDocument& document, const FixtureDefinition& fixture, const ImportOptions& options,
                         const ProjectLoadCallbacks& callbacks) {
    ImportHalf(document, fixture.modelA, fixture.halfATransform, kHalfA, options, callbacks);
    ImportHalf(document, fixture.modelB, fixture.halfBTransform, kHalfB, options, callbacks);
    document.partingOutline = BuildPartingOutline(document.halves);
}

const char* const kProjectWithoutFixtureMessage =
    "This project names no fixture, so it was opened without mould halves. Choose one with Fixture > Change "
    "Fixture.";

ImportOptions OptionsForObject(const ImportOptions& options, const ObjectPlacement& entry, bool givenQualityWins) {
    // With mm and high given, an entry storing in and draft yields in and draft, or in and high
    // when givenQualityWins is set. A value the entry lacks stays as given.
    ImportOptions result = options;
    if (entry.unit) result.meshUnit = *entry.unit;
    if (entry.quality && !givenQualityWins) result.quality = *entry.quality;
    return result;
}

void RestoreProjectFeatures(const ProjectData& project, SceneDocument& document) {
    FeatureSet& f = document.features;
    // Without a sprue the selected point is left alone, so the fixture's first point, chosen in
    // LoadProjectFixture, stays.
    if (project.sprue.hasSprue) {
        f.sprue = project.sprue;
        InjectionPoint point;
        point.label = project.sprue.ipLabel;
        point.x = project.sprue.ipX;
        point.y = project.sprue.ipY;
        point.z = project.sprue.ipZ;
        point.type = static_cast<int>(project.sprue.ipType);
        f.selectedInjectionPoint = point;
    }
    // This appends, so features already in the document would remain beside the project's;
    // LoadProjectData starts from a new document.
    AppendFeatureLists(project, f);
    // The project's values win over the fixture's defaults applied before.
    document.parameters = OpenedProjectParameters(project.parameters);
    // Has to follow the lists and the parameters: stored gates and vents arrive without derived
    // fields, and the vent values come from the parameters just set.
    RebuildDerivedFeatures(document, VentParametersOf(document.parameters));
}

Status LoadProjectScene(const std::string& projectPath, const ImportOptions& options, SceneDocument& document,
                        const ProjectLoadCallbacks& callbacks) {
    ProjectData project;
    // The document is not touched until the file has been read, so a refused project leaves the
    // caller's scene as it was.
    if (Status read = ReadProjectFile(projectPath, project); !read.ok()) return read;
    LoadProjectData(project, options, document, callbacks);
    return {};
}

namespace {

void LoadProjectFixture(const ProjectData& project, const ImportOptions& options, SceneDocument& document,
                        const ProjectLoadCallbacks& callbacks) {
    if (project.fixture.empty()) {
        if (callbacks.onWarning) callbacks.onWarning(kProjectWithoutFixtureMessage);
        return;
    }
    // Filled locally and handed over at the end, so a failed read gives the document no halves,
    // injection points or defaults.
    FixtureDefinition fixture;
    if (const Status read = ReadFixtureFile(project.fixture, fixture); !read.ok()) {
        // No halves; the fixture's path is kept so that saving again does not lose it.
        document.fixture.filePath = project.fixture;
        if (callbacks.onWarning) callbacks.onWarning("Could not load fixture:\n" + read.error());
        return;
    }
    if (callbacks.onWarning)
        for (const std::string& text : fixture.readWarnings) callbacks.onWarning(text);
    ImportFixtureHalves(document, fixture, options, callbacks);
    document.injectionPoints = fixture.injectionPoints;
    ApplyFeatureDefaults(fixture, document);
    // The first point is the chosen one; a project's sprue brings its own point below.
    if (!fixture.injectionPoints.empty()) {
        document.selectedInjectionPoint = 0;
        if (!project.sprue.hasSprue) document.features.selectedInjectionPoint = fixture.injectionPoints.front();
    }
    // Moved last, since the halves, injection points and defaults above are all taken from it.
    document.fixture = std::move(fixture);
}

void LoadProjectParts(const ProjectData& project, const ImportOptions& options, SceneDocument& document,
                      const ProjectLoadCallbacks& callbacks) {
    for (size_t i = 0; i < project.objects.size(); ++i) {
        const ObjectPlacement& entry = project.objects[i];
        if (entry.path.empty()) {
            // Such an entry is skipped without joining unloadedParts. The message counts from 1,
            // so i = 0 is told as Object 1.
            if (callbacks.onWarning) callbacks.onWarning(MissingObjectPathMessage(i));
            continue;
        }
        std::optional<ImportedModel> model =
            Import(entry.path, OptionsForObject(options, entry, callbacks.givenQualityWins), false, callbacks);
        if (!model) {
            // Generation reports the missing cavity.
            document.unloadedParts.push_back(entry.path);
            continue;
        }
        document.models.push_back(std::move(model->object));
        // The stored placement replaces whatever placement the import gave the object.
        document.models.back().placement = entry.placement;
        TellImported(document, document.models.back(), *model, false, callbacks);
    }
}

}  // namespace

void LoadProjectData(const ProjectData& project, const ImportOptions& options, SceneDocument& document,
                     const ProjectLoadCallbacks& callbacks) {
    if (callbacks.onWarning)
        for (const std::string& text : project.warnings) callbacks.onWarning(text);
    // Drops the former scene, including its fixture when the project names none.
    document = SceneDocument{};
    LoadProjectFixture(project, options, document, callbacks);
    LoadProjectParts(project, options, document, callbacks);
    RestoreProjectFeatures(project, document);
    document.mould = project.mould;
}

Status LoadProjectScene(const std::string& projectPath, const ImportOptions& options, SceneDocument& document,
                        MouldParameters& parameters, const ProjectLoadCallbacks& callbacks) {
    Status loaded = LoadProjectScene(projectPath, options, document, callbacks);
    // On failure the caller's parameters keep their earlier values.
    if (loaded.ok()) parameters = document.parameters;
    return loaded;
}
