// Align Face and Align Midplane through the canvas's mouse and key handling, their face
// highlights, and patterns whose copies are drawn and picked like any part.
#include <cmath>

#include "ViewportTestSupport.h"

namespace {
using namespace vptest;

class AlignToolsTest : public ViewportTest {
protected:
    void SetUp() override {
        ViewportTest::SetUp();
        if (HasFatalFailure()) return;
        canvas->onSceneEdited = [this] { ++sceneEdits; };
        canvas->camera.target = {0, 0, 0};
        canvas->camera.distance = 260.0f;
    }
    void Mouse(wxEventType type, wxPoint at, bool left = false, bool right = false) {
        wxMouseEvent e(type);
        e.SetEventObject(canvas);
        e.SetId(canvas->GetId());
        e.m_x = at.x;
        e.m_y = at.y;
        e.m_leftDown = left;
        e.m_rightDown = right;
        canvas->GetEventHandler()->ProcessEvent(e);
    }
    void Click(wxPoint at) {
        Mouse(wxEVT_LEFT_DOWN, at, true);
        Mouse(wxEVT_LEFT_UP, at);
    }
    void RightClick(wxPoint at) {
        Mouse(wxEVT_RIGHT_DOWN, at, false, true);
        Mouse(wxEVT_RIGHT_UP, at);
    }
    // Two motion events: the first after a press only records the position.
    void Hover(wxPoint at) {
        Mouse(wxEVT_MOTION, at);
        Mouse(wxEVT_MOTION, at);
    }
    bool IsPartColour(Pixel p) { return Difference(p, kBackground) > 0.15f && std::abs(p.r - p.g) < 0.05f; }

    int sceneEdits = 0;
};

constexpr int kPlusX = 6, kPlusY = 10;

TEST_F(AlignToolsTest, AlignedPartSeenFromTheSideHangsBelowTheParting) {
    AddBox(canvas, canvas->models, -20, 0, -10, 20, 20, 10);
    // A vent in the middle of the +X face stays on the part.
    Vent vent;
    vent.parentIndex = 0;
    vent.localPosX = 20.0f;
    vent.localPosY = 10.0f;
    vent.localNormalX = 1.0f;
    vent.localNormalZ = 0.0f;
    canvas->features.vents.push_back(vent);
    canvas->UpdateAttachedFeatures(0);
    canvas->SetMode(InteractionMode::AlignFace);
    // Seen from above, in front and from the right, click the +X side face.
    canvas->camera.yawDeg = -120.0f;
    canvas->camera.pitchDeg = -30.0f;
    const wxPoint side = Project(canvas, {20, 10, 0});
    const TriangleHit hit = canvas->PickTriangle(side.x, side.y);
    ASSERT_EQ(hit.model, 0);
    ASSERT_TRUE(hit.triangle == kPlusX || hit.triangle == kPlusX + 1) << hit.triangle;
    Click(side);
    EXPECT_EQ(sceneEdits, 1);
    EXPECT_EQ(canvas->GetMode(), InteractionMode::AlignFace);  // more faces can be clicked
    EXPECT_NEAR(canvas->models[0].placement.roll, 90.0f, 1e-3f);
    ASSERT_EQ(canvas->features.vents.size(), 1u);
    EXPECT_NEAR(canvas->features.vents[0].posX, 20.0f, 1e-3f);
    EXPECT_NEAR(canvas->features.vents[0].posY, 0.0f, 1e-3f);
    EXPECT_NEAR(canvas->features.vents[0].posZ, 0.0f, 1e-3f);
    EXPECT_NEAR(canvas->features.vents[0].normalY, 1.0f, 1e-5f);  // the face now points up

    // Side view along -Z: the box now spans x 10..30 and y -40..0.
    canvas->camera.yawDeg = -90.0f;
    canvas->camera.pitchDeg = 0.0f;
    canvas->camera.target = {0, -20, 0};
    canvas->SetMode(InteractionMode::Idle);
    Render();
    EXPECT_TRUE(IsPartColour(At(Project(canvas, {20, -20, 10}))));
    EXPECT_TRUE(IsPartColour(At(Project(canvas, {12, -36, 10}))));
    EXPECT_LT(Difference(At(Project(canvas, {20, 12, 10})), kBackground), 0.02f);    // above the plane
    EXPECT_LT(Difference(At(Project(canvas, {-10, -20, 10})), kBackground), 0.02f);  // where it stood
    EXPECT_LT(Difference(At(Project(canvas, {20, -46, 10})), kBackground), 0.02f);   // below its new bottom
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AlignToolsTest, FaceUnderThePointerIsHighlightedUntilThePointerLeavesIt) {
    AddBox(canvas, canvas->models, -20, 0, -20, 20, 20, 20);
    canvas->camera.target = {0, 20, 0};
    canvas->camera.pitchDeg = -60.0f;
    canvas->SetMode(InteractionMode::AlignFace);
    const wxPoint top = Project(canvas, {0, 20, 0});
    Hover(top);
    Render();
    const auto [model, triangle] = canvas->HoverFace();
    EXPECT_EQ(model, 0);
    EXPECT_TRUE(triangle == kPlusY || triangle == kPlusY + 1) << triangle;
    EXPECT_EQ(canvas->GetGLObjects().faceHighlights[1].vertexCount, 6);  // the whole top face
    const Pixel lit = At(Project(canvas, {12, 20, 12}));
    EXPECT_LT(Difference(lit, {0.18f, 0.18f, 0.18f}), 2.0f / 255.0f);

    Hover({2, 2});  // off the part
    Render();
    EXPECT_EQ(canvas->HoverFace().first, -1);
    EXPECT_TRUE(IsPartColour(At(Project(canvas, {12, 20, 12}))));

    Hover(top);
    Render();
    EXPECT_EQ(canvas->HoverFace().first, 0);
    canvas->SetMode(InteractionMode::Idle);  // leaving the mode forgets the hover face
    EXPECT_EQ(canvas->HoverFace().first, -1);
    EXPECT_EQ(canvas->GetGLObjects().faceHighlights[1].vertexCount, 0);
    EXPECT_EQ(sceneEdits, 0);
}

// Two treads of a staircase (y = 10 and y = 20) joined by a riser, uploaded without normals.
ModelObject& AddStaircase(GLCanvas* canvas) {
    canvas->models.emplace_back();
    ModelObject& part = canvas->models.back();
    part.positions = {0,  10, -10, 20, 10, -10, 20, 10, 10, 0,  10, 10,   // tread 1, x 0..20
                      20, 20, -10, 40, 20, -10, 40, 20, 10, 20, 20, 10};  // tread 2, x 20..40
    part.indices = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6, 1, 2, 7, 1, 7, 4};
    return part;
}

