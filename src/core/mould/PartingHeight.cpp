#include "mould/PartingHeight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <future>
#include <limits>
#include <optional>
#include <unordered_map>

#include "mould/CheckFigures.h"
#include "records/ModelObject.h"

namespace {

struct Bounds {
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
                    std::numeric_limits<double>::lowest()};
    bool valid = false;
};

// Bounds of the vertices the triangles use; false for a mesh with an index out of range or a
// vertex that is not finite.
bool TriangleBounds(const std::vector<float>& p, const std::vector<std::uint32_t>& indices, Bounds& b) {
    const size_t vertices = p.size() / 3;
    for (std::uint32_t i : indices) {
        if (i >= vertices) return false;
        for (int k = 0; k < 3; ++k) {
            const double v = p[3 * i + k];
            if (!std::isfinite(v)) return false;
            b.lo[k] = std::min(b.lo[k], v);
            b.hi[k] = std::max(b.hi[k], v);
        }
    }
    b.valid = indices.size() >= 3;
    return b.valid;
}

// Cells along the longest side of the part: fine enough for walls of a hundredth of the part,
// coarse enough to stay a few milliseconds and a few megabytes.
constexpr int kCellsAcross = 128;
// A loose region smaller than this many cells is taken for the grid's own roughness at a curved
// wall, not for steel.
constexpr size_t kMinLooseCells = 8;
// The layer of cells on the plane is this much thinner than the others: steel walled in between the
// plane and a face just off it (a roof a fraction of a cell above the plane) is seen.
constexpr double kThinLayerDivisions = 16.0;

// The part voxelised over its (x, z) bounds grown by two cells, for the half on one side of the
// plane: cells are part (on or inside the surface) or steel, and a flood from the grid's sides and
// far face finds the steel that reaches the rest of the half.
class SideGrid {
public:
    SideGrid(const std::vector<float>& p, const std::vector<std::uint32_t>& indices, const Bounds& b, double planeY,
             int direction, double cell, const std::vector<std::vector<float>>& columns, int nx, int nz, double x0,
             double z0)
        : nx(nx), nz(nz), x0(x0), z0(z0), cell(cell), planeY(planeY), direction(direction) {
        const double depth = direction > 0 ? b.hi[1] - planeY : planeY - b.lo[1];
        thin = cell / kThinLayerDivisions;
        ny = static_cast<int>(std::ceil(std::max(depth, 0.0) / cell)) + 3;
        state.assign(static_cast<size_t>(nx) * static_cast<size_t>(ny) * static_cast<size_t>(nz), kUnknown);
        MarkSurface(p, indices);
        MarkInside(columns);
    }

    // Volume of the steel that touches the plane and is not reached from the grid's border.
    double LooseVolume() {
        std::vector<int> queue;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    if ((i == 0 || i == nx - 1 || k == 0 || k == nz - 1 || j == ny - 1) && state[Index(i, j, k)] == kUnknown)
                        Visit(i, j, k, kReached, queue);
        Flood(queue, kReached);
        size_t loose = 0;
        for (int k = 0; k < nz; ++k)
            for (int i = 0; i < nx; ++i) {
                if (state[Index(i, 0, k)] != kUnknown) continue;
                queue.clear();
                const size_t before = visited;
                Visit(i, 0, k, kLoose, queue);
                Flood(queue, kLoose);
                const size_t region = visited - before;
                if (region >= kMinLooseCells) loose += region;
            }
        return static_cast<double>(loose) * cell * cell * cell;
    }

private:
    static constexpr std::uint8_t kUnknown = 0, kPart = 1, kReached = 2, kLoose = 3;

