/*
 * Checks at compile time that the parameter and kind tables are laid out as their lookups expect,
 * and answers queries on them by linear search. Results point into the constant tables, so they
 * stay valid for the whole run.
 */
#include "records/FeatureKinds.h"

#include <algorithm>
#include <cstring>

namespace {

// Each kind's parameters lie together in the table, so that a kind's rows are one span.
constexpr bool ParamsGroupedByKind() {
    for (size_t i = 0; i < kParams.size(); ++i) {
        if (kParams[i].param != static_cast<Param>(i)) return false;
        // Row i + 1 can't break a group, so the search starts at i + 2: in gate, gate, sprue,
        // gate, the last row matches the first but not its predecessor, and the check fails.
        for (size_t j = i + 2; j < kParams.size(); ++j)
            if (kParams[j].kind == kParams[i].kind && kParams[j - 1].kind != kParams[i].kind) return false;
    }
    return true;
}
static_assert(ParamsGroupedByKind(), "kParams: one row per Param in enum order, each kind's rows together");

constexpr bool KindsInEnumOrder() {
    for (size_t i = 0; i < kKinds.size(); ++i)
        if (KindIndex(kKinds[i].kind) != i) return false;
    return true;
}
static_assert(KindsInEnumOrder(), "kKinds: one entry per FeatureKind in enum order");

}  // namespace

// Ranks 4, 1, 2, 0, 3, 5, 6 in table order give vent, runner, gate, ejector, sprue, key, channel.
std::array<FeatureKind, kFeatureKindCount> KindsInCutOrder() {
    std::array<FeatureKind, kFeatureKindCount> order{};
    for (size_t i = 0; i < kKinds.size(); ++i) order[i] = kKinds[i].kind;
    std::stable_sort(order.begin(), order.end(),
                     [](FeatureKind a, FeatureKind b) { return KindInfo(a).cutRank < KindInfo(b).cutRank; });
    return order;
}

// For the gate the span covers rows 10 to 13, sub-runner diameter included; a kind without rows
// would give an empty span.
std::span<const ParamDescription> ParamsOf(FeatureKind kind) {
    const auto first = std::find_if(kParams.begin(), kParams.end(),
                                    [kind](const ParamDescription& p) { return p.kind == kind; });
    auto last = first;
    while (last != kParams.end() && last->kind == kind) ++last;
    return {first, last};
}

const FeatureKindInfo* KindOfSection(const char* section) {
    for (const FeatureKindInfo& info : kKinds)
        if (std::strcmp(info.section, section) == 0) return &info;
    return nullptr;
}

const FeatureKindInfo* KindOfCutNoun(const std::string& noun) {
    for (const FeatureKindInfo& info : kKinds)
        if (noun == info.cutNoun) return &info;
    return nullptr;
}
