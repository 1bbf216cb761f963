/*
 * Builds the fixture editor window and routes its controls to the two mould halves held by the
 * canvas. LoadHalf brings a file into a half for the pickers as well as for LoadHalves and
 * LoadFixture. Loading resets a half's placement, so LoadFixture applies the stored placements
 * afterwards and marks the state as saved last. SetActiveTool keeps activeTool, the toggle cards
 * and the canvas mode in step, while the move, rotate, scale and centre handlers act on the half
 * selected in the canvas.
 */
#include "fixture_editor/FixtureEditor.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <filesystem>
#include <system_error>

#include "fixture_editor/FixtureCanvas.h"
#include "platform/window/WindowCorners.h"
#include "widgets/Palette.h"
#include "widgets/RoundedButton.h"
#include "widgets/ToolCard.h"
#include "widgets/TransformDialogs.h"
#include "scene/ObjectTransforms.h"

// Pairs of a description and its patterns, separated by bars as wxFileDialog expects; a
// description without its pattern would shift all later pairs.
const char* const kHalfFileWildcard =
    "STEP files (*.step;*.stp)|*.step;*.stp|IGES files (*.iges;*.igs)|*.iges;*.igs|All files (*.*)|*.*";

namespace {
// The width of -1 leaves the horizontal size to the sizer, so callers add the line with wxEXPAND.
wxPanel* Divider(wxWindow* parent) {
    auto* line = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
    line->SetBackgroundColour(ColourDivider);
    return line;
}
}  // namespace

// Texts go in and the path comes out as UTF-8. An empty result means the dialog was cancelled,
// which callers test instead of a separate flag.
std::string ShowFileDialog(wxWindow* parent, const FileDialogRequest& request) {
    wxFileDialog dialog(parent, wxString::FromUTF8(request.title), wxString::FromUTF8(request.folder),
                        wxString::FromUTF8(request.fileName), wxString::FromUTF8(request.wildcard), request.style);
    if (dialog.ShowModal() != wxID_OK) return {};
    return std::string(dialog.GetPath().utf8_str());
}

