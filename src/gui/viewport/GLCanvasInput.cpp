// Mouse, wheel and keyboard handling of the viewport: navigation, click selection, dragging
// the selection on the ground plane, and the keyboard commands.
#include <algorithm>
#include <set>

#include "viewport/GLCanvas.h"
#include "mould/FeaturePlacement.h"
#include "scene/SceneOps.h"

namespace {
bool IsPlacementMode(InteractionMode m) { return m.verb == ToolVerb::Place; }
bool IsAlignmentMode(InteractionMode m) {
    return m == InteractionMode::AlignFace || m == InteractionMode::AlignMidplane;
}

// What a left drag does in a tool.
enum class LeftDrag { MovesSelectionOrView, TurnsView, MovesEditedFeature, Nothing };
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

void GLCanvas::OnMouse(wxMouseEvent& event) {
    const int x = event.GetX(), y = event.GetY();
    // Any click or the start of any drag gives the viewport the keyboard focus.
    if (event.ButtonDown() && !HasFocus()) SetFocus();

    if (event.LeftDown()) {
        leftDown = true;
        lastValid = false;
        if (mode == InteractionMode::Idle) ClickSelect(x, y, event.ControlDown());
        if (mode.IsFeatureTool()) FeatureClick(x, y);
        if (IsAlignmentMode(mode)) AlignClick(x, y);
        // Placement, removal and edit clicks are handled by their tools.
    }
    if (event.LeftUp()) {
        leftDown = false;
        if (HasCapture()) ReleaseMouse();
        // A drag of parts or of a feature ends as one step.
        if (pendingEditDrag && MakeCurrent()) ApplyPendingEditDrag();
        if (mode == InteractionMode::Idle || EditStepName(mode) != "Move") CommitSceneEdit(EditStepName(mode));
    }
    if (event.MiddleDown()) {
        middleDown = true;
        lastValid = false;
        if (!HasCapture()) CaptureMouse();
    }
    if (event.MiddleUp()) {
        middleDown = false;
        if (HasCapture()) ReleaseMouse();
    }
    if (event.RightDown()) {
        rightDown = true;
        lastValid = false;
        if (!HasCapture()) CaptureMouse();
        if (mode == InteractionMode::AlignMidplane && firstFaceChosen) {
            ForgetFirstFace();
            Refresh();
        }
    }
    if (event.RightUp()) {
        rightDown = false;
        if (HasCapture()) ReleaseMouse();
    }
    if (event.Dragging() && leftDown && !HasCapture()) CaptureMouse();

    if (!event.Moving() && !event.Dragging()) {
        event.Skip();
        return;
    }
    if (onPointerOnPlane) {
        Vec3 point;
        if (RayToPartingPlane(FeaturePointer(x, y).ray, point))
            onPointerOnPlane(std::make_pair(point.x, point.z));
        else
            onPointerOnPlane(std::nullopt);
    }

    if (!lastValid) {
        lastX = x;
        lastY = y;
        lastValid = true;
        if (IsPlacementMode(mode)) {
            placeHover[static_cast<size_t>(PlacementSlot(mode))] = wxPoint(x, y);
            Refresh();
        } else if (IsAlignmentMode(mode)) {
            alignHover = wxPoint(x, y);
            Refresh();
        }
        event.Skip();
        return;
    }

    const float dx = static_cast<float>(x - lastX);
    const float dy = static_cast<float>(y - lastY);
    lastX = x;
    lastY = y;

    if (middleDown) {
        camera.Pan(dx, -dy);
        UserMovedCamera();
        Refresh();
    } else if (rightDown) {
        camera.DragZoom(dy);
        UserMovedCamera();
        Refresh();
    } else if (leftDown) {
        switch (LeftDragIn(mode)) {
            case LeftDrag::MovesSelectionOrView:
                if (!selection.empty()) {
                    DragSelection(dx, dy);
                    Refresh();
                } else {
                    CameraControl(event, dx, dy);
                }
                break;
            case LeftDrag::TurnsView:
                CameraControl(event, dx, dy);
                break;
            case LeftDrag::MovesEditedFeature:
                if (editIndex >= 0) {
                    pendingEditX = x;
                    pendingEditY = y;
                    pendingEditDrag = true;
                    Refresh();
                } else {
                    CameraControl(event, dx, dy);
                }
                break;
            case LeftDrag::Nothing:
                break;  // the left button does not navigate here
        }
    }

    // Hover bookkeeping.
    if (IsPlacementMode(mode)) {
        placeHover[static_cast<size_t>(PlacementSlot(mode))] = wxPoint(x, y);
        Refresh();
    } else if (IsAlignmentMode(mode)) {
        alignHover = wxPoint(x, y);
        Refresh();
    } else if (std::any_of(previewShowing.begin(), previewShowing.end(), [](bool b) { return b; })) {
        HidePlacementPreviews();
        Refresh();
    }
    event.Skip();
}

void GLCanvas::CameraControl(const wxMouseEvent& event, float dx, float dy) {
    // With the section view on, Ctrl+Shift and a drag up or down moves the plane.
    if (viewSettings.section.on && event.ShiftDown() && event.ControlDown()) {
        MoveSection(-dy * 0.25f);
        return;
    }
    if (event.ShiftDown())
        camera.Pan(dx, -dy);
    else if (event.ControlDown())
        camera.Zoom(0.05f * dy);
    else
        camera.Orbit(dx, dy);
    UserMovedCamera();
    Refresh();
}

void GLCanvas::ClickSelect(int x, int y, bool ctrl) {
    const int picked = PickModel(x, y);
    ::ClickSelect(selection, picked, ctrl);
    Refresh();
}

void GLCanvas::DragSelection(float dx, float dy) {
    const Vec3 offset = camera.GroundDragOffset(dx, dy);
    // Each selected model moves once, even if it is listed twice.
    const std::set<int> moving(selection.begin(), selection.end());
    for (int i : moving) {
        if (i < 0 || static_cast<size_t>(i) >= models.size()) continue;
        ModelObject& m = models[static_cast<size_t>(i)];
        m.placement.posX += offset.x;
        m.placement.posZ += offset.z;
        UpdateAttachedFeatures(i);
    }
}

void GLCanvas::OnMouseWheel(wxMouseEvent& event) {
    if (!HasFocus()) SetFocus();
    if (event.GetWheelDelta() == 0) return;
    if (viewSettings.section.on && event.ShiftDown()) {
        MoveSection(static_cast<float>(event.GetWheelRotation()) / static_cast<float>(event.GetWheelDelta()));
        return;
    }
    camera.WheelZoom(event.GetWheelRotation(), event.GetWheelDelta());
    UserMovedCamera();
    Refresh();
}

void GLCanvas::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    const bool idle = mode == InteractionMode::Idle;

