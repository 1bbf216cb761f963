#pragma once
// The mould feature kinds, each described once: its names and texts, its project section, what
// it attaches to, the order it is cut in, its colours, and its parameters with every column the
// cards, the project and fixture files and the effective-value rule read. Plain data: what a kind
// does (placing, picking, previews, cutters, limits) is its entry in mould/FeatureKindOps.h.
//
// Adding a kind: an entry in FeatureKind and kKinds, its parameters in Param and kParams (and the
// members of MouldParameters), its record in Features.h, its operations entry, its tests.
#include <array>
#include <cstddef>
#include <span>

// In the order of the cards (and of the feature list).
enum class FeatureKind { Sprue, Runner, Gate, Vent, Ejector, Key, Channel };
constexpr size_t kFeatureKindCount = 7;
constexpr size_t KindIndex(FeatureKind kind) { return static_cast<size_t>(kind); }

// One entry per parameter, in the order of the table of parameters (the vents first): the order
// the project file writes and the fixture defaults apply in.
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
    KeyDiameter,
    KeyHeight,
    KeyClearance,
    ChannelDiameter,
    ChannelWall,
};
constexpr int kParamCount = 21;

// Lengths are shown in the display units, angles always in degrees.
enum class UnitKind { Length, Angle };

// What a typed number v becomes: v when v > 0, else the rule's fallback; v when v >= 0, else 0;
// v clamped to 0..45.
enum class ParamRule { Positive, NonNegative, Clamp45 };

struct ParamDescription {
    Param param;
    FeatureKind kind;
    // The card section the row sits in and the key of its type choice: "subRunner" for the gate
    // card's second section, otherwise the kind's card key.
    const char* section;
    const char* key;          // project file key
    const char* label;        // the card row's label
    UnitKind unit;
    const char* initialText;  // the card field's text when the window opens
    // What a project file without the key yields (MouldParameters' member default); not the
    // card's initial text, which may differ (the vent length: card "1.0", record 5).
    float recordDefault;
    ParamRule rule;
    float ruleFallback;  // a typed number failing a Positive rule gives this, in display units
    // Text that is no number gives this: millimetres, not converted, unless `textFallbackConverts`
    // (the vents), when it converts like a typed value.
    float textFallback;
    bool textFallbackConverts;
    bool savedInProject;    // the gate overrun is not part of a project file
    const char* fixtureKey;  // the key in the fixture's defaults section; nullptr: no fixture default
    // A parameter that came after project files were first written: a project writes it, with its
    // kind's other such parameters, only when one of them is not its record default, so that a file
    // that leaves them alone keeps its bytes (and reads them back as the defaults).
    bool writtenWhenUsed = false;
};

