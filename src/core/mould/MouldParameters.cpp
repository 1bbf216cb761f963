/*
 * Turns the text of the card fields into effective values in millimetres and degrees, and stored
 * values back into text. Text is parsed, passed through the parameter's rule in display units and
 * only then converted, while text that is no number takes a separate default. Two constant tables,
 * indexed by enum value, supply keys, initial texts and step names, and one switch ties each
 * parameter to its member of the record, so readers and writers share that mapping. A fixture's
 * set defaults take another path: they become a list of edits, which is then applied to the
 * records.
 */
#include "mould/MouldParameters.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>

#include "settings/FieldNumbers.h"
#include "settings/TextValues.h"

namespace {

// What a typed number becomes, and what a field that is not a number gives.
enum class Rule { Positive, NonNegative, Clamp45 };

// Keeps two defaults apart: a number that breaks the rule and text that is no number can give
// different results. For the sprue draft angle, -3 becomes 0 but unreadable text becomes 1. Only
// the Positive rule reads `fallback`; the other two rules produce their bounds themselves.
struct ParamRule {
    Rule rule;
    float fallback;  // for v failing the rule, in display units (converted like a typed value)
    float missing;   // for text that is not a number: millimetres, not converted (vents: display units)
};

// The `missing` values equal the member defaults of MouldParameters, so an absent field and an
// absent project key agree; change both together. They are not the initial card texts, which
// differ for the vent length (1.0 against 5) and the runner diameter (4.0 against 5).
ParamRule RuleOf(Param param) {
    switch (param) {
        case Param::VentLength:
            return {Rule::Positive, 5.0f, 5.0f};
        case Param::VentWidth:
            return {Rule::Positive, 2.0f, 2.0f};
        case Param::VentOverrunStart:
            return {Rule::Positive, 0.5f, 0.5f};
        case Param::VentOverrunEnd:
            return {Rule::Positive, 0.5f, 0.5f};
        case Param::SprueDiameter:
            return {Rule::Positive, 5.0f, 5.0f};
        case Param::SprueDraftAngle:
            return {Rule::Clamp45, 0.0f, 1.0f};
        case Param::SprueColdSlugDepth:
            return {Rule::NonNegative, 0.0f, 5.0f};
        case Param::SprueLength:
            return {Rule::Positive, 20.0f, 20.0f};
        case Param::RunnerDiameter:
            return {Rule::Positive, 5.0f, 5.0f};
        case Param::RunnerColdPlugDist:
            return {Rule::NonNegative, 0.0f, 5.0f};
        case Param::GateDiameter:
            return {Rule::NonNegative, 0.0f, 3.0f};
        case Param::GateDraftAngle:
            return {Rule::NonNegative, 0.0f, 1.0f};
        case Param::GateOverrun:
            return {Rule::NonNegative, 0.0f, 0.0f};
        case Param::SubRunnerDiameter:
            return {Rule::Positive, 5.0f, 5.0f};
        case Param::EjectorDiameter:
            return {Rule::Positive, 3.0f, 3.0f};
        case Param::EjectorLength:
            return {Rule::Positive, 25.0f, 25.0f};
    }
    // Reached only by a value outside the enumerators, since each one returns from its own case.
    return {Rule::Positive, 0.0f, 0.0f};
}

// Zero fails Positive but passes NonNegative. Only Clamp45 has an upper bound: 60 typed for the
// sprue draft angle gives 45, while 60 for the gate draft angle, which is NonNegative, stays 60.
float ApplyRule(const ParamRule& rule, float v) {
    switch (rule.rule) {
        case Rule::Positive:
            return v > 0.0f ? v : rule.fallback;
        case Rule::NonNegative:
            return v >= 0.0f ? v : 0.0f;
        case Rule::Clamp45:
            return std::clamp(v, 0.0f, 45.0f);
    }
    return v;
}

// Angles pass through unchanged in either unit system; a length of 2 in inch display gives 50.8.
float ToMillimetres(const ParamInfo& info, float value, UnitSystem units) {
    return info.isLength && units == UnitSystem::Imperial ? value * kMillimetresPerInch : value;
}

// Differs from the other parameters in converting the `missing` value too: unreadable text for the
// vent length in inch display gives 5 * 25.4 = 127 mm, where the sprue length would give a plain
// 20 mm.
float EffectiveVent(Param param, const std::string* text, UnitSystem units) {
    const ParamRule rule = RuleOf(param);
    const std::optional<float> v = text ? ParseFieldNumber(*text) : std::nullopt;
    // The vents fall back before the unit conversion: 5 means 5 inches in inch display.
    const float display = v ? ApplyRule(rule, *v) : rule.missing;
    return ToMillimetres(InfoOf(param), display, units);
}

}  // namespace

