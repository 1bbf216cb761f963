/*
 * Runs a real FixtureEditor without a user: SetUp replaces the editor's two dialog hooks with
 * lambdas that record each request and answer it from dialogAnswer or fileAnswer. A test sets the
 * answer first, sends a command or a click, and then reads the result from the editor, its canvas
 * or the recorded lists. Clicks on the model need the camera to be set before Project() is called.
 * After a save that closes the window, the test has to clear editor, because TearDown destroys
 * whatever it still points to.
 */
#pragma once
// A fixture editor filled with the bundled fixture's two block halves (A: 120 x 40 x 120 on top
// of y = 0, B below it), shown, with every dialog answered by the test.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/tglbtn.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "fixture_editor/FixtureCanvas.h"
#include "fixture_editor/FixtureEditor.h"
#include "fixture_editor/InjectionPointDialog.h"

namespace fxtest {

inline std::string BundledFolder() { return std::string(TESSAVY_BIN_DIR) + "/fixtures/default"; }
inline std::string BundledFixture() { return BundledFolder() + "/Standard Block 120x40x120.fixture"; }
inline std::string BundledHalf(const char* name) { return BundledFolder() + "/" + name; }

// Window position (origin top-left) of a world point for the canvas's camera.
inline wxPoint Project(FixtureCanvas* canvas, Vec3 world) {
    const wxSize size = canvas->GetClientSize();
    // A copy, so that setting the aspect leaves the canvas's own camera alone.
    OrbitCamera cam = canvas->camera;
    cam.SetAspect(float(size.x) / float(size.y));
    const Mat4 vp = cam.Projection() * cam.View();
    // at() takes the column first, so column 3 holds the translation. Depth is not needed for a
    // pixel and is left out.
    const float x = vp.at(0, 0) * world.x + vp.at(1, 0) * world.y + vp.at(2, 0) * world.z + vp.at(3, 0);
    const float y = vp.at(0, 1) * world.x + vp.at(1, 1) * world.y + vp.at(2, 1) * world.z + vp.at(3, 1);
    const float w = vp.at(0, 3) * world.x + vp.at(1, 3) * world.y + vp.at(2, 3) * world.z + vp.at(3, 3);
    // Maps -1..1 to pixels and flips y: at 800 x 600 the centre gives (400, 299). The point must
    // lie in front of the camera.
    return {int((x / w * 0.5f + 0.5f) * float(size.x)), size.y - 1 - int((y / w * 0.5f + 0.5f) * float(size.y))};
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor = new FixtureEditor(nullptr);
        editor->runDialog = [this](wxDialog& dialog) {
            ++dialogsRun;
            // Without an answer a dialog is cancelled, but still counted.
            return dialogAnswer ? dialogAnswer(dialog) : static_cast<int>(wxID_CANCEL);
        };
        editor->runFileDialog = [this](const FileDialogRequest& request) {
            fileRequests.push_back(request);
            return fileAnswer;
        };
    }
    void TearDown() override {
        if (editor) editor->Destroy();
        // Destroy() only schedules the deletion; the event loop carries it out.
        guitest::Pump(30);
    }
    // Loads the bundled halves and shows the editor.
    void LoadBundled(const std::string& name = "") {
        editor->LoadHalves(name, BundledHalf("half_a.step"), BundledHalf("half_b.step"));
        editor->Show();
        guitest::Pump(150);
    }
    FixtureCanvas* Canvas() { return editor->GetCanvas(); }
    void Command(wxEventType type, int id, int value = 0) {
        wxCommandEvent event(type, id);
        event.SetInt(value);
        event.SetEventObject(editor);
        editor->GetEventHandler()->ProcessEvent(event);
    }
    void Click(wxPoint p) {
        guitest::SendMouse(Canvas(), wxEVT_LEFT_DOWN, p.x, p.y);
        guitest::SendMouse(Canvas(), wxEVT_LEFT_UP, p.x, p.y);
    }
    // Answers the next dialogs by filling their text fields with `texts` in order and pressing OK.
    void AnswerWith(std::vector<std::string> texts) {
        // The texts are captured by value because the answer outlives this call. It stays in force
        // until it is replaced.
        dialogAnswer = [texts](wxDialog& dialog) {
            size_t next = 0;
            std::function<void(wxWindow*)> fill = [&](wxWindow* w) {
                for (wxWindow* child : w->GetChildren()) {
                    // Fields are met depth first in child order; those beyond the last text keep
                    // their values.
                    if (auto* text = dynamic_cast<wxTextCtrl*>(child); text && next < texts.size())
                        text->ChangeValue(wxString::FromUTF8(texts[next++]));
                    fill(child);
                }
            };
            fill(&dialog);
            return static_cast<int>(wxID_OK);
        };
    }
    void AddPoint(const std::string& label, const std::string& x, const std::string& y, const std::string& z) {
        AnswerWith({label, x, y, z});
        Command(wxEVT_BUTTON, fixtureid::AddInjectionPoint);
        // Also drops an answer the test had set before.
        dialogAnswer = nullptr;
    }

    FixtureEditor* editor = nullptr;
    guitest::MessageRecorder messages;
    std::function<int(wxDialog&)> dialogAnswer;
    int dialogsRun = 0;
    std::vector<FileDialogRequest> fileRequests;
    std::string fileAnswer;
};

}  // namespace fxtest
