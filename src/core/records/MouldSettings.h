#pragma once
// The project-wide moulding settings: the plastic, how much it shrinks while it cools, its
// density for the shot weight and the cavity pressure the clamp must hold against.
#include <array>
#include <string>

struct MaterialInfo {
    const char* name;
    float shrinkage;  // percent
    float density;    // g/cm^3
};

// ABS, PS, PC, PA6, PP, POM and HDPE with their typical shrinkage and density.
const std::array<MaterialInfo, 7>& MaterialTable();
// The table entry of `name`; null for "Custom" and for any name the table does not know.
const MaterialInfo* FindMaterial(const std::string& name);

constexpr const char* kCustomMaterial = "Custom";
constexpr float kMaxShrinkage = 10.0f;           // percent
constexpr float kDefaultCavityPressure = 40.0f;  // MPa
constexpr float kMinCavityPressure = 0.0f;
constexpr float kMaxCavityPressure = 400.0f;
constexpr float kDefaultCustomDensity = 1.0f;  // g/cm^3
constexpr float kMinDensity = 0.01f;
constexpr float kMaxDensity = 25.0f;

struct MouldSettings {
    std::string material = kCustomMaterial;         // a table name or "Custom"
    float shrinkage = 0.0f;                         // percent, 0 to 10
    float cavityPressure = kDefaultCavityPressure;  // MPa
    float customDensity = kDefaultCustomDensity;    // g/cm^3, used by "Custom" only
};

// The density the shot weight uses: the material's, or the custom one.
float MaterialDensity(const MouldSettings& settings);

// Chooses a material: a table entry fills the shrinkage; "Custom" keeps it. An unknown name
// counts as "Custom".
void ChooseMaterial(MouldSettings& settings, const std::string& name);

// Every value inside its range (shrinkage 0..10, pressure 0..400 MPa, density 0.01..25), an
// unknown material name as "Custom"; values that are not finite take their defaults.
MouldSettings ClampedMouldSettings(MouldSettings settings);

// The factor every part is scaled by before the cut: 1 + shrinkage / 100.
double ShrinkFactor(float shrinkagePercent);
