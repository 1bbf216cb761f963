#pragma once
// Where a part meets the parting plane. A plane that passes through a part between its closed end
// and its opening leaves a piece of one half's steel inside the part, walled off from the rest of
// that half (the core of an open box parted below its rim): the half would come apart. These
// functions find such loose steel from the part's mesh, without booleans, and choose the height
// to seat a part at: one of its silhouette levels with no loose steel and the least undercut, or
// just off it into the material where the level runs through the mesh's vertices.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mould/DraftAnalysis.h"

struct ModelObject;

struct LooseSteel {
    bool halfA = false, halfB = false;      // half A lies above the plane, half B below it
    double volumeA = 0.0, volumeB = 0.0;    // mm^3 of steel that would come loose, roughly
    bool Any() const { return halfA || halfB; }
};

// The steel of each half that the plane y = `planeY` cuts off inside the part: regions outside
// the part on one side of the plane that touch the plane and cannot be reached from the rest of
// the half. World-space triangles of a closed part, wound outwards. A sealed void that does not
// touch the plane is not counted here.
LooseSteel FindLooseSteel(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                          float planeY);

// The heights at which the part's outline seen along the pull is taken: the levels of the
// vertices where the surface turns from facing up to facing sideways or down (or the other way),
// merged when closer than a thousandth of the part's height; ascending.
std::vector<float> SilhouetteLevels(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices);

struct PartingChoice {
    bool found = false;  // a height without loose steel was found; otherwise `height` is the middle
    float height = 0.0f;  // world y of the part's level that belongs on the plane
    double undercut = 0.0, needsDraft = 0.0;  // mm^2 at that height
};

// The candidate heights are the silhouette levels, the lowest and highest point and the middle of
// the part's bounds. Among those without loose steel the least undercut area wins, then the least
// area that needs draft, then the one nearest the middle. No candidate free of loose steel: the
// middle, with `found` false. A chosen height that runs through vertices moves 0.02 mm (a ten-
// thousandth of a large part) into the material of the faces lying flat on it, or to a side free of
// loose steel, staying within a quarter of the way to the next level.
PartingChoice ChoosePartingHeight(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                  float requiredDegrees = kDefaultRequiredDraft);
PartingChoice ChoosePartingHeight(const ModelObject& part, float requiredDegrees = kDefaultRequiredDraft);

// The part's loose steel where it stands (the parting plane y = 0).
LooseSteel PartLooseSteel(const ModelObject& part);

// The warning for a part whose placement leaves loose steel, or nothing when it leaves none.
// `name` is how the messages call the part ("object 1 (box.stl)").
std::optional<std::string> LooseSteelWarning(const ModelObject& part, const std::string& name);

// The warnings of every part of the scene as the check report gives them, in part order; the
// parts are named as generation names them ("object 2 (cup.stl)").
std::vector<std::string> LooseSteelWarnings(const std::vector<ModelObject>& parts);
