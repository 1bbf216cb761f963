/*
 * Builds the panel that edits a scene's mould settings and shows its draft areas, shot figures and
 * channel checks. Edited fields are committed to the session's document, and RefreshFigures goes
 * the other way, pulling settings, areas and toggle states back whenever the panel is idle.
 * Compute copies the scene into a ComputeRun, hands it to a worker thread and waits behind a
 * progress dialog; the results become the card's own once the worker is joined. While run is set a
 * worker is still to be collected, so no second one may start. Widgets and the card's members are
 * touched on the GUI thread, apart from the worker posting its callback with CallAfter.
 */
#include "shell/MouldChecksCard.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <atomic>
#include <exception>

#include "mould/CheckFigures.h"
#include "records/SceneDocument.h"
#include "project/ProjectSession.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"
#include "widgets/Palette.h"

namespace {

wxStaticText* Label(wxWindow* parent, const wxString& text, const wxColour& colour = ColourTextMuted) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetForegroundColour(colour);
    label->SetFont(MakeUiFont(8));
    return label;
}

wxTextCtrl* Field(wxWindow* parent, const wxString& value) {
    auto* field = new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxSize(70, -1), wxBORDER_NONE);
    field->SetBackgroundColour(ColourFieldBackground);
    field->SetForegroundColour(*wxWHITE);
    field->SetFont(MakeUiFont(9));
    return field;
}

wxToggleButton* Toggle(wxWindow* parent, const wxString& label) {
    auto* toggle = new wxToggleButton(parent, wxID_ANY, label, wxDefaultPosition, wxSize(-1, 30), wxBORDER_NONE);
    toggle->SetMinSize(wxSize(-1, 30));
    toggle->SetBackgroundColour(ColourAccent);
    toggle->SetForegroundColour(*wxWHITE);
    toggle->SetFont(MakeUiFont(9, wxFONTWEIGHT_SEMIBOLD));
    return toggle;
}

// SetValue sends no toggle event, so this can be called from the toggle's own handler or from a
// refresh without starting the action again.
void ShowToggle(wxToggleButton* toggle, bool on) {
    if (toggle->GetValue() != on) toggle->SetValue(on);
    toggle->SetBackgroundColour(on ? ColourAccentActive : ColourAccent);
    toggle->Refresh();
}

// Expects components from 0 to 1 and cuts off the fraction: 0.5 gives 127.5 and so 127. Nothing is
// clamped here.
wxColour ToWx(Vec3 colour) {
    return wxColour(static_cast<unsigned char>(colour.x * 255.0f), static_cast<unsigned char>(colour.y * 255.0f),
                    static_cast<unsigned char>(colour.z * 255.0f));
}

std::string Text(const wxTextCtrl* field) { return std::string(field->GetValue().utf8_str()); }

// A label on the left, the control and its unit on the right.
void AddRow(wxWindow* parent, wxBoxSizer* sizer, const wxString& label, wxWindow* control, const wxString& unit) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(Label(parent, label), 1, wxALIGN_CENTER_VERTICAL);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    auto* unitLabel = Label(parent, unit, ColourHeading);
    // The fixed width keeps the controls in one column, also for a row whose unit is empty, such
    // as Material.
    unitLabel->SetMinSize(wxSize(40, -1));
    row->Add(unitLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
}

// Side border of the figure rows. FitFigures takes it off the panel width twice, so the rows and
// that sum must keep using the same value.
constexpr int kMargin = 12;
constexpr int kNameGap = 8;  // at least this between a name and its figure

}  // namespace

// What a worker computes, on its own copy of the scene; shared with it, so a run abandoned by
// Cancel can finish after the dialog is gone.
struct MouldChecksCard::ComputeRun {
    // A copy made on the GUI thread before the worker starts, so edits to the live scene during an
    // abandoned run do not reach the computation.
    SceneDocument document;
    MouldParameters parameters;
    float requiredDraft = kDefaultRequiredDraft;
    std::vector<float> areaSignature;
    std::optional<ShotReport> report;
    std::vector<ChannelCheck> channels;
    DraftAreas areas;
    std::string failure;
    // Polled by the GUI thread while the worker runs, hence atomic. The other members are plain:
    // the worker fills them before setting this, and the GUI thread reads the results after
    // joining.
    std::atomic<bool> finished{false};
};

