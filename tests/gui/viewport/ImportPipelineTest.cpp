#include <wx/eventfilter.h>
#include <wx/progdlg.h>

#include <set>
#include <sstream>

#include "TestSupport.h"
#include "ViewportTestSupport.h"
#include "shell/ImportPipeline.h"
#include "import/ModelBuild.h"
#include "import/ModelLoader.h"

namespace {
using namespace vptest;

// The warning tests compare the whole message, after ImportMessageText has combined this text with
// the path, so any change of wording in the pipeline has to be repeated here.
const char* const kPartNotClosed =
    "The imported mesh could not be sewn into a closed solid. It will display correctly, but the mould cut may "
    "produce incorrect results against this object. Consider repairing the mesh (e.g. with MeshLab or Blender) so "
    "it is watertight.";
const char* const kHalfNotClosed =
    "The imported fixture mesh could not be sewn into a closed solid. The mould cut uses this as the blank \u2014 "
    "results against an open shell will be unreliable. Consider repairing the mesh so it is watertight before "
    "using it as a fixture.";

// ASCII STL of a box; `dropTop` leaves out the two +Y triangles so the shell is open.
std::string BoxStl(float x0, float y0, float z0, float x1, float y1, float z1, bool dropTop = false) {
    // dropTop works by stopping two triangles before the end of the index list, so it relies on
    // testmesh::Box putting the +Y face last. With 36 indices the loop writes 12 triangles, or 10
    // when the top is dropped.
    const testmesh::Mesh m = testmesh::Box(x0, y0, z0, x1, y1, z1);
    std::ostringstream out;
    // The classic locale keeps the decimal point a full stop. Under a global locale with decimal
    // commas the vertex lines could not be read as STL.
    out.imbue(std::locale::classic());
    out << "solid box\n";
    const size_t triangles = m.indices.size() / 3 - (dropTop ? 2 : 0);
    for (size_t t = 0; t < triangles; ++t) {
        // A zero normal is the usual STL way of leaving the reader to derive it from the vertex
        // order.
        out << " facet normal 0 0 0\n  outer loop\n";
        for (int k = 0; k < 3; ++k) {
            // STL has no shared vertices, so each corner is written out again for every triangle
            // that uses it: a closed box has 36 vertex lines for 8 distinct points, and joining
            // them is left to the import.
            const size_t v = m.indices[t * 3 + k];
            out << "   vertex " << m.positions[v * 3] << " " << m.positions[v * 3 + 1] << " " << m.positions[v * 3 + 2]
                << "\n";
        }
        out << "  endloop\n endfacet\n";
    }
    out << "endsolid box\n";
    return out.str();
}

class ImportPipelineTest : public ViewportTest {
protected:
    testsupport::TempDir dir;
    guitest::MessageRecorder messages;
    ProjectSession hiddenSession;  // outlives the hidden frame, which goes at the next idle
};

TEST_F(ImportPipelineTest, FailuresShowTheReadersTextAndLeaveTheSceneUnchanged) {
    const std::string iges = dir.File("half.iges");
    testsupport::WriteTextFile(iges, "not read anyway\n");
    const std::string corrupt = dir.File("broken.stl");
    testsupport::WriteTextFile(corrupt, "this is not an STL file at all\n");

    struct Case {
        const char* name;
        std::string path;
        bool half;
    };
    const Case cases[] = {{"unsupported extension as a part", iges, false},
                          {"unsupported extension as a half", iges, true},
                          {"corrupt STL", corrupt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        if (c.half)
            ImportFixtureHalf(canvas, c.path, HalfTransform{});
        else
            ImportModel(canvas, c.path);
        ASSERT_EQ(messages.messages.size(), 1u);
        const std::string expected = LoadModelFile(c.path, 0.05, 0.5).outcome.error();
        ASSERT_FALSE(expected.empty());
        // The reader's text, naming the file.
        EXPECT_EQ(messages.messages[0].text, expected + "\n\nFile: " + c.path);
        EXPECT_EQ(messages.messages[0].caption, "Import failed");
        EXPECT_EQ(messages.messages[0].style, wxOK | wxICON_ERROR);
        EXPECT_TRUE(canvas->models.empty());
        EXPECT_TRUE(canvas->halves.empty());
    }
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text.rfind("STL", 0), 0u) << messages.messages[0].text;
}

TEST_F(ImportPipelineTest, MeshesThatDoNotSewIntoOneSolidAreImportedWithTheirWarning) {
    // Two separate closed boxes are two solids and import quietly (a family of parts).
    const std::string family = dir.File("two_boxes.stl");
    // Two complete "solid" blocks in one file are read as a single model. The boxes are 20 apart
    // in x (-10 to 10), so they share no vertices that could be joined.
    testsupport::WriteTextFile(family, BoxStl(-30, -10, -10, -10, 10, 10) + BoxStl(10, -10, -10, 30, 10, 10));
    ImportModel(canvas, family);
    ASSERT_EQ(canvas->models.size(), 1u);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(canvas->models[0].hasSolid);
    // Emptying the list puts the next part at index 0 again. The message list needs no clearing,
    // as the quiet import added nothing to it.
    canvas->models.clear();

    // A closed box beside an open one: the whole is not closed.
    const std::string open = dir.File("two_shells.stl");
    testsupport::WriteTextFile(open, BoxStl(-30, -10, -10, -10, 10, 10) + BoxStl(10, -10, -10, 30, 10, 10, true));

    // From here on the messages accumulate: this part gives index 0, the same file as a half gives
    // index 1, and the holed box gives index 2.
    ImportModel(canvas, open);
    ASSERT_EQ(canvas->models.size(), 1u);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Non-manifold mesh");
    EXPECT_EQ(messages.messages[0].text, ImportMessageText(open, kPartNotClosed));
    EXPECT_EQ(messages.messages[0].style, wxOK | wxICON_WARNING);
    // The warning does not stop the import: the object is in the scene with a mesh that can be
    // drawn.
    EXPECT_TRUE(canvas->MeshOf(canvas->models[0]).Drawable());

    ImportFixtureHalf(canvas, open, HalfTransform{});
    ASSERT_EQ(canvas->halves.size(), 1u);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].caption, "Non-manifold mesh");
    EXPECT_EQ(messages.messages[1].text, ImportMessageText(open, kHalfNotClosed));
    EXPECT_EQ(messages.messages[1].style, wxOK | wxICON_WARNING);

    // One shell with a hole still wraps into a solid, but it is not watertight: the user is warned.
    const std::string holed = dir.File("open_box.stl");
    testsupport::WriteTextFile(holed, BoxStl(-10, 0, -10, 10, 20, 10, /*dropTop=*/true));
    ImportModel(canvas, holed);
    // Two parts, because the open pair imported above is still in models, while the half went into
    // its own list.
    ASSERT_EQ(canvas->models.size(), 2u);
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages[2].caption, "Non-manifold mesh");
    EXPECT_EQ(messages.messages[2].text, ImportMessageText(holed, kPartNotClosed));
}

