#include "shell/MainFrame.h"

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "geometry/WindowFit.h"
#include "mould/ToolHints.h"
#include "viewport/ModeHints.h"
#include "records/HalfSlots.h"
#include "settings/Settings.h"
#include "fixture/FixtureFile.h"
#include "shell/EditMenu.h"
#include "shell/ImportPipeline.h"
#include "import/ImportSettings.h"
#include "settings/ModelFormats.h"
#include "platform/window/WindowCorners.h"
#include "project/ProjectSession.h"
#include "widgets/Icons.h"
#include "widgets/Messages.h"
#include "widgets/Palette.h"
#include "widgets/RoundedButton.h"
#include "fixture_editor/FixtureCommands.h"
#include "shell/StartupDialog.h"
#include "viewport/GLCanvas.h"

MainFrame::MainFrame(const FixtureDefinition& fixture, StartMode mode)
    : wxFrame(nullptr, wxID_ANY, "Tessavy - New Project", wxDefaultPosition, wxSize(1200, 800)),
      session(std::make_unique<ProjectSession>()),
      projectCommands(std::make_unique<ProjectCommands>(*this)),
      fixtureMenu(std::make_unique<FixtureMenu>(
          *this, [this] { return projectCommands->ConfirmDiscard(); },
          [this](const std::string& path) { EditFixtureFile(*this, path); })),
      mouldCommands(std::make_unique<MouldCommands>(*this)),
      importMenu(std::make_unique<ImportMenu>(*this, [this](const std::string& path) { ImportPath(path); })),
      unitsMenu(std::make_unique<UnitsMenu>(*this, [this](UnitSystem wanted) { SetUnits(wanted); })),
      viewMenu(std::make_unique<ViewMenu>(*this)),
      helpMenu(std::make_unique<HelpMenu>(*this)),
      autoLayout(std::make_unique<AutoLayoutCommands>(*this)),
      partTools(std::make_unique<PartTools>(*this)),
      featureButtons(std::make_unique<FeatureButtons>(*this)),
      runExportDialog(mouldCommands->runExportDialog),
      runSaveProjectDialog(projectCommands->runSaveDialog),
      runOpenProjectDialog(projectCommands->runOpenDialog),
      projectWriter(projectCommands->writer),
      mouldRuns(mouldCommands->runs),
      lastFailedItems(mouldCommands->failedItems),
      currentFixture(session->MutableFixture()),
      projectPath(session->MutablePath()),
      fixturesFolder(fixtureMenu->fixturesFolder),
      runFixtureChooser(fixtureMenu->runChooser) {
    currentFixture = fixture;
    editMenu = std::make_unique<EditMenu>(*this, session->Doc());
    modelImporter = [this](const std::string& path, std::optional<MeshUnit> unit) {
        ImportModel(viewport, path, unit);
    };

    SetWindowIcon();
    BuildMenus();
    BindCommands();
    BuildLayout();
    ConnectWindow();

    // The fields show the document's parameters, set by ConnectWindow.
    if (mode == StartMode::Complete)
        CompleteLeftPanel();
    else
        CompleteLeftPanelAfterFirstFrame();
    if (currentFixture.IsUsable() && mode == StartMode::Complete) ApplyFixture(currentFixture);
    session->StartNew(currentFixture);  // the start-up scene is the clean new project

    FitIntoWorkArea();
    RequestRoundedCorners(this);
}

void MainFrame::SetWindowIcon() {
    const wxBitmapBundle logo = LoadSvgIcon("res/logos/logo-icon-nobackground.svg", wxSize(32, 32), false);
    if (!logo.IsOk()) return;
    wxIcon icon;
    icon.CopyFromBitmap(logo.GetBitmap(wxSize(32, 32)));
    SetIcon(icon);
}

// The top bar over the left panel and the viewport, and the status bar: the current tool's hint,
// and where the pointer meets the parting plane.
void MainFrame::BuildLayout() {
    auto* root = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
    root->SetBackgroundColour(ColourPanel);
    auto* rootSizer = new wxBoxSizer(wxVERTICAL);
    rootSizer->Add(CreateTopBar(root), 0, wxEXPAND);
    auto* line = new wxPanel(root, wxID_ANY, wxDefaultPosition, wxSize(-1, 1));
    line->SetBackgroundColour(ColourSeparator);
    rootSizer->Add(line, 0, wxEXPAND);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(CreateLeftPanel(root), 0, wxEXPAND);
    viewport = new GLCanvas(root, session->Doc());
    editMenu->SetViewport(viewport);
    body->Add(viewport, 1, wxEXPAND);
    rootSizer->Add(body, 1, wxEXPAND);
    root->SetSizer(rootSizer);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(root, 1, wxEXPAND);
    SetSizer(frameSizer);

    CreateStatusBar(2);
    const int statusWidths[2] = {-3, -1};
    SetStatusWidths(2, statusWidths);
}