inline constexpr std::array<ParamDescription, kParamCount> kParams = {{
    // param, kind, section, key, label, unit, initial, record, rule, rule fallback, text fallback,
    // converts, saved, fixture key
    {Param::VentLength, FeatureKind::Vent, "vent", "ventLength", "Length:", UnitKind::Length, "1.0", 5.0f,
     ParamRule::Positive, 5.0f, 5.0f, true, true, "length"},
    {Param::VentWidth, FeatureKind::Vent, "vent", "ventWidth", "Width:", UnitKind::Length, "2.0", 2.0f,
     ParamRule::Positive, 2.0f, 2.0f, true, true, "width"},
    {Param::VentOverrunStart, FeatureKind::Vent, "vent", "ventOverrunStart", "Overrun (start):", UnitKind::Length,
     "0.5", 0.5f, ParamRule::Positive, 0.5f, 0.5f, true, true, "overrun_start"},
    {Param::VentOverrunEnd, FeatureKind::Vent, "vent", "ventOverrunEnd", "Overrun (end):", UnitKind::Length, "0.5",
     0.5f, ParamRule::Positive, 0.5f, 0.5f, true, true, "overrun_end"},
    {Param::SprueDiameter, FeatureKind::Sprue, "sprue", "sprueDiameter", "Diameter:", UnitKind::Length, "5.0", 5.0f,
     ParamRule::Positive, 5.0f, 5.0f, false, true, "diameter"},
    {Param::SprueDraftAngle, FeatureKind::Sprue, "sprue", "sprueDraftAngle", "Draft angle:", UnitKind::Angle, "1.0",
     1.0f, ParamRule::Clamp45, 0.0f, 1.0f, false, true, "draft_angle"},
    {Param::SprueColdSlugDepth, FeatureKind::Sprue, "sprue", "sprueColdSlugDepth", "Cold slug:", UnitKind::Length,
     "5.0", 5.0f, ParamRule::NonNegative, 0.0f, 5.0f, false, true, "cold_slug_length"},
    {Param::SprueLength, FeatureKind::Sprue, "sprue", "sprueLength", "Sprue length:", UnitKind::Length, "20.0", 20.0f,
     ParamRule::Positive, 20.0f, 20.0f, false, true, "length"},
    {Param::RunnerDiameter, FeatureKind::Runner, "runner", "runnerDiameter", "Diameter:", UnitKind::Length, "4.0", 5.0f,
     ParamRule::Positive, 5.0f, 5.0f, false, true, "diameter"},
    {Param::RunnerColdPlugDist, FeatureKind::Runner, "runner", "runnerColdPlugDist", "Cold slug length:",
     UnitKind::Length, "5.0", 5.0f, ParamRule::NonNegative, 0.0f, 5.0f, false, true, "cold_slug_length"},
    {Param::GateDiameter, FeatureKind::Gate, "gate", "gateDiameter", "Diameter:", UnitKind::Length, "3.0", 3.0f,
     ParamRule::NonNegative, 0.0f, 3.0f, false, true, "diameter"},
    {Param::GateDraftAngle, FeatureKind::Gate, "gate", "gateDraftAngle", "Draft angle:", UnitKind::Angle, "1.0", 1.0f,
     ParamRule::NonNegative, 0.0f, 1.0f, false, true, "draft_angle"},
    {Param::GateOverrun, FeatureKind::Gate, "gate", "gateOverrun", "Overrun:", UnitKind::Length, "0.0", 0.0f,
     ParamRule::NonNegative, 0.0f, 0.0f, false, false, nullptr},
    {Param::SubRunnerDiameter, FeatureKind::Gate, "subRunner", "subRunnerDiameter", "Diameter:", UnitKind::Length,
     "5.0", 5.0f, ParamRule::Positive, 5.0f, 5.0f, false, true, "diameter"},
    {Param::EjectorDiameter, FeatureKind::Ejector, "ejector", "ejectorDiameter", "Diameter:", UnitKind::Length, "3.0",
     3.0f, ParamRule::Positive, 3.0f, 3.0f, false, true, "diameter"},
    {Param::EjectorLength, FeatureKind::Ejector, "ejector", "ejectorLength", "Length:", UnitKind::Length, "25.0",
     25.0f, ParamRule::Positive, 25.0f, 25.0f, false, true, "length"},
    {Param::KeyDiameter, FeatureKind::Key, "key", "keyDiameter", "Diameter:", UnitKind::Length, "8.0", 8.0f,
     ParamRule::Positive, 8.0f, 8.0f, false, true, nullptr, true},
    {Param::KeyHeight, FeatureKind::Key, "key", "keyHeight", "Height:", UnitKind::Length, "4.0", 4.0f,
     ParamRule::Positive, 4.0f, 4.0f, false, true, nullptr, true},
    {Param::KeyClearance, FeatureKind::Key, "key", "keyClearance", "Clearance:", UnitKind::Length, "0.2", 0.2f,
     ParamRule::NonNegative, 0.0f, 0.2f, false, true, nullptr, true},
    {Param::ChannelDiameter, FeatureKind::Channel, "channel", "channelDiameter", "Diameter:", UnitKind::Length, "8.0",
     8.0f, ParamRule::Positive, 8.0f, 8.0f, false, true, nullptr, true},
    // The least steel between a channel and a cavity; its default follows the diameter (kFollowers).
    {Param::ChannelWall, FeatureKind::Channel, "channel", "channelWall", "Wall:", UnitKind::Length, "12.0", 12.0f,
     ParamRule::Positive, 12.0f, 12.0f, false, true, nullptr, true},
}};

