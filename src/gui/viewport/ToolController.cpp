// The tool controller's modes and pointer handling: navigation, click selection, dragging the
// selection on the ground plane, and the dispatch of presses to the feature and alignment tools.
#include "viewport/ToolController.h"

#include <algorithm>
#include <set>

#include "mould/FeatureGeometry.h"
#include "mould/FeatureKindOps.h"
#include "scene/SceneOps.h"

namespace {

// Turns pointer events into camera moves, selection, live drags and tool clicks, with the current
// mode choosing among them. Presses act at once; moves are measured from the last stored position,
// so the first move after a press only records where it is. Hover and feature-edit positions are
// just stored with a request to redraw, and PrepareFrame resolves them once per frame. A left
// release applies what is still pending and commits under the mode's step name, if it has one.
// Leaving a tool clears the state that belongs to it.
bool IsPlacementMode(InteractionMode m) { return m.verb == ToolVerb::Place; }
bool IsAlignmentMode(InteractionMode m) {
    return m == InteractionMode::AlignFace || m == InteractionMode::AlignMidplane;
}

// What a left drag does in a tool.
enum class LeftDrag { MovesSelectionOrView, TurnsView, MovesEditedFeature, Nothing };
// The verb decides first; for placing, removing and editing, the kind's entry in the feature table
// settles the rest.
LeftDrag LeftDragIn(InteractionMode m) {
    switch (m.verb) {
        case ToolVerb::Idle:
            return LeftDrag::MovesSelectionOrView;
        case ToolVerb::AlignFace:
        case ToolVerb::AlignMidplane:
            return LeftDrag::TurnsView;
        case ToolVerb::Place:
        case ToolVerb::Remove:
            return KindInfo(m.kind).leftDragTurnsView ? LeftDrag::TurnsView : LeftDrag::Nothing;
        case ToolVerb::Edit:
            // Choosing the sprue's injection point is a click.
            return KindInfo(m.kind).attachment == Attachment::InjectionPoint ? LeftDrag::Nothing
                                                                             : LeftDrag::MovesEditedFeature;
    }
    return LeftDrag::Nothing;
}

}  // namespace

// Only direct dependents are added, theirs are not followed. A kind at index 2 with one dependent
// at index 4 gives 4 + 16 = 20.
unsigned KindBitsAfterChangeOf(FeatureKind kind) {
    unsigned bits = 1u << KindIndex(kind);
    for (FeatureKind dependent : KindInfo(kind).dependents) bits |= 1u << KindIndex(dependent);
    return bits;
}

unsigned PartFollowerBits() {
    unsigned bits = 0;
    for (const FeatureKindInfo& info : kKinds)
        if (info.attachment == Attachment::PartingLine || info.attachment == Attachment::PartSurface)
            bits |= KindBitsAfterChangeOf(info.kind);
    return bits;
}

// The mode is all it looks at, so a plain click in the idle tool also yields "Move". Nothing
// returned means the release commits nothing.
std::optional<std::string> ReleaseStepName(InteractionMode mode) {
    if (mode == InteractionMode::Idle) return "Move";
    if (mode.verb == ToolVerb::Edit && KindInfo(mode.kind).attachment != Attachment::InjectionPoint)
        return EditStepName(mode.kind);
    return std::nullopt;
}

// Only references are kept, so the document, camera and host must outlive the controller.
ToolController::ToolController(::Document& document, OrbitCamera& camera, ToolHost& host)
    : document_(document), camera_(camera), host_(host) {}

// ---- modes ----

void ToolController::SetMode(InteractionMode mode) {
    // Setting the same mode again keeps the edited feature and a first placement click, yet still
    // refreshes the cursor and tells the host. An edit index set before a real change is lost
    // here.
    if (mode != mode_) {
        editIndex_ = -1;
        placeFirst_.reset();
        pendingEditDrag_ = false;
        // Must come before mode_ is assigned, because it compares the old mode with the new one.
        ResetAlignmentState(mode);
    }
    mode_ = mode;
    host_.ShowCursor(mode_ == InteractionMode::Idle  ? ToolCursor::Arrow
                     : mode_.verb == ToolVerb::Place ? ToolCursor::Cross
                                                     : ToolCursor::Hand);
    host_.Redraw();
    host_.ModeChanged(mode_);
}

