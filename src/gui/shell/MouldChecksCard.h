#pragma once
// The MOULD CHECKS section of the left panel: the Draft Analysis toggle with its required draft
// and legend, the material with its shrinkage, density and cavity pressure, the shot and
// clamp-force report, and the Open Mould view toggle.
#include <wx/panel.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mould/CoolingChannels.h"
#include "mould/DraftAnalysis.h"
#include "records/MouldSettings.h"
#include "mould/ShotReport.h"

class MainFrame;
class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;
class wxBoxSizer;

class MouldChecksCard : public wxPanel {
public:
    MouldChecksCard(wxWindow* parent, MainFrame* frame);
    // Waits for a run still finishing after its Cancel: it reads its own copy of the scene.
    ~MouldChecksCard() override;

    // Draft Analysis on or off with the required draft of the field.
    void ApplyDraftAnalysis(bool on);
    // Open Mould on or off; on is refused (the toggle stays up) without generated halves.
    void ApplyOpenMould(bool on);
    // Reads the material, shrinkage, density and pressure fields into the document's settings;
    // a field that does not hold a number in range keeps the setting it had.
    void ReadSettingsFields();
    // Computes the shot report (the kernel's volumes) and the draft areas on a worker thread, on a
    // copy of the scene, behind a progress dialog with Cancel, and shows them; true when they were
    // shown. Cancel gives the window back at once and keeps the figures shown before; the run then
    // finishes on its own and is thrown away, and Compute stays disabled until it has (a click then
    // is refused, never queued).
    bool Compute();
    // Whether a run, cancelled or not, has still to end.
    bool IsComputing() const;
    // Asked while a run is waited for; true cancels it as the dialog's Cancel does (for tests).
    std::function<bool()> cancelComputeWhen;
    // Run on the worker before it computes (for tests that hold a run back).
    std::function<void()> onWorkerStart;
    // Shows the document's settings in the fields, the figures in the current units, the
    // legend's areas for the parts as they are now, and the Open Mould toggle's state.
    void RefreshFigures();

    wxToggleButton* draftToggle = nullptr;
    wxTextCtrl* requiredDraftField = nullptr;
    wxStaticText* draftedArea = nullptr;
    wxStaticText* needsDraftArea = nullptr;
    wxStaticText* undercutArea = nullptr;
    wxChoice* materialChoice = nullptr;
    wxTextCtrl* shrinkageField = nullptr;
    wxTextCtrl* densityField = nullptr;
    wxTextCtrl* pressureField = nullptr;
    wxButton* computeButton = nullptr;
    wxStaticText* partVolume = nullptr;
    wxStaticText* shotVolume = nullptr;
    wxStaticText* shotWeight = nullptr;
    wxStaticText* projectedArea = nullptr;
    wxStaticText* clampForce = nullptr;
    // One line per cooling channel: its steel to the nearest cavity, then the warnings.
    wxStaticText* channelSteel = nullptr;
    wxStaticText* problem = nullptr;
    wxToggleButton* openMouldToggle = nullptr;

private:
    // The construction steps: the card's sections top to bottom, then the handlers.
    void AddDraftSection(wxBoxSizer* sizer);
    void AddMaterialSection(wxBoxSizer* sizer);
    void AddFigureSection(wxBoxSizer* sizer);
    void BindHandlers();
    float RequiredDraft() const;
    void ShowSettings(const MouldSettings& settings);
    // Puts `settings` into the document as the step `name`. Only the shrinkage changes the cut
    // halves: a step that keeps it leaves the mould's generation state as it was.
    void CommitSettings(const std::string& name, const MouldSettings& settings);
    std::vector<float> AreaSignature() const;
    void UpdateDraftAreas();
    // Each figure beside its name, or on a line of its own below it when the two do not fit the
    // card's width; the problem text wrapped to the width. Lays the card out again when anything
    // changed.
    void FitFigures();
    void FinishAbandonedRun();

    struct ComputeRun;
    struct FigureRow {
        wxBoxSizer* row;
        wxStaticText* name;
        wxStaticText* figure;
    };
    std::vector<FigureRow> figureRows;
    std::string problemText;
    int fittedWidth = -1;
    std::shared_ptr<ComputeRun> run;
    std::thread worker;

    MainFrame* frame;
    MouldSettings shownSettings;
    bool settingsShown = false;
    std::optional<ShotReport> report;
    std::vector<ChannelCheck> channelChecks;
    std::vector<float> areaSignature;
    DraftAreas areas;
    bool areasValid = false;
    bool updatingFields = false;
};
