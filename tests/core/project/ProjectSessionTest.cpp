// The project session without a window: open, edit, save, undo and Change Fixture keep the path,
// the fixture in use and the modified state in step; generation is one undoable step and export
// writes the halves through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "import/ModelBuild.h"
#include "import/ModelLoader.h"
#include "mould/FeatureKindOps.h"
#include "project/ProjectScene.h"
#include "project/ProjectSession.h"
#include "project/Recovery.h"
#include "scene/ObjectTransforms.h"

namespace fs = std::filesystem;

namespace {

// Two 40 mm cube halves (B below the parting plane) and a 10 mm cube part across it, in `dir`.
void WriteSmallProject(const testsupport::TempDir& dir) {
    // The four numbers are the lowest corner and the edge length, so this cube spans x and z from
    // -20 to 20 and y from 0 to 40. It rests on the plane y = 0.
    testsupport::WriteTextFile(dir.File("half.stl"), testsupport::CubeStlText(-20, 0, -20, 40));
    testsupport::WriteTextFile(dir.File("part.stl"), testsupport::CubeStlText(-5, -5, -5, 10));
    // Both halves come from the same file, and only this transform sets B apart. Moved by -40 in
    // y, its span of 0 to 40 becomes -40 to 0, so the halves meet at y = 0, which the part crosses
    // from -5 to 5.
    const std::string halfB =
        "[half_b_transform]\nposition_x = 0\nposition_y = -40\nposition_z = 0\n"
        "rotation_x = 0\nrotation_y = 0\nrotation_z = 0\nscale      = 1\n";
    testsupport::WriteTextFile(dir.File("small.fixture"),
                               "[fixture]\nmodelA = half.stl\nmodelB = half.stl\n" + halfB);
    testsupport::WriteTextFile(dir.File("other.fixture"), "[fixture]\nmodelA = half.stl\n");
    // The paths are relative to the project's own folder. The object has no position of its own,
    // so the part starts at posX 0 and the distances moved in the tests can be read straight off
    // its placement.
    testsupport::WriteTextFile(dir.File("job.tvp"),
                               "[project]\nfixture = small.fixture\n\n[object.0]\npath = part.stl\n");
}

// Quality Off is what lets the tests count on the cubes keeping their 12 triangles each.
ImportOptions AsRead() {
    ImportOptions options;
    options.quality = MeshImportQuality::Off;
    return options;
}

// `dir` is declared before `session`, so it is destroyed after it and the folder outlives the
// session that was opened from it.
struct OpenedSession {
    testsupport::TempDir dir;
    ProjectSession session;
    std::vector<std::string> warnings;

    // The check is an EXPECT because a fatal ASSERT returns from its function and cannot be used
    // in a constructor. After a failed open the test body therefore still runs, and its own
    // ASSERTs on the scene have to stop it.
    OpenedSession() {
        WriteSmallProject(dir);
        ProjectLoadCallbacks callbacks;
        callbacks.onWarning = [this](const std::string& text) { warnings.push_back(text); };
        EXPECT_EQ(session.Open(dir.File("job.tvp"), AsRead(), callbacks).error(), "");
    }
    // Moves the first part along x as one undo step named "Move". The lambda's result tells Edit
    // whether anything was moved. The scene must hold at least one part, since index 0 is selected
    // without a check.
    bool Move(float dx) {
        return session.Doc().Edit("Move", [dx](SceneDocument& s) {
            s.selection = {0};
            return !TranslateSelection(s.models, s.selection, Vec3{dx, 0, 0}).empty();
        });
    }
};

}  // namespace

