/*
 * Asks for a fixture name and two mould half files, then loads them into a fixture editor. The
 * dialog holds a form and a progress page in the same space; when the input passes its checks, the
 * form gives way to the progress page, the creation callback runs, and the dialog closes. The
 * flows at the end connect dialog and editor: one creates a fixture through the dialog, the other
 * opens an existing one behind a progress dialog. Two process-wide slots let a caller replace the
 * modal loop and reach each new editor before it loads.
 */
#include "fixture_editor/CreateFixtureDialog.h"

#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "fixture/FixtureEditing.h"
#include "fixture_editor/FixtureEditor.h"
#include "platform/window/WindowCorners.h"
#include "widgets/DialogHeader.h"
#include "widgets/Messages.h"
#include "widgets/Palette.h"
#include "widgets/RoundedButton.h"

namespace {

RoundedButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxSize& size,
                          const wxColour& background, const wxColour& text, const wxFont& font) {
    auto* button = new RoundedButton(parent, id, label, wxDefaultPosition, size);
    // The minimum size keeps the sizers from shrinking the button below the size asked for.
    button->SetMinSize(size);
    button->SetBackgroundColour(background);
    button->SetForegroundColour(text);
    button->SetFont(font);
    return button;
}

wxTextCtrl* MakeField(wxWindow* parent) {
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 28), wxBORDER_NONE);
    field->SetBackgroundColour(ColourInput);
    field->SetForegroundColour(*wxWHITE);
    field->SetFont(MakeUiFont(9));
    return field;
}

// Works on a copy, so the field keeps what the user typed. The result is UTF-8, as the paths and
// the name are passed on.
std::string Trimmed(const wxTextCtrl* field) {
    wxString text = field->GetValue();
    text.Trim(true).Trim(false);
    return std::string(text.utf8_str());
}

bool PathExists(const std::string& path) {
    // With an error code the lookup does not throw on a file system error; such a path counts as
    // missing. A folder counts as existing.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}

// A function-local static exists from its first use, whatever the order in which other statics are
// set up. While it is empty, the flow uses ShowModal.
std::function<int(CreateFixtureDialog&)>& DialogRunner() {
    static std::function<int(CreateFixtureDialog&)> runner;
    return runner;
}

std::function<void(FixtureEditor&)>& EditorHook() {
    static std::function<void(FixtureEditor&)> hook;
    return hook;
}

}  // namespace

CreateFixtureDialog::CreateFixtureDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(460, 410), wxBORDER_NONE) {
    BuildLayout();
    CentreOnScreen(wxBOTH);
    RequestRoundedCorners(this);
}

CreateFixtureDialog::~CreateFixtureDialog() = default;

void CreateFixtureDialog::BuildLayout() {
    // This colour shows only as the frame: the content panel covers the dialog except for the
    // one-pixel border it gets below.
    SetBackgroundColour(wxColour(108, 182, 240));
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    auto* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    content->SetBackgroundColour(ColourPanel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    headerPanel = new DialogHeader(content, "Create Fixture", *wxWHITE);
    sizer->Add(headerPanel, 0, wxEXPAND);

    AddFormPanel(content, sizer);
    AddProgressPanel(content, sizer);

    content->SetSizer(sizer);
    frameSizer->Add(content, 1, wxEXPAND | wxALL, 1);
    SetSizer(frameSizer);
    Layout();
    BindHandlers();
}

// Sets formPanel before the rows are added, because AddHalfRow makes its controls as children of
// it.
void CreateFixtureDialog::AddFormPanel(wxWindow* content, wxBoxSizer* sizer) {
    formPanel = new wxPanel(content);
    formPanel->SetBackgroundColour(ColourPanel);
    auto* form = new wxBoxSizer(wxVERTICAL);
    form->Add(MakeText(formPanel, "FIXTURE NAME", ColourHeading, MakeUiFont(8, wxFONTWEIGHT_BOLD)), 0,
              wxTOP | wxLEFT | wxRIGHT, 18);
    nameField = MakeField(formPanel);
    nameField->SetHint("e.g. MyMould Rev 2");
    form->Add(nameField, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 18);
    form->AddSpacer(6);
    form->Add(MakeText(formPanel, "Select Mould Halves", *wxWHITE, MakeUiFont(11, wxFONTWEIGHT_BOLD)), 0,
              wxTOP | wxLEFT | wxRIGHT, 18);
    form->AddSpacer(4);
    AddHalfRow(form, "MOULD HALF A", 18, createfixtureid::SelectHalfA, halfAField);
    AddHalfRow(form, "MOULD HALF B", 12, createfixtureid::SelectHalfB, halfBField);
    form->AddStretchSpacer();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(MakeButton(formPanel, createfixtureid::Cancel, "Cancel", wxSize(90, 32), ColourPanel, *wxWHITE,
                            MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD)),
                 0, wxRIGHT, 8);
    buttons->Add(MakeButton(formPanel, createfixtureid::Create, "Create", wxSize(90, 32), ColourConfirm, *wxWHITE,
                            MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD)));
    form->Add(buttons, 0, wxEXPAND | wxALL, 18);
    formPanel->SetSizer(form);
    sizer->Add(formPanel, 1, wxEXPAND);
}

