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

AutoToolOutcome RunFeed(SceneDocument& document, const MouldParameters& parameters) {
    const AutoFeedResult result = AutoFeed(document, parameters);
    return {result.sprues > 0, result.status, result.outcome};
}
AutoToolOutcome RunEjectors(SceneDocument& document, const MouldParameters& parameters) {
    const AutoEjectorResult result = AutoEjectors(document, parameters);
    return {result.ejectors > 0, result.status, {}};
}
AutoToolOutcome RunKeys(SceneDocument& document, const MouldParameters& parameters) {
    const AutoKeysResult result = AutoKeys(document, parameters);
    return {result.keys > 0, result.status, result.outcome};
}
AutoToolOutcome RunCooling(SceneDocument& document, const MouldParameters& parameters) {
    const AutoCoolingResult result = AutoCooling(document, parameters);
    return {result.channels > 0, result.status, {}};
}

}  // namespace

const std::array<AutoToolInfo, kAutoToolCount> kAutoTools = {{
    {AutoTool::Feed, "Auto Feed", kFeedKinds, "Place a sprue, runners and a gate for every part", "--feed", "feed",
     RunFeed},
    {AutoTool::Ejectors, "Auto Ejectors", kEjectorKinds, "Place ejector pins under every part", "--ejectors",
     "ejectors", RunEjectors},
    {AutoTool::Keys, "Auto Keys", kKeyKinds, nullptr, "--keys", "keys", RunKeys},
    {AutoTool::Cooling, "Auto Cooling", kChannelKinds, nullptr, "--cooling", "cooling", RunCooling},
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
