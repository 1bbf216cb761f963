#include "mould/FeatureKindOps.h"

#include <iterator>

#include "mould/CoolingChannels.h"
#include "mould/FeatureGeometry.h"
#include "mould/FeaturePlacement.h"
#include "mould/GeometryLimits.h"
#include "mould/RegistrationKeys.h"

namespace {

template <class T>
void EraseAt(std::vector<T>& list, size_t index) {
    if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

Vec3 At(float x, float y, float z) { return {x, y, z}; }

constexpr float kPick = kFeaturePickTolerance;

const FeatureKindOps kOps[] = {
    {FeatureKind::Sprue, [](const FeatureSet& f) -> size_t { return f.sprue.hasSprue ? 1 : 0; },
     [](const FeatureSet& f, size_t) { return At(f.sprue.worldPosX, f.sprue.worldPosY, f.sprue.worldPosZ); },
     [](const FeatureSet&, size_t) { return -1; },
     // Removing the sprue keeps the numbers it was placed with; only its presence, its parting
     // point and direct injection go.
     [](FeatureSet& f, size_t) {
         f.sprue.hasSprue = false;
         f.sprue.hasPartingPoint = false;
         f.sprue.isDirectInjection = false;
     },
     [](FeatureSet& f) {
         f.sprue.hasSprue = false;
         f.sprue.hasPartingPoint = false;
         f.sprue.isDirectInjection = false;
     },
     nullptr, kSpruePickTolerance, true,
     [](const FeatureSet& f, size_t, const MouldParameters&) { return SprueProblem(f.sprue); },
     nullptr},
    {FeatureKind::Runner, [](const FeatureSet& f) { return f.runnerPoints.size(); },
     [](const FeatureSet& f, size_t i) {
         const RunnerPoint& r = f.runnerPoints[i];
         return At(r.pointX, r.pointY, r.pointZ);
     },
     [](const FeatureSet&, size_t) { return -1; }, [](FeatureSet& f, size_t i) { EraseAt(f.runnerPoints, i); },
     [](FeatureSet& f) { f.runnerPoints.clear(); }, nullptr, kPick, false,
     [](const FeatureSet& f, size_t i, const MouldParameters& p) {
         return RunnerProblem(f.sprue, f.runnerPoints[i], p);
     },
     nullptr},
    {FeatureKind::Gate, [](const FeatureSet& f) { return f.gates.size(); },
     [](const FeatureSet& f, size_t i) { return At(f.gates[i].posX, f.gates[i].posY, f.gates[i].posZ); },
     [](const FeatureSet& f, size_t i) { return f.gates[i].parentIndex; },
     [](FeatureSet& f, size_t i) { EraseAt(f.gates, i); }, [](FeatureSet& f) { f.gates.clear(); },
     [](FeatureSet& f) { RebuildGateAttachPoints(f); }, kPick, false,
     [](const FeatureSet& f, size_t i, const MouldParameters& p) { return GateProblem(f.gates[i], p); },
     nullptr},
    {FeatureKind::Vent, [](const FeatureSet& f) { return f.vents.size(); },
     [](const FeatureSet& f, size_t i) { return At(f.vents[i].posX, f.vents[i].posY, f.vents[i].posZ); },
     [](const FeatureSet& f, size_t i) { return f.vents[i].parentIndex; },
     [](FeatureSet& f, size_t i) { EraseAt(f.vents, i); }, [](FeatureSet& f) { f.vents.clear(); }, nullptr, kPick,
     false, [](const FeatureSet& f, size_t i, const MouldParameters&) { return VentProblem(f.vents[i]); },
     nullptr},
    {FeatureKind::Ejector, [](const FeatureSet& f) { return f.ejectors.size(); },
     [](const FeatureSet& f, size_t i) { return At(f.ejectors[i].posX, f.ejectors[i].posY, f.ejectors[i].posZ); },
     [](const FeatureSet& f, size_t i) { return f.ejectors[i].parentIndex; },
     [](FeatureSet& f, size_t i) { EraseAt(f.ejectors, i); }, [](FeatureSet& f) { f.ejectors.clear(); }, nullptr,
     kPick, false,
     [](const FeatureSet& f, size_t i, const MouldParameters& p) { return EjectorProblem(f.ejectors[i], p); },
     nullptr},
    {FeatureKind::Key, [](const FeatureSet& f) { return f.keys.size(); },
     [](const FeatureSet& f, size_t i) { return At(f.keys[i].posX, 0.0f, f.keys[i].posZ); },
     [](const FeatureSet&, size_t) { return -1; }, [](FeatureSet& f, size_t i) { EraseAt(f.keys, i); },
     [](FeatureSet& f) { f.keys.clear(); }, nullptr, kPick, false,
     [](const FeatureSet& f, size_t i, const MouldParameters& p) { return KeyProblem(f.keys[i], p); },
     nullptr},
    {FeatureKind::Channel, [](const FeatureSet& f) { return f.channels.size(); },
     [](const FeatureSet& f, size_t i) {
         const Channel& c = f.channels[i];
         return At((c.startX + c.endX) / 2.0f, (c.startY + c.endY) / 2.0f, (c.startZ + c.endZ) / 2.0f);
     },
     [](const FeatureSet&, size_t) { return -1; }, [](FeatureSet& f, size_t i) { EraseAt(f.channels, i); },
     [](FeatureSet& f) { f.channels.clear(); }, nullptr, kPick, false,
     [](const FeatureSet& f, size_t i, const MouldParameters&) { return ChannelProblem(f.channels[i]); },
     [](const FeatureSet& f, size_t i, const Ray& ray) { return RaySegmentDistance(f.channels[i], ray); }},
};
static_assert(std::size(kOps) == kFeatureKindCount, "one operations entry per feature kind");

}  // namespace

const FeatureKindOps& OpsOf(FeatureKind kind) { return kOps[KindIndex(kind)]; }

void RebuildDependents(FeatureSet& features, FeatureKind kind) {
    for (FeatureKind dependent : KindInfo(kind).dependents)
        if (OpsOf(dependent).rebuildDerived) OpsOf(dependent).rebuildDerived(features);
}

std::string PlaceStepName(FeatureKind kind) { return std::string("Place ") + KindInfo(kind).name; }
std::string RemoveStepName(FeatureKind kind) { return std::string("Remove ") + KindInfo(kind).name; }
std::string EditStepName(FeatureKind kind) { return std::string("Edit ") + KindInfo(kind).name; }
// Clearing the one record of a single kind removes it.
std::string ClearStepName(FeatureKind kind) {
    return KindInfo(kind).single ? RemoveStepName(kind) : std::string("Clear ") + KindInfo(kind).plural;
}
