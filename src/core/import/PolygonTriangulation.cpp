#include "import/PolygonTriangulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

struct P2 {
    double x = 0.0, y = 0.0;
};

double Cross(const P2& o, const P2& a, const P2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
double Length(const P2& a, const P2& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Float coordinates put corners that lie on one straight line off it by rounding: a turn whose
// sine is below this counts as straight.
constexpr double kStraight = 1e-6;

// The turn at b going a -> b -> c: +1 left (convex for a polygon wound counter-clockwise), -1
// right, 0 straight or where an edge has no length.
int Turn(const P2& a, const P2& b, const P2& c) {
    const double scale = Length(a, b) * Length(b, c);
    if (scale == 0.0) return 0;
    const double cross = Cross(a, b, c);
    if (cross > kStraight * scale) return 1;
    if (cross < -kStraight * scale) return -1;
    return 0;
}

// p inside the counter-clockwise triangle abc or on its border (within the straightness test).
bool InsideOrOn(const P2& p, const P2& a, const P2& b, const P2& c) {
    auto notRight = [&](const P2& s, const P2& e) {
        return Cross(s, e, p) >= -kStraight * Length(s, e) * std::max(Length(s, p), Length(e, p));
    };
    return notRight(a, b) && notRight(b, c) && notRight(c, a);
}

void Append(std::vector<std::uint32_t>& indices, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (a == b || b == c || a == c) return;
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

const float* Point(const std::vector<float>& positions, std::uint32_t i) {
    return positions.data() + 3 * static_cast<std::size_t>(i);
}

bool SamePlace(const std::vector<float>& positions, std::uint32_t a, std::uint32_t b) {
    return a == b || std::equal(Point(positions, a), Point(positions, a) + 3, Point(positions, b));
}

// The corners with those repeated one after the other (the same index, or the same point) as one.
std::vector<std::uint32_t> DistinctCorners(const std::vector<float>& positions, const std::vector<std::uint32_t>& corners) {
    std::vector<std::uint32_t> c;
    c.reserve(corners.size());
    for (const std::uint32_t i : corners)
        if (c.empty() || !SamePlace(positions, c.back(), i)) c.push_back(i);
    while (c.size() > 1 && SamePlace(positions, c.back(), c.front())) c.pop_back();
    return c;
}

void Fan(const std::vector<std::uint32_t>& c, std::vector<std::uint32_t>& indices) {
    for (std::size_t j = 1; j + 1 < c.size(); ++j) Append(indices, c[0], c[j], c[j + 1]);
}

// The corners in two axes of the polygon's own plane, wound counter-clockwise; false when the
// polygon has no area (no plane to take).
bool PlaneCoordinates(const std::vector<float>& positions, const std::vector<std::uint32_t>& c, std::vector<P2>& p) {
    const std::size_t n = c.size();
    // The polygon's plane: Newell's normal, whose direction follows the winding.
    double nx = 0.0, ny = 0.0, nz = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float* a = Point(positions, c[i]);
        const float* b = Point(positions, c[(i + 1) % n]);
        nx += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
        ny += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
        nz += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
    }
    const double nLength = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(nLength > 0.0) || !std::isfinite(nLength)) return false;
    nx /= nLength, ny /= nLength, nz /= nLength;
    // Two axes in the plane, (u, v, n) right-handed, so the polygon runs counter-clockwise in (u, v).
    double ux = 0.0, uy = 0.0, uz = 0.0;
    if (std::fabs(nx) < 0.9) {
        ux = 0.0, uy = nz, uz = -ny;  // (1, 0, 0) x n
    } else {
        ux = -nz, uy = 0.0, uz = nx;  // (0, 1, 0) x n
    }
    const double uLength = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= uLength, uy /= uLength, uz /= uLength;
    const double vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
    p.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float* q = Point(positions, c[i]);
        p[i] = {q[0] * ux + q[1] * uy + q[2] * uz, q[0] * vx + q[1] * vy + q[2] * vz};
    }
    return true;
}

bool StrictlyConvex(const std::vector<P2>& p) {
    const std::size_t n = p.size();
    bool convex = true;
    for (std::size_t i = 0; i < n && convex; ++i) convex = Turn(p[(i + n - 1) % n], p[i], p[(i + 1) % n]) > 0;
    return convex;
}

