// The widget's input: mouse events go to the tool controller as plain pointer events (the widget
// keeps the focus and the capture), the wheel zooms or moves the section, and the keyboard
// commands.
#include "viewport/GLCanvas.h"

namespace {

PointerInput::Kind PointerKindOf(const wxMouseEvent& event) {
    using Kind = PointerInput::Kind;
    if (event.LeftDown()) return Kind::LeftDown;
    if (event.LeftUp()) return Kind::LeftUp;
    if (event.MiddleDown()) return Kind::MiddleDown;
    if (event.MiddleUp()) return Kind::MiddleUp;
    if (event.RightDown()) return Kind::RightDown;
    if (event.RightUp()) return Kind::RightUp;
    return Kind::Move;
}

}  // namespace

void GLCanvas::OnMouse(wxMouseEvent& event) {
    // Any click or the start of any drag gives the viewport the keyboard focus.
    if (event.ButtonDown() && !HasFocus()) SetFocus();
    tools.OnPointer({PointerKindOf(event), event.GetX(), event.GetY(), event.ControlDown(), event.ShiftDown()});
    FollowCapture(event);
    event.Skip();
}

void GLCanvas::FollowCapture(const wxMouseEvent& event) {
    const bool press = event.MiddleDown() || event.RightDown() || (event.Dragging() && tools.LeftHeld());
    if (press && !HasCapture()) CaptureMouse();
    if ((event.LeftUp() || event.MiddleUp() || event.RightUp()) && HasCapture()) ReleaseMouse();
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
    if (event.GetKeyCode() == WXK_ESCAPE) {
        tools.Escape();
        return;  // consumed in every tool
    }
    if (!KeyCommand(event)) event.Skip();
}

// Undo and Redo (the main window's Edit menu has the same keys), the clipboard and selection keys
// of the idle tool, Delete, the section's [ and ], and F to frame the scene.
bool GLCanvas::KeyCommand(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();
    const bool idle = GetMode() == InteractionMode::Idle;
    const bool plain = event.GetModifiers() == wxMOD_NONE;
    const struct {
        bool applies;
        std::function<void()> run;
    } commands[] = {
        {ctrl && key == 'Z' && !shift, [this] { Undo(); }},
        {ctrl && (key == 'Y' || (key == 'Z' && shift)), [this] { Redo(); }},
        {ctrl && idle && key == 'X', [this] { CutSelection(); }},
        {ctrl && idle && key == 'A', [this] { SelectAll(); }},
        {ctrl && idle && key == 'C', [this] { CopySelection(); }},
        {ctrl && idle && key == 'V', [this] { PasteClipboard(); }},
        {key == WXK_DELETE && !selection.empty(), [this] { DeleteSelection(); }},
        {viewSettings.section.on && (key == '[' || key == ']') && plain,
         [this, key] { MoveSection(key == ']' ? 1.0f : -1.0f); }},
        {key == 'F' && plain, [this] { FrameScene(); }},
    };
    for (const auto& command : commands)
        if (command.applies) {
            command.run();
            return true;
        }
    return false;
}