// The field is passed as a reference to the member pointer, so the control made here ends up in
// halfAField or halfBField. The border applies to the caption only; the row below it keeps the
// form's margin of 18.
void CreateFixtureDialog::AddHalfRow(wxBoxSizer* form, const wxString& caption, int border, int selectId,
                                     wxTextCtrl*& field) {
    form->Add(MakeText(formPanel, caption, ColourHeading, MakeUiFont(8, wxFONTWEIGHT_BOLD)), 0,
              wxTOP | wxLEFT | wxRIGHT, border);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    field = MakeField(formPanel);
    row->Add(field, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(MakeButton(formPanel, selectId, "Select", wxSize(70, 28), ColourAccent, *wxWHITE,
                        MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD)),
             0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    form->Add(row, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 18);
}

void CreateFixtureDialog::AddProgressPanel(wxWindow* content, wxBoxSizer* sizer) {
    progressPanel = new wxPanel(content);
    progressPanel->SetBackgroundColour(ColourPanel);
    auto* progress = new wxBoxSizer(wxVERTICAL);
    progress->AddStretchSpacer();
    // Without automatic resizing the label keeps the width the sizer gave it, so each new text
    // stays centred.
    progressLabel = MakeText(progressPanel, "Preparing...", *wxWHITE, MakeUiFont(11, wxFONTWEIGHT_BOLD),
                             wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    progress->Add(progressLabel, 0, wxEXPAND | wxLEFT | wxRIGHT, 24);
    progress->AddSpacer(14);
    progressGauge = new wxGauge(progressPanel, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 12),
                                wxBORDER_NONE | wxGA_SMOOTH | wxGA_HORIZONTAL);
    progressGauge->SetBackgroundColour(ColourInput);
    progressGauge->SetForegroundColour(ColourConfirm);
    progress->Add(progressGauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 32);
    progress->AddStretchSpacer();
    progressPanel->SetSizer(progress);
    // A hidden panel takes no room in the sizer, so the form has all the space below the header
    // until OnCreate swaps the two.
    progressPanel->Hide();
    sizer->Add(progressPanel, 1, wxEXPAND);
}

// Button events travel up from the panels to the dialog, so they are bound here and told apart by
// id.
void CreateFixtureDialog::BindHandlers() {
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PickHalfFile(0); }, createfixtureid::SelectHalfA);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PickHalfFile(1); }, createfixtureid::SelectHalfB);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreate(); }, createfixtureid::Create);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_CANCEL); }, createfixtureid::Cancel);
}

// EndModal may only be called while a modal loop runs. A dialog driven by an installed runner may
// have none, and then only the return code is recorded.
void CreateFixtureDialog::Finish(int code) {
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}

void CreateFixtureDialog::PickHalfFile(int index) {
    wxTextCtrl* field = HalfField(index);
    FileDialogRequest request;
    request.title = "Select Mould Half";
    // The dialog starts from whatever the field holds now, so picking again can begin near the
    // earlier choice.
    request.folder = StartingFolder(std::string(field->GetValue().utf8_str()));
    request.wildcard = kHalfFileWildcard;
    request.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    const std::string chosen = runFileDialog ? runFileDialog(request) : ShowFileDialog(this, request);
    // An empty result means nothing was chosen and leaves the field alone. ChangeValue, unlike
    // SetValue, sends no text event.
    if (!chosen.empty()) field->ChangeValue(wxString::FromUTF8(chosen));
}

