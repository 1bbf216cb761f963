#pragma once
// The automatic placements (Auto Feed, Auto Ejectors, Auto Keys, Auto Cooling), each described
// once: its name (the Mould menu's item and the undo step), the kinds it places, the button tip of
// the ones on the Auto Feed card, its option and output line in `arrange`, and the run. The menu,
// the card, the undo steps and the command line loop over the table.
#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "records/FeatureKinds.h"
#include "records/MouldParameters.h"
#include "settings/Error.h"

struct SceneDocument;

// In the order of the Mould menu and of the runs of `arrange` (the keys keep clear of the feed and
// the pins, the channels of all of them).
enum class AutoTool { Feed, Ejectors, Keys, Cooling };
constexpr size_t kAutoToolCount = 4;

// What a run did.
struct AutoToolOutcome {
    bool placed = false;  // it placed something: the run is one step, else none
    std::string status;   // the line the window shows after it
    Status outcome;       // failed: nothing could be placed for a fault of the input; `arrange` stops with it
};

struct AutoToolInfo {
    AutoTool tool;
    const char* name;                     // "Auto Feed"
    std::span<const FeatureKind> places;  // the kinds of the records it adds
    const char* buttonTip;                // its button's tooltip on the Auto Feed card; nullptr: no button
    const char* option;                   // "--feed"
    const char* outputLabel;              // "feed": the line `arrange` prints its status on
    AutoToolOutcome (*run)(SceneDocument& document, const MouldParameters& parameters);
};

extern const std::array<AutoToolInfo, kAutoToolCount> kAutoTools;

inline const AutoToolInfo& AutoToolInfoOf(AutoTool tool) { return kAutoTools[static_cast<size_t>(tool)]; }
// The tool whose name or option this is; nullptr for none.
const AutoToolInfo* AutoToolNamed(const std::string& name);
const AutoToolInfo* AutoToolOfOption(const std::string& option);
