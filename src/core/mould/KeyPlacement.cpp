/*
 * Decides where registration keys may sit on the parting plane, y = 0, and adds, moves and
 * previews them. Clearance is judged in plan: CollectKeepOuts flattens the block outline, the
 * features and the nearby part triangles into a KeepOuts, Near narrows its triangles to a region,
 * and Clear tests one point against the result. KeyPlaceIsClear asks this for a single spot, while
 * AutoKeys collects once and searches each quarter of the block. PlaceKey and MoveKey check only
 * that the point lies inside the outline, so a key set by hand may still fail KeyPlaceIsClear.
 */
#include "mould/KeyPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "mould/FeatureGeometry.h"
#include "mould/FeatureKindOps.h"
#include "mould/FeatureMeshes.h"
#include "mould/FeaturePlacement.h"
#include "mould/FeedGeometry.h"
#include "records/PartingOutline.h"

namespace {

using Capsule = KeepOutCapsule;

// A part's triangle seen from above, with its box in (x, z).
struct FlatTriangle {
    float x[3], z[3];
    float x0, z0, x1, z1;
};

// Zero inside or on an edge, otherwise the distance to the nearest edge. For corners (0,0), (4,0),
// (0,4) and the point (1,1) the three side values are 4, 8 and 4, all of one sign, so the result
// is 0.
float TriangleDistance(const FlatTriangle& t, float px, float pz) {
    // Inside (either winding): every edge sees the point on the same side.
    float sides[3];
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        sides[k] = (t.x[n] - t.x[k]) * (pz - t.z[k]) - (t.z[n] - t.z[k]) * (px - t.x[k]);
    }
    if ((sides[0] >= 0 && sides[1] >= 0 && sides[2] >= 0) || (sides[0] <= 0 && sides[1] <= 0 && sides[2] <= 0))
        return 0.0f;
    float d = PlanSegmentDistance(px, pz, t.x[0], t.z[0], t.x[1], t.z[1]);
    d = std::min(d, PlanSegmentDistance(px, pz, t.x[1], t.z[1], t.x[2], t.z[2]));
    return std::min(d, PlanSegmentDistance(px, pz, t.x[2], t.z[2], t.x[0], t.z[0]));
}

// Everything a key's pocket must keep clear of, seen from above.
struct KeepOuts {
    std::vector<std::pair<float, float>> outline;
    std::vector<Capsule> capsules;
    // Near hands out pointers into this vector, so it must not grow or shrink while such a list is
    // in use; AutoKeys adds only capsules during its search.
    std::vector<FlatTriangle> triangles;
    float reach = 0.0f;  // the pocket's rim radius plus the margin
};

// The parts' triangles that reach the slab the pocket occupies, from the margin above the parting
// plane down to the margin below the pocket's floor: a cavity only there can meet the pocket.
void AddPartTriangles(const SceneDocument& document, float depth, std::vector<FlatTriangle>& out) {
    // With y = 0 as the parting plane, a pocket 5 mm deep gives a slab from 3 down to -8.
    const float top = kKeyMargin, bottom = -(depth + kKeyMargin);
    for (const ModelObject& model : document.models) {
        const Mat4 m = ModelMatrix(model);
        const size_t count = model.positions.size() / 3;
        // Written as t + 2 so that an empty list or an incomplete last triple is passed over
        // without reading beyond the end.
        for (size_t t = 0; t + 2 < model.indices.size(); t += 3) {
            Vec3 w[3];
            bool valid = true;
            for (int k = 0; k < 3 && valid; ++k) {
                const size_t v = model.indices[t + k];
                // One index beyond the vertices discards the whole triangle, before any position
                // is read through it.
                valid = v < count;
                if (valid) w[k] = TransformPoint(m, {model.positions[v * 3], model.positions[v * 3 + 1],
                                                     model.positions[v * 3 + 2]});
            }
            if (!valid) continue;
            const float lo = std::min({w[0].y, w[1].y, w[2].y}), hi = std::max({w[0].y, w[1].y, w[2].y});
            // A triangle that merely touches the slab is kept with its full plan shape, including
            // stretches above or below the slab, which errs towards keeping more room.
            if (hi < bottom || lo > top) continue;
            FlatTriangle f{{w[0].x, w[1].x, w[2].x}, {w[0].z, w[1].z, w[2].z}, 0, 0, 0, 0};
            f.x0 = std::min({f.x[0], f.x[1], f.x[2]});
            f.x1 = std::max({f.x[0], f.x[1], f.x[2]});
            f.z0 = std::min({f.z[0], f.z[1], f.z[2]});
            f.z1 = std::max({f.z[0], f.z[1], f.z[2]});
            out.push_back(f);
        }
    }
}

