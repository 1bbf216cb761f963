#include "import/MeshToSolid.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Dir.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "settings/Progress.h"
#include "import/KernelProgress.h"
#include "import/MeshTopology.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <unordered_map>

double SewingTolerance(const float boundsMin[3], const float boundsMax[3]) {
    float largest = 0.000001f;
    for (int k = 0; k < 3; ++k) largest = std::max(largest, boundsMax[k] - boundsMin[k]);
    const double tolerance = static_cast<double>(largest) * 0.00001;
    return std::min(0.1, std::max(0.000001, tolerance));
}

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

TopoDS_Shape MeshToSolid(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const float boundsMin[3], const float boundsMax[3]) {
    return MeshToSolid(positions, indices, boundsMin, boundsMax, nullptr);
}

namespace {

struct Triangle {
    std::uint32_t v[3];
};

// The triangles the solid is built from: usable ones only (no repeated or out-of-range index, no
// edge shorter than 1e-7, corners not in a line), each vertex set once. A second copy of a
// triangle, in either winding, would make every one of its edges non-manifold and hand the whole
// neighbourhood to the sewing, which then takes minutes over files of repeated facets.
std::vector<Triangle> UsableTriangles(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices) {
    // The first usable triangle on each set of corners is kept, in the input order.
    const std::vector<std::uint32_t> first = FirstTriangleOnSameCorners(indices);
    std::vector<bool> taken(first.size(), false);
    std::vector<Triangle> triangles;
    triangles.reserve(first.size());
    for (std::size_t t = 0; t < first.size(); ++t) {
        const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (taken[first[t]] || IsDegenerateTriangle(positions, a, b, c)) continue;
        taken[first[t]] = true;
        triangles.push_back({{a, b, c}});
    }
    return triangles;
}

// How the triangles meet by their indices. An edge used exactly once in each direction joins its
// two triangles; every other edge (open, non-manifold, or between triangles wound against each
// other) is free.
class EdgeTable {
public:
    explicit EdgeTable(const std::vector<Triangle>& triangles) {
        directed.reserve(triangles.size() * 3);
        for (std::size_t t = 0; t < triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                Use& use = directed[EdgeKey(triangles[t].v[k], triangles[t].v[(k + 1) % 3])];
                ++use.count;
                use.triangle = t;
            }
    }
    // The triangle across the edge from -> to, or none when the edge is free.
    bool Partner(std::uint32_t from, std::uint32_t to, std::size_t& triangle) const {
        const auto forward = directed.find(EdgeKey(from, to));
        const auto backward = directed.find(EdgeKey(to, from));
        if (forward == directed.end() || forward->second.count != 1) return false;
        if (backward == directed.end() || backward->second.count != 1) return false;
        triangle = backward->second.triangle;
        return true;
    }

private:
    struct Use {
        int count = 0;
        std::size_t triangle = 0;
    };
    std::unordered_map<std::uint64_t, Use> directed;
};

// True when two edges of the loops, projected into the plane, cross or touch anywhere other than
// at a vertex they share: the loops would then not bound a valid face (a region folded over
// itself in its plane). Edges are compared only within the cells of a grid they share, so the
// test stays near linear in the number of edges.
bool LoopsCross(const gp_Pln& plane, const std::vector<std::vector<std::uint32_t>>& loops,
                const std::vector<float>& positions) {
    struct Segment {
        std::uint32_t a, b;
        double ax, ay, bx, by;
    };
    const gp_Pnt o = plane.Location();
    const gp_Dir& xd = plane.Position().XDirection();
    const gp_Dir& yd = plane.Position().YDirection();
    auto project = [&](std::uint32_t i, double& x, double& y) {
        const gp_Vec d(o, gp_Pnt(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]));
        x = d.Dot(gp_Vec(xd));
        y = d.Dot(gp_Vec(yd));
    };
    std::vector<Segment> segments;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300, length = 0.0;
    for (const std::vector<std::uint32_t>& loop : loops)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            Segment s{loop[i], loop[(i + 1) % loop.size()], 0, 0, 0, 0};
            project(s.a, s.ax, s.ay);
            project(s.b, s.bx, s.by);
            minX = std::min({minX, s.ax, s.bx});
            minY = std::min({minY, s.ay, s.by});
            maxX = std::max({maxX, s.ax, s.bx});
            maxY = std::max({maxY, s.ay, s.by});
            length += std::hypot(s.bx - s.ax, s.by - s.ay);
            segments.push_back(s);
        }
    if (segments.size() <= 3) return false;  // a triangle's outline
    const double extent = std::max(maxX - minX, maxY - minY);
    const double cell = std::max(2.0 * length / static_cast<double>(segments.size()), extent / 1024.0);
    if (!(cell > 0.0)) return true;
    auto cellOf = [cell](double c, double lo) { return static_cast<std::int64_t>(std::floor((c - lo) / cell)); };
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> grid;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const std::int64_t x0 = cellOf(std::min(s.ax, s.bx), minX), x1 = cellOf(std::max(s.ax, s.bx), minX);
        const std::int64_t y0 = cellOf(std::min(s.ay, s.by), minY), y1 = cellOf(std::max(s.ay, s.by), minY);
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y)
                grid[(static_cast<std::uint64_t>(x) << 32) | static_cast<std::uint64_t>(y)].push_back(
                    static_cast<std::uint32_t>(i));
    }
    auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    auto meet = [&](const Segment& s, const Segment& t) {
        if (std::max(s.ax, s.bx) < std::min(t.ax, t.bx) || std::max(t.ax, t.bx) < std::min(s.ax, s.bx)) return false;
        if (std::max(s.ay, s.by) < std::min(t.ay, t.by) || std::max(t.ay, t.by) < std::min(s.ay, s.by)) return false;
        const double d1 = orient(s.ax, s.ay, s.bx, s.by, t.ax, t.ay);
        const double d2 = orient(s.ax, s.ay, s.bx, s.by, t.bx, t.by);
        const double d3 = orient(t.ax, t.ay, t.bx, t.by, s.ax, s.ay);
        const double d4 = orient(t.ax, t.ay, t.bx, t.by, s.bx, s.by);
        // Touching or collinear within the boxes counts as meeting: such a face is not taken.
        return !(d1 > 0.0 && d2 > 0.0) && !(d1 < 0.0 && d2 < 0.0) && !(d3 > 0.0 && d4 > 0.0) && !(d3 < 0.0 && d4 < 0.0);
    };
    for (const auto& entry : grid) {
        const std::vector<std::uint32_t>& list = entry.second;
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const Segment& s = segments[list[i]];
                const Segment& t = segments[list[j]];
                // Neighbours along a loop share a vertex and meet only there.
                if (s.a == t.a || s.a == t.b || s.b == t.a || s.b == t.b) continue;
                if (meet(s, t)) return true;
            }
    }
    return false;
}