// A parameter whose default is a multiple of another's: while it stands at that multiple, an
// edit of the other carries it along; a value set to anything else stays.
struct ParamFollower {
    Param param;
    Param leader;
    float factor;
};
inline constexpr ParamFollower kFollowers[] = {{Param::ChannelWall, Param::ChannelDiameter, 1.5f}};

constexpr const ParamDescription& DescriptionOf(Param param) { return kParams[static_cast<size_t>(param)]; }
constexpr float RecordDefault(Param param) { return DescriptionOf(param).recordDefault; }
constexpr bool IsLength(Param param) { return DescriptionOf(param).unit == UnitKind::Length; }

// What a kind's features hang on: they follow it when it moves, or are derived from it.
enum class Attachment {
    InjectionPoint,  // the fixture's chosen injection point (the sprue)
    SprueParting,    // the sprue's parting point (runners start there)
    PartingLine,     // a part's parting line, found by the snap (gates, vents); they follow the part
    PartSurface,     // a point on a part or on the runner network (ejectors; Auto Ejectors' pins follow)
    PartingPlane,    // a point of the block's parting face, inside its outline (registration keys)
    HalfBlock,       // a line through one half's block, given by points on its side faces (channels)
};

// A section of a kind's card: its type choice (one entry) and its number rows (the parameters
// whose `section` is this key).
struct CardSection {
    const char* key;        // "gate", "subRunner"; the key of the fixture's "<key>_defaults" section
    const char* typeLabel;  // "Gate type:"
    const char* typeEntry;  // "Tapered Cylinder"
    int rowsBottomBorder;   // pixels below the section's rows
};

struct Colour {
    float r, g, b;
};

struct FeatureKindInfo {
    FeatureKind kind;
    const char* name;      // "Gate": steps "Place Gate", "Remove Gate", "Edit Gate"
    const char* plural;    // "Gates": the card's title, the step "Clear Gates"
    const char* listName;  // the feature list's kind column: "Runner point"
    // The project file's section: "[gate.N]" per feature, or "[sprue]" for the one of a
    // single kind.
    const char* section;
    bool single;  // at most one per scene
    // The card: its type sections, in order (the first is the card's own).
    std::span<const CardSection> cardSections;
    // Placing: a pointer tool with a toggle button, or (the sprue) one action of a button.
    bool placeIsTool;
    bool snapsToPartingLine;  // the tips and hints name the parting-line snap
    const char* placeTip;     // the place button's tooltip, before the snap and the Escape key
    const char* placeHint;    // the status hint of the place tool, after "Place Gate: "
    // Edit of a single kind picks among the fixture's injection points and needs two of them.
    Attachment attachment;
    // Kinds whose derived fields or displays follow this kind's records (the gates follow the
    // runners and the sprue).
    std::span<const FeatureKind> dependents;
    // Generation cuts the kinds in rank order after the parts; the viewport draws markers and
    // meshes in the same order.
    int cutRank;
    const char* cutNoun;      // "gate": "cutting gate 1 of 2", the finished half's messages
    Colour colour;            // marker, path line and main mesh
    // What generation does with each half: every kind but one cuts the same tool from both halves;
    // a registration key adds its own solid to half A and cuts a pocket into half B.
    bool addsToHalfA = false;
};