FixtureEditor::FixtureEditor(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "Fixture Editor", wxDefaultPosition, wxSize(1280, 720),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT) {
    SetBackgroundColour(ColourPanel);
    SetMinSize(wxSize(1000, 560));

    // A single panel fills the frame and carries all controls, which gives Tab navigation between
    // them; a bare wxFrame does not provide it.
    auto* root = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    root->SetBackgroundColour(ColourPanel);
    auto* rootSizer = new wxBoxSizer(wxVERTICAL);
    rootSizer->Add(BuildHeader(root), 0, wxEXPAND);
    auto* separator = new wxPanel(root, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
    separator->SetBackgroundColour(ColourSeparator);
    rootSizer->Add(separator, 0, wxEXPAND);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(BuildToolbar(root), 0, wxEXPAND);
    body->Add(BuildViewportPanel(root), 1, wxEXPAND);
    rootSizer->Add(body, 1, wxEXPAND);
    root->SetSizer(rootSizer);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(root, 1, wxEXPAND);
    SetSizer(frameSizer);
    Layout();

    // Runs after the layout, because the injection list and the fields the handlers use are
    // created while the toolbar, header and viewport are built.
    BindEvents();
    RebuildInjectionList();
    CentreOnScreen(wxBOTH);
    RequestRoundedCorners(this);
}

FixtureEditor::~FixtureEditor() {
    // The canvas is a child window and is destroyed by the base class after this body. Its
    // callback captures this editor, so it is cut off before the editor's members go.
    if (canvas) canvas->onAlignFaceEnded = nullptr;
}

// ---- layout -----------------------------------------------------------------------------------

wxWindow* FixtureEditor::BuildHeader(wxWindow* parent) {
    auto* bar = new wxPanel(parent);
    bar->SetBackgroundColour(ColourPanel);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);

    auto* pickers = new wxBoxSizer(wxHORIZONTAL);
    // The picker stores its text field and checkbox in the members passed by reference, so
    // halfAPathField and hideA are set once this call returns.
    pickers->Add(
        MakeHalfPicker(bar, "MOULD HALF A", fixtureid::BrowseHalfA, fixtureid::HideHalfA, halfAPathField, hideA), 1,
        wxALIGN_CENTER_VERTICAL);
    pickers->AddSpacer(16);
    pickers->Add(
        MakeHalfPicker(bar, "MOULD HALF B", fixtureid::BrowseHalfB, fixtureid::HideHalfB, halfBPathField, hideB), 1,
        wxALIGN_CENTER_VERTICAL);
    sizer->Add(pickers, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
    sizer->AddSpacer(100);

    auto* saveColumn = new wxBoxSizer(wxVERTICAL);
    auto* save = new RoundedButton(bar, fixtureid::SaveFixture, "Save Fixture", wxDefaultPosition, wxSize(160, 32));
    save->SetMinSize(wxSize(160, 32));
    save->SetBackgroundColour(ColourConfirm);
    save->SetForegroundColour(*wxWHITE);
    save->SetFont(MakeUiFont(10, wxFONTWEIGHT_BOLD));
    saveColumn->Add(save, 0, wxTOP, 5);
    saveColumn->AddSpacer(10);
    sizer->Add(saveColumn, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    bar->SetSizer(sizer);
    return bar;
}

// The controls are children of the given parent and the sizer only arranges them. Both reference
// arguments are overwritten, so each call needs its own pair of members.
wxSizer* FixtureEditor::MakeHalfPicker(wxWindow* parent, const wxString& caption, int browseId, int hideId,
                                       wxTextCtrl*& pathField, wxCheckBox*& hideBox) {
    auto* picker = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(parent, wxID_ANY, caption);
    title->SetForegroundColour(*wxWHITE);
    title->SetFont(MakeUiFont(7, wxFONTWEIGHT_SEMIBOLD));
    picker->Add(title, 0, wxLEFT | wxBOTTOM, 2);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    pathField = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 28), wxBORDER_NONE);
    pathField->SetBackgroundColour(ColourInput);
    pathField->SetForegroundColour(*wxWHITE);
    pathField->SetFont(MakeUiFont(9));
    row->Add(pathField, 1, wxALIGN_CENTER_VERTICAL);
    auto* browse = new RoundedButton(parent, browseId, "...", wxDefaultPosition, wxSize(36, 28));
    browse->SetMinSize(wxSize(36, 28));
    browse->SetBackgroundColour(ColourAccent);
    browse->SetForegroundColour(*wxWHITE);
    browse->SetFont(MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD));
    row->Add(browse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    hideBox = new wxCheckBox(parent, hideId, "Hide");
    hideBox->SetBackgroundColour(ColourPanel);
    hideBox->SetForegroundColour(*wxWHITE);
    hideBox->SetFont(MakeUiFont(8));
    row->Add(hideBox, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    picker->Add(row, 0, wxEXPAND);
    return picker;
}

wxWindow* FixtureEditor::CreateToolCard(wxWindow* parent, int id, const wxString& label, bool toggles,
                                        const std::string& iconPath) {
    auto* card = new ToolCard(parent, id, label, toggles, iconPath);
    // Only cards that can stay pressed get a setter. SetActiveTool walks this map, so a plain
    // button such as Center is left alone by tool changes.
    if (toggles) toolSetters[id] = [card](bool on) { card->SetActive(on); };
    return card;
}

wxWindow* FixtureEditor::BuildToolbar(wxWindow* parent) {
    // The fixed width of 300 is repeated as the minimum size below, so the sizer cannot squeeze
    // the column when the window narrows.
    auto* column = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(300, -1), wxTAB_TRAVERSAL | wxBORDER_NONE);
    column->SetMinSize(wxSize(300, -1));
    column->SetBackgroundColour(ColourPanel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    sizer->Add(SectionHeading(column, "FIXTURE TOOLS"), 0, wxTOP | wxLEFT, 12);
    sizer->AddSpacer(8);
    // Two rows of two with 4 pixels between cells; the grid sizer gives all four cards the same
    // size.
    auto* grid = new wxGridSizer(2, 2, 4, 4);
    grid->Add(CreateToolCard(column, fixtureid::Move, "Move", true, "res/icons/arrows-move.svg"), 1, wxEXPAND);
    grid->Add(CreateToolCard(column, fixtureid::Rotate, "Rotate", true, "res/icons/rotate-2.svg"), 1, wxEXPAND);
    grid->Add(CreateToolCard(column, fixtureid::Scale, "Scale", true, "res/icons/resize.svg"), 1, wxEXPAND);
    grid->Add(CreateToolCard(column, fixtureid::Center, "Center", false, "res/icons/focus-centered.svg"), 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 12);
    sizer->AddSpacer(8);
    sizer->Add(Divider(column), 0, wxEXPAND | wxLEFT | wxRIGHT, 12);

    sizer->Add(SectionHeading(column, "FIXTURE ALIGNMENT"), 0, wxTOP | wxLEFT, 12);
    sizer->AddSpacer(8);
    sizer->Add(CreateToolCard(column, fixtureid::AlignFace, "Align Face", true, "res/icons/align-face.svg"), 0,
               wxEXPAND | wxLEFT | wxRIGHT, 12);
    sizer->AddSpacer(8);
    sizer->Add(Divider(column), 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    sizer->AddSpacer(4);

    sizer->Add(SectionHeading(column, "FIXTURE DEFAULTS"), 0, wxTOP | wxLEFT, 12);
    sizer->AddSpacer(8);
    cardsWindow = new wxScrolledWindow(column, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE);
    // A horizontal rate of 0 switches sideways scrolling off; vertically the window moves in steps
    // of 8 pixels.
    cardsWindow->SetScrollRate(0, 8);
    cardsWindow->SetBackgroundColour(ColourPanel);
    auto* cards = new wxBoxSizer(wxVERTICAL);
    cards->AddSpacer(4);
    cards->Add(CreateUnitToggle(cardsWindow), 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 8);
    cards->Add(CreateInjectionPointsContent(cardsWindow), 0, wxEXPAND | wxTOP, 8);
    cards->Add(CreateSpruesContent(cardsWindow), 0, wxEXPAND | wxTOP, 8);
    cards->Add(CreateRunnersContent(cardsWindow), 0, wxEXPAND | wxTOP, 8);
    cards->Add(CreateGatesContent(cardsWindow), 0, wxEXPAND | wxTOP, 8);
    cards->Add(CreateVentsContent(cardsWindow), 0, wxEXPAND | wxTOP, 8);
    cards->Add(CreateEjectorsContent(cardsWindow), 0, wxEXPAND | wxTOP, 8);
    cards->AddSpacer(12);
    cardsWindow->SetSizer(cards);
    // Takes the scrollable height from the sizer's content. It has to follow SetSizer and the
    // adding of the cards, or there would be nothing to measure.
    cardsWindow->FitInside();
    // The proportion of 1 gives the cards the height left under the tools, so they scroll while
    // the tool sections stay in view.
    sizer->Add(cardsWindow, 1, wxEXPAND);

    column->SetSizer(sizer);
    return column;
}

wxWindow* FixtureEditor::BuildViewportPanel(wxWindow* parent) {
    auto* panel = new wxPanel(parent);
    panel->SetBackgroundColour(ColourPanel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* banner = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(-1, 32));
    banner->SetBackgroundColour(ColourAccent);
    auto* bannerSizer = new wxBoxSizer(wxHORIZONTAL);
    bannerSizer->AddStretchSpacer();
    auto* title = new wxStaticText(banner, wxID_ANY, "FIXTURE EDITOR", wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL);
    title->SetForegroundColour(*wxWHITE);
    title->SetFont(MakeUiFont(8, wxFONTWEIGHT_BOLD));
    bannerSizer->Add(title, 0, wxALIGN_CENTER_VERTICAL);
    bannerSizer->AddStretchSpacer();
    banner->SetSizer(bannerSizer);
    sizer->Add(banner, 0, wxEXPAND);

    canvas = new FixtureCanvas(panel);
    // Escape in the canvas ends the mode there first; this brings activeTool and the Align Face
    // card back in line.
    canvas->onAlignFaceEnded = [this] { SetActiveTool(fixtureid::NoTool); };
    sizer->Add(canvas, 1, wxEXPAND);
    panel->SetSizer(sizer);
    return panel;
}

void FixtureEditor::BindEvents() {
    // Bound to an inclusive id range. The two browse ids, like the two hide ids below, have to
    // stay neighbours, because an id placed between them would reach the same handler and be taken
    // for half B.
    Bind(wxEVT_BUTTON, &FixtureEditor::OnBrowse, this, fixtureid::BrowseHalfA, fixtureid::BrowseHalfB);
    Bind(wxEVT_CHECKBOX, &FixtureEditor::OnHide, this, fixtureid::HideHalfA, fixtureid::HideHalfB);
    Bind(wxEVT_BUTTON, &FixtureEditor::OnSave, this, fixtureid::SaveFixture);
    Bind(wxEVT_TOGGLEBUTTON, &FixtureEditor::OnMove, this, fixtureid::Move);
    Bind(wxEVT_TOGGLEBUTTON, &FixtureEditor::OnRotate, this, fixtureid::Rotate);
    Bind(wxEVT_TOGGLEBUTTON, &FixtureEditor::OnScale, this, fixtureid::Scale);
    // Center is a plain button and sends wxEVT_BUTTON, unlike the toggle cards around it.
    Bind(wxEVT_BUTTON, &FixtureEditor::OnCenter, this, fixtureid::Center);
    Bind(wxEVT_TOGGLEBUTTON, &FixtureEditor::OnAlignFace, this, fixtureid::AlignFace);
    Bind(wxEVT_BUTTON, &FixtureEditor::OnAddInjectionPoint, this, fixtureid::AddInjectionPoint);
    // Closing with unsaved changes offers to save them first.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // A close that cannot be vetoed, such as a forced one, goes ahead without asking.
        if (event.CanVeto() && !ConfirmDiscard()) {
            event.Veto();
            return;
        }
        // This handler replaces the default one, so it has to destroy the frame itself. For a
        // frame the deletion is delayed until pending events are handled.
        Destroy();
    });
}