// Builds the planar faces: one per triangle, or one per region of coplanar triangles. Corners with
// the same index share one vertex, and an edge that joins two triangles is built once and shared
// by both faces, so a mesh that is manifold by its indices comes out already joined. Free edges
// are built per face.
class FaceBuilder {
public:
    FaceBuilder(const std::vector<float>& positions, const EdgeTable& edges)
        : positions(positions), edges(edges), vertices(positions.size() / 3) {}

    // The face of the triangle, or a null face when the kernel cannot build it.
    TopoDS_Face Build(const Triangle& triangle) {
        const std::uint32_t* corner = triangle.v;
        const gp_Pnt p[3] = {Point(corner[0]), Point(corner[1]), Point(corner[2])};
        const gp_Vec normal = gp_Vec(p[0], p[1]).Crossed(gp_Vec(p[0], p[2]));
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = corner[k], to = corner[(k + 1) % 3];
            TopoDS_Edge edge;
            std::size_t across = 0;
            if (edges.Partner(from, to, across)) {
                edge = SharedEdge(from, to);
            } else {
                BRepBuilderAPI_MakeEdge make(Vertex(from), Vertex(to));
                if (make.IsDone()) edge = make.Edge();
            }
            if (edge.IsNull()) return {};
            builder.Add(wire, edge);
        }
        wire.Closed(true);
        BRepBuilderAPI_MakeFace face(gp_Pln(p[0], gp_Dir(normal)), wire, true);
        if (!face.IsDone()) return {};
        return face.Face();
    }

    // One planar face for a connected region of coplanar triangles (`regionOf` gives each
    // triangle's region, `region` is this one's number): its outline and holes are the region's
    // boundary, made of the shared edges of the triangles around it. Null, so that the caller
    // keeps the triangles, when any boundary edge is free, the boundary touches itself at a
    // vertex, the loops do not enclose the triangles' area with one outline, or two of their edges
    // cross in the plane.
    TopoDS_Face BuildRegion(const std::vector<Triangle>& triangles, const std::vector<std::uint32_t>& members,
                            const std::vector<std::int32_t>& regionOf, std::int32_t region, const gp_Pln& plane) {
        std::unordered_map<std::uint32_t, std::uint32_t> next;  // boundary: from -> to, as the triangles run
        double triangleArea = 0.0;
        const gp_Dir& n = plane.Axis().Direction();
        for (const std::uint32_t t : members) {
            const std::uint32_t* corner = triangles[t].v;
            triangleArea += 0.5 * gp_Vec(Point(corner[0]), Point(corner[1]))
                                      .Crossed(gp_Vec(Point(corner[0]), Point(corner[2])))
                                      .Dot(gp_Vec(n));
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t from = corner[k], to = corner[(k + 1) % 3];
                std::size_t across = 0;
                if (!edges.Partner(from, to, across)) return {};
                if (regionOf[across] == region) continue;
                if (!next.emplace(from, to).second) return {};
            }
        }
        std::vector<std::vector<std::uint32_t>> loops;
        while (!next.empty()) {
            const std::uint32_t start = next.begin()->first;
            std::vector<std::uint32_t> loop;
            std::uint32_t v = start;
            do {
                const auto it = next.find(v);
                if (it == next.end()) return {};
                loop.push_back(v);
                v = it->second;
                next.erase(it);
            } while (v != start);
            if (loop.size() < 3) return {};
            loops.push_back(std::move(loop));
        }
        // Signed areas about the plane's normal: the outline runs anticlockwise, holes clockwise.
        const gp_Pnt origin = plane.Location();
        int outer = -1;
        double enclosed = 0.0;
        for (std::size_t l = 0; l < loops.size(); ++l) {
            gp_Vec sum(0, 0, 0);
            const std::vector<std::uint32_t>& loop = loops[l];
            for (std::size_t i = 0; i < loop.size(); ++i)
                sum += gp_Vec(origin, Point(loop[i])).Crossed(gp_Vec(origin, Point(loop[(i + 1) % loop.size()])));
            const double area = 0.5 * sum.Dot(gp_Vec(n));
            if (area > 0.0) {
                if (outer >= 0) return {};
                outer = static_cast<int>(l);
            }
            enclosed += area;
        }
        if (outer < 0 || !(std::abs(enclosed - triangleArea) <= 1e-9 * std::abs(triangleArea))) return {};
        if (LoopsCross(plane, loops, positions)) return {};

        auto wireOf = [this](const std::vector<std::uint32_t>& loop) {
            TopoDS_Wire wire;
            builder.MakeWire(wire);
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const TopoDS_Edge edge = SharedEdge(loop[i], loop[(i + 1) % loop.size()]);
                if (edge.IsNull()) return TopoDS_Wire();
                builder.Add(wire, edge);
            }
            wire.Closed(true);
            return wire;
        };
        const TopoDS_Wire outline = wireOf(loops[outer]);
        if (outline.IsNull()) return {};
        BRepBuilderAPI_MakeFace make(plane, outline, true);
        if (!make.IsDone()) return {};
        for (std::size_t l = 0; l < loops.size(); ++l) {
            if (static_cast<int>(l) == outer) continue;
            const TopoDS_Wire hole = wireOf(loops[l]);
            if (hole.IsNull()) return {};
            make.Add(hole);
        }
        if (!make.IsDone()) return {};
        const TopoDS_Face face = make.Face();
        return face;
    }

    gp_Pnt Point(std::uint32_t i) const { return gp_Pnt(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]); }

