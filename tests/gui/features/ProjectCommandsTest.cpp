// Save Project and Open Project in the main window, and files named on the command line.
#include "FeatureWindowTest.h"
#include "mould/Generation.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "project/ProjectSession.h"
#include "project/Recovery.h"
#include "widgets/FeatureListDialog.h"
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <functional>
#include "scene/PartFit.h"
#include "settings/CommandLine.h"

using namespace featuretest;

namespace {

// A scene worth saving: the fixture's halves, two parts with placements, every kind of feature
// and edited parameters.
class ProjectTest : public FeatureWindowTest {
protected:
    // Every test that calls this follows it with a HasFatalFailure check, because an ASSERT that
    // fails in here returns from this helper alone and would let the test run on with a half-built
    // scene. The folder receives the two STL files, so a caller can choose where the parts lie
    // relative to the project file.
    void Build(const std::string& folder) {
        partA = (fs::path(folder) / "partA.stl").string();
        partB = (fs::path(folder) / "partB.stl").string();
        // The numbers are the box's lowest corner, then its highest: part A is 20 x 10 x 20 mm and
        // part B a 10 mm cube, both centred on their own origin.
        WriteBoxStl(partA, -10, -5, -10, 10, 5, 10);
        WriteBoxStl(partB, -5, -5, -5, 5, 5, 5);
        Open(fixtureDef);
        frame->ImportPath(partA);
        frame->ImportPath(partB);
        ASSERT_EQ(View()->models.size(), 2u);
        // Each placement value set here differs from an untouched one, so a value lost in saving
        // shows up on reopening. mirrorZ is left alone on purpose of the later check that only
        // mirrorX comes back set.
        ModelObject& b = View()->models[1];
        b.placement.posX = 30.0f;
        b.placement.posZ = -20.0f;
        b.placement.yaw = 30.0f;
        b.placement.scale = 1.5f;
        b.placement.mirrorX = true;
        SceneDocument& doc = View()->Document();
        ASSERT_FALSE(doc.partingOutline.empty());
        SurfaceHit hit;
        // The ray points straight down from y = 50. Its x = 13 lies 3 mm beyond part A's own side
        // at x = 10, and the vent's x = -12 lies 2 mm beyond the opposite side, so gate and vent
        // land on opposite edges of the same part. The feature list test relies on both belonging
        // to object 1.
        ASSERT_TRUE(HitPartingEdge(doc.models, {{13, 50, 2}, {0, -1, 0}}, hit));
        PlaceGate(doc, hit);
        ASSERT_TRUE(HitPartingEdge(doc.models, {{-12, 50, 3}, {0, -1, 0}}, hit));
        PlaceVent(doc, hit, {5, 2, 0.5f, 0.5f});
        ASSERT_TRUE(PlaceRunnerPoint(doc, {40, 0, 40}));
        // y = 5 is the height of part A's top face in its own file.
        PlaceEjector(doc, {0, 5, 0});
        View()->PlaceSprue();
        ASSERT_TRUE(View()->features.sprue.hasSprue);
        // ChangeValue sets the text without sending a text event, so these four values reach the
        // parameters through AcceptCardEdits below. That call has to come before savedParameters
        // is taken.
        Field(Param::SprueDiameter)->ChangeValue("6");
        Field(Param::RunnerColdPlugDist)->ChangeValue("7.5");
        Field(Param::GateOverrun)->ChangeValue("2");
        Field(Param::EjectorLength)->ChangeValue("30");
        frame->AcceptCardEdits();
        // These are copies, since ExpectReopened destroys the window and its document before it
        // compares against them.
        saved = View()->features;
        savedParameters = frame->GetParameters();
    }
    // Opens `path` in a fresh window and checks the scene against what was built.
    void ExpectReopened(const std::string& path) {
        // Destroy on a top-level window only schedules the deletion. Pumping the event loop lets
        // it happen before the pointer is dropped and a second window is opened.
        frame->Destroy();
        guitest::Pump(20);
        frame = nullptr;
        // The window starts from an empty argument instead of fixtureDef, so the halves and the
        // fixture path checked below have to come from the project.
        Open({});
        ASSERT_TRUE(frame->OpenProjectFrom(path));
        EXPECT_EQ(frame->GetTitle(), "Tessavy - " + fs::path(path).stem().string());
        EXPECT_EQ(frame->projectPath, path);
        EXPECT_EQ(chooserRuns, 0);
        EXPECT_EQ(View()->halves.size(), 2u);
        // The path is compared in canonical form because the same fixture can be spelled in more
        // than one way, for example through a linked temporary folder.
        EXPECT_EQ(frame->currentFixture.filePath, fs::weakly_canonical(fixturePath).string());
        ASSERT_EQ(View()->models.size(), 2u);
        const ModelObject& b = View()->models[1];
        // Only the file name is compared, because one test moves the whole folder before it
        // reopens the project.
        EXPECT_EQ(fs::path(b.path).filename(), "partB.stl");
        EXPECT_FLOAT_EQ(b.placement.posX, 30.0f);
        EXPECT_FLOAT_EQ(b.placement.posZ, -20.0f);
        EXPECT_FLOAT_EQ(b.placement.yaw, 30.0f);
        EXPECT_FLOAT_EQ(b.placement.scale, 1.5f);
        EXPECT_TRUE(b.placement.mirrorX);
        EXPECT_FALSE(b.placement.mirrorZ);

        const FeatureSet& f = View()->features;
        ASSERT_TRUE(f.sprue.hasSprue);
        EXPECT_EQ(f.sprue.ipLabel, saved.sprue.ipLabel);
        // Positions that placing worked out are compared within 1e-4, while numbers the fixture
        // set directly, such as the placement of part B, are compared as equal floats.
        EXPECT_NEAR(f.sprue.pathEndY, saved.sprue.pathEndY, 1e-4f);
        EXPECT_EQ(f.sprue.isDirectInjection, saved.sprue.isDirectInjection);
        ASSERT_TRUE(f.selectedInjectionPoint.has_value());
        EXPECT_EQ(f.selectedInjectionPoint->label, "Top");
        ASSERT_EQ(f.runnerPoints.size(), 1u);
        EXPECT_FLOAT_EQ(f.runnerPoints[0].pointX, 40.0f);
        ASSERT_EQ(f.gates.size(), 1u);
        EXPECT_NEAR(f.gates[0].posX, saved.gates[0].posX, 1e-4f);
        EXPECT_EQ(f.gates[0].parentIndex, saved.gates[0].parentIndex);
        EXPECT_TRUE(f.gates[0].hasAttachPoint);
        ASSERT_EQ(f.vents.size(), 1u);
        EXPECT_NEAR(f.vents[0].localPosX, saved.vents[0].localPosX, 1e-4f);
        EXPECT_TRUE(f.vents[0].hasCorners);
        ASSERT_EQ(f.ejectors.size(), 1u);
        EXPECT_FLOAT_EQ(f.ejectors[0].posY, 5.0f);
        // The sprue's mesh can be drawable only where the viewport has a GL context. The second
        // half lets the check pass on a machine without one.
        EXPECT_TRUE(View()->GetFeatureDisplay().sprueBody.Drawable() || !View()->IsGLInitialised());

        const MouldParameters p = frame->GetParameters();
        // Walking the table covers a parameter added to it later without a change here.
        for (const ParamInfo& info : ParamTable()) {
            // GateOverrun is the one exception to the round trip: Build sets it to 2, and after
            // opening it is expected to be 0. The remaining parameters must equal their saved
            // values.
            const float expected =
                info.param == Param::GateOverrun ? 0.0f : ParameterValue(savedParameters, info.param);
            EXPECT_FLOAT_EQ(ParameterValue(p, info.param), expected) << info.key;
        }
        // The card's field must show the same 0 as the parameter, not the 2 typed before saving.
        EXPECT_EQ(Text(Field(Param::GateOverrun)), "0");
        EXPECT_EQ(frame->GetGenerationState(), GenerationState::NotGenerated);
    }