TEST_F(ImportPipelineTest, HalfGetsTheFixturePlacementAndTheOutline) {
    const std::string box = dir.File("half.stl");
    testsupport::WriteTextFile(box, BoxStl(-60, 0, -60, 60, 40, 60));
    // Scaling by 0.5 turns the 120 x 40 x 120 box into 60 x 20 x 60, and the shift by -20 puts it
    // at y -20..0. The quarter turn does not alter the square footprint, so the outline corners
    // lie at x 5 ± 30 and z 7 ± 30, that is x -25 or 35 and z -23 or 37.
    HalfTransform t;
    t.position_x = 5.0;
    t.position_y = -20.0;
    t.position_z = 7.0;
    t.rotation_x = 0.0;
    t.rotation_y = 90.0;
    t.rotation_z = 0.0;
    t.scale = 0.5;
    ImportFixtureHalf(canvas, box, t);
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(canvas->halves.size(), 1u);
    const ModelObject& half = canvas->halves[0];
    EXPECT_EQ(half.path, box);
    EXPECT_FLOAT_EQ(half.placement.posX, 5.0f);
    EXPECT_FLOAT_EQ(half.placement.posY, -20.0f);
    EXPECT_FLOAT_EQ(half.placement.posZ, 7.0f);
    EXPECT_FLOAT_EQ(half.placement.yaw, 90.0f);
    EXPECT_FLOAT_EQ(half.placement.scale, 0.5f);
    EXPECT_TRUE(half.hasSolid);
    EXPECT_TRUE(canvas->MeshOf(half).Drawable());
    EXPECT_EQ(half.positions.size(), 8u * 3u);  // the CPU mesh is the welded input, not the split one
    // The half spans y -20..0 after placement: its top face lies on the parting plane.
    ASSERT_EQ(canvas->partingOutline.size(), 4u);
    for (const auto& [x, z] : canvas->partingOutline) {
        EXPECT_NEAR(std::abs(x - 5.0f), 30.0f, 1e-3f);
        EXPECT_NEAR(std::abs(z - 7.0f), 30.0f, 1e-3f);
    }
    // The first import frames the camera on the scene.
    EXPECT_NEAR(canvas->camera.target.x, 5.0f, 1e-3f);
    // The middle of the placed half: (-20 + 0) / 2 = -10.
    EXPECT_NEAR(canvas->camera.target.y, -10.0f, 1e-3f);
    EXPECT_NEAR(canvas->camera.target.z, 7.0f, 1e-3f);
    EXPECT_LT(canvas->camera.distance, 200.0f);

    // Importing the same file twice adds two objects; the second half also joins the framing
    // because the camera was not moved in between.
    ImportFixtureHalf(canvas, box, HalfTransform{});
    ASSERT_EQ(canvas->halves.size(), 2u);
    // The second half has the default transform and spans y 0..40, the first spans -20..0, so the
    // common centre is (-20 + 40) / 2 = 10.
    EXPECT_NEAR(canvas->camera.target.y, 10.0f, 1e-3f);  // bounds y -20..40
}