private:
    // The edge joining two triangles, built once for both; oriented from -> to.
    TopoDS_Edge SharedEdge(std::uint32_t from, std::uint32_t to) {
        const std::uint32_t lo = std::min(from, to), hi = std::max(from, to);
        auto it = shared.find(EdgeKey(lo, hi));
        if (it == shared.end()) {
            BRepBuilderAPI_MakeEdge make(Vertex(lo), Vertex(hi));
            if (!make.IsDone()) return {};
            it = shared.emplace(EdgeKey(lo, hi), make.Edge()).first;
        }
        TopoDS_Edge edge = it->second;
        if (from != lo) edge.Reverse();
        return edge;
    }
    const TopoDS_Vertex& Vertex(std::uint32_t i) {
        if (vertices[i].IsNull()) builder.MakeVertex(vertices[i], Point(i), Precision::Confusion());
        return vertices[i];
    }

    const std::vector<float>& positions;
    const EdgeTable& edges;
    BRep_Builder builder;
    std::vector<TopoDS_Vertex> vertices;
    std::unordered_map<std::uint64_t, TopoDS_Edge> shared;
};

// Connected regions of coplanar triangles, grown across the edges that join triangles. A triangle
// joins its neighbour's region when its unit normal is the seed triangle's within 1e-9 (the sine
// of the angle between them) and its corners lie on the seed's plane within 1e-9 of the mesh
// size (and within a fraction of the vertex tolerance): only truly flat areas merge, never the
// facets of a curved surface. `regionOf` gets each triangle's region; regions of one triangle
// are left out of the list.
struct PlanarRegion {
    std::vector<std::uint32_t> members;
    gp_Pln plane;
};
std::vector<PlanarRegion> FindPlanarRegions(const FaceBuilder& points, const std::vector<Triangle>& triangles,
                                            const EdgeTable& edges, double meshSize,
                                            std::vector<std::int32_t>& regionOf) {
    constexpr double kNormalTolerance = 1e-9;
    const double planeTolerance = std::min(1e-9 * meshSize, 0.25 * Precision::Confusion());
    std::vector<gp_Vec> normals(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const std::uint32_t* c = triangles[t].v;
        const gp_Vec n =
            gp_Vec(points.Point(c[0]), points.Point(c[1])).Crossed(gp_Vec(points.Point(c[0]), points.Point(c[2])));
        const double m = n.Magnitude();
        normals[t] = m > 0.0 ? n / m : gp_Vec(0, 0, 0);
    }
    regionOf.assign(triangles.size(), -1);
    std::vector<PlanarRegion> regions;
    std::vector<std::uint32_t> stack;
    std::int32_t nextRegion = 0;
    for (std::size_t seed = 0; seed < triangles.size(); ++seed) {
        if (regionOf[seed] >= 0 || normals[seed].SquareMagnitude() == 0.0) continue;
        const std::int32_t id = nextRegion++;
        const gp_Vec& n = normals[seed];
        const gp_Pnt origin = points.Point(triangles[seed].v[0]);
        std::vector<std::uint32_t> members;
        regionOf[seed] = id;
        stack.assign(1, static_cast<std::uint32_t>(seed));
        while (!stack.empty()) {
            const std::uint32_t t = stack.back();
            stack.pop_back();
            members.push_back(t);
            for (int k = 0; k < 3; ++k) {
                std::size_t across = 0;
                if (!edges.Partner(triangles[t].v[k], triangles[t].v[(k + 1) % 3], across)) continue;
                if (regionOf[across] >= 0) continue;
                const gp_Vec& m = normals[across];
                if (!(m.Dot(n) > 0.0) || !(m.Crossed(n).Magnitude() <= kNormalTolerance)) continue;
                bool onPlane = true;
                for (const std::uint32_t c : triangles[across].v)
                    onPlane = onPlane && std::abs(gp_Vec(origin, points.Point(c)).Dot(n)) <= planeTolerance;
                if (!onPlane) continue;
                regionOf[across] = id;
                stack.push_back(static_cast<std::uint32_t>(across));
            }
        }
        if (members.size() > 1) regions.push_back({std::move(members), gp_Pln(origin, gp_Dir(n))});
    }
    // Regions of one triangle keep their own number but need no merged face.
    return regions;
}

