#pragma once
// The application's single top-level window: owns the project session, the viewport, the left
// panel with its cards and the top bar, and the command classes of its menus and card tools
// (shell/CommandHost.h); it lays the window out and routes between them.
#include <wx/dnd.h>
#include <wx/frame.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mould/AutoTools.h"
#include "records/FixtureDefinition.h"
#include "records/ImportOptions.h"
#include "records/GenerationState.h"
#include "records/MouldParameters.h"
#include "project/Recovery.h"
#include "shell/AutoLayoutCommands.h"
#include "shell/CommandHost.h"
#include "shell/EditMenu.h"
#include "shell/FeatureButtons.h"
#include "shell/FixtureMenu.h"
#include "shell/HelpMenu.h"
#include "shell/ImportMenu.h"
#include "shell/MouldCommands.h"
#include "shell/MouldRuns.h"
#include "shell/PartTools.h"
#include "shell/ProjectCommands.h"
#include "shell/ViewMenu.h"
#include "records/DocumentSubscription.h"

class GLCanvas;
class MouldChecksCard;
class ProjectSession;
struct ProjectData;
class StartupDialog;
class wxDialog;
class wxScrolledWindow;
class wxPanel;
class wxTextCtrl;
class wxChoice;
class wxToggleButton;
class wxStaticText;
class wxBoxSizer;
class wxCloseEvent;
class wxMenu;
class wxTimer;
struct InteractionMode;

// Control identifiers of the main window.
namespace mainid {
constexpr int ImportModel = 6100;
constexpr int Move = 6102;
constexpr int Rotate = 6103;
constexpr int Scale = 6104;
constexpr int Pattern = 6105;
constexpr int Center = 6106;
constexpr int AlignFace = 6107;
constexpr int AlignMidplane = 6108;
constexpr int PlaceVent = 6109;
constexpr int Export = 6111;
constexpr int GenerateMould = 6112;
constexpr int CreateFixture = 6113;
constexpr int ChangeFixture = 6114;
constexpr int ClearVents = 6115;
constexpr int PlaceSprue = 6116;
constexpr int ClearSprues = 6117;
constexpr int PlaceRunner = 6118;
constexpr int ClearRunners = 6119;
constexpr int PlaceGate = 6120;
constexpr int ClearGates = 6121;
constexpr int PlaceEjector = 6122;
constexpr int ClearEjectors = 6123;
constexpr int RemoveVent = 6124;  // .. 6128: Vents, Sprues, Runners, Gates, Ejectors
constexpr int RemoveEjector = 6128;
constexpr int EditVent = 6129;  // .. 6133: Vents, Runners, Gates, Sprues, Ejectors
constexpr int EditEjector = 6133;
constexpr int SaveProject = 6134;
constexpr int OpenProject = 6135;
constexpr int NewProject = 6136;
constexpr int UnitsMetric = 6137;
constexpr int UnitsImperial = 6138;
constexpr int QualityOff = 6139;  // .. 6142: Off, Draft, Normal, High
constexpr int QualityHigh = 6142;
constexpr int EditFixture = 6143;
constexpr int RecentFirst = 6150;  // .. 6157: File > Open Recent, newest first
constexpr int RecentLast = 6157;
constexpr int Arrange = 6160;
constexpr int AutoFeed = 6161;
constexpr int AutoEjectors = 6162;
constexpr int SaveProjectAs = 6163;
constexpr int FrameAll = 6164;
constexpr int FeatureList = 6165;
constexpr int ScaleToFit = 6166;
constexpr int SeatOnPartingPlane = 6167;
constexpr int AutoOrient = 6168;
constexpr int AutoKeys = 6169;
constexpr int AutoCooling = 6170;
constexpr int TypeChannel = 6171;  // Mould > Cooling Channel...: a channel typed in a dialog
constexpr int SectionView = 6180;      // View > Section View (check item)
constexpr int SectionAcrossX = 6181;   // .. 6183: across X, across Z, square to the view
constexpr int SectionAlongView = 6183;
// Each feature kind's card buttons: the first five kinds keep the ids above; a kind added later
// gets four from KindIdBase on (mainid::KindButtons).
constexpr int KindIdBase = 6200;

struct KindButtonIds {
    int place, edit, remove, clear;
};
KindButtonIds KindButtons(FeatureKind kind);
// The kind whose card button `id` is; none for another id.
std::optional<FeatureKind> KindOfButton(int id);
// The Mould menu item (and Auto Feed card button) of each automatic placement: the first four keep
// the ids above, one added later gets AutoToolIdBase plus its place in the table.
constexpr int AutoToolIdBase = 6190;
constexpr int AutoToolId(AutoTool tool) {
    constexpr int kept[] = {AutoFeed, AutoEjectors, AutoKeys, AutoCooling};
    const auto index = static_cast<size_t>(tool);
    return index < std::size(kept) ? kept[index] : AutoToolIdBase + static_cast<int>(index);
}
}  // namespace mainid

