#include "import/MeshToSolid.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Plane.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopExp_Explorer.hxx>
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
#include "import/ShapeClosure.h"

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
        // The face is put together directly: the wire runs counter-clockwise about the normal by
        // construction, and each edge's curve on the plane is the line through its ends' plane
        // coordinates, so the general face maker's projections and inside test (most of the time
        // of a large mesh's import) are not needed. An edge that is not a unit-speed line is left
        // to the face maker.
        const gp_Pln plane(p[0], gp_Dir(normal));
        TopoDS_Face face;
        builder.MakeFace(face, new Geom_Plane(plane), Precision::Confusion());
        for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Value());
            double first = 0.0, last = 0.0;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
            if (curve.IsNull()) return {};
            double u0 = 0.0, v0 = 0.0, u1 = 0.0, v1 = 0.0;
            ElSLib::Parameters(plane, curve->Value(first), u0, v0);
            ElSLib::Parameters(plane, curve->Value(last), u1, v1);
            const double length = std::hypot(u1 - u0, v1 - v0);
            if (!(length > 0.0) || std::abs(length - (last - first)) > 1e-9 * std::max(1.0, length))
                return MadeFace(plane, wire);
            const double du = (u1 - u0) / length, dv = (v1 - v0) / length;
            builder.UpdateEdge(edge,
                               new Geom2d_Line(gp_Pnt2d(u0 - first * du, v0 - first * dv), gp_Dir2d(du, dv)),
                               face, Precision::Confusion());
        }
        builder.Add(face, wire);
        return face;
    }

    static TopoDS_Face MadeFace(const gp_Pln& plane, const TopoDS_Wire& wire) {
        BRepBuilderAPI_MakeFace face(plane, wire, true);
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
        if (!RegionBoundary(triangles, members, regionOf, region, plane, next, triangleArea)) return {};
        std::vector<std::vector<std::uint32_t>> loops;
        if (!BoundaryLoops(next, loops)) return {};
        const int outer = OuterLoop(plane, loops, triangleArea);
        if (outer < 0) return {};
        if (LoopsCross(plane, loops, positions)) return {};
        return RegionFace(plane, loops, outer);
    }

    // The region's boundary edges, from -> to as its triangles run, and the triangles' area about
    // the plane's normal; false when a boundary edge is free or a vertex starts two of them.
    bool RegionBoundary(const std::vector<Triangle>& triangles, const std::vector<std::uint32_t>& members,
                        const std::vector<std::int32_t>& regionOf, std::int32_t region, const gp_Pln& plane,
                        std::unordered_map<std::uint32_t, std::uint32_t>& next, double& triangleArea) const {
        const gp_Dir& n = plane.Axis().Direction();
        for (const std::uint32_t t : members) {
            const std::uint32_t* corner = triangles[t].v;
            triangleArea += 0.5 * gp_Vec(Point(corner[0]), Point(corner[1]))
                                      .Crossed(gp_Vec(Point(corner[0]), Point(corner[2])))
                                      .Dot(gp_Vec(n));
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t from = corner[k], to = corner[(k + 1) % 3];
                std::size_t across = 0;
                if (!edges.Partner(from, to, across)) return false;
                if (regionOf[across] == region) continue;
                if (!next.emplace(from, to).second) return false;
            }
        }
        return true;
    }

    // The boundary followed into closed loops (consuming `next`); false when it does not close or
    // a loop has fewer than three corners.
    static bool BoundaryLoops(std::unordered_map<std::uint32_t, std::uint32_t>& next,
                              std::vector<std::vector<std::uint32_t>>& loops) {
        while (!next.empty()) {
            const std::uint32_t start = next.begin()->first;
            std::vector<std::uint32_t> loop;
            std::uint32_t v = start;
            do {
                const auto it = next.find(v);
                if (it == next.end()) return false;
                loop.push_back(v);
                v = it->second;
                next.erase(it);
            } while (v != start);
            if (loop.size() < 3) return false;
            loops.push_back(std::move(loop));
        }
        return true;
    }

    // The one loop that runs anticlockwise about the plane's normal (the outline; holes run
    // clockwise), or -1 when there is not exactly one or the loops do not enclose the triangles'
    // area.
    int OuterLoop(const gp_Pln& plane, const std::vector<std::vector<std::uint32_t>>& loops,
                  double triangleArea) const {
        const gp_Dir& n = plane.Axis().Direction();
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
                if (outer >= 0) return -1;
                outer = static_cast<int>(l);
            }
            enclosed += area;
        }
        if (outer < 0 || !(std::abs(enclosed - triangleArea) <= 1e-9 * std::abs(triangleArea))) return -1;
        return outer;
    }

    // The wire of a loop, from the shared edges; null when one cannot be built.
    TopoDS_Wire LoopWire(const std::vector<std::uint32_t>& loop) {
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const TopoDS_Edge edge = SharedEdge(loop[i], loop[(i + 1) % loop.size()]);
            if (edge.IsNull()) return TopoDS_Wire();
            builder.Add(wire, edge);
        }
        wire.Closed(true);
        return wire;
    }

    // The face on the plane with the outer loop as outline and the others as holes; null when the
    // kernel cannot make it.
    TopoDS_Face RegionFace(const gp_Pln& plane, const std::vector<std::vector<std::uint32_t>>& loops, int outer) {
        const TopoDS_Wire outline = LoopWire(loops[outer]);
        if (outline.IsNull()) return {};
        BRepBuilderAPI_MakeFace make(plane, outline, true);
        if (!make.IsDone()) return {};
        for (std::size_t l = 0; l < loops.size(); ++l) {
            if (static_cast<int>(l) == outer) continue;
            const TopoDS_Wire hole = LoopWire(loops[l]);
            if (hole.IsNull()) return {};
            make.Add(hole);
        }
        if (!make.IsDone()) return {};
        const TopoDS_Face face = make.Face();
        return face;
    }

    gp_Pnt Point(std::uint32_t i) const { return gp_Pnt(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]); }

    // The vertex of mesh vertex i, built on first use.
    const TopoDS_Vertex& VertexOf(std::uint32_t i) { return Vertex(i); }
    // The shared edge between two mesh vertices as built so far (null when none), oriented lo -> hi.
    TopoDS_Edge BuiltEdge(std::uint32_t a, std::uint32_t b) const {
        const auto it = shared.find(EdgeKey(std::min(a, b), std::max(a, b)));
        return it == shared.end() ? TopoDS_Edge() : it->second;
    }
    // What the sewing made of a vertex or a shared edge (`edge` running from the lower to the higher
    // index): faces built from now on use these. ForgetEdge drops a shared edge so that the next
    // face to use it builds it anew, from the vertices as they are now.
    void SetVertex(std::uint32_t i, const TopoDS_Vertex& vertex) { vertices[i] = vertex; }
    void SetEdge(std::uint32_t a, std::uint32_t b, const TopoDS_Edge& edge) {
        shared[EdgeKey(std::min(a, b), std::max(a, b))] = edge;
    }
    void ForgetEdge(std::uint32_t a, std::uint32_t b) { shared.erase(EdgeKey(std::min(a, b), std::max(a, b))); }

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

