#include "scene/Arrange.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mould/AutoFeed.h"
#include "mould/Cutters.h"
#include "mould/FeatureGeometry.h"
#include "mould/FeaturePlacement.h"
#include "mould/PartingHeight.h"
#include "scene/ObjectTransforms.h"
#include "records/PartingOutline.h"
#include "scene/SeatParts.h"
#include "scene/SceneOps.h"

namespace {

// Squared distance from (x, z) to the rectangle (0 inside).
float RectPointDistance(const PlanRect& r, float x, float z) {
    // At most one of the outer terms is positive. For a rectangle from 0 to 10, x = 13 gives
    // max(-13, 0, 3) = 3, and x = 4 gives 0.
    const float dx = std::max({r.x0 - x, 0.0f, x - r.x1});
    const float dz = std::max({r.z0 - z, 0.0f, z - r.z1});
    return std::sqrt(dx * dx + dz * dz);
}

// Distance from the rectangle to the segment a..b: the segment is sampled every 0.25 mm, which
// is far below any gap the tools keep.
float RectSegmentDistance(const PlanRect& r, float ax, float az, float bx, float bz) {
    const float length = std::hypot(bx - ax, bz - az);
    // Rounded up, so a segment of 1.1 mm gets 5 steps of 0.22 mm. The minimum of 1 avoids dividing
    // by zero when both ends coincide, as they do for an axial sprue.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / 0.25f)));
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        best = std::min(best, RectPointDistance(r, ax + t * (bx - ax), az + t * (bz - az)));
    }
    return best;
}

// True when the two rectangles, one grown by `gap` on every side, share interior.
bool TooClose(const PlanRect& a, const PlanRect& b, float gap) {
    const float eps = 1e-4f;
    // The small tolerance lets parts stand exactly `gap` apart: with a ending at 10, b starting at
    // 12 and a gap of 2, 12 < 11.9999 is false and the place is allowed.
    return a.x0 - gap < b.x1 - eps && b.x0 < a.x1 + gap - eps && a.z0 - gap < b.z1 - eps && b.z0 < a.z1 + gap - eps;
}

std::string PartCount(size_t n) { return std::to_string(n) + (n == 1 ? " part" : " parts"); }

// A part being arranged and its world bounds before it moves.
struct Item {
    int index;
    Vec3 lo, hi;
};

// Where each item goes, in the items' order; nothing where it found no place.
using Places = std::vector<std::optional<PlanRect>>;

std::ptrdiff_t Fitted(const Places& places) {
    return std::count_if(places.begin(), places.end(), [](const auto& p) { return p.has_value(); });
}

// The outline's box in the plane.
PlanRect BoundsOf(const std::vector<std::pair<float, float>>& outline) {
    PlanRect block{outline[0].first, outline[0].second, outline[0].first, outline[0].second};
    for (const auto& [x, z] : outline) {
        block.x0 = std::min(block.x0, x);
        block.x1 = std::max(block.x1, x);
        block.z0 = std::min(block.z0, z);
        block.z1 = std::max(block.z1, z);
    }
    return block;
}

// The footprints of the parts that are not arranged: they stay where they are and are kept clear of.
std::vector<PlanRect> FootprintsOfOthers(const SceneDocument& document, const std::vector<int>& chosen) {
    std::vector<PlanRect> taken;
    std::vector<bool> isChosen(document.models.size(), false);
    for (int k : chosen) isChosen[static_cast<size_t>(k)] = true;
    for (size_t k = 0; k < document.models.size(); ++k) {
        Vec3 lo, hi;
        if (isChosen[k] || !ModelWorldBounds(document.models[k], lo, hi)) continue;
        taken.push_back({lo.x, lo.z, hi.x, hi.z});
    }
    return taken;
}

// The chosen parts with bounds, largest footprint first, so that the big parts take the places
// near the sprue; a part without bounds cannot be placed and goes to `notFitted`.
std::vector<Item> ItemsLargestFirst(const SceneDocument& document, const std::vector<int>& chosen,
                                    std::vector<int>& notFitted) {
    std::vector<Item> items;
    for (int k : chosen) {
        Item item{k, {}, {}};
        if (!ModelWorldBounds(document.models[static_cast<size_t>(k)], item.lo, item.hi)) {
            notFitted.push_back(k);
            continue;
        }
        items.push_back(item);
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return (a.hi.x - a.lo.x) * (a.hi.z - a.lo.z) > (b.hi.x - b.lo.x) * (b.hi.z - b.lo.z);
    });
    return items;
}

