#pragma once
// The sixteen project-wide feature parameters and the rule that turns the text of a feature
// card's field into an effective value in millimetres (angles in degrees).
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixture/FixtureDefinition.h"

enum class UnitSystem { Metric, Imperial };

constexpr float kMillimetresPerInch = 25.4f;

// Effective values, millimetres and degrees. The member defaults are what a project file that
// lacks the key yields, and what every user falls back to when no card fields exist.
struct MouldParameters {
    float ventLength = 5.0f;
    float ventWidth = 2.0f;
    float ventOverrunStart = 0.5f;
    float ventOverrunEnd = 0.5f;
    float sprueDiameter = 5.0f;
    float sprueDraftAngle = 1.0f;
    float sprueColdSlugDepth = 5.0f;
    float sprueLength = 20.0f;
    float runnerDiameter = 5.0f;
    float runnerColdPlugDist = 5.0f;
    float gateDiameter = 3.0f;
    float gateDraftAngle = 1.0f;
    float gateOverrun = 0.0f;
    float subRunnerDiameter = 5.0f;
    float ejectorDiameter = 3.0f;
    float ejectorLength = 25.0f;
};

// One entry per parameter, in the order of the table of parameters (the vents first).
enum class Param {
    VentLength,
    VentWidth,
    VentOverrunStart,
    VentOverrunEnd,
    SprueDiameter,
    SprueDraftAngle,
    SprueColdSlugDepth,
    SprueLength,
    RunnerDiameter,
    RunnerColdPlugDist,
    GateDiameter,
    GateDraftAngle,
    GateOverrun,
    SubRunnerDiameter,
    EjectorDiameter,
    EjectorLength,
};
constexpr int kParamCount = 16;

struct ParamInfo {
    Param param;
    const char* key;          // project file key
    const char* initialText;  // text of the card field when the window opens
    bool isLength;            // lengths are shown in the display units, angles always in degrees
    const char* stepName;     // the Edit menu's name of a change ("Undo Change Vent Length")
};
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

// "%.4g" in the C locale.
std::string FormatCardValue(float value);

// The parameters a new window starts with: the values of the cards' initial texts (a project file
// without a key reads the member defaults instead).
MouldParameters InitialCardParameters();
// The parameters an opened project puts into the document: the file's, with the gate overrun 0
// (it is not part of the file).
MouldParameters OpenedProjectParameters(const MouldParameters& fromFile);

// What a card field shows for a stored value: "%.4g" of it in the display units.
std::string CardText(Param param, float value, UnitSystem units);
// Whether the field's text is a number that stands for the stored value as typed ("5.0" for 5):
// such a text is left as the user wrote it, any other is replaced by CardText.
bool TextSaysValue(Param param, const std::string& text, float value, UnitSystem units);

// The type choice of each card: every kind offers exactly one shape, which no cutter consults;
// the choice is kept because a fixture's defaults name it.
enum class TypeChoice { Vent, Sprue, Runner, Gate, SubRunner, Ejector };
constexpr int kTypeChoiceCount = 6;
struct TypeChoiceInfo {
    TypeChoice choice;
    const char* key;       // "vent", "sprue", "runner", "gate", "subRunner", "ejector"
    const char* entry;     // the single entry of the choice
    const char* stepName;  // the Edit menu's name of a change
};
const std::array<TypeChoiceInfo, kTypeChoiceCount>& TypeChoiceTable();
const TypeChoiceInfo& InfoOf(TypeChoice choice);
// The entry of the choice that `name` names without regard to case; none when it names no entry.
std::optional<std::string> TypeEntryNamed(TypeChoice choice, const std::string& name);

// The shape each card's type choice selects.
struct FeatureTypes {
    std::array<std::string, kTypeChoiceCount> names{"Rectangular", "Cylinder",    "Cylindrical",
                                                    "Tapered Cylinder", "Cylinder", "Cylindrical"};
    const std::string& Of(TypeChoice choice) const { return names[static_cast<size_t>(choice)]; }
    std::string& Of(TypeChoice choice) { return names[static_cast<size_t>(choice)]; }
    bool operator==(const FeatureTypes&) const = default;
};

// A length field's text after the units switch to inches (`toInches`) or back to millimetres;
// nothing when the text is no number (it then stays as it is).
std::optional<std::string> ConvertCardLengthText(const std::string& text, bool toInches);

// The edits a fixture's set defaults ask for, in the order they apply: a parameter's value in
// millimetres (angles in degrees), or a type choice's name as the fixture spells it.
struct DefaultEdit {
    std::optional<Param> param;       // a number, or
    std::optional<TypeChoice> type;   // a type choice
    float value = 0.0f;
    std::string typeName;
};
std::vector<DefaultEdit> FeatureDefaultEdits(const FixtureDefinition& fixture);
// Applies them to the records; a type name that names no entry changes nothing. True when
// anything changed.
bool ApplyFeatureDefaults(const FixtureDefinition& fixture, MouldParameters& parameters, FeatureTypes& types);

template <class FieldText>
MouldParameters EffectiveParameters(FieldText&& fieldText, UnitSystem units) {
    MouldParameters p;
    for (const ParamInfo& info : ParamTable())
        ParameterRef(p, info.param) = EffectiveParameter(info.param, fieldText(info.param), units);
    return p;
}