void EdgeCorner(const std::vector<float>& positions, std::uint32_t i, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = positions[3 * i + k];
}

double EdgeLength(const std::vector<float>& positions, const FreeEdge& e) {
    double a[3], b[3];
    EdgeCorner(positions, e.from, a);
    EdgeCorner(positions, e.to, b);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A grid of cells about two mean edge lengths wide: each edge is listed in the cells its box
// (widened by the tolerance) touches, and only edges sharing a cell need comparing.
std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> FreeEdgeGrid(const std::vector<float>& positions,
                                                                          const std::vector<FreeEdge>& free,
                                                                          double tolerance) {
    double total = 0.0;
    for (const FreeEdge& e : free) total += EdgeLength(positions, e);
    const double cell = std::max(2.0 * total / static_cast<double>(free.size()), 4.0 * tolerance);
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> grid;
    auto cellOf = [cell](double c) { return static_cast<std::int64_t>(std::floor(c / cell)); };
    auto key = [](std::int64_t x, std::int64_t y, std::int64_t z) {
        return (std::uint64_t(x & 0x1FFFFF) << 42) | (std::uint64_t(y & 0x1FFFFF) << 21) | std::uint64_t(z & 0x1FFFFF);
    };
    for (std::size_t i = 0; i < free.size(); ++i) {
        double a[3], b[3];
        EdgeCorner(positions, free[i].from, a);
        EdgeCorner(positions, free[i].to, b);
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
    return grid;
}

// Edge e lies along edge `on`: both its ends within the tolerance of it.
bool LiesAlong(const std::vector<float>& positions, const FreeEdge& on, const FreeEdge& e, double tolerance) {
    double a[3], b[3], p[3], q[3];
    EdgeCorner(positions, on.from, a);
    EdgeCorner(positions, on.to, b);
    EdgeCorner(positions, e.from, p);
    EdgeCorner(positions, e.to, q);
    return PointSegmentDistance(p, a, b) <= tolerance && PointSegmentDistance(q, a, b) <= tolerance;
}

// The shorter edge e and the longer `on` run on one line (e's ends within the tolerance of on's
// line) with a common stretch longer than the tolerance, as where the two sides of a crack have
// their vertices at different places.
bool OverlapsOnOneLine(const std::vector<float>& positions, const FreeEdge& on, const FreeEdge& e, double tolerance) {
    double a[3], b[3], p[3], q[3];
    EdgeCorner(positions, on.from, a);
    EdgeCorner(positions, on.to, b);
    EdgeCorner(positions, e.from, p);
    EdgeCorner(positions, e.to, q);
    double u[3], length = 0.0;
    for (int k = 0; k < 3; ++k) {
        u[k] = b[k] - a[k];
        length += u[k] * u[k];
    }
    length = std::sqrt(length);
    if (!(length > tolerance)) return false;
    double along[2];
    const double* ends[2] = {p, q};
    for (int i = 0; i < 2; ++i) {
        double t = 0.0, off = 0.0;
        for (int k = 0; k < 3; ++k) t += (ends[i][k] - a[k]) * u[k] / length;
        for (int k = 0; k < 3; ++k) {
            const double d = ends[i][k] - a[k] - t * u[k] / length;
            off += d * d;
        }
        if (!(std::sqrt(off) <= tolerance)) return false;
        along[i] = t;
    }
    const double common = std::min(length, std::max(along[0], along[1])) - std::max(0.0, std::min(along[0], along[1]));
    return common > tolerance;
}

// Marks the free edges that lie along another free edge of a different triangle (both ends of
// one within the tolerance of the other, or the two overlapping on one line): these are what the
// sewing can join. Free edges with no such partner bound real holes; sewing them finds nothing.
std::vector<bool> SewableFreeEdges(const std::vector<float>& positions, const std::vector<FreeEdge>& free,
                                   double tolerance) {
    std::vector<bool> sewable(free.size(), false);
    if (free.size() < 2) return sewable;
    const auto grid = FreeEdgeGrid(positions, free, tolerance);
    for (const auto& entry : grid) {
        const std::vector<std::uint32_t>& list = entry.second;
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const FreeEdge& e = free[list[i]];
                const FreeEdge& f = free[list[j]];
                if (e.triangle == f.triangle) continue;
                if (sewable[list[i]] && sewable[list[j]]) continue;
                const bool along = LiesAlong(positions, e, f, tolerance) || LiesAlong(positions, f, e, tolerance) ||
                                   (EdgeLength(positions, e) >= EdgeLength(positions, f)
                                        ? OverlapsOnOneLine(positions, e, f, tolerance)
                                        : OverlapsOnOneLine(positions, f, e, tolerance));
                if (along) sewable[list[i]] = sewable[list[j]] = true;
            }
    }
    return sewable;
}

// Wraps the shell in a solid whose material lies inside: a mesh wound inward would otherwise give
// an inside-out solid with a negative volume, and every boolean cut against it goes wrong.
// `meshVolume`, when not zero, is the signed volume of the triangles the shell was built from
// with their winding (a shell that went through no sewing): it has the sign of the solid's volume
// and spares the kernel's integration over every face.
TopoDS_Shape OrientedSolid(const TopoDS_Shell& shell, double meshVolume = 0.0) {
    BRepBuilderAPI_MakeSolid makeSolid(shell);
    if (!makeSolid.IsDone()) return shell;
    TopoDS_Solid solid = makeSolid.Solid();
    double volume = meshVolume;
    if (volume == 0.0) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(solid, props);
        volume = props.Mass();
    }
    if (volume < 0.0) {
        BRepBuilderAPI_MakeSolid reversed(TopoDS::Shell(shell.Reversed()));
        if (reversed.IsDone()) solid = reversed.Solid();
    }
    return solid;
}