    size_t Index(int i, int j, int k) const {
        return (static_cast<size_t>(k) * static_cast<size_t>(ny) + static_cast<size_t>(j)) * static_cast<size_t>(nx) +
               static_cast<size_t>(i);
    }
    int Layer(double y) const {
        const double d = direction > 0 ? y - planeY : planeY - y;
        if (d < 0.0) return -1;
        if (d < thin) return 0;
        return 1 + static_cast<int>(std::floor((d - thin) / cell));
    }
    // Distance from the plane of the middle of layer j.
    double LayerMiddle(int j) const { return j == 0 ? 0.5 * thin : thin + (j - 0.5) * cell; }
    void Mark(double x, double y, double z) {
        const int i = static_cast<int>(std::floor((x - x0) / cell)), k = static_cast<int>(std::floor((z - z0) / cell));
        const int j = Layer(y);
        if (i < 0 || i >= nx || k < 0 || k >= nz || j < 0 || j >= ny) return;
        state[Index(i, j, k)] = kPart;
    }
    // Points on every triangle closer together than half a cell: each cell the surface passes
    // through is part, so that a wall thinner than a cell still stands between the steel on its
    // two sides.
    void MarkSurface(const std::vector<float>& p, const std::vector<std::uint32_t>& indices) {
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const float* a = &p[3 * indices[t]];
            const float* b = &p[3 * indices[t + 1]];
            const float* c = &p[3 * indices[t + 2]];
            const double lab = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
            const double lac = std::hypot(c[0] - a[0], c[1] - a[1], c[2] - a[2]);
            const double lbc = std::hypot(c[0] - b[0], c[1] - b[1], c[2] - b[2]);
            const int n = std::clamp(static_cast<int>(std::ceil(std::max({lab, lac, lbc}) / (0.5 * cell))), 1, 4096);
            for (int u = 0; u <= n; ++u)
                for (int v = 0; v <= n - u; ++v) {
                    const double s = static_cast<double>(u) / n, r = static_cast<double>(v) / n;
                    Mark(a[0] + s * (b[0] - a[0]) + r * (c[0] - a[0]), a[1] + s * (b[1] - a[1]) + r * (c[1] - a[1]),
                         a[2] + s * (b[2] - a[2]) + r * (c[2] - a[2]));
                }
            // The samples step over the thin layer where a wall crosses it: its cells are marked
            // along the wall's sections at the layer's bottom, middle and top instead.
            for (double d : {0.0, 0.5 * thin, thin * (1.0 - 1e-9)}) MarkSection(a, b, c, planeY + direction * d);
        }
    }
    // Points closer together than half a cell along where the triangle crosses the level y.
    void MarkSection(const float* a, const float* b, const float* c, double y) {
        const float* v[3] = {a, b, c};
        double ends[2][3];
        int found = 0;
        for (int e = 0; e < 3 && found < 2; ++e) {
            const float* p = v[e];
            const float* q = v[(e + 1) % 3];
            const double dp = p[1] - y, dq = q[1] - y;
            if ((dp < 0.0) == (dq < 0.0) || dp == dq) continue;
            const double t = dp / (dp - dq);
            for (int k = 0; k < 3; ++k) ends[found][k] = p[k] + t * (q[k] - p[k]);
            ++found;
        }
        if (found < 2) return;
        const double length = std::hypot(ends[1][0] - ends[0][0], ends[1][2] - ends[0][2]);
        const int n = std::clamp(static_cast<int>(std::ceil(length / (0.5 * cell))), 1, 4096);
        for (int u = 0; u <= n; ++u) {
            const double s = static_cast<double>(u) / n;
            Mark(ends[0][0] + s * (ends[1][0] - ends[0][0]), y, ends[0][2] + s * (ends[1][2] - ends[0][2]));
        }
    }
    // A cell the surface does not pass through is inside the part when its centre is: an odd
    // number of the surface's crossings of the cell's column lies below it.
    void MarkInside(const std::vector<std::vector<float>>& columns) {
        for (int k = 0; k < nz; ++k)
            for (int i = 0; i < nx; ++i) {
                const std::vector<float>& ys = columns[static_cast<size_t>(k) * static_cast<size_t>(nx) + static_cast<size_t>(i)];
                if (ys.empty()) continue;
                for (int j = 0; j < ny; ++j) {
                    std::uint8_t& s = state[Index(i, j, k)];
                    if (s != kUnknown) continue;
                    const double y = planeY + direction * LayerMiddle(j);
                    const auto below = std::lower_bound(ys.begin(), ys.end(), static_cast<float>(y)) - ys.begin();
                    if (below % 2 == 1) s = kPart;
                }
            }
    }
    void Visit(int i, int j, int k, std::uint8_t mark, std::vector<int>& queue) {
        state[Index(i, j, k)] = mark;
        ++visited;
        queue.push_back(static_cast<int>(Index(i, j, k)));
    }
    void Flood(std::vector<int>& queue, std::uint8_t mark) {
        while (!queue.empty()) {
            const size_t at = static_cast<size_t>(queue.back());
            queue.pop_back();
            const int i = static_cast<int>(at % static_cast<size_t>(nx));
            const int j = static_cast<int>((at / static_cast<size_t>(nx)) % static_cast<size_t>(ny));
            const int k = static_cast<int>(at / (static_cast<size_t>(nx) * static_cast<size_t>(ny)));
            const int step[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            for (const auto& d : step) {
                const int a = i + d[0], b = j + d[1], c = k + d[2];
                if (a < 0 || a >= nx || b < 0 || b >= ny || c < 0 || c >= nz) continue;
                if (state[Index(a, b, c)] != kUnknown) continue;
                Visit(a, b, c, mark, queue);
            }
        }
    }

    int nx, ny = 0, nz;
    double x0, z0, cell, planeY, thin = 0.0;
    int direction;
    std::vector<std::uint8_t> state;
    size_t visited = 0;
};