KeepOuts CollectKeepOuts(const SceneDocument& document, const MouldParameters& parameters,
                         const KeyDimensions& dimensions) {
    KeepOuts k;
    k.outline = document.partingOutline;
    if (k.outline.size() < 3) k.outline = BuildPartingOutline(document.halves);
    const KeyFrustum pocket = KeyPocket(dimensions);
    // The reach is measured from the key's centre: a rim radius of 4 mm gives 7, so a single
    // distance test covers both pocket and margin.
    k.reach = static_cast<float>(pocket.baseRadius) + kKeyMargin;
    // Every feature where it runs through the slab of the pocket, from the margin above the
    // parting plane down to the margin below the pocket's floor.
    const KeepOutSlab slab{kKeyMargin, -static_cast<float>(pocket.depth) - kKeyMargin};
    for (const FeatureKindInfo& info : kKinds)
        if (OpsOf(info.kind).keepOuts) OpsOf(info.kind).keepOuts(document, parameters, slab, k.capsules);
    AddPartTriangles(document, static_cast<float>(pocket.depth), k.triangles);
    return k;
}

bool Clear(const KeepOuts& k, const std::vector<const FlatTriangle*>& triangles, float x, float z) {
    // Inside the counter-clockwise outline, the reach away from each of its edges.
    if (k.outline.size() < 3) return false;
    for (size_t i = 0; i < k.outline.size(); ++i) {
        const auto [ax, az] = k.outline[i];
        const auto [bx, bz] = k.outline[(i + 1) % k.outline.size()];
        const float length = std::hypot(bx - ax, bz - az);
        // An edge this short has no dependable direction, so doubled vertices are passed over.
        if (length < 1e-6f) continue;
        // The left side is the point's signed distance from the edge's line times the edge's
        // length, which saves a division. For the edge (0,0) to (10,0), the point (5,4) and a
        // reach of 7, 40 < 70 refuses the point. Exactly the reach away is accepted.
        if ((bx - ax) * (z - az) - (bz - az) * (x - ax) < k.reach * length) return false;
    }
    for (const Capsule& c : k.capsules)
        if (PlanSegmentDistance(x, z, c.ax, c.az, c.bx, c.bz) < k.reach + c.radius) return false;
    for (const FlatTriangle* t : triangles)
        if (TriangleDistance(*t, x, z) < k.reach) return false;
    return true;
}

// A triangle whose box lies the reach or more outside the rectangle cannot fail the distance test
// in Clear for a point within it, so dropping it changes no answer.
std::vector<const FlatTriangle*> Near(const KeepOuts& k, float x0, float z0, float x1, float z1) {
    std::vector<const FlatTriangle*> out;
    for (const FlatTriangle& t : k.triangles)
        if (t.x1 > x0 - k.reach && t.x0 < x1 + k.reach && t.z1 > z0 - k.reach && t.z0 < z1 + k.reach)
            out.push_back(&t);
    return out;
}

// Rounds to a tenth and drops trailing zeros for the status text: 12.34 becomes "12.3" and 20
// stays "20".
std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(std::round(v * 10.0f) / 10.0f));
    return buffer;
}

}  // namespace

