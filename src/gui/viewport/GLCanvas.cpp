#include "viewport/GLCanvas.h"

#include <wx/dcclient.h>
#include <wx/textentry.h>

#include <cmath>
#include <string>

#include "records/Command.h"
#include "viewport/GLHelpers.h"

GLCanvas::GLCanvas(wxWindow* parent, ::Document& shown)
    : wxGLCanvas(parent, wxID_ANY, ChooseCanvasAttributes(), wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE,
                 "GLCanvas"),
      sceneHistory(shown) {
    documentListening = sceneHistory.Listen([this](DocumentChange change) { OnDocumentChange(change); });
    context = new wxGLContext(this);
    Bind(wxEVT_PAINT, &GLCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &GLCanvas::OnSize, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN,
                      wxEVT_RIGHT_UP, wxEVT_MOTION})
        Bind(type, &GLCanvas::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &GLCanvas::OnMouseWheel, this);
    Bind(wxEVT_KEY_DOWN, &GLCanvas::OnKeyDown, this);
    // The toolkit insists on a handler whenever the mouse is captured.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { tools.ForgetButtons(); });
    // The viewport's keys (F, Delete, Escape, Ctrl+A/C/V) work as soon as the pointer is over it
    // (clicks, drags and wheel turns take the focus in the mouse handlers). Entering does not take
    // the focus from a text field the user may be typing in, where Delete belongs to the text.
    // (Focusing a window that is not the active one does not activate it.)
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        if (HasFocus() || dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) return;
        SetFocus();
    });
    SetFocus();
}

GLCanvas::~GLCanvas() {
    if (renderer.Ready() && MakeCurrent()) ReleaseGLResources();
    delete context;
    context = nullptr;
}

// Callers must test the result: it is false without a context or when the toolkit cannot make it
// current.
bool GLCanvas::MakeCurrent() { return context && SetCurrent(*context); }

void GLCanvas::OnSize(wxSizeEvent& event) {
    Refresh(false);
    event.Skip();
}

void GLCanvas::InitGLOnce() {
    if (renderer.Ready()) return;
    if (!MakeCurrent()) return;  // no window yet: the next call tries again
    renderer.Init();
}

std::uint32_t GLCanvas::Compile(std::uint32_t stage, const char* source) { return renderer.Compile(stage, source); }

std::uint32_t GLCanvas::Link(std::uint32_t vertexShader, std::uint32_t fragmentShader) {
    return renderer.Link(vertexShader, fragmentShader);
}

void GLCanvas::ReleaseGLResources() { renderer.Release(); }

// ---- frames ----

void GLCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!MakeCurrent()) return;
    InitGLOnce();
    if (!renderer.Ready()) return;  // no GL functions: issue no GL call
    RenderFrame();
    SwapBuffers();
    if (onFrameDrawn) onFrameDrawn();
}

void GLCanvas::RenderFrame() {
    if (!renderer.Ready()) return;
    EnsureObjectIds();
    // The tools evaluate what they preview (the pending edit drag, the hover hit-tests) against
    // this frame's camera; an open mould shows no feature previews.
    const bool featuresShown = !viewSettings.openMould;
    if (featuresShown && featureDisplayStale) RebuildFeatureDisplay(FeatureAll);
    tools.PrepareFrame(featuresShown);
    const ToolPreview preview = tools.Preview();
    renderer.Draw(FrameNow(preview));
}

FrameView GLCanvas::FrameNow(const ToolPreview& preview) {
    const auto [w, h] = ClientPixels();
    camera.SetAspect(static_cast<float>(w) / static_cast<float>(h));
    const double scale = GetContentScaleFactor() > 0.0 ? GetContentScaleFactor() : 1.0;
    return FrameView{document, camera, w, h, scale, viewSettings, preview};
}

void GLCanvas::EnsureObjectIds() {
    for (const auto* list : {&halves, &models})
        for (const ModelObject& object : *list)
            if (object.id == 0) {
                AssignObjectIds(document);  // a part added without a step yet
                return;
            }
}

