#include "mould/FacetedCavity.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <set>

#include "mould/PlaceShape.h"

namespace {

// A corner this close to the plane lies on it (mm): placed meshes put a corner meant for the plane
// a rounding error off it. One farther off but within kNearPlane would give edges and facets too
// small for the kernel's tolerances, so such a part is left to the kernel.
constexpr double kOnPlane = 1e-9;
constexpr double kNearPlane = 1e-6;
// The shortest edge the construction makes (ten times the kernel's tolerance).
constexpr double kMinEdge = 1e-6;
// Parts, bodies and block faces whose boxes come this close may touch (mm).
constexpr double kClearance = 1e-3;
// The blank's parting face lies on the plane within the kernel's tolerance.
constexpr double kPartingFaceOnPlane = 1e-7;

using Hasher = TopTools_ShapeMapHasher;

Handle(Geom_Plane) PlaneOf(const TopoDS_Face& face, TopLoc_Location& location) {
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    if (auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)) surface = trimmed->BasisSurface();
    return Handle(Geom_Plane)::DownCast(surface);
}

// The face's plane in world coordinates, its normal turned as the face faces.
bool WorldPlane(const TopoDS_Face& face, gp_Pln& plane, gp_Dir& normal) {
    TopLoc_Location location;
    const Handle(Geom_Plane) surface = PlaneOf(face, location);
    if (surface.IsNull()) return false;
    plane = surface->Pln();
    if (!location.IsIdentity()) plane.Transform(location.Transformation());
    normal = plane.Axis().Direction();
    if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    return true;
}

bool IsStraight(const TopoDS_Edge& edge) {
    if (BRep_Tool::Degenerated(edge)) return false;
    TopoDS_Vertex first, last;
    TopExp::Vertices(edge, first, last);
    if (first.IsNull() || last.IsNull() || first.IsSame(last)) return false;
    double f = 0.0, l = 0.0;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, f, l);
    if (curve.IsNull()) return false;
    if (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
    return !Handle(Geom_Line)::DownCast(curve).IsNull();
}

gp_Pnt PointOf(const TopoDS_Vertex& vertex) { return BRep_Tool::Pnt(vertex); }
TopoDS_Vertex StartOf(const TopoDS_Edge& edge) { return TopExp::FirstVertex(edge, Standard_True); }
TopoDS_Vertex EndOf(const TopoDS_Edge& edge) { return TopExp::LastVertex(edge, Standard_True); }

bool BoxesMeet(Bnd_Box a, const Bnd_Box& b) {
    if (a.IsVoid() || b.IsVoid()) return false;
    a.Enlarge(kClearance);
    return !a.IsOut(b);
}

// A closed chain of edges as a face runs it, with the start point of each edge.
struct Loop {
    std::vector<TopoDS_Edge> edges;
    std::vector<gp_Pnt> points;
};

Loop LoopOf(std::vector<TopoDS_Edge> edges) {
    Loop loop;
    loop.points.reserve(edges.size());
    for (const TopoDS_Edge& edge : edges) loop.points.push_back(PointOf(StartOf(edge)));
    loop.edges = std::move(edges);
    return loop;
}

// One face's worth of loops: an outline and the holes inside it.
struct Region {
    size_t outline = 0;
    std::vector<size_t> holes;
};

