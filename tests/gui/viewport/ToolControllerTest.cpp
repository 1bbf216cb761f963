// The viewport's tool controller driven without a window or GL: pointer events in, document steps,
// selection, tool state and previews out. The host looks straight down: pointer (x, y) is the ray
// down through (x mm, z = y mm), and the pick answers from a table.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BoxScene.h"
#include "mould/FeatureKindOps.h"
#include "viewport/ModeHints.h"
#include "viewport/ToolController.h"

namespace {

class FakeHost : public ToolHost {
public:
    int PickModel(int x, int y) override {
        const auto found = picks.find({x, y});
        return found == picks.end() ? -1 : found->second;
    }
    PointerView PointerAt(int x, int y) override {
        PointerView view;
        const auto ray = rays.find({x, y});
        view.ray = ray != rays.end() ? ray->second
                                     : Ray{{static_cast<float>(x), 100.0f, static_cast<float>(y)}, {0.0f, -1.0f, 0.0f}};
        view.pixelX = view.pixelY = 1.0e4f;  // far from every point of the runner network in pixels
        return view;
    }
    void Redraw() override { ++redraws; }
    void ShowCursor(ToolCursor c) override { cursor = c; }
    void ShowFaceHighlight(FaceHighlight which, int, const std::vector<int>& triangles) override {
        highlighted[static_cast<size_t>(which)] = triangles.size();
    }
    void RebuildFeatureDisplay(unsigned kindBits) override { rebuilt |= kindBits; }
    bool SectionOn() const override { return false; }
    void MoveSection(float) override {}
    void CameraMoved() override { ++cameraMoves; }
    void ModeChanged(InteractionMode mode) override { modes.push_back(mode); }
    void ReleaseToolButtons() override { ++buttonReleases; }
    void InjectionPointChosen(bool) override {}
    void PointerOnPlane(std::optional<std::pair<float, float>> p) override { onPlane = p; }

    std::map<std::pair<int, int>, int> picks;
    // Pointer positions that look along another ray than straight down.
    std::map<std::pair<int, int>, Ray> rays;
    int redraws = 0, cameraMoves = 0, buttonReleases = 0;
    unsigned rebuilt = 0;
    ToolCursor cursor = ToolCursor::Arrow;
    size_t highlighted[2] = {0, 0};
    std::vector<InteractionMode> modes;
    std::optional<std::pair<float, float>> onPlane;
};

class ToolControllerTest : public testing::Test {
protected:
    void SetUp() override {
        document.Reset(testmesh::PartOnThePlane());
        host.picks[{0, 0}] = 0;  // the part is drawn under the pointer at its centre
    }
    void Pointer(PointerInput::Kind kind, int x, int y, bool ctrl = false) {
        tools.OnPointer({kind, x, y, ctrl, false});
    }
    void Click(int x, int y, bool ctrl = false) {
        Pointer(PointerInput::Kind::LeftDown, x, y, ctrl);
        Pointer(PointerInput::Kind::LeftUp, x, y, ctrl);
    }
    void Drag(int x0, int y0, int x1, int y1) {
        Pointer(PointerInput::Kind::LeftDown, x0, y0);
        Pointer(PointerInput::Kind::Move, x0, y0);
        Pointer(PointerInput::Kind::Move, x1, y1);
        Pointer(PointerInput::Kind::LeftUp, x1, y1);
    }
    const SceneDocument& Scene() const { return document.Scene(); }
    size_t Count(FeatureKind kind) const { return OpsOf(kind).count(Scene().features); }
    Vec3 Position(FeatureKind kind, size_t i) const { return OpsOf(kind).position(Scene().features, i); }
    // A gate on the part's parting line at (10, 0, 0), placed as the saved start.
    void StartWithAGate() {
        tools.SetMode(InteractionMode::PlaceGate);
        Click(11, 0);
        ASSERT_EQ(Count(FeatureKind::Gate), 1u);
        document.Reset(Scene());
    }

