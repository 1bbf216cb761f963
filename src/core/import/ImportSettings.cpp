#include "import/ImportSettings.h"

#include "settings/Settings.h"

namespace {

const char* const kMeshUnitKey = "meshUnit";

const char* UnitName(MeshUnit unit) {
    switch (unit) {
        case MeshUnit::Centimetres:
            return "cm";
        case MeshUnit::Metres:
            return "m";
        case MeshUnit::Inches:
            return "in";
        case MeshUnit::Millimetres:
        default:
            return "mm";
    }
}

}  // namespace

MeshUnit GetMeshUnit() {
    const std::string text = GetSetting(kMeshUnitKey, "");
    for (MeshUnit unit : {MeshUnit::Millimetres, MeshUnit::Centimetres, MeshUnit::Metres, MeshUnit::Inches})
        if (text == UnitName(unit)) return unit;
    return MeshUnit::Millimetres;
}

Status SetMeshUnit(MeshUnit unit) {
    SettingsMap settings = LoadSettings();
    settings[kMeshUnitKey] = UnitName(unit);
    return SaveSettings(settings);
}

ImportOptions ImportOptionsFromSettings() {
    ImportOptions options;
    options.quality = MeshImportQualityFromInt(GetMeshImportQuality());
    options.meshUnit = GetMeshUnit();
    return options;
}
