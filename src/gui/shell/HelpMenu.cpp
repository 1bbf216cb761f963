/*
 * Offers an About item whose handler, bound on the host's window, builds the text on each call and
 * shows it as a message; the handler captures this object, which must outlive its use.
 */
#include "shell/HelpMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <string>

#include "settings/Version.h"
#include "shell/CommandHost.h"
#include "widgets/Messages.h"

wxMenu* HelpMenu::Build() {
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "About Tessavy...");
    host_.Window().Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowAbout(); }, wxID_ABOUT);
    return help;
}

void HelpMenu::ShowAbout() {
    // Adjacent literals join before the additions run, so the text after the version is one
    // operand.
    const std::string text = std::string("Tessavy ") + TessavyVersion() +
                             "\nDesign two-part injection moulds.\n\n"
                             "Built with:\n"
                             "  OpenCASCADE Technology: LGPL-2.1 with the OCCT exception\n"
                             "  wxWidgets: wxWindows Library Licence\n"
                             "  OpenMesh: BSD-3-Clause\n"
                             "  meshoptimizer: MIT";
    ShowMessage(text, "About Tessavy", wxOK | wxICON_INFORMATION, &host_.Window());
}
