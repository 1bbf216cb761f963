#pragma once
// What the main window tells about its tools: the tooltip of each tool card and place button
// (with its keys), the status bar's hint for the current mode, and the pointer's place on the
// parting plane in the display unit.
#include <string>

#include "mould/MouldParameters.h"
#include "scene/ModelObject.h"

// The tooltip of a tool card or place button by its label ("Move", "Place Gate"); empty for a
// label without one.
std::string ToolTipText(const std::string& label);

// The status bar's hint for a mode: what a click does, the 8 mm snap of vents and gates to the
// parting line, that Escape leaves a tool, and that F frames the scene.
std::string ToolHintText(InteractionMode mode);

// "X 12.5  Z -3.0 mm" (one decimal) or "X 0.492  Z -0.118 in" (three decimals) for a point of the
// plane y = 0 given in millimetres.
std::string PartingPlanePositionText(float x, float z, UnitSystem units);