// ---- loading ----------------------------------------------------------------------------------

void FixtureEditor::LoadHalf(int index, const std::string& path) {
    (index == 0 ? halfAPath : halfBPath) = path;
    // ChangeValue sends no text event, unlike SetValue, so filling the field is not mistaken for
    // typing.
    HalfPathField(index)->ChangeValue(wxString::FromUTF8(path));
    // The import result is not used here: the canvas reports a failure itself, and the path stays
    // in the field.
    if (canvas) canvas->ImportHalf(index, path);
    // A successful import makes the half visible, so the tick is removed to match. Setting a
    // checkbox from code sends no event, so OnHide does not run.
    HideBox(index)->SetValue(false);
}

// An empty path skips its half and its progress steps: with only half B given, the reported
// percentages are 0, 55, 95 and 100.
void FixtureEditor::LoadHalves(const std::string& name, const std::string& pathA, const std::string& pathB,
                               const ProgressReporter& progress) {
    fixtureName = name;
    if (progress) progress(0, "Preparing fixture...");
    if (!pathA.empty()) {
        if (progress) progress(10, "Loading Mould Half A...");
        LoadHalf(0, pathA);
        if (progress) progress(50, "Loaded Mould Half A");
    }
    if (!pathB.empty()) {
        if (progress) progress(55, "Loading Mould Half B...");
        LoadHalf(1, pathB);
        if (progress) progress(95, "Loaded Mould Half B");
    }
    if (progress) progress(100, "Opening editor...");
    // The state just loaded becomes the one later changes are compared with.
    MarkSaved();
}

