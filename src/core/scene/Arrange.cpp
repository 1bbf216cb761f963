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
    const float dx = std::max({r.x0 - x, 0.0f, x - r.x1});
    const float dz = std::max({r.z0 - z, 0.0f, z - r.z1});
    return std::sqrt(dx * dx + dz * dz);
}

// Distance from the rectangle to the segment a..b: the segment is sampled every 0.25 mm, which
// is far below any gap the tools keep.
float RectSegmentDistance(const PlanRect& r, float ax, float az, float bx, float bz) {
    const float length = std::hypot(bx - ax, bz - az);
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
    return a.x0 - gap < b.x1 - eps && b.x0 < a.x1 + gap - eps && a.z0 - gap < b.z1 - eps && b.z0 < a.z1 + gap - eps;
}

std::string PartCount(size_t n) { return std::to_string(n) + (n == 1 ? " part" : " parts"); }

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
    PlanRect block{outline[0].first, outline[0].second, outline[0].first, outline[0].second};
    for (const auto& [x, z] : outline) {
        block.x0 = std::min(block.x0, x);
        block.x1 = std::max(block.x1, x);
        block.z0 = std::min(block.z0, z);
        block.z1 = std::max(block.z1, z);
    }
    const float gap = std::max(parameters.runnerDiameter, 0.0f);
    const std::optional<SprueFootprint> sprue = SprueFootprintOf(document, parameters);
    // The place the parts gather around: the sprue where it meets the plane, else the block centre.
    const float homeX = sprue ? sprue->bx : (block.x0 + block.x1) / 2.0f;
    const float homeZ = sprue ? sprue->bz : (block.z0 + block.z1) / 2.0f;

    // Obstacles: the parts that are not arranged.
    std::vector<PlanRect> taken;
    std::vector<bool> isChosen(document.models.size(), false);
    for (int k : chosen) isChosen[static_cast<size_t>(k)] = true;
    for (size_t k = 0; k < document.models.size(); ++k) {
        Vec3 lo, hi;
        if (isChosen[k] || !ModelWorldBounds(document.models[k], lo, hi)) continue;
        taken.push_back({lo.x, lo.z, hi.x, hi.z});
    }

    struct Item {
        int index;
        Vec3 lo, hi;
    };
    std::vector<Item> items;
    for (int k : chosen) {
        Item item{k, {}, {}};
        if (!ModelWorldBounds(document.models[static_cast<size_t>(k)], item.lo, item.hi)) {
            result.notFitted.push_back(k);
            continue;
        }
        items.push_back(item);
    }
    // Largest footprint first: the big parts take the places near the sprue.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return (a.hi.x - a.lo.x) * (a.hi.z - a.lo.z) > (b.hi.x - b.lo.x) * (b.hi.z - b.lo.z);
    });

    const float width = block.x1 - block.x0, depth = block.z1 - block.z0;
    const float step = std::max(0.25f, std::max(width, depth) / 240.0f);
    const int nx = static_cast<int>(std::floor(width / step)), nz = static_cast<int>(std::floor(depth / step));

    // Room between the sprue and a part for a runner and its gate: the runner leaves the sprue's
    // edge by at least the runner diameter before the gate takes over.
    const float sprueClearance = sprue ? sprue->radius + gap + AutoGateLength(parameters) : 0.0f;
    bool avoidSprue = true;
    // One greedy pass: each part in turn takes the free place of lowest score. Returns the place
    // of each item, or nothing where it found none.
    auto pass = [&](auto&& score) {
        std::vector<PlanRect> used = taken;
        std::vector<std::optional<PlanRect>> places;
        for (const Item& item : items) {
            const float hx = (item.hi.x - item.lo.x) / 2.0f, hz = (item.hi.z - item.lo.z) / 2.0f;
            std::optional<PlanRect> best;
            float bestScore = std::numeric_limits<float>::max();
            for (int i = 0; i <= nx; ++i) {
                const float cx = block.x0 + static_cast<float>(i) * step;
                for (int j = 0; j <= nz; ++j) {
                    const float cz = block.z0 + static_cast<float>(j) * step;
                    const float value = score(cx, cz);
                    if (value >= bestScore) continue;
                    const PlanRect r{cx - hx, cz - hz, cx + hx, cz + hz};
                    // Inside the block with the gap to its edge (the outline is convex: corners suffice).
                    if (!InsideOutline(outline, r.x0 - gap, r.z0 - gap) ||
                        !InsideOutline(outline, r.x1 + gap, r.z0 - gap) ||
                        !InsideOutline(outline, r.x1 + gap, r.z1 + gap) ||
                        !InsideOutline(outline, r.x0 - gap, r.z1 + gap))
                        continue;
                    bool clear = true;
                    for (const PlanRect& t : used) clear = clear && !TooClose(r, t, gap);
                    if (clear && sprue && avoidSprue)
                        clear = RectSegmentDistance(r, sprue->ax, sprue->az, sprue->bx, sprue->bz) >= sprueClearance;
                    if (!clear) continue;
                    bestScore = value;
                    best = r;
                }
            }
            if (best) used.push_back(*best);
            places.push_back(best);
        }
        return places;
    };
    auto fitted = [](const std::vector<std::optional<PlanRect>>& places) {
        return std::count_if(places.begin(), places.end(), [](const auto& p) { return p.has_value(); });
    };
    // First the layout round the sprue (short runners); when that leaves parts out, rows packed
    // from each corner of the block, along x or along z, and the one that fits the most wins.
    auto layout = [&] {
        std::vector<std::optional<PlanRect>> chosenPlaces =
            pass([&](float cx, float cz) { return std::hypot(cx - homeX, cz - homeZ); });
        for (int corner = 0; corner < 8 && fitted(chosenPlaces) < static_cast<std::ptrdiff_t>(items.size()); ++corner) {
            const float sx = (corner & 1) ? -1.0f : 1.0f, sz = (corner & 2) ? -1.0f : 1.0f;
            const bool rowsAlongX = (corner & 4) == 0;
            const float span = std::max(width, depth) + 1.0f;
            auto rows = pass([&](float cx, float cz) {
                const float u = sx > 0 ? cx - block.x0 : block.x1 - cx;
                const float v = sz > 0 ? cz - block.z0 : block.z1 - cz;
                return rowsAlongX ? v * span + u : u * span + v;
            });
            if (fitted(rows) > fitted(chosenPlaces)) chosenPlaces = std::move(rows);
        }
        return chosenPlaces;
    };
    const std::vector<std::optional<PlanRect>> places = layout();

    // Would more parts fit if the sprue were elsewhere? Then the message says so.
    bool sprueInTheWay = false;
    if (sprue && fitted(places) < static_cast<std::ptrdiff_t>(items.size())) {
        avoidSprue = false;
        sprueInTheWay = fitted(layout()) > fitted(places);
    }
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
        // The part's level where neither half traps steel goes onto the plane; a part with no such
        // level is centred on it as before, and the status says so.
        const PartingChoice seat = ChoosePartingHeight(model);
        model.placement.posY -= seat.found ? seat.height : (item.lo.y + item.hi.y) / 2.0f;
        if (!seat.found) result.centred.push_back(item.index);
        UpdateAttachedFeatures(document, item.index, ventParameters);
        result.placed.push_back(item.index);
    }
    std::sort(result.placed.begin(), result.placed.end());
    std::sort(result.notFitted.begin(), result.notFitted.end());
    std::sort(result.centred.begin(), result.centred.end());
    if (result.notFitted.empty()) {
        result.status = "Arranged " + PartCount(result.placed.size());
    } else {
        result.status = "Arranged " + std::to_string(result.placed.size()) + " of " + PartCount(chosen.size()) + "; " +
                        std::to_string(result.notFitted.size()) + (result.notFitted.size() == 1 ? " does" : " do") +
                        " not fit on the block";
        if (sprueInTheWay) result.status += " clear of the sprue (choose another injection point)";
    }
    if (!result.centred.empty()) result.status += "; " + CentredOnPlaneText(result.centred);
    return result;
}
