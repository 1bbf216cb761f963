/*
 * Turns the current tool into one line of help with a switch over the mode, joining fixed
 * sentences to text from mould/ToolHints.h. Modes whose clicks act alike share a sentence: the
 * five removals have one, while the edits split into those that snap to the parting line (vent,
 * gate) and those that do not.
 */
#include "viewport/ModeHints.h"

#include "mould/ToolHints.h"

std::string ToolHintText(InteractionMode mode) {
    // The leading space separates this from the tool sentence, which ends in a full stop. Idle
    // adds only the frame key, as it has no tool for Escape to end.
    const std::string tail = std::string(" ") + kEscapeEndsTool + " " + kFrameSceneKey;
    switch (mode) {
        case InteractionMode::Idle:
            return std::string("Click a part to select it, drag it to move it. ") + kFrameSceneKey;
        case InteractionMode::PlaceVent:
            return "Place Vent: click near a part's parting line; a vent " + PartingSnapText() + "." + tail;
        case InteractionMode::PlaceGate:
            return "Place Gate: click near a part's parting line; a gate " + PartingSnapText() + "." + tail;
        case InteractionMode::PlaceRunner:
            return "Place Runner: click on the parting plane to add a runner point." + tail;
        case InteractionMode::PlaceEjector:
            return "Place Ejector: click on a part to add an ejector pin." + tail;
        case InteractionMode::RemoveVent:
        case InteractionMode::RemoveRunner:
        case InteractionMode::RemoveGate:
        case InteractionMode::RemoveSprue:
        case InteractionMode::RemoveEjector:
            return "Remove: click a feature to remove it." + tail;
        case InteractionMode::EditVent:
        case InteractionMode::EditGate:
            return "Edit: drag a feature along the parting line; it " + PartingSnapText() + "." + tail;
        case InteractionMode::EditRunner:
        case InteractionMode::EditEjector:
        case InteractionMode::EditSprue:
            return "Edit: drag a feature to move it." + tail;
        case InteractionMode::AlignFace:
            return "Align Face: click a face of the part to move, then the face to lay it on." + tail;
        case InteractionMode::AlignMidplane:
            return "Align Midplane: click two faces of the reference part, then the part to centre; right click "
                   "starts again." +
                   tail;
    }
    // Without a default case a compiler can warn about an unhandled new mode; a value outside the
    // enumerators gives an empty hint.
    return {};
}