// A name on the left and its figure on the right.
static wxStaticText* AddFigure(wxWindow* parent, wxBoxSizer* sizer, const wxString& label,
                               std::vector<wxStaticText*>* names = nullptr) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* name = Label(parent, label);
    row->Add(name, 1, wxALIGN_CENTER_VERTICAL);
    auto* figure = Label(parent, "-", *wxWHITE);
    row->Add(figure, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
    // The caller needs the name label as well when the row is to be registered for FitFigures.
    if (names) names->push_back(name);
    return figure;
}

MouldChecksCard::MouldChecksCard(wxWindow* parent, MainFrame* frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL), frame(frame) {
    SetBackgroundColour(ColourCard);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(SectionHeading(this, "MOULD CHECKS"), 0, wxLEFT | wxTOP, 12);
    AddDraftSection(sizer);
    AddMaterialSection(sizer);
    AddFigureSection(sizer);
    openMouldToggle = Toggle(this, "Open Mould");
    sizer->Add(openMouldToggle, 0, wxEXPAND | wxALL, 12);
    SetSizer(sizer);

    // Handlers and the first refresh use the controls without null checks, so both come after
    // every section has been built.
    BindHandlers();
    RefreshFigures();
}

void MouldChecksCard::AddDraftSection(wxBoxSizer* sizer) {
    draftToggle = Toggle(this, "Draft Analysis");
    sizer->Add(draftToggle, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    requiredDraftField = Field(this, "1.0");
    AddRow(this, sizer, "Required draft", requiredDraftField, "\xC2\xB0");
    const std::pair<DraftClass, const char*> legend[] = {
        {DraftClass::Drafted, "Drafted"}, {DraftClass::NeedsDraft, "Needs draft"}, {DraftClass::Undercut, "Undercut"}};
    for (const auto& [draftClass, name] : legend) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* swatch = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(12, 12));
        swatch->SetBackgroundColour(ToWx(GLCanvas::DraftColour(draftClass)));
        row->Add(swatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        auto* nameLabel = Label(this, name);
        row->Add(nameLabel, 1, wxALIGN_CENTER_VERTICAL);
        auto* area = Label(this, "-", *wxWHITE);
        row->Add(area, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
        // A legend row has three items, swatch, name and area; FitFigures tells it from a plain
        // two-item figure row by that count.
        figureRows.push_back({row, nameLabel, area});
        (draftClass == DraftClass::Drafted      ? draftedArea
         : draftClass == DraftClass::NeedsDraft ? needsDraftArea
                                                : undercutArea) = area;
    }
}

void MouldChecksCard::AddMaterialSection(wxBoxSizer* sizer) {
    materialChoice = new wxChoice(this, wxID_ANY);
    for (const MaterialInfo& material : MaterialTable()) materialChoice->Append(material.name);
    // The custom entry is a choice beside the table's materials, and the one for which the density
    // field can be edited.
    materialChoice->Append(kCustomMaterial);
    AddRow(this, sizer, "Material", materialChoice, "");
    shrinkageField = Field(this, "0.0");
    AddRow(this, sizer, "Shrinkage", shrinkageField, "%");
    densityField = Field(this, "1.00");
    AddRow(this, sizer, "Density", densityField, "g/cm\xC2\xB3");
    pressureField = Field(this, "40.0");
    AddRow(this, sizer, "Cavity pressure", pressureField, "MPa");
}

void MouldChecksCard::AddFigureSection(wxBoxSizer* sizer) {
    computeButton = new wxButton(this, wxID_ANY, "Compute", wxDefaultPosition, wxSize(-1, 28), wxBORDER_NONE);
    computeButton->SetBackgroundColour(ColourFieldBackground);
    computeButton->SetForegroundColour(*wxWHITE);
    computeButton->SetFont(MakeUiFont(9));
    sizer->Add(computeButton, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    std::vector<wxStaticText*> names;
    partVolume = AddFigure(this, sizer, "Part volume", &names);
    shotVolume = AddFigure(this, sizer, "Shot volume", &names);
    shotWeight = AddFigure(this, sizer, "Shot weight", &names);
    projectedArea = AddFigure(this, sizer, "Projected area", &names);
    clampForce = AddFigure(this, sizer, "Clamp force", &names);
    // Must list the figures in the order of the AddFigure calls above, because names and figures
    // are paired by index.
    wxStaticText* const figures[] = {partVolume, shotVolume, shotWeight, projectedArea, clampForce};
    // The cast holds because AddFigure puts each name straight into a wxBoxSizer.
    for (size_t i = 0; i < names.size(); ++i)
        figureRows.push_back({static_cast<wxBoxSizer*>(names[i]->GetContainingSizer()), names[i], figures[i]});
    channelSteel = Label(this, "", *wxWHITE);
    sizer->Add(channelSteel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    channelSteel->Hide();  // shown once a check found channels
    problem = Label(this, "");
    sizer->Add(problem, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
}

void MouldChecksCard::BindHandlers() {
    draftToggle->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { ApplyDraftAnalysis(draftToggle->GetValue()); });
    // With the analysis off, typing here changes nothing at once; the value is read when the
    // analysis is switched on or Compute runs.
    requiredDraftField->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!updatingFields && draftToggle->GetValue()) ApplyDraftAnalysis(true);
    });
    materialChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (!this->frame->GetViewport()) return;
        MouldSettings settings = this->frame->GetViewport()->Document().mould;
        ChooseMaterial(settings, std::string(materialChoice->GetStringSelection().utf8_str()));
        CommitSettings("Change Material", settings);
        // Makes RefreshFigures rewrite the fields even when the choice left the settings equal to
        // those last shown.
        settingsShown = false;
        RefreshFigures();
    });
    for (wxTextCtrl* field : {shrinkageField, densityField, pressureField}) {
        field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            if (!updatingFields) ReadSettingsFields();
        });
    }
    computeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Compute(); });
    openMouldToggle->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { ApplyOpenMould(openMouldToggle->GetValue()); });
    // Kept up to date while idle (the children's update events reach this handler too: once is enough).
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        if (event.GetEventObject() == this) RefreshFigures();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skipping lets the panel's normal sizer layout run as well. The refit is deferred until
        // this event is done, and it is asked for on a new width alone, so the height changes that
        // a refit causes do not start another one.
        event.Skip();
        if (GetClientSize().x != fittedWidth) CallAfter([this] { FitFigures(); });
    });
}

