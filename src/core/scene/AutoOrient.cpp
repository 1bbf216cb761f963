#include "scene/AutoOrient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

#include "mould/FeatureGeometry.h"
#include "mould/PartingHeight.h"
#include "records/Alignment.h"
#include "scene/Arrange.h"
#include "scene/ObjectTransforms.h"
#include "scene/SceneOps.h"
#include "scene/SeatParts.h"

namespace {

using D3 = std::array<double, 3>;

D3 Cross(const D3& a, const D3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
D3 Unit(const D3& a) {
    const double l = std::sqrt(Dot(a, a));
    return l > 0.0 ? D3{a[0] / l, a[1] / l, a[2] / l} : D3{0.0, 1.0, 0.0};
}

using M3 = std::array<std::array<double, 3>, 3>;

M3 AxisRotation(const D3& axis, double angle) {
    const D3 u = Unit(axis);
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    return {{{t * u[0] * u[0] + c, t * u[0] * u[1] - s * u[2], t * u[0] * u[2] + s * u[1]},
             {t * u[0] * u[1] + s * u[2], t * u[1] * u[1] + c, t * u[1] * u[2] - s * u[0]},
             {t * u[0] * u[2] - s * u[1], t * u[1] * u[2] + s * u[0], t * u[2] * u[2] + c}}};
}
M3 Multiply(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}
D3 Apply(const M3& m, const D3& v) {
    return {Dot(m[0], v), Dot(m[1], v), Dot(m[2], v)};
}

// The smallest turn that takes direction d to +Y (half a turn about X for -Y).
M3 TurnUp(const D3& d) {
    const D3 up{0.0, 1.0, 0.0};
    const double c = std::clamp(Dot(d, up), -1.0, 1.0);
    if (c > 1.0 - 1e-12) return AxisRotation({1.0, 0.0, 0.0}, 0.0);
    if (c < -1.0 + 1e-12) return AxisRotation({1.0, 0.0, 0.0}, M_PI);
    return AxisRotation(Cross(d, up), std::acos(c));
}

// Triangle t's corners, its normal (not unit) and twice its area (0 for a degenerate one).
struct Corners {
    const float *a, *b, *c;
    D3 n;
    double twice;
};
Corners CornersOf(const std::vector<float>& p, const std::vector<std::uint32_t>& indices, size_t t) {
    Corners k{&p[3 * indices[t]], &p[3 * indices[t + 1]], &p[3 * indices[t + 2]], {}, 0.0};
    k.n = Cross({double(k.b[0]) - k.a[0], double(k.b[1]) - k.a[1], double(k.b[2]) - k.a[2]},
                {double(k.c[0]) - k.a[0], double(k.c[1]) - k.a[1], double(k.c[2]) - k.a[2]});
    k.twice = std::sqrt(Dot(k.n, k.n));
    return k;
}

// Calls `visit` with the corners of every triangle that is not degenerate, in order.
template <class Visit>
void ForEachFacet(const std::vector<float>& p, const std::vector<std::uint32_t>& indices, Visit&& visit) {
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Corners tri = CornersOf(p, indices, t);
        if (tri.twice > 0.0) visit(tri);
    }
}

// What the quick sweep needs of each triangle.
struct Facets {
    std::vector<D3> normal, centroid;
    std::vector<double> area;
    double total = 0.0;
};

Facets FacetsOf(const std::vector<float>& p, const std::vector<std::uint32_t>& indices) {
    Facets f;
    ForEachFacet(p, indices, [&f](const Corners& k) {
        f.normal.push_back({k.n[0] / k.twice, k.n[1] / k.twice, k.n[2] / k.twice});
        f.centroid.push_back({(double(k.a[0]) + k.b[0] + k.c[0]) / 3.0, (double(k.a[1]) + k.b[1] + k.c[1]) / 3.0,
                              (double(k.a[2]) + k.b[2] + k.c[2]) / 3.0});
        f.area.push_back(0.5 * k.twice);
        f.total += 0.5 * k.twice;
    });
    return f;
}

// The quick judgement of the pull along +-d at its best height, by the faces' angles alone: above
// the height a face that looks against d is an undercut, below it one that looks along d; a face
// within the required draft of the wall needs draft at any height.
struct Quick {
    double undercut = 0.0, needsDraft = 0.0;
};

Quick QuickScore(const Facets& f, const D3& d, double required, std::vector<std::pair<double, double>>& sweep) {
    sweep.clear();
    Quick q;
    double cost = 0.0;
    for (size_t i = 0; i < f.area.size(); ++i) {
        const double s = Dot(f.normal[i], d);
        if (std::abs(s) < required) {
            q.needsDraft += f.area[i];
            continue;
        }
        // Passing below the height: a face looking up becomes an undercut, one looking down stops being one.
        if (s < 0.0) cost += f.area[i];
        sweep.push_back({Dot(f.centroid[i], d), s > 0.0 ? f.area[i] : -f.area[i]});
    }
    std::sort(sweep.begin(), sweep.end());
    double best = cost;
    for (const auto& [height, change] : sweep) {
        cost += change;
        best = std::min(best, cost);
    }
    q.undercut = std::max(best, 0.0);
    return q;
}

struct Direction {
    D3 d;
    Quick score;
};

// Less undercut first, then less area that needs draft; undercuts this close count as equal.
bool Before(const Quick& a, const Quick& b, double tolerance) {
    if (a.undercut < b.undercut - tolerance) return true;
    if (a.undercut > b.undercut + tolerance) return false;
    return a.needsDraft < b.needsDraft - tolerance;
}

// The directions to try in full, best first by the quick judgement; the part's own up (+Y) is
// not among them, it is always tried.
std::vector<Direction> RankedDirections(const Facets& f, double required) {
    std::vector<std::pair<double, double>> sweep;
    std::vector<Direction> tried;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                if ((x || y || z) && !(x == 0 && y == 1 && z == 0)) tried.push_back({Unit({double(x), double(y), double(z)}), {}});
    // Each direction's score is its own: a few threads share them out.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> pool;
    for (size_t w = 0; w < threads; ++w)
        pool.emplace_back([&, w] {
            std::vector<std::pair<double, double>> own;
            for (size_t i = w; i < tried.size(); i += threads) tried[i].score = QuickScore(f, tried[i].d, required, own);
        });
    for (std::thread& thread : pool) thread.join();
    const double tolerance = std::max(0.5, 1e-4 * f.total);
    std::stable_sort(tried.begin(), tried.end(), [&](const Direction& a, const Direction& b) {
        const double ua = std::floor(a.score.undercut / tolerance), ub = std::floor(b.score.undercut / tolerance);
        return ua != ub ? ua < ub : a.score.needsDraft < b.score.needsDraft;
    });
    // Refine the best by small turns about two axes across it, halving the step, while that
    // lessens its undercut.
    Direction best = tried.front();
    for (double step = 15.0; step > 1.0 && best.score.undercut > tolerance; step /= 2.0) {
        for (bool improved = true; improved;) {
            improved = false;
            const D3 u = Unit(Cross(best.d, std::abs(best.d[0]) < 0.9 ? D3{1, 0, 0} : D3{0, 1, 0}));
            const D3 w = Cross(best.d, u);
            for (const D3& axis : {u, w})
                for (double sign : {1.0, -1.0}) {
                    const D3 d = Unit(Apply(AxisRotation(axis, sign * step * M_PI / 180.0), best.d));
                    const Quick score = QuickScore(f, d, required, sweep);
                    if (score.undercut < best.score.undercut - tolerance) {
                        best = {d, score};
                        improved = true;
                    }
                }
        }
    }
    if (best.score.undercut < tried.front().score.undercut - tolerance) tried.insert(tried.begin(), best);
    return tried;
}

// A face turned against the pull (beyond the required draft, with a margin) that lies wholly on
// one side of the plane is an undercut whatever the rays find. Its ends are taken `slack` towards
// the plane, so that rounding at a face's end never counts one the full judgement would split.
double SureUndercutAsItLies(const std::vector<float>& p, const std::vector<std::uint32_t>& indices, double required,
                            double slack) {
    // (key, area): a downward face counts while the height is below its key, an upward one once
    // the height is above its key.
    std::vector<std::pair<double, double>> down, up;
    double below = 0.0;
    ForEachFacet(p, indices, [&](const Corners& k) {
        const double ny = k.n[1] / k.twice;
        if (ny <= -required - 1e-6) {
            down.push_back({std::min({k.a[1], k.b[1], k.c[1]}) - slack, 0.5 * k.twice});
            below += 0.5 * k.twice;
        } else if (ny >= required + 1e-6) {
            up.push_back({std::max({k.a[1], k.b[1], k.c[1]}) + slack, 0.5 * k.twice});
        }
    });
    std::sort(down.begin(), down.end());
    std::sort(up.begin(), up.end());
    // At each key the downward faces ending there no longer count and the upward ones not yet:
    // the least there is no more than anywhere between the keys.
    double sure = below, above = 0.0;
    size_t i = 0, j = 0;
    while (i < down.size() || j < up.size()) {
        const double key = j == up.size() || (i < down.size() && down[i].first <= up[j].first) ? down[i].first
                                                                                               : up[j].first;
        while (i < down.size() && down[i].first <= key) below -= down[i++].second;
        sure = std::min(sure, below + above);
        while (j < up.size() && up[j].first <= key) above += up[j++].second;
    }
    return std::max(sure, 0.0);
}

std::vector<float> Turned(const std::vector<float>& p, const M3& q) {
    std::vector<float> out(p.size());
    for (size_t i = 0; i + 2 < p.size(); i += 3) {
        const D3 v = Apply(q, {p[i], p[i + 1], p[i + 2]});
        out[i] = static_cast<float>(v[0]);
        out[i + 1] = static_cast<float>(v[1]);
        out[i + 2] = static_cast<float>(v[2]);
    }
    return out;
}

std::string Area(double squareMillimetres) {
    const double rounded = std::round(squareMillimetres * 10.0) / 10.0;
    std::string text = std::to_string(rounded);
    text.erase(text.find('.') + 2);
    return text + " mm\u00b2";
}

}  // namespace