namespace {

bool InsideBlock(const SceneDocument& document, float x, float z) {
    std::vector<std::pair<float, float>> outline = document.partingOutline;
    if (outline.size() < 3) outline = BuildPartingOutline(document.halves);
    return InsideOutline(outline, x, z);
}

}  // namespace

bool PlaceKey(SceneDocument& document, Vec3 point) {
    if (!InsideBlock(document, point.x, point.z)) return false;
    document.features.keys.push_back({point.x, point.z});
    return true;
}

bool MoveKey(SceneDocument& document, int index, Vec3 point) {
    if (index < 0 || static_cast<size_t>(index) >= document.features.keys.size()) return false;
    if (!InsideBlock(document, point.x, point.z)) return false;
    RegistrationKey& key = document.features.keys[static_cast<size_t>(index)];
    // An exact comparison: a drop on the same spot reports no change, while the smallest
    // difference counts as a move.
    if (key.posX == point.x && key.posZ == point.z) return false;
    key = {point.x, point.z};
    return true;
}

// Gives one mesh per key at the key's own index; unusable dimensions yield empty meshes rather
// than a shorter list.
std::vector<MeshData> BuildKeyMeshes(const FeatureSet& features, const MouldParameters& parameters) {
    const KeyDimensions dimensions = KeyDimensionsOf(parameters);
    const bool valid = KeyDimensionsProblem(dimensions).ok();
    const KeyFrustum key = KeyBody(dimensions);
    std::vector<MeshData> meshes;
    for (const RegistrationKey& k : features.keys)
        meshes.push_back(valid ? BuildFrustumMesh({k.posX, -static_cast<float>(key.depth), k.posZ}, {k.posX, 0.0f, k.posZ},
                                                  static_cast<float>(key.tipRadius),
                                                  static_cast<float>(kKeyDraftDegrees))
                               : MeshData{});
    return meshes;
}

bool KeyPlaceIsClear(const SceneDocument& document, const MouldParameters& parameters, float x, float z,
                     int ignoredKey) {
    // The judged key is erased from a copy, since it would otherwise be a keep-out against itself.
    // An index out of range, such as the default -1, leaves all keys in. Each call copies the
    // document and collects the keep-outs afresh.
    SceneDocument others = document;
    if (ignoredKey >= 0 && static_cast<size_t>(ignoredKey) < others.features.keys.size())
        others.features.keys.erase(others.features.keys.begin() + ignoredKey);
    const KeepOuts k = CollectKeepOuts(others, parameters, KeyDimensionsOf(parameters));
    return Clear(k, Near(k, x, z, x, z), x, z);
}

