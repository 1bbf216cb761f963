#pragma once
// "Cooling Channel": a channel typed as two points on its line, in the display units. The
// channel runs through its half's block from face to face whatever the two points are.
#include <wx/dialog.h>

#include "records/Features.h"
#include "records/MouldParameters.h"

class wxTextCtrl;

class ChannelDialog : public wxDialog {
public:
    ChannelDialog(wxWindow* parent, UnitSystem units);
    bool Validate() override;
    // The channel in millimetres.
    Channel GetChannel() const;
    // 0..2 the start's X, Y, Z; 3..5 the end's.
    wxTextCtrl* Field(int index) const { return fields[index]; }

private:
    UnitSystem units;
    wxTextCtrl* fields[6] = {};
};
