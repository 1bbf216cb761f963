#pragma once
// Arrange: the parts (or the selected ones) laid out on the mould block without a window. Each
// part keeps its orientation; it is seated on the parting plane at the height where neither half
// traps steel with the least undercut (mould/PartingHeight.h), else centred on it, and it takes
// the free place nearest the sprue, so that runners stay short. Between parts, and between a
// part and the block's edge, at least the runner diameter stays free; from the sprue also the
// gate length, so that Auto Feed finds room for a runner and a gate.
#include <optional>
#include <string>
#include <vector>

#include "mould/FeedGeometry.h"
#include "records/MouldParameters.h"
#include "records/SceneDocument.h"
#include "settings/Error.h"

// A rectangle in the parting plane, (x, z) from min to max.
struct PlanRect {
    float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
};

struct ArrangeResult {
    std::vector<int> placed;     // parts that were moved, in index order
    std::vector<int> notFitted;  // parts that found no place and stayed where they were
    std::vector<int> centred;    // placed parts with no height free of loose steel: centred on the plane
    Status outcome;              // failed: nothing could be arranged (no parts, no block)
    std::string status;          // the status line
};

// Arranges the valid entries of `document.selection`, or every part when the selection is
// empty. Parts that are not arranged stay where they are and are kept clear of. Gates and vents
// follow their parts. The footprint is the block's parting outline.
ArrangeResult ArrangeParts(SceneDocument& document, const MouldParameters& parameters);