AutoKeysResult AutoKeys(SceneDocument& document, const MouldParameters& parameters) {
    AutoKeysResult result;
    const KeyDimensions dimensions = KeyDimensionsOf(parameters);
    if (const Status problem = KeyDimensionsProblem(dimensions); !problem.ok()) {
        result.outcome = Error{"No keys were placed: " + problem.error()};
        result.status = result.outcome.error();
        return result;
    }
    KeepOuts k = CollectKeepOuts(document, parameters, dimensions);
    if (k.outline.size() < 3) {
        result.outcome = Error{"The mould block does not reach the parting plane"};
        result.status = result.outcome.error();
        return result;
    }
    // The outline has at least three points here, so reading the first one is sound. The middle of
    // this box divides the block into quarters.
    float bx0 = k.outline[0].first, bx1 = bx0, bz0 = k.outline[0].second, bz1 = bz0;
    for (const auto& [x, z] : k.outline) {
        bx0 = std::min(bx0, x);
        bx1 = std::max(bx1, x);
        bz0 = std::min(bz0, z);
        bz1 = std::max(bz1, z);
    }
    const float mx = (bx0 + bx1) / 2.0f, mz = (bz0 + bz1) / 2.0f;
    constexpr float kStep = 1.0f;
    const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<RegistrationKey> placed;
    for (const auto& corner : corners) {
        const int sx = corner[0], sz = corner[1];
        // The quarter of the block this corner owns.
        const float qx0 = sx < 0 ? bx0 : mx, qx1 = sx < 0 ? mx : bx1;
        const float qz0 = sz < 0 ? bz0 : mz, qz1 = sz < 0 ? mz : bz1;
        // Both ends are included, so an existing key exactly on a middle line counts for the
        // quarters on both sides of it.
        auto inQuarter = [&](float x, float z) { return x >= qx0 && x <= qx1 && z >= qz0 && z <= qz1; };
        const bool keyed = std::any_of(document.features.keys.begin(), document.features.keys.end(),
                                       [&](const RegistrationKey& key) { return inQuarter(key.posX, key.posZ); });
        if (keyed) continue;
        // For a block from 0 to 100 with a reach of 7, the spot is at 7 or 93.
        const float cx = sx < 0 ? bx0 + k.reach : bx1 - k.reach;
        const float cz = sz < 0 ? bz0 + k.reach : bz1 - k.reach;
        const std::vector<const FlatTriangle*> near = Near(k, qx0, qz0, qx1, qz1);
        // The grid points of the quarter, nearest to the corner's own spot first.
        const int ni = static_cast<int>(std::floor((qx1 - qx0) / kStep));
        const int nj = static_cast<int>(std::floor((qz1 - qz0) / kStep));
        std::vector<std::pair<int, int>> order;
        for (int i = 0; i <= ni; ++i)
            for (int j = 0; j <= nj; ++j) order.emplace_back(i, j);
        // Sorts by squared grid distance, so (3,4) with 25 comes before (5,1) with 26. The stable
        // sort keeps ties in the order they were generated, which makes the chosen place
        // repeatable.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
        });
        bool found = false;
        for (const auto& [i, j] : order) {
            // Subtracting the sign walks inwards from either side: 7, 8, 9 from the low one and
            // 93, 92, 91 from the high one.
            const float x = cx - static_cast<float>(sx * i) * kStep, z = cz - static_cast<float>(sz * j) * kStep;
            // The quarter is tested first because `near` holds only the triangles around this
            // quarter. It also ends the walk at the middle line, which the grid overshoots as it
            // starts the reach inside the block.
            if (!inQuarter(x, z) || !Clear(k, near, x, z)) continue;
            // The capsule added below is a single point with the rim radius. With a rim of 4 and a
            // reach of 7, Clear then keeps later centres 11 mm away: two rims and one margin.
            placed.push_back({x, z});
            // The keys of the other corners keep clear of this one too.
            k.capsules.push_back({x, z, x, z, k.reach - kKeyMargin});
            found = true;
            break;
        }
        if (!found)
            result.noRoom.push_back("the corner at x " + Number(sx < 0 ? bx0 : bx1) + ", z " +
                                    Number(sz < 0 ? bz0 : bz1));
    }
    // Written only after the search, so the test for keyed quarters sees just the keys that were
    // there before. Quarters skipped for that reason are neither counted nor named, and a fully
    // keyed block reports "Placed 0 keys".
    for (const RegistrationKey& key : placed) document.features.keys.push_back(key);
    result.keys = static_cast<int>(placed.size());
    result.status = "Placed " + std::to_string(result.keys) + (result.keys == 1 ? " key" : " keys");
    if (!result.noRoom.empty()) {
        result.status += "; no room clear of the parts and features near ";
        // Joins the names as "a", "a and b" or "a, b and c".
        for (size_t i = 0; i < result.noRoom.size(); ++i)
            result.status += (i == 0 ? "" : i + 1 == result.noRoom.size() ? " and " : ", ") + result.noRoom[i];
    }
    return result;
}
