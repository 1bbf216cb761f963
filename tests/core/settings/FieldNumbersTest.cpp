// One number rule for every field the user types a number into: the feature cards, the Move,
// Rotate, Scale and Pattern dialogs and the fixture editor read the same texts the same way.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fixture/FixtureEditing.h"
#include "records/MouldParameters.h"
#include "scene/ObjectTransforms.h"
#include "scene/Patterns.h"
#include "settings/FieldNumbers.h"

namespace {

struct NumberCase {
    const char* text;
    std::optional<double> number;  // nothing: the text is not a number
};

// Positive values only, so that every field's own rule (a card diameter must be positive) keeps
// them as typed and only "not a number" decides between value and fallback.
const NumberCase kNumberCases[] = {
    {"5", 5.0},
    {"+5", 5.0},
    {" 5", 5.0},
    {"5 ", 5.0},
    {"\t+5\n", 5.0},
    {"2.5", 2.5},
    {".5", 0.5},
    {"7.", 7.0},
    {"1e2", 100.0},
    {"+1.5E1", 15.0},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {"5mm", std::nullopt},
    {"5 5", std::nullopt},
    {"1,5", std::nullopt},
    {"0x10", std::nullopt},
    {"++5", std::nullopt},
    {"+-5", std::nullopt},
    {"+ 5", std::nullopt},
    {"nan", std::nullopt},
    {"NaN", std::nullopt},
    {"inf", std::nullopt},
    {"-inf", std::nullopt},
    {"+infinity", std::nullopt},
    {"1e39", std::nullopt},
    {"1e400", std::nullopt},
};

}  // namespace

TEST(FieldNumbers, CardsAndDialogsReadEveryTextTheSameWay) {
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const std::string text = c.text;
        const bool isNumber = c.number.has_value();
        const float value = isNumber ? static_cast<float>(*c.number) : 0.0f;

        // The rule itself.
        const std::optional<float> rule = ParseFloatNumberText(text);
        ASSERT_EQ(rule.has_value(), isNumber);
        if (isNumber) {
            EXPECT_FLOAT_EQ(*rule, value);
        }

        // A feature card: the sprue diameter field falls back to 5 mm.
        EXPECT_FLOAT_EQ(EffectiveParameter(Param::SprueDiameter, &text, UnitSystem::Metric), isNumber ? value : 5.0f);
        // In inch display the typed number is inches; the fallback stays 5 mm.
        EXPECT_FLOAT_EQ(EffectiveParameter(Param::EjectorLength, &text, UnitSystem::Imperial),
                        isNumber ? value * 25.4f : 25.0f);
        // The unit switch converts exactly the texts that are numbers.
        EXPECT_EQ(ConvertCardLengthText(text, true).has_value(), isNumber);

        // The Move and Rotate dialogs count a field that is not a number as 0, Scale as 1.
        EXPECT_FLOAT_EQ(ParseTranslation("1", text, "2").y, isNumber ? value : 0.0f);
        EXPECT_FLOAT_EQ(ParseRotation(text, "0", "0").x, isNumber ? value : 0.0f);
        EXPECT_FLOAT_EQ(ParseScaleFactor(text), isNumber ? value : 1.0f);
        float dialogValue = -1.0f;
        EXPECT_EQ(ParseDialogNumber(text, dialogValue), isNumber);

        // The Pattern dialog's radius falls back to 50, its length to 100.
        PatternFieldTexts pattern;
        pattern.radius = text;
        pattern.length = text;
        const PatternSettings settings = ParsePatternSettings(0, pattern, true, true, false, false, true);
        EXPECT_FLOAT_EQ(settings.radius, isNumber ? value : 50.0f);
        EXPECT_FLOAT_EQ(settings.length, isNumber ? value : 100.0f);

        // The fixture editor's fields.
        const std::optional<double> fixtureValue = ParseFieldDouble(text);
        EXPECT_EQ(fixtureValue.has_value(), isNumber);
        if (isNumber && fixtureValue) {
            EXPECT_DOUBLE_EQ(*fixtureValue, *c.number);
        }
        EXPECT_EQ(ConvertLengthText(text, true).has_value(), isNumber);
    }
}

TEST(FieldNumbers, CountsFollowTheSameWhiteSpaceAndSignRule) {
    const struct {
        const char* text;
        int expected;  // the pattern's "Number:" field, fallback 4
    } cases[] = {{"6", 6},   {"+6", 6},  {" 6", 6},  {"6 ", 6}, {"\t6\n", 6}, {"+-6", 4},
                 {"6.0", 4}, {"nan", 4}, {"inf", 4}, {"0", 4},  {"-2", 4},    {"", 4}};
    for (const auto& c : cases) {
        PatternFieldTexts texts;
        texts.count = c.text;
        EXPECT_EQ(ParsePatternSettings(0, texts, false, true, false, false, false).count, c.expected) << c.text;
        EXPECT_EQ(ParseDialogCount(c.text, 4), c.expected) << c.text;
    }
}
