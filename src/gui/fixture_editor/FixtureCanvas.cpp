/*
 * Shows the two mould halves in an OpenGL window and turns mouse and key input into camera moves,
 * selection and face alignment. The GL functions are loaded lazily: PrepareGL must succeed before
 * anything is uploaded or drawn, so a mesh imported earlier waits in pendingDisplay until
 * UploadPendingHalves runs. Picking uses the halves' CPU geometry and the camera, so it needs no
 * GL. Input handlers change the state and request a repaint instead of drawing themselves.
 */
#include "fixture_editor/FixtureCanvas.h"

#include <wx/log.h>

#include <cmath>
#include <string>

#include "import/ImportSettings.h"
#include "import/ModelBuild.h"
#include "platform/gl/GLFunctions.h"
#include "platform/gl/GLLoader.h"
#include "viewport/GLHelpers.h"
#include "widgets/Messages.h"
#include "records/Alignment.h"
#include "scene/SceneOps.h"
#include "viewport/ViewportShaders.h"

namespace {

// Matched to litLocations by index, so the order here and the indices used for drawing must change
// together.
const char* const kLitUniforms[12] = {"uModel",     "uView",  "uProj",    "uCameraPos", "uLightDir", "uLightColor",
                                      "uBaseColor", "uAlpha", "uAmbient", "uDiffuse",   "uSpecular", "uShininess"};

}  // namespace

// The context is created here but not made current; GL calls have to wait until the window is on
// screen and PrepareGL has succeeded.
FixtureCanvas::FixtureCanvas(wxWindow* parent)
    : wxGLCanvas(parent, wxID_ANY, ChooseCanvasAttributes(), wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE,
                 "FixtureCanvas") {
    context = new wxGLContext(this);
    Bind(wxEVT_PAINT, &FixtureCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &FixtureCanvas::OnSize, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN,
                      wxEVT_RIGHT_UP, wxEVT_MOTION})
        Bind(type, &FixtureCanvas::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &FixtureCanvas::OnMouseWheel, this);
    Bind(wxEVT_KEY_DOWN, &FixtureCanvas::OnKeyDown, this);
}

FixtureCanvas::~FixtureCanvas() {
    // GL names can be freed only while their context is current, so this comes before the context
    // is deleted; without initialised GL there is nothing to free.
    if (glInitialised && context && SetCurrent(*context)) ReleaseGL();
    delete context;
    context = nullptr;
}

void FixtureCanvas::OnSize(wxSizeEvent& event) {
    Refresh(false);
    event.Skip();
}

// ---- GL set-up --------------------------------------------------------------------------------

bool FixtureCanvas::PrepareGL() {
    // A window that is not yet on screen cannot reliably take a context, so a hidden editor gets
    // false here and the caller may simply ask again later.
    if (!context || !IsShownOnScreen() || !SetCurrent(*context)) return false;
    if (!glInitialised) {
        if (!LoadGLFunctions(&LoadGLProc)) {
            wxLogError("Failed to load OpenGL functions");
            return false;  // tried again next time
        }
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_MULTISAMPLE);
        glInitialised = true;
    }
    // Costs nothing once the program exists. A failed shader build does not change the result, so
    // true promises a current context and loaded functions, while LitProgram() may still be 0.
    EnsureLitProgram();
    return true;
}

std::uint32_t FixtureCanvas::Compile(std::uint32_t stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = ShaderInfoLog(shader);
        wxLogError("FixtureCanvas shader compile failed: %s", log.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Takes ownership of both shaders, whether linking succeeds or not. Deleting an attached shader
// only flags it, and GL keeps it as long as the program needs it. Returns 0 on failure.
std::uint32_t FixtureCanvas::Link(std::uint32_t vertexShader, std::uint32_t fragmentShader) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (ok != GL_TRUE) {
        const std::string log = ProgramInfoLog(program);
        wxLogError("FixtureCanvas program link failed: %s", log.c_str());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// On failure litProgram stays 0, so the next PrepareGL tries again. The fragment stage is compiled
// only after the vertex stage succeeded, which leaves at most the vertex shader to delete.
void FixtureCanvas::EnsureLitProgram() {
    if (litProgram) return;
    using namespace viewport_shaders;
    const GLuint vs = Compile(GL_VERTEX_SHADER, kLitVertex);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kLitFragment) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return;
    }
    litProgram = Link(vs, fs);
    if (!litProgram) return;
    for (size_t i = 0; i < litLocations.size(); ++i)
        litLocations[i] = glGetUniformLocation(litProgram, kLitUniforms[i]);
    // One sphere of radius 1 is uploaded for the markers; the vertexArray check keeps a repeated
    // call from uploading it twice.
    if (!marker.vertexArray) {
        MeshData sphere;
        BuildSphereMesh(1.0f, sphere.vertexData, sphere.indices);
        UploadGpuMesh(sphere, marker);
    }
}

void FixtureCanvas::EnsureLineProgram() {
    if (lineProgram) return;
    using namespace viewport_shaders;
    const GLuint vs = Compile(GL_VERTEX_SHADER, kLineVertex);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kLineFragment) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return;
    }
    lineProgram = Link(vs, fs);
    if (!lineProgram) return;
    lineVP = glGetUniformLocation(lineProgram, "uVP");
    lineColor = glGetUniformLocation(lineProgram, "uColor");
}