// The rows must stay in the order of Param, because InfoOf uses the enum value as the index and
// does not compare the row's own `param`. The table is built on the first call and lives until the
// program ends, so references into it may be kept.
const std::array<ParamInfo, kParamCount>& ParamTable() {
    static const std::array<ParamInfo, kParamCount> table = {{
        {Param::VentLength, "ventLength", "1.0", true, "Change Vent Length"},
        {Param::VentWidth, "ventWidth", "2.0", true, "Change Vent Width"},
        {Param::VentOverrunStart, "ventOverrunStart", "0.5", true, "Change Vent Overrun (start)"},
        {Param::VentOverrunEnd, "ventOverrunEnd", "0.5", true, "Change Vent Overrun (end)"},
        {Param::SprueDiameter, "sprueDiameter", "5.0", true, "Change Sprue Diameter"},
        {Param::SprueDraftAngle, "sprueDraftAngle", "1.0", false, "Change Sprue Draft Angle"},
        {Param::SprueColdSlugDepth, "sprueColdSlugDepth", "5.0", true, "Change Sprue Cold Slug"},
        {Param::SprueLength, "sprueLength", "20.0", true, "Change Sprue Length"},
        {Param::RunnerDiameter, "runnerDiameter", "4.0", true, "Change Runner Diameter"},
        {Param::RunnerColdPlugDist, "runnerColdPlugDist", "5.0", true, "Change Runner Cold Slug Length"},
        {Param::GateDiameter, "gateDiameter", "3.0", true, "Change Gate Diameter"},
        {Param::GateDraftAngle, "gateDraftAngle", "1.0", false, "Change Gate Draft Angle"},
        {Param::GateOverrun, "gateOverrun", "0.0", true, "Change Gate Overrun"},
        {Param::SubRunnerDiameter, "subRunnerDiameter", "5.0", true, "Change Sub-runner Diameter"},
        {Param::EjectorDiameter, "ejectorDiameter", "3.0", true, "Change Ejector Diameter"},
        {Param::EjectorLength, "ejectorLength", "25.0", true, "Change Ejector Length"},
    }};
    return table;
}

const ParamInfo& InfoOf(Param param) { return ParamTable()[static_cast<size_t>(param)]; }

std::optional<float> ParseFieldNumber(const std::string& text) { return ParseFloatNumberText(text); }

// A null `text` and text that is no number end the same way, in the rule's `missing` value.
float EffectiveParameter(Param param, const std::string* text, UnitSystem units) {
    switch (param) {
        case Param::VentLength:
        case Param::VentWidth:
        case Param::VentOverrunStart:
        case Param::VentOverrunEnd:
            return EffectiveVent(param, text, units);
        default:
            break;
    }
    const ParamRule rule = RuleOf(param);
    const std::optional<float> v = text ? ParseFieldNumber(*text) : std::nullopt;
    if (!v) return rule.missing;  // already millimetres
    // The rule runs before the conversion because its fallback is in display units: -1 for the
    // sprue diameter in inch display becomes 5 inches, so 127 mm, while unreadable text there
    // gives 5 mm.
    return ToMillimetres(InfoOf(param), ApplyRule(rule, *v), units);
}

