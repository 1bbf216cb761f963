#pragma once
// Starts a new fixture: the user names it and picks the two mould-half model files; "Create"
// checks them, switches to a progress view while the creation callback loads both halves into
// a waiting fixture editor, and ends with wxID_OK. Borderless, moved by dragging its header.
// Also the flows that open the fixture editor: creating a fixture and editing an existing one.
#include <wx/dialog.h>

#include <functional>
#include <string>

#include "records/FixtureDefinition.h"
#include "widgets/DialogHeader.h"

class FixtureEditor;
class wxBoxSizer;
class wxGauge;
class wxStaticText;
class wxTextCtrl;
class wxWindow;
struct FileDialogRequest;

namespace createfixtureid {
constexpr int SelectHalfA = 6400;
constexpr int SelectHalfB = 6401;
constexpr int Create = 6402;
constexpr int Cancel = 6403;
}  // namespace createfixtureid

class CreateFixtureDialog : public wxDialog {
public:
    using ProgressReporter = std::function<void(int percent, const std::string& text)>;

    explicit CreateFixtureDialog(wxWindow* parent);
    ~CreateFixtureDialog() override;

    // Set by the caller before the dialog runs; called by "Create" with the progress reporter.
    std::function<void(const ProgressReporter&)> creationCallback;
    // Runs the file dialog of the "Select" buttons; the real one unless replaced.
    std::function<std::string(const FileDialogRequest&)> runFileDialog;

    // "Create": the checks, the progress view, the callback; true when the dialog ended (or,
    // when not modal, would end) with wxID_OK.
    bool OnCreate();
    // Fills the half A (0) or half B (1) field from a file dialog.
    void PickHalfFile(int index);
    // The progress view's reporter: gauge to the clamped percentage, label to a non-empty text.
    void ReportProgress(int percent, const std::string& text);

    const std::string& GetFixtureName() const { return fixtureName; }
    const std::string& GetHalfAPath() const { return halfAPath; }
    const std::string& GetHalfBPath() const { return halfBPath; }

    wxTextCtrl* NameField() const { return nameField; }
    wxTextCtrl* HalfField(int index) const { return index == 0 ? halfAField : halfBField; }
    wxPanel* FormPanel() const { return formPanel; }
    wxPanel* ProgressPanel() const { return progressPanel; }
    wxStaticText* ProgressLabel() const { return progressLabel; }
    wxGauge* ProgressGauge() const { return progressGauge; }
    wxPanel* HeaderPanel() const { return headerPanel; }

private:
    void BuildLayout();
    // The steps of BuildLayout: the two pages (the form, and the progress shown while the
    // halves load), each added to `sizer`, then the handlers.
    void AddFormPanel(wxWindow* content, wxBoxSizer* sizer);
    void AddHalfRow(wxBoxSizer* form, const wxString& caption, int border, int selectId, wxTextCtrl*& field);
    void AddProgressPanel(wxWindow* content, wxBoxSizer* sizer);
    void BindHandlers();
    void Finish(int code);

    DialogHeader* headerPanel = nullptr;
    wxPanel* formPanel = nullptr;
    wxTextCtrl* nameField = nullptr;
    wxTextCtrl* halfAField = nullptr;
    wxTextCtrl* halfBField = nullptr;
    wxPanel* progressPanel = nullptr;
    wxStaticText* progressLabel = nullptr;
    wxGauge* progressGauge = nullptr;
    std::string fixtureName, halfAPath, halfBPath;
};

// ---- the flows that open the fixture editor ----

// How the create-fixture dialog is run (ShowModal unless replaced) and a look at every editor
// the flows construct, before it is filled (tests install the editor's seams there). Empty
// functions restore the defaults.
void SetCreateFixtureDialogRunner(std::function<int(CreateFixtureDialog&)> runner);
void SetFixtureEditorHook(std::function<void(FixtureEditor&)> hook);

// Create Fixture (the main window's command and the chooser's "New Fixture..."): the dialog,
// the halves loaded into a hidden editor behind its progress view, then the editor shown.
// The dialog is parented to `parent`, the editor to `editorParent` (a window that outlives a
// modal chooser). Returns the shown editor, or null when the dialog was cancelled (no editor is
// left behind).
FixtureEditor* RunCreateFixtureFlow(wxWindow* parent, wxWindow* editorParent);

// Opens an existing fixture in the editor (its halves, placements, injection points and
// defaults) behind a progress dialog, and shows it; `onSaved` is told the fixture once written.
FixtureEditor* OpenFixtureEditor(wxWindow* parent, const FixtureDefinition& fixture,
                                 std::function<void(const FixtureDefinition&)> onSaved = {});
