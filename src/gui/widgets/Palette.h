#pragma once
// The colours and fonts every window of the application shares.
#include <wx/colour.h>
#include <wx/font.h>

class wxStaticText;
class wxWindow;

extern const wxColour ColourPanel;            // panels and dialogs
extern const wxColour ColourList;             // list backgrounds
extern const wxColour ColourCard;             // feature card backgrounds
extern const wxColour ColourInput;            // text fields and pickers in dialogs
extern const wxColour ColourFieldBackground;  // fields and small buttons inside cards
extern const wxColour ColourAccent;           // tool cards at rest, accent buttons
extern const wxColour ColourAccentHover;      // tool card under the mouse
extern const wxColour ColourAccentActive;     // pressed toggle tool card and place toggle
extern const wxColour ColourConfirm;          // the primary action button
extern const wxColour ColourText;             // text and headings
extern const wxColour ColourTextOnAccent;     // text on an active tool card
extern const wxColour ColourTextMuted;        // secondary text, the help mark
extern const wxColour ColourHeading;          // small headings and unit labels in cards
extern const wxColour ColourSeparator;        // the line under the top bar
extern const wxColour ColourDivider;          // the line on the right edge of the left panel

// The shared interface face at the given point size and weight (400 normal, 600 semibold,
// 700 bold). Where "Segoe UI" is not installed the toolkit substitutes a similar face.
wxFont MakeUiFont(int points, int weight = wxFONTWEIGHT_NORMAL);

// A label in the given colour and font.
wxStaticText* MakeText(wxWindow* parent, const wxString& text, const wxColour& colour, const wxFont& font,
                       long style = 0);
// The small bold caps heading above a group of tools ("MODEL TOOLS", "FIXTURE TOOLS", ...).
wxStaticText* SectionHeading(wxWindow* parent, const wxString& text);
