/*
 * Connects the part tool buttons to their actions on the viewport's selection. Move, Rotate, Scale
 * and Pattern share one path: release the active tools, run a dialog through the host, and on OK
 * pass its values to the viewport. The two align tools are interaction modes that the host
 * toggles, and Center acts at once without a dialog.
 */
#include "shell/PartTools.h"

#include <wx/frame.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <optional>

#include "scene/Arrange.h"
#include "shell/CommandHost.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"
#include "viewport/InteractionMode.h"
#include "widgets/PatternDialog.h"
#include "widgets/TransformDialogs.h"

// Command events travel up from a button to its parent windows, so binding by id on the main
// window catches the clicks without a pointer to each button.
void PartTools::Bind() {
    wxFrame& window = host_.Window();
    window.Bind(
        wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { Move(); }, mainid::Move);
    window.Bind(
        wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { Rotate(); }, mainid::Rotate);
    window.Bind(
        wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { Scale(); }, mainid::Scale);
    window.Bind(
        wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { Pattern(); }, mainid::Pattern);
    window.Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Center keeps the current tool and mode.
            if (GLCanvas* viewport = host_.Viewport()) viewport->CenterSelection();
        },
        mainid::Center);
    window.Bind(
        wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { host_.ToggleTool(InteractionMode::AlignFace, mainid::AlignFace); },
        mainid::AlignFace);
    window.Bind(
        wxEVT_TOGGLEBUTTON,
        [this](wxCommandEvent&) { host_.ToggleTool(InteractionMode::AlignMidplane, mainid::AlignMidplane); },
        mainid::AlignMidplane);
}

// No viewport counts as nothing selected. Enable is called only when the state really changes, so
// repeated calls cost little.
void PartTools::UpdateStates() {
    GLCanvas* viewport = host_.Viewport();
    const bool selected = viewport && !viewport->selection.empty();
    if (wxWindow* scale = host_.Window().FindWindow(mainid::Scale); scale && scale->IsEnabled() != selected)
        scale->Enable(selected);
}

void PartTools::Move() {
    host_.ReleaseTools();
    GLCanvas* viewport = host_.Viewport();
    TranslateDialog dialog(&host_.Window());
    // Without a viewport or a selection the dialog still opens, but its OK then changes nothing.
    if (host_.RunDialog(dialog) != wxID_OK || !viewport || viewport->selection.empty()) return;
    viewport->ApplyTranslation(dialog.GetValues());
}

void PartTools::Rotate() {
    host_.ReleaseTools();
    GLCanvas* viewport = host_.Viewport();
    RotateDialog dialog(&host_.Window());
    if (host_.RunDialog(dialog) != wxID_OK || !viewport || viewport->selection.empty()) return;
    viewport->ApplyRotation(dialog.GetValues());
}

void PartTools::Scale() {
    host_.ReleaseTools();
    GLCanvas* viewport = host_.Viewport();
    // The card is disabled without a selection; a click that still arrives opens nothing.
    if (!viewport || viewport->selection.empty()) return;
    // Stays empty when no selected part has bounds; the dialog then gets no size.
    std::optional<Vec3> size;
    Vec3 lo{}, hi{};
    bool any = false;
    for (int k : viewport->selection) {
        Vec3 a, b;
        // The negative test must precede the cast, which would turn -1 into a huge index.
        if (k < 0 || static_cast<size_t>(k) >= viewport->models.size() ||
            !ModelWorldBounds(viewport->models[static_cast<size_t>(k)], a, b))
            continue;
        // The first box is taken whole; merging it with the zero start would pull in the origin.
        // Parts spanning x 10 to 30 and 50 to 60 give 50, not 60.
        lo = any ? Vec3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
        hi = any ? Vec3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
        any = true;
    }
    if (any) size = Vec3{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    ScaleDialog dialog(&host_.Window(), size);
    if (host_.RunDialog(dialog) != wxID_OK || !viewport || viewport->selection.empty()) return;
    viewport->ApplyScale(dialog.GetValue());
}

void PartTools::Pattern() {
    host_.ReleaseTools();
    GLCanvas* viewport = host_.Viewport();
    PatternDialog dialog(&host_.Window());
    if (host_.RunDialog(dialog) != wxID_OK || !viewport || viewport->selection.empty()) return;
    const PatternSettings s = dialog.GetSettings();
    // Type 0 is the circular pattern; any other value falls to the grid.
    if (s.type == 0)
        viewport->CircularPattern(s.count, s.radiusOverride, s.radius, s.rotateCopies);
    else
        viewport->GridPattern(s.countX, s.countZ, s.mirrorX, s.mirrorZ, s.sizeOverride, s.length, s.width);
}