double SureUndercut(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                    float requiredDegrees) {
    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    for (std::uint32_t i : indices) {
        if (3 * size_t(i) + 2 >= positions.size()) return 0.0;
        lo = std::min(lo, double(positions[3 * i + 1]));
        hi = std::max(hi, double(positions[3 * i + 1]));
    }
    if (indices.size() < 3) return 0.0;
    const double required = std::sin(std::clamp(double(requiredDegrees), 0.0, 89.0) * M_PI / 180.0);
    return SureUndercutAsItLies(positions, indices, required, 1e-4 * std::max(hi - lo, 1e-3));
}

Vec3 BestPullDirection(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                       float requiredDegrees, double* score) {
    const double required = std::sin(std::clamp(double(requiredDegrees), 0.0, 89.0) * M_PI / 180.0);
    const Facets f = FacetsOf(positions, indices);
    std::vector<std::pair<double, double>> sweep;
    Direction best{{0.0, 1.0, 0.0}, QuickScore(f, {0.0, 1.0, 0.0}, required, sweep)};
    const std::vector<Direction> ranked = RankedDirections(f, required);
    if (Before(ranked.front().score, best.score, std::max(0.5, 1e-4 * f.total))) best = ranked.front();
    if (score) *score = best.score.undercut + best.score.needsDraft;
    return {float(best.d[0]), float(best.d[1]), float(best.d[2])};
}