// Destroying a joinable std::thread ends the program, and the worker still calls CallAfter on this
// card. Closing the card can therefore block until a cancelled computation has run to its end.
MouldChecksCard::~MouldChecksCard() {
    if (worker.joinable()) worker.join();
}

float MouldChecksCard::RequiredDraft() const { return RequiredDraftFromField(Text(requiredDraftField)); }

void MouldChecksCard::ApplyDraftAnalysis(bool on) {
    ShowToggle(draftToggle, on);
    if (GLCanvas* viewport = frame->GetViewport()) viewport->SetDraftAnalysis(on, RequiredDraft());
    // A signature holds at least the required draft, so an empty one matches nothing and the next
    // refresh with the analysis on totals the areas again.
    areaSignature.clear();
    RefreshFigures();
}

// The viewport may refuse to open or close the mould. The toggle then goes back to the state the
// viewport reports, or to off when there is no viewport.
void MouldChecksCard::ApplyOpenMould(bool on) {
    GLCanvas* viewport = frame->GetViewport();
    const bool done = viewport && viewport->SetOpenMould(on);
    ShowToggle(openMouldToggle, done ? on : viewport && viewport->IsOpenMould());
}

// Lays the three field texts over the document's current settings and commits the result.
// Interpreting the texts can change the material too, in which case the choice and the density
// field's enabled state follow.
void MouldChecksCard::ReadSettingsFields() {
    GLCanvas* viewport = frame->GetViewport();
    if (!viewport) return;
    const MouldSettings before = viewport->Document().mould;
    const MouldSettings settings =
        SettingsFromCheckFields(before, {Text(shrinkageField), Text(densityField), Text(pressureField)});
    CommitSettings("Mould Settings", settings);
    if (settings.material != before.material) {
        updatingFields = true;
        materialChoice->SetStringSelection(wxString::FromUTF8(settings.material));
        densityField->Enable(settings.material == kCustomMaterial);
        updatingFields = false;
    }
    // Recording the typed settings as shown keeps RefreshFigures from seeing a difference and
    // rewriting a field while the user is still typing in it.
    shownSettings = settings;
    settingsShown = true;
}

