/*
 * Lets the user pick a fixture file and keeps its parsed definition for the caller to fetch after
 * the dialog ends with wxID_OK. The constructor builds the controls and then scans the folders;
 * from there on a row's number is also its index into fixturePaths. Choosing a row reads its file
 * again into selectedFixture, and UpdateSummary copies that into the two labels. The Select
 * button, Return and activating a row close the dialog only when selectedFixture is usable; Cancel
 * and Escape end it with wxID_CANCEL.
 */
#include "shell/StartupDialog.h"

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <filesystem>
#include <system_error>

#include "settings/Paths.h"
#include "fixture_editor/CreateFixtureDialog.h"
#include "fixture/FixtureFile.h"
#include "platform/window/WindowCorners.h"
#include "widgets/DialogHeader.h"
#include "widgets/Messages.h"
#include "widgets/Palette.h"
#include "widgets/RoundedButton.h"

namespace {
// Ids used only inside this dialog. The Select button has the stock wxID_OK instead.
constexpr int kIdNewFixture = 6300;
constexpr int kIdCancel = 6301;

// Held as UTF-8 bytes, so it has to pass through Utf8() before it is joined to a label. It stands
// in the summary where no half is known.
const char* const kEmDash = "\xE2\x80\x94";

wxString Utf8(const std::string& s) { return wxString::FromUTF8(s); }

// The file name without folder and last extension: "molds/plate.abc" gives "plate".
wxString Stem(const std::string& path) { return Utf8(std::filesystem::path(path).stem().string()); }

// The size is also set as the minimum, so the sizers cannot squeeze the button below it. The
// parent window owns the button.
RoundedButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxSize& size,
                          const wxColour& background, const wxColour& text) {
    auto* button = new RoundedButton(parent, id, label, wxDefaultPosition, size);
    button->SetBackgroundColour(background);
    button->SetForegroundColour(text);
    button->SetFont(MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD));
    button->SetMinSize(size);
    return button;
}
}  // namespace

std::string StartupDialog::DefaultFixturesFolder() {
    return (std::filesystem::path(DataDirectory()) / "fixtures").string();
}

std::vector<std::string> StartupDialog::DefaultFixtureFolders() { return FixtureFolders(); }

// The layout has to exist before the scan, which fills the list and writes to the labels.
StartupDialog::StartupDialog(wxWindow* parent, const std::vector<std::string>& folders)
    : wxDialog(parent, wxID_ANY, "Select Fixture", wxDefaultPosition, wxSize(560, 520), wxBORDER_NONE),
      fixtureFolders(folders) {
    BuildLayout();
    ScanFixtures();
    RequestRoundedCorners(this);
}

StartupDialog::StartupDialog(wxWindow* parent, const std::string& folder)
    : StartupDialog(parent, std::vector<std::string>{folder}) {}

StartupDialog::~StartupDialog() = default;

bool StartupDialog::IsDragging() const { return headerPanel && headerPanel->IsDragging(); }

void StartupDialog::BuildLayout() {
    // The content panel is inset by one pixel on all sides, so this colour shows only as a thin
    // frame around the borderless dialog.
    SetBackgroundColour(wxColour(108, 182, 240));
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);

    auto* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    content->SetBackgroundColour(ColourPanel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    // Header: the title and the close button; dragging it moves the dialog.
    headerPanel = new DialogHeader(content, "Select Fixture", ColourText);
    sizer->Add(headerPanel, 0, wxEXPAND, 0);

    auto* description = MakeText(content,
                                 "Choose a fixture to load, or create a new one.\n"
                                 "A fixture is a set of blank mould halves that the design features will be cut "
                                 "from.\nIt may also include ejector information.",
                                 ColourText, MakeUiFont(9, wxFONTWEIGHT_NORMAL));
    sizer->Add(description, 0, wxTOP | wxBOTTOM | wxLEFT, 18);

    AddFixtureList(content, sizer);
    AddSelectedFixtureBox(content, sizer);
    AddButtons(content, sizer);

    content->SetSizer(sizer);
    frameSizer->Add(content, 1, wxEXPAND | wxALL, 1);
    SetSizer(frameSizer);

    // Has to follow the Add steps, because it binds on fixtureList directly.
    BindHandlers();
    Layout();
    CentreOnScreen(wxBOTH);
}

