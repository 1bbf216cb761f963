#pragma once
// The texts the mould checks show: areas, volumes, weights and forces in the chosen units,
// numbers in the C locale, and what stands in for a figure that cannot be computed.
#include <optional>
#include <string>
#include <vector>

#include "mould/DraftAnalysis.h"

#include "records/MouldParameters.h"
#include "records/MouldSettings.h"

struct ModelObject;

constexpr const char* kNoClosedSolid = "no closed solid";

// "1234.5 mm²" (metric) or "1.913 in²" (imperial) for an area given in mm².
std::string FormatCheckArea(double squareMillimetres, UnitSystem units);
// "4000.0 mm³" or "0.244 in³" for a volume given in mm³; `kNoClosedSolid` when there is none.
std::string FormatCheckVolume(const std::optional<double>& cubicMillimetres, UnitSystem units);
// "4.20 g" (both unit systems also show ounces when imperial: "0.148 oz").
std::string FormatCheckWeight(const std::optional<double>& grams, UnitSystem units);
// "16.0 kN (1.63 t)".
std::string FormatClampForce(const std::optional<double>& kiloNewtons, const std::optional<double>& tonnes);
// A number with `decimals` digits after the point, in the C locale.
std::string FixedNumber(double value, int decimals);

// The required draft the check field holds, in degrees, read by the rule of every number field
// (settings/FieldNumbers.h): from 0 up to, not including, 90; any other text gives the default.
float RequiredDraftFromField(const std::string& text);

// The texts of the shrinkage (percent), density (g/cm³) and cavity pressure (MPa) fields.
struct CheckFieldTexts {
    std::string shrinkage, density, pressure;
};
// `settings` with the fields read in by the same rule: a field whose text is not a number in the
// setting's range keeps the setting it had. A shrinkage that differs from the chosen material's
// makes the material custom.
MouldSettings SettingsFromCheckFields(MouldSettings settings, const CheckFieldTexts& fields);

// The areas of the draft classes summed over all parts.
DraftAreas TotalDraftAreas(const std::vector<ModelObject>& parts, float requiredDegrees);
