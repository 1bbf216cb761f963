// The least a wxWidgets program with a GL canvas does to show a window: one frame holding one
// canvas with the viewport's attributes, cleared on every paint. The peer of the start-up
// figures (bench/startup_time.sh): how long the toolkit and the GL driver alone take to show a
// window, and how much memory they hold.
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/wx.h>

#include <GL/gl.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

const int kAttributes[] = {WX_GL_RGBA,         WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 24, WX_GL_STENCIL_SIZE, 8,
                           WX_GL_SAMPLE_BUFFERS, 1,                WX_GL_SAMPLES,    4,  0};

class BareCanvas : public wxGLCanvas {
public:
    explicit BareCanvas(wxWindow* parent)
        : wxGLCanvas(parent, wxID_ANY, kAttributes, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
        context = new wxGLContext(this);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            SetCurrent(*context);
            glClearColor(0.2f, 0.2f, 0.25f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SwapBuffers();
            // The start-up figures tell the window mapped from its first frame.
            if (!reported && std::getenv("TESSAVY_REPORT_FIRST_FRAME")) {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::fprintf(stderr, "first frame %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
            }
            reported = true;
        });
    }
    ~BareCanvas() override { delete context; }

private:
    wxGLContext* context = nullptr;
    bool reported = false;
};

class BareApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Tessavy - Bare Window", wxDefaultPosition, wxSize(1200, 800));
        new BareCanvas(frame);
        frame->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(BareApp);