void StartupDialog::AddFixtureList(wxWindow* content, wxBoxSizer* sizer) {
    fixtureList = new wxListCtrl(content, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_NONE);
    fixtureList->SetBackgroundColour(ColourList);
    fixtureList->SetTextColour(ColourText);
    fixtureList->SetFont(MakeUiFont(9, wxFONTWEIGHT_NORMAL));
    fixtureList->InsertColumn(0, "Fixture", wxLIST_FORMAT_LEFT, 240);
    fixtureList->InsertColumn(1, "Mould Half A", wxLIST_FORMAT_LEFT, 130);
    fixtureList->InsertColumn(2, "Mould Half B", wxLIST_FORMAT_LEFT, 130);
    // The only row with a proportion, so the list takes whatever height the other rows leave.
    sizer->Add(fixtureList, 1, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 14);
}

void StartupDialog::AddSelectedFixtureBox(wxWindow* content, wxBoxSizer* sizer) {
    auto* box = new wxPanel(content);
    box->SetBackgroundColour(ColourCard);
    auto* boxSizer = new wxBoxSizer(wxVERTICAL);
    boxSizer->Add(MakeText(box, "SELECTED FIXTURE", ColourHeading, MakeUiFont(8, wxFONTWEIGHT_BOLD)), 0, wxTOP | wxLEFT,
                  10);
    // Full model paths can be longer than the box; the style cuts them with an ellipsis at the
    // end. The pointer is kept because UpdateSummary and ScanFixtures rewrite the text.
    halfALabel = MakeText(box, "Mould Half A: " + Utf8(kEmDash), ColourText, MakeUiFont(8, wxFONTWEIGHT_NORMAL),
                          wxST_ELLIPSIZE_END);
    boxSizer->Add(halfALabel, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 10);
    halfBLabel = MakeText(box, "Mould Half B: " + Utf8(kEmDash), ColourText, MakeUiFont(8, wxFONTWEIGHT_NORMAL),
                          wxST_ELLIPSIZE_END);
    boxSizer->Add(halfBLabel, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 10);
    boxSizer->AddSpacer(10);
    box->SetSizer(boxSizer);
    sizer->Add(box, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 14);
}

void StartupDialog::AddButtons(wxWindow* content, wxBoxSizer* sizer) {
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeButton(content, kIdNewFixture, "New Fixture...", wxSize(130, 32), ColourAccent, *wxWHITE));
    // Pushes Cancel and Select to the right edge and leaves New Fixture at the left.
    buttons->AddStretchSpacer(1);
    buttons->Add(MakeButton(content, kIdCancel, "Cancel", wxSize(90, 32), ColourPanel, ColourText), 0, wxRIGHT, 8);
    buttons->Add(MakeButton(content, wxID_OK, "Select", wxSize(90, 32), ColourConfirm, *wxWHITE));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 14);
}

void StartupDialog::BindHandlers() {
    Bind(wxEVT_BUTTON, &StartupDialog::OnNewFixture, this, kIdNewFixture);
    // This handler runs ahead of wxDialog's own treatment of wxID_OK and does not skip the event,
    // so the dialog stays open when OnSelect finds no usable fixture.
    Bind(wxEVT_BUTTON, &StartupDialog::OnSelect, this, wxID_OK);
    Bind(wxEVT_BUTTON, &StartupDialog::OnCancel, this, kIdCancel);
    fixtureList->Bind(wxEVT_LIST_ITEM_SELECTED, &StartupDialog::OnItemSelected, this);
    fixtureList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &StartupDialog::OnItemActivated, this);
    // Keys for the whole dialog, before the focused control sees them: Escape cancels, Return
    // (or Enter) chooses the selected fixture, even when a button holds the focus (the close
    // button is the first control and would otherwise take Return as a press). Space still
    // presses the focused button.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        // EndModal is valid only while the dialog runs modally. Combinations with a modifier, such
        // as Alt+Return, are passed on untouched.
        if (event.GetModifiers() == wxMOD_NONE && IsModal()) {
            if (key == WXK_ESCAPE) {
                EndModal(wxID_CANCEL);
                return;
            }
            if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
                // Calling OnSelect directly gives Return the same check and the same warning as a
                // click on Select.
                wxCommandEvent select(wxEVT_BUTTON, wxID_OK);
                OnSelect(select);
                return;
            }
        }
        // Without this the arrow keys, Tab and Space would never reach the focused control.
        event.Skip();
    });
    // The list has the focus when the dialog opens, so the arrow keys choose a fixture at once.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        // Lets the dialog's standard initialisation run as well.
        event.Skip();
        fixtureList->SetFocus();
    });
}

