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

TEST(CheckFigures, RequiredDraftFieldReadsANumberBelowNinetyOrTheDefault) {
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"1.5", 1.5f}, {" 2 ", 2.0f}, {"5\n", 5.0f}, {"+0.25", 0.25f}, {"0", 0.0f},   {"89.9", 89.9f},
        {"90", 1.0f},  {"-3", 1.0f},  {"", 1.0f},    {"  ", 1.0f},     {"1,5", 1.0f}, {"2deg", 1.0f},
        {"abc", 1.0f}, {"nan", 1.0f}, {"inf", 1.0f}, {"+-2", 1.0f},    {"0x2", 1.0f}, {"1e400", 1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RequiredDraftFromField(c.text), c.expected) << '"' << c.text << '"';
}

TEST(CheckFigures, SettingsFieldsTakeNumbersInRangeAndKeepTheRest) {
    MouldSettings start;
    ChooseMaterial(start, "PS");  // 0.5 %
    start.customDensity = 1.0f;
    start.cavityPressure = 40.0f;
    struct Case {
        CheckFieldTexts fields;
        const char* material;
        float shrinkage, density, pressure;
    };
    const Case cases[] = {
        // The material's own shrinkage keeps the material.
        {{"0.5", "1.2", "55"}, "PS", 0.5f, 1.2f, 55.0f},
        {{"0.7", "", ""}, "Custom", 0.7f, 1.0f, 40.0f},
        // The ends of the ranges are taken, values beyond them are not.
        {{"10", "25", "400"}, "Custom", 10.0f, 25.0f, 400.0f},
        {{"0", "0.01", "0"}, "Custom", 0.0f, 0.01f, 0.0f},
        {{"10.5", "0", "-1"}, "PS", 0.5f, 1.0f, 40.0f},
        {{"-0.1", "25.5", "400.5"}, "PS", 0.5f, 1.0f, 40.0f},
        // Text that is not a number by the shared rule keeps the setting.
        {{"abc", "nan", "1e400"}, "PS", 0.5f, 1.0f, 40.0f},
        {{"+-0", "1,5", "40 MPa"}, "PS", 0.5f, 1.0f, 40.0f},
        {{" 1.5\t", "+1.1", "\n60 "}, "Custom", 1.5f, 1.1f, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.shrinkage + " | " + c.fields.density + " | " + c.fields.pressure);
        const MouldSettings read = SettingsFromCheckFields(start, c.fields);
        EXPECT_EQ(read.material, c.material);
        EXPECT_FLOAT_EQ(read.shrinkage, c.shrinkage);
        EXPECT_FLOAT_EQ(read.customDensity, c.density);
        EXPECT_FLOAT_EQ(read.cavityPressure, c.pressure);
    }
}

TEST(CheckFigures, NumbersUseThePointWhateverTheLocale) {
    // A locale with a decimal comma, where the machine has one; the texts must not change.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    const std::string text = FormatCheckArea(1234.5, UnitSystem::Metric);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "1234.5 mm\xC2\xB2");
}

}  // namespace