// The first clean ear among the corners left, searched from `start`: a left turn with no other
// corner left in it or on its border; `left.size()` when there is none. `work` counts the tests.
std::size_t FindEar(const std::vector<float>& positions, const std::vector<std::uint32_t>& c, const std::vector<P2>& p,
                    const std::vector<std::size_t>& left, std::size_t start, std::size_t& work) {
    const std::size_t m = left.size();
    std::size_t ear = m;
    for (std::size_t step = 0; step < m && ear == m; ++step) {
        const std::size_t k = (start + step) % m;
        const std::size_t a = left[(k + m - 1) % m], b = left[k], e = left[(k + 1) % m];
        ++work;
        if (Turn(p[a], p[b], p[e]) <= 0) continue;
        // No other corner left may lie in the ear or on its border; only corners that do not
        // turn left can (a convex corner inside would need a reflex one inside as well).
        bool empty = true;
        work += m;
        for (std::size_t j = 0; j < m && empty; ++j) {
            const std::size_t q = left[j];
            if (q == a || q == b || q == e) continue;
            if (SamePlace(positions, c[q], c[a]) || SamePlace(positions, c[q], c[b]) || SamePlace(positions, c[q], c[e]))
                continue;
            if (Turn(p[left[(j + m - 1) % m]], p[q], p[left[(j + 1) % m]]) > 0) continue;
            empty = !InsideOrOn(p[q], p[a], p[b], p[e]);
        }
        if (empty) ear = k;
    }
    return ear;
}

// Where no clean ear is (a polygon that crosses itself): the sharpest left turn, or `left.size()`
// when what is left has no area.
std::size_t SharpestLeftTurn(const std::vector<P2>& p, const std::vector<std::size_t>& left) {
    const std::size_t m = left.size();
    std::size_t ear = m;
    double best = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        const double cross = Cross(p[left[(k + m - 1) % m]], p[left[k]], p[left[(k + 1) % m]]);
        if (cross > best) best = cross, ear = k;
    }
    return ear;
}

// Ear clipping over the corners left, in order; the search for the next ear starts where the
// last one was cut. Its cost grows with the cube of the corners in the worst case: past a bound
// that no polygon of a real file comes near, the rest is fanned, so that a hostile file with one
// face of a million corners still reads in moments.
void ClipEars(const std::vector<float>& positions, const std::vector<std::uint32_t>& c, const std::vector<P2>& p,
              std::vector<std::uint32_t>& indices) {
    const std::size_t n = c.size();
    std::vector<std::size_t> left(n);
    for (std::size_t i = 0; i < n; ++i) left[i] = i;
    std::size_t start = 0;
    std::size_t work = 0;
    constexpr std::size_t kWorkLimit = 20'000'000;
    while (left.size() > 3) {
        const std::size_t m = left.size();
        if (work > kWorkLimit) {
            for (std::size_t j = 1; j + 1 < m; ++j) Append(indices, c[left[0]], c[left[j]], c[left[j + 1]]);
            return;
        }
        std::size_t ear = FindEar(positions, c, p, left, start, work);
        if (ear == m) ear = SharpestLeftTurn(p, left);
        if (ear == m) return;
        Append(indices, c[left[(ear + m - 1) % m]], c[left[ear]], c[left[(ear + 1) % m]]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
        start = ear == 0 ? 0 : ear - 1;
    }
    if (Turn(p[left[0]], p[left[1]], p[left[2]]) != 0) Append(indices, c[left[0]], c[left[1]], c[left[2]]);
}

}  // namespace

void TriangulatePolygon(const std::vector<float>& positions, const std::vector<std::uint32_t>& corners,
                        std::vector<std::uint32_t>& indices) {
    const std::vector<std::uint32_t> c = DistinctCorners(positions, corners);
    const std::size_t n = c.size();
    if (n < 3) return;
    if (n == 3) return Append(indices, c[0], c[1], c[2]);
    std::vector<P2> p;
    if (!PlaneCoordinates(positions, c, p)) return Fan(c, indices);  // no area: nothing to keep apart
    // A strictly convex polygon keeps the fan it has always been read with.
    if (StrictlyConvex(p)) return Fan(c, indices);
    ClipEars(positions, c, p, indices);
}
