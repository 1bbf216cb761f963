/*
 * Turns the stored mesh quality and unit into ImportOptions and stores a new unit; an unknown unit
 * name falls back to millimetres.
 */
#include "import/ImportSettings.h"

#include "settings/Settings.h"

namespace {

const char* const kMeshUnitKey = "meshUnit";

}  // namespace

MeshUnit GetMeshUnit() {
    return MeshUnitFromName(GetSetting(kMeshUnitKey, "")).value_or(MeshUnit::Millimetres);
}

Status SetMeshUnit(MeshUnit unit) {
    // Loaded first, so the other settings survive the rewrite.
    SettingsMap settings = LoadSettings();
    settings[kMeshUnitKey] = MeshUnitName(unit);
    return SaveSettings(settings);
}

ImportOptions ImportOptionsFromSettings() {
    ImportOptions options;
    options.quality = MeshImportQualityFromInt(GetMeshImportQuality());
    options.meshUnit = GetMeshUnit();
    return options;
}
