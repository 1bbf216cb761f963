// Keyboard focus of the viewport, and which imports frame the camera automatically.
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "ViewportTestSupport.h"

namespace {
using namespace vptest;

bool SendPlain(GLCanvas* canvas, wxEventType type, wxPoint at) {
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.SetId(canvas->GetId());
    event.m_x = at.x;
    event.m_y = at.y;
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    event.m_middleDown = type == wxEVT_MIDDLE_DOWN;
    event.m_rightDown = type == wxEVT_RIGHT_DOWN;
    if (type == wxEVT_MOUSEWHEEL) {
        event.m_wheelRotation = 120;
        event.m_wheelDelta = 120;
    }
    canvas->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
}

// The viewport beside a text field and a button, as in the main window's left panel.
class FocusTest : public ViewportTest {
protected:
    void SetUp() override {
        ViewportTest::SetUp();
        if (HasFatalFailure()) return;
        text = new wxTextCtrl(frame, wxID_ANY, "12.5");
        button = new wxButton(frame, wxID_ANY, "Tool");
        frame->GetSizer()->Add(text, 0, wxEXPAND);
        frame->GetSizer()->Add(button, 0);
        frame->Layout();
        guitest::Pump(100);
    }
    // Moves the focus to `window` and waits until the toolkit reports it there.
    void FocusOn(wxWindow* window) {
        window->SetFocus();
        guitest::Pump(50);
        ASSERT_EQ(wxWindow::FindFocus(), window);
    }
    wxTextCtrl* text = nullptr;
    wxButton* button = nullptr;
};

TEST_F(FocusTest, ClicksDragsAndWheelTurnsTakeTheFocus) {
    const wxPoint inside(100, 100);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MOUSEWHEEL}) {
        SCOPED_TRACE(type);
        FocusOn(text);
        if (HasFatalFailure()) return;
        SendPlain(canvas, type, inside);
        guitest::Pump(50);
        EXPECT_EQ(wxWindow::FindFocus(), canvas);
        if (canvas->HasCapture()) canvas->ReleaseMouse();
        // Ends the press so that the next round starts without buttons held.
        if (type == wxEVT_LEFT_DOWN) SendPlain(canvas, wxEVT_LEFT_UP, inside);
        if (type == wxEVT_MIDDLE_DOWN) SendPlain(canvas, wxEVT_MIDDLE_UP, inside);
        if (type == wxEVT_RIGHT_DOWN) SendPlain(canvas, wxEVT_RIGHT_UP, inside);
    }
}

TEST_F(FocusTest, EnteringTakesTheFocusExceptFromATextField) {
    FocusOn(button);
    if (HasFatalFailure()) return;
    SendPlain(canvas, wxEVT_ENTER_WINDOW, {10, 10});
    guitest::Pump(50);
    EXPECT_EQ(wxWindow::FindFocus(), canvas) << "entering the viewport takes the focus from a button";

    // While the user types in a text field, passing over the viewport leaves the keys there.
    FocusOn(text);
    if (HasFatalFailure()) return;
    SendPlain(canvas, wxEVT_ENTER_WINDOW, {10, 10});
    guitest::Pump(50);
    EXPECT_EQ(wxWindow::FindFocus(), text);
}

TEST_F(FocusTest, FWorksOnceThePointerIsOverTheViewportWithoutAClick) {
    // A real pointer move through the display server enters the viewport.
    AddBox(canvas, canvas->models, 200, 0, 200, 240, 20, 240);
    FocusOn(button);
    if (HasFatalFailure()) return;
    wxUIActionSimulator sim;
    const wxPoint target = canvas->ClientToScreen(wxPoint(200, 150));
    sim.MouseMove(target.x - 300, target.y);  // outside the canvas first, so that it is entered
    guitest::Pump(50);
    sim.MouseMove(target);
    guitest::Pump(100);
    if (wxGetMousePosition() != target) GTEST_SKIP() << "the display does not let tests move the pointer";
    ASSERT_EQ(wxWindow::FindFocus(), canvas);
    // The toolkit hands a key press to the window with the focus.
    EXPECT_FALSE(guitest::SendKeyDown(wxWindow::FindFocus(), 'F'));
    EXPECT_NEAR(canvas->camera.target.x, 220.0f, 1e-3f) << "F framed the part";
    EXPECT_NEAR(canvas->camera.target.z, 220.0f, 1e-3f);
}

