/*
 * Creates the GL context along with the window and edits the scene lists in place. The clearing
 * calls request a repaint, while setting the mode or the injection points does not.
 */
#include "viewport/GLCanvas.h"

namespace {
// Flags stand alone, sizes are name and value pairs, and wxWidgets stops reading at the closing 0.
const int kCanvasAttributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 24, WX_GL_STENCIL_SIZE, 8,
                                 WX_GL_SAMPLE_BUFFERS, 1, WX_GL_SAMPLES, 4, 0};
}

GLCanvas::GLCanvas(wxWindow* parent)
    : wxGLCanvas(parent, wxID_ANY, kCanvasAttributes, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE,
                 "GLCanvas") {
    context = new wxGLContext(this);
}

GLCanvas::~GLCanvas() { delete context; }

void GLCanvas::SetMode(InteractionMode m) { mode = m; }

void GLCanvas::ClearScene() {
    models.clear();
    halves.clear();
    selection.clear();
    partingOutline.clear();
    injectionPoints.clear();
    selectedInjectionPoint = -1;
    Refresh();
}

// The models and the selection, which indexes them, stay.
void GLCanvas::ClearFixture() {
    halves.clear();
    partingOutline.clear();
    Refresh();
}

void GLCanvas::SetInjectionPoints(const std::vector<InjectionPoint>& points, int selected) {
    injectionPoints = points;
    selectedInjectionPoint = selected;
}

void GLCanvas::FrameScene() {}