    std::string partA, partB;
    // Filled at the end of Build and compared after the scene has been replaced, so a test that
    // skips Build has nothing to compare with here.
    FeatureSet saved;
    MouldParameters savedParameters;
};

}  // namespace

TEST_F(ProjectTest, SaveThenOpenReproducesTheScene) {
    Build(dir.Path().string());
    if (HasFatalFailure()) return;
    const std::string path = dir.File("job.tvp");
    std::string offered;
    // The stub joins folder and name with a bar so that one string comparison checks both
    // arguments of the dialog.
    frame->runSaveProjectDialog = [&](const std::string& folder, const std::string& name) {
        offered = folder + "|" + name;
        return path;
    };
    Command(wxEVT_MENU, mainid::SaveProject);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(frame->GetTitle(), "Tessavy - job");
    // Just the bar means that both folder and name were empty: a project without a path has
    // nothing to suggest.
    EXPECT_EQ(offered, "|");
    Command(wxEVT_MENU, mainid::SaveProjectAs);  // Save As asks, starting at the project
    EXPECT_EQ(offered, dir.Path().string() + "|job.tvp");
    // This comes last because it closes the window that the checks above use.
    ExpectReopened(path);
    EXPECT_TRUE(messages.messages.empty());
}

// Opening goes through the session in one reset: the parts' imports leave no steps behind, and the
// Edit menu and the viewport follow the new document. A file that cannot be read leaves the work
// and its history as they were.
TEST_F(ProjectTest, OpeningReplacesTheHistoryAndTheViewsFollow) {
    Build(dir.Path().string());
    if (HasFatalFailure()) return;
    const std::string path = dir.File("job.tvp");
    ASSERT_TRUE(frame->SaveProjectTo(path));
    // Taken straight after saving. Each case below adds 3 to the live value, so it stands at
    // savedX + 3 after the file that fails to open and at savedX + 6 just before the one that
    // opens, which must bring it back to savedX.
    const float savedX = View()->models[0].placement.posX;
    const auto undoLabel = [&] {
        return frame->GetEditMenu()->FindItem(wxID_UNDO)->GetItemLabel().ToStdString();
    };
    // The unreadable file goes first, while there is still work and history to lose; the readable
    // one then replaces both.
    const struct {
        const char* what;
        std::string file;
        bool opens;
        const char* undo;  // the Edit menu's Undo afterwards
        size_t models;
    } cases[] = {
        {"unreadable", dir.File("none.tvp"), false, "Undo Move\tCtrl+Z", 2},
        {"readable", path, true, "Undo\tCtrl+Z", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        View()->models[0].placement.posX += 3.0f;
        ASSERT_TRUE(View()->CommitSceneEdit("Move"));
        messages.messages.clear();
        // The scene has an uncommitted-to-disk move at this point, yet the readable case expects
        // no message at all: with false as the second argument the open goes ahead without a
        // question.
        EXPECT_EQ(frame->OpenProjectFrom(c.file, false), c.opens);
        EXPECT_EQ(undoLabel(), c.undo);
        // After a successful open there is no step to undo and nothing unsaved. After a failed one
        // the Move is still there for both, so each of these is the opposite of opens.
        EXPECT_EQ(frame->GetEditMenu()->IsEnabled(wxID_UNDO), !c.opens);
        EXPECT_EQ(frame->IsDocumentModified(), !c.opens);
        ASSERT_EQ(View()->models.size(), c.models);
        EXPECT_EQ(messages.messages.size(), c.opens ? 0u : 1u);
    }
    EXPECT_FLOAT_EQ(View()->models[0].placement.posX, savedX);
    EXPECT_EQ(View()->features.gates.size(), saved.gates.size());
    EXPECT_TRUE(View()->GetFeatureDisplay().sprueBody.Drawable() || !View()->IsGLInitialised());
}

TEST_F(ProjectTest, SaveOfASavedProjectWritesItInPlaceWithoutAsking) {
    Build(dir.Path().string());
    if (HasFatalFailure()) return;
    const std::string path = dir.File("job.tvp");
    int dialogs = 0;
    // The count tells a save that asked from one that wrote in place, which the title and the file
    // alone would not show.
    frame->runSaveProjectDialog = [&](const std::string&, const std::string&) {
        ++dialogs;
        return path;
    };
    Command(wxEVT_MENU, mainid::SaveProject);  // a new project: Save asks where
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(fs::exists(path));

    // Writing to the placement changes the scene directly; the commit that follows turns it into
    // an undo step and puts the star in the title.
    View()->models[0].placement.posX = 17.0f;
    ASSERT_TRUE(View()->CommitSceneEdit("Move"));
    EXPECT_EQ(frame->GetTitle(), "Tessavy - job *");
    Command(wxEVT_MENU, mainid::SaveProject);  // saved before: in place
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(frame->GetTitle(), "Tessavy - job");
    // The file is read back from disk, so the check does not depend on what the window believes it
    // has saved.
    ProjectData written;
    ASSERT_EQ(ReadProjectFile(path, written).error(), "");
    ASSERT_EQ(written.objects.size(), 2u);
    EXPECT_FLOAT_EQ(written.objects[0].placement.posX, 17.0f);

    // A failed write in place says so and leaves the project modified.
    View()->models[0].placement.posX = 18.0f;
    ASSERT_TRUE(View()->CommitSceneEdit("Move"));
    frame->projectWriter = [](const std::string&, const ProjectData&) -> Status { return Error{"disk full"}; };
    Command(wxEVT_MENU, mainid::SaveProject);
    // The count is still 1: a failed write in place does not fall back to asking for another name.
    EXPECT_EQ(dialogs, 1);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back().caption, "Save Failed");
    EXPECT_EQ(frame->GetTitle(), "Tessavy - job *");
    EXPECT_EQ(messages.messages.size(), 1u);
    messages.messages.clear();
}