// The search for places on a grid over the block: what a place must keep clear of, and the
// layouts tried.
class PlaceSearch {
public:
    PlaceSearch(const std::vector<std::pair<float, float>>& outline, std::vector<PlanRect> taken,
                const std::vector<Item>& items, std::optional<SprueFootprint> sprue, const MouldParameters& parameters)
        : outline_(outline),
          block_(BoundsOf(outline)),
          taken_(std::move(taken)),
          items_(items),
          sprue_(std::move(sprue)),
          gap_(std::max(parameters.runnerDiameter, 0.0f)) {
        width_ = block_.x1 - block_.x0;
        depth_ = block_.z1 - block_.z0;
        step_ = std::max(0.25f, std::max(width_, depth_) / 240.0f);
        nx_ = static_cast<int>(std::floor(width_ / step_));
        nz_ = static_cast<int>(std::floor(depth_ / step_));
        // Room between the sprue and a part for a runner and its gate: the runner leaves the
        // sprue's edge by at least the runner diameter before the gate takes over.
        sprueClearance_ = sprue_ ? sprue_->radius + gap_ + AutoGateLength(parameters) : 0.0f;
        // The place the parts gather around: the sprue where it meets the plane, else the block centre.
        homeX_ = sprue_ ? sprue_->bx : (block_.x0 + block_.x1) / 2.0f;
        homeZ_ = sprue_ ? sprue_->bz : (block_.z0 + block_.z1) / 2.0f;
    }

    // First the layout round the sprue (short runners); when that leaves parts out, rows packed
    // from each corner of the block, along x or along z, and the one that fits the most wins.
    Places Layout() const {
        Places chosenPlaces = Pass([&](float cx, float cz) { return std::hypot(cx - homeX_, cz - homeZ_); });
        for (int corner = 0; corner < 8 && Fitted(chosenPlaces) < static_cast<std::ptrdiff_t>(items_.size());
             ++corner) {
            const float sx = (corner & 1) ? -1.0f : 1.0f, sz = (corner & 2) ? -1.0f : 1.0f;
            const bool rowsAlongX = (corner & 4) == 0;
            const float span = std::max(width_, depth_) + 1.0f;
            Places rows = Pass([&](float cx, float cz) {
                const float u = sx > 0 ? cx - block_.x0 : block_.x1 - cx;
                const float v = sz > 0 ? cz - block_.z0 : block_.z1 - cz;
                return rowsAlongX ? v * span + u : u * span + v;
            });
            if (Fitted(rows) > Fitted(chosenPlaces)) chosenPlaces = std::move(rows);
        }
        return chosenPlaces;
    }

    // Would more parts fit if the sprue were elsewhere? The same layout, the sprue ignored.
    bool SprueInTheWay(const Places& places) {
        if (!sprue_ || Fitted(places) >= static_cast<std::ptrdiff_t>(items_.size())) return false;
        avoidSprue_ = false;
        const bool more = Fitted(Layout()) > Fitted(places);
        avoidSprue_ = true;
        return more;
    }

private:
    // One greedy pass: each part in turn takes the free place of lowest score.
    template <class Score>
    Places Pass(Score&& score) const {
        std::vector<PlanRect> used = taken_;
        Places places;
        for (const Item& item : items_) {
            const float hx = (item.hi.x - item.lo.x) / 2.0f, hz = (item.hi.z - item.lo.z) / 2.0f;
            std::optional<PlanRect> best;
            float bestScore = std::numeric_limits<float>::max();
            for (int i = 0; i <= nx_; ++i) {
                const float cx = block_.x0 + static_cast<float>(i) * step_;
                for (int j = 0; j <= nz_; ++j) {
                    const float cz = block_.z0 + static_cast<float>(j) * step_;
                    const float value = score(cx, cz);
                    if (value >= bestScore) continue;
                    const PlanRect r{cx - hx, cz - hz, cx + hx, cz + hz};
                    if (!IsFree(r, used)) continue;
                    bestScore = value;
                    best = r;
                }
            }
            if (best) used.push_back(*best);
            places.push_back(best);
        }
        return places;
    }