// ---- halves -----------------------------------------------------------------------------------

void FixtureCanvas::ReleaseHalfMesh(FixtureHalf& half) {
    // Before GL is initialised no mesh can have been uploaded and the delete functions are not
    // loaded. Clearing the names afterwards lets UploadPendingHalves see that the half has no
    // mesh.
    if (glInitialised) DeleteMesh(half.mesh);
    half.mesh = GpuMesh{};
}

void FixtureCanvas::ResetHalf(int index) {
    FixtureHalf& half = Half(index);
    // A waiting mesh is dropped too, otherwise a later upload could show the previous model.
    pendingDisplay[static_cast<size_t>(index & 1)] = MeshData{};
    ReleaseHalfMesh(half);
    ResetHalfGeometry(half);
}

// Builds the model first and resets the half in either outcome, so a failed import also removes
// the model that was there before. Success reframes the camera on both halves.
bool FixtureCanvas::ImportHalf(int index, const std::string& path) {
    const bool glReady = PrepareGL();
    ImportedModel imported = BuildImportedModel(path, ImportOptionsFromSettings());
    if (!imported.outcome.ok()) {
        if (imported.outcome.error() == kNothingToDisplayMessage)
            ShowMessage(ImportMessageText(path, "Imported file contained no usable geometry."), "Import Failed",
                        wxOK | wxICON_WARNING, this);
        else
            ShowMessage(ImportMessageText(path, imported.outcome.error()), "Import failed", wxOK | wxICON_ERROR, this);
        ResetHalf(index);
        // selectedHalf counts from 1 while index counts from 0: half B is index 1 and selected as
        // 2.
        if (selectedHalf == index + 1) selectedHalf = 0;
        ClearHover();
        Refresh();
        return false;
    }

    FixtureHalf& half = Half(index);
    ResetHalf(index);
    // Refers into `imported`, so its bounds are read before the display mesh is moved to
    // pendingDisplay below.
    const MeshData& display = imported.displayMesh;
    SetHalfGeometry(half, std::move(imported.object.positions), std::move(imported.object.indices), display.boundsMin,
                    display.boundsMax);
    // Without GL (the editor is filled while hidden) the display mesh is uploaded at the first
    // paint.
    if (glReady)
        UploadGpuMesh(display, half.mesh);
    else
        pendingDisplay[static_cast<size_t>(index & 1)] = std::move(imported.displayMesh);
    if (selectedHalf == index + 1) selectedHalf = 0;
    ClearHover();
    FrameHalves(camera, halves);
    Refresh();
    return true;
}

void FixtureCanvas::UploadPendingHalves() {
    for (int i = 0; i < 2; ++i) {
        MeshData& pending = pendingDisplay[static_cast<size_t>(i)];
        if (pending.indices.empty()) continue;
        FixtureHalf& half = Half(i);
        // Uploads only for a half that is still loaded and has no mesh; the pending copy is freed
        // either way, so each one is used at most once.
        if (half.loaded && !half.mesh.vertexArray) UploadGpuMesh(pending, half.mesh);
        pending = MeshData{};
    }
}

void FixtureCanvas::SetInjectionPoints(const std::vector<InjectionPoint>& points) {
    injectionPoints = points;
    Refresh();
}

// ---- Align Face -------------------------------------------------------------------------------

void FixtureCanvas::SetAlignFaceMode(bool on) {
    if (alignFaceMode == on) return;
    alignFaceMode = on;
    if (!on) ClearHover();
    Refresh();
}

void FixtureCanvas::ClearHover() {
    hoveredHalf = hoveredTriangle = -1;
    hoveredRegion.clear();
    hoveredNormal = {};
    // A zero count empties the highlight but keeps its GL buffers for the next face. The -1
    // indices above make UpdateHover grow the region again even for the same triangle.
    highlight.vertexCount = 0;
}