// Stores the settings as one named edit. If the edit took place and shrinkage is the same, the
// generation state from before is put back, so a new density or cavity pressure alone does not
// alter it. After a shrinkage change the state stays as the edit left it.
void MouldChecksCard::CommitSettings(const std::string& name, const MouldSettings& settings) {
    ::Document& document = frame->GetSession().Doc();
    const float shrinkageBefore = document.Scene().mould.shrinkage;
    // Has to be read before the edit, which may replace it.
    const GenerationState stateBefore = document.Generation();
    if (document.EditIfChanged(name, [&settings](SceneDocument& s) { s.mould = settings; }) &&
        settings.shrinkage == shrinkageBefore)
        document.SetGeneration(stateBefore);
}

void MouldChecksCard::ShowSettings(const MouldSettings& settings) {
    // Keeps the text handlers from reading half-updated fields back into the document while they
    // are being filled.
    updatingFields = true;
    materialChoice->SetStringSelection(wxString::FromUTF8(settings.material));
    shrinkageField->ChangeValue(FixedNumber(settings.shrinkage, 1));
    // Shows the density in effect for the chosen material, not the custom density member, so a
    // table material displays its own value in a disabled field.
    densityField->ChangeValue(FixedNumber(MaterialDensity(settings), 2));
    densityField->Enable(settings.material == kCustomMaterial);
    pressureField->ChangeValue(FixedNumber(settings.cavityPressure, 1));
    updatingFields = false;
    shownSettings = settings;
    settingsShown = true;
}

// Stays true after Cancel until the abandoned worker has been collected.
bool MouldChecksCard::IsComputing() const { return run != nullptr; }

// Collects a cancelled worker without stalling the GUI: while the computation is still going it
// returns at once. It is reached both from Compute after a cancel and from the worker's queued
// callback; whichever comes first with the run finished clears it and enables the button again.
void MouldChecksCard::FinishAbandonedRun() {
    if (!run || !run->finished) return;
    if (worker.joinable()) worker.join();
    run.reset();
    computeButton->Enable();
}

// Returns true when a run finished without a failure, and false for no viewport, a run still
// pending, a cancel or an exception in the checks. It does not return until the worker finishes or
// the user cancels.
bool MouldChecksCard::Compute() {
    GLCanvas* viewport = frame->GetViewport();
    if (!viewport) return false;
    // A cancelled run still finishing: this click is refused, not queued behind it.
    if (run) return false;
    // Commits what the fields hold before the scene is copied, so the run computes with the values
    // on screen.
    ReadSettingsFields();
    run = std::make_shared<ComputeRun>();
    run->document = viewport->Document();
    run->parameters = frame->GetParameters();
    run->requiredDraft = RequiredDraft();
    run->areaSignature = AreaSignature();
    // The job is captured as a shared pointer and carries its own inputs and outputs, so the
    // worker needs neither the viewport nor the card's members. The card itself is captured for
    // the CallAfter at the end.
    worker = std::thread([this, job = run, start = onWorkerStart] {
        // An exception leaving a thread's function would end the program, so each kind is turned
        // into a failure text. Results already stored in the job are then ignored by Compute.
        try {
            if (start) start();
            job->report = ComputeShotReport(job->document, job->parameters);
            job->areas = TotalDraftAreas(job->document.models, job->requiredDraft);
            job->channels = CheckChannels(job->document, job->parameters);
        } catch (const std::exception& failure) {
            job->failure = std::string("The checks stopped: ") + failure.what();
        } catch (...) {
            job->failure = "The checks stopped: the modelling kernel failed.";
        }
        // Comes after the results and before the callback: FinishAbandonedRun does nothing for a
        // run that is not marked finished.
        job->finished = true;
        // A run abandoned by Cancel is collected on the GUI thread (the card outlives the worker:
        // it waits for it when destroyed); a run waited for has been collected already by then.
        CallAfter([this, job] {
            if (run == job) FinishAbandonedRun();
        });
    });

    bool cancelled = false;
    {
        wxProgressDialog dialog("Mould Checks", "Computing the shot, clamp force and draft areas...", 100, nullptr,
                                wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_CAN_ABORT);
        do {
            // Pulse returns false once Cancel is pressed. The loop tests this before the finished
            // flag, so a cancel wins even when the worker ended during the same round.
            if (!dialog.Pulse() || (cancelComputeWhen && cancelComputeWhen())) {
                cancelled = true;
                break;
            }
            wxMilliSleep(15);
        } while (!run->finished);
    }
    if (cancelled) {
        // The figures shown stay those of the last run that finished.
        computeButton->Disable();
        FinishAbandonedRun();  // at once when it ended meanwhile
        return false;
    }
    // The computation is over by now, so this waits for little more than the worker posting its
    // callback.
    worker.join();
    // Moving empties run, which allows the next Compute and makes the callback still queued for
    // this job find no match and do nothing.
    const std::shared_ptr<ComputeRun> done = std::move(run);
    if (done->failure.empty()) {
        report = done->report;
        channelChecks = done->channels;
        areas = done->areas;
        // The signature was taken with the scene copy, not now. If a part or the required draft
        // has changed since, the comparison in UpdateDraftAreas fails and the areas are totalled
        // anew.
        areaSignature = done->areaSignature;
        areasValid = true;
    } else {
        // Without a report RefreshFigures skips its report block, which would otherwise replace
        // the failure text with the report's warnings.
        report.reset();
        problemText = done->failure;
        FitFigures();
    }
    RefreshFigures();
    return done->failure.empty();
}

