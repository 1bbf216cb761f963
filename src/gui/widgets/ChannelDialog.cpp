/*
 * Lets the user type a channel as six coordinates in the display units and returns it in
 * millimetres. The constructor builds one row per coordinate, Validate checks the six fields, and
 * GetChannel reads them in the same order, start before end.
 */
#include "widgets/ChannelDialog.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>

#include "scene/ObjectTransforms.h"
#include "widgets/TransformDialogs.h"

ChannelDialog::ChannelDialog(wxWindow* parent, UnitSystem units)
    : wxDialog(parent, wxID_ANY, "Cooling Channel", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP),
      units(units) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString unit = units == UnitSystem::Imperial ? "in" : "mm";
    const char* labels[6] = {"Start X:", "Start Y:", "Start Z:", "End X:", "End Y:", "End Z:"};
    for (int i = 0; i < 6; ++i) fields[i] = AddDialogRow(this, sizer, labels[i], "0.0", unit);
    FinishDialog(this, sizer, fields[0]);
}

// wxDialog calls this when OK is pressed, and false keeps the dialog open.
bool ChannelDialog::Validate() { return CheckNumberFields(fields, 6); }

Channel ChannelDialog::GetChannel() const {
    float v[6] = {};
    const float scale = units == UnitSystem::Imperial ? kMillimetresPerInch : 1.0f;
    for (int i = 0; i < 6; ++i) {
        float value = 0.0f;
        // Text that does not parse leaves its coordinate at 0.
        if (ParseDialogNumber(std::string(fields[i]->GetValue().utf8_str()), value)) v[i] = value * scale;
    }
    return Channel{v[0], v[1], v[2], v[3], v[4], v[5]};
}
