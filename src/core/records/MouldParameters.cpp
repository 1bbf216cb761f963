#include "records/MouldParameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "settings/FieldNumbers.h"
#include "settings/TextValues.h"

namespace {

// What a typed number becomes, and what a field that is not a number gives.
enum class Rule { Positive, NonNegative, Clamp45 };

struct ParamRule {
    Rule rule;
    float fallback;  // for v failing the rule, in display units (converted like a typed value)
    float missing;   // for text that is not a number: millimetres, not converted (vents: display units)
};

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
    return {Rule::Positive, 0.0f, 0.0f};
}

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

float ToMillimetres(const ParamInfo& info, float value, UnitSystem units) {
    return info.isLength && units == UnitSystem::Imperial ? value * kMillimetresPerInch : value;
}

float EffectiveVent(Param param, const std::string* text, UnitSystem units) {
    const ParamRule rule = RuleOf(param);
    const std::optional<float> v = text ? ParseFieldNumber(*text) : std::nullopt;
    // The vents fall back before the unit conversion: 5 means 5 inches in inch display.
    const float display = v ? ApplyRule(rule, *v) : rule.missing;
    return ToMillimetres(InfoOf(param), display, units);
}

}  // namespace

const std::array<ParamInfo, kParamCount>& ParamTable() {
    static const std::array<ParamInfo, kParamCount> table = {{
        {Param::VentLength, "ventLength", "1.0", true},
        {Param::VentWidth, "ventWidth", "2.0", true},
        {Param::VentOverrunStart, "ventOverrunStart", "0.5", true},
        {Param::VentOverrunEnd, "ventOverrunEnd", "0.5", true},
        {Param::SprueDiameter, "sprueDiameter", "5.0", true},
        {Param::SprueDraftAngle, "sprueDraftAngle", "1.0", false},
        {Param::SprueColdSlugDepth, "sprueColdSlugDepth", "5.0", true},
        {Param::SprueLength, "sprueLength", "20.0", true},
        {Param::RunnerDiameter, "runnerDiameter", "4.0", true},
        {Param::RunnerColdPlugDist, "runnerColdPlugDist", "5.0", true},
        {Param::GateDiameter, "gateDiameter", "3.0", true},
        {Param::GateDraftAngle, "gateDraftAngle", "1.0", false},
        {Param::GateOverrun, "gateOverrun", "0.0", true},
        {Param::SubRunnerDiameter, "subRunnerDiameter", "5.0", true},
        {Param::EjectorDiameter, "ejectorDiameter", "3.0", true},
        {Param::EjectorLength, "ejectorLength", "25.0", true},
    }};
    return table;
}

const ParamInfo& InfoOf(Param param) { return ParamTable()[static_cast<size_t>(param)]; }

std::optional<float> ParseFieldNumber(const std::string& text) { return ParseFloatNumberText(text); }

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
    return ToMillimetres(InfoOf(param), ApplyRule(rule, *v), units);
}

VentParameters EffectiveVentParameters(const std::string* length, const std::string* width,
                                       const std::string* overrunStart, const std::string* overrunEnd,
                                       UnitSystem units) {
    return {EffectiveVent(Param::VentLength, length, units), EffectiveVent(Param::VentWidth, width, units),
            EffectiveVent(Param::VentOverrunStart, overrunStart, units),
            EffectiveVent(Param::VentOverrunEnd, overrunEnd, units)};
}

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

float ParameterValue(const MouldParameters& parameters, Param param) {
    return ParameterRef(const_cast<MouldParameters&>(parameters), param);
}

std::string FormatCardValue(float value) { return FormatGeneral(value, 4); }

std::optional<std::string> ConvertCardLengthText(const std::string& text, bool toInches) {
    const std::optional<float> value = ParseFieldNumber(text);
    if (!value) return std::nullopt;
    return FormatCardValue(toInches ? *value / kMillimetresPerInch : *value * kMillimetresPerInch);
}

std::vector<CardEdit> FeatureDefaultEdits(const FixtureDefinition& fixture, UnitSystem units) {
    const float f = units == UnitSystem::Imperial ? 0.03937008f : 1.0f;
    std::vector<CardEdit> edits;
    auto type = [&](const char* card, const std::optional<std::string>& value) {
        if (value) edits.push_back({std::nullopt, card, *value});
    };
    auto length = [&](Param param, const std::optional<float>& value) {
        if (value) edits.push_back({param, "", FormatCardValue(*value * f)});
    };
    auto angle = [&](Param param, const std::optional<float>& value) {
        if (value) edits.push_back({param, "", FormatCardValue(*value)});
    };
    const VentDefaults& vent = fixture.ventDefaults;
    type("vent", vent.type);
    length(Param::VentLength, vent.length);
    length(Param::VentWidth, vent.width);
    length(Param::VentOverrunStart, vent.overrun_start);
    length(Param::VentOverrunEnd, vent.overrun_end);
    const SprueDefaults& sprue = fixture.sprueDefaults;
    type("sprue", sprue.type);
    length(Param::SprueDiameter, sprue.diameter);
    angle(Param::SprueDraftAngle, sprue.draft_angle);
    length(Param::SprueColdSlugDepth, sprue.cold_slug_length);
    length(Param::SprueLength, sprue.length);
    const RunnerDefaults& runner = fixture.runnerDefaults;
    type("runner", runner.type);
    length(Param::RunnerDiameter, runner.diameter);
    length(Param::RunnerColdPlugDist, runner.cold_slug_length);
    const GateDefaults& gate = fixture.gateDefaults;
    type("gate", gate.type);
    length(Param::GateDiameter, gate.diameter);
    angle(Param::GateDraftAngle, gate.draft_angle);
    type("subRunner", fixture.subRunnerDefaults.type);
    length(Param::SubRunnerDiameter, fixture.subRunnerDefaults.diameter);
    const EjectorDefaults& ejector = fixture.ejectorDefaults;
    type("ejector", ejector.type);
    length(Param::EjectorDiameter, ejector.diameter);
    length(Param::EjectorLength, ejector.length);
    return edits;
}

std::vector<std::pair<Param, std::string>> ProjectParameterTexts(const MouldParameters& parameters, UnitSystem units) {
    const float f = units == UnitSystem::Imperial ? 0.03937008f : 1.0f;
    std::vector<std::pair<Param, std::string>> texts;
    for (const ParamInfo& info : ParamTable()) {
        const float value = info.param == Param::GateOverrun ? 0.0f : ParameterValue(parameters, info.param);
        texts.emplace_back(info.param, FormatCardValue(info.isLength ? value * f : value));
    }
    return texts;
}