void FixtureEditor::LoadFixture(const FixtureDefinition& fixture, const ProgressReporter& progress) {
    const std::filesystem::path file(fixture.filePath);
    // The name is the file name without folder and extension, so "parts/base.ext" gives "base".
    // The halves are loaded first because an import resets the placement that is applied below.
    LoadHalves(file.stem().string(), fixture.modelA, fixture.modelB, progress);
    editedFilePath = fixture.filePath;
    const HalfTransform* transforms[2] = {&fixture.halfATransform, &fixture.halfBTransform};
    for (int i = 0; i < 2; ++i) {
        // The stored placement is remembered for each half as it was read. PickHalfFile discards
        // it when another file is chosen.
        originalTransforms[static_cast<size_t>(i)] = *transforms[i];
        if (canvas) PlaceFixtureHalf(canvas->Half(i), *transforms[i]);
    }
    injectionPoints = fixture.injectionPoints;
    RebuildInjectionList();
    ShowDefaults(fixture);
    // The title shows the file name with its extension, while fixtureName holds it without.
    SetTitle("Fixture Editor - " + wxString::FromUTF8(file.filename().string()));
    // Marked again because LoadHalves did so before the placements, injection points and defaults
    // were in; without this an untouched fixture could count as changed.
    MarkSaved();
}

// ---- half pickers -----------------------------------------------------------------------------

std::string FixtureEditor::RunFileDialog(const FileDialogRequest& request) {
    // A replacement function takes precedence over the real dialog, which lets the callers run
    // without a window opening.
    if (runFileDialog) return runFileDialog(request);
    return ShowFileDialog(this, request);
}

int FixtureEditor::RunDialog(wxDialog& dialog) {
    if (runDialog) return runDialog(dialog);
    return dialog.ShowModal();
}

void FixtureEditor::PickHalfFile(int index) {
    FileDialogRequest request;
    request.title = "Select Mould Half";
    // The starting folder is derived from the text in the field, which the user may have edited,
    // and not from the stored path.
    request.folder = StartingFolder(std::string(HalfPathField(index)->GetValue().utf8_str()));
    request.wildcard = kHalfFileWildcard;
    request.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    const std::string chosen = RunFileDialog(request);
    // A cancelled dialog returns an empty path and leaves the half and its remembered placement as
    // they were.
    if (chosen.empty()) return;
    // A new file starts from the identity placement: nothing of the old one is kept.
    originalTransforms[static_cast<size_t>(index)].reset();
    LoadHalf(index, chosen);
}