// Where each column's vertical line crosses the surface, sorted. The lines sit a little off the
// cell centres so that they do not run exactly along the edges of a mesh laid out on round numbers.
std::vector<std::vector<float>> ColumnCrossings(const std::vector<float>& p, const std::vector<std::uint32_t>& indices,
                                                int nx, int nz, double x0, double z0, double cell) {
    constexpr double jitterX = 0.5 + 0.0123457, jitterZ = 0.5 + 0.0217391;
    std::vector<std::vector<float>> columns(static_cast<size_t>(nx) * static_cast<size_t>(nz));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const float* a = &p[3 * indices[t]];
        const float* b = &p[3 * indices[t + 1]];
        const float* c = &p[3 * indices[t + 2]];
        const double e1x = b[0] - a[0], e1z = b[2] - a[2], e2x = c[0] - a[0], e2z = c[2] - a[2];
        const double det = e1x * e2z - e2x * e1z;
        if (std::abs(det) < 1e-12) continue;  // seen edge-on from above
        const double minX = std::min({a[0], b[0], c[0]}), maxX = std::max({a[0], b[0], c[0]});
        const double minZ = std::min({a[2], b[2], c[2]}), maxZ = std::max({a[2], b[2], c[2]});
        const int i0 = std::max(0, static_cast<int>(std::ceil((minX - x0) / cell - jitterX)));
        const int i1 = std::min(nx - 1, static_cast<int>(std::floor((maxX - x0) / cell - jitterX)));
        const int k0 = std::max(0, static_cast<int>(std::ceil((minZ - z0) / cell - jitterZ)));
        const int k1 = std::min(nz - 1, static_cast<int>(std::floor((maxZ - z0) / cell - jitterZ)));
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) {
                const double px = x0 + (i + jitterX) * cell - a[0], pz = z0 + (k + jitterZ) * cell - a[2];
                const double u = (px * e2z - e2x * pz) / det, v = (e1x * pz - px * e1z) / det;
                if (u < 0.0 || v < 0.0 || u + v > 1.0) continue;
                const double y = a[1] + u * (b[1] - a[1]) + v * (c[1] - a[1]);
                columns[static_cast<size_t>(k) * static_cast<size_t>(nx) + static_cast<size_t>(i)].push_back(
                    static_cast<float>(y));
            }
    }
    for (std::vector<float>& ys : columns) std::sort(ys.begin(), ys.end());
    return columns;
}

std::vector<float> Shifted(const std::vector<float>& p, float dy) {
    std::vector<float> out = p;
    for (size_t i = 1; i < out.size(); i += 3) out[i] -= dy;
    return out;
}

