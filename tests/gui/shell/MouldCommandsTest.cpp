// Generate Mould and Export in the main window, on the bundled fixture's real halves.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "mould/Export.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "shell/MainFrame.h"
#include "settings/Settings.h"
#include "viewport/GLCanvas.h"
#include "widgets/StlExportDialog.h"
#include "widgets/TransformDialogs.h"

namespace fs = std::filesystem;

namespace {

class MouldCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        FixtureDefinition fixture;
        const std::string bundled =
            std::string(TESSAVY_BIN_DIR) + "/fixtures/default/Standard Block 120x40x120.fixture";
        ASSERT_EQ(ReadFixtureFile(bundled, fixture).error(), "");
        frame = new MainFrame(fixture);
        frame->Show();
        guitest::Pump(50);
        testsupport::WriteTextFile(dir.File("cube.stl"), testsupport::CubeStlText(-10, -10, -10, 20));
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        guitest::Pump(20);
    }
    void Button(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : messages.messages) texts.push_back(m.text);
        return texts;
    }

    testsupport::ScopedSettingsFolder settings;
    testsupport::TempDir dir;
    MainFrame* frame = nullptr;
    // Records every message box; questions get `answer`.
    int answer = wxYES;
    struct Recorder {
        explicit Recorder(int& answer) {
            SetMessageHandler([this, &answer](const std::string& t, const std::string& c, long s, wxWindow*) {
                messages.push_back({t, c, s});
                // A message must never open under a progress dialog that is still on screen.
                for (wxWindow* window : wxTopLevelWindows)
                    if (dynamic_cast<wxProgressDialog*>(window) && window->IsShown()) ++underProgressDialog;
                return (s & wxYES_NO) ? answer : static_cast<int>(wxOK);
            });
        }
        ~Recorder() { SetMessageHandler({}); }
        std::vector<guitest::RecordedMessage> messages;
        int underProgressDialog = 0;
    } messages{answer};
};

// The triangle count a binary STL file states in its header; 0 when there is no such file.
std::uint32_t StlTriangleCount(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[84] = {};
    if (!in.read(header, sizeof header)) return 0;
    std::uint32_t count = 0;
    std::memcpy(&count, header + 80, 4);
    return count;
}

}  // namespace

TEST_F(MouldCommandsTest, GenerateCutsBothHalvesAndShowsTheResults) {
    GLCanvas* viewport = frame->GetViewport();
    ASSERT_EQ(viewport->halves.size(), 2u);

    Button(mainid::GenerateMould);
    EXPECT_EQ(Texts(), std::vector<std::string>{"No imported objects to subtract."});
    EXPECT_EQ(messages.messages[0].caption, "Generate Mould");
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::NotGenerated);
    messages.messages.clear();

    frame->ImportPath(dir.File("cube.stl"));
    ASSERT_EQ(viewport->models.size(), 1u);
    const int blankTriangles = viewport->MeshOf(viewport->halves[0]).indexCount;
    Button(mainid::GenerateMould);
    ASSERT_EQ(Texts(), std::vector<std::string>{"Mould generated successfully."});
    EXPECT_EQ(messages.underProgressDialog, 0) << "the progress dialog is closed before the closing message";
    EXPECT_EQ(messages.messages[0].caption, "Generate Mould");
    EXPECT_NE(messages.messages[0].style & wxICON_INFORMATION, 0);
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::Generated);
    for (const ModelObject& half : viewport->halves) {
        ASSERT_TRUE(half.hasResult);
        EXPECT_TRUE(half.showsResult);
        EXPECT_NEAR(ShapeVolume(half.resultShape), 120.0 * 40 * 120 - 20 * 20 * 10, 1.0);
    }
    EXPECT_GT(viewport->MeshOf(viewport->halves[0]).indexCount, blankTriangles) << "the cut half is shown";

    // An import afterwards makes the mould out of date; a second run cuts at the same place.
    frame->ImportPath(dir.File("cube.stl"));
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::EditedSinceGeneration);
    messages.messages.clear();
    Button(mainid::GenerateMould);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Mould generated successfully."});
    EXPECT_NEAR(ShapeVolume(viewport->halves[1].resultShape), 120.0 * 40 * 120 - 20 * 20 * 10, 1.0);
}