// Lists what the draft areas are taken to depend on: the required draft, then ten numbers for each
// part, nine for its placement and its index count standing for the mesh. Two parts give 1 + 2 *
// 10 = 21 numbers. The viewport must exist; callers check it first.
std::vector<float> MouldChecksCard::AreaSignature() const {
    std::vector<float> signature{RequiredDraft()};
    for (const ModelObject& part : frame->GetViewport()->models) {
        const Placement& p = part.placement;
        signature.insert(signature.end(),
                         {p.posX, p.posY, p.posZ, p.yaw, p.pitch, p.roll, p.scale, p.mirrorX ? 1.0f : 0.0f,
                          p.mirrorZ ? 1.0f : 0.0f, static_cast<float>(part.indices.size())});
    }
    return signature;
}

// Puts a figure below its name when both do not fit on one line. With a client width of 200, 200 -
// 2 * 12 = 176 is left; a name of 90 and a figure of 80 need 90 + 8 + 80 = 178, so that row is
// stacked. The problem text is wrapped to the same width.
void MouldChecksCard::FitFigures() {
    const int width = GetClientSize().x - 2 * kMargin;
    // Before the panel has been given a size there is nothing to fit; the size event brings the
    // call back later.
    if (width <= 0) return;
    bool changed = fittedWidth != GetClientSize().x;
    fittedWidth = GetClientSize().x;
    for (const FigureRow& r : figureRows) {
        // The legend's swatch takes 12 plus its right border of 6.
        const int swatch = r.row->GetItemCount() > 2 ? 18 : 0;
        const bool fits = swatch + r.name->GetBestSize().x + kNameGap + r.figure->GetBestSize().x <= width;
        const int orientation = fits ? wxHORIZONTAL : wxVERTICAL;
        if (r.row->GetOrientation() != orientation) {
            r.row->SetOrientation(orientation);
            // Below its name, a figure keeps to the right like the others.
            if (wxSizerItem* item = r.row->GetItem(r.figure))
                item->SetFlag(fits ? wxALIGN_CENTER_VERTICAL : wxALIGN_RIGHT);
            // Side by side, the name takes the spare width and pushes the figure to the right
            // edge. In a vertical row the same proportion would stretch the name's height instead.
            if (wxSizerItem* item = r.row->GetItem(r.name)) item->SetProportion(fits ? 1 : 0);
            changed = true;
        }
    }
    const wxString text = wxString::FromUTF8(problemText);
    problem->SetLabel(text);
    problem->Wrap(width);
    // Wrap inserts line breaks into the label, so a label that differs from the text has been
    // wrapped and needs a new layout.
    if (changed || problem->GetLabel() != text) {
        Layout();
        // The card's height may have changed, so the parent places its children again and
        // FitInside updates its scrollable area.
        if (wxWindow* parent = GetParent()) {
            parent->Layout();
            parent->FitInside();
        }
    }
}

