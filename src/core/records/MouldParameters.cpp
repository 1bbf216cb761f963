/*
 * Turns card field text into stored millimetre values and back, names the edits for the Edit menu,
 * and applies a fixture's defaults. A typed number is parsed, put under its parameter's rule and
 * then converted from inches; CardText goes the other way. The tables drive this: kParams
 * describes the parameters, kKinds holds the card sections, and kParamMembers leads from a Param
 * to its struct member. FeatureDefaultEdits collects what a fixture sets, and ApplyFeatureDefaults
 * writes that list into the records.
 */
#include "records/MouldParameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "settings/FieldNumbers.h"
#include "settings/TextValues.h"

namespace {

// Works on the number as typed, before any unit conversion. Zero under Positive takes the fallback
// while NonNegative keeps it; Clamp45 turns 60 into 45. Under another rule the number passes
// unchanged.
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

// Angles pass through in both unit systems; a length of 2 in inches becomes 50.8.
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

// The tables pair a fixture key with the address of its field. They are rebuilt per call, but the
// returned pointer leads into `f`, so it lasts as long as the fixture does.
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

// A missing field and unreadable text both take textFallback, which skips the rule and is
// converted only if textFallbackConverts is set. A readable number meets the rule first, so a
// ruleFallback counts in display units: with a fallback of 2, a typed 0 in a Positive length gives
// 2 mm in metric and 50.8 mm in imperial.
float EffectiveParameter(Param param, const std::string* text, UnitSystem units) {
    const ParamDescription& d = DescriptionOf(param);
    const std::optional<float> v = text ? ParseFieldNumber(*text) : std::nullopt;
    if (!v) return d.textFallbackConverts ? ToMillimetres(d, d.textFallback, units) : d.textFallback;
    return ToMillimetres(d, ApplyRule(d, *v), units);
}

// The enum value is the index, unchecked, so kParamMembers must keep the order of Param.
float& ParameterRef(MouldParameters& p, Param param) { return p.*kParamMembers[static_cast<size_t>(param)]; }

float ParameterValue(const MouldParameters& p, Param param) { return p.*kParamMembers[static_cast<size_t>(param)]; }

void SetParameterFollowing(MouldParameters& p, Param param, float value) {
    // Read before the write below, since the followers are measured against the old value.
    const float before = ParameterValue(p, param);
    ParameterRef(p, param) = value;
    // With a factor of 0.5 and a leader going from 8 to 10, a follower at 4 moves to 5 and one at
    // 4.5 stays. Only direct followers move; a follower's own followers are not visited.
    for (const ParamFollower& f : kFollowers) {
        if (f.leader != param) continue;
        // "Stands at the multiple": as the value was computed, or within rounding of a typed one.
        float& follower = ParameterRef(p, f.param);
        const float expected = f.factor * before;
        // The tolerance is absolute (1e-5) for expected values up to 1 and relative above that.
        if (std::fabs(follower - expected) <= 1e-5f * std::max(1.0f, std::fabs(expected))) follower = f.factor * value;
    }
}

std::string FormatCardValue(float value) { return FormatGeneral(value, 4); }

// Converts the number as typed, without the parameter's rule. Four digits survive: "10" becomes
// "0.3937" and returns as "10".
std::optional<std::string> ConvertCardLengthText(const std::string& text, bool toInches) {
    const std::optional<float> value = ParseFieldNumber(text);
    if (!value) return std::nullopt;
    return FormatCardValue(toInches ? *value / kMillimetresPerInch : *value * kMillimetresPerInch);
}

MouldParameters InitialCardParameters() {
    MouldParameters p;
    // The optional is dereferenced unchecked, so initialText must be a readable number for every
    // table entry. It is taken as millimetres or degrees, with no rule applied.
    for (const ParamInfo& info : ParamTable()) ParameterRef(p, info.param) = *ParseFieldNumber(info.initialText);
    return p;
}

MouldParameters OpenedProjectParameters(const MouldParameters& fromFile) {
    MouldParameters p = fromFile;
    for (const ParamInfo& info : ParamTable())
        if (!info.savedInProject) ParameterRef(p, info.param) = 0.0f;
    return p;
}

std::string CardText(Param param, float value, UnitSystem units) {
    const bool inches = IsLength(param) && units == UnitSystem::Imperial;
    return FormatCardValue(inches ? value / kMillimetresPerInch : value);
}

// The first test compares the bare number with the stored value, the second what the rule makes of
// it; both must match exactly. A typed -2 that a rule replaced fails the first test even though
// its effective value is the stored one.
bool TextSaysValue(Param param, const std::string& text, float value, UnitSystem units) {
    // A number the rule replaced (-2, 60 degrees for the sprue) or text that fell back says
    // nothing the user can read: the field then shows the value itself.
    const std::optional<float> typed = ParseFieldNumber(text);
    return typed && ToMillimetres(DescriptionOf(param), *typed, units) == value &&
           EffectiveParameter(param, &text, units) == value;
}

namespace {

// "Sub-runner" of "Sub-runner type:": the name a section's steps carry.
std::string SectionName(const CardSection& section) {
    std::string name = section.typeLabel;
    const size_t end = name.find(" type:");
    return end == std::string::npos ? name : name.substr(0, end);
}

// The cast to unsigned char is needed because std::tolower is undefined for negative char values.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// "Sprue length:" loses its colon, becomes "Sprue Length" and, as it starts with the owner's name,
// gives "Change Sprue Length". A label "Length:" in the vent section gives "Change Vent Length". A
// parameter without a card section takes its kind's name as owner.
std::string ParameterStepName(Param param) {
    const ParamDescription& d = DescriptionOf(param);
    std::string label = d.label;
    if (!label.empty() && label.back() == ':') label.pop_back();
    // Words start upper case as in the other step names ("Cold slug:" -> "Cold Slug").
    for (size_t i = 0; i < label.size(); ++i)
        if ((i == 0 || label[i - 1] == ' ') && std::islower(static_cast<unsigned char>(label[i])))
            label[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[i])));
    const CardSection* section = CardSectionNamed(d.section);
    const std::string owner = section ? SectionName(*section) : KindInfo(d.kind).name;
    // "Sprue length:" already names its kind.
    if (Lower(label).rfind(Lower(owner), 0) == 0) return "Change " + label;
    return "Change " + owner + " " + label;
}