    // Inside the block with the gap to its edge (the outline is convex: corners suffice), the gap
    // from every place taken, and room for the feed from the sprue.
    bool IsFree(const PlanRect& r, const std::vector<PlanRect>& used) const {
        if (!InsideOutline(outline_, r.x0 - gap_, r.z0 - gap_) || !InsideOutline(outline_, r.x1 + gap_, r.z0 - gap_) ||
            !InsideOutline(outline_, r.x1 + gap_, r.z1 + gap_) || !InsideOutline(outline_, r.x0 - gap_, r.z1 + gap_))
            return false;
        bool clear = true;
        for (const PlanRect& t : used) clear = clear && !TooClose(r, t, gap_);
        if (clear && sprue_ && avoidSprue_)
            clear = RectSegmentDistance(r, sprue_->ax, sprue_->az, sprue_->bx, sprue_->bz) >= sprueClearance_;
        return clear;
    }

    const std::vector<std::pair<float, float>>& outline_;
    PlanRect block_;
    std::vector<PlanRect> taken_;
    const std::vector<Item>& items_;
    std::optional<SprueFootprint> sprue_;
    float gap_;
    float width_ = 0.0f, depth_ = 0.0f, step_ = 0.0f;
    int nx_ = 0, nz_ = 0;
    float sprueClearance_ = 0.0f;
    float homeX_ = 0.0f, homeZ_ = 0.0f;
    bool avoidSprue_ = true;
};

// Moves each item that found a place there and seats it: the part's level where neither half
// traps steel goes onto the plane; a part with no such level is centred on it as before, and the
// status says so. Gates and vents follow their parts.
void MoveToPlaces(SceneDocument& document, const MouldParameters& parameters, const std::vector<Item>& items,
                  const Places& places, ArrangeResult& result) {
    const VentParameters ventParameters = VentParametersOf(parameters);
    for (size_t n = 0; n < items.size(); ++n) {
        const Item& item = items[n];
        if (!places[n]) {
            result.notFitted.push_back(item.index);
            continue;
        }
        const PlanRect& best = *places[n];
        ModelObject& model = document.models[static_cast<size_t>(item.index)];
        model.placement.posX += (best.x0 + best.x1) / 2.0f - (item.lo.x + item.hi.x) / 2.0f;
        model.placement.posZ += (best.z0 + best.z1) / 2.0f - (item.lo.z + item.hi.z) / 2.0f;
        const PartingChoice seat = ChoosePartingHeight(model);
        model.placement.posY -= seat.found ? seat.height : (item.lo.y + item.hi.y) / 2.0f;
        if (!seat.found) result.centred.push_back(item.index);
        UpdateAttachedFeatures(document, item.index, ventParameters);
        result.placed.push_back(item.index);
    }
    std::sort(result.placed.begin(), result.placed.end());
    std::sort(result.notFitted.begin(), result.notFitted.end());
    std::sort(result.centred.begin(), result.centred.end());
}

std::string ArrangeStatus(const ArrangeResult& result, size_t chosen, bool sprueInTheWay) {
    std::string status;
    if (result.notFitted.empty()) {
        status = "Arranged " + PartCount(result.placed.size());
    } else {
        status = "Arranged " + std::to_string(result.placed.size()) + " of " + PartCount(chosen) + "; " +
                 std::to_string(result.notFitted.size()) + (result.notFitted.size() == 1 ? " does" : " do") +
                 " not fit on the block";
        if (sprueInTheWay) status += " clear of the sprue (choose another injection point)";
    }
    if (!result.centred.empty()) status += "; " + CentredOnPlaneText(result.centred);
    return status;
}

}  // namespace

ArrangeResult ArrangeParts(SceneDocument& document, const MouldParameters& parameters) {
    ArrangeResult result;
    std::vector<int> chosen = ValidSelection(document.models, document.selection);
    if (chosen.empty()) chosen = AllIndices(document.models.size());
    if (chosen.empty()) {
        result.outcome = Error{"There are no parts to arrange"};
        result.status = result.outcome.error();
        return result;
    }
    std::vector<std::pair<float, float>> outline = document.partingOutline;
    if (outline.size() < 3) outline = BuildPartingOutline(document.halves);
    if (outline.size() < 3) {
        result.outcome = Error{"The mould block does not reach the parting plane"};
        result.status = result.outcome.error();
        return result;
    }
    const std::vector<Item> items = ItemsLargestFirst(document, chosen, result.notFitted);
    PlaceSearch search(outline, FootprintsOfOthers(document, chosen), items, SprueFootprintOf(document, parameters),
                       parameters);
    const Places places = search.Layout();
    const bool sprueInTheWay = search.SprueInTheWay(places);
    MoveToPlaces(document, parameters, items, places, result);
    result.status = ArrangeStatus(result, chosen.size(), sprueInTheWay);
    return result;
}
