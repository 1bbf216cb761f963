#include "records/MouldParameters.h"

#include <algorithm>
#include <cmath>

#include "settings/FieldNumbers.h"
#include "settings/TextValues.h"

namespace {

float ApplyRule(const ParamDescription& d, float v) {
    switch (d.rule) {
        case ParamRule::Positive:
            return v > 0.0f ? v : d.ruleFallback;
        case ParamRule::NonNegative:
            return v >= 0.0f ? v : 0.0f;
        case ParamRule::Clamp45:
            return std::clamp(v, 0.0f, 45.0f);
    }
    return v;
}

float ToMillimetres(const ParamDescription& d, float value, UnitSystem units) {
    return d.unit == UnitKind::Length && units == UnitSystem::Imperial ? value * kMillimetresPerInch : value;
}

// The fixture's default of one card section's type and of one of its numbers; nullptr where the
// fixture has no such default.
const std::optional<std::string>* FixtureType(const FixtureDefinition& f, const std::string& section) {
    if (section == "vent") return &f.ventDefaults.type;
    if (section == "sprue") return &f.sprueDefaults.type;
    if (section == "runner") return &f.runnerDefaults.type;
    if (section == "gate") return &f.gateDefaults.type;
    if (section == "subRunner") return &f.subRunnerDefaults.type;
    if (section == "ejector") return &f.ejectorDefaults.type;
    return nullptr;
}

const std::optional<float>* FixtureNumber(const FixtureDefinition& f, const std::string& section,
                                          const std::string& key) {
    const std::pair<const char*, const std::optional<float>*> vent[] = {{"length", &f.ventDefaults.length},
                                                                        {"width", &f.ventDefaults.width},
                                                                        {"overrun_start", &f.ventDefaults.overrun_start},
                                                                        {"overrun_end", &f.ventDefaults.overrun_end}};
    const std::pair<const char*, const std::optional<float>*> sprue[] = {
        {"diameter", &f.sprueDefaults.diameter},
        {"draft_angle", &f.sprueDefaults.draft_angle},
        {"cold_slug_length", &f.sprueDefaults.cold_slug_length},
        {"length", &f.sprueDefaults.length}};
    const std::pair<const char*, const std::optional<float>*> runner[] = {
        {"diameter", &f.runnerDefaults.diameter}, {"cold_slug_length", &f.runnerDefaults.cold_slug_length}};
    const std::pair<const char*, const std::optional<float>*> gate[] = {{"diameter", &f.gateDefaults.diameter},
                                                                        {"draft_angle", &f.gateDefaults.draft_angle}};
    const std::pair<const char*, const std::optional<float>*> subRunner[] = {
        {"diameter", &f.subRunnerDefaults.diameter}};
    const std::pair<const char*, const std::optional<float>*> ejector[] = {{"diameter", &f.ejectorDefaults.diameter},
                                                                           {"length", &f.ejectorDefaults.length}};
    auto find = [&](const auto& fields) -> const std::optional<float>* {
        for (const auto& [name, field] : fields)
            if (key == name) return field;
        return nullptr;
    };
    if (section == "vent") return find(vent);
    if (section == "sprue") return find(sprue);
    if (section == "runner") return find(runner);
    if (section == "gate") return find(gate);
    if (section == "subRunner") return find(subRunner);
    if (section == "ejector") return find(ejector);
    return nullptr;
}

}  // namespace

const std::array<ParamInfo, kParamCount>& ParamTable() { return kParams; }

const ParamInfo& InfoOf(Param param) { return DescriptionOf(param); }

std::optional<float> ParseFieldNumber(const std::string& text) { return ParseFloatNumberText(text); }

float EffectiveParameter(Param param, const std::string* text, UnitSystem units) {
    const ParamDescription& d = DescriptionOf(param);
    const std::optional<float> v = text ? ParseFieldNumber(*text) : std::nullopt;
    if (!v) return d.textFallbackConverts ? ToMillimetres(d, d.textFallback, units) : d.textFallback;
    return ToMillimetres(d, ApplyRule(d, *v), units);
}

VentParameters EffectiveVentParameters(const std::string* length, const std::string* width,
                                       const std::string* overrunStart, const std::string* overrunEnd,
                                       UnitSystem units) {
    return {EffectiveParameter(Param::VentLength, length, units), EffectiveParameter(Param::VentWidth, width, units),
            EffectiveParameter(Param::VentOverrunStart, overrunStart, units),
            EffectiveParameter(Param::VentOverrunEnd, overrunEnd, units)};
}

float& ParameterRef(MouldParameters& p, Param param) { return p.*kParamMembers[static_cast<size_t>(param)]; }

float ParameterValue(const MouldParameters& p, Param param) { return p.*kParamMembers[static_cast<size_t>(param)]; }

void SetParameterFollowing(MouldParameters& p, Param param, float value) {
    const float before = ParameterValue(p, param);
    ParameterRef(p, param) = value;
    for (const ParamFollower& f : kFollowers) {
        if (f.leader != param) continue;
        // "Stands at the multiple": as the value was computed, or within rounding of a typed one.
        float& follower = ParameterRef(p, f.param);
        const float expected = f.factor * before;
        if (std::fabs(follower - expected) <= 1e-5f * std::max(1.0f, std::fabs(expected))) follower = f.factor * value;
    }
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
    // Section by section in table order: its type choice first, then its numbers.
    const char* section = nullptr;
    for (const ParamDescription& d : kParams) {
        if (!section || std::string(section) != d.section) {
            section = d.section;
            const std::optional<std::string>* type = FixtureType(fixture, section);
            if (type && *type) edits.push_back({std::nullopt, section, **type});
        }
        const std::optional<float>* value = d.fixtureKey ? FixtureNumber(fixture, d.section, d.fixtureKey) : nullptr;
        if (value && *value)
            edits.push_back({d.param, "", FormatCardValue(d.unit == UnitKind::Length ? **value * f : **value)});
    }
    return edits;
}

std::vector<std::pair<Param, std::string>> ProjectParameterTexts(const MouldParameters& parameters, UnitSystem units) {
    const float f = units == UnitSystem::Imperial ? 0.03937008f : 1.0f;
    std::vector<std::pair<Param, std::string>> texts;
    for (const ParamInfo& info : ParamTable()) {
        const float value = info.param == Param::GateOverrun ? 0.0f : ParameterValue(parameters, info.param);
        texts.emplace_back(info.param, FormatCardValue(info.unit == UnitKind::Length ? value * f : value));
    }
    return texts;
}
