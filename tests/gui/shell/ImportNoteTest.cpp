// An import that simplified a mesh says so on the status line, with the triangles read and kept;
// one that kept the mesh as read leaves the status line to the tool hint.
#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "viewport/ModeHints.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

TEST(ImportNote, ASimplifiedMeshIsNamedOnTheStatusLine) {
    REQUIRE_MODEL(big, "TR12J_OCC.stl");
    testsupport::ScopedSettingsFolder settings;  // a first run: the default Normal quality
    testsupport::TempDir dir;
    guitest::MessageRecorder messages;
    FixtureDefinition fixture;
    const std::string bundled = std::string(TESSAVY_BIN_DIR) + "/fixtures/default/Standard Block 120x40x120.fixture";
    ASSERT_EQ(ReadFixtureFile(bundled, fixture).error(), "");
    MainFrame* frame = new MainFrame(fixture);
    frame->Show();
    guitest::Pump(50);
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);

    testsupport::WriteTextFile(dir.File("cube.stl"), testsupport::CubeStlText(0, 0, 0, 20));
    frame->ImportPath(dir.File("cube.stl"));
    guitest::Pump(20);
    EXPECT_EQ(std::string(status->GetStatusText(0).utf8_str()), ToolHintText(InteractionMode::Idle));

    frame->ImportPath(big);
    guitest::Pump(20);
    const std::string text(status->GetStatusText(0).utf8_str());
    EXPECT_EQ(text.rfind("TR12J_OCC.stl: Simplified from 26,966 to ", 0), 0u) << text;
    EXPECT_NE(text.find(" triangles (import quality Normal)."), std::string::npos) << text;
    frame->Destroy();
    guitest::Pump(20);
}
