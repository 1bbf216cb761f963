#include "mould/CheckFigures.h"

#include <charconv>
#include <cmath>

#include "scene/ModelObject.h"

namespace {

constexpr double kGramsPerOunce = 28.349523125;

}  // namespace

std::string FixedNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "-";
    if (value == 0.0) value = 0.0;  // no "-0.0"
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "-";
    std::string text(buffer, result.ptr);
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
    if (!kiloNewtons || !tonnes) return kNoClosedSolid;
    return FixedNumber(*kiloNewtons, 1) + " kN (" + FixedNumber(*tonnes, 2) + " t)";
}

std::optional<double> ParseCheckNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (*begin == '+') ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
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