struct FreeEdge {
    std::size_t triangle;
    std::uint32_t from, to;
};

double PointSegmentDistance(const double* p, const double* a, const double* b) {
    double ab[3], ap[3];
    double abab = 0.0, apab = 0.0;
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        ap[k] = p[k] - a[k];
        abab += ab[k] * ab[k];
        apab += ap[k] * ab[k];
    }
    const double t = abab > 0.0 ? std::clamp(apab / abab, 0.0, 1.0) : 0.0;
    double d = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double e = ap[k] - t * ab[k];
        d += e * e;
    }
    return std::sqrt(d);
}

// Marks the free edges that lie along another free edge of a different triangle (both ends of
// one within the tolerance of the other): these are what the sewing can join. Free edges with
// no such partner bound real holes; sewing them finds nothing.
std::vector<bool> SewableFreeEdges(const std::vector<float>& positions, const std::vector<FreeEdge>& free,
                                   double tolerance) {
    std::vector<bool> sewable(free.size(), false);
    if (free.size() < 2) return sewable;
    auto point = [&positions](std::uint32_t i, double* out) {
        for (int k = 0; k < 3; ++k) out[k] = positions[3 * i + k];
    };
    double total = 0.0;
    for (const FreeEdge& e : free) {
        double a[3], b[3];
        point(e.from, a);
        point(e.to, b);
        total +=
            std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }
    // A grid of cells about two mean edge lengths wide: each edge is listed in the cells its
    // box (widened by the tolerance) touches, and only edges sharing a cell are compared.
    const double cell = std::max(2.0 * total / static_cast<double>(free.size()), 4.0 * tolerance);
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> grid;
    auto cellOf = [cell](double c) { return static_cast<std::int64_t>(std::floor(c / cell)); };
    auto key = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        return (std::uint64_t(x & 0x1FFFFF) << 42) | (std::uint64_t(y & 0x1FFFFF) << 21) | std::uint64_t(z & 0x1FFFFF);
    };
    for (std::size_t i = 0; i < free.size(); ++i) {
        double a[3], b[3];
        point(free[i].from, a);
        point(free[i].to, b);
        std::int64_t lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = cellOf(std::min(a[k], b[k]) - tolerance);
            hi[k] = cellOf(std::max(a[k], b[k]) + tolerance);
        }
        for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
                    grid[key(x, y, z)].push_back(static_cast<std::uint32_t>(i));
    }
    auto lies = [&](const FreeEdge& on, const FreeEdge& e) {
        double a[3], b[3], p[3], q[3];
        point(on.from, a);
        point(on.to, b);
        point(e.from, p);
        point(e.to, q);
        return PointSegmentDistance(p, a, b) <= tolerance && PointSegmentDistance(q, a, b) <= tolerance;
    };
    for (const auto& entry : grid) {
        const std::vector<std::uint32_t>& list = entry.second;
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const FreeEdge& e = free[list[i]];
                const FreeEdge& f = free[list[j]];
                if (e.triangle == f.triangle) continue;
                if (sewable[list[i]] && sewable[list[j]]) continue;
                if (lies(e, f) || lies(f, e)) sewable[list[i]] = sewable[list[j]] = true;
            }
    }
    return sewable;
}