// The faces built from the mesh and how they belong together, for the sewing.
struct FaceSet {
    const std::vector<Triangle>& triangles;
    const std::vector<TopoDS_Face>& faces;  // by owner: the face of a triangle or of a merged region
    const std::vector<char>& covered;       // the triangle is part of a built face
    const EdgeTable& edges;
    std::vector<std::uint32_t> owner;  // the triangle whose entry of `faces` holds t's face
    std::vector<std::size_t> piece;    // the piece (joined through shared edges) of each triangle
    std::vector<char> toSew;           // the triangle is in a piece with an edge the sewing can join
    std::vector<PlanarRegion> regions;
    std::vector<std::int32_t> regionOf;
    std::unordered_map<std::uint32_t, std::uint32_t> regionOfOwner;  // merged faces: owner -> region

    template <typename F>
    void ForEachMember(std::uint32_t o, F&& f) const {
        const auto it = regionOfOwner.find(o);
        if (it == regionOfOwner.end()) {
            f(o);
            return;
        }
        for (const std::uint32_t t : regions[it->second].members) f(t);
    }
    // The face of owner `o` built again from the builder's current vertices and edges (null when
    // the kernel cannot build it).
    TopoDS_Face Rebuild(FaceBuilder& builder, std::uint32_t o) const {
        try {
            const auto it = regionOfOwner.find(o);
            if (it == regionOfOwner.end()) return builder.Build(triangles[o]);
            const PlanarRegion& region = regions[it->second];
            return builder.BuildRegion(triangles, region.members, regionOf, regionOf[o], region.plane);
        } catch (const Standard_Failure&) {
            return {};
        }
    }
};

struct SewingStats {
    int faces = 0;             // faces given to the sewing
    bool wholePieces = false;  // whole pieces were sewn
};

// The shapes at the top of what the sewing returned: shells and loose faces.
void AddTopLevel(const TopoDS_Shape& sewn, std::vector<TopoDS_Shape>& pieces) {
    if (sewn.IsNull()) return;
    if (sewn.ShapeType() != TopAbs_COMPOUND) {
        pieces.push_back(sewn);
        return;
    }
    for (TopoDS_Iterator it(sewn); it.More(); it.Next()) pieces.push_back(it.Value());
}

TopoDS_Shape Sew(const std::vector<TopoDS_Face>& faces, double tolerance, Progress* progress) {
    BRepBuilderAPI_Sewing sewing(tolerance, true, true, true, false);
    for (const TopoDS_Face& face : faces) sewing.Add(face);
    Handle(KernelProgressIndicator) indicator;
    sewing.Perform(KernelProgressRange(progress, indicator));
    return sewing.SewedShape();
}

// The steps of SewAroundDefects, over one patch: each step reads what the earlier ones found.
class PatchJoin {
public:
    PatchJoin(const FaceSet& set, FaceBuilder& faceBuilder, double tolerance)
        : set(set), faceBuilder(faceBuilder), triangles(set.triangles), count(set.triangles.size()),
          sewing(tolerance, true, true, true, false) {}