// Export of halves generated before the last edit of the scene.
constexpr const char* kExportOutOfDate =
    "The mould is out of date: the scene has been edited since the last Mould Generation.\n\n"
    "Generate the mould again now and then export?";

// The window lays itself out, constructs the command classes of its menus (shell/EditMenu.h,
// shell/ProjectCommands.h, ...) and routes between them, the cards and the viewport; the public
// project and fixture calls below forward to those classes.
class MainFrame : public wxFrame, public CommandHost {
    // First of the members: the names below (currentFixture, projectPath) are views of it.
    std::unique_ptr<ProjectSession> session;
    // The menus' command classes, made before the window is built; the hooks below
    // (runSaveProjectDialog, runFixtureChooser, mouldRuns, ...) are their members.
    std::unique_ptr<ProjectCommands> projectCommands;
    std::unique_ptr<FixtureMenu> fixtureMenu;
    std::unique_ptr<MouldCommands> mouldCommands;
    std::unique_ptr<ImportMenu> importMenu;
    std::unique_ptr<UnitsMenu> unitsMenu;
    std::unique_ptr<ViewMenu> viewMenu;
    std::unique_ptr<HelpMenu> helpMenu;
    std::unique_ptr<AutoLayoutCommands> autoLayout;
    std::unique_ptr<PartTools> partTools;
    std::unique_ptr<FeatureButtons> featureButtons;

public:
    // How much a new window builds before it returns. `Complete`: all of it, the fixture's halves
    // included. `WindowFirst` (start-up): the fixture is the window's from the start but its halves
    // are imported by LoadFixtureHalves once the window shows, so no import dialog comes first; and
    // the left panel's parts out of sight (the feature cards below the first ones, MOULD CHECKS and
    // every card's settings) are built after the first frame (CompleteLeftPanel).
    enum class StartMode { Complete, WindowFirst };
    explicit MainFrame(const FixtureDefinition& fixture, StartMode mode = StartMode::Complete);
    ~MainFrame() override;

    // Imports the current fixture's halves into a window made with `WindowFirst`; the scene then
    // is the clean new project.
    void LoadFixtureHalves();
    // Builds the left panel's parts a `WindowFirst` window left for later, showing the document's
    // parameters in the current units; nothing once they exist. Runs after the first frame, and
    // before anything that needs them (a command, a Settings toggle, the sprue pick's field).
    void CompleteLeftPanel();
    bool IsLeftPanelComplete() const { return leftPanelComplete; }
    // A `WindowFirst` window's first frame is on the screen (the start-up figures note the time).
    std::function<void()> onFirstFrame;

