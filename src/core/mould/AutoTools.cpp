/*
 * Fills the table of the four automatic placements and finds its entries by name or by command
 * line option. Each entry runs through one template, which calls the placement and turns its own
 * result type into the common outcome, so the callers of the table need not know those types. The
 * entries must stand in the order of the AutoTool values, because AutoToolInfoOf indexes the table
 * by them.
 */
#include "mould/AutoTools.h"

#include <iterator>

#include "mould/AutoFeed.h"
#include "mould/CoolingChannels.h"
#include "mould/KeyPlacement.h"

namespace {

constexpr FeatureKind kFeedKinds[] = {FeatureKind::Sprue, FeatureKind::Runner, FeatureKind::Gate};
constexpr FeatureKind kEjectorKinds[] = {FeatureKind::Ejector};
constexpr FeatureKind kKeyKinds[] = {FeatureKind::Key};
constexpr FeatureKind kChannelKinds[] = {FeatureKind::Channel};

// A placement's own result as the table's outcome: it placed something when its count of placed
// records is above 0; a result without a refusal never refuses.
template <auto place, auto placedCount>
AutoToolOutcome Run(SceneDocument& document, const MouldParameters& parameters) {
    const auto result = place(document, parameters);
    AutoToolOutcome outcome{result.*placedCount > 0, result.status, {}};
    // Decided at compile time: AutoFeedResult has an outcome to pass on, while AutoEjectorResult
    // has none and leaves the default Status.
    if constexpr (requires { result.outcome; }) outcome.outcome = result.outcome;
    return outcome;
}

}  // namespace

// Auto Feed counts as placed by its sprues alone, whatever the number of runners and gates.
const std::array<AutoToolInfo, kAutoToolCount> kAutoTools = {{
    {AutoTool::Feed, "Auto Feed", kFeedKinds, "Place a sprue, runners and a gate for every part", "--feed", "feed",
     Run<AutoFeed, &AutoFeedResult::sprues>},
    {AutoTool::Ejectors, "Auto Ejectors", kEjectorKinds, "Place ejector pins under every part", "--ejectors",
     "ejectors", Run<AutoEjectors, &AutoEjectorResult::ejectors>},
    {AutoTool::Keys, "Auto Keys", kKeyKinds, nullptr, "--keys", "keys", Run<AutoKeys, &AutoKeysResult::keys>},
    {AutoTool::Cooling, "Auto Cooling", kChannelKinds, nullptr, "--cooling", "cooling",
     Run<AutoCooling, &AutoCoolingResult::channels>},
}};

const AutoToolInfo* AutoToolNamed(const std::string& name) {
    for (const AutoToolInfo& info : kAutoTools)
        if (name == info.name) return &info;
    return nullptr;
}

const AutoToolInfo* AutoToolOfOption(const std::string& option) {
    for (const AutoToolInfo& info : kAutoTools)
        if (option == info.option) return &info;
    return nullptr;
}