TEST_F(MouldCommandsTest, AFailedFeatureIsHighlightedAfterTheRun) {
    GLCanvas* viewport = frame->GetViewport();
    frame->ImportPath(dir.File("cube.stl"));
    Ejector good, far;
    good.posY = -10.0f;
    far.posX = 1e30f;  // beyond any size a cut may have: refused, named as ejector 2
    viewport->features.ejectors = {good, far};
    ASSERT_TRUE(viewport->CommitSceneEdit("Place Ejector"));
    Button(mainid::GenerateMould);
    ASSERT_EQ(frame->GetGenerationState(), GenerationState::GeneratedWithFailures) << ::testing::PrintToString(Texts());
    ASSERT_FALSE(frame->lastFailedItems.empty());
    EXPECT_EQ(frame->lastFailedItems.front(), std::make_pair(FailedItemKind::Ejector, 1));
    EXPECT_EQ(viewport->GetMode(), InteractionMode::EditEjector);
    EXPECT_EQ(viewport->GetEditIndex(), 1);
    EXPECT_EQ(std::string(frame->GetStatusBar()->GetStatusText(0).utf8_str()).rfind("Ejector 2 failed to cut", 0), 0u);
}

TEST_F(MouldCommandsTest, ExportCancelWritesNothingAndKeepsTheOldFiles) {
    frame->ImportPath(dir.File("cube.stl"));
    Button(mainid::GenerateMould);
    ASSERT_EQ(frame->GetGenerationState(), GenerationState::Generated);
    frame->runExportDialog = [&](const std::string&, const std::string&) { return dir.File("mould.step"); };
    const std::string a = dir.File("mould_a.step"), b = dir.File("mould_b.step");
    testsupport::WriteTextFile(a, "old A");
    testsupport::WriteTextFile(b, "old B");
    auto folder = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = folder();

    // Cancel while half B is written, after half A is complete: still nothing is replaced.
    for (const char* stage : {"Writing Mould Half A", "Writing Mould Half B"}) {
        SCOPED_TRACE(stage);
        messages.messages.clear();
        frame->mouldRuns.cancelExportAt = [stage](const std::string& text) { return text == stage; };
        answer = wxYES;  // overwrite
        Button(mainid::Export);
        EXPECT_EQ(Texts(), (std::vector<std::string>{OverwriteQuestion({a, b}), kExportCancelled}));
        EXPECT_EQ(testsupport::ReadTextFile(a), "old A");
        EXPECT_EQ(testsupport::ReadTextFile(b), "old B");
        EXPECT_EQ(folder(), before) << "no staging or temporary file is left";
        EXPECT_EQ(messages.underProgressDialog, 0);
    }

    // Not cancelled: both are replaced.
    frame->mouldRuns.cancelExportAt = nullptr;
    messages.messages.clear();
    Button(mainid::Export);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].caption, "Export Complete");
    EXPECT_NE(testsupport::ReadTextFile(a), "old A");
    EXPECT_NE(testsupport::ReadTextFile(b), "old B");
    EXPECT_EQ(folder(), before);
}

TEST_F(MouldCommandsTest, ExportFollowsTheGenerationState) {
    std::vector<std::pair<std::string, std::string>> dialogs;
    std::string chosen;
    frame->runExportDialog = [&](const std::string& folder, const std::string& name) {
        dialogs.emplace_back(folder, name);
        return chosen;
    };

    Button(mainid::Export);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Mould must be generated before it can be exported."});
    EXPECT_EQ(messages.messages[0].caption, "Export");
    EXPECT_TRUE(dialogs.empty());

    frame->ImportPath(dir.File("cube.stl"));
    Button(mainid::GenerateMould);
    messages.messages.clear();

    // A chosen name with another extension writes <name>_a.step and <name>_b.step beside it.
    chosen = dir.File("mould.stp");
    Button(mainid::Export);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], std::make_pair(std::string(), std::string())) << "no project yet: empty defaults";
    EXPECT_EQ(Texts(), std::vector<std::string>{"Mould halves exported successfully.\n\nFiles written:\n" +
                                                dir.File("mould_a.step") + "\n" + dir.File("mould_b.step")});
    EXPECT_TRUE(fs::exists(dir.File("mould_a.step")));
    EXPECT_TRUE(fs::exists(dir.File("mould_b.step")));

    // Only the file that exists is listed; answering No writes nothing.
    fs::remove(dir.File("mould_a.step"));
    const auto stamp = fs::last_write_time(dir.File("mould_b.step"));
    messages.messages.clear();
    answer = wxNO;
    Button(mainid::Export);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              "The following file(s) already exist:\n\n" + dir.File("mould_b.step") + "\n\nOverwrite?");
    EXPECT_NE(messages.messages[0].style & wxICON_QUESTION, 0);
    EXPECT_FALSE(fs::exists(dir.File("mould_a.step")));
    EXPECT_EQ(fs::last_write_time(dir.File("mould_b.step")), stamp);

    // After an edit Export asks first; No stops before the file dialog.
    frame->ImportPath(dir.File("cube.stl"));
    messages.messages.clear();
    Button(mainid::Export);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, kExportOutOfDate);
    EXPECT_EQ(dialogs.size(), 2u);

    // A name without letters before its extension is refused.
    messages.messages.clear();
    frame->ExportTo(dir.File(""));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Please enter a filename for the export."});

    // The STL file type writes binary STL halves with the same overwrite question.
    for (const char* name : {"print.stl", "print.STL"}) {
        messages.messages.clear();
        answer = wxYES;
        frame->ExportTo(dir.File(name));
        EXPECT_EQ(Texts().back(), "Mould halves exported successfully.\n\nFiles written:\n" + dir.File("print_a.stl") +
                                      "\n" + dir.File("print_b.stl"))
            << name;
    }
    EXPECT_EQ(messages.messages.front().text, "The following file(s) already exist:\n\n" + dir.File("print_a.stl") +
                                                  "\n" + dir.File("print_b.stl") + "\n\nOverwrite?");
    EXPECT_GT(fs::file_size(dir.File("print_a.stl")), 84u);
    EXPECT_GT(fs::file_size(dir.File("print_b.stl")), 84u);
    EXPECT_FALSE(fs::exists(dir.File("print_a.step")));

    // The 3MF file type writes 3MF halves, with the chord error last used for STL.
    messages.messages.clear();
    frame->ExportTo(dir.File("print.3mf"));
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           ExportClosingText({dir.File("print_a.3mf"), dir.File("print_b.3mf")}, false)});
    EXPECT_FALSE(fs::exists(dir.File("print_a.step")));
}

