/*
 * Translates View menu commands into changes of the viewport's section plane and camera. Both
 * section handlers fetch the current SectionView, change their own fields and hand the whole value
 * back, so switching the plane on or off keeps its direction and the reverse. Build creates menu_
 * and binds the handlers, which is why they use the pointer unchecked.
 */
#include "shell/ViewMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include "shell/CommandHost.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

wxMenu* ViewMenu::Build() {
    menu_ = new wxMenu;
    menu_->AppendCheckItem(mainid::SectionView, "Section View\tCtrl+Shift+X",
                           "Cut the halves and parts open at a plane to see the cavities inside; move the "
                           "plane with Shift+wheel, Ctrl+Shift+drag or the [ and ] keys");
    menu_->AppendSeparator();
    menu_->AppendRadioItem(mainid::SectionAcrossX, "Section Across X", "A plane square to the X axis");
    menu_->AppendRadioItem(mainid::SectionAcrossX + 1, "Section Across Z", "A plane square to the Z axis");
    menu_->AppendRadioItem(mainid::SectionAlongView, "Section Square to the View",
                           "A plane square to the viewing direction, through the point the view orbits");
    menu_->Check(mainid::SectionAcrossX, true);
    menu_->AppendSeparator();
    menu_->Append(mainid::FrameAll, "Frame All\tF");

    wxFrame& window = host_.Window();
    window.Bind(wxEVT_MENU, &ViewMenu::OnSectionView, this, mainid::SectionView);
    // One handler covers all three directions, so their ids must stay together between
    // SectionAcrossX and SectionAlongView.
    window.Bind(wxEVT_MENU, &ViewMenu::OnSectionAxis, this, mainid::SectionAcrossX, mainid::SectionAlongView);
    window.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (GLCanvas* viewport = host_.Viewport()) viewport->FrameScene();
        },
        mainid::FrameAll);
    return menu_;
}

void ViewMenu::OnSectionView(wxCommandEvent& event) {
    GLCanvas* viewport = host_.Viewport();
    if (!viewport) return;
    SectionView section = viewport->GetSectionView();
    // Turned on, it starts through the middle of the scene.
    if (event.IsChecked() && !section.on) section.position = 0.0f;
    section.on = event.IsChecked();
    // Set from the state being applied, so the tick agrees with the plane however the command was
    // sent.
    menu_->Check(mainid::SectionView, section.on);
    viewport->SetSectionView(section);
}

void ViewMenu::OnSectionAxis(wxCommandEvent& event) {
    GLCanvas* viewport = host_.Viewport();
    if (!viewport) return;
    const int id = event.GetId();
    // An id that is neither of the first two means the viewing direction.
    const SectionAxis axis = id == mainid::SectionAcrossX       ? SectionAxis::X
                             : id == mainid::SectionAcrossX + 1 ? SectionAxis::Z
                                                                : SectionAxis::ViewDepth;
    menu_->Check(id, true);
    // Going from X to Z resets the position to 0, while choosing X again keeps the plane where it
    // was moved. `on` is left alone, so a direction can be chosen while the section is off.
    SectionView section = viewport->GetSectionView();
    // A new direction starts through the middle of the scene.
    if (axis != section.axis) section.position = 0.0f;
    section.axis = axis;
    viewport->SetSectionView(section);
}
