/*
 * Shows the document's features in a table and passes edit and remove requests to the owner
 * through the given commands. Refill asks the owner for the entries and writes one row for each,
 * so a row number is also an index into entries; the edit and remove handlers rely on that. The
 * dialog changes no feature itself, and each command is tested before it is called, so the owner
 * may leave some unset.
 */
#include "widgets/FeatureListDialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

FeatureListDialog::FeatureListDialog(wxWindow* parent, Commands givenCommands)
    : wxDialog(parent, wxID_ANY, "Features", wxDefaultPosition, wxSize(640, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      commands(std::move(givenCommands)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(600, 300), wxLC_REPORT | wxLC_SINGLE_SEL);
    list->InsertColumn(0, "Feature", wxLIST_FORMAT_LEFT, 130);
    list->InsertColumn(1, "Part", wxLIST_FORMAT_LEFT, 170);
    list->InsertColumn(2, "Position (mm)", wxLIST_FORMAT_LEFT, 190);
    list->InsertColumn(3, "Last generation", wxLIST_FORMAT_LEFT, 110);
    sizer->Add(list, 1, wxEXPAND | wxALL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* edit = new wxButton(this, wxID_EDIT, "Edit in View");
    edit->SetToolTip("Close the list with the feature chosen for editing: drag it in the view");
    auto* remove = new wxButton(this, wxID_DELETE, "Remove");
    buttons->Add(edit, 0, wxRIGHT, 8);
    buttons->Add(remove, 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_CANCEL);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditSelected(); }, wxID_EDIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); }, wxID_DELETE);
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { EditSelected(); });
    // Comes after the buttons and the list exist, because Refill ends in UpdateButtons, which
    // looks the buttons up by id.
    Refill();
    CentreOnParent();
}

// Gives -1 when no row is selected; single selection makes the first match the only one.
long FeatureListDialog::Selected() const { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

// Rows outside the list are ignored, so callers may pass -1 or a row of an empty list.
void FeatureListDialog::Select(long row) {
    if (row < 0 || row >= list->GetItemCount()) return;
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(row);
    UpdateButtons();
}

void FeatureListDialog::Refill() {
    // Read before DeleteAllItems, which drops the selection along with the rows.
    const long kept = Selected();
    entries = commands.list ? commands.list() : std::vector<FeatureListEntry>{};
    list->DeleteAllItems();
    long firstFailed = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const FeatureListEntry& e = entries[i];
        const long row = list->InsertItem(static_cast<long>(i), wxString::FromUTF8(e.kindName + " " + std::to_string(e.number)));
        list->SetItem(row, 1, e.parent.empty() ? wxString("-") : wxString::FromUTF8(e.parent));
        list->SetItem(row, 2, wxString::FromUTF8(FeaturePositionText(e.position)));
        const bool failed = commands.failed && commands.failed(e);
        list->SetItem(row, 3, failed ? "failed to cut" : "");
        if (failed) {
            list->SetItemTextColour(row, wxColour(200, 40, 40));
            if (firstFailed < 0) firstFailed = row;
        }
    }
    // A failed feature takes precedence over the earlier selection. Otherwise the same row number
    // is chosen again, limited to the last row: if row 4 of five was selected and one entry is
    // gone, min(4, 3) selects row 3. With no rows left the result is -1, which Select ignores.
    if (firstFailed >= 0)
        Select(firstFailed);
    else if (kept >= 0)
        Select(std::min<long>(kept, list->GetItemCount() - 1));
    // Needed even after Select, which returns early without touching the buttons when the list is
    // empty.
    UpdateButtons();
}

void FeatureListDialog::UpdateButtons() {
    const bool chosen = Selected() >= 0;
    if (wxWindow* edit = FindWindow(wxID_EDIT)) edit->Enable(chosen);
    if (wxWindow* remove = FindWindow(wxID_DELETE)) remove->Enable(chosen);
}

// Runs for the button and for a double click or Enter on a row. The command gets the entry before
// the dialog closes.
void FeatureListDialog::EditSelected() {
    const long row = Selected();
    if (row < 0 || static_cast<size_t>(row) >= entries.size()) return;
    if (commands.edit) commands.edit(entries[static_cast<size_t>(row)]);
    // EndModal is valid only while ShowModal is running; shown modeless, the dialog stays open.
    if (IsModal()) EndModal(wxID_OK);
}

// Does not touch the rows or entries itself, so the dialog stays open and the table changes only
// when Refill runs.
void FeatureListDialog::RemoveSelected() {
    const long row = Selected();
    if (row < 0 || static_cast<size_t>(row) >= entries.size()) return;
    // The list follows the removal through its owner (the document's signal refills it).
    if (commands.remove) commands.remove(entries[static_cast<size_t>(row)]);
}