// The reference points into `p` and is valid only as long as `p` is. A new parameter needs a case
// here and in RuleOf, a row in ParamTable and a larger kParamCount.
float& ParameterRef(MouldParameters& p, Param param) {
    switch (param) {
        case Param::VentLength:
            return p.ventLength;
        case Param::VentWidth:
            return p.ventWidth;
        case Param::VentOverrunStart:
            return p.ventOverrunStart;
        case Param::VentOverrunEnd:
            return p.ventOverrunEnd;
        case Param::SprueDiameter:
            return p.sprueDiameter;
        case Param::SprueDraftAngle:
            return p.sprueDraftAngle;
        case Param::SprueColdSlugDepth:
            return p.sprueColdSlugDepth;
        case Param::SprueLength:
            return p.sprueLength;
        case Param::RunnerDiameter:
            return p.runnerDiameter;
        case Param::RunnerColdPlugDist:
            return p.runnerColdPlugDist;
        case Param::GateDiameter:
            return p.gateDiameter;
        case Param::GateDraftAngle:
            return p.gateDraftAngle;
        case Param::GateOverrun:
            return p.gateOverrun;
        case Param::SubRunnerDiameter:
            return p.subRunnerDiameter;
        case Param::EjectorDiameter:
            return p.ejectorDiameter;
        case Param::EjectorLength:
            return p.ejectorLength;
    }
    return p.ventLength;
}

// Casting the const away lets the one switch serve readers too; nothing is written through the
// reference, and the value is returned as a copy.
float ParameterValue(const MouldParameters& parameters, Param param) {
    return ParameterRef(const_cast<MouldParameters&>(parameters), param);
}

std::string FormatCardValue(float value) { return FormatGeneral(value, 4); }

// Takes no Param, so the caller must pass only texts of length fields. No rule is applied, and a
// negative number is converted as it stands. Rounding to four digits can lose precision on the way
// back: 12.345 mm becomes 0.486 inches, which returns as 12.34.
std::optional<std::string> ConvertCardLengthText(const std::string& text, bool toInches) {
    const std::optional<float> value = ParseFieldNumber(text);
    if (!value) return std::nullopt;
    return FormatCardValue(toInches ? *value / kMillimetresPerInch : *value * kMillimetresPerInch);
}

// Each initial text must parse, as the result is dereferenced unchecked. The numbers are taken as
// millimetres and degrees, with neither rule nor conversion.
MouldParameters InitialCardParameters() {
    MouldParameters p;
    for (const ParamInfo& info : ParamTable()) ParameterRef(p, info.param) = *ParseFieldNumber(info.initialText);
    return p;
}

MouldParameters OpenedProjectParameters(const MouldParameters& fromFile) {
    MouldParameters p = fromFile;
    p.gateOverrun = 0.0f;
    return p;
}

// The text is rounded, so parsing it again need not give back `value`: 12.345 mm shows as 0.486 in
// inch display, which reads as about 12.344 mm.
std::string CardText(Param param, float value, UnitSystem units) {
    const bool inches = InfoOf(param).isLength && units == UnitSystem::Imperial;
    return FormatCardValue(inches ? value / kMillimetresPerInch : value);
}

bool TextSaysValue(Param param, const std::string& text, float value, UnitSystem units) {
    // A number the rule replaced (-2, 60 degrees for the sprue) or text that fell back says
    // nothing the user can read: the field then shows the value itself.
    const std::optional<float> typed = ParseFieldNumber(text);
    // Both tests are needed. With "60" for the sprue draft angle, a stored 45 fails the first (60
    // is not 45) and a stored 60 fails the second (the rule gives 45). Exact float equality works
    // when the stored value came from the same text and units, because the same arithmetic is
    // repeated.
    return typed && ToMillimetres(InfoOf(param), *typed, units) == value &&
           EffectiveParameter(param, &text, units) == value;
}

// Rows follow the order of TypeChoice, which InfoOf uses as the index.
const std::array<TypeChoiceInfo, kTypeChoiceCount>& TypeChoiceTable() {
    static const std::array<TypeChoiceInfo, kTypeChoiceCount> table = {{
        {TypeChoice::Vent, "vent", "Rectangular", "Change Vent Type"},
        {TypeChoice::Sprue, "sprue", "Cylinder", "Change Sprue Type"},
        {TypeChoice::Runner, "runner", "Cylindrical", "Change Runner Type"},
        {TypeChoice::Gate, "gate", "Tapered Cylinder", "Change Gate Type"},
        {TypeChoice::SubRunner, "subRunner", "Cylinder", "Change Sub-runner Type"},
        {TypeChoice::Ejector, "ejector", "Cylindrical", "Change Ejector Type"},
    }};
    return table;
}