// A collapsed window reports 0 by 0; returning 1 by 1 keeps the aspect division in PickAt valid.
std::pair<int, int> FixtureCanvas::ClientSizeAtLeastOne() const {
    const wxSize size = GetClientSize();
    return {std::max(size.x, 1), std::max(size.y, 1)};
}

HalfHit FixtureCanvas::PickAt(int x, int y) const {
    const auto [w, h] = ClientSizeAtLeastOne();
    // Works on a copy because the method is const and must leave the real camera's aspect alone.
    // An 800 by 600 window gives about 1.333; 1 by 2000 gives 0.0005, raised to 0.001.
    OrbitCamera view = camera;
    view.SetAspect(std::max(static_cast<float>(w) / static_cast<float>(h), 0.001f));
    const Ray ray = PointerRay(static_cast<float>(x), static_cast<float>(y), w, h, view.Projection() * view.View());
    return PickHalfTriangle(halves, ray);
}

void FixtureCanvas::UpdateHover() {
    const HalfHit hit = PickAt(hoverX, hoverY);
    if (hit.half < 0) {
        if (hoveredHalf != -1 || hoveredTriangle != -1) ClearHover();
        return;
    }
    // Growing the region is the costly part, so it is skipped while the pointer stays on the same
    // triangle.
    if (hit.half == hoveredHalf && hit.triangle == hoveredTriangle) return;
    FixtureHalf& half = Half(hit.half);
    hoveredRegion = GrowPlanarRegion(half.model, hit.triangle, hoveredNormal);
    hoveredHalf = hit.half;
    hoveredTriangle = hit.triangle;
    RebuildHighlight();
}

void FixtureCanvas::AlignClick(int x, int y) {
    const HalfHit hit = PickAt(x, y);
    if (hit.half < 0) return;
    AlignHalfFace(Half(hit.half), hit.triangle);
    // The half has just been turned, so the highlighted face no longer matches what lies under the
    // pointer.
    ClearHover();
    Refresh();
}

// ---- input ------------------------------------------------------------------------------------

void FixtureCanvas::OnMouse(wxMouseEvent& event) {
    const int x = event.GetX(), y = event.GetY();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        leftDown = true;
        lastValid = false;
        SetFocus();
        if (alignFaceMode) {
            AlignClick(x, y);
        } else {
            const HalfHit hit = PickAt(x, y);
            selectedHalf = hit.half + 1;  // 0 for a miss
            Refresh();
        }
    } else if (type == wxEVT_LEFT_UP) {
        leftDown = false;
    } else if (type == wxEVT_MIDDLE_DOWN) {
        middleDown = true;
        lastValid = false;
    } else if (type == wxEVT_MIDDLE_UP) {
        middleDown = false;
    } else if (type == wxEVT_RIGHT_DOWN) {
        rightDown = true;
        lastValid = false;
    } else if (type == wxEVT_RIGHT_UP) {
        rightDown = false;
    }

    if (!lastValid) {
        lastX = x;
        lastY = y;
        lastValid = true;
        event.Skip();
        return;
    }
    const float dx = static_cast<float>(x - lastX), dy = static_cast<float>(y - lastY);
    lastX = x;
    lastY = y;
    if (middleDown) {
        camera.Pan(dx, -dy);
    } else if (rightDown) {
        camera.DragZoom(dy);
    } else if (leftDown) {
        camera.Orbit(dx, dy);
    } else if (alignFaceMode) {
        // Only the position is stored; UpdateHover does the picking from it. Drags take the
        // branches above, so the hovered face is not tracked during them.
        hoverX = x;
        hoverY = y;
    } else {
        return;
    }
    Refresh();
}

void FixtureCanvas::OnMouseWheel(wxMouseEvent& event) {
    // The delta is the rotation of one wheel notch, so zero gives nothing to measure the rotation
    // against.
    if (event.GetWheelDelta() == 0) return;
    camera.WheelZoom(event.GetWheelRotation(), event.GetWheelDelta());
    Refresh();
}

void FixtureCanvas::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    if (!alignFaceMode) return;  // consumed
    // The mode is switched off before the callback, which therefore already sees IsAlignFaceMode()
    // as false. SetAlignFaceMode itself never calls it, so a caller switching the mode gets no
    // echo.
    SetAlignFaceMode(false);
    if (onAlignFaceEnded) onAlignFaceEnded();
}