TEST_F(ImportPipelineTest, ImportBeforeTheWindowIsShownUploadsAtTheFirstFrame) {
    const std::string box = dir.File("part.stl");
    testsupport::WriteTextFile(box, BoxStl(-10, 0, -10, 10, 20, 10));
    auto* hiddenFrame = new wxFrame(nullptr, wxID_ANY, "not shown");
    auto* hidden = new GLCanvas(hiddenFrame, hiddenSession.Doc());
    ImportModel(hidden, box);
    ASSERT_EQ(hidden->models.size(), 1u);
    EXPECT_FALSE(hidden->MeshOf(hidden->models[0]).Drawable());
    hiddenFrame->SetClientSize(200, 150);
    hiddenFrame->Show();
    guitest::Pump(200);
    ASSERT_TRUE(hidden->MakeCurrent());
    hidden->InitGLOnce();
    hidden->RenderFrame();
    EXPECT_TRUE(hidden->MeshOf(hidden->models[0]).Drawable());
    const wxSize size = hidden->GetClientSize();
    EXPECT_EQ(hidden->PickModel(size.x / 2, size.y / 2), 0);  // framed on the part
    hiddenFrame->Destroy();
    guitest::Pump(50);
}

TEST_F(ImportPipelineTest, RealClosedModelImportsQuietly) {
    // A small closed binary STL (704 triangles, below any simplification target).
    REQUIRE_MODEL(path, "angle_block.STL");
    ImportModel(canvas, path);
    // The streamed messages[0] is evaluated only if the check fails, which means the list has an
    // entry, so an empty vector is not indexed.
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    ASSERT_EQ(canvas->models.size(), 1u);
    EXPECT_TRUE(canvas->MeshOf(canvas->models[0]).Drawable());
    EXPECT_TRUE(canvas->models[0].hasSolid);
    const wxSize size = canvas->GetClientSize();
    EXPECT_EQ(canvas->PickModel(size.x / 2, size.y / 2), 0);
}

}  // namespace

