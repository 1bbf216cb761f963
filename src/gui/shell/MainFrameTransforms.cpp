// The MODEL TOOLS card of the main window: Move, Rotate and Scale through their dialogs, Center,
// and the Pattern dialog. The viewport applies the values to the selected parts.
#include <algorithm>

#include "scene/Arrange.h"
#include "shell/MainFrame.h"
#include "widgets/PatternDialog.h"
#include "widgets/TransformDialogs.h"
#include "viewport/GLCanvas.h"

int MainFrame::RunToolDialog(wxDialog& dialog) {
    if (runToolDialog) return runToolDialog(dialog);
    return dialog.ShowModal();
}

void MainFrame::OnMove(wxCommandEvent&) {
    ReleaseToolsAndIdle();
    TranslateDialog dialog(this);
    if (RunToolDialog(dialog) != wxID_OK || !viewport || viewport->selection.empty()) return;
    viewport->ApplyTranslation(dialog.GetValues());
}

void MainFrame::OnRotate(wxCommandEvent&) {
    ReleaseToolsAndIdle();
    RotateDialog dialog(this);
    if (RunToolDialog(dialog) != wxID_OK || !viewport || viewport->selection.empty()) return;
    viewport->ApplyRotation(dialog.GetValues());
}

void MainFrame::OnScale(wxCommandEvent&) {
    ReleaseToolsAndIdle();
    // The card is disabled without a selection; a click that still arrives opens nothing.
    if (!viewport || viewport->selection.empty()) return;
    std::optional<Vec3> size;
    Vec3 lo{}, hi{};
    bool any = false;
    for (int k : viewport->selection) {
        Vec3 a, b;
        if (k < 0 || static_cast<size_t>(k) >= viewport->models.size() ||
            !ModelWorldBounds(viewport->models[static_cast<size_t>(k)], a, b))
            continue;
        lo = any ? Vec3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
        hi = any ? Vec3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
        any = true;
    }
    if (any) size = Vec3{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    ScaleDialog dialog(this, size);
    if (RunToolDialog(dialog) != wxID_OK || !viewport || viewport->selection.empty()) return;
    viewport->ApplyScale(dialog.GetValue());
}

void MainFrame::OnCenter(wxCommandEvent&) {
    // Center keeps the current tool and mode.
    if (viewport) viewport->CenterSelection();
}

void MainFrame::OnPattern(wxCommandEvent&) {
    ReleaseToolsAndIdle();
    PatternDialog dialog(this);
    if (RunToolDialog(dialog) != wxID_OK || !viewport || viewport->selection.empty()) return;
    const PatternSettings s = dialog.GetSettings();
    if (s.type == 0)
        viewport->CircularPattern(s.count, s.radiusOverride, s.radius, s.rotateCopies);
    else
        viewport->GridPattern(s.countX, s.countZ, s.mirrorX, s.mirrorZ, s.sizeOverride, s.length, s.width);
}