TEST_F(ProjectTest, TheFeatureListShowsEveryFeatureAndEditsAndRemovesThem) {
    Build(dir.Path().string());
    if (HasFatalFailure()) return;
    std::vector<std::string> rows;
    std::function<void(FeatureListDialog&)> act;
    // This hook takes the place of showing the dialog. It receives the real dialog object, records
    // its rows and runs act on it while it exists, and the value it returns is what the caller
    // sees as the dialog's result.
    frame->runToolDialog = [&](wxDialog& dialog) {
        auto* features = dynamic_cast<FeatureListDialog*>(&dialog);
        if (!features) return static_cast<int>(wxID_ABORT);
        // The rows are read before act runs, so they describe the list as it opened and not what
        // act made of it.
        rows.clear();
        for (long r = 0; r < features->List()->GetItemCount(); ++r)
            rows.push_back(std::string(features->List()->GetItemText(r, 0).utf8_str()) + " | " +
                           std::string(features->List()->GetItemText(r, 1).utf8_str()) + " | " +
                           std::string(features->List()->GetItemText(r, 3).utf8_str()));
        if (act) act(*features);
        return static_cast<int>(wxID_CANCEL);
    };
    // Gives the position of the first entry of that kind, or -1 if there is none. The position is
    // handed to Select, so this relies on entries and list rows being in the same order.
    auto row = [](FeatureListDialog& d, const std::string& kind) {
        for (size_t i = 0; i < d.Entries().size(); ++i)
            if (d.Entries()[i].kindName == kind) return static_cast<long>(i);
        return -1L;
    };

    Command(wxEVT_MENU, mainid::FeatureList);
    // The third part of each row is the failure mark, which is empty here as no failure has been
    // recorded. A feature that belongs to no part or injection point shows a dash.
    EXPECT_EQ(rows, (std::vector<std::string>{"Sprue 1 | Injection point Top | ", "Runner point 1 | - | ",
                                              "Gate 1 | Object 1 (partA.stl) | ", "Vent 1 | Object 1 (partA.stl) | ",
                                              "Ejector 1 | - | "}));

    // Remove: one step, and the list follows.
    act = [&](FeatureListDialog& d) {
        d.Select(row(d, "Gate"));
        d.RemoveSelected();
        // Five rows become four while the dialog is still open, which shows that the list is
        // refreshed at once and not on its next opening.
        EXPECT_EQ(d.List()->GetItemCount(), 4);
        EXPECT_EQ(row(d, "Gate"), -1);
    };
    Command(wxEVT_MENU, mainid::FeatureList);
    EXPECT_TRUE(View()->features.gates.empty());
    EXPECT_EQ(View()->History().UndoName(), "Remove Gate");

    // Edit in View: the chosen feature becomes the edit target of its kind.
    act = [&](FeatureListDialog& d) {
        d.Select(row(d, "Ejector"));
        d.EditSelected();
    };
    Command(wxEVT_MENU, mainid::FeatureList);
    // The mode is checked after the dialog has returned, so the edit has to outlast it.
    EXPECT_EQ(View()->GetMode(), InteractionMode::EditEjector);
    EXPECT_EQ(View()->GetEditIndex(), 0);

    // A failure of the last generation is marked, chosen when the list opens, and shown.
    frame->lastFailedItems = {{FailedItemKind::Vent, 0}};
    // Starts at a value that is neither a row nor the -1 used for none, so that a dialog whose act
    // did not run cannot be mistaken for a choice.
    long chosen = -2;
    act = [&](FeatureListDialog& d) { chosen = d.Selected(); };
    Command(wxEVT_MENU, mainid::FeatureList);
    // With the gate gone the rows are sprue 0, runner point 1, vent 2 and ejector 3, so the failed
    // vent is both row 2 and the chosen one.
    EXPECT_EQ(rows[2], "Vent 1 | Object 1 (partA.stl) | failed to cut");
    EXPECT_EQ(chosen, 2);
    frame->ShowFirstFailure();
    EXPECT_EQ(View()->GetMode(), InteractionMode::EditVent);
    EXPECT_EQ(View()->GetEditIndex(), 0);
    // A result of 0 from rfind with start 0 means that the text begins with these words; what
    // follows them is left open.
    EXPECT_EQ(std::string(frame->GetStatusBar()->GetStatusText(0).utf8_str()).rfind("Vent 1 failed to cut", 0), 0u);

    // The list follows every change of the document while it shows, not only its own Remove: an
    // undo of the removal brings the gate back into it.
    act = [&](FeatureListDialog& d) {
        // Choosing edit targets and recording the failure must have added no step of their own, or
        // the undo below would take back something other than the removal. An ASSERT that fails
        // here leaves only this lambda.
        ASSERT_EQ(frame->GetSession().Doc().UndoName(), "Remove Gate");
        ASSERT_TRUE(frame->GetSession().Doc().Undo());
        EXPECT_EQ(d.List()->GetItemCount(), 5);
        EXPECT_NE(row(d, "Gate"), -1);
    };
    Command(wxEVT_MENU, mainid::FeatureList);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ProjectTest, RecoveryRestoresTheSceneItsFeaturesAndParametersAsUnsavedWork) {
    Build(dir.Path().string());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(frame->SaveProjectTo(dir.File("job.tvp")));
    const std::string state = dir.File("state");
    frame->EnableAutosave(state);
    EXPECT_FALSE(fs::exists(frame->GetRecoveryPath())) << "a saved project needs no recovery";
    // The saved file holds -20 for this value, so the -25 found after the recovery can only have
    // come from the recovery file.
    View()->models[1].placement.posZ = -25.0f;
    ASSERT_TRUE(View()->CommitSceneEdit("Move"));
    ASSERT_TRUE(frame->AutosaveIfDue(true));
    // As a crash leaves it: the file of a process that is gone.
    const std::string left = RecoveryFilePath(state, 999999999);
    // The file is renamed while its window still exists, so closing the window acts on its own
    // recovery path and leaves this copy alone.
    fs::rename(frame->GetRecoveryPath(), left);
    frame->Destroy();
    guitest::Pump(20);
    frame = nullptr;
    EXPECT_TRUE(fs::exists(left));

    Open({});
    // Answers Yes to the question, and takes over the messages from here on: the recovery prompt
    // is counted in this recorder.
    guitest::MessageRecorder yes(wxYES);
    ASSERT_TRUE(frame->OfferRecovery(state));
    ASSERT_EQ(yes.messages.size(), 1u);
    EXPECT_EQ(yes.messages[0].caption, "Recover Unsaved Work");
    // The recovered work keeps the path of the project it came from but counts as modified, so
    // both the path and the star are checked.
    EXPECT_EQ(frame->projectPath, dir.File("job.tvp"));
    EXPECT_EQ(frame->GetTitle(), "Tessavy - job *");
    ASSERT_EQ(View()->models.size(), 2u);
    EXPECT_FLOAT_EQ(View()->models[1].placement.posZ, -25.0f);
    EXPECT_FLOAT_EQ(View()->models[1].placement.scale, 1.5f);
    EXPECT_EQ(View()->halves.size(), 2u);
    const FeatureSet& f = View()->features;
    EXPECT_TRUE(f.sprue.hasSprue);
    EXPECT_EQ(f.gates.size(), saved.gates.size());
    EXPECT_EQ(f.vents.size(), saved.vents.size());
    EXPECT_EQ(f.runnerPoints.size(), saved.runnerPoints.size());
    EXPECT_EQ(f.ejectors.size(), saved.ejectors.size());
    EXPECT_EQ(Text(Field(Param::SprueDiameter)), "6");
    EXPECT_EQ(Text(Field(Param::EjectorLength)), "30");
    // A recovery that succeeds uses up its file, which is why the second offer finds nothing.
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(frame->OfferRecovery(state)) << "offered once";
}

