// The MODEL TOOLS card of the main window: Move, Rotate and Scale through their dialogs, Center,
// and the Pattern dialog. The viewport applies the values to the selected parts.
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
    ScaleDialog dialog(this);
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
