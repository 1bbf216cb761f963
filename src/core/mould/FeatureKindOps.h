#pragma once
// What each feature kind does, one entry per kind of records/FeatureKinds.h: how its records are
// counted, where each one is (for picking, markers and the feature list), what it belongs to,
// how one is removed, and what generation refuses in it. The consumers loop over the kinds and
// call these instead of naming kinds.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/Rays.h"
#include "geometry/ViewMath.h"
#include "records/MeshData.h"
#include "mould/FeaturePlacement.h"
#include "records/Features.h"
#include "records/MouldParameters.h"
#include "records/FeatureKinds.h"
#include "settings/Error.h"

class TopoDS_Shape;

// A keep-out seen from above: a segment in (x, z) with a radius around it.
struct KeepOutCapsule {
    float ax, az, bx, bz, radius;
};
// The distance in plan from (px, pz) to the segment from (ax, az) to (bx, bz).
float PlanSegmentDistance(float px, float pz, float ax, float az, float bx, float bz);
// The heights (y) a keep-out is asked for: a kind that runs through the block (a channel) keeps
// out only where it passes through them.
struct KeepOutSlab {
    float top, bottom;
};
// Receives a kind's cutter solids, each with the name messages give it ("gate 2").
using CutterSink = std::function<void(const std::string& name, const TopoDS_Shape& shape)>;

// A kind's preview: per mesh style of its table entry, the meshes (one entry per record, empty
// where a record has none); per line style, a line list (x, y, z per vertex, two per segment).
struct KindDisplay {
    std::vector<std::vector<MeshData>> meshes;
    std::vector<std::vector<float>> lines;
};

struct FeatureKindOps {
    FeatureKind kind;
    // Records of the kind in the scene (0 or 1 for a single kind).
    size_t (*count)(const FeatureSet& features);
    // The reference point of record `index`: picked by Remove and Edit, drawn as its marker,
    // listed as its position.
    Vec3 (*position)(const FeatureSet& features, size_t index);
    // The index of the part record `index` belongs to, -1 for none.
    int (*parent)(const FeatureSet& features, size_t index);
    // Removes record `index` (the single kind's one record: the whole feature) or all of them;
    // the derived fields of the dependent kinds are rebuilt by the caller.
    void (*erase)(FeatureSet& features, size_t index);
    void (*clear)(FeatureSet& features);
    // Rebuilds the record fields that derive from other kinds (the gates' attach points); null
    // for a kind without such fields.
    void (*rebuildDerived)(FeatureSet& features);
    // Remove and Edit pick the record nearest to the pointer ray closer than this (mm); the
    // single kind's pick includes the tolerance itself.
    float pickTolerance;
    bool pickInclusive;
    // Why generation refuses record `index` before building anything (a number out of the
    // limits); success when it may be built.
    Status (*problem)(const FeatureSet& features, size_t index, const MouldParameters& parameters);
    // How far the pointer ray passes from record `index`, for a kind picked along its whole
    // length (a channel); null: the distance to its reference point.
    float (*rayDistance)(const FeatureSet& features, size_t index, const Ray& ray);
    // Placing with the pointer: where a record would go (the preview shows it there), the edit
    // that adds one there and the edit drag that moves record `index` there (false: nothing
    // changed). Null for a kind not placed with the pointer (the sprue: one action of its
    // button); a kind placed by two clicks has `placeBetween` instead of `place`.
    bool (*target)(const SceneDocument& document, const PointerView& view, SurfaceHit& hit);
    bool (*place)(SceneDocument& document, const SurfaceHit& hit, const MouldParameters& parameters);
    bool (*move)(SceneDocument& document, int index, const SurfaceHit& hit, const MouldParameters& parameters);
    // The preview meshes and path lines, in the order of the kind's styles.
    KindDisplay (*display)(const SceneDocument& document, const MouldParameters& parameters);
    // Markers beside the records' own (the sprue's parting point, in the runners' colour).
    std::vector<std::pair<Vec3, Colour>> (*extraMarkers)(const FeatureSet& features);
    // A kind placed by two clicks (a channel between two side faces): the place tool keeps the
    // first target and makes the record from it and the second; null for a kind of one click.
    bool (*placeBetween)(SceneDocument& document, const SurfaceHit& first, const SurfaceHit& second,
                         const MouldParameters& parameters) = nullptr;
    // Part `model` is deleted: the records that belong to it go with it, those of later parts
    // follow the renumbering. Null for a kind whose records belong to no part.
    void (*forgetPart)(FeatureSet& features, int model) = nullptr;
    // The solids generation cuts for the kind's records that pass its limits, as other features
    // must keep clear of them (ejector holes run down to `backFaceY`); null for a kind others need
    // not keep clear of. Kernel exceptions reach the caller.
    void (*cutters)(const SceneDocument& document, const MouldParameters& parameters, double backFaceY,
                    const CutterSink& add) = nullptr;
    // The records as capsules with the radius of their cutters, seen from above: where each cutter
    // runs at any height within `slab`.
    void (*keepOuts)(const SceneDocument& document, const MouldParameters& parameters, const KeepOutSlab& slab,
                     std::vector<KeepOutCapsule>& out) = nullptr;
    // Part `model` now stands at `matrix`: the records that belong to it take their world position
    // from their place in the part's frame, and their derived fields are rebuilt (the vents' with
    // `vents`). Null for a kind whose records belong to no part.
    void (*followPart)(SceneDocument& document, int model, const Mat4& matrix, const VentParameters& vents) = nullptr;
    // Rebuilds the record fields that derive from the scene beyond the features (the vents' paths
    // run to the parting outline), as after opening a project; null for a kind without such fields.
    void (*rebuildFromScene)(SceneDocument& document, const VentParameters& vents) = nullptr;
    // The records of part `source` are copied onto each part of `targets` (a pattern's copies), at
    // the same place in the part's frame; the caller places them with UpdateAttachedFeatures. Null
    // for a kind whose records belong to no part.
    void (*copyToParts)(FeatureSet& features, int source, const std::vector<int>& targets) = nullptr;
    // What the feature list says record `index` belongs to when that is no part: the injection
    // point the sprue stands on, the half a channel is drilled in ("Half A"); empty for nothing.
    // Null: the part `parent` gives.
    std::string (*ownerName)(const SceneDocument& document, size_t index) = nullptr;
};

const FeatureKindOps& OpsOf(FeatureKind kind);

// Part `model` is deleted: every kind forgets the records that belong to it (forgetPart).
void ForgetPart(FeatureSet& features, int model);

// Rebuilds the derived fields of the kinds that follow `kind` (after one of its records changed).
void RebuildDependents(FeatureSet& features, FeatureKind kind);

// The records of part `source` of every kind are copied onto each part of `targets` (copyToParts).
void CopyPartFeatures(FeatureSet& features, int source, const std::vector<int>& targets);

// "Place Gate", "Remove Gate", "Edit Gate", "Clear Gates" (the sprue's: "Remove Sprue"): the
// names of the undo steps.
std::string PlaceStepName(FeatureKind kind);
std::string RemoveStepName(FeatureKind kind);
std::string EditStepName(FeatureKind kind);
std::string ClearStepName(FeatureKind kind);
