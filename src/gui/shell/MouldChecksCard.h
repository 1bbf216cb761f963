#pragma once
// The MOULD CHECKS section of the left panel: the Draft Analysis toggle with its required draft
// and legend, the material with its shrinkage, density and cavity pressure, the shot and
// clamp-force report, and the Open Mould view toggle.
#include <wx/panel.h>

#include <optional>

#include "mould/DraftAnalysis.h"
#include "mould/MouldSettings.h"
#include "mould/ShotReport.h"

class MainFrame;
class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

class MouldChecksCard : public wxPanel {
public:
    MouldChecksCard(wxWindow* parent, MainFrame* frame);

    // Draft Analysis on or off with the required draft of the field.
    void ApplyDraftAnalysis(bool on);
    // Open Mould on or off; on is refused (the toggle stays up) without generated halves.
    void ApplyOpenMould(bool on);
    // Reads the material, shrinkage, density and pressure fields into the document's settings;
    // a field that does not hold a number in range keeps the setting it had.
    void ReadSettingsFields();
    // Computes the shot report (the kernel's volumes) and the draft areas, and shows them.
    void Compute();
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
    wxStaticText* problem = nullptr;
    wxToggleButton* openMouldToggle = nullptr;

private:
    float RequiredDraft() const;
    void ShowSettings(const MouldSettings& settings);
    void UpdateDraftAreas();

    MainFrame* frame;
    MouldSettings shownSettings;
    bool settingsShown = false;
    std::optional<ShotReport> report;
    std::vector<float> areaSignature;
    DraftAreas areas;
    bool areasValid = false;
    bool updatingFields = false;
};
