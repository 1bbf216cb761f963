#pragma once
// What the main window tells about its tools: the tooltip of each tool card and place button
// (with its keys), the phrases of the status bar's hints (the hint per viewport mode is
// viewport/ModeHints.h), and the pointer's place on the parting plane in the display unit.
#include <string>

#include "records/MouldParameters.h"
#include "records/FeatureKinds.h"
#include "records/ModelObject.h"

// The tooltip of a tool card or place button by its label ("Move", "Place Gate"); empty for a
// label without one.
std::string ToolTipText(const std::string& label);

// The place button's tooltip of a kind ("Click near a part's parting line to add a gate; it snaps
// ... (Esc ends it)"), the status hint of its place tool ("Place Gate: click near ...") and of its
// edit tool (the parting-line kinds are dragged along the line).
std::string PlaceToolTip(FeatureKind kind);
std::string PlaceToolHint(FeatureKind kind);
std::string EditToolHint(FeatureKind kind);

// "snaps to the parting line within 8 mm": the snap of vents and gates, in the tips and hints.
std::string PartingSnapText();
constexpr const char* kEscapeEndsTool = "Escape ends the tool.";
constexpr const char* kFrameSceneKey = "F frames the scene.";

// "X 12.5  Z -3.0 mm" (one decimal) or "X 0.492  Z -0.118 in" (three decimals) for a point of the
// plane y = 0 given in millimetres.
std::string PartingPlanePositionText(float x, float z, UnitSystem units);
