#pragma once
// The viewport's tools: which one the pointer currently drives.

enum class InteractionMode {
    Idle,
    PlaceVent,
    PlaceRunner,
    PlaceGate,
    PlaceEjector,
    RemoveVent,
    RemoveRunner,
    RemoveGate,
    RemoveSprue,
    RemoveEjector,
    EditVent,
    EditRunner,
    EditGate,
    EditEjector,
    EditSprue,
    AlignFace,
    AlignMidplane,
};

// The preview slot of a feature placement mode (vent, runner, gate, ejector); -1 for other modes.
inline int PlacementSlot(InteractionMode m) {
    switch (m) {
        case InteractionMode::PlaceVent:
            return 0;
        case InteractionMode::PlaceRunner:
            return 1;
        case InteractionMode::PlaceGate:
            return 2;
        case InteractionMode::PlaceEjector:
            return 3;
        default:
            return -1;
    }
}