void MergeLevels(std::vector<float>& levels, double tolerance) {
    std::sort(levels.begin(), levels.end());
    std::vector<float> merged;
    for (float y : levels)
        if (merged.empty() || y - merged.back() > tolerance) merged.push_back(y);
    levels = std::move(merged);
}

struct Facet {
    double area, ny, cy;
};

// How far a seat moves off its level (mm, and at least this fraction of the part's size, which is
// ten times the tolerance a mesh is sewn with): clear of the mesh's own roundness and of the
// kernel's tolerances, small beside any wall a mould maker would draw.
constexpr double kOffLevel = 0.02;
constexpr double kOffLevelOfSize = 1e-4;

// A plane exactly through a level runs through the mesh's vertices there and along any face that
// lies flat on it: the cut then meets coincident geometry (thin sealed slivers where a rough mesh
// wavers about the level) and which side a face on the plane belongs to is a matter of rounding
// (steel a hair thick walled in over a floor). Seated a little into the material of the faces lying
// flat at the level (below an upward face, above a downward one) the plane crosses only walls, and
// the part's steel on each side is what it is just off the level. Where no face lies flat there,
// the side nearer the middle is tried first, and a side that leaves loose steel is not taken.
// Nothing when neither side is free of loose steel or the level has no room either side.
std::optional<float> OffTheLevel(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                 const std::vector<Facet>& facets, const std::vector<float>& levels, const Bounds& b,
                                 float level) {
    const double height = b.hi[1] - b.lo[1];
    if (!(height > 0.0)) return std::nullopt;
    const double near = 1e-3 * height;  // the levels' own merging distance
    // A height between the mesh's vertices (the middle of a plain block) crosses only walls.
    bool onVertices = false;
    for (std::uint32_t i : indices) onVertices = onVertices || std::abs(positions[3 * i + 1] - level) <= near;
    if (!onVertices) return std::nullopt;
    const double flat = std::cos(0.5 * M_PI / 180.0);
    double up = 0.0, down = 0.0;
    for (const Facet& f : facets) {
        if (std::abs(f.cy - level) > near) continue;
        if (f.ny >= flat) up += f.area;
        if (f.ny <= -flat) down += f.area;
    }
    const double middle = (b.lo[1] + b.hi[1]) / 2.0;
    const int first = up > down ? -1 : down > up ? +1 : (middle >= level ? +1 : -1);
    for (int direction : {first, -first}) {
        // Room up to the next level or the part's end that way: the seat stays between levels.
        double room = direction > 0 ? b.hi[1] - level : level - b.lo[1];
        for (float other : levels) {
            const double gap = direction * (static_cast<double>(other) - level);
            if (gap > near) room = std::min(room, gap);
        }
        const double size = std::max({b.hi[0] - b.lo[0], height, b.hi[2] - b.lo[2]});
        const double offset = std::min(std::max(kOffLevel, kOffLevelOfSize * size), 0.25 * room);
        if (!(offset > 1e-6 * height)) continue;
        const float y = static_cast<float>(level + direction * offset);
        if (FindLooseSteel(positions, indices, y).Any()) continue;
        return y;
    }
    return std::nullopt;
}

}  // namespace