// Cancel during a run leaves both halves (shape, display mesh, placement) and the state as they
// were; a run with a failure keeps what it cut, ends with the warning instead of the success
// message and is not a generated mould, so Export asks before writing it.
TEST_F(MouldCommandsTest, CancelLeavesEverythingAndFailuresAreNotSuccess) {
    GLCanvas* viewport = frame->GetViewport();
    frame->ImportPath(dir.File("cube.stl"));
    Button(mainid::GenerateMould);
    ASSERT_EQ(frame->GetGenerationState(), GenerationState::Generated);
    std::vector<double> volumes;
    std::vector<int> triangles;
    for (const ModelObject& half : viewport->halves) {
        volumes.push_back(ShapeVolume(half.resultShape));
        triangles.push_back(viewport->MeshOf(half).indexCount);
    }

    // A second part makes a second run different; it is cancelled while cutting.
    testsupport::WriteTextFile(dir.File("far.stl"), testsupport::CubeStlText(20, -5, 20, 10));
    frame->ImportPath(dir.File("far.stl"));
    ASSERT_EQ(frame->GetGenerationState(), GenerationState::EditedSinceGeneration);
    for (const char* at : {"Fixture 1: loading source geometry...", "Fixture 1: subtracting object 2 of 2..."}) {
        messages.messages.clear();
        frame->mouldRuns.cancelGenerationAt = [at](const std::string& text) { return text == at; };
        Button(mainid::GenerateMould);
        EXPECT_EQ(Texts(), std::vector<std::string>{kGenerationCancelled}) << at;
        EXPECT_EQ(frame->GetGenerationState(), GenerationState::EditedSinceGeneration) << at;
        for (size_t h = 0; h < viewport->halves.size(); ++h) {
            EXPECT_NEAR(ShapeVolume(viewport->halves[h].resultShape), volumes[h], 1e-9 * volumes[h]) << at;
            EXPECT_EQ(viewport->MeshOf(viewport->halves[h]).indexCount, triangles[h]) << at;
        }
    }
    frame->mouldRuns.cancelGenerationAt = nullptr;

    // An open part is left out: named first, then the closing warning; the other part is cut.
    std::string open = testsupport::CubeStlText(20, -5, -40, 10);
    for (int k = 0; k < 2; ++k)
        open.erase(open.rfind("facet normal"), open.rfind("endsolid") - open.rfind("facet normal"));
    testsupport::WriteTextFile(dir.File("open.stl"), open);
    frame->ImportPath(dir.File("open.stl"));
    messages.messages.clear();
    Button(mainid::GenerateMould);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Object 3 (open.stl) is not a closed solid", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1], GenerationFailureSummary(1));
    EXPECT_NE(messages.messages[1].style & wxICON_WARNING, 0);
    EXPECT_EQ(frame->GetGenerationState(), GenerationState::GeneratedWithFailures);
    EXPECT_NEAR(ShapeVolume(viewport->halves[1].resultShape), volumes[1] - 10 * 10 * 5, 1.0)
        << "the closed parts were cut";
    EXPECT_EQ(messages.underProgressDialog, 0) << "the run's messages come after its progress dialog closed";

    // Export asks first; No writes nothing.
    bool dialogShown = false;
    frame->runExportDialog = [&](const std::string&, const std::string&) {
        dialogShown = true;
        return dir.File("failed.step");
    };
    messages.messages.clear();
    answer = wxNO;
    Button(mainid::Export);
    EXPECT_EQ(Texts(), std::vector<std::string>{kExportAfterFailuresQuestion});
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(fs::exists(dir.File("failed_a.step")));
}

