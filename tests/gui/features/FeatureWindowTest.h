/*
 * Builds the scene the window tests share and gives them short ways to drive it. SetUp writes two
 * box meshes into a temporary folder and passes a fixture naming them through a file and back. A
 * test then calls Open with that definition or an empty one, sends events with Command, and reads
 * results through Field and View. Open has to come first, because those three use the frame it
 * creates.
 */
#pragma once
// A shown main window on a fixture of two STL box halves with two injection points, for the
// feature card, project and command-line tests.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "settings/Settings.h"
#include "app/Startup.h"
#include "fixture/FixtureFile.h"
#include "mould/FeaturePlacement.h"
#include "shell/MainFrame.h"
#include "shell/StartupDialog.h"
#include "viewport/GLCanvas.h"

namespace fs = std::filesystem;

namespace featuretest {

// An ASCII STL box (12 triangles, outward).
inline void WriteBoxStl(const std::string& path, float x0, float y0, float z0, float x1, float y1, float z1) {
    // The corner index is a bit pattern: bit 0 picks x1, bit 1 y1 and bit 2 z1, so corner 5 is
    // (x1, y0, z1).
    const float v[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}};
    // Each pair of triangles is one face, in the order -Z, +Z, -X, +X, -Y, +Y. The facet normals
    // are written as zero, so the vertex order alone carries the outward direction; it holds while
    // each first coordinate is below its second.
    const int tri[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2},
                            {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3}};
    std::ofstream out(path);
    out << "solid box\n";
    for (const auto& t : tri) {
        out << " facet normal 0 0 0\n  outer loop\n";
        for (int k = 0; k < 3; ++k) out << "   vertex " << v[t[k]][0] << ' ' << v[t[k]][1] << ' ' << v[t[k]][2] << '\n';
        out << "  endloop\n endfacet\n";
    }
    out << "endsolid box\n";
}

// A missing field gives a readable mismatch instead of a crash on a null pointer.
inline std::string Text(wxTextCtrl* field) { return field ? field->GetValue().ToStdString() : std::string("<none>"); }

class FeatureWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Mould halves A (above the plane) and B (below), and a fixture naming them.
        halfA = dir.File("halfA.stl");
        halfB = dir.File("halfB.stl");
        // The halves meet at y = 0. Top lies on the upper face of A, and Side on the right-hand
        // faces exactly where the halves meet.
        WriteBoxStl(halfA, -60, 0, -60, 60, 30, 60);
        WriteBoxStl(halfB, -60, -30, -60, 60, 0, 60);
        fixtureDef.modelA = halfA;
        fixtureDef.modelB = halfB;
        InjectionPoint top;
        top.label = "Top";
        top.x = 30;
        top.y = 30;
        top.z = 30;
        top.type = 1;
        InjectionPoint side;
        side.label = "Side";
        side.x = 60;
        side.y = 0;
        side.z = 0;
        fixtureDef.injectionPoints = {top, side};
        fixturePath = dir.File("test.fixture");
        ASSERT_EQ(WriteFixtureFile(fixturePath, fixtureDef).error(), "");
        ASSERT_EQ(ReadFixtureFile(fixturePath, fixtureDef).error(), "");
    }
    void TearDown() override {
        // Destroy queues a frame for deletion, so events are pumped afterwards to let it go before
        // the temporary folders do. The frame is null in tests that never call Open.
        if (frame) frame->Destroy();
        guitest::Pump(20);
    }
    MainFrame* Open(const FixtureDefinition& fixture) {
        frame = new MainFrame(fixture);
        // The chooser is replaced before Show so that no dialog waits for input; it counts the
        // request and answers Cancel.
        frame->runFixtureChooser = [this](StartupDialog&) {
            ++chooserRuns;
            return static_cast<int>(wxID_CANCEL);
        };
        frame->Show();
        guitest::Pump(100);
        return frame;
    }
    void Command(wxEventType type, int id, bool checked = false) {
        wxCommandEvent event(type, id);
        event.SetInt(checked ? 1 : 0);
        event.SetEventObject(frame);
        // ProcessEvent runs the handlers before it returns, so a test can check the outcome on its
        // next line.
        frame->GetEventHandler()->ProcessEvent(event);
    }
    wxTextCtrl* Field(Param p) { return frame->parameterFields[static_cast<size_t>(p)]; }
    GLCanvas* View() { return frame->GetViewport(); }

    testsupport::ScopedSettingsFolder settings;
    testsupport::TempDir dir;
    std::string halfA, halfB, fixturePath;
    FixtureDefinition fixtureDef;
    MainFrame* frame = nullptr;
    int chooserRuns = 0;
    guitest::MessageRecorder messages;
};

}  // namespace featuretest