// Imports in the order of a session: the two halves at start-up, then parts.
class FramingTest : public ViewportTest {
protected:
    void ImportHalf(float y0, float y1) {
        const bool empty = canvas->models.empty() && canvas->halves.empty();
        AddBox(canvas, canvas->halves, -60, y0, -60, 60, y1, 60);
        canvas->NoteImported(empty);
    }
    void ImportPart(float x0, float x1) {
        const bool empty = canvas->models.empty() && canvas->halves.empty();
        AddBox(canvas, canvas->models, x0, 0, -10, x1, 20, 10);
        canvas->NoteImported(empty);
    }
    Vec3 Target() const { return canvas->camera.target; }
};

TEST_F(FramingTest, StartUpHalvesAndTheFirstPartAreFramedLaterImportsKeepTheCamera) {
    ImportHalf(0, 40);
    EXPECT_NEAR(Target().y, 20.0f, 1e-3f);  // half A alone
    ImportHalf(-40, 0);
    EXPECT_NEAR(Target().y, 0.0f, 1e-3f);  // both halves
    const float halvesDistance = canvas->camera.distance;

    ImportPart(100, 300);  // the first part: framed with the halves
    EXPECT_NEAR(Target().x, 120.0f, 1e-3f);
    EXPECT_GT(canvas->camera.distance, halvesDistance);

    // Later parts leave the camera where it is, with or without the user having touched it.
    const OrbitCamera before = canvas->camera;
    ImportPart(400, 500);
    EXPECT_EQ(Target().x, before.target.x);
    EXPECT_EQ(canvas->camera.distance, before.distance);

    // The user arranges parts by dragging; the next import still keeps the camera.
    const wxPoint at = Project(canvas, {200, 20, 0});
    guitest::SendMouse(canvas, wxEVT_LEFT_DOWN, at.x, at.y);
    ASSERT_EQ(canvas->selection, (std::vector<int>{0}));
    guitest::SendMouse(canvas, wxEVT_MOTION, at.x, at.y, true);
    guitest::SendMouse(canvas, wxEVT_MOTION, at.x + 20, at.y, true);
    guitest::SendMouse(canvas, wxEVT_LEFT_UP, at.x + 20, at.y);
    ASSERT_NE(canvas->models[0].placement.posX, 0.0f) << "the part was dragged";
    ImportPart(600, 700);
    EXPECT_EQ(Target().x, before.target.x);
    EXPECT_EQ(canvas->camera.distance, before.distance);

    // F frames everything on demand.
    canvas->selection.clear();
    guitest::SendKeyDown(canvas, 'F');
    EXPECT_GT(Target().x, 300.0f);
}

TEST_F(FramingTest, NavigatingBeforeTheFirstPartKeepsTheUsersView) {
    ImportHalf(0, 40);
    ImportHalf(-40, 0);
    SendPlain(canvas, wxEVT_MOUSEWHEEL, {10, 10});  // the user zooms
    const Vec3 target = Target();
    const float distance = canvas->camera.distance;
    ImportPart(100, 300);
    EXPECT_EQ(Target().x, target.x);
    EXPECT_EQ(canvas->camera.distance, distance);
}

TEST_F(FramingTest, AClearedSceneFramesItsFirstImportAgain) {
    ImportPart(0, 40);
    ImportPart(400, 440);
    EXPECT_NEAR(Target().x, 20.0f, 1e-3f);
    canvas->ClearScene();
    ImportPart(1000, 1040);
    EXPECT_NEAR(Target().x, 1020.0f, 1e-3f);
}

}  // namespace