    // The triangles around each vertex, over the pieces to sew.
    void IndexTrianglesAround() {
        for (std::size_t t = 0; t < count; ++t)
            if (set.toSew[t])
                for (const std::uint32_t v : triangles[t].v) vertexCount = std::max(vertexCount, v + 1);
        first.assign(vertexCount + 1, 0);
        for (std::size_t t = 0; t < count; ++t)
            if (set.toSew[t])
                for (const std::uint32_t v : triangles[t].v) ++first[v + 1];
        for (std::uint32_t v = 0; v < vertexCount; ++v) first[v + 1] += first[v];
        around.resize(first[vertexCount]);
        std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
        for (std::size_t t = 0; t < count; ++t)
            if (set.toSew[t])
                for (const std::uint32_t v : triangles[t].v) around[fill[v]++] = static_cast<std::uint32_t>(t);
    }

    // The patch, by owner: the faces with a joinable edge and `rings` rings of triangles around
    // them. A merged planar face has no free edge and may be far larger than the patch: it stays
    // with the rest.
    void GrowPatch(const std::vector<std::uint32_t>& defects, int rings) {
        inPatch.assign(count, 0);
        std::vector<std::uint32_t> frontier;
        for (const std::uint32_t t : defects) {
            const std::uint32_t o = set.owner[t];
            if (!inPatch[o]) {
                inPatch[o] = 1;
                frontier.push_back(o);
            }
        }
        patch = frontier;
        for (int ring = 0; ring < rings; ++ring) {
            std::vector<std::uint32_t> next;
            for (const std::uint32_t o : frontier)
                set.ForEachMember(o, [&](std::uint32_t t) {
                    for (const std::uint32_t v : triangles[t].v)
                        for (std::uint32_t i = first[v]; i < first[v + 1]; ++i) {
                            const std::uint32_t u = around[i];
                            if (!set.covered[u] || inPatch[set.owner[u]] || set.regionOfOwner.count(set.owner[u]))
                                continue;
                            inPatch[set.owner[u]] = 1;
                            next.push_back(set.owner[u]);
                        }
                });
            patch.insert(patch.end(), next.begin(), next.end());
            frontier.swap(next);
        }
    }

