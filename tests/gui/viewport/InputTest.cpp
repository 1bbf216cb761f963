/*
 * Feeds synthetic mouse and key events to the canvas and checks the selection, placements, camera
 * and undo history that result. The helpers hand events straight to the canvas's event handler, so
 * the effect is complete when they return and no event loop has to run. Their result is the
 * event's skipped flag: true means the canvas left the event to others. A drag takes a press, a
 * first motion that only sets the reference point, further motions whose differences count, and a
 * release. The expected numbers build on a starting view with distance 250 and yaw -90, and on two
 * parts centred at x -40 and 40.
 */
#include <cmath>
#include <cstring>

#include "ViewportTestSupport.h"

namespace {
using namespace vptest;

// State of the buttons and modifiers during one event, filled by position: {false, true} is the
// middle button, {true, false, false, true} is left with Ctrl. In a release event the button that
// went up is already false.
struct Buttons {
    bool left = false, middle = false, right = false;
    bool ctrl = false, shift = false;
};

class InputTest : public TwoPartsTest {
protected:
    void SetUp() override {
        TwoPartsTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the next line could use a canvas that was not set up.
        if (HasFatalFailure()) return;
        canvas->ResetHistory();  // the two parts are the saved starting scene
        // Hooked up last, so edits made while building the scene are not counted.
        canvas->onSceneEdited = [this] { ++sceneEdits; };
    }

    bool Mouse(wxEventType type, wxPoint at, Buttons b = {}) {
        wxMouseEvent e(type);
        e.SetEventObject(canvas);
        e.SetId(canvas->GetId());
        e.m_x = at.x;
        e.m_y = at.y;
        e.m_leftDown = b.left;
        e.m_middleDown = b.middle;
        e.m_rightDown = b.right;
        e.SetControlDown(b.ctrl);
        e.SetShiftDown(b.shift);
        canvas->GetEventHandler()->ProcessEvent(e);
        return e.GetSkipped();
    }
    // A press and release at the same point with no motion in between, so it cannot turn into a
    // drag. Ctrl stays down for both events.
    void Click(wxPoint at, bool ctrl = false) {
        Mouse(wxEVT_LEFT_DOWN, at, {true, false, false, ctrl});
        Mouse(wxEVT_LEFT_UP, at, {false, false, false, ctrl});
    }
    // Returns whether the canvas let the key propagate.
    bool Key(int code, int modifiers = wxMOD_NONE) {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.SetEventObject(canvas);
        e.m_keyCode = code;
        // The modifiers are bit flags, so Ctrl and Shift can be combined in one argument.
        e.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
        e.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
        canvas->GetEventHandler()->ProcessEvent(e);
        return e.GetSkipped();
    }
    // A point in the middle of the part's top face, projected with the current camera. It has to
    // be computed again after the camera moves, and it ignores the placement, so it does not
    // follow a part that was dragged.
    wxPoint PartCentre(int i) { return Project(canvas, {i == 0 ? -40.0f : 40.0f, 20.0f, 0.0f}); }