// Sorts loops lying in one plane into faces: loops running anticlockwise about `normal` are
// outlines, the others holes, each in the smallest outline around it. False when a hole lies in no
// outline or a loop encloses no area.
bool GroupRegions(const std::vector<Loop>& loops, const gp_Dir& normal, std::vector<Region>& regions) {
    const gp_Dir u = std::fabs(normal.X()) < 0.9 ? normal.Crossed(gp::DX()) : normal.Crossed(gp::DY());
    const gp_Dir v = normal.Crossed(u);
    struct Flat {
        std::vector<std::pair<double, double>> points;
        double area = 0.0;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    };
    std::vector<Flat> flat(loops.size());
    for (size_t l = 0; l < loops.size(); ++l) {
        const std::vector<gp_Pnt>& p = loops[l].points;
        if (p.size() < 2) return false;
        Flat& f = flat[l];
        gp_Vec sum(0, 0, 0);
        for (size_t i = 0; i < p.size(); ++i) {
            const gp_XYZ q = p[i].XYZ();
            const double x = q.Dot(u.XYZ()), y = q.Dot(v.XYZ());
            f.points.emplace_back(x, y);
            f.x0 = std::min(f.x0, x), f.y0 = std::min(f.y0, y), f.x1 = std::max(f.x1, x), f.y1 = std::max(f.y1, y);
            sum += gp_Vec(p[0], p[i]).Crossed(gp_Vec(p[0], p[(i + 1) % p.size()]));
        }
        f.area = 0.5 * sum.Dot(gp_Vec(normal));
        if (!(std::fabs(f.area) > 0.0)) return false;
    }
    std::vector<size_t> outlines;
    for (size_t l = 0; l < loops.size(); ++l)
        if (flat[l].area > 0.0) outlines.push_back(l);
    std::sort(outlines.begin(), outlines.end(), [&](size_t a, size_t b) { return flat[a].area < flat[b].area; });
    regions.clear();
    std::vector<int> regionOf(loops.size(), -1);
    for (size_t o : outlines) {
        regionOf[o] = static_cast<int>(regions.size());
        regions.push_back({o, {}});
    }
    auto inside = [](const Flat& f, double x, double y) {
        if (x < f.x0 || x > f.x1 || y < f.y0 || y > f.y1) return false;
        bool in = false;
        const size_t n = f.points.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const auto [xi, yi] = f.points[i];
            const auto [xj, yj] = f.points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
    for (size_t l = 0; l < loops.size(); ++l) {
        if (flat[l].area > 0.0) continue;
        // The middle of the hole's first edge: loops share no point, so it lies inside or outside
        // every outline.
        const double x = 0.5 * (flat[l].points[0].first + flat[l].points[1 % flat[l].points.size()].first);
        const double y = 0.5 * (flat[l].points[0].second + flat[l].points[1 % flat[l].points.size()].second);
        int found = -1;
        for (size_t o : outlines)
            if (inside(flat[o], x, y)) {
                found = regionOf[o];
                break;
            }
        if (found < 0) return false;
        regions[static_cast<size_t>(found)].holes.push_back(l);
    }
    return true;
}

// A planar face on the surface of `like` (same plane, same orientation) bounded by the loops of
// one region, which run as the face is meant to run them.
TopoDS_Face FaceLike(const TopoDS_Face& like, const std::vector<Loop>& loops, const Region& region) {
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(like, location);
    BRep_Builder builder;
    TopoDS_Face face;
    builder.MakeFace(face, surface, location, BRep_Tool::Tolerance(like));
    const bool reversed = like.Orientation() == TopAbs_REVERSED;
    auto addWire = [&](const Loop& loop) {
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        // A reversed face runs its wires backwards: store them so that it runs them as given.
        if (!reversed)
            for (const TopoDS_Edge& edge : loop.edges) builder.Add(wire, edge);
        else
            for (auto it = loop.edges.rbegin(); it != loop.edges.rend(); ++it) builder.Add(wire, it->Reversed());
        wire.Closed(true);
        builder.Add(face, wire);
    };
    addWire(loops[region.outline]);
    for (size_t hole : region.holes) addWire(loops[hole]);
    face.Orientation(like.Orientation());
    return face;
}

// What the construction learns of one part for one half.
class PartCavity {
public:
    PartCavity(int sigma) : sigma(sigma) {}

    // False, with `reason`, when the part must go to the kernel.
    bool Build(const TopoDS_Shape& part) {
        for (TopExp_Explorer it(part, TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face& face = TopoDS::Face(it.Current());
            bool plus = false, minus = false, zero = false;
            for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next()) {
                const int s = Side(PointOf(TopoDS::Vertex(v.Current())));
                plus = plus || s > 0, minus = minus || s < 0, zero = zero || s == 0;
            }
            if (!plus) continue;  // on the other side or in the plane
            if (!minus) {
                KeepWhole(face, zero);
                continue;
            }
            if (!Clip(face)) return false;
        }
        for (NCollection_DataMap<TopoDS_Shape, OnLine, Hasher>::Iterator it(onLine); it.More(); it.Next()) {
            if (it.Value().count > 1) return Fail(cavityreason::kPointContact);
            sectionEdges.push_back(it.Value().edge);
        }
        return TraceSection();
    }

    std::string reason;
    std::vector<TopoDS_Face> faces;  // as they bound the half
    std::vector<Loop> section;       // the holes the cavity leaves in the parting face, as that face runs them

private:
    struct OnLine {
        int count = 0;
        TopoDS_Edge edge;  // as the part's face runs it
    };
    struct Split {
        TopoDS_Vertex point;  // on the plane
        TopoDS_Edge kept;     // from the edge's corner on this side to `point`
    };

    bool Fail(const char* why) {
        reason = why;
        return false;
    }

    int Side(const gp_Pnt& p) const {
        const double y = sigma * p.Y();
        return y > kOnPlane ? 1 : (y < -kOnPlane ? -1 : 0);
    }
    int Side(const TopoDS_Vertex& v) const { return Side(PointOf(v)); }

    void Touch(const TopoDS_Vertex& v) { touched.push_back(v); }

    void RegisterOnLine(const TopoDS_Edge& edge) {
        if (OnLine* use = onLine.ChangeSeek(edge)) {
            ++use->count;
        } else {
            onLine.Bind(edge, OnLine{1, edge});
        }
    }

    void KeepWhole(const TopoDS_Face& face, bool zero) {
        faces.push_back(TopoDS::Face(face.Reversed()));
        if (!zero) return;
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
            const TopoDS_Vertex a = StartOf(edge), b = EndOf(edge);
            const bool za = Side(a) == 0, zb = Side(b) == 0;
            if (za) Touch(a);
            if (za && zb) RegisterOnLine(edge);
        }
    }

    // The point where `edge` (one corner on each side) crosses the plane, shared by both faces of
    // the edge, and the piece of the edge on this side.
    const Split* SplitOf(const TopoDS_Edge& edge) {
        if (const Split* found = splits.Seek(edge)) return found;
        TopoDS_Vertex a, b;
        TopExp::Vertices(edge, a, b);
        if (Side(a) < 0) std::swap(a, b);
        const gp_Pnt pa = PointOf(a), pb = PointOf(b);
        const double t = pa.Y() / (pa.Y() - pb.Y());
        gp_Pnt p(pa.XYZ() + t * (pb.XYZ() - pa.XYZ()));
        p.SetY(0.0);
        if (pa.Distance(p) < kMinEdge || pb.Distance(p) < kMinEdge) return nullptr;
        Split split;
        BRep_Builder().MakeVertex(split.point, p, Precision::Confusion());
        BRepBuilderAPI_MakeEdge make(a, split.point);
        if (!make.IsDone()) return nullptr;
        split.kept = make.Edge();
        return splits.Bound(edge, split);
    }

    // One face being clipped at the plane: its plane's normal, the direction the section runs
    // along (with this side on its left, as the kept piece runs it), and what is found on the way.
    struct Seg {
        TopoDS_Edge edge;  // null for a dropped piece
        TopoDS_Vertex from, to;
        bool kept = false;
    };
    struct Chain {
        std::vector<TopoDS_Edge> edges;
        TopoDS_Vertex first, last;
    };
    enum Kind { End, Start, TouchBelow, TouchAbove };
    struct Event {
        double t;
        Kind kind;
        int chain;
        TopoDS_Vertex vertex;
    };
    struct Link {
        int to = -1;
        std::vector<TopoDS_Edge> edges;
    };
    struct Clipping {
        gp_Dir normal;
        gp_Vec along;
        std::vector<Loop> loops;
        std::vector<Chain> chains;
        std::vector<Event> events;
        std::vector<Link> links;
        double At(const TopoDS_Vertex& v) const { return gp_Vec(PointOf(v).XYZ()).Dot(along); }
    };

    // The piece (or pieces) of a face that crosses the plane on this side.
    bool Clip(const TopoDS_Face& face) {
        gp_Pln plane;
        Clipping c;
        if (!WorldPlane(face, plane, c.normal)) return Fail(cavityreason::kNotFlat);
        c.along = gp_Vec(0.0, sigma, 0.0).Crossed(gp_Vec(c.normal));
        if (c.along.Magnitude() < 1e-12) return Fail(cavityreason::kSection);
        for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
            std::vector<Seg> segs;
            if (!SegmentsOf(TopoDS::Wire(w.Current()), face, c.normal, segs)) return false;
            if (!ChainKeptSegments(segs, c)) return false;
        }
        if (!LinkChains(c) || !CloseLoops(c)) return false;
        std::vector<Region> regions;
        if (!GroupRegions(c.loops, c.normal, regions)) return Fail(cavityreason::kSection);
        for (const Region& region : regions) faces.push_back(TopoDS::Face(FaceLike(face, c.loops, region).Reversed()));
        return true;
    }

    // A wire's edges cut where they cross the plane, each piece marked kept when on this side.
    bool SegmentsOf(const TopoDS_Wire& wire, const TopoDS_Face& face, const gp_Dir& normal, std::vector<Seg>& segs) {
        for (BRepTools_WireExplorer it(wire, face); it.More(); it.Next()) {
            const TopoDS_Edge& edge = it.Current();
            const TopoDS_Vertex a = StartOf(edge), b = EndOf(edge);
            const int sa = Side(a), sb = Side(b);
            if (sa >= 0 && sb >= 0) {
                bool kept = sa > 0 || sb > 0;
                if (!kept) {
                    // Along the plane: kept when the face lies on this side of it.
                    const gp_Vec left = gp_Vec(normal).Crossed(gp_Vec(PointOf(a), PointOf(b)));
                    kept = sigma * left.Y() > 0.0;
                    if (kept) RegisterOnLine(edge);
                }
                segs.push_back({kept ? edge : TopoDS_Edge(), a, b, kept});
            } else if (sa <= 0 && sb <= 0) {
                segs.push_back({{}, a, b, false});
            } else {
                const Split* split = SplitOf(edge);
                if (!split) return Fail(cavityreason::kSliver);
                if (sa > 0) {
                    segs.push_back({split->kept, a, split->point, true});
                    segs.push_back({{}, split->point, b, false});
                } else {
                    segs.push_back({{}, a, split->point, false});
                    segs.push_back({TopoDS::Edge(split->kept.Reversed()), split->point, b, true});
                }
            }
        }
        return true;
    }

    // The corners of one wire on the plane, and its kept segments: a whole loop when all are kept,
    // else chains that start and end on the plane.
    bool ChainKeptSegments(const std::vector<Seg>& segs, Clipping& c) {
        const size_t n = segs.size();
        if (n == 0) return true;
        size_t keptCount = 0;
        for (const Seg& s : segs) keptCount += s.kept ? 1 : 0;
        for (size_t i = 0; i < n; ++i) {
            // The corner between segment i and the next.
            const Seg& s = segs[i];
            const Seg& next = segs[(i + 1) % n];
            if (Side(s.to) != 0) continue;
            if (s.kept || next.kept) Touch(s.to);
            if (s.kept && next.kept) c.events.push_back({c.At(s.to), TouchAbove, -1, s.to});
            if (!s.kept && !next.kept) c.events.push_back({c.At(s.to), TouchBelow, -1, s.to});
        }
        if (keptCount == 0) return true;
        if (keptCount == n) {
            std::vector<TopoDS_Edge> edges;
            for (const Seg& s : segs) edges.push_back(s.edge);
            c.loops.push_back(LoopOf(std::move(edges)));
            return true;
        }
        size_t first = 0;
        while (!(segs[first].kept && !segs[(first + n - 1) % n].kept)) ++first;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (first + k) % n;
            const Seg& s = segs[i];
            if (!s.kept) continue;
            if (!segs[(i + n - 1) % n].kept) {
                c.chains.push_back({{}, s.from, {}});
                if (Side(s.from) != 0) return Fail(cavityreason::kSection);
                c.events.push_back({c.At(s.from), Start, static_cast<int>(c.chains.size() - 1), s.from});
            }
            c.chains.back().edges.push_back(s.edge);
            if (!segs[(i + 1) % n].kept) {
                c.chains.back().last = s.to;
                if (Side(s.to) != 0) return Fail(cavityreason::kSection);
                c.events.push_back({c.At(s.to), End, static_cast<int>(c.chains.size() - 1), s.to});
            }
        }
        return true;
    }

    // Along the section line, each chain's end is joined to the next chain's start, through any
    // corner of the face that touches the line from the other side.
    bool LinkChains(Clipping& c) {
        std::sort(c.events.begin(), c.events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
        c.links.assign(c.chains.size(), Link{});
        int open = -1;
        std::vector<TopoDS_Vertex> through;
        for (const Event& e : c.events) {
            if (e.kind == End) {
                if (open >= 0) return Fail(cavityreason::kSection);
                open = e.chain;
                through.assign(1, e.vertex);
            } else if (e.kind == TouchBelow) {
                if (open >= 0) through.push_back(e.vertex);
            } else if (e.kind == TouchAbove) {
                if (open >= 0) return Fail(cavityreason::kSection);
            } else {
                if (open < 0) return Fail(cavityreason::kSection);
                through.push_back(e.vertex);
                Link& link = c.links[static_cast<size_t>(open)];
                link.to = e.chain;
                for (size_t i = 0; i + 1 < through.size(); ++i) {
                    if (PointOf(through[i]).Distance(PointOf(through[i + 1])) < kMinEdge)
                        return Fail(cavityreason::kSliver);
                    BRepBuilderAPI_MakeEdge make(through[i], through[i + 1]);
                    if (!make.IsDone()) return Fail(cavityreason::kSection);
                    link.edges.push_back(make.Edge());
                    sectionEdges.push_back(make.Edge());
                }
                open = -1;
            }
        }
        return open < 0 || Fail(cavityreason::kSection);
    }

    // The chains and their links followed round into closed loops.
    bool CloseLoops(Clipping& c) {
        std::vector<char> visited(c.chains.size(), 0);
        for (size_t first = 0; first < c.chains.size(); ++first) {
            if (visited[first]) continue;
            std::vector<TopoDS_Edge> edges;
            size_t k = first;
            for (size_t guard = 0; guard <= c.chains.size(); ++guard) {
                visited[k] = 1;
                edges.insert(edges.end(), c.chains[k].edges.begin(), c.chains[k].edges.end());
                edges.insert(edges.end(), c.links[k].edges.begin(), c.links[k].edges.end());
                if (c.links[k].to < 0) return Fail(cavityreason::kSection);
                k = static_cast<size_t>(c.links[k].to);
                if (k == first) break;
                if (visited[k]) return Fail(cavityreason::kSection);
            }
            if (k != first) return Fail(cavityreason::kSection);
            c.loops.push_back(LoopOf(std::move(edges)));
        }
        return true;
    }

    // Chains the edges the kept faces leave open into loops; every corner on the plane that a kept
    // face uses must lie on one, or the part meets the plane at a point.
    bool TraceSection() {
        NCollection_DataMap<TopoDS_Shape, int, Hasher> outOf;
        NCollection_DataMap<TopoDS_Shape, int, Hasher> into;
        for (size_t i = 0; i < sectionEdges.size(); ++i) {
            if (!outOf.Bind(StartOf(sectionEdges[i]), static_cast<int>(i))) return Fail(cavityreason::kPointContact);
            if (!into.Bind(EndOf(sectionEdges[i]), static_cast<int>(i))) return Fail(cavityreason::kPointContact);
        }
        for (const TopoDS_Vertex& v : touched)
            if (!outOf.IsBound(v)) return Fail(cavityreason::kPointContact);
        std::vector<char> used(sectionEdges.size(), 0);
        for (size_t i = 0; i < sectionEdges.size(); ++i) {
            if (used[i]) continue;
            std::vector<TopoDS_Edge> edges;
            size_t k = i;
            do {
                if (used[k]) return Fail(cavityreason::kSection);
                used[k] = 1;
                edges.push_back(sectionEdges[k]);
                const int* next = outOf.Seek(EndOf(sectionEdges[k]));
                if (!next) return Fail(cavityreason::kSection);
                k = static_cast<size_t>(*next);
            } while (k != i);
            section.push_back(LoopOf(std::move(edges)));
        }
        return true;
    }

    int sigma;
    NCollection_DataMap<TopoDS_Shape, Split, Hasher> splits;
    NCollection_DataMap<TopoDS_Shape, OnLine, Hasher> onLine;
    std::vector<TopoDS_Edge> sectionEdges;  // as the part's faces run them
    std::vector<TopoDS_Vertex> touched;     // corners on the plane used by kept faces
};