// Wraps the shell in a solid whose material lies inside: a mesh wound inward would otherwise give
// an inside-out solid with a negative volume, and every boolean cut against it goes wrong.
TopoDS_Shape OrientedSolid(const TopoDS_Shell& shell) {
    BRepBuilderAPI_MakeSolid makeSolid(shell);
    if (!makeSolid.IsDone()) return shell;
    TopoDS_Solid solid = makeSolid.Solid();
    GProp_GProps props;
    BRepGProp::VolumeProperties(solid, props);
    if (props.Mass() < 0.0) {
        BRepBuilderAPI_MakeSolid reversed(TopoDS::Shell(shell.Reversed()));
        if (reversed.IsDone()) solid = reversed.Solid();
    }
    return solid;
}

}  // namespace

TopoDS_Shape MeshToSolid(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const float boundsMin[3], const float boundsMax[3], MeshToSolidTimings* timings,
                         Progress* progress, const MeshToSolidOptions& options) {
    if (indices.size() < 3 || positions.size() < 9) return TopoDS_Shape();

    const auto facesStart = std::chrono::steady_clock::now();
    const std::vector<Triangle> triangles = UsableTriangles(positions, indices);
    const EdgeTable edges(triangles);
    FaceBuilder faceBuilder(positions, edges);
    // faces[t] holds the face of triangle t, or of the merged region t is the first member of;
    // covered[t] tells that t is part of a built face.
    std::vector<TopoDS_Face> faces(triangles.size());
    std::vector<char> covered(triangles.size(), 0);
    std::size_t built = 0;
    int merged = 0;
    if (options.mergeCoplanarFaces) {
        float largest = 0.0f;
        for (int k = 0; k < 3; ++k) largest = std::max(largest, boundsMax[k] - boundsMin[k]);
        std::vector<std::int32_t> regionOf;
        const std::vector<PlanarRegion> regions =
            FindPlanarRegions(faceBuilder, triangles, edges, static_cast<double>(largest), regionOf);
        for (std::size_t r = 0; r < regions.size(); ++r) {
            const PlanarRegion& region = regions[r];
            const std::int32_t id = regionOf[region.members.front()];
            TopoDS_Face face;
            try {
                face = faceBuilder.BuildRegion(triangles, region.members, regionOf, id, region.plane);
            } catch (const Standard_Failure&) {
                face.Nullify();
            }
            if (face.IsNull()) continue;  // the region stays as its triangles
            faces[region.members.front()] = face;
            for (const std::uint32_t t : region.members) covered[t] = 1;
            ++built;
            ++merged;
            if (progress && (r & 0xFF) == 0xFF && progress->Cancelled()) return TopoDS_Shape();
        }
    }
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (covered[t]) continue;
        faces[t] = faceBuilder.Build(triangles[t]);
        if (!faces[t].IsNull()) {
            covered[t] = 1;
            ++built;
        }
        if (progress && (t & 0xFFF) == 0xFFF) {
            if (progress->Cancelled()) return TopoDS_Shape();
            progress->Report(0.6 * static_cast<double>(t) / static_cast<double>(triangles.size()));
        }
    }
    if (timings) {
        timings->facesSeconds = Seconds(facesStart);
        timings->faceCount = static_cast<int>(built);
        timings->mergedRegions = merged;
    }
    if (built == 0) return TopoDS_Shape();

    const auto sewingStart = std::chrono::steady_clock::now();
    // Pieces: triangles joined through shared edges. A triangle whose face could not be built
    // leaves its neighbours' shared edges open, like a free edge.
    std::vector<std::size_t> parent(triangles.size());
    for (std::size_t t = 0; t < parent.size(); ++t) parent[t] = t;
    auto root = [&parent](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<FreeEdge> free;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (!covered[t]) continue;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = triangles[t].v[k], to = triangles[t].v[(k + 1) % 3];
            std::size_t across = 0;
            if (edges.Partner(from, to, across) && covered[across])
                parent[root(t)] = root(across);
            else
                free.push_back({t, from, to});
        }
    }
    // Only pieces with free edges that another free edge runs along go to the sewing; the rest
    // are complete as they are (closed, or open around real holes).
    const std::vector<bool> sewable = SewableFreeEdges(positions, free, SewingTolerance(boundsMin, boundsMax));
    std::unordered_map<std::size_t, bool> pieceToSew;
    for (std::size_t i = 0; i < free.size(); ++i)
        if (sewable[i]) pieceToSew[root(free[i].triangle)] = true;

    BRep_Builder builder;
    std::vector<TopoDS_Shape> pieces;  // shells, and what the sewing returned
    std::unordered_map<std::size_t, std::size_t> shellOfRoot;
    std::vector<TopoDS_Shell> shells;
    std::vector<TopoDS_Face> toSew;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (faces[t].IsNull()) continue;
        const std::size_t r = root(t);
        if (pieceToSew.count(r)) {
            toSew.push_back(faces[t]);
            continue;
        }
        auto it = shellOfRoot.find(r);
        if (it == shellOfRoot.end()) {
            it = shellOfRoot.emplace(r, shells.size()).first;
            shells.emplace_back();
            builder.MakeShell(shells.back());
        }
        builder.Add(shells[it->second], faces[t]);
    }
    for (TopoDS_Shell& shell : shells) pieces.push_back(shell);

    if (!toSew.empty()) {
        BRepBuilderAPI_Sewing sewing(SewingTolerance(boundsMin, boundsMax), true, true, true, false);
        for (const TopoDS_Face& face : toSew) sewing.Add(face);
        ProgressRange range(progress, 0.6, 1.0);
        Handle(KernelProgressIndicator) indicator;
        sewing.Perform(KernelProgressRange(progress, indicator));
        if (Cancelled(progress)) return TopoDS_Shape();
        const TopoDS_Shape sewn = sewing.SewedShape();
        if (!sewn.IsNull()) {
            if (sewn.ShapeType() == TopAbs_COMPOUND) {
                for (TopoDS_Iterator it(sewn); it.More(); it.Next()) pieces.push_back(it.Value());
            } else {
                pieces.push_back(sewn);
            }
        }
    }

    TopoDS_Shape result;
    if (pieces.size() == 1) {
        // One piece: a shell is wrapped in a solid even with holes; the caller's watertightness
        // test tells whether it is closed.
        result =
            pieces.front().ShapeType() == TopAbs_SHELL ? OrientedSolid(TopoDS::Shell(pieces.front())) : pieces.front();
    } else if (pieces.size() > 1) {
        // Several bodies (a family of parts, a part with a loose insert): each closed shell becomes
        // a solid of its own, enclosing a positive volume; open shells and loose faces stay as
        // they are.
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        for (const TopoDS_Shape& piece : pieces) {
            if (piece.ShapeType() == TopAbs_SHELL && IsWatertight(piece)) {
                TopoDS_Shell shell = TopoDS::Shell(piece);
                shell.Closed(true);
                builder.Add(compound, OrientedSolid(shell));
            } else {
                builder.Add(compound, piece);
            }
        }
        result = compound;
    }
    if (timings) timings->sewingSeconds = Seconds(sewingStart);
    return result;
}

bool IsClosedShape(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return false;
    if (shape.ShapeType() == TopAbs_SOLID) return IsWatertight(shape);
    if (shape.ShapeType() != TopAbs_COMPOUND) return false;
    int solids = 0;
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        if (it.Value().ShapeType() != TopAbs_SOLID || !IsWatertight(it.Value())) return false;
        ++solids;
    }
    return solids > 0;
}

bool IsWatertight(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return false;
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    if (edgeFaces.Extent() == 0) return false;
    for (int e = 1; e <= edgeFaces.Extent(); ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeFaces.FindKey(e));
        if (BRep_Tool::Degenerated(edge)) continue;
        // Sides of the edge: each distinct face counts once, twice where the edge is the seam of
        // a closed surface (a cylinder's seam borders the same face on both sides).
        TopTools_IndexedMapOfShape faces;
        int sides = 0;
        for (const TopoDS_Shape& f : edgeFaces(e)) {
            if (faces.Contains(f)) continue;
            faces.Add(f);
            sides += BRep_Tool::IsClosed(edge, TopoDS::Face(f)) ? 2 : 1;
        }
        if (sides != 2) return false;
    }
    return true;
}