TEST_F(ImportPipelineTest, MessagesComeAfterTheProgressDialogIsClosed) {
    const std::string corrupt = dir.File("empty.stl");
    testsupport::WriteTextFile(corrupt, "solid nothing\nendsolid nothing\n");
    const std::string open = dir.File("open_box.stl");
    testsupport::WriteTextFile(open, BoxStl(-10, 0, -10, 10, 20, 10, /*dropTop=*/true));
    // The windows still on screen when each message is shown.
    std::vector<std::string> shownAtMessage;
    // This handler answers in place of a real message box. It captures the local vector by
    // reference, so it has to be removed before the test returns.
    SetMessageHandler([&](const std::string& text, const std::string&, long, wxWindow*) {
        std::string dialogs;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && window->GetLabel().StartsWith("Importing"))
                dialogs += std::string(window->GetLabel().utf8_str()) + ";";
        // Titles of open progress windows go before the bar and the message after it. An entry
        // that starts with "|" therefore means that no such window was on screen.
        shownAtMessage.push_back(dialogs + "|" + text);
        return static_cast<int>(wxOK);
    });
    ImportModel(canvas, corrupt);
    ImportFixtureHalf(canvas, corrupt, HalfTransform{});
    ImportModel(canvas, open);
    SetMessageHandler({});
    // One message per import: the empty solid fails as a part and as a half, and the open box
    // brings its warning.
    ASSERT_EQ(shownAtMessage.size(), 3u);
    for (const std::string& entry : shownAtMessage) {
        EXPECT_EQ(entry.rfind("|", 0), 0u) << "a progress dialog was still open: " << entry;
        EXPECT_NE(entry.find("File: "), std::string::npos) << entry;
    }
    EXPECT_NE(shownAtMessage[0].find(corrupt), std::string::npos);
    EXPECT_NE(shownAtMessage[2].find(open), std::string::npos);
}

namespace {

// Counts the progress dialogs that handle any event (they size, show and paint themselves when
// they come up) while it lives.
class ProgressDialogCounter : public wxEventFilter {
public:
    ProgressDialogCounter() { wxEvtHandler::AddFilter(this); }
    ~ProgressDialogCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (window && dynamic_cast<wxProgressDialog*>(wxGetTopLevelParent(window))) seen.insert(wxGetTopLevelParent(window));
        return Event_Skip;
    }
    std::set<wxObject*> seen;
};

}  // namespace

// A fixture's halves load in a moment: opening a fixture must not flash a dialog per half. A part
// keeps its dialog (its Cancel button is the way out of a long import).
TEST_F(ImportPipelineTest, QuickHalfLoadsShowNoProgressDialog) {
    const std::string box = dir.File("block.stl");
    testsupport::WriteTextFile(box, BoxStl(-10, 0, -10, 10, 20, 10));
    {
        ProgressDialogCounter counter;
        ImportFixtureHalf(canvas, box, HalfTransform{});
        EXPECT_TRUE(counter.seen.empty()) << "a dialog came up for a half that loads at once";
    }
    ASSERT_EQ(canvas->halves.size(), 1u);
    {
        ProgressDialogCounter counter;
        ImportModel(canvas, box);
        EXPECT_EQ(counter.seen.size(), 1u) << "the part's dialog is what shows the counter works";
    }
    EXPECT_EQ(canvas->models.size(), 1u);
    EXPECT_TRUE(messages.messages.empty());
}