// What a part is made of, for every half alike.
struct PartScan {
    std::string problem;
    Bnd_Box box;
    std::vector<Bnd_Box> bodies;
};

PartScan ScanPart(const TopoDS_Shape& shape) {
    PartScan scan;
    if (shape.IsNull()) {
        scan.problem = cavityreason::kNotOneShell;
        return scan;
    }
    if (TopExp_Explorer(shape, TopAbs_FACE, TopAbs_SOLID).More() || !TopExp_Explorer(shape, TopAbs_SOLID).More()) {
        scan.problem = cavityreason::kNotOneShell;
        return scan;
    }
    for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) {
        int shells = 0;
        for (TopoDS_Iterator it(solid.Current()); it.More(); it.Next()) shells += it.Value().ShapeType() == TopAbs_SHELL;
        if (shells != 1) {
            scan.problem = cavityreason::kNotOneShell;
            return scan;
        }
        for (TopExp_Explorer face(solid.Current(), TopAbs_FACE); face.More(); face.Next()) {
            TopLoc_Location location;
            if (PlaneOf(TopoDS::Face(face.Current()), location).IsNull()) {
                scan.problem = cavityreason::kNotFlat;
                return scan;
            }
        }
        for (TopExp_Explorer edge(solid.Current(), TopAbs_EDGE); edge.More(); edge.Next())
            if (!IsStraight(TopoDS::Edge(edge.Current()))) {
                scan.problem = cavityreason::kNotFlat;
                return scan;
            }
        Bnd_Box body;
        for (TopExp_Explorer vertex(solid.Current(), TopAbs_VERTEX); vertex.More(); vertex.Next()) {
            const gp_Pnt p = PointOf(TopoDS::Vertex(vertex.Current()));
            const double y = std::fabs(p.Y());
            if (y > kOnPlane && y < kNearPlane) {
                scan.problem = cavityreason::kNearPlane;
                return scan;
            }
            body.Add(p);
        }
        scan.box.Add(body);
        scan.bodies.push_back(body);
    }
    for (size_t i = 0; i < scan.bodies.size(); ++i)
        for (size_t j = i + 1; j < scan.bodies.size(); ++j)
            if (BoxesMeet(scan.bodies[i], scan.bodies[j])) {
                scan.problem = cavityreason::kBodiesMeet;
                return scan;
            }
    return scan;
}