    int sceneEdits = 0;
};

TEST_F(InputTest, ClickSelectsCtrlClickToggles) {
    Click(PartCentre(1));
    EXPECT_EQ(canvas->selection, (std::vector<int>{1}));
    Click(PartCentre(0), true);
    // The selection keeps the order of the clicks and is not sorted by index.
    EXPECT_EQ(canvas->selection, (std::vector<int>{1, 0}));
    Click(PartCentre(1));  // a plain click on a selected part keeps the whole selection
    EXPECT_EQ(canvas->selection, (std::vector<int>{1, 0}));
    Click({1, 1}, true);  // Ctrl on empty space changes nothing
    EXPECT_EQ(canvas->selection, (std::vector<int>{1, 0}));
    Click(PartCentre(1), true);
    EXPECT_EQ(canvas->selection, (std::vector<int>{0}));
    Click({1, 1});
    EXPECT_TRUE(canvas->selection.empty());
}

TEST_F(InputTest, LeftDragMovesTheSelectionOnTheGround) {
    const wxPoint start = PartCentre(0);
    // The press itself selects the part, so an unselected part can be dragged in one go.
    Mouse(wxEVT_LEFT_DOWN, start, {true});
    ASSERT_EQ(canvas->selection, (std::vector<int>{0}));
    Mouse(wxEVT_MOTION, {start.x + 30, start.y}, {true});  // the first motion only records
    EXPECT_EQ(canvas->models[0].placement.posX, 0.0f);
    Mouse(wxEVT_MOTION, {start.x + 50, start.y - 10}, {true});
    Mouse(wxEVT_LEFT_UP, {start.x + 50, start.y - 10});
    // World units per pixel at distance 250: 0.0015 * 250 = 0.375. The counted motion is 20 right
    // and 10 up, which gives x 7.5 and z -3.75.
    const float k = 0.0015f * 250.0f;
    EXPECT_NEAR(canvas->models[0].placement.posX, 20.0f * k, 1e-3f);   // right on screen is +X here
    EXPECT_NEAR(canvas->models[0].placement.posZ, -10.0f * k, 1e-3f);  // up on screen is away: -Z
    EXPECT_EQ(canvas->models[0].placement.posY, 0.0f);
    EXPECT_EQ(canvas->models[1].placement.posX, 0.0f);
    // A drag that starts on a part leaves the camera alone; the same drag from empty space would
    // orbit.
    EXPECT_EQ(canvas->camera.yawDeg, -90.0f);
    EXPECT_EQ(sceneEdits, 1);  // the drag is one edit: a generated mould is out of date
    EXPECT_EQ(canvas->History().UndoName(), "Move");
}

TEST_F(InputTest, CtrlZAfterADragRestoresThePlacementAndRedoMovesItAgain) {
    // Copied by value, since the drag changes the part's own placement.
    const Placement before = canvas->models[0].placement;
    const wxPoint start = PartCentre(0);
    Mouse(wxEVT_LEFT_DOWN, start, {true});
    Mouse(wxEVT_MOTION, {start.x + 30, start.y}, {true});
    Mouse(wxEVT_MOTION, {start.x + 70, start.y + 20}, {true});
    Mouse(wxEVT_MOTION, {start.x + 90, start.y + 25}, {true});
    Mouse(wxEVT_LEFT_UP, {start.x + 90, start.y + 25});
    const Placement after = canvas->models[0].placement;
    ASSERT_NE(after.posX, before.posX);
    EXPECT_TRUE(canvas->History().IsModified());

    struct Step {
        const char* what;
        int key, modifiers;
        const Placement& expected;
        bool modified;
    };
    // Undoing back to the scene saved by ResetHistory clears the modified flag, and redoing sets
    // it again. One Ctrl+Z takes back the whole drag, although it consisted of several motions.
    const Step steps[] = {
        {"Ctrl+Z", 'Z', wxMOD_CONTROL, before, false},
        {"Ctrl+Shift+Z", 'Z', wxMOD_CONTROL | wxMOD_SHIFT, after, true},
        {"Ctrl+Z again", 'Z', wxMOD_CONTROL, before, false},
        {"Ctrl+Y", 'Y', wxMOD_CONTROL, after, true},
    };
    for (const Step& step : steps) {
        EXPECT_FALSE(Key(step.key, step.modifiers)) << step.what;
        // The memcmp starts at posX and covers three floats, so it relies on the position members
        // lying next to each other in Placement. Unlike ==, it also tells 0.0 from -0.0.
        const Placement now = canvas->models[0].placement;
        // Bit for bit: the very floats the part had.
        EXPECT_EQ(std::memcmp(&now.posX, &step.expected.posX, sizeof(float) * 3), 0) << step.what;
        EXPECT_EQ(now.posY, step.expected.posY) << step.what;
        EXPECT_EQ(canvas->History().IsModified(), step.modified) << step.what;
    }
    // Nothing is left to redo: the keys change nothing.
    Key('Y', wxMOD_CONTROL);
    EXPECT_FALSE(canvas->History().CanRedo());
    EXPECT_EQ(canvas->models.size(), 2u);
}

TEST_F(InputTest, LeftDragOnEmptySpaceNavigates) {
    struct Case {
        const char* name;
        Buttons buttons;
    };
    const Case cases[] = {{"orbit", {true}},
                          {"pan with Shift", {true, false, false, false, true}},
                          {"zoom with Ctrl", {true, false, false, true, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OrbitCamera before = canvas->camera;
        Mouse(wxEVT_LEFT_DOWN, {1, 1}, c.buttons);
        Mouse(wxEVT_MOTION, {11, 11}, c.buttons);
        Mouse(wxEVT_MOTION, {21, 31}, c.buttons);  // dx 10, dy 20
        // The left button goes up while Shift or Ctrl stays held, as when a user lets go of the
        // mouse first.
        Buttons up = c.buttons;
        up.left = false;
        Mouse(wxEVT_LEFT_UP, {21, 31}, up);
        EXPECT_TRUE(canvas->selection.empty());
        const OrbitCamera& after = canvas->camera;
        if (c.buttons.shift) {
            // Panning shifts the target and keeps the distance; the test leaves the exact
            // direction and amount open.
            EXPECT_GT(Length(after.target - before.target), 0.1f);
            EXPECT_EQ(after.distance, before.distance);
        } else if (c.buttons.ctrl) {
            // With dy 20 the exponent is -0.05 * 20 * 0.08 = -0.08, so the distance drops from 250
            // to about 230.8.
            EXPECT_NEAR(after.distance, before.distance * std::exp(-0.05f * 20.0f * 0.08f), 1e-2f);
        } else {
            // Orbiting turns 0.15 degrees per pixel: dx 10 gives 1.5 of yaw and dy 20 gives 3 of
            // pitch.
            EXPECT_NEAR(after.yawDeg, before.yawDeg + 1.5f, 1e-4f);
            EXPECT_NEAR(after.pitchDeg, before.pitchDeg + 3.0f, 1e-4f);
        }
        // Puts the view back so that the next case starts from the same camera.
        canvas->camera = before;
    }
}

TEST_F(InputTest, PlaceEjectorKeepsTheLeftButtonOffTheCamera) {
    canvas->SetMode(InteractionMode::PlaceEjector);
    const OrbitCamera before = canvas->camera;
    Mouse(wxEVT_LEFT_DOWN, {1, 1}, {true});
    Mouse(wxEVT_MOTION, {11, 11}, {true});
    Mouse(wxEVT_MOTION, {41, 31}, {true});
    Mouse(wxEVT_LEFT_UP, {41, 31});
    EXPECT_EQ(canvas->camera.yawDeg, before.yawDeg);
    EXPECT_EQ(canvas->camera.pitchDeg, before.pitchDeg);
    EXPECT_TRUE(canvas->selection.empty());

    // The middle and right buttons still pan and zoom in this mode. The first motion repeats the
    // press position, so the second one carries the whole difference.
    Mouse(wxEVT_MIDDLE_DOWN, {50, 50}, {false, true});
    Mouse(wxEVT_MOTION, {50, 50}, {false, true});
    Mouse(wxEVT_MOTION, {70, 50}, {false, true});
    Mouse(wxEVT_MIDDLE_UP, {70, 50});
    EXPECT_GT(Length(canvas->camera.target - before.target), 0.1f);

    Mouse(wxEVT_RIGHT_DOWN, {50, 50}, {false, false, true});
    Mouse(wxEVT_MOTION, {50, 50}, {false, false, true});
    Mouse(wxEVT_MOTION, {50, 75}, {false, false, true});  // dragging down brings the eye closer
    Mouse(wxEVT_RIGHT_UP, {50, 75});
    // Dragging 25 pixels down gives 250 * exp(-0.1), about 226.2. Starting from 250 also shows
    // that the pan before it left the distance unchanged.
    EXPECT_NEAR(canvas->camera.distance, 250.0f * std::exp(-0.004f * 25.0f), 1e-2f);
    EXPECT_FALSE(canvas->HasCapture());
}

TEST_F(InputTest, WheelZoomsByNotches) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 240;
    wheel.m_wheelDelta = 120;
    canvas->GetEventHandler()->ProcessEvent(wheel);
    // A rotation of 240 with a delta of 120 is two notches of 0.08 each: 250 * exp(-0.16) is about
    // 213.0.
    EXPECT_NEAR(canvas->camera.distance, 250.0f * std::exp(-0.16f), 1e-2f);
    // A delta of zero gives no notch count, as it would mean dividing by zero, so the distance
    // must stay as it was.
    wxMouseEvent noDelta(wxEVT_MOUSEWHEEL);
    noDelta.m_wheelRotation = 120;
    noDelta.m_wheelDelta = 0;
    canvas->GetEventHandler()->ProcessEvent(noDelta);
    EXPECT_NEAR(canvas->camera.distance, 250.0f * std::exp(-0.16f), 1e-2f);
}

TEST_F(InputTest, KeyboardCommandsOnlyWhereTheyApply) {
    int released = 0;
    canvas->onReleaseToolToggles = [&] { ++released; };

    // Ctrl+A is skipped in a tool mode and selects everything when idle.
    canvas->SetMode(InteractionMode::PlaceVent);
    // True means skipped: the canvas did not take the key.
    EXPECT_TRUE(Key('A', wxMOD_CONTROL));
    EXPECT_TRUE(canvas->selection.empty());
    // Escape leaves the tool and releases the tool buttons.
    EXPECT_FALSE(Key(WXK_ESCAPE));
    EXPECT_EQ(canvas->GetMode(), InteractionMode::Idle);
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(Key(WXK_ESCAPE));  // consumed when idle too, without a call
    EXPECT_EQ(released, 1);

    EXPECT_FALSE(Key('A', wxMOD_CONTROL));
    EXPECT_EQ(canvas->selection, (std::vector<int>{0, 1}));

    // Copy part 1, paste: a new part at the origin, selected alone.
    canvas->models[1].placement.posX = 33.0f;
    // Position and yaw both get values other than zero, so the checks below can tell that pasting
    // resets the first and keeps the second.
    canvas->models[1].placement.yaw = 20.0f;
    canvas->selection = {1};
    EXPECT_FALSE(Key('C', wxMOD_CONTROL));
    EXPECT_FALSE(Key('V', wxMOD_CONTROL));
    ASSERT_EQ(canvas->models.size(), 3u);
    EXPECT_EQ(canvas->models[2].placement.posX, 0.0f);
    EXPECT_EQ(canvas->models[2].placement.yaw, 20.0f);
    EXPECT_TRUE(canvas->MeshOf(canvas->models[2]).Drawable());
    EXPECT_EQ(canvas->selection, (std::vector<int>{2}));
    // Writing to the placement directly bypasses the callback and copying changes nothing in the
    // scene, so the count is 1.
    EXPECT_EQ(sceneEdits, 1);  // the paste

    // Delete works in any mode.
    canvas->SetMode(InteractionMode::PlaceGate);
    // Two indices that are not adjacent, with a survivor between them. Removing part 0 shifts the
    // later parts down by one, so deleting by stale indices would take the wrong part; the posX of
    // 33 identifies the one that must remain.
    canvas->selection = {0, 2};
    EXPECT_FALSE(Key(WXK_DELETE));
    ASSERT_EQ(canvas->models.size(), 1u);
    EXPECT_EQ(canvas->models[0].placement.posX, 33.0f);  // the former part 1
    EXPECT_TRUE(canvas->selection.empty());
    EXPECT_TRUE(Key(WXK_DELETE));  // nothing selected: skipped

    // Ctrl+V outside the idle mode does nothing.
    EXPECT_TRUE(Key('V', wxMOD_CONTROL));
    EXPECT_EQ(canvas->models.size(), 1u);
    EXPECT_TRUE(Key('Q'));
}

TEST_F(InputTest, FFramesTheSceneAndTheFirstImportsFollowUntilTheUserNavigates) {
    EXPECT_FALSE(Key('F'));
    EXPECT_NEAR(canvas->camera.target.x, 0.0f, 1e-3f);
    EXPECT_NEAR(canvas->camera.target.y, 10.0f, 1e-3f);
    // Half the diagonal of the scene's bounds: sqrt(120² + 20² + 40²) / 2 is about 64.03. A sphere
    // of that radius fits a cone with a half angle of 22.5 degrees at a distance of 167.3, and the
    // margin of 1.1 makes it about 184.1.
    const float radius = Length(Vec3{120, 20, 40}) * 0.5f;
    EXPECT_NEAR(canvas->camera.distance, radius / std::sin(22.5f * kDegToRad) * 1.1f, 1e-2f);
    // Both parts are in view after framing.
    EXPECT_EQ(canvas->PickModel(PartCentre(0).x, PartCentre(0).y), 0);
    EXPECT_EQ(canvas->PickModel(PartCentre(1).x, PartCentre(1).y), 1);

    // An import into an empty scene frames it and follows the next import while no part was
    // in the scene yet (here: the two halves at start-up).
    const std::vector<ModelObject> parts = std::move(canvas->models);
    canvas->models.clear();
    AddBox(canvas, canvas->halves, 200, 0, -20, 240, 20, 20);
    // The argument tells whether the scene was empty before the import, which is why it is true
    // here although the box has already been added.
    canvas->NoteImported(true);
    EXPECT_NEAR(canvas->camera.target.x, 220.0f, 1e-3f);
    AddBox(canvas, canvas->halves, -60, -20, -20, -20, 0, 20);
    canvas->NoteImported(false);
    EXPECT_NEAR(canvas->camera.target.x, 90.0f, 1e-3f);  // bounds x -60..240

    // Orbiting turns the view around the target without moving it, so the target stays at x 90.
    Mouse(wxEVT_LEFT_DOWN, {1, 1}, {true});  // the user orbits
    Mouse(wxEVT_MOTION, {2, 2}, {true});
    Mouse(wxEVT_MOTION, {12, 2}, {true});
    Mouse(wxEVT_LEFT_UP, {12, 2});
    canvas->models = parts;
    AddBox(canvas, canvas->models, 400, 0, -20, 440, 20, 20);
    canvas->NoteImported(false);
    // Framing again would have given bounds of x -60..440 and a target at 190.
    EXPECT_NEAR(canvas->camera.target.x, 90.0f, 1e-3f);  // left where the user put it
}

}  // namespace