// What the window follows: the document's signal, the viewport's callbacks, closing and idle.
void MainFrame::ConnectWindow() {
    viewport->SetDropTarget(new ModelFileDropTarget(this));
    // Every step, undo, redo, reset and save shows in the title and the Edit menu (the session
    // itself takes back the fixture an undo restores).
    documentListening = session->Doc().Listen([this](DocumentChange) { RefreshDocumentState(); });
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    // Escape out of a tool in the viewport releases the tool toggles.
    viewport->onReleaseToolToggles = [this] { SetActivePlaceButton(-1); };
    // The document holds the feature parameters; a new window starts from its cards' values.
    session->Doc().MutableScene().parameters = InitialCardParameters();
    viewport->onInjectionPointChosen = [this](bool axial) { SetSprueDraftForPoint(axial); };
    viewport->onModeChanged = [this](InteractionMode m) { SetStatusText(wxString::FromUTF8(ToolHintText(m)), 0); };
    viewport->onImportNote = [this](const std::string& text) { SetStatusText(wxString::FromUTF8(text), 0); };
    viewport->onPointerOnPlane = [this](std::optional<std::pair<float, float>> point) {
        SetStatusText(
            point ? wxString::FromUTF8(PartingPlanePositionText(point->first, point->second, units)) : wxString(), 1);
    };

    SetActivePlaceButton(-1);
    viewport->SetMode(InteractionMode::Idle);
    // Scale needs a selection: its card and menu item follow it.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        UpdateCommandStates();
    });
}

void MainFrame::FitIntoWorkArea() {
    // The default size is in logical units: with a content scale of 2 it can exceed the screen.
    const int found = wxDisplay::GetFromWindow(this);
    // A window that lies on no display is measured against display 0. The client area leaves out
    // the space taken by taskbars and docks.
    const wxRect area = wxDisplay(found == wxNOT_FOUND ? 0u : static_cast<unsigned>(found)).GetClientArea();
    const wxRect now = GetRect();
    const WindowRect fitted =
        FitWindowToWorkArea({now.x, now.y, now.width, now.height}, {area.x, area.y, area.width, area.height});
    // The window is only moved or resized when the fitted rectangle differs in at least one value.
    if (fitted.width != now.width || fitted.height != now.height || fitted.x != now.x || fitted.y != now.y)
        SetSize(fitted.x, fitted.y, fitted.width, fitted.height);
}

MainFrame::~MainFrame() {
    // However the window ends without a crash, its work needs no recovery.
    EndAutosave();
    documentListening.Reset();
    delete autosaveTimer;
    delete completeLeftPanelTimer;
    // The drop target and the scene callback point back at this window.
    if (viewport) {
        viewport->onSceneEdited = nullptr;
        viewport->onReleaseToolToggles = nullptr;
        viewport->onInjectionPointChosen = nullptr;
        viewport->onModeChanged = nullptr;
        viewport->onPointerOnPlane = nullptr;
        viewport->onFrameDrawn = nullptr;
    }
}

void MainFrame::BuildMenus() {
    auto* edit = new wxMenu;
    editMenu->Build(edit);
    auto* bar = new wxMenuBar;
    bar->Append(projectCommands->Build(), "&File");
    bar->Append(edit, "&Edit");
    bar->Append(mouldCommands->Build(), "&Mould");
    bar->Append(fixtureMenu->Build(), "&Fixture");
    bar->Append(unitsMenu->Build(), "&Units");
    bar->Append(importMenu->Build(), "&Import");
    bar->Append(viewMenu->Build(), "&View");
    bar->Append(helpMenu->Build(), "&Help");
    SetMenuBar(bar);
    projectCommands->RebuildRecentMenu();
    importMenu->ShowStoredChoices();
}

// The cards' own buttons; each menu's command class binds its items (and the buttons that share
// their ids) as it builds the menu.
void MainFrame::BindCommands() {
    partTools->Bind();
    featureButtons->Bind();
    autoLayout->Bind();
}

