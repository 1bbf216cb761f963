#include "project/ProjectLoad.h"

#include <optional>

#include "fixture/FixtureFile.h"
#include "import/ModelBuild.h"
#include "mould/FeatureGeometry.h"
#include "records/HalfSlots.h"
#include "records/PartingOutline.h"
#include "records/SceneDocument.h"
#include "scene/ParameterCommands.h"

namespace {

std::optional<ModelObject> Import(const std::string& path, const ImportOptions& options,
                                  const ProjectLoadCallbacks& callbacks) {
    ImportedModel imported = BuildImportedModel(path, options);
    if (!imported.outcome.ok()) {
        if (callbacks.onWarning) callbacks.onWarning(ImportMessageText(path, imported.outcome.error()));
        return std::nullopt;
    }
    return std::move(imported.object);
}

// A half that fails to import leaves its slot empty; the other half keeps its own.
void ImportHalf(SceneDocument& document, const std::string& path, const HalfTransform& transform, int slot,
                const ImportOptions& options, const ProjectLoadCallbacks& callbacks) {
    if (path.empty()) return;
    std::optional<ModelObject> half = Import(path, options, callbacks);
    if (!half) return;
    PlaceHalf(*half, transform);
    AddHalf(document.halves, std::move(*half), slot);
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
    ImportOptions result = options;
    if (entry.unit) result.meshUnit = *entry.unit;
    if (entry.quality && !givenQualityWins) result.quality = *entry.quality;
    return result;
}

void RestoreProjectFeatures(const ProjectData& project, SceneDocument& document) {
    FeatureSet& f = document.features;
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
    AppendFeatureLists(project, f);
    // The project's values win over the fixture's defaults applied before.
    document.parameters = OpenedProjectParameters(project.parameters);
    RebuildDerivedFeatures(document, VentParametersOf(document.parameters));
}

Status LoadProjectScene(const std::string& projectPath, const ImportOptions& options, SceneDocument& document,
                        const ProjectLoadCallbacks& callbacks) {
    ProjectData project;
    if (Status read = ReadProjectFile(projectPath, project); !read.ok()) return read;
    auto warn = [&](const std::vector<std::string>& texts) {
        if (callbacks.onWarning)
            for (const std::string& text : texts) callbacks.onWarning(text);
    };
    warn(project.warnings);
    document = SceneDocument{};

    if (!project.fixture.empty()) {
        FixtureDefinition fixture;
        const Status read = ReadFixtureFile(project.fixture, fixture);
        if (read.ok()) {
            warn(fixture.readWarnings);
            ImportFixtureHalves(document, fixture, options, callbacks);
            document.injectionPoints = fixture.injectionPoints;
            ApplyFeatureDefaults(fixture, document);
            if (!project.sprue.hasSprue && !fixture.injectionPoints.empty()) {
                document.features.selectedInjectionPoint = fixture.injectionPoints.front();
                document.selectedInjectionPoint = 0;
            }
            document.fixture = std::move(fixture);
        } else {
            // No halves; the fixture's path is kept so that saving again does not lose it.
            document.fixture.filePath = project.fixture;
            if (callbacks.onWarning) callbacks.onWarning("Could not load fixture:\n" + read.error());
        }
    } else if (callbacks.onWarning) {
        callbacks.onWarning(kProjectWithoutFixtureMessage);
    }

    for (size_t i = 0; i < project.objects.size(); ++i) {
        const ObjectPlacement& entry = project.objects[i];
        if (entry.path.empty()) {
            if (callbacks.onWarning) callbacks.onWarning(MissingObjectPathMessage(i));
            continue;
        }
        std::optional<ModelObject> model =
            Import(entry.path, OptionsForObject(options, entry, callbacks.givenQualityWins), callbacks);
        if (!model) {
            document.unloadedParts.push_back(entry.path);
            continue;
        }
        document.models.push_back(std::move(*model));
        document.models.back().placement = entry.placement;
    }
    RestoreProjectFeatures(project, document);
    document.mould = project.mould;
    return {};
}

Status LoadProjectScene(const std::string& projectPath, const ImportOptions& options, SceneDocument& document,
                        MouldParameters& parameters, const ProjectLoadCallbacks& callbacks) {
    Status loaded = LoadProjectScene(projectPath, options, document, callbacks);
    if (loaded.ok()) parameters = document.parameters;
    return loaded;
}