    ::Document document;
    OrbitCamera camera;
    FakeHost host;
    ToolController tools{document, camera, host};
};

TEST(ToolControllerSteps, TheStepALeftReleaseEndsInEachTool) {
    const struct {
        InteractionMode mode;
        std::optional<std::string> step;
    } cases[] = {
        {InteractionMode::Idle, "Move"},
        {InteractionMode::EditGate, "Edit Gate"},
        {InteractionMode::EditRunner, "Edit Runner"},
        {InteractionMode::Of(ToolVerb::Edit, FeatureKind::Channel),
         "Edit " + std::string(KindInfo(FeatureKind::Channel).name)},
        // choosing the sprue's point is a click of its own step; the other tools end no drag
        {InteractionMode::EditSprue, std::nullopt},
        {InteractionMode::PlaceGate, std::nullopt},
        {InteractionMode::RemoveVent, std::nullopt},
        {InteractionMode::AlignFace, std::nullopt},
        {InteractionMode::AlignMidplane, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReleaseStepName(c.mode), c.step) << ToolHintText(c.mode);
}

TEST_F(ToolControllerTest, AClickInEachToolChoosesItsCommand) {
    // Per tool and pointer: the step the click makes ("" for none) and the records it leaves.
    const struct {
        InteractionMode mode;
        bool withGate;  // a gate at (10, 0, 0) before the click
        int x, y;
        std::string step;
        size_t gates, runners, ejectors, keys;
    } cases[] = {
        {InteractionMode::PlaceGate, false, 11, 0, "Place Gate", 1, 0, 0, 0},
        {InteractionMode::PlaceGate, false, 40, 40, "", 0, 0, 0, 0},  // nothing to snap to
        {InteractionMode::PlaceRunner, false, 30, 0, "Place Runner", 0, 1, 0, 0},
        {InteractionMode::PlaceRunner, false, 80, 0, "", 0, 0, 0, 0},  // outside the outline
        {InteractionMode::PlaceEjector, false, 0, 0, "Place Ejector", 0, 0, 1, 0},
        {InteractionMode::Of(ToolVerb::Place, FeatureKind::Key), false, 40, 40, PlaceStepName(FeatureKind::Key), 0, 0,
         0, 1},
        {InteractionMode::RemoveGate, true, 10, 0, "Remove Gate", 0, 0, 0, 0},
        {InteractionMode::RemoveGate, true, 40, 40, "", 1, 0, 0, 0},  // nothing near the pointer
        {InteractionMode::RemoveVent, true, 10, 0, "", 1, 0, 0, 0},   // the gate is no vent
        {InteractionMode::EditGate, true, 10, 0, "", 1, 0, 0, 0},     // picks the gate to drag
        {InteractionMode::Idle, true, 10, 0, "", 1, 0, 0, 0},         // selects
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToolHintText(c.mode) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        document.Reset(testmesh::PartOnThePlane());
        tools.SetMode(InteractionMode::Idle);
        if (c.withGate) StartWithAGate();
        tools.SetMode(c.mode);
        Click(c.x, c.y);
        EXPECT_EQ(document.UndoName(), c.step);
        EXPECT_EQ(Count(FeatureKind::Gate), c.gates);
        EXPECT_EQ(Count(FeatureKind::Runner), c.runners);
        EXPECT_EQ(Count(FeatureKind::Ejector), c.ejectors);
        EXPECT_EQ(Count(FeatureKind::Key), c.keys);
    }
}

TEST_F(ToolControllerTest, ClickSelectsCtrlClickTogglesAndAClickOnNothingClears) {
    Click(0, 0);
    EXPECT_EQ(Scene().selection, (std::vector<int>{0}));
    Click(0, 0, true);
    EXPECT_TRUE(Scene().selection.empty());
    Click(0, 0);
    Click(50, 50);
    EXPECT_TRUE(Scene().selection.empty());
    EXPECT_FALSE(document.CanUndo()) << "a change of the selection alone is no step";
}

TEST_F(ToolControllerTest, ADragOfThePartMovesItLiveAndIsOneMoveStepOnRelease) {
    StartWithAGate();
    tools.SetMode(InteractionMode::Idle);
    Click(0, 0);
    const Placement before = Scene().models[0].placement;
    const Vec3 gateBefore = Position(FeatureKind::Gate, 0);

    Pointer(PointerInput::Kind::LeftDown, 0, 0);
    Pointer(PointerInput::Kind::Move, 0, 0);
    Pointer(PointerInput::Kind::Move, 30, 0);
    const Placement during = Scene().models[0].placement;
    EXPECT_TRUE(during.posX != before.posX || during.posZ != before.posZ) << "the part follows the pointer";
    EXPECT_FALSE(document.CanUndo()) << "no step while the button is held";
    // The gate follows its part, and its display with it.
    EXPECT_GT(Length(Position(FeatureKind::Gate, 0) - gateBefore), 1e-3f);
    EXPECT_TRUE(host.rebuilt & (1u << KindIndex(FeatureKind::Gate)));

    Pointer(PointerInput::Kind::LeftUp, 30, 0);
    EXPECT_EQ(document.UndoName(), "Move");
    EXPECT_EQ(document.UndoDepth(), 1u);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(Scene().models[0].placement.posX, before.posX);
    EXPECT_EQ(Scene().models[0].placement.posZ, before.posZ);
    EXPECT_LT(Length(Position(FeatureKind::Gate, 0) - gateBefore), 1e-5f);
}

TEST_F(ToolControllerTest, ADragWithNothingSelectedTurnsTheViewAndMakesNoStep) {
    const Vec3 eye = camera.Eye();
    Drag(50, 50, 80, 60);
    EXPECT_GT(Length(camera.Eye() - eye), 1e-3f);
    EXPECT_EQ(host.cameraMoves, 1);
    EXPECT_FALSE(document.CanUndo());
}

TEST_F(ToolControllerTest, AnEditDragMovesTheFeatureAndIsOneEditStep) {
    StartWithAGate();
    tools.SetMode(InteractionMode::EditGate);
    Drag(10, 0, -11, 0);
    EXPECT_EQ(tools.EditIndex(), 0);
    EXPECT_LT(Length(Position(FeatureKind::Gate, 0) - Vec3{-10.0f, 0.0f, 0.0f}), 1e-4f);
    EXPECT_EQ(document.UndoName(), "Edit Gate");
    EXPECT_EQ(document.UndoDepth(), 1u);
    ASSERT_TRUE(document.Undo());
    EXPECT_LT(Length(Position(FeatureKind::Gate, 0) - Vec3{10.0f, 0.0f, 0.0f}), 1e-4f);

    // A drag that starts on no gate moves none and makes no step.
    tools.SetMode(InteractionMode::Idle);
    tools.SetMode(InteractionMode::EditGate);
    Drag(40, 40, -11, 0);
    EXPECT_EQ(tools.EditIndex(), -1);
    EXPECT_LT(Length(Position(FeatureKind::Gate, 0) - Vec3{10.0f, 0.0f, 0.0f}), 1e-4f);
    EXPECT_FALSE(document.CanUndo());
}

TEST_F(ToolControllerTest, ThePlacementPreviewShowsWhereAClickWouldPlace) {
    tools.SetMode(InteractionMode::PlaceGate);
    const size_t gate = KindIndex(FeatureKind::Gate);
    Pointer(PointerInput::Kind::Move, 11, 0);
    tools.PrepareFrame(true);
    ASSERT_TRUE(tools.Preview().showing[gate]);
    EXPECT_LT(Length(tools.Preview().point[gate] - Vec3{10.0f, 0.0f, 0.0f}), 1e-4f);
    ASSERT_TRUE(host.onPlane.has_value());
    EXPECT_FLOAT_EQ(host.onPlane->first, 11.0f);

    Pointer(PointerInput::Kind::Move, 40, 40);
    tools.PrepareFrame(true);
    EXPECT_FALSE(tools.Preview().showing[gate]) << "over nothing that snaps";

    // An open mould hides the features: the hover is not evaluated.
    Pointer(PointerInput::Kind::Move, 11, 0);
    tools.PrepareFrame(false);
    EXPECT_FALSE(tools.Preview().showing[gate]);
    tools.PrepareFrame(true);
    EXPECT_TRUE(tools.Preview().showing[gate]);

    // Leaving the tool hides it at the next move.
    tools.SetMode(InteractionMode::Idle);
    Pointer(PointerInput::Kind::Move, 12, 0);
    EXPECT_FALSE(tools.Preview().showing[gate]);
}

TEST_F(ToolControllerTest, TheRubberBandOfATwoClickPlacementRunsFromTheFirstClickToThePointer) {
    // Half A as a 100 x 40 x 100 block on the parting plane; the pointers look at its sides.
    SceneDocument scene = testmesh::PartOnThePlane();
    const testmesh::Mesh block = testmesh::Box(-50.0f, 0.0f, -50.0f, 50.0f, 40.0f, 50.0f);
    ModelObject half;
    half.positions = block.positions;
    half.indices = block.indices;
    scene.halves.push_back(half);
    document.Reset(scene);
    host.rays[{1, 0}] = Ray{{-200.0f, 20.0f, -10.0f}, {1.0f, 0.0f, 0.0f}};  // the -X side at z = -10
    host.rays[{2, 0}] = Ray{{200.0f, 20.0f, 30.0f}, {-1.0f, 0.0f, 0.0f}};   // the +X side at z = 30
    const Vec3 first{-50.0f, 20.0f, -10.0f}, hover{50.0f, 20.0f, 30.0f};
    const InteractionMode placeChannel = InteractionMode::Of(ToolVerb::Place, FeatureKind::Channel);
    const auto expectBand = [&](Vec3 from, Vec3 to) {
        const std::optional<std::pair<Vec3, Vec3>> band = tools.Preview().rubberBand;
        ASSERT_TRUE(band.has_value());
        EXPECT_LT(Length(band->first - from), 1e-3f);
        EXPECT_LT(Length(band->second - to), 1e-3f);
    };
    // The first click, then the pointer over the other side: the band follows it.
    const auto firstClickThenHover = [&] {
        tools.SetMode(placeChannel);
        Click(1, 0);
        Pointer(PointerInput::Kind::Move, 2, 0);
        tools.PrepareFrame(true);
    };

    tools.SetMode(placeChannel);
    Pointer(PointerInput::Kind::Move, 2, 0);
    tools.PrepareFrame(true);
    EXPECT_FALSE(tools.Preview().rubberBand) << "no band before the first click";

    firstClickThenHover();
    expectBand(first, hover);
    Pointer(PointerInput::Kind::Move, 40, 40);  // over nothing a channel starts from
    tools.PrepareFrame(true);
    EXPECT_FALSE(tools.Preview().rubberBand);
    Pointer(PointerInput::Kind::Move, 2, 0);
    tools.PrepareFrame(true);
    expectBand(first, hover);

    // The second click places the channel and ends the band.
    Click(2, 0);
    EXPECT_EQ(Count(FeatureKind::Channel), 1u);
    tools.PrepareFrame(true);
    EXPECT_FALSE(tools.Preview().rubberBand);

    // Escape and another tool end it too.
    firstClickThenHover();
    expectBand(first, hover);
    EXPECT_TRUE(tools.Escape());
    EXPECT_FALSE(tools.Preview().rubberBand);
    EXPECT_FALSE(tools.Preview().firstPoint);

    firstClickThenHover();
    expectBand(first, hover);
    tools.SetMode(InteractionMode::PlaceGate);
    tools.PrepareFrame(true);
    EXPECT_FALSE(tools.Preview().rubberBand);
    EXPECT_EQ(Count(FeatureKind::Channel), 1u);
}

TEST_F(ToolControllerTest, EscapeLeavesATool) {
    EXPECT_FALSE(tools.Escape()) << "nothing to leave";
    EXPECT_EQ(host.buttonReleases, 0);

    StartWithAGate();
    tools.SetMode(InteractionMode::EditGate);
    EXPECT_EQ(host.cursor, ToolCursor::Hand);
    Click(10, 0);
    ASSERT_EQ(tools.EditIndex(), 0);
    host.modes.clear();
    EXPECT_TRUE(tools.Escape());
    EXPECT_EQ(tools.Mode(), InteractionMode::Idle);
    EXPECT_EQ(tools.EditIndex(), -1);
    EXPECT_EQ(host.cursor, ToolCursor::Arrow);
    EXPECT_EQ(host.buttonReleases, 1);
    EXPECT_EQ(host.modes, (std::vector<InteractionMode>{InteractionMode::Idle}));
    EXPECT_EQ(tools.Preview().mode, InteractionMode::Idle);
}

TEST_F(ToolControllerTest, AlignMidplaneKeepsTheFirstFaceUntilARightClickOrAnotherTool) {
    tools.SetMode(InteractionMode::AlignMidplane);
    Click(0, 0);  // the part's top face
    ASSERT_TRUE(tools.FirstFaceChosen());
    EXPECT_EQ(tools.FirstFaceModel(), 0);
    EXPECT_EQ(host.highlighted[static_cast<size_t>(FaceHighlight::First)], 2u) << "the top's two triangles";
    EXPECT_FALSE(document.CanUndo()) << "choosing the first face is no step";

    // The hover face is found at the frame, under the last pointer position.
    Pointer(PointerInput::Kind::Move, 1, 1);
    tools.PrepareFrame(true);
    EXPECT_EQ(tools.HoverFace().first, 0);
    EXPECT_EQ(host.highlighted[static_cast<size_t>(FaceHighlight::Hover)], 2u);
    Pointer(PointerInput::Kind::Move, 50, 50);
    tools.PrepareFrame(true);
    EXPECT_EQ(tools.HoverFace().first, -1);
    EXPECT_EQ(host.highlighted[static_cast<size_t>(FaceHighlight::Hover)], 0u);

    Pointer(PointerInput::Kind::RightDown, 0, 0);
    EXPECT_FALSE(tools.FirstFaceChosen());
    EXPECT_EQ(host.highlighted[static_cast<size_t>(FaceHighlight::First)], 0u);

    Click(0, 0);
    ASSERT_TRUE(tools.FirstFaceChosen());
    tools.SetMode(InteractionMode::AlignFace);
    EXPECT_FALSE(tools.FirstFaceChosen());
    EXPECT_EQ(host.highlighted[static_cast<size_t>(FaceHighlight::First)], 0u);
}

}  // namespace
