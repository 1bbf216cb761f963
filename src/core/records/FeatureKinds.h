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
#include <string>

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

// How the viewport draws one group of a kind's preview meshes (the runners' segments, their
// cold plugs) and one of its path overlays; the kind's display operation builds them in order.
struct MeshStyle {
    Colour colour;
    float alpha;
};
struct LineStyle {
    float width;
    Colour colour;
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
    // A left drag in the kind's place and remove tools turns the view; the ejector tools keep the
    // button for their clicks.
    bool leftDragTurnsView;
    const char* placeTip;     // the place button's tooltip, before the snap and the Escape key
    const char* placeHint;    // the status hint of the place tool, after "Place Gate: "
    // What it hangs on. The Edit tool of a kind on the injection point chooses another of the
    // fixture's points (it needs two); the others drag the picked record.
    Attachment attachment;
    // Kinds whose derived fields or displays follow this kind's records (the gates follow the
    // runners and the sprue).
    std::span<const FeatureKind> dependents;
    // Generation cuts the kinds in rank order after the parts; the viewport draws markers and
    // meshes in the same order.
    int cutRank;
    const char* cutNoun;      // "gate": "cutting gate 1 of 2", the finished half's messages
    bool cutTogether;         // many small tools apart: one kernel run for all on the default path
    Colour colour;            // the markers
    float markerScale;        // of the markers (a single kind's is drawn larger)
    std::span<const MeshStyle> meshStyles;
    std::span<const LineStyle> lineStyles;
    // What generation does with each half: every kind but one cuts the same tool from both halves;
    // a registration key adds its own solid to half A and cuts a pocket into half B.
    bool addsToHalfA = false;
    // The melt flows through it (the feed system: sprue, runners, gates); Auto Ejectors keeps its
    // pins clear of these, the shot report holds their cutters.
    bool feeds = false;
    // Its records run to the fixture's parting outline (the vents), so Change Fixture removes them.
    bool goesWithFixture = false;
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
inline constexpr Colour kSprue{0.65f, 0.1f, 0.9f}, kRunner{0.1f, 0.4f, 0.95f}, kGate{1.0f, 0.85f, 0.1f},
    kVent{0.1f, 0.92f, 0.25f}, kEjector{0.2f, 0.85f, 0.95f}, kKey{1.0f, 0.55f, 0.15f}, kChannel{0.95f, 0.45f, 0.1f};
// Body and cold slug; segments and cold plugs; gates and sub-runners; bars; pins; keys; channels.
inline constexpr MeshStyle kSprueMeshes[] = {{kSprue, 0.55f}, {kSprue, 0.55f}};
inline constexpr MeshStyle kRunnerMeshes[] = {{kRunner, 0.55f}, {{0.08f, 0.28f, 0.7f}, 0.45f}};
inline constexpr MeshStyle kGateMeshes[] = {{kGate, 0.55f}, {{0.8f, 0.65f, 0.05f}, 0.45f}};
inline constexpr MeshStyle kVentMeshes[] = {{{0.2f, 0.85f, 0.35f}, 0.55f}};
inline constexpr MeshStyle kEjectorMeshes[] = {{kEjector, 0.55f}};
inline constexpr MeshStyle kKeyMeshes[] = {{kKey, 0.55f}};
inline constexpr MeshStyle kChannelMeshes[] = {{kChannel, 0.55f}};
// Path and circle; runner paths; gate links; vent paths and footprints.
inline constexpr LineStyle kSprueLines[] = {{2.5f, kSprue}, {2.0f, kSprue}};
inline constexpr LineStyle kRunnerLines[] = {{2.5f, kRunner}};
inline constexpr LineStyle kGateLines[] = {{2.5f, kGate}};
inline constexpr LineStyle kVentLines[] = {{2.0f, kVent}, {2.0f, {0.6f, 1.0f, 0.2f}}};
}  // namespace feature_kinds_detail

