/*
 * Gives each kind of feature one row of functions in kOps, through which other code can count,
 * place, move, draw, check and cut features without knowing their kinds. OpsOf finds a row by the
 * kind's index, so the rows must stand in the order of those indices. A null entry means that the
 * kind takes no part in that operation, and callers have to test for it, as ForgetPart,
 * CopyPartFeatures and RebuildDependents do. The rows lead to the functions above them, which hand
 * the records to the mesh, cutter and placement code. Meshes, cutters and keep-outs are made
 * afresh from the document on each call; no state is kept here.
 */
#include "mould/FeatureKindOps.h"

#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "mould/CoolingChannels.h"
#include "records/HalfSlots.h"
#include "mould/Cutters.h"
#include "mould/FeatureGeometry.h"
#include "mould/FeatureMeshes.h"
#include "mould/FeedGeometry.h"
#include "mould/GeometryLimits.h"
#include "mould/KeyPlacement.h"
#include "mould/RegistrationKeys.h"

namespace {

template <class T>
void EraseAt(std::vector<T>& list, size_t index) {
    // An index past the end removes nothing.
    if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

Vec3 At(float x, float y, float z) { return {x, y, z}; }

// Removes the records of part `model` and renumbers those of later parts.
template <class T>
void ForgetPartIn(std::vector<T>& records, int model) {
    // Runs backwards so that an erase only shifts records already dealt with. Removing part 1 from
    // parents {0, 1, 2} first renumbers the 2 to 1, then erases the old 1, and leaves {0, 1};
    // records of no part (-1) match neither test.
    for (size_t i = records.size(); i-- > 0;) {
        if (records[i].parentIndex == model)
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        else if (records[i].parentIndex > model)
            --records[i].parentIndex;
    }
}

// Copies the records of part `source` onto each part of `targets`: their stored fields, on the new
// part (the derived ones are rebuilt where they land).
template <class T>
void CopyToPartsIn(std::vector<T>& records, int source, const std::vector<int>& targets) {
    // The source's records are gathered before anything is added: appending may move the list's
    // storage, and the copies must not be taken for further sources. If the source itself is among
    // the targets, its records are doubled.
    std::vector<T> from;
    for (const T& r : records)
        if (r.parentIndex == source) from.push_back(StoredFields(r));
    for (int target : targets)
        for (T copy : from) {
            // Only the parent changes here, so the copy has no world position of its own on the
            // new part until followPart has run for it.
            copy.parentIndex = target;
            records.push_back(copy);
        }
}

// The records of part `model` follow its new placement.
void GatesFollowPart(SceneDocument& d, int model, const Mat4& matrix, const VentParameters&) {
    for (Gate& gate : d.features.gates) {
        if (gate.parentIndex != model) continue;
        // Comes before the rebuild, which looks for the nearest runner point from the gate's new
        // world position.
        PlaceOnPart(gate, matrix);
        RebuildGateAttachPoint(gate, d.features.sprue, d.features.runnerPoints);
    }
}
void VentsFollowPart(SceneDocument& d, int model, const Mat4& matrix, const VentParameters& vents) {
    for (Vent& vent : d.features.vents) {
        if (vent.parentIndex != model) continue;
        PlaceOnPart(vent, matrix);
        // Takes the outline as it stands in the document. If moving the part changes the outline
        // too, that has to be refreshed first, and the vents of other parts then need
        // rebuildFromScene, as this loop passes over them.
        RebuildVent(vent, d.partingOutline, vents);
    }
}
// A pin has no path or attach point to rebuild, so placing it is enough. Pins of their own (-1)
// match no model and stay where they are.
void EjectorsFollowPart(SceneDocument& d, int model, const Mat4& matrix, const VentParameters&) {
    for (Ejector& ejector : d.features.ejectors)
        if (ejector.parentIndex == model) PlaceOnPart(ejector, matrix);
}

// What the sprue and the channels belong to, for the feature list.
std::string SprueOwner(const SceneDocument& d, size_t) {
    const std::string& label = d.features.sprue.ipLabel;
    return label.empty() ? std::string() : "Injection point " + label;
}
// The half as generation cuts it: by the halves' solids; by their meshes where the halves have
// those (as the viewport shows the channel), which is cheaper and the same block.
std::string ChannelOwner(const SceneDocument& d, size_t i) {
    bool meshes = false;
    // One half with a mesh is enough to choose the meshes for both.
    for (const ModelObject& half : d.halves) meshes = meshes || !half.positions.empty();
    const HalfBlocks blocks = meshes ? HalfBlocksFromMeshes(d) : PlacedHalfBlocks(d);
    const int slot = ChannelHalf(d.features.channels[i], blocks);
    // A negative slot means no half was found for the channel, and the list then shows no owner.
    return slot < 0 ? std::string() : std::string("Half ") + HalfSlotName(slot);
}

// Shared by the rows of all kinds except the sprue, which has a tolerance of its own.
constexpr float kPick = kFeaturePickTolerance;

// The targets of the pointer tools.
bool PartingLineTarget(const SceneDocument& document, const PointerView& view, SurfaceHit& hit) {
    return HitPartingEdge(document.models, view.ray, hit);
}
bool InsideOutlineTarget(const SceneDocument& document, const PointerView& view, SurfaceHit& hit) {
    // Only the point is filled in below, so the rest is reset, or fields of an earlier hit would
    // be passed on with it.
    hit = SurfaceHit{};
    // The point has to be known before it can be tested against the outline. On false it may
    // therefore hold a place outside the outline, and only the return value tells whether it can
    // be used.
    return RayToPartingPlane(view.ray, hit.point) && InsideOutline(document.partingOutline, hit.point.x, hit.point.z);
}
bool EjectorTarget(const SceneDocument& document, const PointerView& view, SurfaceHit& hit) {
    hit = SurfaceHit{};
    return PickEjectorPoint(document, view, hit.point);
}

KindDisplay SprueDisplay(const SceneDocument& d, const MouldParameters&) {
    SprueMeshes sprue = BuildSprueMeshes(d.features.sprue);
    KindDisplay display;
    // The body and the cold slug go into separate groups, by index. Pushing them moves the meshes,
    // where a braced list would copy them.
    display.meshes.resize(2);
    display.meshes[0].push_back(std::move(sprue.body));
    display.meshes[1].push_back(std::move(sprue.coldSlug));
    display.lines = {SpruePathLines(d.features.sprue), SprueCircleLines(d.features.sprue)};
    return display;
}
KindDisplay RunnerDisplay(const SceneDocument& d, const MouldParameters& p) {
    const FeatureSet& f = d.features;
    RunnerMeshes runners = BuildRunnerMeshes(f, p);
    return {{std::move(runners.segments), std::move(runners.coldPlugs)}, {RunnerPathLines(f)}};
}
KindDisplay GateDisplay(const SceneDocument& d, const MouldParameters& p) {
    const FeatureSet& f = d.features;
    GateMeshes gates = BuildGateMeshes(f, p);
    return {{std::move(gates.gates), std::move(gates.subRunners)}, {GatePathLines(f)}};
}
KindDisplay VentDisplay(const SceneDocument& d, const MouldParameters&) {
    const FeatureSet& f = d.features;
    std::vector<MeshData> bars;
    // Each vent gets a bar, even one without corners, so that a bar's index stays the index of its
    // vent.
    for (const Vent& vent : f.vents) bars.push_back(BuildVentMesh(vent));
    return {{std::move(bars)}, {VentPathLines(f), VentFootprintLines(f)}};
}
KindDisplay EjectorDisplay(const SceneDocument& d, const MouldParameters& p) {
    return {{BuildEjectorMeshes(d.features, p)}, {}};
}
// Each channel through the block of its half.
KindDisplay ChannelDisplay(const SceneDocument& d, const MouldParameters& p) { return {{BuildChannelMeshes(d, p)}, {}}; }
KindDisplay KeyDisplay(const SceneDocument& d, const MouldParameters& p) { return {{BuildKeyMeshes(d.features, p)}, {}}; }

std::vector<std::pair<Vec3, Colour>> SprueMarkers(const FeatureSet& f) {
    if (!f.sprue.hasPartingPoint) return {};
    // Drawn in the runners' colour because the runners start from this point.
    return {{At(f.sprue.partingPosX, f.sprue.partingPosY, f.sprue.partingPosZ), KindInfo(FeatureKind::Runner).colour}};
}

// Counts from 1 for the user. Callers pass the index in the list, not a count of cutters built, so
// when the first runner is refused the second is still "runner 2".
std::string Numbered(const char* noun, size_t i) { return std::string(noun) + " " + std::to_string(i + 1); }

// The cutters, as generation builds them, of the records it would build.
void SprueCutterSolids(const SceneDocument& d, const MouldParameters&, double, const CutterSink& add) {
    const Sprue& s = d.features.sprue;
    // A sprue that fails its check gives no cutter and no message here; a caller that wants to
    // report it has to ask SprueProblem itself. The other cutter functions skip their records in
    // the same way.
    if (!s.hasSprue || !SprueProblem(s).ok()) return;
    const SprueCutters c = BuildSprueCutters(s);
    // Both pieces go under one name, so that anything said about either leads to the same record.
    add("the sprue", c.sprue);
    add("the sprue", c.coldSlug);
}
void RunnerCutterSolids(const SceneDocument& d, const MouldParameters& p, double, const CutterSink& add) {
    const FeatureSet& f = d.features;
    // Every runner starts at the sprue's parting point, so without one the loop ends before its
    // first round.
    for (size_t i = 0; f.sprue.hasPartingPoint && i < f.runnerPoints.size(); ++i) {
        if (!RunnerProblem(f.sprue, f.runnerPoints[i], p).ok()) continue;
        const RunnerCutters r =
            BuildRunnerCutters(f.sprue, f.runnerPoints[i], p.runnerDiameter / 2.0f, p.runnerColdPlugDist);
        add(Numbered("runner", i), r.runner);
        add(Numbered("runner", i), r.coldPlug);
    }
}
void GateCutterSolids(const SceneDocument& d, const MouldParameters& p, double, const CutterSink& add) {
    const FeatureSet& f = d.features;
    for (size_t i = 0; i < f.gates.size(); ++i) {
        if (!GateProblem(f.gates[i], p).ok()) continue;
        const GateCutters g = BuildGateCutters(PlanGate(f.gates[i], f, p));
        add(Numbered("gate", i), g.first);
        add(Numbered("gate", i), g.subRunner);
    }
}
void VentCutterSolids(const SceneDocument& d, const MouldParameters&, double, const CutterSink& add) {
    const FeatureSet& f = d.features;
    for (size_t i = 0; i < f.vents.size(); ++i) {
        // The path alone is not enough: a vent standing on the outline has a path of no length and
        // no corners to build the bar from.
        if (!f.vents[i].hasPath || !f.vents[i].hasCorners || !VentProblem(f.vents[i]).ok()) continue;
        add(Numbered("vent", i), BuildVentCutter(f.vents[i]));
    }
}
void EjectorCutterSolids(const SceneDocument& d, const MouldParameters& p, double backFaceY, const CutterSink& add) {
    const FeatureSet& f = d.features;
    const float radius = p.ejectorDiameter / 2.0f;
    // The radius, the length and the back face are the same for all pins, so they are checked
    // once; if one fails, no pin gets a hole. EjectorProblem below drops single pins.
    if (!EjectorsCut(radius, p.ejectorLength) || !WithinLimits(backFaceY)) return;
    for (size_t i = 0; i < f.ejectors.size(); ++i) {
        if (!EjectorProblem(f.ejectors[i], p).ok()) continue;
        add(Numbered("ejector", i), BuildEjectorHole(f.ejectors[i], radius, p.ejectorLength, backFaceY));
    }
}
// A key's pocket in half B (the key itself stands in it once the mould is closed).
void KeyCutterSolids(const SceneDocument& d, const MouldParameters& p, double, const CutterSink& add) {
    const FeatureSet& f = d.features;
    const KeyDimensions size = KeyDimensionsOf(p);
    // One size serves all keys, so a bad size drops every pocket, while KeyProblem below drops
    // just the key it is asked about.
    if (!KeyDimensionsProblem(size).ok()) return;
    for (size_t i = 0; i < f.keys.size(); ++i) {
        if (!KeyProblem(f.keys[i], p).ok()) continue;
        add(Numbered("key", i), BuildKeyPocket(f.keys[i], size));
    }
}

// Each record's cutter as a segment with its radius, seen from above: a conservative keep-out, as
// it runs there at any height while most of them meet the parting plane.
void SprueKeepOuts(const SceneDocument& d, const MouldParameters& p, const KeepOutSlab&,
                   std::vector<KeepOutCapsule>& out) {
    if (!d.features.sprue.hasSprue) return;
    // A sprue without a footprint adds nothing, rather than a capsule of no size.
    if (const std::optional<SprueFootprint> s = SprueFootprintOf(d, p))
        out.push_back({s->ax, s->az, s->bx, s->bz, s->radius});
}
// A runner from the sprue's parting point through its point on to the end of its cold plug.
void RunnerKeepOuts(const SceneDocument& d, const MouldParameters& p, const KeepOutSlab&,
                    std::vector<KeepOutCapsule>& out) {
    const FeatureSet& f = d.features;
    if (!f.sprue.hasPartingPoint) return;
    const float sx = f.sprue.partingPosX, sz = f.sprue.partingPosZ;
    // A negative distance counts as 0, or the capsule would end short of the runner's own point.
    const float plug = std::max(p.runnerColdPlugDist, 0.0f);
    for (const RunnerPoint& r : f.runnerPoints) {
        const float length = std::hypot(r.pointX - sx, r.pointZ - sz);
        float ex = r.pointX, ez = r.pointZ;
        // Carries the end on along the runner: from (0, 0) through (30, 40) with a plug of 5 the
        // length is 50 and the end becomes (33, 44). A runner point on the parting point has no
        // direction, so its capsule is just a circle there.
        if (length > 1e-6f) {
            ex += (r.pointX - sx) / length * plug;
            ez += (r.pointZ - sz) / length * plug;
        }
        out.push_back({sx, sz, ex, ez, p.runnerDiameter / 2.0f});
    }
}
// A gate from its point to where its sub-runner meets the runners.
void GateKeepOuts(const SceneDocument& d, const MouldParameters& p, const KeepOutSlab&,
                  std::vector<KeepOutCapsule>& out) {
    for (const Gate& g : d.features.gates) {
        // A gate without an attach point shrinks to a circle round its own position, so its place
        // is still kept clear.
        const float ex = g.hasAttachPoint ? g.attachPoint.x : g.posX;
        const float ez = g.hasAttachPoint ? g.attachPoint.z : g.posZ;
        // One capsule covers both the gate and its sub-runner, so it takes the wider: diameters of
        // 1.5 and 4 give a radius of 2.
        out.push_back({g.posX, g.posZ, ex, ez, std::max(p.gateDiameter, p.subRunnerDiameter) / 2.0f});
    }
}
void VentKeepOuts(const SceneDocument& d, const MouldParameters& p, const KeepOutSlab&,
                  std::vector<KeepOutCapsule>& out) {
    // The larger of the two sizes is used whichever way the section lies, which can only make the
    // keep-out wider.
    const float half = std::max(p.ventWidth, p.ventLength) / 2.0f;
    for (const Vent& v : d.features.vents) {
        // Corners are not asked for here, unlike for the cutter: a vent on the outline still keeps
        // its place clear.
        if (!v.hasPath) continue;
        // The overrun is added to the radius because a capsule reaches past each end by its
        // radius. Width 4, length 1 and overruns of 2 and 3 give 2 + 3 = 5, so both ends are
        // covered, and the sides are widened by the same 3.
        out.push_back({v.pathStart.x, v.pathStart.z, v.pathEnd.x, v.pathEnd.z,
                       half + std::max(v.overrunStart, v.overrunEnd)});
    }
}
void EjectorKeepOuts(const SceneDocument& d, const MouldParameters& p, const KeepOutSlab&,
                     std::vector<KeepOutCapsule>& out) {
    // Start and end are the same point, which makes the capsule a circle.
    for (const Ejector& e : d.features.ejectors) out.push_back({e.posX, e.posZ, e.posX, e.posZ, p.ejectorDiameter / 2.0f});
}
// A key by the rim of its pocket.
void KeyKeepOuts(const SceneDocument& d, const MouldParameters& p, const KeepOutSlab&,
                 std::vector<KeepOutCapsule>& out) {
    const float radius = static_cast<float>(KeyPocket(KeyDimensionsOf(p)).baseRadius);
    for (const RegistrationKey& k : d.features.keys) out.push_back({k.posX, k.posZ, k.posX, k.posZ, radius});
}
// A cooling channel runs through the block from face to face: its whole line, where it passes
// through the slab.
void ChannelKeepOuts(const SceneDocument& d, const MouldParameters& p, const KeepOutSlab& slab,
                     std::vector<KeepOutCapsule>& out) {
    const float radius = p.channelDiameter / 2.0f;
    for (const Channel& c : d.features.channels) {
        // Passes over a channel whose height range, widened by its radius, misses the slab. With a
        // slab from -10 to 10 and a radius of 4, a channel at y = 30 starts at 26 and is left out,
        // while one at y = 13 reaches down to 9 and is kept. Just touching counts as inside.
        if (std::max(c.startY, c.endY) + radius < slab.bottom || std::min(c.startY, c.endY) - radius > slab.top)
            continue;
        const float dx = c.endX - c.startX, dz = c.endZ - c.startZ, length = std::hypot(dx, dz);
        // Lengthens the line by 1000 at each end, as the stored points need not lie on the block's
        // faces. From x = 0 to x = 50 the factor is 20, and the capsule runs from -1000 to 1050. A
        // channel that is upright in plan has no direction, so it stays a circle.
        const float reach = length > 1e-6f ? 1000.0f / length : 0.0f;
        out.push_back({c.startX - dx * reach, c.startZ - dz * reach, c.endX + dx * reach, c.endZ + dz * reach, radius});
    }
}

// The entries are matched to the members by position alone, so a member added in the middle of
// FeatureKindOps shifts every row, and neighbours of the same type would still compile in the
// wrong place. A row may stop early, as the runner's does; the members left off take their
// defaults.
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
         // There is at most one sprue, so clearing does the same as removing. The two lists of
         // flags have to be kept alike.
         f.sprue.hasSprue = false;
         f.sprue.hasPartingPoint = false;
         f.sprue.isDirectInjection = false;
     },
     nullptr, kSpruePickTolerance, true,
     [](const FeatureSet& f, size_t, const MouldParameters&) { return SprueProblem(f.sprue); }, nullptr,
     nullptr, nullptr, nullptr, SprueDisplay, SprueMarkers, nullptr, nullptr, SprueCutterSolids, SprueKeepOuts,
     nullptr, nullptr, nullptr, SprueOwner},
    {FeatureKind::Runner, [](const FeatureSet& f) { return f.runnerPoints.size(); },
     [](const FeatureSet& f, size_t i) {
         // Unlike EraseAt, this does not check the index, which must be below the kind's count.
         // The same holds for the position, parent and check entries of the other lists.
         const RunnerPoint& r = f.runnerPoints[i];
         return At(r.pointX, r.pointY, r.pointZ);
     },
     [](const FeatureSet&, size_t) { return -1; }, [](FeatureSet& f, size_t i) { EraseAt(f.runnerPoints, i); },
     [](FeatureSet& f) { f.runnerPoints.clear(); }, nullptr, kPick, false,
     [](const FeatureSet& f, size_t i, const MouldParameters& p) {
         // A runner is judged together with the sprue it starts from, so a change to the sprue can
         // turn a good runner into a refused one.
         return RunnerProblem(f.sprue, f.runnerPoints[i], p);
     },
     nullptr,
     InsideOutlineTarget,
     [](SceneDocument& d, const SurfaceHit& hit, const MouldParameters&) { return PlaceRunnerPoint(d, hit.point); },
     [](SceneDocument& d, int i, const SurfaceHit& hit, const MouldParameters&) {
         return MoveRunnerPoint(d, i, hit.point);
     },
     RunnerDisplay, nullptr, nullptr, nullptr, RunnerCutterSolids, RunnerKeepOuts},
    {FeatureKind::Gate, [](const FeatureSet& f) { return f.gates.size(); },
     [](const FeatureSet& f, size_t i) { return At(f.gates[i].posX, f.gates[i].posY, f.gates[i].posZ); },
     [](const FeatureSet& f, size_t i) { return f.gates[i].parentIndex; },
     [](FeatureSet& f, size_t i) { EraseAt(f.gates, i); }, [](FeatureSet& f) { f.gates.clear(); },
     [](FeatureSet& f) { RebuildGateAttachPoints(f); }, kPick, false,
     [](const FeatureSet& f, size_t i, const MouldParameters& p) { return GateProblem(f.gates[i], p); },
     nullptr,
     PartingLineTarget,
     [](SceneDocument& d, const SurfaceHit& hit, const MouldParameters&) {
         // Once the target was hit, the gate counts as placed. Runners and keys pass on the answer
         // of their placing function instead, which may be a refusal.
         PlaceGate(d, hit);
         return true;
     },
     [](SceneDocument& d, int i, const SurfaceHit& hit, const MouldParameters&) { return MoveGate(d, i, hit); },
     GateDisplay, nullptr, nullptr, [](FeatureSet& f, int model) { ForgetPartIn(f.gates, model); },
     GateCutterSolids, GateKeepOuts, GatesFollowPart, nullptr,
     [](FeatureSet& f, int source, const std::vector<int>& targets) { CopyToPartsIn(f.gates, source, targets); }},
    {FeatureKind::Vent, [](const FeatureSet& f) { return f.vents.size(); },
     [](const FeatureSet& f, size_t i) { return At(f.vents[i].posX, f.vents[i].posY, f.vents[i].posZ); },
     [](const FeatureSet& f, size_t i) { return f.vents[i].parentIndex; },
     [](FeatureSet& f, size_t i) { EraseAt(f.vents, i); }, [](FeatureSet& f) { f.vents.clear(); }, nullptr, kPick,
     false, [](const FeatureSet& f, size_t i, const MouldParameters&) { return VentProblem(f.vents[i]); },
     nullptr,
     PartingLineTarget,
     [](SceneDocument& d, const SurfaceHit& hit, const MouldParameters& p) {
         // The path and corners of a vent depend on the present vent parameters, so both placing
         // and moving pass them on.
         PlaceVent(d, hit, VentParametersOf(p));
         return true;
     },
     [](SceneDocument& d, int i, const SurfaceHit& hit, const MouldParameters& p) {
         return MoveVent(d, i, hit, VentParametersOf(p));
     },
     VentDisplay, nullptr, nullptr, [](FeatureSet& f, int model) { ForgetPartIn(f.vents, model); },
     VentCutterSolids, VentKeepOuts, VentsFollowPart,
     [](SceneDocument& d, const VentParameters& vents) {
         // Vents are rebuilt from the scene because they need the parting outline, which is held
         // by the document and not by the feature set that rebuildDerived receives.
         for (Vent& vent : d.features.vents) RebuildVent(vent, d.partingOutline, vents);
     },
     [](FeatureSet& f, int source, const std::vector<int>& targets) { CopyToPartsIn(f.vents, source, targets); }},
    {FeatureKind::Ejector, [](const FeatureSet& f) { return f.ejectors.size(); },
     [](const FeatureSet& f, size_t i) { return At(f.ejectors[i].posX, f.ejectors[i].posY, f.ejectors[i].posZ); },
     [](const FeatureSet& f, size_t i) { return f.ejectors[i].parentIndex; },
     [](FeatureSet& f, size_t i) { EraseAt(f.ejectors, i); }, [](FeatureSet& f) { f.ejectors.clear(); }, nullptr,
     kPick, false,
     [](const FeatureSet& f, size_t i, const MouldParameters& p) { return EjectorProblem(f.ejectors[i], p); },
     nullptr,
     EjectorTarget,
     [](SceneDocument& d, const SurfaceHit& hit, const MouldParameters&) {
         PlaceEjector(d, hit.point);
         return true;
     },
     [](SceneDocument& d, int i, const SurfaceHit& hit, const MouldParameters&) {
         return MoveEjector(d, i, hit.point);
     },
     EjectorDisplay, nullptr, nullptr, [](FeatureSet& f, int model) { ForgetPartIn(f.ejectors, model); },
     EjectorCutterSolids, EjectorKeepOuts, EjectorsFollowPart, nullptr,
     [](FeatureSet& f, int source, const std::vector<int>& targets) { CopyToPartsIn(f.ejectors, source, targets); }},
    {FeatureKind::Key, [](const FeatureSet& f) { return f.keys.size(); },
     [](const FeatureSet& f, size_t i) { return At(f.keys[i].posX, 0.0f, f.keys[i].posZ); },
     [](const FeatureSet&, size_t) { return -1; }, [](FeatureSet& f, size_t i) { EraseAt(f.keys, i); },
     [](FeatureSet& f) { f.keys.clear(); }, nullptr, kPick, false,
     [](const FeatureSet& f, size_t i, const MouldParameters& p) { return KeyProblem(f.keys[i], p); },
     nullptr,
     InsideOutlineTarget,
     [](SceneDocument& d, const SurfaceHit& hit, const MouldParameters&) { return PlaceKey(d, hit.point); },
     [](SceneDocument& d, int i, const SurfaceHit& hit, const MouldParameters&) { return MoveKey(d, i, hit.point); },
     KeyDisplay, nullptr, nullptr, nullptr, KeyCutterSolids, KeyKeepOuts},
    {FeatureKind::Channel, [](const FeatureSet& f) { return f.channels.size(); },
     [](const FeatureSet& f, size_t i) {
         // The midpoint stands for the whole channel where one position is wanted. For a pointer
         // ray the row has a distance entry of its own, measured from the channel's segment, so
         // that a channel is not found by its middle alone.
         const Channel& c = f.channels[i];
         return At((c.startX + c.endX) / 2.0f, (c.startY + c.endY) / 2.0f, (c.startZ + c.endZ) / 2.0f);
     },
     [](const FeatureSet&, size_t) { return -1; }, [](FeatureSet& f, size_t i) { EraseAt(f.channels, i); },
     [](FeatureSet& f) { f.channels.clear(); }, nullptr, kPick, false,
     [](const FeatureSet& f, size_t i, const MouldParameters&) { return ChannelProblem(f.channels[i]); },
     [](const FeatureSet& f, size_t i, const Ray& ray) { return RaySegmentDistance(f.channels[i], ray); },
     [](const SceneDocument& d, const PointerView& view, SurfaceHit& hit) { return ChannelTarget(d, view.ray, hit); },
     nullptr,
     [](SceneDocument& d, int i, const SurfaceHit& hit, const MouldParameters&) { return MoveChannel(d, i, hit); },
     ChannelDisplay, nullptr,
     [](SceneDocument& d, const SurfaceHit& first, const SurfaceHit& second, const MouldParameters&) {
         // A channel takes two hits, so its entry for placing with one hit is null and the caller
         // has to collect both first. The cutter entry is null as well: a walk over the cutter
         // functions yields nothing for channels.
         return PlaceChannelBetween(d, first, second);
     },
     nullptr, nullptr, ChannelKeepOuts, nullptr, nullptr, nullptr, ChannelOwner},
};
// Checks the number of rows, not their order: two rows exchanged would still compile, and OpsOf
// would hand out the functions of the wrong kind.
static_assert(std::size(kOps) == kFeatureKindCount, "one operations entry per feature kind");

}  // namespace