TEST_F(AlignToolsTest, MidplaneFirstFaceRightClickOtherPartAndEscape) {
    AddStaircase(canvas);
    AddBox(canvas, canvas->models, -60, 0, -10, -30, 20, 10);
    canvas->camera.target = {0, 10, 0};
    canvas->camera.yawDeg = -90.0f;
    canvas->camera.pitchDeg = -50.0f;
    canvas->SetMode(InteractionMode::AlignMidplane);
    const wxPoint lower = Project(canvas, {10, 10, 0}), upper = Project(canvas, {30, 20, 0});
    const wxPoint other = Project(canvas, {-45, 20, 0});

    Click(lower);
    ASSERT_TRUE(canvas->FirstFaceChosen());
    EXPECT_EQ(canvas->FirstFaceModel(), 0);
    EXPECT_EQ(canvas->GetGLObjects().faceHighlights[0].vertexCount, 6);
    Hover(other);  // the hover highlight moves to the other part; the first face shows in orange
    Render();
    const Pixel first = At(Project(canvas, {5, 10, 5}));
    EXPECT_LT(Difference(first, {1.0f, 0.75f, 0.2f}), 2.0f / 255.0f);

    RightClick(other);  // cancels the first face, keeps the mode
    EXPECT_FALSE(canvas->FirstFaceChosen());
    EXPECT_EQ(canvas->GetMode(), InteractionMode::AlignMidplane);
    EXPECT_EQ(canvas->GetGLObjects().faceHighlights[0].vertexCount, 0);

    Click(lower);
    Click(other);  // a face of another part: nothing happens
    EXPECT_TRUE(canvas->FirstFaceChosen());
    EXPECT_EQ(sceneEdits, 0);
    EXPECT_FLOAT_EQ(canvas->models[1].placement.posY, 0.0f);

    Click(upper);  // the second tread: the plane halfway between them lands on y = 0
    EXPECT_FALSE(canvas->FirstFaceChosen());
    EXPECT_EQ(sceneEdits, 1);
    EXPECT_NEAR(canvas->models[0].placement.posY, -15.0f, 1e-4f);
    EXPECT_EQ(canvas->GetMode(), InteractionMode::AlignMidplane);

    Click(Project(canvas, {30, 5, 0}));  // the upper tread, now at y = 5
    ASSERT_TRUE(canvas->FirstFaceChosen());
    int released = 0;
    canvas->onReleaseToolToggles = [&released] { ++released; };
    guitest::SendKeyDown(canvas, WXK_ESCAPE);
    EXPECT_EQ(canvas->GetMode(), InteractionMode::Idle);
    EXPECT_FALSE(canvas->FirstFaceChosen());
    EXPECT_EQ(released, 1);
    Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AlignToolsTest, TheFirstFaceFollowsItsPartWhenTheSelectionIsCentred) {
    AddBox(canvas, canvas->models, -20, 0, -20, 20, 20, 20);
    canvas->models[0].placement.posX = 60.0f;
    canvas->camera.target = {30, 20, 0};
    canvas->camera.yawDeg = -90.0f;
    canvas->camera.pitchDeg = -60.0f;
    canvas->SetMode(InteractionMode::AlignMidplane);
    Click(Project(canvas, {60, 20, 0}));
    ASSERT_TRUE(canvas->FirstFaceChosen());
    canvas->selection = {0};
    canvas->CenterSelection();  // Center keeps the tool and its chosen face
    EXPECT_EQ(canvas->GetMode(), InteractionMode::AlignMidplane);
    EXPECT_TRUE(canvas->FirstFaceChosen());
    EXPECT_FLOAT_EQ(canvas->models[0].placement.posX, 0.0f);
    canvas->selection.clear();
    Hover({2, 2});
    Render();
    EXPECT_LT(Difference(At(Project(canvas, {5, 20, 5})), {1.0f, 0.75f, 0.2f}), 2.0f / 255.0f);
    EXPECT_GT(Difference(At(Project(canvas, {65, 20, 5})), {1.0f, 0.75f, 0.2f}), 0.2f);
}

