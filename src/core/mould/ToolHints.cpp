/*
 * Composes the tooltips, status hints and position text shown for the main window's tools. Wording
 * for feature kinds comes from their KindInfo entries, completed by the snap phrase and the Esc
 * note where a kind's flags ask for them. ToolTipText is the entry point by label: it tries the
 * feature kinds, then the fixed tool names, then the automatic tools. Numbers go through one
 * formatter, so they look the same under every locale.
 */
#include "mould/ToolHints.h"

#include <charconv>
#include <cmath>

#include "mould/AutoTools.h"
#include "mould/FeatureKindOps.h"
#include "mould/FeaturePlacement.h"

namespace {

std::string Fixed(float value, int decimals) {
    // Room enough for the decimals used here: the largest float has 39 digits before the point,
    // and a sign, a point and three decimals bring that to 44 characters.
    char buffer[64];
    // -0.0 after rounding reads as 0.
    const double rounded = std::round(static_cast<double>(value) * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    // Fixed(-0.04f, 1) scales to -0.4, rounds to -0.0 and would print as "-0.0"; the comparison
    // with 0.0 holds for negative zero too, so plain "0.0" is printed.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0.0 ? 0.0 : rounded,
                                      std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("?");
}

}  // namespace

// The distance is read from the constant, so the tips and hints follow when it changes. The phrase
// starts with a verb, and callers put the subject or the preceding sentence before it.
std::string PartingSnapText() { return "snaps to the parting line within " + Fixed(kPartingSnapDistance, 0) + " mm"; }

std::string PlaceToolTip(FeatureKind kind) {
    const FeatureKindInfo& info = KindInfo(kind);
    std::string tip = info.placeTip;
    // The snap phrase has to come before the Esc note, which closes the tip in parentheses.
    if (info.snapsToPartingLine) tip += "; it " + PartingSnapText();
    if (info.placeIsTool) tip += " (Esc ends it)";
    return tip;
}

std::string PlaceToolHint(FeatureKind kind) {
    const FeatureKindInfo& info = KindInfo(kind);
    // The full stop is added at the end, after the optional snap phrase, so a kind's placeHint
    // must not bring its own.
    std::string hint = PlaceStepName(kind) + ": " + info.placeHint;
    if (info.snapsToPartingLine) hint.append(" ").append(PartingSnapText());
    return hint + ".";
}

std::string EditToolHint(FeatureKind kind) {
    return KindInfo(kind).snapsToPartingLine ? "Edit: drag a feature along the parting line; it " + PartingSnapText() + "."
                                             : std::string("Edit: drag a feature to move it.");
}

// The label is compared letter by letter, so a label reworded in the window must be reworded here
// as well, or its tooltip silently becomes empty.
std::string ToolTipText(const std::string& label) {
    const std::string esc = " (Esc ends it)";
    // Place buttons are matched through PlaceStepName, so a kind added to kKinds gets its tooltip
    // without a new line here.
    for (const FeatureKindInfo& info : kKinds)
        if (label == PlaceStepName(info.kind)) return PlaceToolTip(info.kind);
    if (label == "Move") return "Move the selected parts by an offset in millimetres (Enter: OK, Esc: Cancel)";
    if (label == "Rotate") return "Turn the selected parts about their middle, in degrees (Enter: OK, Esc: Cancel)";
    if (label == "Scale") return "Scale the selected parts about their middle (Enter: OK, Esc: Cancel)";
    if (label == "Center") return "Move the middle of the selected parts to the origin";
    if (label == "Seat on Parting Plane")
        return "Move the selected parts (all when none) up or down so that the parting plane meets each where no "
               "steel comes loose";
    if (label == "Auto Orient")
        return "Turn the selected parts (all when none) so that they pull from the mould with the least undercut, "
               "and seat them on the parting plane";
    if (label == "Pattern") return "Copy one selected part in a circle or a grid (Enter: OK, Esc: Cancel)";
    if (label == "Align Face") return "Lay a face of one part on a face of another" + esc;
    if (label == "Align Midplane") return "Centre a part on the midplane between two faces of another" + esc;
    if (label == "Arrange") return "Lay the parts out inside the mould block on the parting plane (A)";
    if (label == "Import Model") return "Add a part from a STEP, STL or OBJ file (Ctrl+I)";
    if (label == "Generate Mould")
        return "Cut the parts and features from both mould halves (Ctrl+G; Esc or Cancel stops it)";
    if (label == "Export") return "Write the generated mould halves as STEP or STL files (Ctrl+E)";
    // buttonTip can be null, and building a std::string from a null pointer is undefined, hence
    // the test before returning it.
    if (const AutoToolInfo* tool = AutoToolNamed(label); tool && tool->buttonTip) return tool->buttonTip;
    return {};
}

std::string PartingPlanePositionText(float x, float z, UnitSystem units) {
    // Three decimals in inches are steps of 0.0254 mm. Two would be steps of 0.254 mm, coarser
    // than the 0.1 mm of the metric text.
    if (units == UnitSystem::Imperial)
        return "X " + Fixed(x / kMillimetresPerInch, 3) + "  Z " + Fixed(z / kMillimetresPerInch, 3) + " in";
    return "X " + Fixed(x, 1) + "  Z " + Fixed(z, 1) + " mm";
}
