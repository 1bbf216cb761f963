/*
 * Builds the texts that explain the tools: a tooltip looked up by a card's label, a status hint
 * chosen by the interaction mode, and the pointer's position with its unit. The functions keep no
 * state, so the same arguments give the same text. Shared fragments hold the snap distance and the
 * key hints, so tooltips and status hints cannot disagree about the distance.
 */
#include "mould/ToolHints.h"

#include <charconv>
#include <cmath>

#include "mould/FeaturePlacement.h"

namespace {

// Rounds by scaling first, so the sign of a vanishing result can be dropped: -0.04 with one
// decimal becomes -0.4, rounds to -0 and prints as 0.0.
std::string Fixed(float value, int decimals) {
    char buffer[64];
    // -0.0 after rounding reads as 0.
    const double rounded = std::round(static_cast<double>(value) * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    // to_chars ignores the locale, so the decimal separator is a point everywhere. A float has at
    // most 39 digits before it, so 64 characters are ample for the few decimals asked for here.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0.0 ? 0.0 : rounded,
                                      std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("?");
}

// Printed without decimals, so a snap distance that is not a whole number of millimetres would
// show rounded.
std::string SnapText() { return "snaps to the parting line within " + Fixed(kPartingSnapDistance, 0) + " mm"; }

const char* const kEscapeEnds = "Escape ends the tool.";
const char* const kFrame = "F frames the scene.";

}  // namespace

// The label is compared exactly, case included, so a card whose label is renamed loses its tooltip
// until the text here is changed as well.
std::string ToolTipText(const std::string& label) {
    const std::string esc = " (Esc ends it)";
    if (label == "Move") return "Move the selected parts by an offset in millimetres (Enter: OK, Esc: Cancel)";
    if (label == "Rotate") return "Turn the selected parts about their middle, in degrees (Enter: OK, Esc: Cancel)";
    if (label == "Scale") return "Scale the selected parts about their middle (Enter: OK, Esc: Cancel)";
    if (label == "Center") return "Move the middle of the selected parts to the origin";
    if (label == "Pattern") return "Copy one selected part in a circle or a grid (Enter: OK, Esc: Cancel)";
    if (label == "Align Face") return "Lay a face of one part on a face of another" + esc;
    if (label == "Align Midplane") return "Centre a part on the midplane between two faces of another" + esc;
    if (label == "Place Sprue") return "Place the sprue at an injection point of the fixture";
    if (label == "Place Runner") return "Click on the parting plane to add runner points" + esc;
    if (label == "Place Gate") return "Click near a part's parting line to add a gate; it " + SnapText() + esc;
    if (label == "Place Vent") return "Click near a part's parting line to add a vent; it " + SnapText() + esc;
    if (label == "Place Ejector") return "Click on a part to add an ejector pin under it" + esc;
    return {};
}

std::string ToolHintText(InteractionMode mode) {
    const std::string tail = std::string(" ") + kEscapeEnds + " " + kFrame;
    // There is no default case, so a compiler that warns about enum switches can point out a new
    // mode without a hint; until then such a mode gets the empty text below.
    switch (mode) {
        case InteractionMode::Idle:
            // Idle has no tool to end, so it takes the F hint alone and not the tail with Escape.
            return std::string("Click a part to select it, drag it to move it. ") + kFrame;
        case InteractionMode::PlaceVent:
            return "Place Vent: click near a part's parting line; a vent " + SnapText() + "." + tail;
        case InteractionMode::PlaceGate:
            return "Place Gate: click near a part's parting line; a gate " + SnapText() + "." + tail;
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
            // Vents and gates are the features held to the parting line, so their edit hint names
            // the snap and the one below does not.
            return "Edit: drag a feature along the parting line; it " + SnapText() + "." + tail;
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
    return {};
}

// Inches get three decimals because one would step by 2.54 mm; 12.5 mm reads as 0.492 in. A unit
// other than Imperial is shown in millimetres.
std::string PartingPlanePositionText(float x, float z, UnitSystem units) {
    if (units == UnitSystem::Imperial)
        return "X " + Fixed(x / kMillimetresPerInch, 3) + "  Z " + Fixed(z / kMillimetresPerInch, 3) + " in";
    return "X " + Fixed(x, 1) + "  Z " + Fixed(z, 1) + " mm";
}
