// View > Section View: turns the viewport's section plane on and off and chooses its direction.
// The plane moves with Shift and the wheel, Ctrl+Shift and a drag, or the [ and ] keys.
#include <wx/menu.h>

#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

wxMenu* MainFrame::BuildViewMenu() {
    viewMenu = new wxMenu;
    viewMenu->AppendCheckItem(mainid::SectionView, "Section View\tCtrl+Shift+X",
                              "Cut the halves and parts open at a plane to see the cavities inside; move the "
                              "plane with Shift+wheel, Ctrl+Shift+drag or the [ and ] keys");
    viewMenu->AppendSeparator();
    viewMenu->AppendRadioItem(mainid::SectionAcrossX, "Section Across X", "A plane square to the X axis");
    viewMenu->AppendRadioItem(mainid::SectionAcrossX + 1, "Section Across Z", "A plane square to the Z axis");
    viewMenu->AppendRadioItem(mainid::SectionAlongView, "Section Square to the View",
                              "A plane square to the viewing direction, through the point the view orbits");
    viewMenu->Check(mainid::SectionAcrossX, true);
    return viewMenu;
}

void MainFrame::BindViewCommands() {
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            if (!viewport) return;
            SectionView section = viewport->GetSectionView();
            // Turned on, it starts through the middle of the scene.
            if (event.IsChecked() && !section.on) section.position = 0.0f;
            section.on = event.IsChecked();
            if (viewMenu) viewMenu->Check(mainid::SectionView, section.on);
            viewport->SetSectionView(section);
        },
        mainid::SectionView);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            if (!viewport) return;
            const int id = event.GetId();
            const SectionAxis axis = id == mainid::SectionAcrossX       ? SectionAxis::X
                                     : id == mainid::SectionAcrossX + 1 ? SectionAxis::Z
                                                                        : SectionAxis::ViewDepth;
            if (viewMenu) viewMenu->Check(id, true);
            SectionView section = viewport->GetSectionView();
            // A new direction starts through the middle of the scene.
            if (axis != section.axis) section.position = 0.0f;
            section.axis = axis;
            viewport->SetSectionView(section);
        },
        mainid::SectionAcrossX, mainid::SectionAlongView);
}