// The handler is bound to the two browse ids only, so an id other than half A's means half B.
void FixtureEditor::OnBrowse(wxCommandEvent& event) { PickHalfFile(event.GetId() == fixtureid::BrowseHalfA ? 0 : 1); }

void FixtureEditor::OnHide(wxCommandEvent& event) {
    const int index = event.GetId() == fixtureid::HideHalfA ? 0 : 1;
    if (!canvas) return;
    const bool visible = !HideBox(index)->GetValue();
    FixtureHalf& half = canvas->Half(index);
    // Without a change of visibility the selection, hover and view are left alone.
    if (half.visible == visible) return;
    half.visible = visible;
    // A hidden half cannot stay selected or hovered: it is neither drawn nor picked.
    if (!visible && canvas->selectedHalf == index + 1) canvas->selectedHalf = 0;
    // Done when showing a half as well, since the half that reappears may now lie in front of the
    // face that was hovered.
    canvas->ClearHover();
    canvas->Refresh();
}

// ---- tools ------------------------------------------------------------------------------------

void FixtureEditor::SetActiveTool(int id) {
    activeTool = id;
    // Each card is set from a comparison with the chosen id, so switching one on switches the
    // others off. NoTool is meant to match none of them.
    for (auto& [key, setter] : toolSetters)
        if (setter) setter(key == id);
    if (!canvas) return;
    // The canvas ignores a mode it already has, which ends the call chain when this was triggered
    // by Escape in the canvas.
    canvas->SetAlignFaceMode(id == fixtureid::AlignFace);
    canvas->Refresh();
}

FixtureHalf* FixtureEditor::SelectedHalf() {
    // The range is checked because Half() keeps only the lowest bit of its index: with nothing
    // selected, 0 - 1 is -1, and -1 & 1 is 1, which would return half B.
    if (!canvas || (canvas->selectedHalf != 1 && canvas->selectedHalf != 2)) return nullptr;
    return &canvas->Half(canvas->selectedHalf - 1);
}

void FixtureEditor::OnMove(wxCommandEvent&) {
    // The card was switched on by the click, but moving is a one-time action, so it is released
    // before the dialog opens. This also ends Align Face mode and clears its highlight.
    SetActiveTool(fixtureid::NoTool);
    if (!canvas) return;
    TranslateDialog dialog(this);
    if (RunDialog(dialog) != wxID_OK) return;
    // The selection is read only after the dialog is confirmed, so no pointer to a half is held
    // while it is open. With nothing selected the entered values are dropped.
    FixtureHalf* half = SelectedHalf();
    if (!half) return;
    TranslateModel(half->model, dialog.GetValues());
    canvas->Refresh();
}

void FixtureEditor::OnRotate(wxCommandEvent&) {
    SetActiveTool(fixtureid::NoTool);
    if (!canvas) return;
    RotateDialog dialog(this);
    if (RunDialog(dialog) != wxID_OK) return;
    FixtureHalf* half = SelectedHalf();
    if (!half) return;
    // Works on the half's model only. The mesh on the graphics card stays as it is, because
    // drawing builds the model matrix from the placement in each frame.
    RotateModel(half->model, dialog.GetValues());
    canvas->Refresh();
}

void FixtureEditor::OnScale(wxCommandEvent&) {
    SetActiveTool(fixtureid::NoTool);
    if (!canvas) return;
    ScaleDialog dialog(this);
    if (RunDialog(dialog) != wxID_OK) return;
    FixtureHalf* half = SelectedHalf();
    if (!half) return;
    // The new scale is computed from the current one and the dialog's value, and replaces only the
    // scale; position and rotation stay.
    half->model.placement.scale = ScaledHalfScale(half->model.placement.scale, dialog.GetValue());
    canvas->Refresh();
}

void FixtureEditor::OnCenter(wxCommandEvent&) {
    FixtureHalf* half = SelectedHalf();
    if (!half) return;
    // Only the position returns to the origin; rotation and scale are kept. No dialog is involved
    // and the active tool is not changed.
    half->model.placement.posX = half->model.placement.posY = half->model.placement.posZ = 0.0f;
    canvas->Refresh();
}

void FixtureEditor::OnAlignFace(wxCommandEvent& event) {
    // The event carries the card's new state: 1 when it was pressed in and 0 when it was released,
    // so a second click on Align Face leaves the mode.
    SetActiveTool(event.GetInt() != 0 ? fixtureid::AlignFace : fixtureid::NoTool);
}

void FixtureEditor::OnSave(wxCommandEvent&) { SaveFixture(); }