TEST(ProjectSession, PathFixtureAndModifiedStateFollowEveryOperation) {
    OpenedSession o;
    ProjectSession& session = o.session;
    EXPECT_TRUE(o.warnings.empty());
    ASSERT_EQ(session.Scene().halves.size(), 2u);
    ASSERT_EQ(session.Scene().models.size(), 1u);
    EXPECT_EQ(fs::path(session.Fixture().filePath).filename(), "small.fixture");
    EXPECT_EQ(session.Scene().fixture.filePath, session.Fixture().filePath);

    const std::string saved = o.dir.File("saved.tvp");
    // The steps run in order on one session, each starting from the state the one before left, so
    // a row cannot be moved or taken out alone. The star in the title stands for the modified
    // state.
    const struct {
        const char* what;
        std::function<void()> run;
        std::string title;
        std::string pathName;  // file name of Path()
    } steps[] = {
        {"opened", [] {}, "Tessavy - job", "job.tvp"},
        {"move", [&] { ASSERT_TRUE(o.Move(7)); }, "Tessavy - job *", "job.tvp"},
        {"save as", [&] { ASSERT_EQ(session.SaveTo(saved).error(), ""); }, "Tessavy - saved", "saved.tvp"},
        {"undo past the save", [&] { ASSERT_TRUE(session.Doc().Undo()); }, "Tessavy - saved *", "saved.tvp"},
        {"redo back to it", [&] { ASSERT_TRUE(session.Doc().Redo()); }, "Tessavy - saved", "saved.tvp"},
        {"move again", [&] { ASSERT_TRUE(o.Move(1)); }, "Tessavy - saved *", "saved.tvp"},
        {"save in place", [&] { ASSERT_TRUE(session.Save().ok()); }, "Tessavy - saved", "saved.tvp"},
    };
    // Modified means different from what was last saved, not merely edited since. The save happens
    // at posX 7, so undoing to 0 brings the star back while the path stays saved.tvp, and redoing
    // to 7 clears it again without another save.
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(session.Title(), step.title) << step.what;
        EXPECT_EQ(fs::path(session.Path()).filename(), step.pathName) << step.what;
    }

    // What was saved opens as the moved scene, clean and without history.
    ProjectSession reopened;
    ASSERT_EQ(reopened.Open(saved, AsRead()).error(), "");
    ASSERT_EQ(reopened.Scene().models.size(), 1u);
    EXPECT_FLOAT_EQ(reopened.Scene().models[0].placement.posX, session.Scene().models[0].placement.posX);
    // The fixed number guards against both scenes being wrong alike: the moves of 7 and 1 add up
    // to 8, and the undo and redo between them cancel out.
    EXPECT_FLOAT_EQ(reopened.Scene().models[0].placement.posX, 8.0f);
    EXPECT_FALSE(reopened.IsModified());
    EXPECT_FALSE(reopened.Doc().CanUndo());
    EXPECT_EQ(reopened.Name(), "saved");
}

TEST(ProjectSession, ChangeFixtureIsOneStepThatUndoPutsBack) {
    OpenedSession o;
    ProjectSession& session = o.session;
    // Kept as a copy, because the session's own fixture changes below and this path is what undo
    // has to bring back.
    const std::string small = session.Fixture().filePath;
    // The definition is filled in by hand and names no modelB, so the change shows in the number
    // of halves, which goes from two to one.
    FixtureDefinition other;
    other.filePath = o.dir.File("other.fixture");
    other.modelA = o.dir.File("half.stl");
    // The halves are imported inside the callback, on the scene that ChangeFixture passes in. That
    // puts them in the same undo step as the new fixture, so the single Undo below brings back
    // both.
    session.ChangeFixture(other, [&](SceneDocument& scene) {
        ImportFixtureHalves(scene, other, AsRead());
    });

    EXPECT_EQ(session.Doc().UndoName(), "Change Fixture");
    EXPECT_EQ(session.Fixture().filePath, other.filePath);
    EXPECT_EQ(session.Scene().halves.size(), 1u);
    EXPECT_EQ(session.Scene().models.size(), 1u);  // the parts stay
    EXPECT_EQ(session.Doc().Generation(), GenerationState::NotGenerated);
    EXPECT_TRUE(session.IsModified());

    // One undo has to restore the fixture path along with the halves. It also leads back to the
    // state that was opened, so the project counts as unmodified again.
    ASSERT_TRUE(session.Doc().Undo());
    EXPECT_EQ(session.Fixture().filePath, small);
    EXPECT_EQ(session.Scene().halves.size(), 2u);
    EXPECT_FALSE(session.IsModified());
    ASSERT_TRUE(session.Doc().Redo());
    EXPECT_EQ(session.Fixture().filePath, other.filePath);
    EXPECT_EQ(session.Scene().halves.size(), 1u);
}