LooseSteel FindLooseSteel(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                          float planeY) {
    LooseSteel result;
    Bounds b;
    if (!TriangleBounds(positions, indices, b)) return result;
    const double height = b.hi[1] - b.lo[1];
    const double eps = 1e-6 * std::max({1.0, b.hi[0] - b.lo[0], height, b.hi[2] - b.lo[2]});
    // Only a part that reaches the plane can wall steel off against it.
    if (planeY < b.lo[1] - eps || planeY > b.hi[1] + eps) return result;
    const double extent = std::max({b.hi[0] - b.lo[0], b.hi[2] - b.lo[2], height, 1e-3});
    const double cell = extent / kCellsAcross;
    const int nx = static_cast<int>(std::ceil((b.hi[0] - b.lo[0]) / cell)) + 4;
    const int nz = static_cast<int>(std::ceil((b.hi[2] - b.lo[2]) / cell)) + 4;
    const double x0 = b.lo[0] - 2.0 * cell, z0 = b.lo[2] - 2.0 * cell;
    const std::vector<std::vector<float>> columns = ColumnCrossings(positions, indices, nx, nz, x0, z0, cell);
    // The two halves' grids share nothing but the crossings: half A's is found beside half B's.
    auto side = [&](int direction) {
        SideGrid grid(positions, indices, b, planeY, direction, cell, columns, nx, nz, x0, z0);
        return grid.LooseVolume();
    };
    std::future<double> above;
    if (b.hi[1] > planeY + eps) above = std::async(std::launch::async, side, +1);
    if (b.lo[1] < planeY - eps) {
        result.volumeB = side(-1);
        result.halfB = result.volumeB > 0.0;
    }
    if (above.valid()) {
        result.volumeA = above.get();
        result.halfA = result.volumeA > 0.0;
    }
    return result;
}

std::vector<float> SilhouetteLevels(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices) {
    Bounds b;
    if (!TriangleBounds(positions, indices, b)) return {};
    const double size = std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2], 1e-3});
    // Vertices are matched by position, so that a mesh whose faces do not share vertices (a STEP
    // part's faces are meshed one by one) finds its silhouette too.
    const double quantum = 1e-5 * size;
    struct Key {
        std::int64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
        }
    };
    // The facing of the triangles round each vertex, and the vertex's own height: a level must be
    // exact, as a face that lies on the plane is judged by the side it faces.
    struct Seen {
        std::uint8_t bits = 0;
        float y = 0.0f;
    };
    std::unordered_map<Key, Seen, KeyHash> sides;
    sides.reserve(indices.size());
    // Facing down, sideways or up: a wall within half a degree of vertical faces sideways.
    const double sideways = std::sin(0.5 * M_PI / 180.0);
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const float* a = &positions[3 * indices[t]];
        const float* c1 = &positions[3 * indices[t + 1]];
        const float* c2 = &positions[3 * indices[t + 2]];
        const double ux = c1[0] - a[0], uy = c1[1] - a[1], uz = c1[2] - a[2];
        const double vx = c2[0] - a[0], vy = c2[1] - a[1], vz = c2[2] - a[2];
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (length <= 0.0) continue;
        const double up = ny / length;
        const std::uint8_t bit = up > sideways ? 4 : up < -sideways ? 1 : 2;
        for (int corner = 0; corner < 3; ++corner) {
            const float* v = &positions[3 * indices[t + static_cast<size_t>(corner)]];
            const Key key{std::llround(v[0] / quantum), std::llround(v[1] / quantum), std::llround(v[2] / quantum)};
            Seen& seen = sides[key];
            seen.bits |= bit;
            seen.y = v[1];
        }
    }
    std::vector<float> levels;
    for (const auto& [key, seen] : sides)
        if (seen.bits != 1 && seen.bits != 2 && seen.bits != 4) levels.push_back(seen.y);
    MergeLevels(levels, 1e-3 * std::max(b.hi[1] - b.lo[1], 1e-3));
    return levels;
}

