#pragma once
// What each feature kind does, one entry per kind of records/FeatureKinds.h: how its records are
// counted, where each one is (for picking, markers and the feature list), what it belongs to,
// how one is removed, and what generation refuses in it. The consumers loop over the kinds and
// call these instead of naming kinds.
#include <cstddef>
#include <string>

#include "geometry/Rays.h"
#include "geometry/ViewMath.h"
#include "records/Features.h"
#include "records/MouldParameters.h"
#include "records/FeatureKinds.h"

struct SceneDocument;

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
    // limits); empty when it may be built.
    std::string (*problem)(const FeatureSet& features, size_t index, const MouldParameters& parameters);
    // How far the pointer ray passes from record `index`, for a kind picked along its whole
    // length (a channel); null: the distance to its reference point.
    float (*rayDistance)(const FeatureSet& features, size_t index, const Ray& ray);
};

const FeatureKindOps& OpsOf(FeatureKind kind);

// Rebuilds the derived fields of the kinds that follow `kind` (after one of its records changed).
void RebuildDependents(FeatureSet& features, FeatureKind kind);

// "Place Gate", "Remove Gate", "Edit Gate", "Clear Gates" (the sprue's: "Remove Sprue"): the
// names of the undo steps.
std::string PlaceStepName(FeatureKind kind);
std::string RemoveStepName(FeatureKind kind);
std::string EditStepName(FeatureKind kind);
std::string ClearStepName(FeatureKind kind);