// The blank: which side of the plane it lies on, its parting face and its other faces.
struct BlockScan {
    bool usable = false;
    int sigma = 0;
    TopoDS_Face parting;
    std::vector<TopoDS_Face> others;
    std::vector<Bnd_Box> otherBoxes;
};

BlockScan ScanBlock(const TopoDS_Shape& blank) {
    BlockScan scan;
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer it(blank, TopAbs_SOLID); it.More(); it.Next()) solids.push_back(it.Current());
    if (solids.size() != 1 || TopExp_Explorer(blank, TopAbs_FACE, TopAbs_SOLID).More()) return scan;
    int shells = 0;
    for (TopoDS_Iterator it(solids[0]); it.More(); it.Next()) shells += it.Value().ShapeType() == TopAbs_SHELL;
    if (shells != 1) return scan;
    Bnd_Box box;
    BRepBndLib::Add(blank, box, false);
    if (box.IsVoid()) return scan;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    if (y0 >= -kNearPlane)
        scan.sigma = 1;
    else if (y1 <= kNearPlane)
        scan.sigma = -1;
    else
        return scan;
    int partingFaces = 0;
    for (TopExp_Explorer it(solids[0], TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        gp_Pln plane;
        gp_Dir normal;
        bool parting = WorldPlane(face, plane, normal) && normal.Y() * -scan.sigma > 1.0 - 1e-12;
        for (TopExp_Explorer v(face, TopAbs_VERTEX); parting && v.More(); v.Next())
            parting = std::fabs(PointOf(TopoDS::Vertex(v.Current())).Y()) <= kPartingFaceOnPlane;
        if (parting) {
            ++partingFaces;
            scan.parting = face;
        } else {
            Bnd_Box faceBox;
            BRepBndLib::Add(face, faceBox, false);
            scan.others.push_back(face);
            scan.otherBoxes.push_back(faceBox);
        }
    }
    scan.usable = partingFaces == 1;
    return scan;
}