namespace {

// The heights worth a draft analysis: an even spread of the silhouette levels, the part's ends
// and its middle, merged where they lie close.
std::vector<float> CandidateHeights(const std::vector<float>& levels, const Bounds& b, float middle) {
    std::vector<float> candidates = levels;
    // Each candidate costs a draft analysis: a part with a rough surface keeps an even spread of
    // its levels.
    constexpr size_t kMaxLevels = 15;
    if (candidates.size() > kMaxLevels) {
        std::vector<float> spread;
        for (size_t i = 0; i < kMaxLevels; ++i) spread.push_back(candidates[i * (candidates.size() - 1) / (kMaxLevels - 1)]);
        candidates = std::move(spread);
    }
    candidates.push_back(static_cast<float>(b.lo[1]));
    candidates.push_back(static_cast<float>(b.hi[1]));
    candidates.push_back(middle);
    MergeLevels(candidates, 1e-3 * std::max(b.hi[1] - b.lo[1], 1e-3));
    return candidates;
}

// Every triangle with an area: its area, the upward part of its normal and its centre's height;
// `total` is their summed area.
std::vector<Facet> MeshFacets(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                              double& total) {
    std::vector<Facet> facets;
    total = 0.0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const float* a = &positions[3 * indices[t]];
        const float* c1 = &positions[3 * indices[t + 1]];
        const float* c2 = &positions[3 * indices[t + 2]];
        const double ux = c1[0] - a[0], uy = c1[1] - a[1], uz = c1[2] - a[2];
        const double vx = c2[0] - a[0], vy = c2[1] - a[1], vz = c2[2] - a[2];
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double twice = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (!(twice > 0.0)) continue;
        facets.push_back({0.5 * twice, ny / twice, (double(a[1]) + c1[1] + c2[1]) / 3.0});
        total += 0.5 * twice;
    }
    return facets;
}

struct Candidate {
    float height;
    double bound;  // the area facing against its half's pull at this height
};

// A face that looks against its half's pull is an undercut whatever the rays find: that area,
// cheap to sum, bounds each height's undercut from below, so the dearer draft analysis runs only
// where it can still win. The candidates by the bound, equal bounds nearest the middle first.
std::vector<Candidate> OrderedCandidates(const std::vector<float>& candidates, const std::vector<Facet>& facets,
                                         const Bounds& b, float requiredDegrees, double tolerance, float middle) {
    const double required = std::sin(std::clamp(static_cast<double>(requiredDegrees), 0.0, 90.0) * M_PI / 180.0);
    const double side = 1e-6 * std::max(b.hi[1] - b.lo[1], 1e-3);
    auto facingAgainst = [&](float h) {
        double sum = 0.0;
        for (const Facet& f : facets) {
            const double above = f.cy - h;
            if ((above > side && f.ny <= -required) || (above < -side && f.ny >= required)) sum += f.area;
        }
        return sum;
    };
    std::vector<Candidate> ordered;
    for (float h : candidates) ordered.push_back({h, facingAgainst(h)});
    std::stable_sort(ordered.begin(), ordered.end(), [&](const Candidate& x, const Candidate& y) {
        const double bx = std::floor(x.bound / tolerance), by = std::floor(y.bound / tolerance);
        if (bx != by) return bx < by;
        return std::abs(x.height - middle) < std::abs(y.height - middle);
    });
    return ordered;
}

struct BestHeight {
    float height;
    DraftAreas areas;
};

// The least undercut free of loose steel, then the least area that needs draft, then the height
// nearest the middle; nothing when every height leaves loose steel.
std::optional<BestHeight> BestCandidate(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                        const std::vector<Candidate>& ordered, float requiredDegrees,
                                        double tolerance, float middle) {
    bool have = false;
    float bestHeight = middle;
    DraftAreas bestAreas;
    bool clean = false;  // the best's undercut is its bound: no later height can do better
    for (const Candidate& c : ordered) {
        if (have && (clean || c.bound > bestAreas.undercut + 2.0 * tolerance)) break;
        // Until a height is taken every one reached needs its loose steel: it is found beside
        // its draft analysis.
        std::future<bool> loose;
        if (!have)
            loose = std::async(std::launch::async, [&positions, &indices, h = c.height] {
                return FindLooseSteel(positions, indices, h).Any();
            });
        const DraftAreas areas = AnalyseDraft(Shifted(positions, c.height), indices, requiredDegrees).areas;
        if (have) {
            if (areas.undercut > bestAreas.undercut + tolerance) continue;
            const bool lessUndercut = areas.undercut < bestAreas.undercut - tolerance;
            const double draftDifference = areas.needsDraft - bestAreas.needsDraft;
            const bool better = lessUndercut || draftDifference < -tolerance ||
                                (draftDifference <= tolerance &&
                                 std::abs(c.height - middle) < std::abs(bestHeight - middle));
            if (!better) continue;
        }
        if (loose.valid() ? loose.get() : FindLooseSteel(positions, indices, c.height).Any()) continue;
        have = true;
        bestHeight = c.height;
        bestAreas = areas;
        // Rays find trapped steel only where a face would release by its angle; without any, the
        // area that needs draft is that of every height and the candidates after this one are no
        // nearer the middle.
        clean = areas.undercut <= c.bound + tolerance;
    }
    if (!have) return std::nullopt;
    return BestHeight{bestHeight, bestAreas};
}

}  // namespace