// The records that run to the fixture's parting outline (the vents) go with the old fixture; every
// other kind stays.
TEST(ProjectSession, ChangeFixtureTakesTheKindsThatRunToTheOutline) {
    OpenedSession o;
    ProjectSession& session = o.session;
    // Puts exactly one record of each kind into the scene, so that each count below can only be 1
    // or 0. The sprue is a flag and not a list, but is counted in the same way.
    ASSERT_TRUE(session.Doc().Edit("Features", [](SceneDocument& s) {
        FeatureSet& f = s.features;
        f.sprue.hasSprue = true;
        f.runnerPoints.push_back({});
        f.gates.push_back({});
        f.vents.push_back({});
        f.ejectors.push_back({});
        f.keys.push_back({});
        f.channels.push_back({});
        return true;
    }));
    FixtureDefinition other;
    other.filePath = o.dir.File("other.fixture");
    // Without a callback no halves are imported. The test is only about which records the change
    // removes.
    session.ChangeFixture(other, nullptr);
    size_t gone = 0;
    // The expectation comes from the table of kinds itself. A kind added to kKinds also needs a
    // record in the edit above: without one it counts 0, and the check fails for a kind that
    // should stay.
    for (const FeatureKindInfo& info : kKinds) {
        SCOPED_TRACE(info.name);
        EXPECT_EQ(OpsOf(info.kind).count(session.Scene().features), info.goesWithFixture ? 0u : 1u);
        gone += info.goesWithFixture ? 1 : 0;
    }
    // The loop would pass with whatever the table says, so these two lines pin the table down:
    // exactly one kind goes with the fixture, and it is the vents.
    EXPECT_EQ(gone, 1u);
    EXPECT_TRUE(session.Scene().features.vents.empty());
    ASSERT_TRUE(session.Doc().Undo());
    EXPECT_EQ(session.Scene().features.vents.size(), 1u);
}

TEST(ProjectSession, AFailedSaveKeepsThePathAndTheUnsavedWork) {
    OpenedSession o;
    ProjectSession& session = o.session;
    ASSERT_TRUE(o.Move(2));
    // Stands in for the real file writer and fails without a text of its own, so the message
    // expected below has to come from SaveTo.
    const ProjectSession::Writer failing = [](const std::string&, const ProjectData&) -> Status { return Error{}; };
    const Status savedElsewhere = session.SaveTo(o.dir.File("elsewhere.tvp"), failing);
    EXPECT_FALSE(savedElsewhere.ok());
    EXPECT_EQ(savedElsewhere.error(), "Could not write file: " + o.dir.File("elsewhere.tvp"));
    // The path may only change once the write has succeeded. Otherwise the next plain save would
    // go to a file that was never written.
    EXPECT_EQ(fs::path(session.Path()).filename(), "job.tvp");
    EXPECT_TRUE(session.IsModified());
    EXPECT_FALSE(fs::exists(o.dir.File("elsewhere.tvp")));

    // A project never saved has nowhere to save in place: the caller asks for a file.
    ProjectSession fresh;
    fresh.StartNew(FixtureDefinition{});
    // The empty error text is the signal here: a save that failed to write carries a message to
    // show, while one that has no path yet fails without any.
    const Status savedInPlace = fresh.Save();
    EXPECT_FALSE(savedInPlace.ok());
    EXPECT_TRUE(savedInPlace.error().empty());
    EXPECT_EQ(fresh.Title(), "Tessavy - New Project");
    // Opening a file that is not there leaves the session as it was.
    const Status opened = session.Open(o.dir.File("missing.tvp"), AsRead());
    EXPECT_FALSE(opened.ok());
    EXPECT_FALSE(opened.error().empty());
    EXPECT_EQ(fs::path(session.Path()).filename(), "job.tvp");
    // The undo step of the earlier move is still there, so the failed open replaced neither the
    // document nor its history.
    EXPECT_EQ(session.Doc().UndoName(), "Move");
}