    // Where the patch meets the rest: vertices used by both, and the shared edges between them,
    // each with the triangle of the rest that runs along it from -> to.
    void FindBorder() {
        usedBy.assign(vertexCount, 0);
        for (std::size_t t = 0; t < count; ++t) {
            if (!set.toSew[t]) continue;
            const bool patched = inPatch[set.owner[t]];
            for (const std::uint32_t v : triangles[t].v) usedBy[v] |= patched ? 1 : 2;
            if (patched) continue;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t from = triangles[t].v[k], to = triangles[t].v[(k + 1) % 3];
                std::size_t across = 0;
                if (set.edges.Partner(from, to, across) && set.covered[across] && inPatch[set.owner[across]])
                    border.push_back({static_cast<std::uint32_t>(t), from, to});
            }
        }
    }

    // Sews the patch's faces; then the sewn shells and faces, and for each edge in them the faces
    // that run along it. False when cancelled or nothing came back.
    bool Sew(Progress* progress, SewingStats& stats) {
        for (const std::uint32_t o : patch) sewing.Add(set.faces[o]);
        stats.faces += static_cast<int>(patch.size());
        {
            Handle(KernelProgressIndicator) indicator;
            sewing.Perform(KernelProgressRange(progress, indicator));
        }
        if (Cancelled(progress)) return false;
        sewn = sewing.SewedShape();
        if (sewn.IsNull()) return false;
        AddTopLevel(sewn, items);
        for (std::size_t i = 0; i < items.size(); ++i)
            for (TopExp_Explorer f(items[i], TopAbs_FACE); f.More(); f.Next())
                for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
                    const int index = edgeIndex.Add(e.Current());
                    if (index > static_cast<int>(uses.size())) uses.resize(static_cast<std::size_t>(index));
                    uses[static_cast<std::size_t>(index) - 1].push_back(
                        {i, TopExp::FirstVertex(TopoDS::Edge(e.Current()), Standard_True)});
                }
        TopExp::MapShapes(sewn, TopAbs_VERTEX, sewnVertices);
        return true;
    }

    // Each border vertex must still be a vertex of the sewn patch (the sewing may have merged it
    // with others within the tolerance, as it does along a crack).
    bool MapBorderVertices() {
        vertexChanged.assign(vertexCount, 0);
        for (std::uint32_t v = 0; v < vertexCount; ++v) {
            if (usedBy[v] != 3) continue;
            const TopoDS_Vertex& original = faceBuilder.VertexOf(v);
            const TopoDS_Shape modified = sewing.ModifiedSubShape(original);
            if (modified.IsNull() || modified.ShapeType() != TopAbs_VERTEX || !sewnVertices.Contains(modified))
                return false;
            image[v] = TopoDS::Vertex(modified.Oriented(TopAbs_FORWARD));
            vertexChanged[v] = !modified.IsSame(original);
        }
        return true;
    }

    // Each border edge must still be an edge of one sewn face, between the images of its ends. That
    // face runs along it against the rest's face, or with it where the sewing turned the patch over.
    bool MapBorderEdges() {
        TopTools_MapOfShape edgeImages;
        for (const Border& b : border) {
            const TopoDS_Edge original = faceBuilder.BuiltEdge(b.from, b.to);
            if (original.IsNull()) return false;
            const TopoDS_Shape modified = sewing.ModifiedSubShape(original);
            if (modified.IsNull() || modified.ShapeType() != TopAbs_EDGE) return false;
            const int index = edgeIndex.FindIndex(modified);
            if (index == 0 || uses[static_cast<std::size_t>(index) - 1].size() != 1) return false;
            if (!edgeImages.Add(modified)) return false;
            const std::uint32_t lo = std::min(b.from, b.to), hi = std::max(b.from, b.to);
            TopoDS_Edge edge = TopoDS::Edge(modified.Oriented(TopAbs_FORWARD));
            TopoDS_Vertex start, end;
            TopExp::Vertices(edge, start, end);
            if (start.IsSame(image[hi]) && end.IsSame(image[lo]))
                edge.Reverse();
            else if (!(start.IsSame(image[lo]) && end.IsSame(image[hi])))
                return false;
            const Use& use = uses[static_cast<std::size_t>(index) - 1].front();
            const bool turned = use.start.IsSame(image[b.from]);
            if (!turned && !use.start.IsSame(image[b.to])) return false;
            if (!modified.IsSame(original)) edgeChanged.emplace(EdgeKey(lo, hi), edge);
            links.push_back({set.piece[b.kept], use.item, turned});
        }
        return true;
    }

    // Faces of the rest that use a vertex or a border edge the sewing rebuilt are built again.
    bool RebuildRestFaces() {
        std::vector<std::uint32_t> rebuild;
        std::vector<char> marked(count, 0);
        auto mark = [&](std::uint32_t t) {
            const std::uint32_t o = set.owner[t];
            if (inPatch[o] || marked[o]) return;
            marked[o] = 1;
            rebuild.push_back(o);
        };
        for (std::uint32_t v = 0; v < vertexCount; ++v)
            if (vertexChanged[v])
                for (std::uint32_t i = first[v]; i < first[v + 1]; ++i)
                    if (set.covered[around[i]]) mark(around[i]);
        for (const Border& b : border)
            if (edgeChanged.count(EdgeKey(std::min(b.from, b.to), std::max(b.from, b.to)))) mark(b.kept);
        for (std::uint32_t v = 0; v < vertexCount; ++v)
            if (vertexChanged[v]) faceBuilder.SetVertex(v, image[v]);
        for (const std::uint32_t o : rebuild)
            set.ForEachMember(o, [&](std::uint32_t t) {
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t a = triangles[t].v[k], b = triangles[t].v[(k + 1) % 3];
                    const auto it = edgeChanged.find(EdgeKey(std::min(a, b), std::max(a, b)));
                    if (it != edgeChanged.end())
                        faceBuilder.SetEdge(a, b, it->second);
                    else if (vertexChanged[a] || vertexChanged[b])
                        faceBuilder.ForgetEdge(a, b);
                }
            });
        for (const std::uint32_t o : rebuild) {
            const TopoDS_Face face = set.Rebuild(faceBuilder, o);
            if (face.IsNull()) return false;
            rebuilt.emplace(o, face);
        }
        return true;
    }

    // One shell for each group of pieces of the rest and sewn shells joined along border edges,
    // every member turned so that all run against each other along the edges that join them (the
    // solid's outside is settled later); sewn shells that meet no rest stay as the sewing returned
    // them. A group that cannot be turned consistently is not joined here (false, `pieces` as it was).
    bool JoinShells(std::vector<TopoDS_Shape>& pieces) {
        std::unordered_map<std::size_t, std::size_t> nodeOfPiece;
        for (std::size_t t = 0; t < count; ++t)
            if (set.toSew[t] && set.owner[t] == t && !inPatch[t] && !set.faces[t].IsNull())
                nodeOfPiece.emplace(set.piece[t], nodeOfPiece.size());
        const std::size_t itemBase = nodeOfPiece.size();
        const std::size_t nodes = itemBase + items.size();
        std::vector<std::vector<std::pair<std::size_t, bool>>> next(nodes);
        for (const Link& link : links) {
            const std::size_t a = nodeOfPiece.at(link.piece), b = itemBase + link.item;
            next[a].emplace_back(b, link.turned);
            next[b].emplace_back(a, link.turned);
        }
        std::vector<std::size_t> group;
        std::vector<char> turn;
        if (!TurnGroups(next, group, turn)) return false;
        BRep_Builder builder;
        std::unordered_map<std::size_t, std::size_t> shellOfGroup;
        std::vector<TopoDS_Shell> shells;
        auto add = [&](std::size_t node, const TopoDS_Shape& face) {
            auto it = shellOfGroup.find(group[node]);
            if (it == shellOfGroup.end()) {
                it = shellOfGroup.emplace(group[node], shells.size()).first;
                shells.emplace_back();
                builder.MakeShell(shells.back());
            }
            builder.Add(shells[it->second], turn[node] ? face.Reversed() : face);
        };
        for (std::size_t t = 0; t < count; ++t) {
            if (!set.toSew[t] || set.owner[t] != t || inPatch[t] || set.faces[t].IsNull()) continue;
            const auto it = rebuilt.find(static_cast<std::uint32_t>(t));
            add(nodeOfPiece.at(set.piece[t]), it != rebuilt.end() ? it->second : set.faces[t]);
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (next[itemBase + i].empty()) {
                pieces.push_back(items[i]);
                continue;
            }
            for (TopExp_Explorer f(items[i], TopAbs_FACE); f.More(); f.Next()) add(itemBase + i, f.Current());
        }
        pieces.insert(pieces.end(), shells.begin(), shells.end());
        return true;
    }