// The STL file type asks for the chord error in its own dialog (OK refuses text that is not a
// number from 0.005 to 0.1 and keeps the dialog open with the field marked), remembers it for the
// next export, and writes the halves with it: a cylinder's round cavity comes out in fewer
// triangles at 0.1 mm than at 0.005 mm. STEP and Cancel write without it.
TEST_F(MouldCommandsTest, StlExportAsksForTheChordErrorAndWritesWithIt) {
    ASSERT_TRUE(WriteStepFile(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, -10, 0), gp::DY()), 8.0, 20.0).Shape(),
                              dir.File("cylinder.step")).ok());
    frame->ImportPath(dir.File("cylinder.step"));
    ASSERT_EQ(frame->GetViewport()->models.size(), 1u);
    Button(mainid::GenerateMould);
    ASSERT_EQ(frame->GetGenerationState(), GenerationState::Generated);

    std::string chosen;
    frame->runExportDialog = [&](const std::string&, const std::string&) { return chosen; };
    struct Step {
        const char* text;
        bool accepted;
        const char* tip;  // the field's tool tip after OK
    };
    std::vector<Step> steps;
    int dialogAnswer = wxID_OK;
    std::vector<std::string> titles, shownTexts;
    frame->runToolDialog = [&](wxDialog& dialog) {
        titles.push_back(dialog.GetTitle().ToStdString());
        auto* stl = dynamic_cast<StlExportDialog*>(&dialog);
        if (!stl) return static_cast<int>(wxID_ABORT);
        shownTexts.push_back(stl->Field()->GetValue().ToStdString());
        dialog.Show();
        for (const Step& step : steps) {
            stl->Field()->SetValue(step.text);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog.FindWindow(wxID_OK));
            dialog.GetEventHandler()->ProcessEvent(ok);
            // A dialog that accepted OK has ended and is hidden; one with a bad field stays open.
            EXPECT_EQ(dialog.IsShown(), !step.accepted) << step.text;
            EXPECT_EQ(stl->Field()->GetBackgroundColour() == kNotANumberColour, !step.accepted) << step.text;
            EXPECT_EQ(stl->Field()->GetToolTipText().ToStdString(), step.tip) << step.text;
        }
        dialog.Hide();
        return dialogAnswer;
    };

    const auto exportAs = [&](const std::string& name, std::vector<Step> answers) {
        chosen = dir.File(name + ".stl");
        steps = std::move(answers);
        messages.messages.clear();
        Button(mainid::Export);
        EXPECT_EQ(Texts(), std::vector<std::string>{"Mould halves exported successfully.\n\nFiles written:\n" +
                                                    dir.File(name + "_a.stl") + "\n" + dir.File(name + "_b.stl")});
    };
    exportAs("fine", {{"abc", false, "Not a number"},
                      {"0.2", false, "From 0.005 to 0.1 mm"},
                      {"0.004", false, "From 0.005 to 0.1 mm"},
                      {" 0.005", true, ""}});
    exportAs("coarse", {{"0.1", true, ""}});
    EXPECT_EQ(titles, (std::vector<std::string>{"STL Export", "STL Export"}));
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"0.01", "0.005"})) << "the default, then the last one used";
    for (const char* half : {"_a.stl", "_b.stl"}) {
        const std::uint32_t fine = StlTriangleCount(dir.File(std::string("fine") + half));
        const std::uint32_t coarse = StlTriangleCount(dir.File(std::string("coarse") + half));
        EXPECT_GT(coarse, 12u) << half;
        EXPECT_GT(fine, coarse + coarse / 2) << half;
    }
    EXPECT_EQ(GetSetting("stlChordError", ""), "0.1");

    // Cancel writes nothing and keeps the remembered value; STEP does not ask.
    messages.messages.clear();
    chosen = dir.File("cancelled.stl");
    steps.clear();
    dialogAnswer = wxID_CANCEL;
    Button(mainid::Export);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(fs::exists(dir.File("cancelled_a.stl")));
    EXPECT_EQ(GetSetting("stlChordError", ""), "0.1");
    chosen = dir.File("solid.step");
    Button(mainid::Export);
    EXPECT_EQ(titles.size(), 3u);
    EXPECT_TRUE(fs::exists(dir.File("solid_a.step")));
}