    // Runs once, deferred, when start-up loaded no fixture: asks for one.
    void EnsureFixture();
    // Imports the fixture's halves, hands over its injection points and writes its overrides
    // into the feature cards.
    void ApplyFixture(const FixtureDefinition& fixture) override;
    // Its two parts: the halves through the import pipeline, then the injection points and the
    // card defaults.
    void ImportFixtureHalves(const FixtureDefinition& fixture);
    void ApplyFixtureRest(const FixtureDefinition& fixture);
    // Writes a fixture's set defaults into the document's parameters (part of the step or new
    // project that applies the fixture); the cards follow.
    void ApplyFeatureDefaults(const FixtureDefinition& fixture);
    // Of all registered tool toggles only `id` shows pressed; -1 releases all.
    void SetActivePlaceButton(int id);
    // The sprue pick chose an injection point: the sprue draft angle field reads "1.0" for an
    // axial point and "0.0" for a radial one (the value itself is part of the Place Sprue step).
    void SetSprueDraftForPoint(bool axial);

    wxWindow* CreateLeftPanel(wxWindow* parent);

    // The Import command once a path is known: imports it and marks a generated mould as
    // out of date.
    void ImportPath(const std::string& path);
    // Fixture and project commands once the user asked for them.
    void ChangeFixture() { fixtureMenu->ChangeFixture(); }
    // Change Fixture once the fixture is chosen (also a fixture saved in the editor): one undoable
    // step that replaces the halves, the outline and the vents; the parts and other features stay.
    void ReplaceFixture(const FixtureDefinition& fixture) override;
    void NewProject() { projectCommands->NewProject(); }

    // ---- feature parameters (FeatureParameters.cpp): the document's values in millimetres and
    // degrees (text typed into a card counts once accepted, below) ----
    void GetVentParameters(float& length, float& width, float& overrunStart, float& overrunEnd) const;
    float GetSprueDiameter() const;
    float GetSprueDraftAngle() const;
    float GetSprueColdSlugDepth() const;
    float GetSprueLength() const;
    float GetRunnerDiameter() const;
    float GetRunnerColdPlugDist() const;
    float GetGateDiameter() const;
    float GetGateDraftAngle() const;
    float GetGateOverrun() const;
    float GetSubRunnerDiameter() const;
    float GetEjectorDiameter() const;
    float GetEjectorLength() const;
    MouldParameters GetParameters() const;
    // A field's text is accepted on Enter, when the field loses the focus, before any command of
    // the window runs and before a save: its value (under the cards' rule) becomes
    // a step of the document ("Change Vent Length") when it differs. Text the card wrote itself
    // is no edit. The Units menu accepts nothing: switching units is no edit.
    void AcceptCardField(Param param);
    void AcceptCardEdits() override;
    // The cards show the document's parameters and type choices: a field whose text does not say
    // its value as typed gets "%.4g" of it in the display units (`rewriteAll`: every field does,
    // as after opening a project). A field holding text not yet accepted keeps it unless
    // `rewriteAll`.
    void ShowDocumentParameters(bool rewriteAll = false);
    // The number fields of the feature cards in parameter order, null until the cards exist, and
    // the cards' type choices by card ("vent", "sprue", "runner", "gate", "subRunner", "ejector").
    std::array<wxTextCtrl*, kParamCount> parameterFields{};
    std::map<std::string, wxChoice*> typeChoices;

    // The Export command once the user chose a path (the file dialog's answer) and, for STL, the
    // chord error in millimetres (none: the default 0.01 mm).
    void ExportTo(const std::string& chosenPath, std::optional<double> stlChordError = std::nullopt) {
        mouldCommands->ExportTo(chosenPath, stlChordError);
    }
    // Shows the export file dialog in `folder` with `name`; returns the chosen path, empty on
    // Cancel. The real dialog unless replaced (tests answer it).
    std::function<std::string(const std::string& folder, const std::string& name)>& runExportDialog;

    // ---- project files (shell/ProjectCommands.h) ----
    // Save Project and Open Project once the path is known; false when nothing was saved or opened
    // (the user has seen why).
    bool SaveProjectTo(const std::string& path) { return projectCommands->SaveTo(path); }
    // With `askToSave`, unsaved work is offered for saving first (ConfirmDiscard).
    bool OpenProjectFrom(const std::string& path, bool askToSave = true) {
        return projectCommands->OpenFrom(path, askToSave);
    }
    // The File menu's dialogs and writer (ProjectCommands::runSaveDialog, runOpenDialog, writer).
    std::function<std::string(const std::string& folder, const std::string& name)>& runSaveProjectDialog;
    std::function<std::string()>& runOpenProjectDialog;
    std::function<Status(const std::string& path, const ProjectData& data)>& projectWriter;