private:
    // The groups of nodes joined by `next` (each the index of its first node) and whether each
    // node turns, so that every link's two ends run against each other; false when a group
    // cannot be turned that way.
    static bool TurnGroups(const std::vector<std::vector<std::pair<std::size_t, bool>>>& next,
                           std::vector<std::size_t>& group, std::vector<char>& turn) {
        constexpr std::size_t kNone = ~std::size_t(0);
        const std::size_t nodes = next.size();
        group.assign(nodes, kNone);
        turn.assign(nodes, 0);
        std::vector<std::size_t> stack;
        for (std::size_t seed = 0; seed < nodes; ++seed) {
            if (group[seed] != kNone) continue;
            group[seed] = seed;
            stack.assign(1, seed);
            while (!stack.empty()) {
                const std::size_t n = stack.back();
                stack.pop_back();
                for (const auto& [m, turned] : next[n]) {
                    const char want = static_cast<char>(turn[n] ^ static_cast<char>(turned));
                    if (group[m] == kNone) {
                        group[m] = seed;
                        turn[m] = want;
                        stack.push_back(m);
                    } else if (turn[m] != want) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    struct Border {
        std::uint32_t kept, from, to;
    };
    struct Use {
        std::size_t item;
        TopoDS_Vertex start;  // where the face's boundary enters the edge
    };
    struct Link {
        std::size_t piece, item;
        bool turned;
    };

    const FaceSet& set;
    FaceBuilder& faceBuilder;
    const std::vector<Triangle>& triangles;
    const std::size_t count;
    std::uint32_t vertexCount = 0;
    std::vector<std::uint32_t> first, around;  // the triangles around each vertex (compressed rows)
    std::vector<char> inPatch;                  // by owner
    std::vector<std::uint32_t> patch;           // owners
    std::vector<char> usedBy;                   // 1: by the patch, 2: by the rest
    std::vector<Border> border;
    BRepBuilderAPI_Sewing sewing;
    TopoDS_Shape sewn;
    std::vector<TopoDS_Shape> items;  // the sewn shells and faces
    TopTools_IndexedMapOfShape edgeIndex;
    std::vector<std::vector<Use>> uses;  // by edgeIndex - 1
    TopTools_IndexedMapOfShape sewnVertices;
    std::unordered_map<std::uint32_t, TopoDS_Vertex> image;
    std::vector<char> vertexChanged;
    std::unordered_map<std::uint64_t, TopoDS_Edge> edgeChanged;  // lower -> higher index
    std::vector<Link> links;
    std::unordered_map<std::uint32_t, TopoDS_Face> rebuilt;
};

// Sews only the faces around the edges the sewing can join (`defects`: triangles with such an
// edge), grown by `rings` rings of faces through their vertices, and joins the sewn patch to the rest
// of its pieces, whose faces stay as built. The rest meets the patch along shared edges; where
// the sewing rebuilt one of those edges or their vertices, the faces of the rest that use them
// are built again on what the sewing made, and a sewn shell whose faces the sewing turned over
// is turned back to match the rest. False, with `pieces` untouched, when the patch cannot be
// joined that way (the sewing joined or cut an edge on the patch's border, merged two of its
// vertices, or turned a patch against one neighbour and not another): the caller then sews the
// whole pieces.
bool SewAroundDefects(const FaceSet& set, const std::vector<std::uint32_t>& defects, int rings,
                      FaceBuilder& faceBuilder, double tolerance, Progress* progress, std::vector<TopoDS_Shape>& pieces,
                      SewingStats& stats) {
    PatchJoin join(set, faceBuilder, tolerance);
    join.IndexTrianglesAround();
    join.GrowPatch(defects, rings);
    join.FindBorder();
    return join.Sew(progress, stats) && join.MapBorderVertices() && join.MapBorderEdges() && join.RebuildRestFaces() &&
           join.JoinShells(pieces);
}

// The faces built so far: every face, and the merged regions among them.
struct FaceCounts {
    std::size_t built = 0;
    int merged = 0;
};

// Each connected region of coplanar triangles as one planar face where the kernel builds it; a
// region it cannot build stays as its triangles. False when cancelled.
bool BuildRegionFaces(FaceSet& set, FaceBuilder& faceBuilder, std::vector<TopoDS_Face>& faces,
                      std::vector<char>& covered, const float boundsMin[3], const float boundsMax[3],
                      Progress* progress, FaceCounts& counts) {
    const std::vector<Triangle>& triangles = set.triangles;
    float largest = 0.0f;
    for (int k = 0; k < 3; ++k) largest = std::max(largest, boundsMax[k] - boundsMin[k]);
    std::vector<std::int32_t>& regionOf = set.regionOf;
    const std::vector<PlanarRegion>& regions = set.regions =
        FindPlanarRegions(faceBuilder, triangles, set.edges, static_cast<double>(largest), regionOf);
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
        set.regionOfOwner.emplace(region.members.front(), static_cast<std::uint32_t>(r));
        for (const std::uint32_t t : region.members) {
            covered[t] = 1;
            set.owner[t] = region.members.front();
        }
        ++counts.built;
        ++counts.merged;
        if (progress && (r & 0xFF) == 0xFF && progress->Cancelled()) return false;
    }
    return true;
}

// A face for every triangle no region's face covers. False when cancelled.
bool BuildTriangleFaces(const std::vector<Triangle>& triangles, FaceBuilder& faceBuilder,
                        std::vector<TopoDS_Face>& faces, std::vector<char>& covered, Progress* progress,
                        FaceCounts& counts) {
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (covered[t]) continue;
        faces[t] = faceBuilder.Build(triangles[t]);
        if (!faces[t].IsNull()) {
            covered[t] = 1;
            ++counts.built;
        }
        if (progress && (t & 0xFFF) == 0xFFF) {
            if (progress->Cancelled()) return false;
            progress->Report(0.6 * static_cast<double>(t) / static_cast<double>(triangles.size()));
        }
    }
    return true;
}

// Pieces: triangles joined through shared edges, each triangle's piece into `set.piece`. A
// triangle whose face could not be built leaves its neighbours' shared edges open, like a free
// edge. Returns the free edges of the built faces.
std::vector<FreeEdge> JoinPieces(FaceSet& set) {
    const std::vector<Triangle>& triangles = set.triangles;
    std::vector<std::size_t> parent(triangles.size());
    for (std::size_t t = 0; t < parent.size(); ++t) parent[t] = t;
    auto root = [&parent](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<FreeEdge> free;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (!set.covered[t]) continue;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = triangles[t].v[k], to = triangles[t].v[(k + 1) % 3];
            std::size_t across = 0;
            if (set.edges.Partner(from, to, across) && set.covered[across])
                parent[root(t)] = root(across);
            else
                free.push_back({t, from, to});
        }
    }
    set.piece.resize(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t) set.piece[t] = root(t);
    return free;
}

