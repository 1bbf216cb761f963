// Frame and pick cost at 1280 x 800 with a fixture of two box halves and a 50,000-triangle part.
// Prints the figures; checks that the measured scene is the intended one.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "ViewportTestSupport.h"

namespace {
using namespace vptest;

// A UV sphere of 2 * rings * columns triangles with smooth normals.
void AddSphere(GLCanvas* canvas, float radius, int rings, int columns) {
    MeshData display;
    ModelObject object;
    std::vector<float> positions;
    // Both loops include their end value, so the seam column and the poles are stored repeatedly:
    // 125 rings and 200 columns give 126 * 201 = 25,326 vertices.
    for (int i = 0; i <= rings; ++i) {
        const float phi = 3.14159265f * float(i) / float(rings);
        for (int j = 0; j <= columns; ++j) {
            const float theta = 2.0f * 3.14159265f * float(j) / float(columns);
            // The vector has unit length, so it serves as the normal and, scaled by the radius, as
            // the position around the origin.
            const Vec3 n{std::cos(theta) * std::sin(phi), std::cos(phi), std::sin(theta) * std::sin(phi)};
            display.vertexData.insert(display.vertexData.end(),
                                      {n.x * radius, n.y * radius, n.z * radius, n.x, n.y, n.z});
            positions.insert(positions.end(), {n.x * radius, n.y * radius, n.z * radius});
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < columns; ++j) {
            // A row holds columns + 1 vertices, so b lies one ring below a: with 200 columns, i =
            // 1 and j = 0 give a = 201 and b = 402.
            const auto a = std::uint32_t(i * (columns + 1) + j), b = a + std::uint32_t(columns + 1);
            // Each cell adds two triangles; beside the poles one of them has practically no area
            // but still counts towards the total.
            display.indices.insert(display.indices.end(), {a, b, a + 1, b, b + 1, a + 1});
        }
    }
    object.positions = std::move(positions);
    // Copied rather than moved, because display is still needed for KeepDisplayMesh below.
    object.indices = display.indices;
    canvas->models.push_back(std::move(object));
    canvas->KeepDisplayMesh(canvas->models.back(), display);
}

class TimingTest : public ViewportTest {
protected:
    TimingTest() : ViewportTest(wxSize(1280, 800)) {}
};

// No time limit is asserted, so a slow machine changes the printed figures but does not fail the
// test.
TEST_F(TimingTest, FrameAndPickAt1280x800) {
    ASSERT_EQ(canvas->GetClientSize(), wxSize(1280, 800));
    AddBox(canvas, canvas->halves, -60, 0, -60, 60, 40, 60);
    AddBox(canvas, canvas->halves, -60, -40, -60, 60, 0, 60);
    AddSphere(canvas, 25.0f, 125, 200);
    ASSERT_EQ(canvas->MeshOf(canvas->models[0]).indexCount, 50000 * 3);
    canvas->ComputePartingOutline();
    canvas->FrameScene();

    using Clock = std::chrono::steady_clock;
    auto average = [](Clock::duration total, int n) {
        return std::chrono::duration<double, std::milli>(total).count() / n;
    };
    constexpr int kFrames = 6;  // kept short for the suite; the closing note quotes 20-frame runs
    Render();                   // warm-up: shader variants, pick buffer
    auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        canvas->RenderFrame();
        // Waiting for GL to finish makes the measured time cover the drawing itself, not just the
        // issuing of commands.
        glFinish();
    }
    const double frameMs = average(Clock::now() - start, kFrames);

    canvas->selection = {0};
    // One untimed frame with the selection set keeps any first-use cost of the outline out of the
    // average.
    Render();
    start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        canvas->RenderFrame();
        glFinish();
    }
    const double selectedFrameMs = average(Clock::now() - start, kFrames);

    // Neither a part index nor the -1 of a miss, so the starting value cannot pass for a result.
    int picked = -2;
    start = Clock::now();
    for (int i = 0; i < kFrames; ++i) picked = canvas->PickModel(640, 400);
    const double pickMs = average(Clock::now() - start, kFrames);

    // The sphere of radius 25 lies wholly inside the halves, which reach 40 above and below the
    // plane, so this also needs picking to ignore them.
    EXPECT_EQ(picked, 0);  // the part in the middle of the framed fixture
    EXPECT_EQ(canvas->partingOutline.size(), 4u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::printf(
        "1280x800, two 120x40x120 halves + 50,000-triangle part: frame %.1f ms, with the part selected "
        "%.1f ms, PickModel %.1f ms\n",
        frameMs, selectedFrameMs, pickMs);
    RecordProperty("frame_ms", std::to_string(frameMs));
    RecordProperty("selected_frame_ms", std::to_string(selectedFrameMs));
    RecordProperty("pick_ms", std::to_string(pickMs));
}

}  // namespace