// The reference is to a constant table that lasts as long as the program, so it may be kept.
const FeatureKindOps& OpsOf(FeatureKind kind) { return kOps[KindIndex(kind)]; }

// Call it once for each part removed, since later parts are renumbered each time. To remove parts
// 1 and 3, forget 3 first; after forgetting 1, the former part 3 is number 2. A second call with
// the same number would drop the records of the part that moved up.
void ForgetPart(FeatureSet& features, int model) {
    for (const FeatureKindInfo& info : kKinds)
        if (OpsOf(info.kind).forgetPart) OpsOf(info.kind).forgetPart(features, model);
}

// Nothing here places the copies: their world positions, attach points and paths are right only
// after UpdateAttachedFeatures has run for each target.
void CopyPartFeatures(FeatureSet& features, int source, const std::vector<int>& targets) {
    for (const FeatureKindInfo& info : kKinds)
        if (OpsOf(info.kind).copyToParts) OpsOf(info.kind).copyToParts(features, source, targets);
}

// Goes one level deep and calls rebuildDerived only. With the rows above that reaches the gates,
// whose attach points depend on the sprue and the runners; vents have no such entry and need
// rebuildFromScene with the document.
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

// Gives the plain distance, not its square, and knows nothing of a capsule's radius, which the
// caller has to take off. For the point (5, 3) and the segment from (0, 0) to (10, 0), t = 0.5 and
// the result is 3.
float PlanSegmentDistance(float px, float pz, float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az;
    const float len2 = dx * dx + dz * dz;
    // A segment of almost no length is treated as its start point, which avoids dividing by zero
    // for the circles that the keep-outs store as segments with equal ends.
    const float t = len2 < 1e-10f ? 0.0f : std::clamp(((px - ax) * dx + (pz - az) * dz) / len2, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), pz - (az + t * dz));
}
