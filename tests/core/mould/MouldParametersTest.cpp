#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "records/MouldParameters.h"

namespace {

struct EffectiveCase {
    Param param;
    const char* text;  // nullptr: the field does not exist
    UnitSystem units;
    float expected;  // millimetres or degrees
};

constexpr UnitSystem mm = UnitSystem::Metric;
constexpr UnitSystem in = UnitSystem::Imperial;

}  // namespace

TEST(MouldParameters, EffectiveValueOfEveryRule) {
    const EffectiveCase cases[] = {
        // letters give the millimetre fallback in either unit system; -2 fails the rule and
        // falls back to 5 display units, which is 127 mm in inch display
        {Param::SprueDiameter, "abc", mm, 5.0f},
        {Param::SprueDiameter, "abc", in, 5.0f},
        {Param::SprueDiameter, "-2", mm, 5.0f},
        {Param::SprueDiameter, "-2", in, 127.0f},
        {Param::SprueDiameter, "0.25", in, 6.35f},
        {Param::SprueDiameter, nullptr, in, 5.0f},
        // zero: the vent overrun falls back to 0.5, the gate overrun keeps 0
        {Param::VentOverrunStart, "0", mm, 0.5f},
        {Param::GateOverrun, "0", mm, 0.0f},
        {Param::GateOverrun, "-1", mm, 0.0f},
        {Param::GateOverrun, "x", in, 0.0f},
        // the sprue's draft is clamped, the gate's is not; angles are never converted
        {Param::SprueDraftAngle, "60", mm, 45.0f},
        {Param::SprueDraftAngle, "-3", mm, 0.0f},
        {Param::SprueDraftAngle, "60", in, 45.0f},
        {Param::GateDraftAngle, "60", in, 60.0f},
        {Param::GateDraftAngle, "-1", mm, 0.0f},
        {Param::GateDraftAngle, "", mm, 1.0f},
        // non-negative rules give 0 below zero, their own fallback for text
        {Param::SprueColdSlugDepth, "-4", mm, 0.0f},
        {Param::SprueColdSlugDepth, "nope", in, 5.0f},
        {Param::RunnerColdPlugDist, "0", mm, 0.0f},
        {Param::GateDiameter, "0", mm, 0.0f},
        {Param::GateDiameter, "z", mm, 3.0f},
        // positive rules with their own fallbacks
        {Param::SprueLength, "0", mm, 20.0f},
        {Param::RunnerDiameter, "-1", mm, 5.0f},
        {Param::SubRunnerDiameter, "0", in, 127.0f},
        {Param::EjectorDiameter, "abc", in, 3.0f},
        {Param::EjectorLength, "0", mm, 25.0f},
        {Param::EjectorLength, "1", in, 25.4f},
        // the whole text must be a number with a point (the rule of every number field)
        {Param::RunnerDiameter, "4mm", mm, 5.0f},
        {Param::RunnerDiameter, "4,5", mm, 5.0f},
        {Param::RunnerDiameter, " 4", mm, 4.0f},  // white space around the number is ignored
        {Param::RunnerDiameter, "inf", mm, 5.0f},
        {Param::RunnerDiameter, "1e3", mm, 1000.0f},
        // vents fall back before converting: 5, 2, 0.5 and 0.5 inches
        {Param::VentLength, "abc", in, 127.0f},
        {Param::VentWidth, nullptr, in, 50.8f},
        {Param::VentOverrunEnd, "0", in, 12.7f},
        {Param::VentLength, "1.0", mm, 1.0f},
    };
    for (const EffectiveCase& c : cases) {
        const std::string text = c.text ? c.text : "";
        const float value = EffectiveParameter(c.param, c.text ? &text : nullptr, c.units);
        EXPECT_NEAR(value, c.expected, 1e-4f) << InfoOf(c.param).key << " text '" << (c.text ? c.text : "<none>")
                                              << "' units " << (c.units == in ? "in" : "mm");
    }
}

TEST(MouldParameters, MissingFieldsGiveTheDocumentedDefaults) {
    const MouldParameters p = EffectiveParameters([](Param) -> const std::string* { return nullptr; }, mm);
    const MouldParameters defaults;
    for (const ParamInfo& info : ParamTable())
        EXPECT_EQ(ParameterValue(p, info.param), ParameterValue(defaults, info.param)) << info.key;
}

