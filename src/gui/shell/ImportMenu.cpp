/*
 * Builds the import and display unit menus and binds their items on the host's window. Import
 * choices go straight to the settings, while a picked file or display unit goes to a callback
 * given at construction. The import menu must be built before its stored choices are shown, since
 * that step uses the menu pointer and the unit item's id kept by the build. The handlers that
 * capture or are bound to these objects need them alive while the window can send events.
 */
#include "shell/ImportMenu.h"

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>
#include <utility>

#include "import/ImportSettings.h"
#include "settings/ModelFormats.h"
#include "settings/Settings.h"
#include "shell/CommandHost.h"
#include "shell/MainFrame.h"
#include "widgets/Messages.h"

wxMenu* ImportMenu::Build() {
    menu_ = new wxMenu;
    menu_->Append(mainid::ImportModel, "Import Model...\tCtrl+I");
    menu_->AppendSeparator();
    menu_->Append(wxID_ANY, "Mesh Simplification (STL/OBJ):")->Enable(false);
    // Adjacent radio items form one group, so the separator and title further down keep the units'
    // choice apart from this one. The ids must run on from QualityOff in order of level, because
    // the handler and the stored check both count from it.
    menu_->AppendRadioItem(mainid::QualityOff, "Off (no simplification)");
    menu_->AppendRadioItem(mainid::QualityOff + 1, "Draft (~2,000 triangles)");
    menu_->AppendRadioItem(mainid::QualityOff + 2, "Normal (~10,000 triangles)");
    menu_->AppendRadioItem(mainid::QualityHigh, "High (~50,000 triangles)");
    // STL and OBJ files carry no unit: the one they are read in, stored in the settings.
    menu_->AppendSeparator();
    menu_->Append(wxID_ANY, "Mesh File Units (STL/OBJ):")->Enable(false);

    wxFrame& window = host_.Window();
    const MeshUnit storedUnit = GetMeshUnit();
    const std::pair<MeshUnit, const char*> meshUnits[] = {{MeshUnit::Millimetres, "Millimetres"},
                                                          {MeshUnit::Centimetres, "Centimetres"},
                                                          {MeshUnit::Metres, "Metres"},
                                                          {MeshUnit::Inches, "Inches"}};
    for (const auto& [unit, label] : meshUnits) {
        const int id = menu_->AppendRadioItem(wxID_ANY, label)->GetId();
        // These ids are assigned at run time, so the one matching the stored unit is kept for
        // checking later.
        if (unit == storedUnit) storedUnitItem_ = id;
        window.Bind(
            wxEVT_MENU, [&window, unit = unit](wxCommandEvent&) { ReportSettingsError(SetMeshUnit(unit), &window); },
            id);
    }
    window.Bind(wxEVT_MENU, &ImportMenu::OnImport, this, mainid::ImportModel);
    window.Bind(wxEVT_BUTTON, &ImportMenu::OnImport, this, mainid::ImportModel);
    window.Bind(
        wxEVT_MENU,
        [&window](wxCommandEvent& event) {
            // The id's distance from QualityOff is the level: the Normal item, QualityOff + 2,
            // stores 2.
            ReportSettingsError(SetMeshImportQuality(event.GetId() - mainid::QualityOff), &window);
        },
        mainid::QualityOff, mainid::QualityHigh);
    return menu_;
}

void ImportMenu::ShowStoredChoices() {
    // A stored level outside the four items is pulled to the nearest one, so 7 checks High and -1
    // checks Off.
    const int level = std::clamp(GetMeshImportQuality(), 0, 3);
    menu_->Check(mainid::QualityOff + level, true);
    // The id is still -1 if the stored unit matched no item.
    if (storedUnitItem_ != -1) menu_->Check(storedUnitItem_, true);
}

void ImportMenu::OnImport(wxCommandEvent&) {
    wxFileDialog dialog(&host_.Window(), "Import Model", wxEmptyString, wxEmptyString, ModelFileWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    importPath_(std::string(dialog.GetPath().utf8_str()));
}

wxMenu* UnitsMenu::Build() {
    auto* menu = new wxMenu;
    menu->AppendRadioItem(mainid::UnitsMetric, "Metric (mm)");
    menu->AppendRadioItem(mainid::UnitsImperial, "Imperial (in)");
    menu->Check(mainid::UnitsMetric, true);
    host_.Window().Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            // The binding covers the id range from metric to imperial, and an id other than the
            // imperial one counts as metric.
            chosen_(event.GetId() == mainid::UnitsImperial ? UnitSystem::Imperial : UnitSystem::Metric);
        },
        mainid::UnitsMetric, mainid::UnitsImperial);
    return menu;
}
