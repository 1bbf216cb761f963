#include "viewport/GLCanvas.h"

#include <wx/log.h>
#include <wx/textentry.h>

#include <cmath>
#include <string>

#include "platform/gl/GLFunctions.h"
#include "platform/gl/GLLoader.h"
#include "viewport/GLHelpers.h"
#include "viewport/ViewportShaders.h"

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
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        leftDown = middleDown = rightDown = false;
        lastValid = false;
    });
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
    if (glInitialised && MakeCurrent()) ReleaseGLResources();
    delete context;
    context = nullptr;
}

bool GLCanvas::MakeCurrent() { return context && SetCurrent(*context); }

void GLCanvas::OnSize(wxSizeEvent& event) {
    Refresh(false);
    event.Skip();
}

void GLCanvas::InitGLOnce() {
    if (glInitialised) return;
    if (!MakeCurrent()) return;  // no window yet: the next call tries again

    std::vector<std::string> missing;
    if (!LoadGLFunctions(&LoadGLProc, &missing)) {
        for (const std::string& name : missing) wxLogError("OpenGL entry point %s is missing", name.c_str());
        wxLogError("Failed to load OpenGL functions");
        return;
    }

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_MULTISAMPLE);

    using namespace viewport_shaders;
    gl.litProgram = Link(Compile(GL_VERTEX_SHADER, kLitVertex), Compile(GL_FRAGMENT_SHADER, kLitFragment));

    gl.pickProgram = Link(Compile(GL_VERTEX_SHADER, kPickVertex), Compile(GL_FRAGMENT_SHADER, kPickFragment));
    gl.pickMVP = glGetUniformLocation(gl.pickProgram, "uMVP");
    gl.pickObjectId = glGetUniformLocation(gl.pickProgram, "uObjectId");

    gl.outlineProgram = Link(Compile(GL_VERTEX_SHADER, kOutlineVertex), Compile(GL_FRAGMENT_SHADER, kOutlineFragment));
    gl.outlineIdTex = glGetUniformLocation(gl.outlineProgram, "uIdTex");
    gl.outlineTargetId = glGetUniformLocation(gl.outlineProgram, "uTargetId");
    gl.outlineTexSize = glGetUniformLocation(gl.outlineProgram, "uTexSize");
    gl.outlineAlpha = glGetUniformLocation(gl.outlineProgram, "uAlpha");
    gl.outlineThickness = glGetUniformLocation(gl.outlineProgram, "uThickness");

    glGenVertexArrays(1, &gl.fullscreenVao);

    BuildMarkerSphere();

    gl.lineProgram = Link(Compile(GL_VERTEX_SHADER, kLineVertex), Compile(GL_FRAGMENT_SHADER, kLineFragment));
    gl.lineVP = glGetUniformLocation(gl.lineProgram, "uVP");
    gl.lineColor = glGetUniformLocation(gl.lineProgram, "uColor");

    for (LineOverlay& overlay : gl.overlays) {
        EnsurePositionBuffer(overlay.vertexArray, overlay.vertexBuffer);
        overlay.vertexCount = 0;
    }

    glInitialised = true;
}

std::uint32_t GLCanvas::Compile(std::uint32_t stage, const char* source) {
    if (!glCreateShader) return 0;  // GL functions not loaded
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = ShaderInfoLog(shader);
        wxLogError("Shader compile error:\n%s", log.c_str());
    }
    return shader;
}

std::uint32_t GLCanvas::Link(std::uint32_t vertexShader, std::uint32_t fragmentShader) {
    if (!glCreateProgram) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = ProgramInfoLog(program);
        wxLogError("Program link error:\n%s", log.c_str());
    }
    if (vertexShader) glDeleteShader(vertexShader);
    if (fragmentShader) glDeleteShader(fragmentShader);
    return program;
}

void GLCanvas::ReleaseGLResources() {
    if (!glInitialised) return;
    gpuMeshes.Release();
    ReleaseFeatureDisplay();
    DeleteProgram(gl.outlineProgram);
    DeleteProgram(gl.lineProgram);
    DeleteVertexArray(gl.fullscreenVao);
    for (LineOverlay& overlay : gl.overlays) {
        DeleteBuffer(overlay.vertexBuffer);
        DeleteVertexArray(overlay.vertexArray);
        overlay.vertexCount = 0;
    }
    for (LineOverlay& highlight : gl.faceHighlights) {
        DeleteBuffer(highlight.vertexBuffer);
        DeleteVertexArray(highlight.vertexArray);
        highlight.vertexCount = 0;
    }
    ReleaseMesh(gl.markerSphere);
    DeleteProgram(gl.litProgram);
    DeleteProgram(gl.pickProgram);
    gl.pickMVP = gl.pickObjectId = -1;
    gl.outlineIdTex = gl.outlineTargetId = gl.outlineTexSize = gl.outlineAlpha = gl.outlineThickness = -1;
    gl.lineVP = gl.lineColor = -1;
    pickBuffer.Release();
    grid.Release();
}

void GLCanvas::SetMode(InteractionMode newMode) {
    if (newMode != mode) {
        editIndex = -1;
        placeFirst.reset();
        pendingEditDrag = false;
        ResetAlignmentState(newMode);
    }
    mode = newMode;
    const wxStockCursor cursor = mode == InteractionMode::Idle       ? wxCURSOR_ARROW
                                 : mode.verb == ToolVerb::Place ? wxCURSOR_CROSS
                                                                : wxCURSOR_HAND;
    SetCursor(wxCursor(cursor));
    Refresh();
    if (onModeChanged) onModeChanged(mode);
}

void GLCanvas::ResetAlignmentState(InteractionMode newMode) {
    const bool leavingFace = mode == InteractionMode::AlignFace && newMode != InteractionMode::AlignFace;
    const bool leavingMidplane = mode == InteractionMode::AlignMidplane && newMode != InteractionMode::AlignMidplane;
    if (leavingFace || leavingMidplane) ForgetHoverFace();
    if (leavingMidplane) ForgetFirstFace();
}

void GLCanvas::HidePlacementPreviews() {
    previewShowing.fill(false);
    placeFirst.reset();
}

// Client size in device pixels: sizes and pointer positions of the toolkit are logical units,
// which on a scaled screen (content scale 2) cover several pixels each; GL works in pixels.
std::pair<int, int> GLCanvas::ClientPixels() const {
    const wxSize size = ToPhys(GetClientSize());
    return {size.GetWidth() > 1 ? size.GetWidth() : 1, size.GetHeight() > 1 ? size.GetHeight() : 1};
}

wxPoint GLCanvas::PointerPixels(int x, int y) const {
    // The pixel at the centre of the logical pixel (x, y); floor, so that -1 stays outside.
    const double scale = GetContentScaleFactor() > 0.0 ? GetContentScaleFactor() : 1.0;
    return {static_cast<int>(std::floor((x + 0.5) * scale)), static_cast<int>(std::floor((y + 0.5) * scale))};
}