TEST(ProjectSession, GenerationIsOneUndoableStepAndExportWritesItsHalves) {
    OpenedSession o;
    ProjectSession& session = o.session;
    int progressSteps = 0;
    GenerationCallbacks callbacks;
    callbacks.onProgress = [&](int, int, const std::string&) { ++progressSteps; };
    std::vector<std::string> messages;
    callbacks.onMessage = [&](const GenerationMessage& m) { messages.push_back(m.text); };
    const GenerationOutcome outcome = session.Generate(callbacks);
    // Reaching the end and having no failures are checked apart. If there was a failure, the last
    // message is printed with it, since the count alone would not say what went wrong.
    ASSERT_TRUE(outcome.reachedEnd);
    EXPECT_EQ(outcome.failures, 0) << (messages.empty() ? std::string() : messages.back());
    EXPECT_GT(progressSteps, 0);
    EXPECT_EQ(session.Doc().UndoName(), "Generate Mould");
    // Opening leaves no history, so a depth of 1 means that the results of both halves went in as
    // a single step.
    EXPECT_EQ(session.Doc().UndoDepth(), 1u);
    EXPECT_EQ(session.Doc().Generation(), GenerationState::Generated);
    for (const ModelObject& half : session.Scene().halves) EXPECT_TRUE(half.hasResult);

    const struct {
        HalfFileKind kind;
        const char* chosen;
    } kinds[] = {{HalfFileKind::Step, "mould.step"}, {HalfFileKind::Stl, "mould.stl"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.chosen);
        // The chosen name is first turned into the export targets, and the pair of paths for this
        // kind is then picked from them, one for each half.
        const auto [pathA, pathB] = TargetsOfKind(ExportTargetsFor(o.dir.File(k.chosen)), k.kind);
        std::vector<ExportMessage> exported;
        session.Export(k.kind, pathA, pathB, 0.05, [&](const ExportMessage& m) { exported.push_back(m); });
        EXPECT_GT(fs::file_size(pathA), 0u);
        EXPECT_GT(fs::file_size(pathB), 0u);
        ASSERT_FALSE(exported.empty());
        // Messages are kept in the order they arrive, and the last one gives the verdict:
        // Information means that the export succeeded. Its text is printed when it is anything
        // else.
        EXPECT_EQ(exported.back().severity, MessageSeverity::Information) << exported.back().text;
    }

    // Undo takes the results out again; the mould is then out of date.
    ASSERT_TRUE(session.Doc().Undo());
    for (const ModelObject& half : session.Scene().halves) EXPECT_FALSE(half.hasResult);
    // Not the same state as NotGenerated, which the Change Fixture test expects for a mould that
    // was never generated.
    EXPECT_EQ(session.Doc().Generation(), GenerationState::EditedSinceGeneration);

    // A run refused by its precondition records nothing.
    ASSERT_TRUE(session.Doc().Edit("Delete", [](SceneDocument& s) {
        s.models.clear();
        return true;
    }));
    const GenerationOutcome refused = session.Generate({});
    EXPECT_FALSE(refused.reachedEnd);
    EXPECT_EQ(session.Doc().UndoName(), "Delete");
}

