#pragma once
// Seat on Parting Plane: each part (the selected ones, or all when none is selected) moved up or
// down, and only that, so that its height free of loose steel with the least undercut lies on the
// parting plane (mould/PartingHeight.h); the features attached to it follow.
#include <string>
#include <vector>

#include "records/MouldParameters.h"
#include "records/SceneDocument.h"

struct SeatResult {
    std::vector<int> seated;   // parts that were moved or already sat right, in index order
    std::vector<int> centred;  // among them, parts with no height free of loose steel: centred
    std::string status;
};

SeatResult SeatParts(SceneDocument& document, const MouldParameters& parameters);

// The status words for parts left centred because no height of theirs is free of loose steel:
// "part 2 has no parting height free of loose steel and is centred on the plane" (1-based).
std::string CentredOnPlaneText(const std::vector<int>& parts);
