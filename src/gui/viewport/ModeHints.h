#pragma once
// The status bar's hint for the viewport's current tool.
#include <string>

#include "viewport/InteractionMode.h"

// What a click does in `mode`, the 8 mm snap of vents and gates to the parting line, that Escape
// leaves a tool, and that F frames the scene.
std::string ToolHintText(InteractionMode mode);