namespace feature_kinds_detail {
inline constexpr CardSection kSprueSections[] = {{"sprue", "Sprue type:", "Cylinder", 10}};
inline constexpr CardSection kRunnerSections[] = {{"runner", "Runner type:", "Cylindrical", 10}};
inline constexpr CardSection kGateSections[] = {{"gate", "Gate type:", "Tapered Cylinder", 6},
                                                {"subRunner", "Sub-runner type:", "Cylinder", 10}};
inline constexpr CardSection kVentSections[] = {{"vent", "Vent type:", "Rectangular", 10}};
inline constexpr CardSection kEjectorSections[] = {{"ejector", "Ejector type:", "Cylindrical", 10}};
inline constexpr CardSection kKeySections[] = {{"key", "Key type:", "Cone Frustum", 10}};
inline constexpr CardSection kChannelSections[] = {{"channel", "Channel type:", "Drilled", 10}};
inline constexpr FeatureKind kSprueDependents[] = {FeatureKind::Runner, FeatureKind::Gate};
inline constexpr FeatureKind kRunnerDependents[] = {FeatureKind::Gate};
}  // namespace feature_kinds_detail

inline constexpr std::array<FeatureKindInfo, kFeatureKindCount> kKinds = {{
    {FeatureKind::Sprue, "Sprue", "Sprues", "Sprue", "sprue", true, feature_kinds_detail::kSprueSections, false, false,
     "Place the sprue at an injection point of the fixture", "", Attachment::InjectionPoint,
     feature_kinds_detail::kSprueDependents, 4, "sprue", {0.65f, 0.1f, 0.9f}},
    {FeatureKind::Runner, "Runner", "Runners", "Runner point", "runner", false, feature_kinds_detail::kRunnerSections,
     true, false, "Click on the parting plane to add runner points", "click on the parting plane to add a runner point",
     Attachment::SprueParting, feature_kinds_detail::kRunnerDependents, 1, "runner", {0.1f, 0.4f, 0.95f}},
    {FeatureKind::Gate, "Gate", "Gates", "Gate", "gate", false, feature_kinds_detail::kGateSections, true, true,
     "Click near a part's parting line to add a gate", "click near a part's parting line; a gate",
     Attachment::PartingLine, {}, 2, "gate", {1.0f, 0.85f, 0.1f}},
    {FeatureKind::Vent, "Vent", "Vents", "Vent", "vent", false, feature_kinds_detail::kVentSections, true, true,
     "Click near a part's parting line to add a vent", "click near a part's parting line; a vent",
     Attachment::PartingLine, {}, 0, "vent", {0.1f, 0.92f, 0.25f}},
    {FeatureKind::Ejector, "Ejector", "Ejectors", "Ejector", "ejector", false, feature_kinds_detail::kEjectorSections,
     true, false, "Click on a part to add an ejector pin under it", "click on a part to add an ejector pin",
     Attachment::PartSurface, {}, 3, "ejector", {0.2f, 0.85f, 0.95f}},
    {FeatureKind::Key, "Registration Key", "Registration Keys", "Registration key", "key", false,
     feature_kinds_detail::kKeySections, true, false, "Click on the parting plane to add a registration key",
     "click on the parting plane to add a registration key", Attachment::PartingPlane, {}, 5, "key",
     {1.0f, 0.55f, 0.15f}, true},
    {FeatureKind::Channel, "Channel", "Cooling Channels", "Channel", "channel", false,
     feature_kinds_detail::kChannelSections, true, false,
     "Click on a side face of a mould half, then on the opposite one, to drill a cooling channel",
     "click on a side face of a mould half, then on the opposite one", Attachment::HalfBlock, {}, 6, "channel",
     {0.95f, 0.45f, 0.1f}},
}};

constexpr const FeatureKindInfo& KindInfo(FeatureKind kind) { return kKinds[KindIndex(kind)]; }

// The kinds in generation's cutting order (vents, runners, gates, ejectors, the sprue, then the
// registration keys).
std::array<FeatureKind, kFeatureKindCount> KindsInCutOrder();

// The parameters of one kind, in table order.
std::span<const ParamDescription> ParamsOf(FeatureKind kind);

// The kind whose project section is `section` ("gate"); nullptr for none.
const FeatureKindInfo* KindOfSection(const char* section);