// The loops of a face as it runs them.
std::vector<Loop> LoopsOf(const TopoDS_Face& face) {
    std::vector<Loop> loops;
    for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
        std::vector<TopoDS_Edge> edges;
        for (BRepTools_WireExplorer it(TopoDS::Wire(w.Current()), face); it.More(); it.Next())
            edges.push_back(it.Current());
        loops.push_back(LoopOf(std::move(edges)));
    }
    return loops;
}

struct Assembly {
    TopoDS_Shape solid;
    std::set<size_t> culprits;  // parts to leave to the kernel before trying again
    const char* failure = nullptr;
};

// The faces a half is put together from: the blank's own, the parting face rebuilt round the
// sections, the cavities' faces; each with the part it belongs to (-1 for the block's).
struct HalfFaces {
    std::vector<TopoDS_Face> faces;
    std::vector<int> owner;
    std::vector<size_t> sealed;  // parts whose cavity meets neither the plane nor anything else
};

// Fills `half` for the cavities of `chosen`; false when the parting face's loops do not group
// into regions.
bool GatherHalfFaces(const BlockScan& block, const std::vector<PartCavity>& cavities, const std::vector<size_t>& chosen,
                     HalfFaces& half) {
    std::vector<Loop> loops = LoopsOf(block.parting);
    for (size_t c : chosen) {
        if (cavities[c].faces.empty()) continue;
        if (cavities[c].section.empty()) {
            half.sealed.push_back(c);
            continue;
        }
        for (const Loop& loop : cavities[c].section) loops.push_back(loop);
    }
    gp_Pln plane;
    gp_Dir normal;
    WorldPlane(block.parting, plane, normal);
    std::vector<Region> regions;
    if (!GroupRegions(loops, normal, regions)) return false;
    half.faces = block.others;
    half.owner.assign(half.faces.size(), -1);
    for (const Region& region : regions) {
        half.faces.push_back(FaceLike(block.parting, loops, region));
        half.owner.push_back(-1);
    }
    for (size_t c : chosen) {
        if (cavities[c].section.empty()) continue;
        for (const TopoDS_Face& face : cavities[c].faces) {
            half.faces.push_back(face);
            half.owner.push_back(static_cast<int>(c));
        }
    }
    return true;
}