TEST_F(AlignToolsTest, DeletingAPartForgetsTheChosenFace) {
    AddBox(canvas, canvas->models, -20, 0, -20, 20, 20, 20);
    canvas->camera.pitchDeg = -60.0f;
    canvas->SetMode(InteractionMode::AlignMidplane);
    Click(Project(canvas, {0, 20, 0}));
    ASSERT_TRUE(canvas->FirstFaceChosen());
    canvas->selection = {0};
    guitest::SendKeyDown(canvas, WXK_DELETE);
    EXPECT_TRUE(canvas->models.empty());
    EXPECT_FALSE(canvas->FirstFaceChosen());
    Render();  // no stale face to draw or hover
    EXPECT_EQ(canvas->HoverFace().first, -1);
}

TEST_F(AlignToolsTest, FourCopiesOfACircularPatternAreDrawnAndEachCanBeSelected) {
    AddBox(canvas, canvas->models, -10, 0, -10, 10, 20, 10);
    canvas->models[0].placement.posX = 50.0f;
    canvas->selection = {0};
    canvas->CircularPattern(4, false, 0.0f, true);
    ASSERT_EQ(canvas->models.size(), 4u);
    EXPECT_EQ(sceneEdits, 1);
    EXPECT_EQ(canvas->selection, std::vector<int>{0});
    for (const ModelObject& m : canvas->models) EXPECT_TRUE(canvas->MeshOf(m).Drawable());

    canvas->camera.target = {0, 0, 0};
    canvas->camera.pitchDeg = -70.0f;
    canvas->camera.yawDeg = 90.0f;
    const Vec3 centres[] = {{50, 20, 0}, {0, 20, 50}, {-50, 20, 0}, {0, 20, -50}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const wxPoint at = Project(canvas, centres[i]);
        EXPECT_EQ(canvas->PickModel(at.x, at.y), i);
        Click(at);
        EXPECT_EQ(canvas->selection, std::vector<int>{i});
    }
    Render();
    EXPECT_TRUE(IsPartColour(At(Project(canvas, {0, 20, -50}))));

    // Two selected parts: the message, and nothing else.
    guitest::MessageRecorder messages;
    canvas->selection = {0, 1};
    canvas->GridPattern(2, 2, false, false, false, 0, 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Pattern requires exactly one object to be selected.");
    EXPECT_EQ(messages.messages[0].caption, "Grid Pattern");
    EXPECT_EQ(messages.messages[0].style, static_cast<long>(wxOK | wxICON_INFORMATION));
    EXPECT_EQ(canvas->models.size(), 4u);
    EXPECT_EQ(sceneEdits, 1);
}

}  // namespace
