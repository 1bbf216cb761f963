#include "project/ProjectSession.h"

#include <filesystem>
#include <memory>

#include "mould/FeatureKindOps.h"
#include "project/ProjectScene.h"
#include "project/Recovery.h"
#include "scene/ParameterCommands.h"

ProjectSession::ProjectSession() {
    fixtureFollowsHistory_ = document_.Listen([this](DocumentChange change) {
        if (change != DocumentChange::Undo && change != DocumentChange::Redo) return;
        // Change Fixture is a step: stepping over it puts the other fixture back in use. A scene
        // that names no fixture file (one built before any was chosen) leaves the current one.
        const FixtureDefinition& restored = document_.Scene().fixture;
        if (!restored.filePath.empty()) fixture_ = restored;
    });
}

std::string ProjectSession::Name() const {
    return path_.empty() ? std::string("New Project") : std::filesystem::path(path_).stem().string();
}

std::string ProjectSession::Title() const { return "Tessavy - " + Name() + (IsModified() ? " *" : ""); }

void ProjectSession::Restart(const std::string& path, const FixtureDefinition& fixture) {
    path_ = path;
    fixture_ = fixture;
    SceneDocument scene = SceneSnapshot(document_.Scene());
    scene.fixture = fixture;
    document_.Reset(std::move(scene));
}

void ProjectSession::StartNew(const FixtureDefinition& fixture) { Restart({}, fixture); }

Status ProjectSession::Open(const std::string& path, const ImportOptions& options,
                            const ProjectLoadCallbacks& callbacks) {
    SceneDocument scene;
    if (Status loaded = LoadProjectScene(path, options, scene, callbacks); !loaded.ok()) return loaded;
    Opened(path, std::move(scene));
    return {};
}

Status ProjectSession::OpenRecovered(const std::string& recoveryPath, const ImportOptions& options,
                                     const ProjectLoadCallbacks& callbacks) {
    ProjectData project;
    std::string originalProject;
    if (Status read = ReadRecoveryFile(recoveryPath, project, originalProject); !read.ok()) return read;
    SceneDocument scene;
    LoadProjectData(project, options, scene, callbacks);
    Opened(originalProject, std::move(scene));
    // The recovered work was never saved: it stays marked until the user saves it.
    document_.MarkModified();
    return {};
}

void ProjectSession::Opened(const std::string& path, SceneDocument scene) {
    path_ = path;
    fixture_ = scene.fixture;
    document_.Reset(std::move(scene));
}

Status ProjectSession::SaveTo(const std::string& path, const Writer& writer) {
    const ProjectData data = ProjectFromScene(document_.Scene(), fixture_.filePath);
    const Status written = writer ? writer(path, data) : WriteProjectFile(path, data);
    if (!written.ok()) {
        // The earlier file is left as it was: the writer replaces it only after a complete write.
        if (written.error().empty()) return Error{"Could not write file: " + path};
        return written;
    }
    path_ = path;
    document_.MarkSaved();
    return {};
}

Status ProjectSession::Save(const Writer& writer) {
    if (path_.empty()) return Error{};
    return SaveTo(path_, writer);
}

void ProjectSession::ChangeFixture(const FixtureDefinition& fixture,
                                   const std::function<void(SceneDocument&)>& loadHalves) {
    fixture_ = fixture;
    document_.Edit("Change Fixture", [&](SceneDocument& scene) {
        scene.halves.clear();
        scene.partingOutline.clear();
        // Vents run to the fixture's parting outline, so they go with the fixture.
        for (const FeatureKindInfo& info : kKinds)
            if (info.goesWithFixture) OpsOf(info.kind).clear(scene.features);
        scene.fixture = fixture;
        if (loadHalves) loadHalves(scene);
        // The fixture's defaults come last, as whenever a fixture is applied.
        ApplyFeatureDefaults(fixture, scene);
        return true;
    });
    document_.SetGeneration(GenerationState::NotGenerated);
}

GenerationOutcome ProjectSession::RunGeneration(const GenerationCallbacks& callbacks,
                                                const GenerationOptions& options) const {
    return GenerateMould(document_.Scene(), document_.Scene().parameters, callbacks, options);
}

bool ProjectSession::ApplyGeneration(const GenerationOutcome& outcome) {
    if (!outcome.reachedEnd || outcome.cancelled) return false;
    // The results enter the scene as one step that can be undone like any edit. The halves that
    // were cut are shown even after a failure, so the user can see what came out.
    const bool recorded = document_.Execute(std::make_unique<SnapshotCommand>(
        "Generate Mould",
        [&outcome](SceneDocument& scene) {
            bool any = false;
            for (const HalfOutcome& half : outcome.halves) any = any || half.processed;
            ApplyGenerationOutcome(scene, outcome);
            return any;
        },
        true));
    // A run with failures keeps the halves it cut but is not a generated mould.
    document_.SetGeneration(outcome.failures > 0 ? GenerationState::GeneratedWithFailures
                                                 : GenerationState::Generated);
    return recorded;
}

GenerationOutcome ProjectSession::Generate(const GenerationCallbacks& callbacks, const GenerationOptions& options) {
    GenerationOutcome outcome = RunGeneration(callbacks, options);
    ApplyGeneration(outcome);
    return outcome;
}

void ProjectSession::Export(HalfFileKind kind, const std::string& pathA, const std::string& pathB,
                            double chordError, const std::function<void(const ExportMessage&)>& onMessage,
                            Progress* progress) const {
    switch (kind) {
        case HalfFileKind::Stl:
            ExportHalvesStl(document_.Scene(), pathA, pathB, chordError, onMessage, progress);
            return;
        case HalfFileKind::ThreeMf:
            ExportHalvesThreeMf(document_.Scene(), pathA, pathB, chordError, onMessage, progress);
            return;
        case HalfFileKind::Step:
            ExportHalves(document_.Scene(), pathA, pathB, onMessage, progress);
            return;
    }
}