// How the faces hang together: the faces at an edge not bounded by exactly two faces running it
// oppositely, and each face's component (by shared edges).
struct Joins {
    std::set<size_t> badFaces;
    std::vector<size_t> component;
};

Joins JoinsOf(const std::vector<TopoDS_Face>& faces) {
    struct Use {
        int count;
        TopAbs_Orientation orientation;
        size_t face;
    };
    Joins joins;
    std::vector<size_t> parent(faces.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    auto root = [&](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    NCollection_DataMap<TopoDS_Shape, Use, Hasher> uses(faces.size() * 2);
    for (size_t f = 0; f < faces.size(); ++f)
        for (TopExp_Explorer it(faces[f], TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Shape& edge = it.Current();
            if (Use* use = uses.ChangeSeek(edge)) {
                if (++use->count > 2 || edge.Orientation() == use->orientation) {
                    joins.badFaces.insert(f);
                    joins.badFaces.insert(use->face);
                }
                parent[root(f)] = root(use->face);
            } else {
                uses.Bind(edge, Use{1, edge.Orientation(), f});
            }
        }
    for (NCollection_DataMap<TopoDS_Shape, Use, Hasher>::Iterator it(uses); it.More(); it.Next())
        if (it.Value().count != 2) joins.badFaces.insert(it.Value().face);
    joins.component.resize(faces.size());
    for (size_t f = 0; f < faces.size(); ++f) joins.component[f] = root(f);
    return joins;
}

// The half as one solid of the faces, with each sealed cavity as an inner shell, as the kernel's
// cut leaves it (the finished half's check names it).
TopoDS_Solid SolidOf(const HalfFaces& half, const std::vector<PartCavity>& cavities) {
    BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    for (const TopoDS_Face& face : half.faces) builder.Add(shell, face);
    shell.Closed(true);
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shell);
    for (size_t c : half.sealed) {
        TopoDS_Shell inner;
        builder.MakeShell(inner);
        for (const TopoDS_Face& face : cavities[c].faces) builder.Add(inner, face);
        inner.Closed(true);
        builder.Add(solid, inner);
    }
    return solid;
}

// Puts the half together from the blank's faces, the new parting faces and the cavities of
// `chosen` (indices into `cavities`). Every edge must bound exactly two faces that run it
// oppositely, and every face hang together with the block's own faces; else the parts to blame
// are named.
Assembly Assemble(const BlockScan& block, const std::vector<PartCavity>& cavities, const std::vector<size_t>& chosen) {
    Assembly result;
    const auto blame = [&](const char* failure, const std::set<size_t>& faces, const HalfFaces& half) {
        result.failure = failure;
        for (size_t f : faces)
            if (half.owner[f] >= 0) result.culprits.insert(static_cast<size_t>(half.owner[f]));
        // Steel walled in between a part and an island of the parting face: no face of a part is
        // to blame, so all are.
        if (result.culprits.empty())
            for (size_t c : chosen) result.culprits.insert(c);
        return result;
    };
    HalfFaces half;
    if (!GatherHalfFaces(block, cavities, chosen, half)) return blame(cavityreason::kSection, {}, half);
    const Joins joins = JoinsOf(half.faces);
    if (!joins.badFaces.empty()) return blame(cavityreason::kNotClosed, joins.badFaces, half);
    std::set<size_t> detached;  // faces of components apart from the block
    for (size_t f = 1; f < half.faces.size(); ++f)
        if (joins.component[f] != joins.component[0]) detached.insert(f);
    if (!detached.empty()) return blame(cavityreason::kComesApart, detached, half);
    result.solid = SolidOf(half, cavities);
    return result;
}

}  // namespace

bool InsideFacetedSolid(const TopoDS_Shape& shape, const gp_Pnt& p, bool& known) {
    known = false;
    if (shape.IsNull()) return false;
    // A direction no face of a mesh lies along by chance.
    const gp_Dir ray(1.0, 0.3183098861837907, 0.1591549430918953);
    int crossings = 0;
    try {
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face& face = TopoDS::Face(it.Current());
            gp_Pln plane;
            gp_Dir normal;
            if (!WorldPlane(face, plane, normal)) return false;
            const gp_Dir& n = plane.Axis().Direction();
            const double along = ray.Dot(n);
            const double offset = gp_Vec(p, plane.Location()).Dot(gp_Vec(n));
            if (std::fabs(along) < 1e-12) {
                if (std::fabs(offset) < 1e-9) return false;  // the ray runs in the face's plane
                continue;
            }
            const double t = offset / along;
            if (t < -1e-9) continue;
            if (t < 1e-9) return false;  // the point lies on the face's plane
            const gp_Pnt hit = p.Translated(t * gp_Vec(ray));
            // The hit against the face's loops in its plane: odd crossings of a line in the plane.
            const gp_Dir u = plane.Position().XDirection(), v = plane.Position().YDirection();
            const double hx = gp_Vec(plane.Location(), hit).Dot(gp_Vec(u)), hy = gp_Vec(plane.Location(), hit).Dot(gp_Vec(v));
            bool in = false;
            for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
                const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
                if (!IsStraight(edge)) return false;  // a flat face bounded by an arc
                const gp_Pnt a = PointOf(StartOf(edge)), b = PointOf(EndOf(edge));
                const double ax = gp_Vec(plane.Location(), a).Dot(gp_Vec(u)), ay = gp_Vec(plane.Location(), a).Dot(gp_Vec(v));
                const double bx = gp_Vec(plane.Location(), b).Dot(gp_Vec(u)), by = gp_Vec(plane.Location(), b).Dot(gp_Vec(v));
                // Too near the edge's line to tell which side the hit is on.
                const double length = std::hypot(bx - ax, by - ay);
                const double side = (bx - ax) * (hy - ay) - (by - ay) * (hx - ax);
                if (std::fabs(side) < 1e-9 * length && hx >= std::min(ax, bx) - 1e-9 && hx <= std::max(ax, bx) + 1e-9 &&
                    hy >= std::min(ay, by) - 1e-9 && hy <= std::max(ay, by) + 1e-9)
                    return false;
                if ((ay > hy) != (by > hy) && hx < (bx - ax) * (hy - ay) / (by - ay) + ax) in = !in;
            }
            crossings += in ? 1 : 0;
        }
    } catch (const Standard_Failure&) {
        return false;
    }
    known = true;
    return crossings % 2 == 1;
}

