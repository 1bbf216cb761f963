/*
 * Sends each edit command either to the focused text field or to the viewport, and keeps the Undo
 * and Redo items in step with the document's history. The constructor subscribes to the document,
 * Build creates and binds the items, and each later change signal runs ShowHistory. A signal can
 * arrive before Build, so ShowHistory does nothing while menu_ is null.
 */
#include "shell/EditMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textentry.h>

#include <string>

#include "records/Document.h"
#include "viewport/GLCanvas.h"

EditMenu::EditMenu(wxFrame& frame, ::Document& document) : frame_(frame), document_(document) {
    // The callback uses this object. listening_ is declared last in the class, so it is destroyed
    // before the members that ShowHistory reads.
    listening_ = document_.Listen([this](DocumentChange) { ShowHistory(); });
}

namespace {
// A text field with the keyboard focus keeps the clipboard keys for itself.
wxTextEntry* FocusedTextEntry() {
    wxWindow* focus = wxWindow::FindFocus();
    // wxTextEntry is not itself a window class, so the cast searches across the control's bases.
    // Any control without it gives null, and the command goes to the viewport.
    return focus ? dynamic_cast<wxTextEntry*>(focus) : nullptr;
}
}  // namespace

void EditMenu::Build(wxMenu* edit) {
    menu_ = edit;
    edit->Append(wxID_UNDO, "Undo\tCtrl+Z");
    edit->Append(wxID_REDO, "Redo\tCtrl+Shift+Z");
    edit->AppendSeparator();
    edit->Append(wxID_CUT, "Cut\tCtrl+X");
    edit->Append(wxID_COPY, "Copy\tCtrl+C");
    edit->Append(wxID_PASTE, "Paste\tCtrl+V");
    edit->Append(wxID_DELETE, "Delete\tDel");
    edit->AppendSeparator();
    edit->Append(wxID_SELECTALL, "Select All\tCtrl+A");
    for (int id : {wxID_UNDO, wxID_REDO, wxID_CUT, wxID_COPY, wxID_PASTE, wxID_DELETE, wxID_SELECTALL})
        frame_.Bind(wxEVT_MENU, &EditMenu::OnCommand, this, id);
    // Ctrl+Y redoes as well; a menu item shows one shortcut, the table adds the second.
    wxAcceleratorEntry entries[] = {wxAcceleratorEntry(wxACCEL_CTRL, 'Y', wxID_REDO)};
    frame_.SetAcceleratorTable(wxAcceleratorTable(1, entries));
    // The document may already hold steps when the menu is built, so the items are matched to it
    // now and not at the next change.
    ShowHistory();
}

void EditMenu::OnCommand(wxCommandEvent& event) {
    if (wxTextEntry* text = FocusedTextEntry())
        TextCommand(*text, event.GetId());
    else
        ViewportCommand(event.GetId());
}

void EditMenu::TextCommand(wxTextEntry& text, int id) {
    switch (id) {
        case wxID_UNDO:
            if (text.CanUndo()) text.Undo();
            return;
        case wxID_REDO:
            if (text.CanRedo()) text.Redo();
            return;
        case wxID_CUT:
            text.Cut();
            return;
        case wxID_COPY:
            text.Copy();
            return;
        case wxID_PASTE:
            text.Paste();
            return;
        case wxID_DELETE: {
            long from = 0, to = 0;
            text.GetSelection(&from, &to);
            // With no selection the range covers the one character after the cursor. At the end of
            // a text of 4 characters, from is 4 and to becomes 5, which is past the last position,
            // so nothing is removed.
            if (from == to) to = from + 1;
            if (to <= text.GetLastPosition()) text.Remove(from, to);
            return;
        }
        case wxID_SELECTALL:
            text.SelectAll();
            return;
    }
}

void EditMenu::ViewportCommand(int id) {
    GLCanvas* viewport = viewport_;
    if (!viewport) return;
    switch (id) {
        case wxID_UNDO:
            viewport->Undo();
            break;
        case wxID_REDO:
            viewport->Redo();
            break;
        case wxID_CUT:
            viewport->CutSelection();
            break;
        case wxID_COPY:
            viewport->CopySelection();
            break;
        case wxID_PASTE:
            viewport->PasteClipboard();
            break;
        case wxID_DELETE:
            viewport->DeleteSelection();
            break;
        case wxID_SELECTALL:
            viewport->SelectAll();
            break;
    }
}

void EditMenu::ShowHistory() {
    if (!menu_) return;
    const ::Document& history = document_;
    // SetLabel replaces the whole item text including the shortcut after the tab, so the shortcut
    // is added again each time. A step named Arrange reads "Undo Arrange".
    menu_->SetLabel(wxID_UNDO, wxString::FromUTF8((history.CanUndo() ? "Undo " + history.UndoName() : std::string("Undo")) +
                                                  "\tCtrl+Z"));
    menu_->SetLabel(wxID_REDO, wxString::FromUTF8((history.CanRedo() ? "Redo " + history.RedoName() : std::string("Redo")) +
                                                  "\tCtrl+Shift+Z"));
    menu_->Enable(wxID_UNDO, history.CanUndo());
    menu_->Enable(wxID_REDO, history.CanRedo());
}