inline constexpr std::array<FeatureKindInfo, kFeatureKindCount> kKinds = {{
    {.kind = FeatureKind::Sprue,
     .name = "Sprue",
     .plural = "Sprues",
     .listName = "Sprue",
     .section = "sprue",
     .single = true,
     .cardSections = feature_kinds_detail::kSprueSections,
     .placeIsTool = false,
     .snapsToPartingLine = false,
     .leftDragTurnsView = true,
     .placeTip = "Place the sprue at an injection point of the fixture",
     .placeHint = "",
     .attachment = Attachment::InjectionPoint,
     .dependents = feature_kinds_detail::kSprueDependents,
     .cutRank = 4,
     .cutNoun = "sprue",
     .cutTogether = false,
     .colour = feature_kinds_detail::kSprue,
     .markerScale = 2.25f,
     .meshStyles = feature_kinds_detail::kSprueMeshes,
     .lineStyles = feature_kinds_detail::kSprueLines,
     .feeds = true},
    {.kind = FeatureKind::Runner,
     .name = "Runner",
     .plural = "Runners",
     .listName = "Runner point",
     .section = "runner",
     .single = false,
     .cardSections = feature_kinds_detail::kRunnerSections,
     .placeIsTool = true,
     .snapsToPartingLine = false,
     .leftDragTurnsView = true,
     .placeTip = "Click on the parting plane to add runner points",
     .placeHint = "click on the parting plane to add a runner point",
     .attachment = Attachment::SprueParting,
     .dependents = feature_kinds_detail::kRunnerDependents,
     .cutRank = 1,
     .cutNoun = "runner",
     .cutTogether = false,
     .colour = feature_kinds_detail::kRunner,
     .markerScale = 1.5f,
     .meshStyles = feature_kinds_detail::kRunnerMeshes,
     .lineStyles = feature_kinds_detail::kRunnerLines,
     .feeds = true},
    {.kind = FeatureKind::Gate,
     .name = "Gate",
     .plural = "Gates",
     .listName = "Gate",
     .section = "gate",
     .single = false,
     .cardSections = feature_kinds_detail::kGateSections,
     .placeIsTool = true,
     .snapsToPartingLine = true,
     .leftDragTurnsView = true,
     .placeTip = "Click near a part's parting line to add a gate",
     .placeHint = "click near a part's parting line; a gate",
     .attachment = Attachment::PartingLine,
     .dependents = {},
     .cutRank = 2,
     .cutNoun = "gate",
     .cutTogether = false,
     .colour = feature_kinds_detail::kGate,
     .markerScale = 1.5f,
     .meshStyles = feature_kinds_detail::kGateMeshes,
     .lineStyles = feature_kinds_detail::kGateLines,
     .feeds = true},
    {.kind = FeatureKind::Vent,
     .name = "Vent",
     .plural = "Vents",
     .listName = "Vent",
     .section = "vent",
     .single = false,
     .cardSections = feature_kinds_detail::kVentSections,
     .placeIsTool = true,
     .snapsToPartingLine = true,
     .leftDragTurnsView = true,
     .placeTip = "Click near a part's parting line to add a vent",
     .placeHint = "click near a part's parting line; a vent",
     .attachment = Attachment::PartingLine,
     .dependents = {},
     .cutRank = 0,
     .cutNoun = "vent",
     .cutTogether = true,
     .colour = feature_kinds_detail::kVent,
     .markerScale = 1.5f,
     .meshStyles = feature_kinds_detail::kVentMeshes,
     .lineStyles = feature_kinds_detail::kVentLines,
     .goesWithFixture = true},
    {.kind = FeatureKind::Ejector,
     .name = "Ejector",
     .plural = "Ejectors",
     .listName = "Ejector",
     .section = "ejector",
     .single = false,
     .cardSections = feature_kinds_detail::kEjectorSections,
     .placeIsTool = true,
     .snapsToPartingLine = false,
     .leftDragTurnsView = false,
     .placeTip = "Click on a part to add an ejector pin under it",
     .placeHint = "click on a part to add an ejector pin",
     .attachment = Attachment::PartSurface,
     .dependents = {},
     .cutRank = 3,
     .cutNoun = "ejector",
     .cutTogether = true,
     .colour = feature_kinds_detail::kEjector,
     .markerScale = 1.5f,
     .meshStyles = feature_kinds_detail::kEjectorMeshes,
     .lineStyles = {}},
    {.kind = FeatureKind::Key,
     .name = "Registration Key",
     .plural = "Registration Keys",
     .listName = "Registration key",
     .section = "key",
     .single = false,
     .cardSections = feature_kinds_detail::kKeySections,
     .placeIsTool = true,
     .snapsToPartingLine = false,
     .leftDragTurnsView = true,
     .placeTip = "Click on the parting plane to add a registration key",
     .placeHint = "click on the parting plane to add a registration key",
     .attachment = Attachment::PartingPlane,
     .dependents = {},
     .cutRank = 5,
     .cutNoun = "key",
     .cutTogether = false,
     .colour = feature_kinds_detail::kKey,
     .markerScale = 1.5f,
     .meshStyles = feature_kinds_detail::kKeyMeshes,
     .lineStyles = {},
     .addsToHalfA = true},
    {.kind = FeatureKind::Channel,
     .name = "Channel",
     .plural = "Cooling Channels",
     .listName = "Channel",
     .section = "channel",
     .single = false,
     .cardSections = feature_kinds_detail::kChannelSections,
     .placeIsTool = true,
     .snapsToPartingLine = false,
     .leftDragTurnsView = true,
     .placeTip = "Click on a side face of a mould half, then on the opposite one, to drill a cooling channel",
     .placeHint = "click on a side face of a mould half, then on the opposite one",
     .attachment = Attachment::HalfBlock,
     .dependents = {},
     .cutRank = 6,
     .cutNoun = "channel",
     .cutTogether = false,
     .colour = feature_kinds_detail::kChannel,
     .markerScale = 1.5f,
     .meshStyles = feature_kinds_detail::kChannelMeshes,
     .lineStyles = {}},
}};

constexpr const FeatureKindInfo& KindInfo(FeatureKind kind) { return kKinds[KindIndex(kind)]; }

// The path overlays of all kinds in one list, kind after kind in table order: the first of a
// kind's, and how many there are.
constexpr size_t FirstLineOf(FeatureKind kind) {
    size_t first = 0;
    for (size_t k = 0; k < KindIndex(kind); ++k) first += kKinds[k].lineStyles.size();
    return first;
}
inline constexpr size_t kFeatureLineCount =
    FirstLineOf(kKinds.back().kind) + kKinds.back().lineStyles.size();

// The kinds in generation's cutting order (vents, runners, gates, ejectors, the sprue, then the
// registration keys).
std::array<FeatureKind, kFeatureKindCount> KindsInCutOrder();

// The parameters of one kind, in table order.
std::span<const ParamDescription> ParamsOf(FeatureKind kind);

// The kind whose project section is `section` ("gate"), whose cut noun is `noun`; nullptr for none.
const FeatureKindInfo* KindOfSection(const char* section);
const FeatureKindInfo* KindOfCutNoun(const std::string& noun);