    if (key == WXK_ESCAPE) {
        if (!idle) {
            HidePlacementPreviews();
            editIndex = -1;
            pendingEditDrag = false;
            ResetAlignmentState(InteractionMode::Idle);
            mode = InteractionMode::Idle;
            SetCursor(wxCursor(wxCURSOR_ARROW));
            Refresh();
            if (onReleaseToolToggles) onReleaseToolToggles();
            SetMode(InteractionMode::Idle);
        }
        return;  // consumed in every mode
    }
    // Undo and Redo (the main window's Edit menu has the same keys).
    if (ctrl && key == 'Z' && !event.ShiftDown()) {
        Undo();
        return;
    }
    if (ctrl && (key == 'Y' || (key == 'Z' && event.ShiftDown()))) {
        Redo();
        return;
    }
    if (ctrl && idle && key == 'X') {
        CutSelection();
        return;
    }
    if (ctrl && idle && key == 'A') {
        SelectAll();
        return;
    }
    if (ctrl && idle && key == 'C') {
        CopySelection();
        return;
    }
    if (ctrl && idle && key == 'V') {
        PasteClipboard();
        return;
    }
    if (key == WXK_DELETE && !selection.empty()) {
        DeleteSelection();
        return;
    }
    if (viewSettings.section.on && (key == '[' || key == ']') && event.GetModifiers() == wxMOD_NONE) {
        MoveSection(key == ']' ? 1.0f : -1.0f);
        return;
    }
    if (key == 'F' && event.GetModifiers() == wxMOD_NONE) {
        FrameScene();
        return;
    }
    event.Skip();
}