void MouldChecksCard::UpdateDraftAreas() {
    GLCanvas* viewport = frame->GetViewport();
    if (!viewport) return;
    const std::vector<float> signature = AreaSignature();
    // Refreshes come at idle time, so the areas are totalled again on a changed signature alone;
    // otherwise a refresh costs one comparison of the lists.
    if (areasValid && signature == areaSignature) return;
    areas = TotalDraftAreas(viewport->models, RequiredDraft());
    areaSignature = signature;
    areasValid = true;
}

// Brings the whole card in line with the document and the viewport. It runs often, so labels and
// toggles are touched just where they differ, and FitFigures is called when some text has changed.
void MouldChecksCard::RefreshFigures() {
    GLCanvas* viewport = frame->GetViewport();
    if (!viewport) return;
    const MouldSettings& settings = viewport->Document().mould;
    // The document is compared with the settings last shown, not with the field texts. A change
    // made elsewhere therefore reaches the fields, while a partly typed number is left alone.
    const bool differs = !settingsShown || settings.material != shownSettings.material ||
                         settings.shrinkage != shownSettings.shrinkage ||
                         settings.customDensity != shownSettings.customDensity ||
                         settings.cavityPressure != shownSettings.cavityPressure;
    if (differs) ShowSettings(settings);

    const UnitSystem units = frame->units;
    bool changed = false;
    const auto setLabel = [&changed](wxStaticText* label, const std::string& text) {
        const wxString value = wxString::FromUTF8(text);
        if (label->GetLabel() == value) return;
        label->SetLabel(value);
        changed = true;
    };
    if (draftToggle->GetValue()) {
        UpdateDraftAreas();
        setLabel(draftedArea, FormatCheckArea(areas.drafted, units));
        setLabel(needsDraftArea, FormatCheckArea(areas.needsDraft, units));
        setLabel(undercutArea, FormatCheckArea(areas.undercut, units));
    } else {
        for (wxStaticText* label : {draftedArea, needsDraftArea, undercutArea}) setLabel(label, "-");
    }

    if (report) {
        std::string total = FormatCheckVolume(report->totalPartVolume, units);
        // The total is still shown when a part is not a closed solid, but with a note saying so.
        if (!report->allPartsClosed) total += std::string(" (") + kNoClosedSolid + " in a part)";
        setLabel(partVolume, total);
        setLabel(shotVolume, FormatCheckVolume(report->shotVolume, units));
        setLabel(shotWeight, FormatCheckWeight(report->shotWeight, units));
        setLabel(projectedArea,
                 report->projectedArea ? FormatCheckArea(*report->projectedArea, units) : std::string(kNoClosedSolid));
        setLabel(clampForce, FormatClampForce(report->clampForceKn, report->clampForceTonnes));
        // Warnings begin with the report's own problem, followed by those of the channels, one to
        // a line. The first entry gets no line break before it.
        std::string steel, warnings = report->shotProblem;
        for (const ChannelCheck& check : channelChecks) {
            steel += (steel.empty() ? "" : "\n") + ChannelCheckText(check, units);
            if (!check.warning.empty()) warnings += (warnings.empty() ? "" : "\n") + check.warning;
        }
        if (channelSteel->GetLabel() != wxString::FromUTF8(steel)) {
            channelSteel->SetLabel(wxString::FromUTF8(steel));
            channelSteel->Show(!steel.empty());
            changed = true;
        }
        if (warnings != problemText) {
            // Just stored here; FitFigures below puts it into the label, wrapped to the width.
            problemText = warnings;
            changed = true;
        }
    }
    if (changed) FitFigures();

    // Open Mould needs generated halves; it closes when they are gone.
    const bool generated = viewport->HasGeneratedHalves();
    if (!generated && viewport->IsOpenMould()) viewport->SetOpenMould(false);
    if (openMouldToggle->IsEnabled() != generated) openMouldToggle->Enable(generated);
    // The viewport holds the real state of both modes, so a toggle that disagrees with it is
    // corrected here without triggering its action.
    if (openMouldToggle->GetValue() != viewport->IsOpenMould()) ShowToggle(openMouldToggle, viewport->IsOpenMould());
    if (draftToggle->GetValue() != viewport->IsDraftAnalysisOn())
        ShowToggle(draftToggle, viewport->IsDraftAnalysisOn());
}