    // Generate Mould and Export behind their progress dialogs (shell/MouldRuns.h); tests cancel
    // them at a given text.
    MouldRunHooks& mouldRuns;
    // The parts and features the last generation reported as failed (kind and 0-based index), in
    // the order of its messages.
    std::vector<std::pair<FailedItemKind, int>>& lastFailedItems;

    // Mould > Feature List: the features in a dialog (widgets/FeatureListDialog.h) run through
    // runToolDialog, with Edit in View and Remove; the last generation's failures are marked and
    // the first of them chosen.
    void ShowFeatureList() { mouldCommands->ShowFeatureList(); }
    // After a generation with failures: the first failed part is selected, or the first failed
    // feature made the edit target (highlighted), and the status bar names it.
    void ShowFirstFailure() { mouldCommands->ShowFirstFailure(); }

    // ---- autosave and recovery (MainFrameAutosave.cpp) ----
    // From now on the document is written to this process's recovery file in `folder` after
    // every change, as AutosaveSchedule asks; the application turns it on, tests may.
    void EnableAutosave(const std::string& folder);
    // Writes the recovery file when the schedule says it is due (or at once with `now`); true
    // when it was written.
    bool AutosaveIfDue(bool now = false);
    // A clean exit: the recovery file goes.
    void EndAutosave();
    // At start-up: a recovery file in `folder` left by a process that is gone is offered ("Recover
    // unsaved work from <time>?", Yes / No). Yes restores its scene, features and parameters as
    // unsaved work of the project it belonged to; No deletes it. True when work was recovered.
    bool OfferRecovery(const std::string& folder);
    const std::string& GetRecoveryPath() const { return recoveryPath; }

    // ---- the document: title, unsaved work (MainFrameEdit.cpp; the prompt is ProjectCommands') ----
    // The project's name as the title and the save prompt show it ("New Project" before a save).
    std::string DocumentName() const;
    // Whether the scene differs from the saved project.
    bool IsDocumentModified() const;
    GenerationState GetGenerationState() const;
    // Before an action that replaces the document: when it is modified, asks "Save changes to
    // <name>?" (Save / Don't Save / Cancel). True when the action may go on: saved, not saved on
    // purpose, or nothing to save. A failed or cancelled save stops the action.
    bool ConfirmDiscard() { return projectCommands->ConfirmDiscard(); }
    // The title ("Tessavy - name *" while modified), the cards' parameters and the autosave
    // follow the document.
    void RefreshDocumentState();
    // Save Project: in place when the project has a file, else through the dialog as Save As;
    // false when nothing was saved.
    bool SaveProject() { return projectCommands->Save(); }
    // Save Project As: always asks for the file.
    bool SaveProjectAs() { return projectCommands->SaveAs(); }
    // File > Open Recent: the list from the settings file, rebuilt after each save and open.
    void RebuildRecentMenu() { projectCommands->RebuildRecentMenu(); }
    // Opens entry `index` of the list; a missing file is removed from it with a message.
    void OpenRecent(size_t index) { projectCommands->OpenRecent(index); }
    wxMenu* GetEditMenu() const { return editMenu->Menu(); }
    wxMenu* GetRecentMenu() const { return projectCommands->RecentMenu(); }
    // ---- the auto layout tools (shell/AutoLayoutCommands.h) ----
    wxPanel* CreateAutoFeedContent(wxWindow* parent) { return autoLayout->CreateAutoFeedContent(parent); }
    wxWindow* CreateArrangeStatus(wxWindow* parent) { return autoLayout->CreateArrangeStatus(parent); }
    void RunArrange() { autoLayout->RunArrange(); }
    void RunSeatOnPartingPlane() { autoLayout->RunSeatOnPartingPlane(); }
    void RunAutoOrient() { autoLayout->RunAutoOrient(); }
    void RunAutoTool(const AutoToolInfo& tool) { autoLayout->RunAutoTool(tool); }
    void RunChannelDialog() { autoLayout->RunChannelDialog(); }
    std::string GetAutoLayoutStatus() const { return autoLayout->Status(); }
    void OfferScaleToFit(int modelIndex) { autoLayout->OfferScaleToFit(modelIndex); }
    void RunScaleToFit() { autoLayout->RunScaleToFit(); }
    std::uint64_t GetScaleToFitOffer() const { return autoLayout->ScaleToFitOffer(); }
    wxWindow* GetScaleToFitButton() const { return autoLayout->ScaleToFitButton(); }