TEST_F(ProjectTest, APartLargerThanTheBlockIsToldAndScaleToFitIsOneUndoableStep) {
    Open(fixtureDef);  // a 120 x 60 x 120 block
    const std::string big = dir.File("big.stl");
    WriteBoxStl(big, -300, -20, -50, 300, 20, 50);  // 600 x 40 x 100: imported in the wrong unit
    frame->ImportPath(big);
    ASSERT_EQ(View()->models.size(), 1u);
    const std::string status = frame->GetAutoLayoutStatus();
    // Only the start of the status is fixed, so the text may go on after the two sizes.
    EXPECT_EQ(status.rfind("big.stl is 600.0 x 40.0 x 100.0 mm, larger than the mould block (120.0 x 60.0 x 120.0 mm)", 0),
              0u)
        << status;
    ASSERT_NE(frame->GetScaleToFitButton(), nullptr);
    EXPECT_TRUE(frame->GetScaleToFitButton()->IsShown());
    // The offer is held as the id of the part it concerns, with 0 for no offer.
    EXPECT_EQ(frame->GetScaleToFitOffer(), View()->models[0].id);

    // The button's click: scaled, centred, one step.
    wxCommandEvent click(wxEVT_BUTTON, mainid::ScaleToFit);
    click.SetEventObject(frame->GetScaleToFitButton());
    frame->GetScaleToFitButton()->GetEventHandler()->ProcessEvent(click);
    // The length is the tightest side: 120 / 600 = 0.2, and the expected 0.16 is 0.8 of that. The
    // part becomes 96 mm long, which leaves 12 mm free at each end once it is centred.
    EXPECT_FLOAT_EQ(View()->models[0].placement.scale, 0.16f);
    EXPECT_EQ(frame->GetScaleToFitOffer(), 0u);
    EXPECT_FALSE(frame->GetScaleToFitButton()->IsShown());
    EXPECT_NE(frame->GetAutoLayoutStatus().find("inside the mould block"), std::string::npos);
    EXPECT_EQ(View()->History().UndoName(), "Scale to Fit");
    frame->GetViewport()->Undo();
    EXPECT_FLOAT_EQ(View()->models[0].placement.scale, 1.0f);
    EXPECT_EQ(View()->History().UndoName(), "Import");

    // A part that fits gets no offer; one beside the block is offered a move.
    const std::string small = dir.File("small.stl");
    WriteBoxStl(small, -5, -5, -5, 5, 5, 5);
    frame->ImportPath(small);
    // The undo has put the first part back to 600 mm, so no offer here shows that the offer is
    // about the part just imported and not about the scene as a whole.
    EXPECT_EQ(frame->GetScaleToFitOffer(), 0u);
    const std::string far = dir.File("far.stl");
    // A 10 mm cube that is small enough but lies some 500 mm away in x and z.
    WriteBoxStl(far, 500, -5, 500, 510, 5, 510);
    frame->ImportPath(far);
    ASSERT_EQ(View()->models.size(), 3u);
    EXPECT_EQ(frame->GetScaleToFitOffer(), View()->models[2].id);
    EXPECT_NE(frame->GetAutoLayoutStatus().find("lies outside the mould block"), std::string::npos);
    Command(wxEVT_MENU, mainid::ScaleToFit);
    // The size was right already, so the same command only moves this part and its scale stays 1.
    EXPECT_FLOAT_EQ(View()->models[2].placement.scale, 1.0f);
    // An empty status is how the fit check says there is nothing to tell about a part.
    EXPECT_TRUE(CheckPartFit(View()->Document(), 2).status.empty());
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ProjectTest, AProjectMovedWithItsModelsStillOpens) {
    const fs::path first = dir.Path() / "first";
    fs::create_directories(first);
    // The parts go into the folder that will be renamed, so their old full paths stop existing and
    // they have to be found beside the project file.
    Build(first.string());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(frame->SaveProjectTo((first / "job.tvp").string()));
    const fs::path moved = dir.Path() / "moved";
    fs::rename(first, moved);
    ExpectReopened((moved / "job.tvp").string());
    EXPECT_EQ(fs::path(View()->models[0].path).parent_path(), fs::weakly_canonical(moved));
}

