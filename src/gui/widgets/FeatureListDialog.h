#pragma once
// "Features": every feature of the scene in a list (kind, number, part, position, and whether
// the last generation failed to cut it), with Edit and Remove for the chosen one. The window
// carries the commands out; the list is read again after each.
#include <wx/dialog.h>

#include <functional>
#include <vector>

#include "mould/FeatureList.h"

class wxListCtrl;

class FeatureListDialog : public wxDialog {
public:
    struct Commands {
        std::function<std::vector<FeatureListEntry>()> list;
        // Whether the last generation failed to cut this feature.
        std::function<bool(const FeatureListEntry&)> failed;
        // Edit closes the dialog with wxID_OK, so the feature can be dragged in the view.
        std::function<void(const FeatureListEntry&)> edit;
        std::function<void(const FeatureListEntry&)> remove;
    };
    FeatureListDialog(wxWindow* parent, Commands commands);

    // Fills the list again; the first failed feature is selected (else the row kept, else none).
    // Its owner calls it whenever the features change (Remove included).
    void Refill();
    wxListCtrl* List() const { return list; }
    const std::vector<FeatureListEntry>& Entries() const { return entries; }
    // The selected row, -1 for none.
    long Selected() const;
    void Select(long row);
    // The buttons' actions (tests call them as a click does).
    void EditSelected();
    void RemoveSelected();

private:
    void UpdateButtons();
    Commands commands;
    wxListCtrl* list = nullptr;
    std::vector<FeatureListEntry> entries;
};
