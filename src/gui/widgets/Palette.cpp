/*
 * Defines the shared colours and the helpers that make fonts and labels. The colours are
 * constructed at start-up in no fixed order relative to other source files, so static initialisers
 * elsewhere must not read them.
 */
#include "widgets/Palette.h"

#include <wx/stattext.h>

const wxColour ColourPanel(54, 64, 83);
const wxColour ColourList(37, 43, 54);
const wxColour ColourCard(61, 75, 100);
const wxColour ColourInput(42, 48, 60);
const wxColour ColourFieldBackground(59, 64, 82);
const wxColour ColourAccent(121, 146, 197);
const wxColour ColourAccentHover(74, 111, 186);
const wxColour ColourAccentActive(50, 95, 188);
const wxColour ColourConfirm(38, 171, 54);
const wxColour ColourText(255, 255, 255);
const wxColour ColourTextOnAccent(255, 255, 255);
const wxColour ColourTextMuted(176, 184, 200);
const wxColour ColourHeading(195, 209, 237);
const wxColour ColourSeparator(117, 134, 167);
const wxColour ColourDivider(42, 56, 74);

wxFont MakeUiFont(int points, int weight) {
    return wxFont(
        wxFontInfo(points).FaceName("Segoe UI").Family(wxFONTFAMILY_DEFAULT).Style(wxFONTSTYLE_NORMAL).Weight(weight));
}

wxStaticText* MakeText(wxWindow* parent, const wxString& text, const wxColour& colour, const wxFont& font,
                       long style) {
    // The parent window owns the label and deletes it. The font is set after creation, and
    // wxStaticText then resizes itself to the text unless `style` forbids it.
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style);
    label->SetForegroundColour(colour);
    label->SetFont(font);
    return label;
}

// The text is shown as given, so the caller supplies the capitals.
wxStaticText* SectionHeading(wxWindow* parent, const wxString& text) {
    return MakeText(parent, text, ColourText, MakeUiFont(7, wxFONTWEIGHT_BOLD));
}