const std::vector<const CardSection*>& AllCardSections() {
    // Built once, on the first call. The pointers lead into kKinds itself, and FeatureTypes relies
    // on this order staying fixed.
    static const std::vector<const CardSection*> sections = [] {
        std::vector<const CardSection*> all;
        for (const FeatureKindInfo& kind : kKinds)
            for (const CardSection& section : kind.cardSections) all.push_back(&section);
        return all;
    }();
    return sections;
}

const CardSection* CardSectionNamed(const std::string& key) {
    for (const CardSection* section : AllCardSections())
        if (key == section->key) return section;
    return nullptr;
}

// Returns the table's spelling rather than the caller's, so stored names can later be compared
// exactly.
std::optional<std::string> TypeEntryNamed(const std::string& key, const std::string& name) {
    const CardSection* section = CardSectionNamed(key);
    if (!section || Lower(name) != Lower(section->typeEntry)) return std::nullopt;
    return std::string(section->typeEntry);
}

std::string TypeStepName(const std::string& key) {
    const CardSection* section = CardSectionNamed(key);
    return "Change " + (section ? SectionName(*section) : key) + " Type";
}

// Entry i of `names` belongs to section i of AllCardSections(); both Of() lookups depend on that
// pairing.
FeatureTypes::FeatureTypes() {
    for (const CardSection* section : AllCardSections()) names.emplace_back(section->typeEntry);
}

const std::string& FeatureTypes::Of(const std::string& key) const {
    const std::vector<const CardSection*>& sections = AllCardSections();
    for (size_t i = 0; i < sections.size(); ++i)
        if (key == sections[i]->key) return names[i];
    static const std::string none;
    return none;
}

// Unknown keys share one static scratch string, emptied at each such lookup, so a value written to
// it does not turn up in the next one.
std::string& FeatureTypes::Of(const std::string& key) {
    const std::vector<const CardSection*>& sections = AllCardSections();
    for (size_t i = 0; i < sections.size(); ++i)
        if (key == sections[i]->key) return names[i];
    static std::string none;
    none.clear();
    return none;
}

std::vector<DefaultEdit> FeatureDefaultEdits(const FixtureDefinition& fixture) {
    std::vector<DefaultEdit> edits;
    // Section by section in table order: its type choice first, then its numbers.
    const char* section = nullptr;
    for (const ParamDescription& d : kParams) {
        // A change of section marks where the type edit goes, so kParams must keep a section's
        // parameters together; a section split in two would yield its type twice. The text is
        // compared because equal literals may have different addresses.
        if (!section || std::string(section) != d.section) {
            section = d.section;
            const std::optional<std::string>* type = FixtureType(fixture, section);
            if (type && *type) edits.push_back({std::nullopt, section, 0.0f, **type});
        }
        // A parameter without a fixtureKey cannot be set by a fixture. The test below then skips
        // fields the fixture leaves empty.
        const std::optional<float>* value = d.fixtureKey ? FixtureNumber(fixture, d.section, d.fixtureKey) : nullptr;
        if (value && *value) edits.push_back({d.param, "", **value, ""});
    }
    return edits;
}

// Values are written directly, not through SetParameterFollowing, so followers keep their values
// unless the fixture sets them too. No rule is applied either.
bool ApplyFeatureDefaults(const FixtureDefinition& fixture, MouldParameters& parameters, FeatureTypes& types) {
    bool changed = false;
    for (const DefaultEdit& edit : FeatureDefaultEdits(fixture)) {
        if (edit.param) {
            float& value = ParameterRef(parameters, *edit.param);
            // Compared before the write, so applying the same defaults a second time reports no
            // change.
            changed = changed || value != edit.value;
            value = edit.value;
        } else if (const std::optional<std::string> entry = TypeEntryNamed(edit.typeSection, edit.typeName)) {
            changed = changed || types.Of(edit.typeSection) != *entry;
            types.Of(edit.typeSection) = *entry;
        }
    }
    return changed;
}