namespace {

// The turn that takes the part up and the height it is then seated at.
struct Seat {
    M3 turn{};
    PartingChoice choice;
};

// A part that lies with more undercut than it could keep turned: the best turn is judged first
// (into judged[1]), and when it leaves no undercut and the part as it lies is sure to keep more,
// the judgement in order would take it; true when the part as it lies need not be judged in full.
bool BestTurnFirst(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                   const std::vector<Direction>& ranked, const std::vector<D3>& tries, float requiredDegrees,
                   double tolerance, std::vector<std::optional<PartingChoice>>& judged) {
    if (tries.size() <= 1) return false;
    const double sure = SureUndercut(positions, indices, requiredDegrees);
    if (!(ranked[0].score.undercut < sure - 2.0 * tolerance)) return false;
    judged[1] = ChoosePartingHeight(Turned(positions, TurnUp(tries[1])), indices, requiredDegrees);
    return judged[1]->found && judged[1]->undercut <= tolerance && judged[1]->undercut < sure - 2.0 * tolerance;
}

// The part as it lies, then the best few by the quick judgement, are judged in full: the least
// undercut free of loose steel wins; among equals the earlier, so a part turns only to lose
// undercut, and keeps its orientation when it has none to lose. Nothing when no try is free of
// loose steel.
std::optional<Seat> BestSeat(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                             const Facets& facets, const std::vector<Direction>& ranked, float requiredDegrees) {
    constexpr size_t kFullChecks = 3;
    std::vector<D3> tries{{0.0, 1.0, 0.0}};
    for (size_t i = 0; i < std::min(kFullChecks, ranked.size()); ++i) tries.push_back(ranked[i].d);
    const double tolerance = std::max(0.5, 1e-3 * facets.total);
    std::vector<std::optional<PartingChoice>> judged(tries.size());
    const bool skipAsItLies = BestTurnFirst(positions, indices, ranked, tries, requiredDegrees, tolerance, judged);
    bool found = false;
    Seat seat;
    for (size_t i = skipAsItLies ? 1 : 0; i < tries.size(); ++i) {
        const D3& d = tries[i];
        // The quick undercut bounds the full one from below: a direction that cannot lessen
        // the undercut found is not judged in full.
        if (found && i > 0 && ranked[i - 1].score.undercut >= seat.choice.undercut - tolerance) continue;
        const M3 q = TurnUp(d);
        if (!judged[i]) judged[i] = ChoosePartingHeight(Turned(positions, q), indices, requiredDegrees);
        const PartingChoice& c = *judged[i];
        if (!c.found || (found && c.undercut >= seat.choice.undercut - tolerance)) continue;
        found = true;
        seat.turn = q;
        seat.choice = c;
        if (seat.choice.undercut <= tolerance) break;  // nothing left to lose
    }
    if (!found) return std::nullopt;
    return seat;
}

// Turns the part by the seat's turn about its middle and puts the chosen level on the plane.
void PlaceOnSeat(ModelObject& model, const Seat& seat, const std::vector<float>& positions, const Vec3& lo,
                 const Vec3& hi) {
    const M3& turn = seat.turn;
    // The new rotation is the turn after the old one; the mirroring stays in the scale.
    const double toRad = M_PI / 180.0;
    const M3 old = Multiply(Multiply(AxisRotation({0, 1, 0}, model.placement.yaw * toRad),
                                     AxisRotation({1, 0, 0}, model.placement.pitch * toRad)),
                            AxisRotation({0, 0, 1}, model.placement.roll * toRad));
    const M3 turned = Multiply(turn, old);
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = turned[i][j];
    const EulerAngles angles = EulerFromRotation(r);
    // World points move as q * (p - position) + new position: the middle keeps its X and Z and
    // the chosen level lands on the plane.
    const D3 position{model.placement.posX, model.placement.posY, model.placement.posZ};
    const D3 middle{(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, (lo.z + hi.z) / 2.0};
    const D3 qp = Apply(turn, position), qm = Apply(turn, middle);
    model.placement.yaw = angles.yaw;
    model.placement.pitch = angles.pitch;
    model.placement.roll = angles.roll;
    model.placement.posX = static_cast<float>(middle[0] - qm[0] + qp[0]);
    model.placement.posY = static_cast<float>(qp[1] - seat.choice.height);
    model.placement.posZ = static_cast<float>(middle[2] - qm[2] + qp[2]);
    // The stored angles are floats: the level is put on the plane exactly through the placement
    // as it will be drawn and cut, by a vertex that lies on it.
    const std::vector<float> onPlane = Turned(positions, turn);
    size_t level = 1;
    for (size_t i = 1; i < onPlane.size(); i += 3)
        if (std::abs(onPlane[i] - seat.choice.height) < std::abs(onPlane[level] - seat.choice.height)) level = i;
    const Vec3 local{model.positions[level - 1], model.positions[level], model.positions[level + 1]};
    model.placement.posY -= TransformPoint(ModelMatrix(model), local).y - (onPlane[level] - seat.choice.height);
}

std::string OrientStatus(const OrientResult& result) {
    const size_t n = result.oriented.size();
    std::string status = "Oriented " + std::to_string(n) + (n == 1 ? " part" : " parts");
    for (const auto& [k, area] : result.undercut)
        status += "; part " + std::to_string(k + 1) + " keeps " + Area(area) + " of undercut";
    if (!result.centred.empty()) status += "; " + CentredOnPlaneText(result.centred);
    return status;
}

}  // namespace

OrientResult AutoOrientParts(SceneDocument& document, const MouldParameters& parameters, float requiredDegrees) {
    OrientResult result;
    std::vector<int> chosen = ValidSelection(document.models, document.selection);
    if (chosen.empty()) chosen = AllIndices(document.models.size());
    const double required = std::sin(std::clamp(double(requiredDegrees), 0.0, 89.0) * M_PI / 180.0);
    const VentParameters ventParameters = VentParametersOf(parameters);
    for (int k : chosen) {
        ModelObject& model = document.models[static_cast<size_t>(k)];
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
        WorldMesh(model, positions, indices);
        Vec3 lo, hi;
        if (indices.empty() || !ModelWorldBounds(model, lo, hi)) continue;
        const Facets facets = FacetsOf(positions, indices);
        const std::vector<Direction> ranked = RankedDirections(facets, required);
        const std::optional<Seat> seat = BestSeat(positions, indices, facets, ranked, requiredDegrees);
        if (!seat) {
            // Nothing tried is free of loose steel: the part keeps its orientation and is centred.
            model.placement.posY -= (lo.y + hi.y) / 2.0f;
            UpdateAttachedFeatures(document, k, ventParameters);
            result.centred.push_back(k);
            continue;
        }
        PlaceOnSeat(model, *seat, positions, lo, hi);
        UpdateAttachedFeatures(document, k, ventParameters);
        result.oriented.push_back(k);
        if (seat->choice.undercut > 0.05) result.undercut.push_back({k, seat->choice.undercut});
    }
    if (chosen.empty()) {
        result.status = "There are no parts to orient";
        return result;
    }
    result.status = OrientStatus(result);
    return result;
}
