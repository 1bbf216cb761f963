#pragma once
// The small dialog shown once STL was chosen as the export's file type: the chord error the
// mould halves are tessellated with, in millimetres (0.005 to 0.1).
#include <wx/dialog.h>

class wxTextCtrl;

class StlExportDialog : public wxDialog {
public:
    // Opens with `chordError` in its field.
    StlExportDialog(wxWindow* parent, double chordError);
    // OK needs a number from 0.005 to 0.1 (the rule of every number field): otherwise the field is
    // marked like a transform dialog's, gets the focus with its text selected, and the dialog stays
    // open.
    bool Validate() override;
    // The field's chord error; the default while it holds none.
    double GetChordError() const;
    wxTextCtrl* Field() const { return field; }

private:
    wxTextCtrl* field = nullptr;
};