PartingChoice ChoosePartingHeight(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                                  float requiredDegrees) {
    PartingChoice choice;
    Bounds b;
    if (!TriangleBounds(positions, indices, b)) return choice;
    const float middle = static_cast<float>((b.lo[1] + b.hi[1]) / 2.0);
    choice.height = middle;
    const std::vector<float> levels = SilhouetteLevels(positions, indices);
    const std::vector<float> candidates = CandidateHeights(levels, b, middle);
    double total = 0.0;
    const std::vector<Facet> facets = MeshFacets(positions, indices, total);
    // Areas this close count as equal: the facets of a curved wall shift a little between levels.
    const double tolerance = std::max(0.5, 1e-3 * total);
    const std::vector<Candidate> ordered = OrderedCandidates(candidates, facets, b, requiredDegrees, tolerance, middle);
    const std::optional<BestHeight> best = BestCandidate(positions, indices, ordered, requiredDegrees, tolerance, middle);
    if (!best) return choice;
    choice.found = true;
    choice.height = best->height;
    choice.undercut = best->areas.undercut;
    choice.needsDraft = best->areas.needsDraft;
    if (const std::optional<float> off = OffTheLevel(positions, indices, facets, levels, b, best->height)) {
        const DraftAreas areas = AnalyseDraft(Shifted(positions, *off), indices, requiredDegrees).areas;
        choice.height = *off;
        choice.undercut = areas.undercut;
        choice.needsDraft = areas.needsDraft;
    }
    return choice;
}

PartingChoice ChoosePartingHeight(const ModelObject& part, float requiredDegrees) {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    WorldMesh(part, positions, indices);
    return ChoosePartingHeight(positions, indices, requiredDegrees);
}

LooseSteel PartLooseSteel(const ModelObject& part) {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    WorldMesh(part, positions, indices);
    return FindLooseSteel(positions, indices, 0.0f);
}

std::optional<std::string> LooseSteelWarning(const ModelObject& part, const std::string& name) {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    WorldMesh(part, positions, indices);
    const LooseSteel loose = FindLooseSteel(positions, indices, 0.0f);
    if (!loose.Any()) return std::nullopt;
    // Half A's steel comes loose inside a part that opens downwards, cut above its rim; half B's
    // inside one that opens upwards, cut below it.
    const char* where = loose.halfA && loose.halfB ? "away from its rims" : loose.halfA ? "above its rim" : "below its rim";
    const char* half = loose.halfA && loose.halfB ? "half A and half B" : loose.halfA ? "half A" : "half B";
    std::string text = "The parting plane cuts " + name + " " + where + ", so the steel inside it would come loose from " +
                       half + "; seat it on the parting plane with Arrange";
    const PartingChoice choice = ChoosePartingHeight(positions, indices);
    if (choice.found)
        text += " or move it to y = " + FixedNumber(static_cast<double>(part.placement.posY) - choice.height, 2) + ".";
    else
        text += ". No height of it is free of loose steel as it is turned: turn it so that its opening faces up or down.";
    return text;
}

std::vector<std::string> LooseSteelWarnings(const std::vector<ModelObject>& parts) {
    std::vector<std::string> warnings;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string name = "object " + std::to_string(i + 1);
        if (!parts[i].path.empty()) name += " (" + std::filesystem::path(parts[i].path).filename().string() + ")";
        if (std::optional<std::string> warning = LooseSteelWarning(parts[i], name)) warnings.push_back(std::move(*warning));
    }
    return warnings;
}