TEST(MouldParameters, FixtureDefaultsAreWrittenInOrderAndConverted) {
    FixtureDefinition fixture;
    fixture.sprueDefaults.length = 25.0f;
    fixture.sprueDefaults.draft_angle = 2.0f;
    fixture.sprueDefaults.type = std::string("cylinder");
    fixture.ventDefaults.width = 3.0f;
    fixture.ejectorDefaults.length = 40.0f;

    const auto edits = FeatureDefaultEdits(fixture);
    ASSERT_EQ(edits.size(), 5u);
    EXPECT_EQ(edits[0].param, Param::VentWidth);
    EXPECT_EQ(FormatCardValue(edits[0].value), "3");
    EXPECT_EQ(edits[1].typeSection, "sprue");
    EXPECT_EQ(edits[1].typeName, "cylinder");
    EXPECT_EQ(edits[2].param, Param::SprueDraftAngle);
    EXPECT_EQ(edits[3].param, Param::SprueLength);
    EXPECT_EQ(FormatCardValue(edits[3].value), "25");
    EXPECT_EQ(edits[4].param, Param::EjectorLength);

    // Inch display shows lengths divided by 25.4 with four significant digits; angles as they are.
    EXPECT_EQ(CardText(Param::SprueDraftAngle, edits[2].value, in), "2");
    EXPECT_EQ(CardText(Param::SprueLength, edits[3].value, in), "0.9843");
    EXPECT_EQ(CardText(Param::EjectorLength, edits[4].value, in), "1.575");

    // Applied, the millimetres are kept exactly whatever the display; a type matches its entry
    // without regard to case, and one that names no entry changes nothing.
    fixture.ventDefaults.type = "Square";
    MouldParameters p = InitialCardParameters();
    FeatureTypes types;
    types.Of("sprue") = "Other";
    EXPECT_TRUE(ApplyFeatureDefaults(fixture, p, types));
    EXPECT_EQ(p.sprueLength, 25.0f);
    EXPECT_EQ(p.ventWidth, 3.0f);
    EXPECT_EQ(p.ventLength, 1.0f) << "unset: as it was";
    EXPECT_EQ(types.Of("sprue"), "Cylinder");
    EXPECT_EQ(types.Of("vent"), "Rectangular");
    EXPECT_FALSE(ApplyFeatureDefaults(fixture, p, types)) << "applied twice: no change";
}

TEST(MouldParameters, OpenedProjectTextsZeroTheGateOverrun) {
    MouldParameters p;
    p.gateOverrun = 7.0f;
    p.sprueDiameter = 25.4f;
    const MouldParameters opened = OpenedProjectParameters(p);
    EXPECT_EQ(CardText(Param::GateOverrun, opened.gateOverrun, in), "0");
    EXPECT_EQ(CardText(Param::SprueDiameter, opened.sprueDiameter, in), "1");
    EXPECT_EQ(CardText(Param::SprueDraftAngle, opened.sprueDraftAngle, in), "1");
}

TEST(MouldParameters, AFieldKeepsTheTextThatSaysItsValue) {
    const struct {
        Param param;
        const char* text;
        float value;
        UnitSystem units;
        bool kept;
    } cases[] = {
        {Param::SprueDiameter, "5.0", 5.0f, mm, true},     // typed or initial text stays as written
        {Param::SprueDiameter, "5", 6.0f, mm, false},      // another value: the card writes it
        {Param::SprueDiameter, "0.25", 6.35f, in, true},   // a typed inch value stands for its mm
        {Param::SprueDiameter, "0.1969", 5.0f, in, false},  // shown rounded: rewritten, to the same text
        {Param::VentWidth, "abc", 2.0f, mm, false},        // fell back: the card shows the value used
        {Param::SprueDiameter, "-2", 5.0f, mm, false},     // replaced by the rule
        {Param::SprueDraftAngle, "60", 45.0f, in, false},  // clamped
        {Param::GateDraftAngle, "1.0", 1.0f, in, true},    // angles are never converted
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextSaysValue(c.param, c.text, c.value, c.units), c.kept) << InfoOf(c.param).key << " " << c.text;
    EXPECT_EQ(CardText(Param::SprueDiameter, 5.0f, in), "0.1969");
    EXPECT_EQ(CardText(Param::SprueDiameter, 5.0f, mm), "5") << "the stored millimetres do not drift";
}

TEST(MouldParameters, UnitSwitchConvertsLengthTextsAndLeavesOtherTextAlone) {
    const struct {
        const char* text;
        bool toInches;
        std::optional<std::string> expected;
    } cases[] = {
        {"5", true, "0.1969"},  {"0.1969", false, "5.001"},  {"25.4", true, "1"},
        {"1e3", true, "39.37"}, {"abc", true, std::nullopt}, {"", false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ConvertCardLengthText(c.text, c.toInches), c.expected) << c.text;
}