bool ToolController::Escape() {
    if (mode_ == InteractionMode::Idle) return false;
    HidePlacementPreviews();
    editIndex_ = -1;
    pendingEditDrag_ = false;
    ResetAlignmentState(InteractionMode::Idle);
    // The idle mode is in place before the host releases its buttons, so a host that answers with
    // SetMode(Idle) finds nothing left to reset.
    mode_ = InteractionMode::Idle;
    host_.ShowCursor(ToolCursor::Arrow);
    host_.Redraw();
    host_.ReleaseToolButtons();
    // The mode is already idle, so this skips the reset; it is here that the host hears
    // ModeChanged.
    SetMode(InteractionMode::Idle);
    return true;
}

// Reads mode_ as the tool being left. Going from AlignFace to AlignMidplane drops the hover face
// only; leaving AlignMidplane drops the first chosen face too.
void ToolController::ResetAlignmentState(InteractionMode newMode) {
    const bool leavingFace = mode_ == InteractionMode::AlignFace && newMode != InteractionMode::AlignFace;
    const bool leavingMidplane = mode_ == InteractionMode::AlignMidplane && newMode != InteractionMode::AlignMidplane;
    if (leavingFace || leavingMidplane) ForgetHoverFace();
    if (leavingMidplane) ForgetFirstFace();
}

// Also forgets the first click of a two-click placement, which then starts over.
void ToolController::HidePlacementPreviews() {
    preview_.showing.fill(false);
    placeFirst_.reset();
}

void ToolController::DropToolState() {
    editIndex_ = -1;
    pendingEditDrag_ = false;
    ForgetAlignmentFaces();
    HidePlacementPreviews();
}

// ---- frames ----

void ToolController::PrepareFrame(bool featuresShown) {
    if (IsAlignmentMode(mode_)) UpdateHoverFace();
    // While features are hidden a pending edit drag stays stored; the left release still applies
    // it.
    if (!featuresShown) return;
    ApplyPendingEditDrag();
    UpdatePlacementHover();
}

ToolPreview ToolController::Preview() const {
    ToolPreview preview = preview_;
    preview.mode = mode_;
    if (placeFirst_) {
        preview.firstPoint = placeFirst_->point;
        const size_t k = KindIndex(mode_.kind);
        // The band needs both ends: the first click and a hover that currently hits something.
        if (IsPlacementMode(mode_) && preview_.showing[k]) preview.rubberBand.emplace(placeFirst_->point, preview_.point[k]);
    }
    preview.editIndex = editIndex_;
    return preview;
}

// ---- pointer ----

void ToolController::OnPointer(const PointerInput& input) {
    using Kind = PointerInput::Kind;
    switch (input.kind) {
        case Kind::LeftDown:
            return PressLeft(input);
        case Kind::LeftUp:
            return ReleaseLeft();
        case Kind::MiddleDown:
            middleDown_ = true;
            lastValid_ = false;
            return;
        case Kind::MiddleUp:
            middleDown_ = false;
            return;
        case Kind::RightDown:
            return PressRight();
        case Kind::RightUp:
            rightDown_ = false;
            return;
        case Kind::Move:
            return MovePointer(input);
    }
}

void ToolController::ForgetButtons() {
    leftDown_ = middleDown_ = rightDown_ = false;
    lastValid_ = false;
}

void ToolController::PressLeft(const PointerInput& input) {
    leftDown_ = true;
    lastValid_ = false;
    // Selecting on the press lets the drag that follows move the part just clicked.
    if (mode_ == InteractionMode::Idle) ClickSelect(input.x, input.y, input.ctrl);
    if (mode_.IsFeatureTool()) FeatureClick(input.x, input.y);
    if (IsAlignmentMode(mode_)) AlignClick(input.x, input.y);
}

// A drag of parts or of a feature ends as one step.
void ToolController::ReleaseLeft() {
    leftDown_ = false;
    // Applied before the commit, so a move that arrived after the last frame is part of the step.
    ApplyPendingEditDrag();
    if (const std::optional<std::string> step = ReleaseStepName(mode_)) document_.Commit(*step);
}

void ToolController::PressRight() {
    rightDown_ = true;
    lastValid_ = false;
    if (mode_ == InteractionMode::AlignMidplane && firstFaceChosen_) {
        ForgetFirstFace();
        host_.Redraw();
    }
}

void ToolController::MovePointer(const PointerInput& input) {
    ReportPointerOnPlane(input.x, input.y);
    // Without this, the first move after a press would be measured from a position before it and
    // the view or part could jump.
    if (!lastValid_) {
        StartTracking(input.x, input.y);
        return;
    }
    const float dx = static_cast<float>(input.x - lastX_);
    const float dy = static_cast<float>(input.y - lastY_);
    lastX_ = input.x;
    lastY_ = input.y;
    // With several buttons held, middle wins over right, and right over left.
    if (middleDown_) {
        camera_.Pan(dx, -dy);
        host_.CameraMoved();
        host_.Redraw();
    } else if (rightDown_) {
        camera_.DragZoom(dy);
        host_.CameraMoved();
        host_.Redraw();
    } else if (leftDown_) {
        DragLeft(input, dx, dy);
    }
    TrackHover(input.x, input.y);
}