// Only pieces with free edges that another free edge runs along (`sewable`) go to the sewing; the
// rest are complete as they are (closed, or open around real holes). Marks them in `set.toSew`
// and returns the triangles with an edge the sewing can join.
std::vector<std::uint32_t> MarkPiecesToSew(FaceSet& set, const std::vector<FreeEdge>& free,
                                           const std::vector<bool>& sewable) {
    std::unordered_map<std::size_t, bool> pieceToSew;
    std::vector<std::uint32_t> defects;
    for (std::size_t i = 0; i < free.size(); ++i)
        if (sewable[i]) {
            pieceToSew[set.piece[free[i].triangle]] = true;
            defects.push_back(static_cast<std::uint32_t>(free[i].triangle));
        }
    set.toSew.assign(set.triangles.size(), 0);
    for (std::size_t t = 0; t < set.triangles.size(); ++t)
        set.toSew[t] = set.covered[t] && pieceToSew.count(set.piece[t]);
    return defects;
}

// The pieces the sewing leaves alone, a shell each, and which shell holds each piece.
struct UnsewnShells {
    std::vector<TopoDS_Shell> shells;
    std::unordered_map<std::size_t, std::size_t> shellOfPiece;
};

UnsewnShells ShellsOfUnsewnPieces(const FaceSet& set) {
    BRep_Builder builder;
    UnsewnShells unsewn;
    for (std::size_t t = 0; t < set.triangles.size(); ++t) {
        if (set.faces[t].IsNull() || set.toSew[t]) continue;
        const std::size_t r = set.piece[t];
        auto it = unsewn.shellOfPiece.find(r);
        if (it == unsewn.shellOfPiece.end()) {
            it = unsewn.shellOfPiece.emplace(r, unsewn.shells.size()).first;
            unsewn.shells.emplace_back();
            builder.MakeShell(unsewn.shells.back());
        }
        builder.Add(unsewn.shells[it->second], set.faces[t]);
    }
    return unsewn;
}

// The signed volume of each shell's triangles, by the divergence theorem; kept only where it
// stands clear of rounding (a flat or open shell is left to the kernel).
std::vector<double> ShellVolumes(const FaceSet& set, const FaceBuilder& faceBuilder, const UnsewnShells& unsewn) {
    std::vector<double> shellVolume(unsewn.shells.size(), 0.0);
    std::vector<double> scale(unsewn.shells.size(), 0.0);
    for (std::size_t t = 0; t < set.triangles.size(); ++t) {
        if (!set.covered[t] || set.toSew[t]) continue;
        const auto it = unsewn.shellOfPiece.find(set.piece[t]);
        if (it == unsewn.shellOfPiece.end()) continue;
        const gp_Pnt a = faceBuilder.Point(set.triangles[t].v[0]), b = faceBuilder.Point(set.triangles[t].v[1]),
                     c = faceBuilder.Point(set.triangles[t].v[2]);
        const double sixfold = a.X() * (b.Y() * c.Z() - b.Z() * c.Y()) - a.Y() * (b.X() * c.Z() - b.Z() * c.X()) +
                               a.Z() * (b.X() * c.Y() - b.Y() * c.X());
        shellVolume[it->second] += sixfold / 6.0;
        scale[it->second] += std::abs(sixfold) / 6.0;
    }
    for (std::size_t i = 0; i < unsewn.shells.size(); ++i)
        if (!(std::abs(shellVolume[i]) > 1e-6 * scale[i])) shellVolume[i] = 0.0;
    return shellVolume;
}