// The window loads each model behind its own progress dialog and keeps the display meshes: the
// loader is asked for every half and part, a cancel leaves the part out without a word, a failure
// is told once, and each placed model is reported with the id it keeps.
TEST(ProjectSession, OpenLoadsThroughTheGivenLoaderAndReportsEachPlacedModel) {
    const struct {
        const char* what;
        const char* partError;  // what the loader gives for the part; empty: the real load
        size_t models;
        std::vector<std::string> failures;
    } cases[] = {
        {"loaded", "", 1, {}},
        {"cancelled", kImportCancelledMessage, 0, {}},
        {"failed", "Broken file.", 0, {"Broken file."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        WriteSmallProject(dir);
        std::vector<std::pair<std::string, bool>> asked;
        std::vector<std::string> warnings, failures;
        std::vector<std::pair<std::uint64_t, bool>> placed;
        size_t displayTriangles = 0;
        ProjectLoadCallbacks callbacks;
        // The real load always runs, and only the part's result is replaced, when the case names
        // an error. Both halves therefore load in all three cases. `*c.partError` tests the first
        // character, which is zero for the empty text.
        callbacks.load = [&](const std::string& path, const ImportOptions& options, bool half) {
            asked.emplace_back(fs::path(path).filename().string(), half);
            ImportedModel model = BuildImportedModel(path, options);
            if (!half && *c.partError) {
                // Starts again from an empty model, so that no mesh of the real load is left
                // beside the error.
                model = ImportedModel{};
                model.outcome = Error{c.partError};
            }
            return model;
        };
        callbacks.onWarning = [&](const std::string& text) { warnings.push_back(text); };
        callbacks.onImportFailure = [&](const std::string& text) { failures.push_back(text); };
        callbacks.onImported = [&](const ModelObject& object, const ImportedModel& loaded, bool half) {
            placed.emplace_back(object.id, half);
            displayTriangles += loaded.displayMesh.indices.size() / 3;
        };
        ProjectSession session;
        ASSERT_EQ(session.Open(dir.File("job.tvp"), AsRead(), callbacks).error(), "");

        // half.stl is asked for twice because both halves name it: the loader is called once per
        // half, not once per file. The flag tells halves from parts.
        const std::vector<std::pair<std::string, bool>> expectedAsks = {
            {"half.stl", true}, {"half.stl", true}, {"part.stl", false}};
        EXPECT_EQ(asked, expectedAsks);
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        std::vector<std::string> expectedFailures;
        for (const std::string& text : c.failures) expectedFailures.push_back(ImportMessageText(dir.File("part.stl"), text));
        EXPECT_EQ(failures, expectedFailures);
        const SceneDocument& scene = session.Scene();
        ASSERT_EQ(scene.halves.size(), 2u);
        ASSERT_EQ(scene.models.size(), c.models);
        // A part that was not loaded is kept on record, whether it was cancelled or failed: 1 - 0
        // = 1 in those two cases, and 1 - 1 = 0 when it loaded.
        EXPECT_EQ(scene.unloadedParts.size(), 1u - c.models);
        // Ids as the document keeps them after the reset, halves first.
        std::vector<std::pair<std::uint64_t, bool>> expectedPlaced = {{scene.halves[0].id, true},
                                                                       {scene.halves[1].id, true}};
        if (c.models == 1) expectedPlaced.emplace_back(scene.models[0].id, false);
        EXPECT_EQ(placed, expectedPlaced);
        EXPECT_NE(scene.halves[0].id, 0u);
        EXPECT_NE(scene.halves[0].id, scene.halves[1].id);
        // A cube has 12 triangles, so the total is 36 with the part placed and 24 with the halves
        // alone.
        EXPECT_EQ(displayTriangles, 12u * placed.size());  // each cube's display mesh came along
        EXPECT_FALSE(session.IsModified());
    }
}

TEST(ProjectSession, RecoveredWorkOpensAsUnsavedWorkOfItsProject) {
    OpenedSession o;
    ASSERT_TRUE(o.Move(6));
    const std::string recovery = o.dir.File("state/autosave-1.tvp");
    // The last argument is the project that the work belongs to. It is stored with the scene, so
    // the recovered session can take it up again.
    ASSERT_TRUE(WriteRecoveryFile(recovery, ProjectFromScene(o.session.Scene(), o.session.Fixture().filePath),
                                  o.session.Path())
                    .ok());

    ProjectSession recovered;
    std::vector<std::string> warnings;
    ProjectLoadCallbacks callbacks;
    callbacks.onWarning = [&](const std::string& text) { warnings.push_back(text); };
    ASSERT_EQ(recovered.OpenRecovered(recovery, AsRead(), callbacks).error(), "");
    EXPECT_TRUE(warnings.empty());
    // The session takes the path of the project and not that of the recovery file, so that a later
    // save goes to job.tvp.
    EXPECT_EQ(recovered.Path(), o.session.Path());
    EXPECT_EQ(recovered.Title(), "Tessavy - job *");
    // Modified without anything to undo: the recovered state differs from the project on disk,
    // although this session has made no edit.
    EXPECT_TRUE(recovered.IsModified());
    EXPECT_FALSE(recovered.Doc().CanUndo());
    EXPECT_EQ(recovered.Fixture().filePath, o.session.Fixture().filePath);
    ASSERT_EQ(recovered.Scene().halves.size(), 2u);
    ASSERT_EQ(recovered.Scene().models.size(), 1u);
    EXPECT_FLOAT_EQ(recovered.Scene().models[0].placement.posX, 6.0f);

    // Work of a project never saved comes back as a new project; a file that cannot be read
    // leaves the session as it was.
    ASSERT_TRUE(WriteRecoveryFile(recovery, ProjectFromScene(o.session.Scene(), o.session.Fixture().filePath), "").ok());
    ProjectSession unsaved;
    ASSERT_EQ(unsaved.OpenRecovered(recovery, AsRead()).error(), "");
    EXPECT_EQ(unsaved.Title(), "Tessavy - New Project *");
    // Called on the session that already holds recovered work, so the two checks after it can show
    // that a failed read replaces nothing.
    EXPECT_FALSE(recovered.OpenRecovered(o.dir.File("state/none.tvp"), AsRead()).ok());
    EXPECT_EQ(recovered.Title(), "Tessavy - job *");
    EXPECT_EQ(recovered.Scene().models.size(), 1u);
}