    GLCanvas* GetViewport() const { return viewport; }
    // The open project: its document (the viewport shows it), path and fixture.
    ProjectSession& GetSession() const { return *session; }
    // The MOULD CHECKS section below the feature cards (MouldChecksCard.cpp).
    MouldChecksCard* mouldChecks = nullptr;
    const FixtureDefinition& GetCurrentFixture() const { return currentFixture; }
    wxScrolledWindow* GetFeatureCardsWindow() const { return featureCardsWindow; }

    // ---- feature cards (FeatureCards.cpp) ----
    // The card of one kind, from the kind table: its sections' type choices and number rows.
    wxPanel* CreateFeatureCard(wxWindow* parent, FeatureKind kind);
    // A place toggle of a card; registers its setter among the tool buttons.
    wxToggleButton* MakePlaceButton(wxWindow* parent, int id, const wxString& label);
    // The Settings toggle of card `key` ("sprue", "runner", "gate", "vent", "ejector").
    void OnSettingsToggle(const std::string& key);
    struct CardSettings {
        wxToggleButton* toggle = nullptr;
        wxPanel* area = nullptr;  // the collapsible settings area
        wxPanel* rows = nullptr;  // the number rows the type choice shows
        wxString entry;           // the choice's entry for which they show
        long long lastToggleMs = -1;
    };
    std::map<std::string, CardSettings> cardSettings;
    // Every "mm" unit label of the cards, in creation order.
    std::vector<wxStaticText*> unitLabels;
    // The Units menu: the length fields show the document's millimetres in the new units (text
    // not yet accepted is converted as it stands, or kept when it is no number), and their labels.
    void ConvertCardUnits(UnitSystem from, UnitSystem to);

    // The session's fixture in use and project file.
    FixtureDefinition& currentFixture;
    std::string& projectPath;
    UnitSystem units = UnitSystem::Metric;
    std::map<int, std::function<void(bool)>> toolButtonSetters;

    // When set, the only folder the fixture chooser scans; empty (the default) lists the bundled
    // fixtures and, for an installed program, the user's own.
    std::string& fixturesFolder;
    // Runs the fixture chooser and returns its result; shows it modally unless replaced
    // (tests answer it without a modal loop).
    std::function<int(StartupDialog&)>& runFixtureChooser;
    // Runs the Move, Rotate, Scale, Pattern or STL Export dialog and returns its result; shows it modally
    // unless replaced (tests fill in its fields and answer without a modal loop).
    std::function<int(wxDialog&)> runToolDialog;
    // Imports one model file as a part, an STL or OBJ file in the given unit (none: the
    // settings' unit); ImportModel unless replaced.
    std::function<void(const std::string&, std::optional<MeshUnit>)> modelImporter;

    // The commands that need a selection (Scale) are enabled exactly while there is one; run on
    // idle, and by tests after a change.
    void UpdateCommandStates() { partTools->UpdateStates(); }

