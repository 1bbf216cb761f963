#include "project/ProjectLoad.h"

#include "fixture/FixtureFile.h"
#include "import/ModelBuild.h"
#include "mould/FeatureGeometry.h"
#include "scene/PartingOutline.h"
#include "scene/SceneDocument.h"

namespace {

bool ImportInto(std::vector<ModelObject>& list, const std::string& path, const ImportOptions& options,
                const ProjectLoadCallbacks& callbacks) {
    ImportedModel imported = BuildImportedModel(path, options);
    if (!imported.error.empty()) {
        if (callbacks.onWarning) callbacks.onWarning(imported.error);
        return false;
    }
    list.push_back(std::move(imported.object));
    return true;
}

}  // namespace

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
    f.runnerPoints.insert(f.runnerPoints.end(), project.runnerPoints.begin(), project.runnerPoints.end());
    f.gates.insert(f.gates.end(), project.gates.begin(), project.gates.end());
    f.vents.insert(f.vents.end(), project.vents.begin(), project.vents.end());
    f.ejectors.insert(f.ejectors.end(), project.ejectors.begin(), project.ejectors.end());
    RebuildDerivedFeatures(document, VentParametersOf(project.parameters));
}

bool LoadProjectScene(const std::string& projectPath, const ImportOptions& options, SceneDocument& document,
                      MouldParameters& parameters, std::string& error, const ProjectLoadCallbacks& callbacks) {
    ProjectData project;
    if (!ReadProjectFile(projectPath, project, error)) return false;
    document = SceneDocument{};
    parameters = project.parameters;
    parameters.gateOverrun = 0.0f;  // not part of the file

    if (!project.fixture.empty()) {
        FixtureDefinition fixture;
        std::string fixtureError;
        if (ReadFixtureFile(project.fixture, fixture, fixtureError)) {
            if (!fixture.modelA.empty() && ImportInto(document.halves, fixture.modelA, options, callbacks))
                PlaceHalf(document.halves.back(), fixture.halfATransform);
            if (!fixture.modelB.empty() && ImportInto(document.halves, fixture.modelB, options, callbacks))
                PlaceHalf(document.halves.back(), fixture.halfBTransform);
            document.partingOutline = BuildPartingOutline(document.halves);
            document.injectionPoints = fixture.injectionPoints;
            if (!project.sprue.hasSprue && !fixture.injectionPoints.empty()) {
                document.features.selectedInjectionPoint = fixture.injectionPoints.front();
                document.selectedInjectionPoint = 0;
            }
        } else if (callbacks.onWarning) {
            callbacks.onWarning("Could not load fixture:\n" + fixtureError);
        }
    }

    for (size_t i = 0; i < project.objects.size(); ++i) {
        const ObjectPlacement& entry = project.objects[i];
        if (entry.path.empty()) {
            if (callbacks.onWarning) callbacks.onWarning(MissingObjectPathMessage(i));
            continue;
        }
        if (!ImportInto(document.models, entry.path, options, callbacks)) continue;
        SetPlacement(document.models.back(), {entry.posX, entry.posY, entry.posZ, entry.yaw, entry.pitch, entry.roll,
                                              entry.scale, entry.mirrorX, entry.mirrorZ});
    }
    RestoreProjectFeatures(project, document);
    document.mould = project.mould;
    return true;
}