void ToolController::ReportPointerOnPlane(int x, int y) {
    Vec3 point;
    if (RayToPartingPlane(host_.PointerAt(x, y).ray, point))
        host_.PointerOnPlane(std::make_pair(point.x, point.z));
    else
        host_.PointerOnPlane(std::nullopt);
}

// The first position of a drag or hover: where later moves are measured from.
void ToolController::StartTracking(int x, int y) {
    lastX_ = x;
    lastY_ = y;
    lastValid_ = true;
    if (IsPlacementMode(mode_)) {
        // Stored here as well as in TrackHover, so the preview can appear on the very first move.
        placeHover_[KindIndex(mode_.kind)] = {x, y};
        host_.Redraw();
    } else if (IsAlignmentMode(mode_)) {
        alignHover_ = {x, y};
        host_.Redraw();
    }
}

void ToolController::DragLeft(const PointerInput& input, float dx, float dy) {
    switch (LeftDragIn(mode_)) {
        case LeftDrag::MovesSelectionOrView:
            if (!Scene().selection.empty()) {
                DragSelection(dx, dy);
                host_.Redraw();
            } else {
                Navigate(input, dx, dy);
            }
            return;
        case LeftDrag::TurnsView:
            Navigate(input, dx, dy);
            return;
        case LeftDrag::MovesEditedFeature:
            if (editIndex_ >= 0) {
                // Only the newest position is kept, so several moves between two frames cost one
                // update.
                pendingEditX_ = input.x;
                pendingEditY_ = input.y;
                pendingEditDrag_ = true;
                host_.Redraw();
            } else {
                Navigate(input, dx, dy);
            }
            return;
        case LeftDrag::Nothing:
            return;  // the left button does not navigate here
    }
}

void ToolController::TrackHover(int x, int y) {
    if (IsPlacementMode(mode_)) {
        placeHover_[KindIndex(mode_.kind)] = {x, y};
        host_.Redraw();
    } else if (IsAlignmentMode(mode_)) {
        alignHover_ = {x, y};
        host_.Redraw();
    } else if (std::any_of(preview_.showing.begin(), preview_.showing.end(), [](bool b) { return b; })) {
        // Clears a preview left over from a placement tool, and redraws only if one was showing.
        HidePlacementPreviews();
        host_.Redraw();
    }
}

// A left drag that turns the view: orbit, Shift pans, Ctrl zooms; with the section view on,
// Ctrl+Shift and a drag up or down moves the plane.
void ToolController::Navigate(const PointerInput& input, float dx, float dy) {
    // Tested before Shift alone, which would otherwise pan. Dragging up 8 pixels (dy -8) moves the
    // plane by 2 steps; with the section off, Ctrl+Shift pans.
    if (host_.SectionOn() && input.shift && input.ctrl) {
        host_.MoveSection(-dy * 0.25f);
        return;
    }
    if (input.shift)
        camera_.Pan(dx, -dy);
    else if (input.ctrl)
        camera_.Zoom(0.05f * dy);
    else
        camera_.Orbit(dx, dy);
    host_.CameraMoved();
    host_.Redraw();
}

void ToolController::ClickSelect(int x, int y, bool ctrl) {
    const int picked = host_.PickModel(x, y);
    ::ClickSelect(Scene().selection, picked, ctrl);
    host_.Redraw();
}

// The selection moves live on the ground plane; the release commits it as one step.
void ToolController::DragSelection(float dx, float dy) {
    SceneDocument& scene = Scene();
    // The offset covers this one move only; the placements add them up over the drag.
    const Vec3 offset = camera_.GroundDragOffset(dx, dy);
    const VentParameters vents = VentParametersOf(scene.parameters);
    // Each selected model moves once, even if it is listed twice.
    const std::set<int> moving(scene.selection.begin(), scene.selection.end());
    for (int i : moving) {
        if (i < 0 || static_cast<size_t>(i) >= scene.models.size()) continue;
        ModelObject& m = scene.models[static_cast<size_t>(i)];
        m.placement.posX += offset.x;
        m.placement.posZ += offset.z;
        ::UpdateAttachedFeatures(scene, i, vents);
        // Follows the record update above, so the display is rebuilt from the features' new
        // places, and only for kinds that hang on parts or follow those.
        host_.RebuildFeatureDisplay(PartFollowerBits());
        host_.Redraw();
    }
}