    // Shrinks and moves the window into the work area of its screen.
    void FitIntoWorkArea();

protected:
    // Text typed into a card counts before any menu or button command of the window runs.
    bool TryBefore(wxEvent& event) override;

private:
    // CommandHost: what the menus' command classes see of the window.
    wxFrame& Window() override { return *this; }
    ProjectSession& Session() override { return *session; }
    GLCanvas* Viewport() override { return viewport; }
    UnitSystem DisplayUnits() override { return units; }
    void ReleaseTools() override { ReleaseToolsAndIdle(); }
    void ReleaseToolToggles() override { SetActivePlaceButton(-1); }
    int RunDialog(wxDialog& dialog) override;
    void ToggleTool(InteractionMode mode, int id) override;
    void ShowAllParameters() override { ShowDocumentParameters(true); }
    std::optional<FixtureDefinition> ChooseFixture(const std::string& preselect) override {
        return fixtureMenu->Choose(preselect);
    }

    // The constructor's steps, in order.
    void SetWindowIcon();
    void BuildMenus();
    void BindCommands();
    void BuildLayout();
    void ConnectWindow();
    wxPanel* CreateTopBar(wxWindow* parent);
    wxWindow* CreateToolCard(wxWindow* parent, int id, const wxString& label, bool toggles,
                             const std::string& iconPath);
    void ToggleMode(InteractionMode mode, int id);
    void ReleaseToolsAndIdle();

    void OnClose(wxCloseEvent& event);
    // Units > Metric or Imperial: the cards' length fields and labels follow.
    void SetUnits(UnitSystem wanted);

    // The feature cards (FeatureCards.cpp).
    wxChoice* AddTypeRow(wxPanel* area, wxBoxSizer* areaSizer, const CardSection& section);
    wxPanel* AddNumberRows(wxPanel* area, wxBoxSizer* areaSizer, const CardSection& section);
    // A card's settings area (its frame is built, the area empty): each section's type row and
    // number rows, with a divider before every later section.
    void BuildCardSettings(FeatureKind kind, wxPanel* area, wxBoxSizer* areaSizer);
    // What CompleteLeftPanel still builds: the feature cards from `nextCardKind` of the kind table
    // on (into `cardsSizer`), MOULD CHECKS, and the settings of the cards already built.
    struct PendingSettings {
        FeatureKind kind;
        wxPanel* area;
        wxBoxSizer* areaSizer;
    };
    bool leftPanelComplete = false;
    size_t nextCardKind = 0;
    wxBoxSizer* cardsSizer = nullptr;
    std::vector<PendingSettings> pendingSettings;
    int activePlaceButton = -1;
    // The first frame of a `WindowFirst` window queues CompleteLeftPanel (or a timer does, should
    // no frame come).
    void CompleteLeftPanelAfterFirstFrame();
    bool firstFrameDrawn = false;
    wxTimer* completeLeftPanelTimer = nullptr;
    // The choice of card `key` becomes a step when the user picks an entry; `rows` (none for the
    // sub-runner) show while the card's own entry is chosen.
    void BindTypeChoice(const std::string& key, const wxString& entry, wxPanel* rows);
    void ShowTypeRows(const std::string& key);
    // The text each number field last showed from the document: a field holding other text has
    // an edit not yet accepted.
    std::array<std::string, kParamCount> shownFieldTexts;
    bool acceptingCardEdits = false;
    void RelayoutCard(wxWindow* window);


    GLCanvas* viewport = nullptr;
    wxScrolledWindow* featureCardsWindow = nullptr;
    std::unique_ptr<EditMenu> editMenu;
    void NoteDocumentChangeForAutosave();
    // The title, the Edit menu and the autosave follow the document's signal.
    DocumentSubscription documentListening;
    std::string recoveryPath;
    wxTimer* autosaveTimer = nullptr;
    AutosaveSchedule autosave;
    std::pair<std::uint64_t, bool> autosaveVersion{~std::uint64_t(0), false};
};

// Imports model files dropped onto the viewport; other files are named in a warning.
class ModelFileDropTarget : public wxFileDropTarget {
public:
    explicit ModelFileDropTarget(MainFrame* frame) : frame(frame) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

    // Splits paths in drop order into importable models and the file names of the rest.
    static void SplitDroppedFiles(const std::vector<std::string>& paths, std::vector<std::string>& accepted,
                                  std::vector<std::string>& rejectedNames);

private:
    MainFrame* frame;
};