TEST_F(ProjectTest, AMissingFixtureWarnsAndTheModelsStillLoad) {
    Build(dir.Path().string());
    if (HasFatalFailure()) return;
    const std::string path = dir.File("job.tvp");
    ASSERT_TRUE(frame->SaveProjectTo(path));
    // Removed after saving, so the project still names a fixture that is no longer there.
    fs::remove(fixturePath);
    frame->Destroy();
    guitest::Pump(20);
    frame = nullptr;
    Open({});
    frame->runOpenProjectDialog = [&] { return path; };
    Command(wxEVT_MENU, mainid::OpenProject);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Warning");
    EXPECT_EQ(messages.messages[0].text.rfind("Could not load fixture:\n", 0), 0u);
    EXPECT_TRUE(messages.messages[0].style & wxICON_WARNING);
    // The halves are empty but the parts and the gate are kept: a failed fixture does not stop the
    // rest of the project from loading.
    EXPECT_TRUE(View()->halves.empty());
    EXPECT_EQ(View()->models.size(), 2u);
    EXPECT_EQ(View()->features.gates.size(), 1u);
    EXPECT_EQ(frame->GetTitle(), "Tessavy - job");
    // Saving again keeps the project's fixture path.
    ASSERT_TRUE(frame->SaveProjectTo(path));
    EXPECT_NE(testsupport::ReadTextFile(path).find("test.fixture"), std::string::npos);
}

