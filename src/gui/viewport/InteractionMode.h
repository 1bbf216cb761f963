#pragma once
// The viewport's tools: which one the pointer currently drives. A feature tool is a verb (place,
// remove, edit) and a feature kind of the table in records/FeatureKinds.h; the other tools are
// verbs alone.
#include "records/FeatureKinds.h"

enum class ToolVerb { Idle, Place, Remove, Edit, AlignFace, AlignMidplane };

struct InteractionMode {
    ToolVerb verb = ToolVerb::Idle;
    FeatureKind kind = FeatureKind::Sprue;  // of a feature tool; Sprue for the other tools

    static constexpr InteractionMode Of(ToolVerb verb, FeatureKind kind) { return {verb, kind}; }
    bool IsFeatureTool() const { return verb == ToolVerb::Place || verb == ToolVerb::Remove || verb == ToolVerb::Edit; }
    bool operator==(const InteractionMode&) const = default;

    // The tools by name.
    static const InteractionMode Idle, AlignFace, AlignMidplane;
    static const InteractionMode PlaceVent, PlaceRunner, PlaceGate, PlaceEjector;
    static const InteractionMode RemoveVent, RemoveRunner, RemoveGate, RemoveSprue, RemoveEjector;
    static const InteractionMode EditVent, EditRunner, EditGate, EditEjector, EditSprue;
};
inline constexpr InteractionMode InteractionMode::Idle{};
inline constexpr InteractionMode InteractionMode::AlignFace{ToolVerb::AlignFace};
inline constexpr InteractionMode InteractionMode::AlignMidplane{ToolVerb::AlignMidplane};
inline constexpr InteractionMode InteractionMode::PlaceVent = Of(ToolVerb::Place, FeatureKind::Vent);
inline constexpr InteractionMode InteractionMode::PlaceRunner = Of(ToolVerb::Place, FeatureKind::Runner);
inline constexpr InteractionMode InteractionMode::PlaceGate = Of(ToolVerb::Place, FeatureKind::Gate);
inline constexpr InteractionMode InteractionMode::PlaceEjector = Of(ToolVerb::Place, FeatureKind::Ejector);
inline constexpr InteractionMode InteractionMode::RemoveVent = Of(ToolVerb::Remove, FeatureKind::Vent);
inline constexpr InteractionMode InteractionMode::RemoveRunner = Of(ToolVerb::Remove, FeatureKind::Runner);
inline constexpr InteractionMode InteractionMode::RemoveGate = Of(ToolVerb::Remove, FeatureKind::Gate);
inline constexpr InteractionMode InteractionMode::RemoveSprue = Of(ToolVerb::Remove, FeatureKind::Sprue);
inline constexpr InteractionMode InteractionMode::RemoveEjector = Of(ToolVerb::Remove, FeatureKind::Ejector);
inline constexpr InteractionMode InteractionMode::EditVent = Of(ToolVerb::Edit, FeatureKind::Vent);
inline constexpr InteractionMode InteractionMode::EditRunner = Of(ToolVerb::Edit, FeatureKind::Runner);
inline constexpr InteractionMode InteractionMode::EditGate = Of(ToolVerb::Edit, FeatureKind::Gate);
inline constexpr InteractionMode InteractionMode::EditEjector = Of(ToolVerb::Edit, FeatureKind::Ejector);
inline constexpr InteractionMode InteractionMode::EditSprue = Of(ToolVerb::Edit, FeatureKind::Sprue);

// The placement preview of a feature placement tool: its kind's index; -1 for other tools.
inline int PlacementSlot(InteractionMode m) {
    return m.verb == ToolVerb::Place ? static_cast<int>(KindIndex(m.kind)) : -1;
}
