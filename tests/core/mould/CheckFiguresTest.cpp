// The texts of the mould checks: unit conversion, rounding in the C locale and the stand-in for
// a figure that cannot be computed.
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "mould/CheckFigures.h"

namespace {

TEST(CheckFigures, AreasVolumesAndWeightsFollowTheUnits) {
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        // The 20 x 10 x 20 box: 800 mm² of walls, 4000 mm³.
        {"area metric", FormatCheckArea(800.0, UnitSystem::Metric), "800.0 mm\xC2\xB2"},
        {"area imperial", FormatCheckArea(645.16, UnitSystem::Imperial), "1.000 in\xC2\xB2"},
        {"area rounds", FormatCheckArea(0.04, UnitSystem::Metric), "0.0 mm\xC2\xB2"},
        {"volume metric", FormatCheckVolume(4000.0, UnitSystem::Metric), "4000.0 mm\xC2\xB3"},
        {"volume imperial", FormatCheckVolume(2.0 * 16387.064, UnitSystem::Imperial), "2.000 in\xC2\xB3"},
        {"no volume", FormatCheckVolume(std::nullopt, UnitSystem::Metric), "no closed solid"},
        {"no volume imperial", FormatCheckVolume(std::nullopt, UnitSystem::Imperial), "no closed solid"},
        {"weight metric", FormatCheckWeight(4.2, UnitSystem::Metric), "4.20 g"},
        {"weight imperial", FormatCheckWeight(28.349523125 * 3.0, UnitSystem::Imperial), "3.000 oz"},
        {"no weight", FormatCheckWeight(std::nullopt, UnitSystem::Metric), "no closed solid"},
        // 400 mm² at 40 MPa: 16 kN, 16000 / 9806.65 t.
        {"force", FormatClampForce(16.0, 16000.0 / 9806.65), "16.0 kN (1.63 t)"},
        {"no force", FormatClampForce(std::nullopt, std::nullopt), "no closed solid"},
        {"negative zero", FixedNumber(-0.0001, 2), "0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST(CheckFigures, FieldTextReadsAsANumberOrNothing) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1.5", 1.5},          {" 2 ", 2.0},          {"+0.25", 0.25},       {"-3", -3.0},
        {"", std::nullopt},    {"  ", std::nullopt},  {"1,5", std::nullopt}, {"2mm", std::nullopt},
        {"abc", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e400", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCheckNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(CheckFigures, NumbersUseThePointWhateverTheLocale) {
    // A locale with a decimal comma, where the machine has one; the texts must not change.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    const std::string text = FormatCheckArea(1234.5, UnitSystem::Metric);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "1234.5 mm\xC2\xB2");
}

}  // namespace