// ---- picking ----

int GLCanvas::PickModel(int x, int y) {
    if (viewSettings.openMould) return -1;  // the parts are hidden while the mould is open
    if (!MakeCurrent()) return -1;
    InitGLOnce();
    if (!renderer.Ready()) return -1;
    EnsureObjectIds();
    // The id buffer is in device pixels; the pointer is in logical units.
    const wxPoint pixel = PointerPixels(x, y);
    return renderer.PickModel(FrameNow(ToolPreview{}), pixel.x, pixel.y);
}

void GLCanvas::SetMode(InteractionMode newMode) { tools.SetMode(newMode); }

// ---- the tool controller's host ----

void GLCanvas::ShowCursor(ToolCursor cursor) {
    SetCursor(wxCursor(cursor == ToolCursor::Arrow   ? wxCURSOR_ARROW
                       : cursor == ToolCursor::Cross ? wxCURSOR_CROSS
                                                     : wxCURSOR_HAND));
}

void GLCanvas::ShowFaceHighlight(FaceHighlight which, int modelIndex, const std::vector<int>& triangles) {
    if (modelIndex < 0 || static_cast<size_t>(modelIndex) >= models.size() || triangles.empty()) {
        renderer.HideFaceHighlight(which);
        return;
    }
    if (!MakeCurrent()) return;
    InitGLOnce();
    if (!renderer.Ready()) return;
    const ModelObject& model = models[static_cast<size_t>(modelIndex)];
    renderer.SetFaceHighlight(which, WorldTriangles(model.positions, model.indices, ModelMatrix(model), triangles));
}

void GLCanvas::ModeChanged(InteractionMode newMode) {
    if (onModeChanged) onModeChanged(newMode);
}

void GLCanvas::ReleaseToolButtons() {
    if (onReleaseToolToggles) onReleaseToolToggles();
}

void GLCanvas::InjectionPointChosen(bool axial) {
    if (onInjectionPointChosen) onInjectionPointChosen(axial);
}

void GLCanvas::PointerOnPlane(std::optional<std::pair<float, float>> point) {
    if (onPointerOnPlane) onPointerOnPlane(point);
}

PointerView GLCanvas::FeaturePointer(int x, int y) {
    const auto [w, h] = ClientPixels();
    camera.SetAspect(static_cast<float>(w) / static_cast<float>(h));
    // Pointer positions are logical units; the view is measured in device pixels.
    const wxPoint pixel = PointerPixels(x, y);
    return MakePointerView(static_cast<float>(pixel.x), static_cast<float>(pixel.y), w, h,
                           camera.Projection() * camera.View());
}

// Client size in device pixels: sizes and pointer positions of the toolkit are logical units,
// which on a scaled screen (content scale 2) cover several pixels each; GL works in pixels.
std::pair<int, int> GLCanvas::ClientPixels() const {
    const wxSize size = ToPhys(GetClientSize());
    // Each side is at least 1, so a collapsed window of 0 by 0 gives 1 by 1 and callers can divide
    // by either side.
    return {size.GetWidth() > 1 ? size.GetWidth() : 1, size.GetHeight() > 1 ? size.GetHeight() : 1};
}

wxPoint GLCanvas::PointerPixels(int x, int y) const {
    // The pixel at the centre of the logical pixel (x, y); floor, so that -1 stays outside.
    const double scale = GetContentScaleFactor() > 0.0 ? GetContentScaleFactor() : 1.0;
    // At scale 2, x = 10 gives 10.5 * 2 = 21, one of the two pixels 20 and 21 it covers. At scale
    // 1, x = -1 gives -0.5, which floor takes to -1 where a plain cast would give 0, a pixel
    // inside the window.
    return {static_cast<int>(std::floor((x + 0.5) * scale)), static_cast<int>(std::floor((y + 0.5) * scale))};
}