// Rows, paths and selection are reset together, since a leftover in one of them would break the
// match between row number and fixturePaths index.
void StartupDialog::ScanFixtures() {
    fixtureList->DeleteAllItems();
    fixturePaths.clear();
    selectedFixture = FixtureDefinition{};
    // Runs before the folder messages below, because it writes the dash into both labels and would
    // wipe them out.
    UpdateSummary();

    const FixtureListing listing = ListFixtures(fixtureFolders);
    for (const FixtureListing::Entry& entry : listing.entries) {
        // Inserting at the current count appends, so the first entry gets row 0 and its path lands
        // in fixturePaths[0]. Sorting the list control on its own would break this pairing.
        const long row = fixtureList->InsertItem(fixtureList->GetItemCount(), Stem(entry.path));
        fixtureList->SetItem(row, 1, Stem(entry.fixture.modelA));
        fixtureList->SetItem(row, 2, Stem(entry.fixture.modelB));
        fixturePaths.push_back(entry.path);
    }

    // The two cases tell the user whether a folder is missing or merely holds no fixtures. With
    // rows present the dash stays until one is chosen.
    if (!listing.anyFolder)
        halfALabel->SetLabel("Mould Half A: (fixtures folder not found)");
    else if (fixturePaths.empty())
        halfALabel->SetLabel("Mould Half A: (no fixtures found)");
}

// Brings the labels in line with selectedFixture; call it after each change to that member. The
// closing Layout fits the labels to their new text.
void StartupDialog::UpdateSummary() {
    if (selectedFixture.IsUsable()) {
        halfALabel->SetLabel("Mould Half A: " + Utf8(selectedFixture.modelA));
        halfBLabel->SetLabel("Mould Half B: " + Utf8(selectedFixture.modelB));
    } else {
        halfALabel->SetLabel("Mould Half A: " + Utf8(kEmDash));
        halfBLabel->SetLabel("Mould Half B: " + Utf8(kEmDash));
    }
    Layout();
}

void StartupDialog::LoadRow(long row) {
    // wxWidgets uses -1 for "no item", so negative rows are turned away before the cast to an
    // unsigned index.
    if (row < 0 || row >= static_cast<long>(fixturePaths.size())) return;
    if (const Status read = ReadFixtureFile(fixturePaths[static_cast<std::size_t>(row)], selectedFixture); read.ok())
        UpdateSummary();
    else
        ShowMessage(read.error(), "Load Error", wxOK | wxICON_ERROR, this);
}

// Meant to be called after construction, when the list is filled. With two fixtures and an unknown
// path nothing is selected; with a single fixture, row 0 is selected whatever the path.
void StartupDialog::PreselectFixture(const std::string& path) {
    if (fixturePaths.empty()) return;
    // Without the last fixture in the list, a list of one fixture has that one chosen already.
    long found = -1;
    // The loop stops at the first match. An empty path skips it altogether and leaves only the
    // single-fixture rule below.
    for (std::size_t row = 0; row < fixturePaths.size() && found < 0 && !path.empty(); ++row)
        if (fixturePaths[row] == path) found = static_cast<long>(row);
    if (found < 0 && fixturePaths.size() == 1) found = 0;
    if (found < 0) return;
    // The first argument gives the new state, the second the bits to change; focus moves along
    // with the selection so that the arrow keys continue from this row.
    fixtureList->SetItemState(found, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    fixtureList->EnsureVisible(found);
    // A failure shows when the row is chosen.
    ReadFixtureFile(fixturePaths[static_cast<std::size_t>(found)], selectedFixture);
    UpdateSummary();
}

void StartupDialog::OnNewFixture(wxCommandEvent&) {
    // The editor belongs to the chooser's owner, not to the chooser: it stays open after the
    // chooser closes. A saved fixture is listed the next time the chooser opens.
    RunCreateFixtureFlow(this, GetParent());
}

// Also called straight from the key handler, so it must not rely on the event's contents. After
// wxID_OK the caller can count on GetSelectedFixture being usable.
void StartupDialog::OnSelect(wxCommandEvent&) {
    if (selectedFixture.IsUsable()) {
        EndModal(wxID_OK);
        return;
    }
    ShowMessage("Please select a fixture before continuing.", "No Fixture Selected", wxOK | wxICON_WARNING, this);
}

void StartupDialog::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }

void StartupDialog::OnItemSelected(wxListEvent& event) { LoadRow(event.GetIndex()); }

// The row is loaded again here, so the result does not depend on a selection event having come
// first. If the fixture is not usable, the dialog simply stays open.
void StartupDialog::OnItemActivated(wxListEvent& event) {
    LoadRow(event.GetIndex());
    if (selectedFixture.IsUsable()) EndModal(wxID_OK);
}