wxPanel* MainFrame::CreateTopBar(wxWindow* parent) {
    auto* bar = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 48));
    bar->SetMinSize(wxSize(-1, 48));
    bar->SetBackgroundColour(ColourPanel);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto button = [bar](int id, const wxString& label, int width, const wxColour& colour) {
        auto* b = new RoundedButton(bar, id, label, wxDefaultPosition, wxSize(width, 32));
        b->SetMinSize(wxSize(width, 32));
        b->SetBackgroundColour(colour);
        b->SetForegroundColour(*wxWHITE);
        b->SetFont(MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD));
        b->SetToolTip(wxString::FromUTF8(ToolTipText(std::string(label.utf8_str()))));
        return b;
    };
    sizer->AddSpacer(12);
    sizer->Add(button(mainid::ImportModel, "Import Model", 120, ColourAccent), 0, wxALIGN_CENTER_VERTICAL);
    sizer->AddStretchSpacer();
    sizer->Add(button(mainid::GenerateMould, "Generate Mould", 130, ColourConfirm), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    sizer->Add(button(mainid::Export, "Export", 90, ColourAccent), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    bar->SetSizer(sizer);
    return bar;
}

void MainFrame::SetActivePlaceButton(int id) {
    activePlaceButton = id;
    for (auto& [key, setter] : toolButtonSetters)
        if (setter) setter(key == id);
}

void MainFrame::ReleaseToolsAndIdle() {
    SetActivePlaceButton(-1);
    if (viewport) viewport->SetMode(InteractionMode::Idle);
}

// The decision rests on the viewport's mode, not on the look of the button. Clicking Align Face
// while idle enters that mode, a second click finds the mode already active and returns to idle,
// and a click on another tool switches directly without passing through idle.
void MainFrame::ToggleMode(InteractionMode mode, int id) {
    if (!viewport) return;
    if (viewport->GetMode() == mode) {
        ReleaseToolsAndIdle();
        return;
    }
    SetActivePlaceButton(id);
    viewport->SetMode(mode);
}

void MainFrame::ToggleTool(InteractionMode mode, int id) { ToggleMode(mode, id); }

int MainFrame::RunDialog(wxDialog& dialog) {
    if (runToolDialog) return runToolDialog(dialog);
    return dialog.ShowModal();
}

// ---- Fixture ----------------------------------------------------------------------------------

void MainFrame::ApplyFixture(const FixtureDefinition& fixture) {
    ImportFixtureHalves(fixture);
    ApplyFixtureRest(fixture);
}

void MainFrame::ImportFixtureHalves(const FixtureDefinition& fixture) {
    if (!fixture.modelA.empty()) ImportFixtureHalf(viewport, fixture.modelA, fixture.halfATransform, kHalfA);
    if (!fixture.modelB.empty()) ImportFixtureHalf(viewport, fixture.modelB, fixture.halfBTransform, kHalfB);
}

void MainFrame::ApplyFixtureRest(const FixtureDefinition& fixture) {
    if (!fixture.injectionPoints.empty() && viewport) viewport->SetInjectionPoints(fixture.injectionPoints, 0);
    ApplyFeatureDefaults(fixture);
}

void MainFrame::LoadFixtureHalves() {
    if (!currentFixture.IsUsable() || !viewport || !viewport->halves.empty()) return;
    ApplyFixture(currentFixture);
    session->StartNew(currentFixture);
}

void MainFrame::EnsureFixture() {
    if (currentFixture.IsUsable()) return;
    const std::optional<FixtureDefinition> chosen = ChooseFixture(GetLastFixture());
    if (!chosen) return;
    ReportSettingsError(SetLastFixture(chosen->filePath), this);
    ApplyFixture(*chosen);
    session->StartNew(*chosen);
}

void MainFrame::ReplaceFixture(const FixtureDefinition& fixture) {
    if (!viewport) {
        currentFixture = fixture;
        return;
    }
    // One step: the old halves, outline and vents go, the new halves come in through the import
    // pipeline (its progress and messages), and they carry no generated result.
    session->ChangeFixture(fixture, [&](SceneDocument&) {
        viewport->ClearFixture();
        ImportFixtureHalves(fixture);
        if (!fixture.injectionPoints.empty()) viewport->SetInjectionPoints(fixture.injectionPoints, 0);
    });
}


// ---- Import, generation, settings -------------------------------------------------------------

void MainFrame::ImportPath(const std::string& path) {
    // The import is a step of the document, which marks a generated mould out of date.
    const size_t before = viewport ? viewport->models.size() : 0;
    if (modelImporter) modelImporter(path, std::nullopt);
    // A part in the wrong unit or far off is told at once, with a one-click fix.
    if (viewport && viewport->models.size() > before) OfferScaleToFit(static_cast<int>(viewport->models.size()) - 1);
}

void MainFrame::SetUnits(UnitSystem wanted) {
    if (wanted == units) return;
    ConvertCardUnits(units, wanted);
    units = wanted;
}

// ---- Dropped files ----------------------------------------------------------------------------

void ModelFileDropTarget::SplitDroppedFiles(const std::vector<std::string>& paths, std::vector<std::string>& accepted,
                                            std::vector<std::string>& rejectedNames) {
    // Results are appended, so both lists should come in empty. Accepted files keep their full
    // path, rejected ones only the name for the message.
    for (const std::string& path : paths) {
        const std::filesystem::path p(path);
        std::string ext = p.extension().string();
        // Drops the leading dot: "part.v2.STL" has the extension ".STL" and is checked as "STL",
        // in its original case. A name without an extension is checked as an empty string.
        if (!ext.empty()) ext.erase(0, 1);
        if (IsSupportedModelExtension(ext))
            accepted.push_back(path);
        else
            rejectedNames.push_back(p.filename().string());
    }
}

bool ModelFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames) {
    if (!frame) return false;
    std::vector<std::string> paths;
    for (const wxString& name : filenames) paths.emplace_back(name.utf8_str());
    std::vector<std::string> accepted, rejected;
    SplitDroppedFiles(paths, accepted, rejected);

    if (!rejected.empty()) {
        std::string text = "The following file(s) cannot be imported (only STEP, STL and OBJ are supported):\n\n";
        for (const std::string& name : rejected) text += "    " + name + "\n";
        ShowMessage(text, "Unsupported file type", wxOK | wxICON_WARNING, frame);
    }
    if (accepted.empty() || !frame->GetViewport()) return false;
    // A drop imports without touching the generation state.
    for (const std::string& path : accepted) frame->ImportPath(path);
    return true;
}
