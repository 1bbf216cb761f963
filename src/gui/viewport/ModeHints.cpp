/*
 * Builds the hint from the tool's verb, leaving the wording of Place and Edit to the feature kind
 * and adding the shared key hints.
 */
#include "viewport/ModeHints.h"

#include "mould/ToolHints.h"

std::string ToolHintText(InteractionMode mode) {
    // The leading space separates the tail from the sentence before it. Idle does not use the
    // tail, as there is no tool for Escape to end.
    const std::string tail = std::string(" ") + kEscapeEndsTool + " " + kFrameSceneKey;
    switch (mode.verb) {
        case ToolVerb::Idle:
            return std::string("Click a part to select it, drag it to move it. ") + kFrameSceneKey;
        case ToolVerb::Place:
            return PlaceToolHint(mode.kind) + tail;
        case ToolVerb::Remove:
            return "Remove: click a feature to remove it." + tail;
        case ToolVerb::Edit:
            return EditToolHint(mode.kind) + tail;
        case ToolVerb::AlignFace:
            return "Align Face: click a face of the part to move, then the face to lay it on." + tail;
        case ToolVerb::AlignMidplane:
            return "Align Midplane: click two faces of the reference part, then the part to centre; right click "
                   "starts again." +
                   tail;
    }
    // Reached only if verb holds a value outside the enumerators.
    return {};
}
