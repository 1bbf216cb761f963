#include "mould/AutoFeed.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mould/FeatureGeometry.h"
#include "mould/FeatureKindOps.h"
#include "mould/FeaturePlacement.h"
#include "records/Alignment.h"
#include "mould/FeedGeometry.h"

namespace {

std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The part is an index into document.models, the same number that AutoFeed stores as the hit's
// modelIndex.
bool HasGate(const SceneDocument& document, int part) {
    for (const Gate& g : document.features.gates)
        if (g.parentIndex == part) return true;
    return false;
}

using Capsule = KeepOutCapsule;

// Where the feed system runs in the plane: the sprue, every runner with its cold plug, every
// gate with its sub-runner.
std::vector<Capsule> FeedKeepOuts(const SceneDocument& document, const MouldParameters& p) {
    std::vector<Capsule> out;
    const KeepOutSlab everywhere{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (const FeatureKindInfo& info : kKinds)
        if (info.feeds && OpsOf(info.kind).keepOuts) OpsOf(info.kind).keepOuts(document, p, everywhere, out);
    return out;
}

// Where a ray up the pull direction at (x, z), from below `model`, first meets it: true when it
// enters the part there through a face that looks down, at or below the parting plane (in half B).
// The column under that point is then steel of half B all the way to its back face.
bool FirstHitFromBelow(const ModelObject& model, const Mat4& inverse, float x, float z, float fromY, Vec3& hit) {
    float distance = 0.0f;
    const int t = PickModelTriangle(model, {{x, fromY, z}, {0.0f, 1.0f, 0.0f}}, distance, false, &hit);
    if (t < 0) return false;
    const size_t i = static_cast<size_t>(t) * 3;
    auto vertex = [&](std::uint32_t k) {
        const size_t v = static_cast<size_t>(k) * 3;
        return Vec3{model.positions[v], model.positions[v + 1], model.positions[v + 2]};
    };
    const Vec3 a = vertex(model.indices[i]), b = vertex(model.indices[i + 1]), c = vertex(model.indices[i + 2]);
    const Vec3 n = Cross(b - a, c - a);
    // (M^-1)^T n: the world normal keeps pointing out of the part under mirroring too.
    const float ny = inverse.at(1, 0) * n.x + inverse.at(1, 1) * n.y + inverse.at(1, 2) * n.z;
    return ny < 0.0f && hit.y <= kPartingBand;
}

// The top of a pin of `radius` at (x, z) under `model`: the point where a ray up from below the
// part first meets a face of it that looks down, inside half B. The pin's whole end must push the
// part, so rays at its rim must meet such a face too; otherwise (a pin past the part's edge, under
// a thin rim, or whose column would first meet a face that looks up) no pin fits there. A part's
// underside need not lie on the parting plane: under a hollow or curved part the top is lower.
bool PinTop(const ModelObject& model, float bottomY, float x, float z, float radius, Vec3& top) {
    Mat4 inverse;
    if (!InvertMatrix(ModelMatrix(model), inverse)) return false;
    const float fromY = bottomY - 1.0f;
    if (!FirstHitFromBelow(model, inverse, x, z, fromY, top)) return false;
    constexpr int kRim = 8;
    const float r = 0.95f * radius;
    for (int k = 0; k < kRim; ++k) {
        const float angle = 6.2831853f * static_cast<float>(k) / kRim;
        Vec3 hit;
        if (!FirstHitFromBelow(model, inverse, x + r * std::cos(angle), z + r * std::sin(angle), fromY, hit))
            return false;
    }
    return true;
}

}  // namespace

// Each triangle is moved to world space and gives at most one segment. Its ends are vertices
// within the band, points where an edge crosses the plane, or one of each. A triangle that touches
// the plane at a single vertex gives none. The segments come in triangle order and are not joined
// into loops.
std::vector<SectionSegment> PartSection(const ModelObject& model) {
    std::vector<SectionSegment> segments;
    const size_t count = model.positions.size() / 3;
    const Mat4 m = ModelMatrix(model);
    for (size_t t = 0; t + 2 < model.indices.size(); t += 3) {
        // Triangles with an index beyond the positions are passed over, so the reads below stay
        // within the array.
        if (model.indices[t] >= count || model.indices[t + 1] >= count || model.indices[t + 2] >= count) continue;
        Vec3 w[3];
        for (int k = 0; k < 3; ++k) {
            const size_t v = static_cast<size_t>(model.indices[t + k]) * 3;
            w[k] = TransformPoint(m, {model.positions[v], model.positions[v + 1], model.positions[v + 2]});
        }
        const float lo = std::min({w[0].y, w[1].y, w[2].y}), hi = std::max({w[0].y, w[1].y, w[2].y});
        if (!(lo < kPartingBand && hi > -kPartingBand)) continue;
        float px[3], pz[3];
        int n = 0;
        for (const Vec3& v : w)
            if (std::abs(v.y) <= kPartingBand && n < 3) {
                px[n] = v.x;
                pz[n++] = v.z;
            }
        for (int e = 0; e < 3 && n < 3; ++e) {
            const Vec3 a = w[e], b = w[(e + 1) % 3];
            // Both ends must lie beyond the band, on opposite sides. A vertex already taken as on
            // the plane is therefore not counted again through its edges, and the divisor below is
            // never near zero.
            if (!((a.y < -kPartingBand && b.y > kPartingBand) || (a.y > kPartingBand && b.y < -kPartingBand))) continue;
            // The share of the edge before the crossing: from y = -2 to y = 6, s = -2 / -8 = 0.25.
            const float s = a.y / (a.y - b.y);
            px[n] = a.x + s * (b.x - a.x);
            pz[n++] = a.z + s * (b.z - a.z);
        }
        if (n >= 2) segments.push_back({px[0], pz[0], px[1], pz[1]});
    }
    return segments;
}

// A cold plug of 5 and a gate diameter of 2 give 7. Negative parameters count as 0, so the runner
// can't be made to end inside the part.
float AutoGateLength(const MouldParameters& parameters) {
    return std::max(parameters.runnerColdPlugDist, 0.0f) + std::max(parameters.gateDiameter, 0.0f);
}

AutoFeedResult AutoFeed(SceneDocument& document, const MouldParameters& parameters) {
    AutoFeedResult result;
    const std::optional<InjectionPoint> ip = FeedInjectionPoint(document);
    if (!ip) {
        result.outcome = Error{"The fixture has no injection point"};
        result.status = result.outcome.error();
        return result;
    }
    if (!document.features.selectedInjectionPoint) SelectInjectionPoint(document, *ip);
    if (!PlaceSprue(document, &parameters)) {
        result.outcome = Error{"No injection point is selected"};
        result.status = result.outcome.error();
        return result;
    }
    result.sprues = 1;
    FeatureSet& f = document.features;
    if (!f.sprue.hasPartingPoint) {
        result.status = "Placed 1 sprue; it does not reach the parting plane, so no runners were placed";
        return result;
    }
    const float sx = f.sprue.partingPosX, sz = f.sprue.partingPosZ;
    const float gateLength = AutoGateLength(parameters);
    for (size_t k = 0; k < document.models.size(); ++k) {
        const int part = static_cast<int>(k);
        if (HasGate(document, part)) continue;
        const std::vector<SectionSegment> section = PartSection(document.models[k]);
        if (section.empty()) {
            result.skipped.push_back(part);
            continue;
        }
        // The point of the part's parting line nearest to the sprue.
        float best = std::numeric_limits<float>::max(), gx = 0.0f, gz = 0.0f;
        for (const SectionSegment& s : section) {
            const float dx = s.bx - s.ax, dz = s.bz - s.az;
            const float len2 = dx * dx + dz * dz;
            const float t = len2 < 1e-10f ? 0.0f : std::clamp(((sx - s.ax) * dx + (sz - s.az) * dz) / len2, 0.0f, 1.0f);
            const float x = s.ax + t * dx, z = s.az + t * dz;
            const float d = std::hypot(x - sx, z - sz);
            if (d < best) {
                best = d;
                gx = x;
                gz = z;
            }
        }
        const float ux = best > 1e-6f ? (gx - sx) / best : 0.0f, uz = best > 1e-6f ? (gz - sz) / best : 1.0f;
        if (best > gateLength + 1e-3f) {
            const Vec3 end{gx - ux * gateLength, 0.0f, gz - uz * gateLength};
            if (PlaceRunnerPoint(document, end)) ++result.runners;
        }
        SurfaceHit hit;
        hit.point = {gx, 0.0f, gz};
        hit.normal = {-ux, 0.0f, -uz};  // the parting line's outward side facing the sprue
        hit.modelIndex = part;
        PlaceGate(document, hit);
        ++result.gates;
    }
    RebuildGateAttachPoints(document.features);
    result.status = "Placed 1 sprue, " + Counted(result.runners, "runner", "runners") + ", " +
                    Counted(result.gates, "gate", "gates");
    if (!result.skipped.empty())
        result.status += "; skipped " + Counted(static_cast<int>(result.skipped.size()), "part", "parts") +
                         " with no parting outline";
    return result;
}

namespace {

struct PinSize {
    float diameter, radius, spacing;
};

// A part's outline on the plane: its box, the box's centre and the part's lowest point.
struct PartPlan {
    float x0, x1, z0, z1, cx, cz, bottomY;
};

// False for a part with no parting outline or no bounds.
bool PlanOfPart(const ModelObject& model, PartPlan& plan) {
    const std::vector<SectionSegment> section = PartSection(model);
    if (section.empty()) return false;
    float x0 = section[0].ax, x1 = x0, z0 = section[0].az, z1 = z0;
    for (const SectionSegment& s : section) {
        x0 = std::min({x0, s.ax, s.bx});
        x1 = std::max({x1, s.ax, s.bx});
        z0 = std::min({z0, s.az, s.bz});
        z1 = std::max({z1, s.az, s.bz});
    }
    Vec3 boundsLo, boundsHi;
    if (!ModelWorldBounds(model, boundsLo, boundsHi)) return false;
    plan = {x0, x1, z0, z1, (x0 + x1) / 2.0f, (z0 + z1) / 2.0f, boundsLo.y};
    return true;
}

// A pin fits at (x, z) when it is clear of the feed system and of the pins already there, and its
// whole end is under faces of the part that look down, in half B. (Its distance from the parting
// line is no test: on a thin part crossing the plane, a blade or a shell, every point of the
// outline lies near it, yet the underside below is a fine place to push.)
bool PinFits(const SceneDocument& document, const std::vector<Capsule>& keepOuts, const ModelObject& model,
             const PartPlan& plan, const PinSize& pin, float x, float z, Vec3& top) {
    for (const Capsule& c : keepOuts)
        if (PlanSegmentDistance(x, z, c.ax, c.az, c.bx, c.bz) < c.radius + pin.radius) return false;
    for (const Ejector& e : document.features.ejectors)
        if (std::hypot(e.posX - x, e.posZ - z) < pin.diameter) return false;
    return PinTop(model, plan.bottomY, x, z, pin.radius, top);
}

// Pins already under the part (placed by hand or by an earlier run) count as its pins.
bool HasPinsUnder(const SceneDocument& document, const ModelObject& model, const PartPlan& plan, const PinSize& pin) {
    bool hasPins = false;
    for (const Ejector& e : document.features.ejectors) {
        Vec3 top;
        if (e.posX < plan.x0 || e.posX > plan.x1 || e.posZ < plan.z0 || e.posZ > plan.z1) continue;
        hasPins = hasPins ||
                  (PinTop(model, plan.bottomY, e.posX, e.posZ, pin.radius, top) && std::abs(top.y - e.posY) < 0.01f);
    }
    return hasPins;
}

void AddPin(SceneDocument& document, size_t part, const Vec3& top) {
    Ejector pin{top.x, top.y, top.z};
    AttachEjectorToPart(pin, document, static_cast<int>(part));
    document.features.ejectors.push_back(pin);
}

// Pins on a grid of the spacing wherever one fits; the grid is centred on the part so that a
// symmetric part gets a symmetric pattern. The count placed.
int PlaceGridPins(SceneDocument& document, size_t part, const std::vector<Capsule>& keepOuts, const PartPlan& plan,
                  const PinSize& pin) {
    const ModelObject& model = document.models[part];
    int placed = 0;
    const int ni = static_cast<int>(std::floor((plan.x1 - plan.x0) / 2.0f / pin.spacing));
    const int nj = static_cast<int>(std::floor((plan.z1 - plan.z0) / 2.0f / pin.spacing));
    for (int i = -ni; i <= ni; ++i)
        for (int j = -nj; j <= nj; ++j) {
            const float x = plan.cx + static_cast<float>(i) * pin.spacing, z = plan.cz + static_cast<float>(j) * pin.spacing;
            Vec3 top;
            if (!PinFits(document, keepOuts, model, plan, pin, x, z, top)) continue;
            AddPin(document, part, top);
            ++placed;
        }
    return placed;
}

// The free spot nearest the part's centre on a fine grid, fine enough to find the few millimetres
// a thin part leaves (a propeller's hub); false when there is none.
bool NearestFreeSpot(const SceneDocument& document, const std::vector<Capsule>& keepOuts, const ModelObject& model,
                     const PartPlan& plan, const PinSize& pin, Vec3& bestTop) {
    const float fine = std::max(pin.radius / 6.0f, 0.1f);
    float bestDistance = std::numeric_limits<float>::max();
    bool found = false;
    for (float x = plan.x0; x <= plan.x1; x += fine)
        for (float z = plan.z0; z <= plan.z1; z += fine) {
            const float d = std::hypot(x - plan.cx, z - plan.cz);
            Vec3 top;
            if (d >= bestDistance || !PinFits(document, keepOuts, model, plan, pin, x, z, top)) continue;
            bestDistance = d;
            bestTop = top;
            found = true;
        }
    return found;
}

std::string EjectorStatus(const AutoEjectorResult& result) {
    std::string status = "Placed " + Counted(result.ejectors, "ejector", "ejectors");
    if (!result.skipped.empty()) {
        // Named, so the user knows which part to move, turn or eject by other means.
        std::string names = result.skipped.size() == 1 ? "object " : "objects ";
        for (size_t i = 0; i < result.skipped.size(); ++i) {
            if (i > 0) names += i + 1 == result.skipped.size() ? " and " : ", ";
            names += std::to_string(result.skipped[i] + 1);
        }
        status += "; no pin can push " + names +
                  ": no face that looks down lies in half B with room for a whole pin end, clear of the "
                  "feed";
    }
    return status;
}

}  // namespace

AutoEjectorResult AutoEjectors(SceneDocument& document, const MouldParameters& parameters) {
    AutoEjectorResult result;
    const float diameter = std::max(parameters.ejectorDiameter, 0.1f);
    const PinSize pin{diameter, diameter / 2.0f, 4.0f * diameter};
    const std::vector<Capsule> keepOuts = FeedKeepOuts(document, parameters);
    for (size_t k = 0; k < document.models.size(); ++k) {
        PartPlan plan;
        if (!PlanOfPart(document.models[k], plan)) {
            result.skipped.push_back(static_cast<int>(k));
            continue;
        }
        const bool hasPins = HasPinsUnder(document, document.models[k], plan, pin);
        int placed = PlaceGridPins(document, k, keepOuts, plan, pin);
        Vec3 top;
        if (placed == 0 && !hasPins && NearestFreeSpot(document, keepOuts, document.models[k], plan, pin, top)) {
            AddPin(document, k, top);
            placed = 1;
        }
        if (placed == 0 && !hasPins) result.skipped.push_back(static_cast<int>(k));
        result.ejectors += placed;
    }
    result.status = EjectorStatus(result);
    return result;
}
