#include "mould/ShotReport.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <utility>

#include "records/MeshData.h"
#include "import/ShapeTriangles.h"
#include "mould/Cutters.h"
#include "mould/FeatureKindOps.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "mould/Shrinkage.h"
#include "records/SceneDocument.h"

namespace {

// Lets callers treat a thrown exception like an operation that returned false. Variables the
// callable captured by reference keep whatever they were given before the throw.
template <class F>
bool Guarded(F&& f) {
    try {
        return f();
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// The union length of the intervals.
double UnionLength(std::vector<std::pair<double, double>>& intervals) {
    // Sorts the caller's vector in place. With the starts ascending, one pass with a single open
    // interval is enough: (0,2), (1,3), (5,6) gives 3 + 1 = 4.
    std::sort(intervals.begin(), intervals.end());
    double total = 0.0, start = 0.0, end = 0.0;
    bool open = false;
    for (const auto& [a, b] : intervals) {
        // An interval that starts exactly at `end` extends the open one.
        if (!open || a > end) {
            if (open) total += end - start;
            start = a;
            end = b;
            open = true;
        } else {
            end = std::max(end, b);
        }
    }
    if (open) total += end - start;
    return total;
}

// Two values are enough because an edge is straight across a slab; points between are
// interpolated.
struct Line {
    double z0, z1;  // at the slab's ends
};

// A triangle of the shadow, its corners sorted by x.
struct ShadowTri {
    double x[3], z[3];
    double minX, maxX;
};

// The triangles that cast a shadow (in range, not seen edge-on, wider than nothing) and the
// distinct x values of their corners, sorted; the triangles sorted by their left end.
void ShadowTriangles(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                     std::vector<ShadowTri>& tris, std::vector<double>& xs) {
    const size_t vertexCount = positions.size() / 3;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        ShadowTri tri;
        bool valid = true;
        int order[3] = {0, 1, 2};
        double px[3], pz[3];
        for (int v = 0; v < 3; ++v) {
            const std::uint32_t i = indices[t + v];
            if (i >= vertexCount) valid = false;
            px[v] = valid ? positions[3 * i] : 0.0;
            pz[v] = valid ? positions[3 * i + 2] : 0.0;
        }
        if (!valid) continue;
        const double doubled = (px[1] - px[0]) * (pz[2] - pz[0]) - (px[2] - px[0]) * (pz[1] - pz[0]);
        if (doubled == 0.0) continue;  // seen edge-on
        std::sort(order, order + 3, [&](int a, int b) { return px[a] < px[b]; });
        for (int v = 0; v < 3; ++v) {
            tri.x[v] = px[order[v]];
            tri.z[v] = pz[order[v]];
        }
        tri.minX = tri.x[0];
        tri.maxX = tri.x[2];
        if (tri.maxX <= tri.minX) continue;
        tris.push_back(tri);
        for (double x : tri.x) xs.push_back(x);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(tris.begin(), tris.end(), [](const ShadowTri& a, const ShadowTri& b) { return a.minX < b.minX; });
}

double Along(double xa, double za, double xb, double zb, double x) {
    return xb == xa ? za : za + (zb - za) * (x - xa) / (xb - xa);
}

// The two lines bounding each active triangle inside the slab [a, b]: its long edge and the short
// edge the slab lies along.
void SlabBounds(const std::vector<const ShadowTri*>& active, double a, double b,
                std::vector<std::pair<Line, Line>>& bounds) {
    bounds.clear();
    for (const ShadowTri* t : active) {
        const bool first = b <= t->x[1];
        const int i0 = first ? 0 : 1, i1 = first ? 1 : 2;
        const Line longEdge{Along(t->x[0], t->z[0], t->x[2], t->z[2], a), Along(t->x[0], t->z[0], t->x[2], t->z[2], b)};
        const Line shortEdge{Along(t->x[i0], t->z[i0], t->x[i1], t->z[i1], a),
                             Along(t->x[i0], t->z[i0], t->x[i1], t->z[i1], b)};
        bounds.emplace_back(longEdge, shortEdge);
    }
}

// The covered area of a slab of the given width: the covered length is integrated over the slab,
// halving it until the length is linear on each piece.
double SlabArea(const std::vector<std::pair<Line, Line>>& bounds, double width,
                std::vector<std::pair<double, double>>& intervals) {
    // Covered length at the fraction u of the slab.
    auto length = [&](double u) {
        intervals.clear();
        for (const auto& [l1, l2] : bounds) {
            const double z1 = l1.z0 + (l1.z1 - l1.z0) * u, z2 = l2.z0 + (l2.z1 - l2.z0) * u;
            intervals.emplace_back(std::min(z1, z2), std::max(z1, z2));
        }
        return UnionLength(intervals);
    };
    std::function<double(double, double, double, double, int)> integrate = [&](double u0, double u1, double l0,
                                                                               double l1, int depth) {
        const double um = 0.5 * (u0 + u1);
        const double lm = length(um);
        const double tolerance = 1e-12 * (1.0 + std::fabs(lm));
        if (depth >= 24 || std::fabs(lm - 0.5 * (l0 + l1)) <= tolerance) return (u1 - u0) * width * 0.5 * (l0 + l1);
        return integrate(u0, um, l0, lm, depth + 1) + integrate(um, u1, lm, l1, depth + 1);
    };
    return integrate(0.0, 1.0, length(0.0), length(1.0), 0);
}

}  // namespace

double ProjectedArea(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices) {
    // The shadow is swept in vertical slabs between consecutive vertex x values. Inside a slab every
    // triangle that spans it covers one z interval bounded by two straight lines, so the covered
    // length is piecewise linear in x and bends only where two boundaries cross.
    std::vector<ShadowTri> tris;
    std::vector<double> xs;
    ShadowTriangles(positions, indices, tris, xs);
    if (tris.empty()) return 0.0;

    double area = 0.0;
    std::vector<const ShadowTri*> active;
    std::vector<std::pair<Line, Line>> bounds;
    std::vector<std::pair<double, double>> intervals;
    size_t next = 0;
    for (size_t s = 0; s + 1 < xs.size(); ++s) {
        const double a = xs[s], b = xs[s + 1];
        while (next < tris.size() && tris[next].minX < b) active.push_back(&tris[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [&](const ShadowTri* t) { return t->maxX <= a; }),
                     active.end());
        SlabBounds(active, a, b, bounds);
        if (bounds.empty()) continue;
        area += SlabArea(bounds, b - a, intervals);
    }
    return area;
}

double ProjectedArea(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return 0.0;
    Bnd_Box box;
    // The false keeps an existing triangulation out of the box, so the size comes from the
    // geometry.
    BRepBndLib::Add(shape, box, false);
    if (box.IsVoid()) return 0.0;
    // A fine tessellation: a chord error of a ten-thousandth of the size, at most 0.01 mm.
    const double size = std::sqrt(box.SquareExtent());
    // Constructing the mesher stores the triangulation on the shape's faces, so it must precede
    // the collecting of triangles. A size of 50 mm gives a chord error of 0.005 mm; from 100 mm up
    // it stays at 0.01.
    BRepMesh_IncrementalMesh mesher(shape, std::min(0.01, 1e-4 * size), false, 0.1, false);
    MeshData mesh;
    AppendShapeTriangles(shape, mesh);
    return ProjectedArea(mesh.positions, mesh.indices);
}

bool HasClosedSolid(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return false;
    TopExp_Explorer solids(shape, TopAbs_SOLID);
    // The volume alone is not enough, since an open shell can also yield a number. An inside-out
    // solid fails through its negative volume.
    return solids.More() && ShapeVolume(shape) > 0.0;
}

namespace {

// Volumes below this (mm^3) are nothing: the slivers a clip leaves on a touching face.
constexpr double kEmptyVolume = 1e-9;

Bnd_Box BoxOf(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box, false);
    return box;
}

// A boolean's result, or null when the kernel failed.
template <class Operation>
TopoDS_Shape Result(Operation& operation) {
    operation.Build();
    if (!operation.IsDone() || operation.HasErrors()) return TopoDS_Shape();
    return operation.Shape();
}

// What of `shape` lies inside `block`; null when the kernel failed, an empty compound when
// nothing does.
bool Clip(const TopoDS_Shape& shape, const TopoDS_Shape& block, TopoDS_Shape& inside) {
    if (BoxOf(shape).IsOut(BoxOf(block))) {
        inside = TopoDS_Shape();
        return true;
    }
    return Guarded([&] {
        BRepAlgoAPI_Common common(shape, block);
        inside = Result(common);
        return !inside.IsNull();
    });
}

// The pieces of the shot, each clipped to each block: the parts first, then the feed.
struct ClippedPieces {
    std::vector<TopoDS_Shape> shapes;
    size_t parts = 0;  // the first `parts` shapes are parts
};

// The blocks' joint box when the blocks fill it (they touch but do not overlap, so their volumes
// add up to the box's); void otherwise. A piece inside that box lies inside the blocks.
Bnd_Box FilledBox(const std::vector<TopoDS_Shape>& blocks) {
    Bnd_Box box;
    double volume = 0.0;
    for (const TopoDS_Shape& block : blocks) {
        BRepBndLib::AddOptimal(block, box, false, false);
        volume += ShapeVolume(block);
    }
    if (box.IsVoid()) return box;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    if (volume < (x1 - x0) * (y1 - y0) * (z1 - z0) * (1.0 - 1e-9)) box.SetVoid();
    return box;
}

bool Inside(const TopoDS_Shape& shape, const Bnd_Box& box) {
    if (box.IsVoid()) return false;
    Bnd_Box own;
    BRepBndLib::AddOptimal(shape, own, false, false);
    if (own.IsVoid()) return false;
    double x0, y0, z0, x1, y1, z1, bx0, by0, bz0, bx1, by1, bz1;
    own.Get(x0, y0, z0, x1, y1, z1);
    box.Get(bx0, by0, bz0, bx1, by1, bz1);
    constexpr double slack = 1e-7;
    return x0 >= bx0 - slack && y0 >= by0 - slack && z0 >= bz0 - slack && x1 <= bx1 + slack && y1 <= by1 + slack &&
           z1 <= bz1 + slack;
}

bool ClipPieces(const std::vector<TopoDS_Shape>& parts, const std::vector<TopoDS_Shape>& feed,
                const std::vector<TopoDS_Shape>& blocks, ClippedPieces& out) {
    // Clipping a detailed part costs seconds; one that lies wholly inside the blocks needs none.
    const Bnd_Box filled = FilledBox(blocks);
    auto add = [&](const TopoDS_Shape& piece) {
        if (blocks.empty() || Inside(piece, filled)) {
            out.shapes.push_back(piece);
            return true;
        }
        for (const TopoDS_Shape& block : blocks) {
            TopoDS_Shape inside;
            if (!Clip(piece, block, inside)) return false;
            if (!inside.IsNull() && ShapeVolume(inside) > kEmptyVolume) out.shapes.push_back(inside);
        }
        return true;
    };
    for (const TopoDS_Shape& part : parts)
        if (!add(part)) return false;
    out.parts = out.shapes.size();
    for (const TopoDS_Shape& piece : feed)
        if (!add(piece)) return false;
    return true;
}

// The volume of the union of shapes[0, count) without uniting them: each shape less every earlier
// one it may touch is a piece disjoint from the others, and the volumes of disjoint pieces add up.
// Each boolean involves two pieces only, never the whole shot. False when the kernel fails.
bool DisjointVolume(const std::vector<TopoDS_Shape>& shapes, size_t count, double& volume,
                    std::vector<TopoDS_Shape>* remainders = nullptr) {
    volume = 0.0;
    std::vector<Bnd_Box> boxes;
    for (size_t i = 0; i < count; ++i) boxes.push_back(BoxOf(shapes[i]));
    for (size_t i = 0; i < count; ++i) {
        TopoDS_Shape rest = shapes[i];
        for (size_t j = 0; j < i && !rest.IsNull(); ++j) {
            if (boxes[i].IsOut(boxes[j])) continue;
            const bool cut = Guarded([&] {
                BRepAlgoAPI_Cut less(rest, shapes[j]);
                rest = Result(less);
                return !rest.IsNull();
            });
            if (!cut) return false;
            if (ShapeVolume(rest) <= kEmptyVolume) rest.Nullify();
        }
        if (rest.IsNull()) continue;
        volume += ShapeVolume(rest);
        if (remainders) remainders->push_back(rest);
    }
    return true;
}

// The shot as one union clipped to each block, the kernel's way; false when it fails.
bool UnitedShot(const std::vector<TopoDS_Shape>& parts, const std::vector<TopoDS_Shape>& feed,
                const std::vector<TopoDS_Shape>& blocks, std::vector<TopoDS_Shape>& inside) {
    TopoDS_Shape shot;
    const bool fused = Guarded([&] {
        TopTools_ListOfShape arguments, tools;
        for (const TopoDS_Shape& s : parts) tools.Append(s);
        for (const TopoDS_Shape& s : feed) tools.Append(s);
        if (tools.Extent() == 1) {
            shot = tools.First();
            return true;
        }
        arguments.Append(tools.First());
        tools.RemoveFirst();
        BRepAlgoAPI_Fuse fuse;
        fuse.SetArguments(arguments);
        fuse.SetTools(tools);
        shot = Result(fuse);
        return !shot.IsNull();
    });
    if (!fused) return false;
    // Only what lies inside the blocks is filled; the halves touch but do not overlap.
    if (blocks.empty()) {
        inside.push_back(shot);  // no blocks loaded: the whole shot
        return true;
    }
    for (const TopoDS_Shape& block : blocks) {
        TopoDS_Shape piece;
        if (!Clip(shot, block, piece)) return false;
        if (!piece.IsNull()) inside.push_back(piece);
    }
    return true;
}

double TotalVolume(const std::vector<TopoDS_Shape>& shapes) {
    double total = 0.0;
    for (const TopoDS_Shape& s : shapes) total += ShapeVolume(s);
    return total;
}

}  // namespace

bool ShotVolumePlausible(double shot, double partsInside, double piecesTotal) {
    const double slack = 1e-6 * std::max(1.0, piecesTotal);
    return shot > 0.0 && shot >= partsInside * (1.0 - 1e-5) - slack && shot <= piecesTotal + slack;
}

double ShotWeight(double shotVolume, double grownPartsVolume, float shrinkagePercent, double density) {
    const double f = 1.0 + static_cast<double>(shrinkagePercent) / 100.0;
    const double feed = std::max(0.0, shotVolume - grownPartsVolume);
    // The moulded part has shrunk back to its nominal size; the feed's solid is cut unscaled.
    return (grownPartsVolume / (f * f * f) + feed) / 1000.0 * density;
}

namespace {

// Each part's solid as generation would cut it, its volume noted in the report; false, with the
// problem set, when a part has no closed solid or there are no parts.
bool ShotParts(const SceneDocument& document, ShotReport& report, std::vector<TopoDS_Shape>& parts) {
    const float shrinkage = document.mould.shrinkage;
    for (const ModelObject& part : document.models) {
        TopoDS_Shape solid;
        // The same test as generation's: a part it would leave out gets no volume here either.
        const bool ok = Guarded([&] {
            solid = ShrunkPartSolid(part, shrinkage);
            return IsClosedPart(solid) && ShapeVolume(solid) > 0.0;
        });
        if (!ok) {
            report.partVolumes.push_back(std::nullopt);
            report.allPartsClosed = false;
            continue;
        }
        const double volume = ShapeVolume(solid);
        report.partVolumes.push_back(volume);
        report.totalPartVolume += volume;
        parts.push_back(solid);
    }
    if (!report.allPartsClosed) {
        report.shotProblem = "a part has no closed solid";
        return false;
    }
    if (parts.empty()) {
        report.shotProblem = "no parts";
        return false;
    }
    return true;
}

// The feed from the very cutters generation subtracts, on the same axes: those of every kind the
// melt flows through (no feed cutter reaches down to the back face, so its height is no matter).
std::vector<TopoDS_Shape> ShotFeed(const SceneDocument& document, const MouldParameters& p) {
    std::vector<TopoDS_Shape> feed;
    Guarded([&] {
        for (const FeatureKindInfo& info : kKinds) {
            const FeatureKindOps& ops = OpsOf(info.kind);
            if (!info.feeds || !ops.cutters) continue;
            ops.cutters(document, p, 0.0, [&](const std::string&, const TopoDS_Shape& s) {
                if (!s.IsNull()) feed.push_back(s);
            });
        }
        return true;
    });
    return feed;
}

// The placed solids of the halves that have one.
std::vector<TopoDS_Shape> ShotBlocks(const SceneDocument& document) {
    std::vector<TopoDS_Shape> blocks;
    for (const ModelObject& half : document.halves) {
        bool readFailed = false;
        TopoDS_Shape block;
        Guarded([&] {
            block = PlacedSolidOf(half, readFailed);
            return true;
        });
        if (!block.IsNull()) blocks.push_back(block);
    }
    return blocks;
}

// The shot inside the blocks, as disjoint pieces, and its volume.
struct ShotVolume {
    std::vector<TopoDS_Shape> inside;
    double volume = 0.0;
    double partsInside = 0.0;  // the parts' share
};

// The shot's volume, by the requested method when its result is plausible, else from the pieces;
// false, with the problem set, when neither way measures it.
bool MeasureShot(const std::vector<TopoDS_Shape>& parts, const std::vector<TopoDS_Shape>& feed,
                 const std::vector<TopoDS_Shape>& blocks, ShotMethod method, ShotReport& report, ShotVolume& shot) {
    // Every piece on its own inside the blocks: the bounds a true union lies between, and the
    // pieces of the second way.
    ClippedPieces clipped;
    const bool piecesClipped = ClipPieces(parts, feed, blocks, clipped);
    const bool partsMeasured = piecesClipped && DisjointVolume(clipped.shapes, clipped.parts, shot.partsInside);
    const double piecesTotal = piecesClipped ? TotalVolume(clipped.shapes) : 0.0;

    bool united = method == ShotMethod::Union && UnitedShot(parts, feed, blocks, shot.inside);
    if (united) {
        shot.volume = TotalVolume(shot.inside);
        // A union the kernel got wrong (empty, short, or counting overlaps twice) is not trusted.
        united = partsMeasured && ShotVolumePlausible(shot.volume, shot.partsInside, piecesTotal);
    }
    if (united) return true;
    shot.inside.clear();
    const bool measured = partsMeasured &&
                          DisjointVolume(clipped.shapes, clipped.shapes.size(), shot.volume, &shot.inside) &&
                          ShotVolumePlausible(shot.volume, shot.partsInside, piecesTotal);
    report.measuredFromPieces = true;
    if (!measured) {
        report.shotProblem = piecesClipped ? "the modelling kernel could not unite the shot"
                                           : "the modelling kernel could not clip the shot to the blocks";
    }
    return measured;
}

// The area the pieces cover seen from above, finely tessellated; false when the kernel fails or
// nothing is covered.
bool ShotArea(const std::vector<TopoDS_Shape>& inside, double& area) {
    return Guarded([&] {
        MeshData mesh;
        for (const TopoDS_Shape& piece : inside) {
            Bnd_Box box = BoxOf(piece);
            if (box.IsVoid()) continue;
            const double size = std::sqrt(box.SquareExtent());
            BRepMesh_IncrementalMesh mesher(piece, std::min(0.01, 1e-4 * size), false, 0.1, false);
            AppendShapeTriangles(piece, mesh);
        }
        area = ProjectedArea(mesh.positions, mesh.indices);
        return area > 0.0;
    });
}

void FillShotFigures(const SceneDocument& document, const ShotVolume& shot, double area, ShotReport& report) {
    report.shotVolume = shot.volume;
    report.feedVolume = std::max(0.0, shot.volume - shot.partsInside);
    report.shotWeight = ShotWeight(shot.volume, shot.partsInside, document.mould.shrinkage,
                                   MaterialDensity(document.mould));
    report.projectedArea = area;
    const double newtons = area * document.mould.cavityPressure;  // mm^2 x N/mm^2
    report.clampForceKn = newtons / 1000.0;
    report.clampForceTonnes = newtons / kNewtonsPerTonne;
}

}  // namespace

ShotReport ComputeShotReport(const SceneDocument& document, const MouldParameters& p, ShotMethod method) {
    ShotReport report;
    std::vector<TopoDS_Shape> parts;
    if (!ShotParts(document, report, parts)) return report;
    const std::vector<TopoDS_Shape> feed = ShotFeed(document, p);
    const std::vector<TopoDS_Shape> blocks = ShotBlocks(document);
    ShotVolume shot;
    if (!MeasureShot(parts, feed, blocks, method, report, shot)) return report;
    double area = 0.0;
    if (!ShotArea(shot.inside, area)) {
        report.shotProblem = "the modelling kernel could not measure the shot";
        return report;
    }
    FillShotFigures(document, shot, area, report);
    return report;
}
