// Generate Mould and Export in the main window, on the bundled fixture's real halves.
#include <gtest/gtest.h>

#include <filesystem>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace fs = std::filesystem;

namespace {

class MouldCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        FixtureDefinition fixture;
        std::string error;
        ASSERT_TRUE(ReadFixtureFile(
            std::string(TESSAVY_BIN_DIR) + "/fixtures/default/Standard Block 120x40x120.fixture", fixture, error))
            << error;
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
                return (s & wxYES_NO) ? answer : static_cast<int>(wxOK);
            });
        }
        ~Recorder() { SetMessageHandler({}); }
        std::vector<guitest::RecordedMessage> messages;
    } messages{answer};
};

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
    EXPECT_EQ(Texts(), std::vector<std::string>{"Fixtures exported successfully.\n\nFiles written:\n" +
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
        EXPECT_EQ(Texts().back(), "Fixtures exported successfully.\n\nFiles written:\n" + dir.File("print_a.stl") + "\n" +
                                      dir.File("print_b.stl"))
            << name;
    }
    EXPECT_EQ(messages.messages.front().text, "The following file(s) already exist:\n\n" + dir.File("print_a.stl") +
                                                  "\n" + dir.File("print_b.stl") + "\n\nOverwrite?");
    EXPECT_GT(fs::file_size(dir.File("print_a.stl")), 84u);
    EXPECT_GT(fs::file_size(dir.File("print_b.stl")), 84u);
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
        viewport->cancelGenerationAt = [at](const std::string& text) { return text == at; };
        Button(mainid::GenerateMould);
        EXPECT_EQ(Texts(), std::vector<std::string>{kGenerationCancelled}) << at;
        EXPECT_EQ(frame->GetGenerationState(), GenerationState::EditedSinceGeneration) << at;
        for (size_t h = 0; h < viewport->halves.size(); ++h) {
            EXPECT_NEAR(ShapeVolume(viewport->halves[h].resultShape), volumes[h], 1e-9 * volumes[h]) << at;
            EXPECT_EQ(viewport->MeshOf(viewport->halves[h]).indexCount, triangles[h]) << at;
        }
    }
    viewport->cancelGenerationAt = nullptr;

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
