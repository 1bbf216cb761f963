#pragma once
// The project-wide feature parameters and the rule that turns the text of a feature
// card's field into an effective value in millimetres (angles in degrees).
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/FeatureKinds.h"
#include "records/FixtureDefinition.h"

enum class UnitSystem { Metric, Imperial };

constexpr float kMillimetresPerInch = 25.4f;

// Effective values, millimetres and degrees. The member defaults are the parameters' record
// defaults (records/FeatureKinds.h): what a project file that lacks the key yields, and what
// every user falls back to when no card fields exist.
struct MouldParameters {
    float ventLength = RecordDefault(Param::VentLength);
    float ventWidth = RecordDefault(Param::VentWidth);
    float ventOverrunStart = RecordDefault(Param::VentOverrunStart);
    float ventOverrunEnd = RecordDefault(Param::VentOverrunEnd);
    float sprueDiameter = RecordDefault(Param::SprueDiameter);
    float sprueDraftAngle = RecordDefault(Param::SprueDraftAngle);
    float sprueColdSlugDepth = RecordDefault(Param::SprueColdSlugDepth);
    float sprueLength = RecordDefault(Param::SprueLength);
    float runnerDiameter = RecordDefault(Param::RunnerDiameter);
    float runnerColdPlugDist = RecordDefault(Param::RunnerColdPlugDist);
    float gateDiameter = RecordDefault(Param::GateDiameter);
    float gateDraftAngle = RecordDefault(Param::GateDraftAngle);
    float gateOverrun = RecordDefault(Param::GateOverrun);
    float subRunnerDiameter = RecordDefault(Param::SubRunnerDiameter);
    float ejectorDiameter = RecordDefault(Param::EjectorDiameter);
    float ejectorLength = RecordDefault(Param::EjectorLength);
    float keyDiameter = RecordDefault(Param::KeyDiameter);
    float keyHeight = RecordDefault(Param::KeyHeight);
    float keyClearance = RecordDefault(Param::KeyClearance);
    float channelDiameter = RecordDefault(Param::ChannelDiameter);
    float channelWall = RecordDefault(Param::ChannelWall);
};

// The member holding each parameter, in Param order.
inline constexpr std::array<float MouldParameters::*, kParamCount> kParamMembers = {
    &MouldParameters::ventLength,         &MouldParameters::ventWidth,       &MouldParameters::ventOverrunStart,
    &MouldParameters::ventOverrunEnd,     &MouldParameters::sprueDiameter,   &MouldParameters::sprueDraftAngle,
    &MouldParameters::sprueColdSlugDepth, &MouldParameters::sprueLength,     &MouldParameters::runnerDiameter,
    &MouldParameters::runnerColdPlugDist, &MouldParameters::gateDiameter,    &MouldParameters::gateDraftAngle,
    &MouldParameters::gateOverrun,        &MouldParameters::subRunnerDiameter, &MouldParameters::ejectorDiameter,
    &MouldParameters::ejectorLength,      &MouldParameters::keyDiameter,     &MouldParameters::keyHeight,
    &MouldParameters::keyClearance,       &MouldParameters::channelDiameter, &MouldParameters::channelWall,
};

// The parameter table of records/FeatureKinds.h under the names its users know.
using ParamInfo = ParamDescription;
const std::array<ParamInfo, kParamCount>& ParamTable();
const ParamInfo& InfoOf(Param param);

// A card field's text as a number under the rule every number field follows
// (settings/FieldNumbers.h); no value for text that is not a number.
std::optional<float> ParseFieldNumber(const std::string& text);

// The effective value of one parameter from its field's text (nullptr: the field does not exist)
// in the given display units.
float EffectiveParameter(Param param, const std::string* text, UnitSystem units);

// The four vent values at once (length, width, overrun start, overrun end).
struct VentParameters {
    float length, width, overrunStart, overrunEnd;
};

// Reads every parameter through `fieldText` (nullptr for a field that does not exist).
template <class FieldText>
MouldParameters EffectiveParameters(FieldText&& fieldText, UnitSystem units);

float& ParameterRef(MouldParameters& parameters, Param param);
float ParameterValue(const MouldParameters& parameters, Param param);
// Sets one parameter as an edit of it does: a parameter that follows it (kFollowers) and stands at
// its multiple of the old value moves to that multiple of the new one; one set to anything else
// stays. The parameters the edit changed are the ones that differ from before.
void SetParameterFollowing(MouldParameters& parameters, Param param, float value);

// "%.4g" in the C locale.
std::string FormatCardValue(float value);

// A length field's text after the units switch to inches (`toInches`) or back to millimetres;
// nothing when the text is no number (it then stays as it is).
std::optional<std::string> ConvertCardLengthText(const std::string& text, bool toInches);

// The parameters a new window starts with: the values of the cards' initial texts (a project file
// without a key reads the record defaults instead).
MouldParameters InitialCardParameters();
// The parameters an opened project puts into the document: the file's, with those the file does
// not hold (the gate overrun) at 0.
MouldParameters OpenedProjectParameters(const MouldParameters& fromFile);

// What a card field shows for a stored value: "%.4g" of it in the display units.
std::string CardText(Param param, float value, UnitSystem units);
// Whether the field's text is a number that stands for the stored value as typed ("5.0" for 5):
// such a text is left as the user wrote it, any other is replaced by CardText.
bool TextSaysValue(Param param, const std::string& text, float value, UnitSystem units);
// The Edit menu's name of a change of the parameter: "Change Vent Length".
std::string ParameterStepName(Param param);

// Every card section of every kind in card order (sprue, runner, gate, sub-runner, vent,
// ejector): each holds a type choice of one entry, which no cutter consults; the choice is kept
// because a fixture's defaults name it.
const std::vector<const CardSection*>& AllCardSections();
const CardSection* CardSectionNamed(const std::string& key);
// The entry of section `key`'s type choice that `name` names without regard to case; none when
// it names no entry.
std::optional<std::string> TypeEntryNamed(const std::string& key, const std::string& name);
// The Edit menu's name of a change of the section's type: "Change Sub-runner Type".
std::string TypeStepName(const std::string& key);

// The shape each card section's type choice selects, by section key; a section starts at its
// single entry.
struct FeatureTypes {
    FeatureTypes();
    const std::string& Of(const std::string& key) const;
    std::string& Of(const std::string& key);
    bool operator==(const FeatureTypes&) const = default;
    std::vector<std::string> names;  // in AllCardSections() order
};

// The edits a fixture's set defaults ask for, in the order they apply (section by section in
// table order: its type first, then its numbers): a parameter's value in millimetres (angles in
// degrees), or a section's type as the fixture spells it.
struct DefaultEdit {
    std::optional<Param> param;  // a number, or
    std::string typeSection;     // the section whose type choice `typeName` names
    float value = 0.0f;
    std::string typeName;
};
std::vector<DefaultEdit> FeatureDefaultEdits(const FixtureDefinition& fixture);
// Applies them to the records; a type that names no entry changes nothing. True when anything
// changed.
bool ApplyFeatureDefaults(const FixtureDefinition& fixture, MouldParameters& parameters, FeatureTypes& types);

template <class FieldText>
MouldParameters EffectiveParameters(FieldText&& fieldText, UnitSystem units) {
    MouldParameters p;
    for (const ParamInfo& info : ParamTable())
        ParameterRef(p, info.param) = EffectiveParameter(info.param, fieldText(info.param), units);
    return p;
}
