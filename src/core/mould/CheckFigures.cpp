/*
 * Turns the figures of the mould checks into text, and the text of the check fields back into
 * settings. The formatting functions take metric values, convert them for imperial units and end
 * in FixedNumber; a missing value gives the text for no closed solid instead. The field readers
 * report no error: they fall back on a default or on the setting already held.
 */
#include "mould/CheckFigures.h"

#include <charconv>
#include <cmath>

#include "records/ModelObject.h"
#include "settings/FieldNumbers.h"

namespace {

constexpr double kGramsPerOunce = 28.349523125;

}  // namespace

std::string FixedNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "-";
    if (value == 0.0) value = 0.0;  // no "-0.0"
    // to_chars writes no terminator and reports an error when 64 characters are too few, as for
    // 1e300; the text is then "-".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "-";
    std::string text(buffer, result.ptr);
    // A small negative value can round to zero and keep its sign: -0.04 with one decimal gives
    // "-0.0" and loses the minus here, while -0.06 stays "-0.1".
    if (text.rfind("-", 0) == 0 && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string FormatCheckArea(double squareMillimetres, UnitSystem units) {
    if (units == UnitSystem::Imperial) {
        const double inch = kMillimetresPerInch;
        return FixedNumber(squareMillimetres / (inch * inch), 3) + " in\xC2\xB2";
    }
    return FixedNumber(squareMillimetres, 1) + " mm\xC2\xB2";
}

std::string FormatCheckVolume(const std::optional<double>& cubicMillimetres, UnitSystem units) {
    if (!cubicMillimetres) return kNoClosedSolid;
    if (units == UnitSystem::Imperial) {
        const double inch = kMillimetresPerInch;
        return FixedNumber(*cubicMillimetres / (inch * inch * inch), 3) + " in\xC2\xB3";
    }
    return FixedNumber(*cubicMillimetres, 1) + " mm\xC2\xB3";
}

std::string FormatCheckWeight(const std::optional<double>& grams, UnitSystem units) {
    if (!grams) return kNoClosedSolid;
    if (units == UnitSystem::Imperial) return FixedNumber(*grams / kGramsPerOunce, 3) + " oz";
    return FixedNumber(*grams, 2) + " g";
}

std::string FormatClampForce(const std::optional<double>& kiloNewtons, const std::optional<double>& tonnes) {
    // One missing figure suppresses both, so the text never shows half a pair.
    if (!kiloNewtons || !tonnes) return kNoClosedSolid;
    return FixedNumber(*kiloNewtons, 1) + " kN (" + FixedNumber(*tonnes, 2) + " t)";
}

float RequiredDraftFromField(const std::string& text) {
    const std::optional<double> value = ParseNumberText(text);
    if (!value || *value < 0.0 || *value >= 90.0) return kDefaultRequiredDraft;
    return static_cast<float>(*value);
}

MouldSettings SettingsFromCheckFields(MouldSettings settings, const CheckFieldTexts& fields) {
    // Both bounds belong to the range. The empty result tells the caller to leave the setting
    // alone.
    const auto inRange = [](const std::string& text, float lo, float hi) -> std::optional<float> {
        const std::optional<double> value = ParseNumberText(text);
        if (!value || *value < lo || *value > hi) return std::nullopt;
        return static_cast<float>(*value);
    };
    if (const auto shrinkage = inRange(fields.shrinkage, 0.0f, kMaxShrinkage)) {
        settings.shrinkage = *shrinkage;
        // Compared after the new shrinkage is stored, so typing the material's own figure keeps
        // the material. A material already custom does not turn back into a listed one here.
        if (const MaterialInfo* material = FindMaterial(settings.material);
            material && material->shrinkage != settings.shrinkage)
            settings.material = kCustomMaterial;
    }
    if (const auto density = inRange(fields.density, kMinDensity, kMaxDensity)) settings.customDensity = *density;
    if (const auto pressure = inRange(fields.pressure, kMinCavityPressure, kMaxCavityPressure))
        settings.cavityPressure = *pressure;
    return settings;
}

DraftAreas TotalDraftAreas(const std::vector<ModelObject>& parts, float requiredDegrees) {
    DraftAreas total;
    for (const ModelObject& part : parts) {
        const DraftAreas areas = AnalysePartDraft(part, requiredDegrees).areas;
        total.drafted += areas.drafted;
        total.needsDraft += areas.needsDraft;
        total.undercut += areas.undercut;
    }
    return total;
}