// Sews the faces around the defects into `pieces`, or, when that patch cannot be joined (a kernel
// failure in it too), the whole pieces that hold them. False when cancelled.
bool SewDefects(const FaceSet& set, const std::vector<std::uint32_t>& defects, const MeshToSolidOptions& options,
                FaceBuilder& faceBuilder, double tolerance, Progress* progress, std::vector<TopoDS_Shape>& pieces,
                MeshToSolidTimings* timings) {
    ProgressRange range(progress, 0.6, 1.0);
    SewingStats stats;
    bool joined = false;
    if (!options.sewWholePieces) {
        try {
            joined =
                SewAroundDefects(set, defects, options.sewingRings, faceBuilder, tolerance, progress, pieces, stats);
        } catch (const Standard_Failure&) {
            joined = false;
        }
        if (Cancelled(progress)) return false;
    }
    if (!joined) {
        std::vector<TopoDS_Face> toSew;
        for (std::size_t t = 0; t < set.triangles.size(); ++t)
            if (set.toSew[t] && !set.faces[t].IsNull()) toSew.push_back(set.faces[t]);
        stats.faces += static_cast<int>(toSew.size());
        stats.wholePieces = true;
        const TopoDS_Shape sewn = Sew(toSew, tolerance, progress);
        if (Cancelled(progress)) return false;
        AddTopLevel(sewn, pieces);
    }
    if (timings) {
        timings->facesSewn = stats.faces;
        timings->sewedWholePieces = stats.wholePieces;
    }
    return true;
}

// The shape of the pieces. One piece: a shell is wrapped in a solid even with holes (the caller's
// watertightness test tells whether it is closed). Several bodies (a family of parts, a part with
// a loose insert): each closed shell becomes a solid of its own, enclosing a positive volume; open
// shells and loose faces stay as they are. `shellVolume` is the mesh's volume of each of the first
// pieces, the unsewn shells (0: the kernel tells the side).
TopoDS_Shape ShapeOfPieces(const std::vector<TopoDS_Shape>& pieces, const std::vector<double>& shellVolume) {
    if (pieces.size() == 1)
        return pieces.front().ShapeType() == TopAbs_SHELL
                   ? OrientedSolid(TopoDS::Shell(pieces.front()), shellVolume.size() == 1 ? shellVolume[0] : 0.0)
                   : pieces.front();
    if (pieces.empty()) return TopoDS_Shape();
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TopoDS_Shape& piece = pieces[i];
        if (piece.ShapeType() == TopAbs_SHELL && IsWatertight(piece)) {
            TopoDS_Shell shell = TopoDS::Shell(piece);
            shell.Closed(true);
            builder.Add(compound, OrientedSolid(shell, i < shellVolume.size() ? shellVolume[i] : 0.0));
        } else {
            builder.Add(compound, piece);
        }
    }
    return compound;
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
    FaceSet set{triangles, faces, covered, edges, {}, {}, {}, {}, {}, {}};
    set.owner.resize(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t) set.owner[t] = static_cast<std::uint32_t>(t);
    FaceCounts counts;
    if (options.mergeCoplanarFaces &&
        !BuildRegionFaces(set, faceBuilder, faces, covered, boundsMin, boundsMax, progress, counts))
        return TopoDS_Shape();
    if (!BuildTriangleFaces(triangles, faceBuilder, faces, covered, progress, counts)) return TopoDS_Shape();
    if (timings) {
        timings->facesSeconds = Seconds(facesStart);
        timings->faceCount = static_cast<int>(counts.built);
        timings->mergedRegions = counts.merged;
    }
    if (counts.built == 0) return TopoDS_Shape();

    const auto sewingStart = std::chrono::steady_clock::now();
    const std::vector<FreeEdge> free = JoinPieces(set);
    const double tolerance = SewingTolerance(boundsMin, boundsMax);
    const std::vector<std::uint32_t> defects = MarkPiecesToSew(set, free, SewableFreeEdges(positions, free, tolerance));
    const UnsewnShells unsewn = ShellsOfUnsewnPieces(set);
    std::vector<TopoDS_Shape> pieces(unsewn.shells.begin(), unsewn.shells.end());
    // The sewing may join and rebuild the shells: then the kernel tells each solid's side.
    const std::vector<double> shellVolume =
        defects.empty() ? ShellVolumes(set, faceBuilder, unsewn) : std::vector<double>(unsewn.shells.size(), 0.0);
    if (!defects.empty() &&
        !SewDefects(set, defects, options, faceBuilder, tolerance, progress, pieces, timings))
        return TopoDS_Shape();

    const TopoDS_Shape result = ShapeOfPieces(pieces, shellVolume);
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
    // Four sides where two bodies touch along an edge: still no opening.
    const EdgeFindings edges = CheckShapeEdges(shape);
    return !edges.openings && !edges.oddEdges;
}