TEST_F(ProjectTest, AFailedSaveLeavesTheEarlierFileAndSaysSo) {
    Build(dir.Path().string());
    if (HasFatalFailure()) return;
    const std::string path = dir.File("job.tvp");
    ASSERT_TRUE(frame->SaveProjectTo(path));
    const std::string earlier = testsupport::ReadTextFile(path);
    // Changes the scene so that a write that went through would differ from the earlier file;
    // without it the comparison below would prove little.
    View()->features.ejectors.clear();

    // A full disk: the new file cannot be written whole.
    {
        // Limits files to 16 bytes, too few for this project. The braces end the limit before the
        // later steps.
        testsupport::ScopedFileSizeLimit full(16);
        EXPECT_FALSE(frame->SaveProjectTo(path));
    }
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Save Failed");
    EXPECT_EQ(messages.messages[0].text,
              "Could not write file: " + path + " (File too large). The earlier file was left unchanged.");
    EXPECT_TRUE(messages.messages[0].style & wxICON_ERROR);
    EXPECT_EQ(testsupport::ReadTextFile(path), earlier);

    // A folder that does not exist.
    const std::string nowhere = dir.File("missing/other.tvp");
    EXPECT_FALSE(frame->SaveProjectTo(nowhere));
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].text,
              "Could not write file: " + nowhere + " (No such file or directory). No file was written.");
    // The failed save must create neither the file nor anything at its path.
    EXPECT_FALSE(fs::exists(nowhere));

    // A writer failing part-way (a full disk): project path and title stay.
    frame->projectWriter = [](const std::string& p, const ProjectData&) -> Status {
        return Error{"Could not write file: " + p};
    };
    frame->runSaveProjectDialog = [&](const std::string&, const std::string&) { return dir.File("new.tvp"); };
    Command(wxEVT_MENU, mainid::SaveProject);
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages[2].caption, "Save Failed");
    // The path is still that of the first save, so none of the failed attempts, including the one
    // into another folder, has moved the project.
    EXPECT_EQ(frame->projectPath, path);
    EXPECT_EQ(frame->GetTitle(), "Tessavy - job");
    EXPECT_EQ(testsupport::ReadTextFile(path), earlier);
}

