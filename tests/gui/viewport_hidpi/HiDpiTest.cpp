// The viewport on a screen with a content scale of 2: the toolkit reports sizes and pointer
// positions in logical units, GL works in device pixels. This executable asks the toolkit for
// the scale through GDK_SCALE, set before the toolkit starts.
#include <cstdlib>

#include <wx/display.h>

#include "../viewport/ViewportTestSupport.h"
#include "TestSupport.h"
#include "shell/MainFrame.h"

namespace {
using namespace vptest;

// Runs before main(), so GTK reads it when it opens the display.
const bool kScaleRequested = setenv("GDK_SCALE", "2", 1) == 0;

class HiDpiTest : public TwoPartsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(kScaleRequested);
        TwoPartsTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_DOUBLE_EQ(canvas->GetContentScaleFactor(), 2.0) << "GDK_SCALE=2 was not applied";
    }
    // Device-pixel colour of the last frame at a logical window position (origin top-left):
    // the pixel at the centre of the 2 x 2 block it covers.
    Pixel AtLogical(wxPoint p) {
        const wxPoint pixel = canvas->PointerPixels(p.x, p.y);
        return ReadPixel(pixel.x, canvas->GetClientSize().y * 2 - 1 - pixel.y);
    }
    static bool IsOutline(Pixel p) { return p.r > 0.85f && p.g > 0.6f && p.g < 0.8f && p.b < 0.35f; }
};

TEST_F(HiDpiTest, FrameFillsTheWholeViewportInDevicePixels) {
    Render();
    const wxSize logical = canvas->GetClientSize();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], logical.x * 2);
    EXPECT_EQ(viewport[3], logical.y * 2);
    EXPECT_EQ(canvas->GetPickBuffer().Width(), logical.x * 2);
    EXPECT_EQ(canvas->GetPickBuffer().Height(), logical.y * 2);

    // Both parts appear where the camera puts them in the whole window: the right part lies
    // in the upper right of the device pixels, which a quarter-size frame would leave empty.
    for (Vec3 centre : {Vec3{-40, 20, 0}, Vec3{40, 20, 0}, Vec3{40, 10, 20}}) {
        const Pixel p = AtLogical(Project(canvas, centre));
        EXPECT_GT(Difference(p, kBackground), 0.15f) << centre.x << " " << centre.y << " " << centre.z;
    }
    for (wxPoint corner : {wxPoint(1, 1), wxPoint(logical.x - 2, 1), wxPoint(logical.x - 2, logical.y - 2)})
        EXPECT_LT(Difference(AtLogical(corner), kBackground), 1.5f / 255.0f) << corner.x << " " << corner.y;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HiDpiTest, ClicksPickThePartUnderThePointer) {
    const wxSize logical = canvas->GetClientSize();
    const wxPoint left = Project(canvas, {-40, 20, 0}), right = Project(canvas, {40, 20, 0});
    // What is drawn under the pointer is what a click there picks.
    Render();
    EXPECT_GT(Difference(AtLogical(left), kBackground), 0.3f);
    EXPECT_GT(Difference(AtLogical(right), kBackground), 0.3f);
    EXPECT_EQ(canvas->PickModel(left.x, left.y), 0);
    EXPECT_EQ(canvas->PickModel(right.x, right.y), 1);
    const wxPoint gap = Project(canvas, {0, 10, 0});
    EXPECT_EQ(canvas->PickModel(gap.x, gap.y), -1);
    // The last logical row and column are inside the window, one past them is outside.
    EXPECT_EQ(canvas->PickModel(logical.x - 1, logical.y - 1), -1);
    EXPECT_EQ(canvas->PickModel(logical.x, logical.y / 2), -1);
    EXPECT_EQ(canvas->PickModel(logical.x / 2, logical.y), -1);

    // Through the mouse handler: a click on the right part selects it.
    guitest::SendMouse(canvas, wxEVT_LEFT_DOWN, right.x, right.y);
    guitest::SendMouse(canvas, wxEVT_LEFT_UP, right.x, right.y);
    EXPECT_EQ(canvas->selection, (std::vector<int>{1}));
    guitest::SendMouse(canvas, wxEVT_LEFT_DOWN, left.x, left.y);
    guitest::SendMouse(canvas, wxEVT_LEFT_UP, left.x, left.y);
    EXPECT_EQ(canvas->selection, (std::vector<int>{0}));
}

TEST_F(HiDpiTest, OutlineKeepsItsLogicalWidth) {
    canvas->selection = {1};
    Render();
    // Device-pixel columns of the rim along the row through the right part's front face.
    const wxPoint a = canvas->PointerPixels(Project(canvas, {0, 10, 20}).x, Project(canvas, {0, 10, 20}).y);
    const wxPoint b = canvas->PointerPixels(Project(canvas, {100, 10, 20}).x, Project(canvas, {100, 10, 20}).y);
    const int row = canvas->GetClientSize().y * 2 - 1 - a.y;
    std::vector<int> rim;
    for (int x = a.x; x <= b.x; ++x)
        if (IsOutline(ReadPixel(x, row))) rim.push_back(x);
    ASSERT_FALSE(rim.empty());
    const int centre = canvas->PointerPixels(Project(canvas, {40, 10, 20}).x, 0).x;
    const auto rightSide = std::count_if(rim.begin(), rim.end(), [&](int x) { return x > centre; });
    // Two logical pixels on each side of the silhouette: about four device pixels each.
    EXPECT_GE(rightSide, 5);
    EXPECT_LE(rightSide, 12);
    // The rim sits at the part's right silhouette (its +X side faces away from the eye), not in
    // the lower-left quarter of the window.
    const int silhouette = canvas->PointerPixels(Project(canvas, {60, 10, 20}).x, 0).x;
    EXPECT_LE(std::abs(rim.back() - silhouette), 6) << rim.back() << " vs " << silhouette;
}

// The main window's default size is in logical units: at a content scale of 2 it is larger than
// the screen, and it must still open inside the work area with its top bar's buttons in reach.
TEST(HiDpiMainWindow, OpensInsideTheWorkArea) {
    ASSERT_TRUE(kScaleRequested);
    testsupport::ScopedSettingsFolder settings;
    auto* frame = new MainFrame(FixtureDefinition{});
    frame->Show();
    guitest::Pump(50);
    const int found = wxDisplay::GetFromWindow(frame);
    const wxRect area = wxDisplay(found == wxNOT_FOUND ? 0u : static_cast<unsigned>(found)).GetClientArea();
    const wxRect rect = frame->GetRect();
    EXPECT_LE(rect.width, area.width);
    EXPECT_LE(rect.height, area.height);
    EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << " in "
                                     << area.x << "," << area.y << " " << area.width << "x" << area.height;
    // The Export button, the right-most of the top bar, lies within the screen.
    wxWindow* exportButton = frame->FindWindow(mainid::Export);
    ASSERT_NE(exportButton, nullptr);
    const wxRect button = exportButton->GetScreenRect();
    EXPECT_LE(button.GetRight(), area.GetRight()) << button.GetRight();
    frame->Destroy();
    guitest::Pump(20);
}

}  // namespace