const TypeChoiceInfo& InfoOf(TypeChoice choice) { return TypeChoiceTable()[static_cast<size_t>(choice)]; }

// Returns the table's spelling, not the caller's: "tapered cylinder" gives "Tapered Cylinder".
std::optional<std::string> TypeEntryNamed(TypeChoice choice, const std::string& name) {
    const std::string entry = InfoOf(choice).entry;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can become.
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    // Equal lengths keep entry[i] in range in the loop below and rule out a mere prefix.
    if (name.size() != entry.size()) return std::nullopt;
    for (size_t i = 0; i < name.size(); ++i)
        if (lower(name[i]) != lower(entry[i])) return std::nullopt;
    return entry;
}

// Each edit has exactly one of `param` and `type` set, which ApplyFeatureDefaults relies on. An
// unset default adds no edit, whereas one set to 0 does. Numbers are passed on without the field
// rules, type names without a check, and the gate overrun is never among them.
std::vector<DefaultEdit> FeatureDefaultEdits(const FixtureDefinition& fixture) {
    std::vector<DefaultEdit> edits;
    auto type = [&](TypeChoice choice, const std::optional<std::string>& value) {
        if (value) edits.push_back({std::nullopt, choice, 0.0f, *value});
    };
    auto number = [&](Param param, const std::optional<float>& value) {
        if (value) edits.push_back({param, std::nullopt, *value, ""});
    };
    const VentDefaults& vent = fixture.ventDefaults;
    type(TypeChoice::Vent, vent.type);
    number(Param::VentLength, vent.length);
    number(Param::VentWidth, vent.width);
    number(Param::VentOverrunStart, vent.overrun_start);
    number(Param::VentOverrunEnd, vent.overrun_end);
    const SprueDefaults& sprue = fixture.sprueDefaults;
    type(TypeChoice::Sprue, sprue.type);
    number(Param::SprueDiameter, sprue.diameter);
    number(Param::SprueDraftAngle, sprue.draft_angle);
    number(Param::SprueColdSlugDepth, sprue.cold_slug_length);
    number(Param::SprueLength, sprue.length);
    const RunnerDefaults& runner = fixture.runnerDefaults;
    type(TypeChoice::Runner, runner.type);
    number(Param::RunnerDiameter, runner.diameter);
    number(Param::RunnerColdPlugDist, runner.cold_slug_length);
    const GateDefaults& gate = fixture.gateDefaults;
    type(TypeChoice::Gate, gate.type);
    number(Param::GateDiameter, gate.diameter);
    number(Param::GateDraftAngle, gate.draft_angle);
    type(TypeChoice::SubRunner, fixture.subRunnerDefaults.type);
    number(Param::SubRunnerDiameter, fixture.subRunnerDefaults.diameter);
    const EjectorDefaults& ejector = fixture.ejectorDefaults;
    type(TypeChoice::Ejector, ejector.type);
    number(Param::EjectorDiameter, ejector.diameter);
    number(Param::EjectorLength, ejector.length);
    return edits;
}

// Later edits build on the records already changed, and whatever the fixture leaves unset keeps
// its value.
bool ApplyFeatureDefaults(const FixtureDefinition& fixture, MouldParameters& parameters, FeatureTypes& types) {
    bool changed = false;
    for (const DefaultEdit& edit : FeatureDefaultEdits(fixture)) {
        if (edit.param) {
            float& value = ParameterRef(parameters, *edit.param);
            // The comparison has to come before the assignment, or no change would be seen. Once
            // `changed` is true the comparison is skipped, but the value is still written.
            changed = changed || value != edit.value;
            value = edit.value;
        } else if (const std::optional<std::string> entry = TypeEntryNamed(*edit.type, edit.typeName)) {
            // Compares with the table's spelling, so a fixture name that differs from the current
            // entry only in case counts as no change.
            changed = changed || types.Of(*edit.type) != *entry;
            types.Of(*edit.type) = *entry;
        }
    }
    return changed;
}
