#pragma once
// A shown frame with a GLCanvas under Xvfb + Mesa, helpers to add box objects, project world
// points to pixels and read back colours, and a log target that records every record.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "BoxMesh.h"
#include "GuiTestSupport.h"
#include "records/MeshData.h"
#include "project/ProjectSession.h"
#include "viewport/GLCanvas.h"

#include "platform/gl/GLFunctions.h"

namespace vptest {

struct CapturedRecord {
    wxLogLevel level;
    std::string text;
    std::string function;
};

class CapturingLog : public wxLog {
public:
    std::vector<CapturedRecord> records;
    size_t ErrorsStartingWith(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& r : records)
            if (r.level == wxLOG_Error && r.text.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    size_t Errors() const { return ErrorsStartingWith(""); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override {
        records.push_back({level, msg.ToStdString(), info.func ? info.func : ""});
    }
};

// Flat-shaded display mesh of a box: 4 vertices per side with the side's normal.
inline MeshData FlatBoxDisplayMesh(float x0, float y0, float z0, float x1, float y1, float z1) {
    MeshData data;
    const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto base = static_cast<std::uint32_t>(data.vertexData.size() / 6);
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners) {
                float p[3], n[3] = {0, 0, 0};
                p[axis] = side ? hi[axis] : lo[axis];
                p[u] = c[0] ? hi[u] : lo[u];
                p[v] = c[1] ? hi[v] : lo[v];
                n[axis] = side ? 1.0f : -1.0f;
                data.vertexData.insert(data.vertexData.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
            }
            data.indices.insert(data.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    return data;
}

inline ModelObject& AddBox(GLCanvas* canvas, std::vector<ModelObject>& list, float x0, float y0, float z0, float x1,
                           float y1, float z1) {
    const testmesh::Mesh cpu = testmesh::Box(x0, y0, z0, x1, y1, z1);
    list.emplace_back();
    ModelObject& object = list.back();
    object.positions = cpu.positions;
    object.indices = cpu.indices;
    canvas->KeepDisplayMesh(object, FlatBoxDisplayMesh(x0, y0, z0, x1, y1, z1));
    return object;
}

struct Pixel {
    float r, g, b;
};

// Reads the current read buffer at GL coordinates (origin bottom-left).
inline Pixel ReadPixel(int x, int yFromBottom) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, yFromBottom, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f};
}

inline float Difference(Pixel a, Pixel b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

constexpr Pixel kBackground{0.12f, 0.14f, 0.18f};

// Blinn-Phong of the lit program with the scene material for one pixel.
inline Pixel ExpectedLit(Vec3 normal, Vec3 worldPos, Vec3 eye, Vec3 base) {
    const Vec3 n = Normalize(normal);
    const Vec3 l = Normalize({0.4f, 0.8f, 0.2f});
    const Vec3 v = Normalize(eye - worldPos);
    const float ndotl = std::max(Dot(n, l), 0.0f);
    const float spec = std::pow(std::max(Dot(n, Normalize(l + v)), 0.0f), 64.0f);
    auto channel = [&](float b) { return std::min(1.0f, b * (0.25f + 0.85f * ndotl) + 0.2f * spec); };
    return {channel(base.x), channel(base.y), channel(base.z)};
}

// Window position (origin top-left) of a world point for the canvas's camera.
inline wxPoint Project(GLCanvas* canvas, Vec3 world) {
    const wxSize size = canvas->GetClientSize();
    OrbitCamera cam = canvas->camera;
    cam.SetAspect(float(size.x) / float(size.y));
    const Mat4 vp = cam.Projection() * cam.View();
    const float x = vp.at(0, 0) * world.x + vp.at(1, 0) * world.y + vp.at(2, 0) * world.z + vp.at(3, 0);
    const float y = vp.at(0, 1) * world.x + vp.at(1, 1) * world.y + vp.at(2, 1) * world.z + vp.at(3, 1);
    const float w = vp.at(0, 3) * world.x + vp.at(1, 3) * world.y + vp.at(2, 3) * world.z + vp.at(3, 3);
    const float px = (x / w * 0.5f + 0.5f) * float(size.x);
    const float pyBottom = (y / w * 0.5f + 0.5f) * float(size.y);
    return {int(px), size.y - 1 - int(pyBottom)};
}

// A left press, a left release and both, at the window position of `world`.
inline void PressAt(GLCanvas* canvas, Vec3 world) {
    const wxPoint p = Project(canvas, world);
    guitest::SendMouse(canvas, wxEVT_LEFT_DOWN, p.x, p.y);
}
inline void ReleaseAt(GLCanvas* canvas, Vec3 world) {
    const wxPoint p = Project(canvas, world);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.m_x = p.x;
    up.m_y = p.y;
    canvas->GetEventHandler()->ProcessEvent(up);
}
inline void ClickAt(GLCanvas* canvas, Vec3 world) {
    PressAt(canvas, world);
    ReleaseAt(canvas, world);
}

// The starting scene of the feature tool tests: a part crossing the parting plane, whose parting
// line is the square |x|, |z| <= 20, in a 120 mm outline, seen from the front at `pitchDeg`
// (negative: from above).
inline void PartAcrossPlane(GLCanvas* canvas, float pitchDeg) {
    AddBox(canvas, canvas->models, -20, -10, -20, 20, 10, 20);
    canvas->partingOutline = {{-60, -60}, {60, -60}, {60, 60}, {-60, 60}};
    canvas->camera.target = {0, 0, 0};
    canvas->camera.distance = 220.0f;
    canvas->camera.yawDeg = -90.0f;
    canvas->camera.pitchDeg = pitchDeg;
    canvas->ResetHistory();
}

// A frame holding one canvas; the log target records from before the canvas exists.
class ViewportTest : public ::testing::Test {
protected:
    explicit ViewportTest(wxSize size = wxSize(480, 360)) : clientSize(size) {}
    void SetUp() override {
        previousLog = wxLog::SetActiveTarget(&log);
        frame = new wxFrame(nullptr, wxID_ANY, "viewport test");
        canvas = new GLCanvas(frame, session.Doc());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(canvas, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(clientSize);
        frame->Show();
        guitest::Pump(200);
        ASSERT_TRUE(canvas->MakeCurrent());
        canvas->InitGLOnce();
        ASSERT_TRUE(canvas->IsGLInitialised());
    }
    void TearDown() override {
        frame->Destroy();
        guitest::Pump(50);
        wxLog::SetActiveTarget(previousLog);
    }
    // Renders into the back buffer and leaves it as the read buffer.
    void Render() {
        ASSERT_TRUE(canvas->MakeCurrent());
        canvas->RenderFrame();
        glFinish();
        glReadBuffer(GL_BACK);
    }
    // Resizes the canvas inside its frame (the frame itself keeps its size: without a window
    // manager the toolkit does not resize a shown top-level window).
    void Resize(int w, int h) {
        frame->SetSizer(nullptr);
        canvas->SetSize(0, 0, w, h);
        guitest::Pump(200);
    }
    // Colour at a window position (origin top-left) of the last rendered frame.
    Pixel At(wxPoint p) { return ReadPixel(p.x, canvas->GetClientSize().y - 1 - p.y); }

    // The document the canvas shows, as the main window's session holds it.
    ProjectSession session;
    CapturingLog log;
    wxLog* previousLog = nullptr;
    wxSize clientSize;
    wxFrame* frame = nullptr;
    GLCanvas* canvas = nullptr;
};

// Two boxes side by side, seen from the front: part 0 on the left, part 1 on the right.
class TwoPartsTest : public ViewportTest {
protected:
    void SetUp() override {
        ViewportTest::SetUp();
        if (HasFatalFailure()) return;
        AddBox(canvas, canvas->models, -60, 0, -20, -20, 20, 20);  // part 0, left
        AddBox(canvas, canvas->models, 20, 0, -20, 60, 20, 20);    // part 1, right
        canvas->camera.target = {0, 10, 0};
        canvas->camera.distance = 250.0f;
        canvas->camera.yawDeg = -90.0f;  // looking towards -Z: +X is to the right
    }
};

}  // namespace vptest
