#pragma once
// The modal fixture chooser: lists the fixture files of the fixture folders (the bundled
// fixtures, and the user's own when the program is installed), shows the two mould halves of
// the selected one and hands the chosen FixtureDefinition to its caller.
// Borderless, with its own header that moves the dialog when dragged.
#include <wx/dialog.h>

#include <string>
#include <vector>

#include "records/FixtureDefinition.h"
#include "widgets/DialogHeader.h"

class wxBoxSizer;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxWindow;

class StartupDialog : public wxDialog {
public:
    // Lists the folders of FixtureFolders() (app/Paths.h), in that order.
    explicit StartupDialog(wxWindow* parent, const std::vector<std::string>& fixtureFolders = DefaultFixtureFolders());
    // Lists the one folder given.
    StartupDialog(wxWindow* parent, const std::string& fixturesFolder);
    ~StartupDialog() override;

    // The bundled "fixtures" folder in the data folder (beside the executable when the program
    // runs from its own folder).
    static std::string DefaultFixturesFolder();
    // The bundled folder, then the user's own when the program is installed.
    static std::vector<std::string> DefaultFixtureFolders();

    // Selects and reveals the row whose fixture file path equals `path` exactly; without one,
    // the only row of a list of one fixture.
    void PreselectFixture(const std::string& path);
    const FixtureDefinition& GetSelectedFixture() const { return selectedFixture; }

    // Controls and state, for callers that drive the dialog (tests).
    wxPanel* GetHeaderPanel() const { return headerPanel; }
    wxListCtrl* GetFixtureList() const { return fixtureList; }
    wxStaticText* GetHalfALabel() const { return halfALabel; }
    wxStaticText* GetHalfBLabel() const { return halfBLabel; }
    const std::vector<std::string>& GetFixturePaths() const { return fixturePaths; }
    bool IsDragging() const;

private:
    void BuildLayout();
    // The steps of BuildLayout: the dialog's rows into `content`'s sizer, then the handlers.
    void AddFixtureList(wxWindow* content, wxBoxSizer* sizer);
    void AddSelectedFixtureBox(wxWindow* content, wxBoxSizer* sizer);
    void AddButtons(wxWindow* content, wxBoxSizer* sizer);
    void BindHandlers();
    void ScanFixtures();
    void UpdateSummary();
    void LoadRow(long row);

    void OnNewFixture(wxCommandEvent& event);
    void OnSelect(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);

    DialogHeader* headerPanel = nullptr;
    wxListCtrl* fixtureList = nullptr;
    wxStaticText* halfALabel = nullptr;
    wxStaticText* halfBLabel = nullptr;
    std::vector<std::string> fixtureFolders;
    std::vector<std::string> fixturePaths;
    FixtureDefinition selectedFixture;
};
