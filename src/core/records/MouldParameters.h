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

// The four vent values at once (length, width, overrun start, overrun end); the vents convert
// their fallbacks like typed values.
struct VentParameters {
    float length, width, overrunStart, overrunEnd;
};
VentParameters EffectiveVentParameters(const std::string* length, const std::string* width,
                                       const std::string* overrunStart, const std::string* overrunEnd,
                                       UnitSystem units);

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

// The card edits a fixture's set defaults ask for, in the order they apply. A type string names
// the choice of one card section (`typeCard`: "vent", "sprue", "runner", "gate", "subRunner",
// "ejector").
struct CardEdit {
    std::optional<Param> param;  // a number field, or
    std::string typeCard;        // a type choice
    std::string text;            // the field's new text, or the type string
};
std::vector<CardEdit> FeatureDefaultEdits(const FixtureDefinition& fixture, UnitSystem units);

// The field texts for an opened project's parameters (lengths in display units), in
// table order; the gate overrun becomes 0.
std::vector<std::pair<Param, std::string>> ProjectParameterTexts(const MouldParameters& parameters, UnitSystem units);

template <class FieldText>
MouldParameters EffectiveParameters(FieldText&& fieldText, UnitSystem units) {
    MouldParameters p;
    for (const ParamInfo& info : ParamTable())
        ParameterRef(p, info.param) = EffectiveParameter(info.param, fieldText(info.param), units);
    return p;
}
