#pragma once
// The Edit menu as one piece: Undo and Redo named after the step they take, Cut, Copy, Paste,
// Delete and Select All. A text field with the keyboard focus takes the command for its own
// text; otherwise it goes to the viewport. The Undo and Redo items follow the document's signal.
#include "records/DocumentSubscription.h"

class Document;
class GLCanvas;
class wxCommandEvent;
class wxFrame;
class wxMenu;
class wxTextEntry;

class EditMenu {
public:
    EditMenu(wxFrame& frame, ::Document& document);
    EditMenu(const EditMenu&) = delete;
    EditMenu& operator=(const EditMenu&) = delete;

    // Fills `menu` with the items and binds them on the frame (Ctrl+Y redoes as well).
    void Build(wxMenu* menu);
    // The viewport the commands act on (null: only text fields take them).
    void SetViewport(GLCanvas* viewport) { viewport_ = viewport; }
    wxMenu* Menu() const { return menu_; }

private:
    void OnCommand(wxCommandEvent& event);
    // The command for the focused field's own text, or for the viewport.
    static void TextCommand(wxTextEntry& text, int id);
    void ViewportCommand(int id);
    // Undo and Redo name the step they would take and are enabled while there is one.
    void ShowHistory();

    wxFrame& frame_;
    ::Document& document_;
    GLCanvas* viewport_ = nullptr;
    wxMenu* menu_ = nullptr;
    DocumentSubscription listening_;
};