TEST_F(ProjectTest, SaveAddsTheProjectExtensionAndAsksBeforeReplacingThatFile) {
    Build(dir.Path().string());
    if (HasFatalFailure()) return;
    frame->runSaveProjectDialog = [&](const std::string&, const std::string&) { return dir.File("job"); };
    Command(wxEVT_MENU, mainid::SaveProject);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(fs::exists(dir.File("job.tvp")));
    EXPECT_FALSE(fs::exists(dir.File("job")));
    EXPECT_EQ(frame->projectPath, dir.File("job.tvp"));
    EXPECT_EQ(frame->GetTitle(), "Tessavy - job");
    // The added extension is also what lets this path be recognised as a project when it is given
    // on the command line.
    EXPECT_EQ(ClassifyCommandLineFile(frame->projectPath), CommandLineFileKind::Project);

    // Typing "job" again names the existing job.tvp, which the save dialog never asked about.
    const std::string earlier = testsupport::ReadTextFile(dir.File("job.tvp"));
    // Makes the scene differ from the file, so that a replacement without consent would show in
    // the comparison.
    View()->features.ejectors.clear();
    Command(wxEVT_MENU, mainid::SaveProjectAs);  // the recorder answers OK, not Yes: nothing is written
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Save Project");
    EXPECT_EQ(messages.messages[0].text, dir.File("job.tvp") + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(testsupport::ReadTextFile(dir.File("job.tvp")), earlier);
}

TEST_F(ProjectTest, AProjectWithoutAFixtureOpensWithoutThePreviousOneAndSaysSo) {
    Build(dir.Path().string());
    if (HasFatalFailure()) return;
    ASSERT_FALSE(frame->currentFixture.filePath.empty());
    View()->ResetHistory();  // the built scene is the clean start: opening asks nothing about it
    const std::string path = dir.File("plain.tvp");
    // Names no fixture, and gives the part by a bare file name that has to be found next to the
    // project file, where Build wrote it.
    testsupport::WriteTextFile(path, "[project]\nversion = 2\n\n[object.0]\npath  = partA.stl\n");
    ASSERT_TRUE(frame->OpenProjectFrom(path));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Warning");
    EXPECT_EQ(messages.messages[0].text, kProjectWithoutFixtureMessage);
    EXPECT_TRUE(View()->halves.empty());
    EXPECT_EQ(View()->models.size(), 1u);
    EXPECT_TRUE(frame->currentFixture.filePath.empty());
    // Saving it again writes no fixture into it.
    ASSERT_TRUE(frame->SaveProjectTo(path));
    // The word must not occur anywhere in the file, so even an empty fixture entry would fail
    // this.
    EXPECT_EQ(testsupport::ReadTextFile(path).find("fixture"), std::string::npos);
}

TEST_F(ProjectTest, UnusableNumbersOfTheProjectAndItsFixtureAreToldOnOpening) {
    Open(fixtureDef);
    View()->ResetHistory();
    std::string fixture = testsupport::ReadTextFile(fixturePath);
    ASSERT_FALSE(fixture.empty());
    fixture += "\n[gate_defaults]\ndiameter = inf\n";
    // The copy lies in the original fixture's folder, so relative paths inside it still lead to
    // the same files.
    const std::string fixtureCopy = (fs::path(fixturePath).parent_path() / "copy.fixture").string();
    testsupport::WriteTextFile(fixtureCopy, fixture);
    const std::string path = dir.File("odd.tvp");
    testsupport::WriteTextFile(path, "[project]\nfixture = " + fixtureCopy + "\n\n[gate.0]\nposX = nan\n");
    ASSERT_TRUE(frame->OpenProjectFrom(path));
    // Two separate warnings are expected in a fixed order, the project's first and the fixture's
    // second.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].caption, "Warning");
    EXPECT_EQ(messages.messages[0].text,
              "The project file has a number that is not finite or out of range; it was read as its default: "
              "[gate.0] posX = nan (read as 0).");
    EXPECT_EQ(messages.messages[1].caption, "Warning");
    EXPECT_EQ(messages.messages[1].text,
              "The fixture file has a number that is not finite or out of range; it was read as its default: "
              "[gate_defaults] diameter = inf (read as unset).");
    EXPECT_EQ(View()->halves.size(), 2u);
    // The gate is kept with its unusable coordinate replaced by 0, instead of being dropped.
    ASSERT_EQ(View()->features.gates.size(), 1u);
    EXPECT_EQ(View()->features.gates[0].posX, 0.0f);
}

TEST_F(ProjectTest, AnUnreadableProjectChangesNothing) {
    Open(fixtureDef);
    EXPECT_FALSE(frame->OpenProjectFrom(dir.File("none.tvp")));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Load Failed");
    EXPECT_EQ(messages.messages[0].text, "Could not open file: " + dir.File("none.tvp"));
    EXPECT_EQ(View()->halves.size(), 2u);
    EXPECT_EQ(frame->GetTitle(), "Tessavy - New Project");
}

TEST_F(ProjectTest, CommandLineProjectOpensStraightIntoIt) {
    Build(dir.Path().string());
    if (HasFatalFailure()) return;
    const std::string path = dir.File("job.tvp");
    ASSERT_TRUE(frame->SaveProjectTo(path));
    frame->Destroy();
    guitest::Pump(20);
    frame = OpenMainWindow(path);
    guitest::Pump(50);
    EXPECT_EQ(frame->GetTitle(), "Tessavy - job");
    EXPECT_EQ(View()->halves.size(), 2u);
    EXPECT_EQ(View()->models.size(), 2u);
    EXPECT_EQ(View()->features.gates.size(), 1u);
    EXPECT_TRUE(messages.messages.empty());
    // The fixture that the project names is now the remembered one, in its canonical spelling.
    EXPECT_EQ(GetLastFixture(), fs::weakly_canonical(fixturePath).string());
}

TEST_F(FeatureWindowTest, CommandLineModelIsImportedAfterTheUsualStart) {
    // The usual start loads the remembered fixture, so the two halves checked below show that this
    // start ran as well as the import.
    SetLastFixture(fixturePath);
    ASSERT_EQ(GetLastFixture(), fixturePath);
    const std::string part = dir.File("part.stl");
    WriteBoxStl(part, -5, -5, -5, 5, 5, 5);
    frame = OpenMainWindow(part);
    // Runs the event loop so that the start and the import behind it are finished before the
    // checks.
    guitest::Pump(100);
    // The imported part is unsaved work.
    EXPECT_EQ(frame->GetTitle(), "Tessavy - New Project *");
    EXPECT_EQ(View()->halves.size(), 2u);
    ASSERT_EQ(View()->models.size(), 1u);
    EXPECT_EQ(View()->models[0].path, part);
    EXPECT_TRUE(messages.messages.empty());
    frame->Destroy();
    guitest::Pump(20);

    // A missing model and an unsupported file: the same messages as the menu and drops; the
    // window still opens.
    frame = OpenMainWindow(dir.File("gone.stl"));
    guitest::Pump(100);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Import failed");
    EXPECT_TRUE(View()->models.empty());
    frame->Destroy();
    guitest::Pump(20);
    // No such file is written, yet the message is about the type and not about a file that cannot
    // be found: the type is judged from the name first.
    frame = OpenMainWindow(dir.File("notes.txt"));
    guitest::Pump(100);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].caption, "Unsupported file type");
    EXPECT_EQ(messages.messages[1].text,
              "The following file(s) cannot be imported (only STEP, STL and OBJ are supported):\n\n    notes.txt\n");
    EXPECT_EQ(View()->halves.size(), 2u);
    frame->Destroy();
    guitest::Pump(20);
    // A project file that is not there: the Open Project message after the usual start.
    frame = OpenMainWindow(dir.File("gone.tvp"));
    guitest::Pump(100);
    // The recorder outlives the windows, so the messages add up over the openings and each case
    // looks at the next index.
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages[2].caption, "Load Failed");
    EXPECT_EQ(View()->halves.size(), 2u);
}