// Checks the input in order and stops at the first problem, with a message and the focus on the
// field to correct. The dialog then stays open and its stored name and paths are unchanged.
// Returns true once the creation has run and the dialog is finished.
bool CreateFixtureDialog::OnCreate() {
    const std::string name = Trimmed(nameField);
    const std::string pathA = Trimmed(halfAField);
    const std::string pathB = Trimmed(halfBField);
    if (name.empty()) {
        ShowMessage("Please enter a fixture name.", "Missing Information", wxOK | wxICON_WARNING, this);
        nameField->SetFocus();
        return false;
    }
    // Tested before the files are looked up, so a blank field is reported as missing information
    // and not as a file that does not exist. With both blank, half A gets the focus.
    if (pathA.empty() || pathB.empty()) {
        ShowMessage("Please select both mould halves.", "Missing Information", wxOK | wxICON_WARNING, this);
        (pathA.empty() ? halfAField : halfBField)->SetFocus();
        return false;
    }
    if (!PathExists(pathA)) {
        ShowMessage("Mould Half A file does not exist:\n" + pathA, "File Not Found", wxOK | wxICON_ERROR, this);
        halfAField->SetFocus();
        return false;
    }
    if (!PathExists(pathB)) {
        ShowMessage("Mould Half B file does not exist:\n" + pathB, "File Not Found", wxOK | wxICON_ERROR, this);
        halfBField->SetFocus();
        return false;
    }
    // Stored before the callback runs, because the callback set by RunCreateFixtureFlow reads them
    // back through the getters.
    fixtureName = name;
    halfAPath = pathA;
    halfBPath = pathB;
    if (creationCallback) {
        // Hiding the form also takes its buttons off the screen, so a click handled during a later
        // yield cannot start a second creation.
        formPanel->Hide();
        progressPanel->Show();
        Layout();
        // Lets the progress page be painted before the callback occupies this thread.
        wxYieldIfNeeded();
        // The reporter refers to this dialog, so the callback must not keep it beyond the dialog's
        // life.
        creationCallback([this](int percent, const std::string& text) { ReportProgress(percent, text); });
    }
    Finish(wxID_OK);
    return true;
}

void CreateFixtureDialog::ReportProgress(int percent, const std::string& text) {
    // The gauge runs from 0 to 100, so a report of 130 shows as 100 and one of -5 as 0. An empty
    // text keeps the last label.
    progressGauge->SetValue(std::clamp(percent, 0, 100));
    if (!text.empty()) progressLabel->SetLabel(wxString::FromUTF8(text));
    // The load runs inside the button handler, so without this the window would not repaint
    // between reports.
    wxYieldIfNeeded();
}

// ---- flows ------------------------------------------------------------------------------------

void SetCreateFixtureDialogRunner(std::function<int(CreateFixtureDialog&)> runner) {
    // An empty function brings ShowModal back.
    DialogRunner() = std::move(runner);
}

void SetFixtureEditorHook(std::function<void(FixtureEditor&)> hook) { EditorHook() = std::move(hook); }

// The editor is made before the dialog runs, because the creation callback loads the halves into
// it while the dialog still shows progress. Returns the shown editor, or null when the dialog ends
// with anything but wxID_OK.
FixtureEditor* RunCreateFixtureFlow(wxWindow* parent, wxWindow* editorParent) {
    CreateFixtureDialog dialog(parent);
    auto* editor = new FixtureEditor(editorParent);
    if (EditorHook()) EditorHook()(*editor);
    // Holding the dialog by reference is sound because the callback belongs to that same dialog
    // and ends with it.
    dialog.creationCallback = [&dialog, editor](const CreateFixtureDialog::ProgressReporter& report) {
        editor->LoadHalves(dialog.GetFixtureName(), dialog.GetHalfAPath(), dialog.GetHalfBPath(), report);
    };
    const int result = DialogRunner() ? DialogRunner()(dialog) : dialog.ShowModal();
    if (result != wxID_OK) {
        // The editor was never shown; it has to be destroyed here, or it would linger as a hidden
        // window.
        editor->Destroy();
        return nullptr;
    }
    editor->Show();
    return editor;
}

FixtureEditor* OpenFixtureEditor(wxWindow* parent, const FixtureDefinition& fixture,
                                 std::function<void(const FixtureDefinition&)> onSaved) {
    auto* editor = new FixtureEditor(parent);
    // The hook runs before the load, so what it sets on the editor is already in place when the
    // fixture arrives.
    if (EditorHook()) EditorHook()(*editor);
    editor->onSaved = std::move(onSaved);
    {
        // The inner block ends the progress dialog, and with it the application-wide modal state,
        // before the editor is shown.
        wxProgressDialog progress("Edit Fixture", "Preparing fixture...", 100, nullptr,
                                  wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH);
        editor->LoadFixture(fixture, [&progress](int percent, const std::string& text) {
            // The value must stay within the dialog's maximum of 100. An empty message leaves the
            // text shown before.
            progress.Update(std::clamp(percent, 0, 100), text.empty() ? wxString() : wxString::FromUTF8(text));
        });
    }
    editor->Show();
    return editor;
}