bool InsideFacetedPart(const TopoDS_Shape& tool, const TopoDS_Shape& part) {
    if (tool.IsNull() || part.IsNull()) return false;
    try {
        Bnd_Box box;
        BRepBndLib::Add(tool, box, false);
        if (box.IsVoid()) return false;
        box.Enlarge(kClearance);
        for (TopExp_Explorer it(part, TopAbs_FACE); it.More(); it.Next()) {
            Bnd_Box face;
            for (TopExp_Explorer v(it.Current(), TopAbs_VERTEX); v.More(); v.Next())
                face.Add(PointOf(TopoDS::Vertex(v.Current())));
            if (!face.IsOut(box)) return false;
        }
        bool known = false;
        const bool inside = InsideFacetedSolid(part, box.CornerMin(), known);
        return known && inside;
    } catch (const Standard_Failure&) {
        return false;
    }
}

namespace {

// Marks the parts that cannot go the direct way before any work: an unusable part, one whose box
// meets a side face of the block or another part's box.
void ScreenParts(const BlockScan& block, const std::vector<PartScan>& scans, std::vector<CavityPath>& paths) {
    for (size_t i = 0; i < scans.size(); ++i) {
        if (!scans[i].problem.empty()) {
            paths[i].reason = scans[i].problem;
            continue;
        }
        for (const Bnd_Box& faceBox : block.otherBoxes)
            if (BoxesMeet(scans[i].box, faceBox)) paths[i].reason = cavityreason::kNearBlockFace;
        for (size_t j = 0; j < scans.size(); ++j)
            if (j != i && BoxesMeet(scans[i].box, scans[j].box)) paths[i].reason = cavityreason::kNearOtherPart;
    }
}

// Whether each hole of the cavity lies in the parting face (a part beside an L-shaped block would
// not).
bool SectionInPartingFace(const PartCavity& cavity, const TopoDS_Face& parting) {
    for (const Loop& loop : cavity.section) {
        const gp_Pnt middle((loop.points[0].XYZ() + loop.points[1 % loop.points.size()].XYZ()) / 2.0);
        BRepClass_FaceClassifier classifier(parting, middle, Precision::Confusion());
        if (classifier.State() != TopAbs_IN) return false;
    }
    return true;
}

// The cavity of each part still on the direct way; the indices of those built in `chosen`.
std::vector<PartCavity> BuildCavities(const BlockScan& block, const std::vector<CavityPart>& parts,
                                      std::vector<CavityPath>& paths, std::vector<size_t>& chosen) {
    std::vector<PartCavity> cavities;
    cavities.reserve(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        cavities.emplace_back(block.sigma);
        if (!paths[i].reason.empty()) continue;
        PartCavity& cavity = cavities.back();
        if (!cavity.Build(parts[i].shape)) {
            paths[i].reason = cavity.reason;
            continue;
        }
        if (!SectionInPartingFace(cavity, block.parting)) {
            paths[i].reason = cavityreason::kOutsideParting;
            continue;
        }
        chosen.push_back(i);
    }
    return cavities;
}

// Builds the half; a part that keeps the half from closing up or cuts it apart goes to the
// kernel, and the rest are tried again.
void AssembleChosen(const BlockScan& block, double blankVolume, const std::vector<PartCavity>& cavities,
                    std::vector<size_t> chosen, FacetedCavities& result) {
    while (!chosen.empty()) {
        bool anything = false;
        for (size_t c : chosen) anything = anything || !cavities[c].faces.empty();
        if (!anything) break;
        Assembly assembly = Assemble(block, cavities, chosen);
        if (assembly.solid.IsNull()) {
            std::vector<size_t> rest;
            for (size_t c : chosen) {
                if (assembly.culprits.count(c))
                    result.paths[c].reason = assembly.failure;
                else
                    rest.push_back(c);
            }
            chosen = rest;
            continue;
        }
        const double volume = ShapeVolume(assembly.solid);
        const double removed = blankVolume - volume;
        if (!(removed > 1e-9 * std::fabs(blankVolume)) || !(removed < blankVolume)) {
            for (size_t c : chosen) result.paths[c].reason = cavityreason::kVolume;
            chosen.clear();
            break;
        }
        result.half = assembly.solid;
        result.volume = volume;
        break;
    }
    for (size_t c : chosen) result.paths[c].direct = true;
}

}  // namespace

FacetedCavities BuildFacetedCavities(const TopoDS_Shape& blank, double blankVolume,
                                     const std::vector<CavityPart>& parts) {
    FacetedCavities result;
    for (const CavityPart& part : parts) result.paths.push_back({part.object, false, {}});
    try {
        const BlockScan block = ScanBlock(blank);
        if (!block.usable) {
            for (CavityPath& path : result.paths) path.reason = cavityreason::kNoPartingFace;
            return result;
        }
        std::vector<PartScan> scans;
        for (const CavityPart& part : parts) scans.push_back(ScanPart(part.shape));
        ScreenParts(block, scans, result.paths);
        std::vector<size_t> chosen;
        const std::vector<PartCavity> cavities = BuildCavities(block, parts, result.paths, chosen);
        AssembleChosen(block, blankVolume, cavities, chosen, result);
    } catch (const Standard_Failure&) {
        result = FacetedCavities{};
        for (const CavityPart& part : parts) result.paths.push_back({part.object, false, cavityreason::kNotClosed});
    } catch (const std::exception&) {
        result = FacetedCavities{};
        for (const CavityPart& part : parts) result.paths.push_back({part.object, false, cavityreason::kNotClosed});
    }
    return result;
}
