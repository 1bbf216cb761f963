#pragma once
// Auto Feed and Auto Ejectors: the feed system and the ejector pins of a whole mould in one
// step, from the parts' sections with the parting plane and the current feature parameters.
#include <string>
#include <utility>
#include <vector>

#include "records/MouldParameters.h"
#include "records/SceneDocument.h"
#include "settings/Error.h"

// A piece of a part's parting line: where one of its triangles crosses y = 0, in world (x, z).
struct SectionSegment {
    float ax, az, bx, bz;
};
// The part's section with the parting plane (vertices within 0.1 mm of it count as on it).
std::vector<SectionSegment> PartSection(const ModelObject& model);

// How far the runner stops short of the part: the cold plug beyond the runner's end plus one
// gate diameter, so that only the gate touches the part.
float AutoGateLength(const MouldParameters& parameters);

struct AutoFeedResult {
    int sprues = 0, runners = 0, gates = 0;
    std::vector<int> skipped;  // parts with no parting outline (wholly above or below the plane)
    Status outcome;            // failed: nothing was placed
    std::string status;
};

// A sprue at the feed injection point (placed as Place Sprue does), then for every part that has
// no gate yet: a runner from the sprue's parting point towards the point of the part's parting
// line nearest to it, ending the gate length short of it, and a gate on that point attached to
// the part.
AutoFeedResult AutoFeed(SceneDocument& document, const MouldParameters& parameters);

struct AutoEjectorResult {
    int ejectors = 0;
    std::vector<int> skipped;  // parts with no parting outline or no place a pin can push
    std::string status;
};

// Ejector pins for every part: on a square grid of 4 ejector diameters, wherever a pin's whole end
// meets faces of the part that look down, in half B (a ray up the pull direction from below the
// part first meets the part there, at its centre and round its rim), clear of the sprue, runners,
// gates and earlier pins; at least one per part where any such place exists, found on a finer
// grid when the coarse one has none. Each pin's top is where the ray at its centre meets the
// part. Parts with no such place are named in the status. The pins belong to their part and
// follow it.
AutoEjectorResult AutoEjectors(SceneDocument& document, const MouldParameters& parameters);
