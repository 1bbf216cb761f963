/*
 * Looks up plastics in a fixed table and keeps the moulding settings within their limits. A choice
 * copies the shrinkage into the settings, while the density is looked up by name when needed.
 */
#include "records/MouldSettings.h"

#include <algorithm>
#include <cmath>

const std::array<MaterialInfo, 7>& MaterialTable() {
    static const std::array<MaterialInfo, 7> table = {{
        {"ABS", 0.5f, 1.05f},
        {"PS", 0.5f, 1.05f},
        {"PC", 0.6f, 1.20f},
        {"PA6", 1.2f, 1.13f},
        {"PP", 1.5f, 0.90f},
        {"POM", 2.0f, 1.41f},
        {"HDPE", 2.5f, 0.95f},
    }};
    return table;
}

// The match is exact, including case.
const MaterialInfo* FindMaterial(const std::string& name) {
    for (const MaterialInfo& info : MaterialTable())
        if (name == info.name) return &info;
    return nullptr;
}

float MaterialDensity(const MouldSettings& settings) {
    if (const MaterialInfo* info = FindMaterial(settings.material)) return info->density;
    return settings.customDensity;
}

// customDensity is left alone, so it is still there when the user returns to "Custom".
void ChooseMaterial(MouldSettings& settings, const std::string& name) {
    if (const MaterialInfo* info = FindMaterial(name)) {
        settings.material = info->name;
        settings.shrinkage = info->shrinkage;
    } else {
        settings.material = kCustomMaterial;
    }
}

namespace {

float Within(float value, float lo, float hi, float fallback) {
    // Tested first because std::clamp would let NaN through and turn infinity into a limit.
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, lo, hi);
}

}  // namespace

// A shrinkage of 12 becomes 10, but NaN becomes 0.
MouldSettings ClampedMouldSettings(MouldSettings s) {
    if (!FindMaterial(s.material)) s.material = kCustomMaterial;
    s.shrinkage = Within(s.shrinkage, 0.0f, kMaxShrinkage, 0.0f);
    s.cavityPressure = Within(s.cavityPressure, kMinCavityPressure, kMaxCavityPressure, kDefaultCavityPressure);
    s.customDensity = Within(s.customDensity, kMinDensity, kMaxDensity, kDefaultCustomDensity);
    return s;
}

double ShrinkFactor(float shrinkagePercent) { return 1.0 + static_cast<double>(shrinkagePercent) / 100.0; }
