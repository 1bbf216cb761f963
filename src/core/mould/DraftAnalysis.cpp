#include "mould/DraftAnalysis.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "geometry/TriangleBvh.h"
#include "geometry/ViewMath.h"
#include "mould/Generation.h"
#include "records/ModelObject.h"

namespace {

using V3 = std::array<double, 3>;

V3 Vertex(const std::vector<float>& p, std::uint32_t i) { return {p[3 * i], p[3 * i + 1], p[3 * i + 2]}; }
V3 Sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A point of a piece of surface with the y component of the surface normal there; both vary
// linearly across a triangle.
struct Corner {
    V3 p;
    double ny;
};

Corner Between(const Corner& a, const Corner& b, double t) {
    return {{a.p[0] + t * (b.p[0] - a.p[0]), a.p[1] + t * (b.p[1] - a.p[1]), a.p[2] + t * (b.p[2] - a.p[2])},
            a.ny + t * (b.ny - a.ny)};
}

// A convex polygon of at most a triangle clipped by two lines.
struct Polygon {
    std::array<Corner, 8> corners;
    int count = 0;
};

double PolygonArea(const Polygon& poly) {
    V3 sum = {0.0, 0.0, 0.0};
    for (int i = 1; i + 1 < poly.count; ++i) {
        const V3 c = Cross(Sub(poly.corners[i].p, poly.corners[0].p), Sub(poly.corners[i + 1].p, poly.corners[0].p));
        for (int k = 0; k < 3; ++k) sum[k] += c[k];
    }
    return 0.5 * std::sqrt(Dot(sum, sum));
}

// The part of `in` where level(corner) >= 0, for a level linear across the polygon.
template <class Level>
Polygon Clip(const Polygon& in, Level level) {
    Polygon out;
    for (int i = 0; i < in.count; ++i) {
        const Corner& a = in.corners[i];
        const Corner& b = in.corners[(i + 1) % in.count];
        const double la = level(a), lb = level(b);
        if (la >= 0.0 && out.count < 8) out.corners[out.count++] = a;
        if ((la >= 0.0) != (lb >= 0.0) && out.count < 8) out.corners[out.count++] = Between(a, b, la / (la - lb));
    }
    return out;
}

struct Triangle {
    Corner c[3];
};

Polygon AsPolygon(const Triangle& t) {
    Polygon poly;
    poly.count = 3;
    for (int k = 0; k < 3; ++k) poly.corners[k] = t.c[k];
    return poly;
}

double TriangleArea(const Triangle& t) {
    const V3 c = Cross(Sub(t.c[1].p, t.c[0].p), Sub(t.c[2].p, t.c[0].p));
    return 0.5 * std::sqrt(Dot(c, c));
}

// What one mesh triangle's pieces add to its class areas.
struct Shares {
    double of[3] = {0.0, 0.0, 0.0};  // indexed by DraftClass
};

class Analyser {
public:
    // The hierarchy and the facet normals are shared, read only: a copy of the analyser judges
    // triangles on its own thread.
    Analyser(const TriangleBvh& bvh, const std::vector<V3>& facets, double required, double diagonal)
        : bvh(bvh), facets(facets), required(required),
          offset(1e-5 * diagonal), clearance(1e-4 * diagonal), sideTolerance(1e-9 * diagonal),
          smallestEdge(2e-3 * diagonal), sampledArea(4e-4 * diagonal * diagonal) {}

    // Splits triangle `t` (corners with their normals' y, facet normal `n`) at the parting plane and
    // adds each piece's areas to `shares`.
    void Judge(std::uint32_t t, const Triangle& whole, const V3& n, Shares& shares) {
        current = t;
        facet = n;
        planeOffset = Dot(n, whole.c[0].p);
        bool anyAbove = false, anyBelow = false;
        for (const Corner& c : whole.c) {
            anyAbove = anyAbove || c.p[1] > sideTolerance;
            anyBelow = anyBelow || c.p[1] < -sideTolerance;
        }
        if (!anyAbove && !anyBelow) {
            // A face lying in the parting plane is released by the half it faces.
            Piece(whole, n[1] >= 0.0 ? 1.0 : -1.0, shares);
            return;
        }
        if (!anyBelow || !anyAbove) {
            Piece(whole, anyAbove ? 1.0 : -1.0, shares);
            return;
        }
        const auto side = [&](double pull) {
            return [this, pull](const Corner& c) {
                const double y = std::fabs(c.p[1]) <= sideTolerance ? 0.0 : c.p[1];
                return y * pull;
            };
        };
        for (const double pull : {1.0, -1.0}) {
            const Polygon piece = Clip(AsPolygon(whole), side(pull));
            for (int i = 1; i + 1 < piece.count; ++i)
                Piece({piece.corners[0], piece.corners[i], piece.corners[i + 1]}, pull, shares);
        }
    }

private:
    void Piece(const Triangle& piece, double pull, Shares& shares) {
        if (TriangleArea(piece) <= 0.0) return;
        this->pull = pull;
        // Wholly turned against the pull: an undercut whatever the rays say.
        bool allUndercut = true;
        for (const Corner& c : piece.c) allUndercut = allUndercut && c.ny * pull <= -required && c.ny * pull < required;
        if (allUndercut) {
            shares.of[static_cast<int>(DraftClass::Undercut)] += TriangleArea(piece);
            Emit(AsPolygon(piece), DraftClass::Undercut);
            return;
        }
        Sample(piece, 0, Trapped(Centroid(piece)), shares);
    }

    static V3 Centroid(const Triangle& t) {
        V3 c;
        for (int k = 0; k < 3; ++k) c[k] = (t.c[0].p[k] + t.c[1].p[k] + t.c[2].p[k]) / 3.0;
        return c;
    }

    // Refines the triangle where the verdict of the rays changes across it: it is halved across its
    // longest edge, each half sampled at its centroid and the triangle taken whole when both agree
    // with it. A triangle large against the part is always halved down to a small area first, so that
    // a shadow over one corner is not passed over between the samples.
    void Sample(const Triangle& t, int depth, bool trapped, Shares& shares) {
        int longest = 0;
        double lengths[3];
        for (int k = 0; k < 3; ++k) {
            const V3 e = Sub(t.c[(k + 1) % 3].p, t.c[k].p);
            lengths[k] = Dot(e, e);
            if (lengths[k] > lengths[longest]) longest = k;
        }
        if (depth >= kMaxDepth || lengths[longest] < smallestEdge * smallestEdge) {
            Leaf(t, trapped, shares);
            return;
        }
        const Corner& a = t.c[longest];
        const Corner& b = t.c[(longest + 1) % 3];
        const Corner& c = t.c[(longest + 2) % 3];
        const Corner m = Between(a, b, 0.5);
        const Triangle halves[2] = {{a, m, c}, {m, b, c}};
        const bool verdict[2] = {Trapped(Centroid(halves[0])), Trapped(Centroid(halves[1]))};
        if (verdict[0] == trapped && verdict[1] == trapped && TriangleArea(t) <= sampledArea) {
            Leaf(t, trapped, shares);
            return;
        }
        for (int k = 0; k < 2; ++k) Sample(halves[k], depth + 1, verdict[k], shares);
    }

    void Emit(const Polygon& poly, DraftClass cls) const {
        if (!pieces) return;
        for (int i = 1; i + 1 < poly.count; ++i) {
            for (const Corner* c : {&poly.corners[0], &poly.corners[i], &poly.corners[i + 1]})
                for (int k = 0; k < 3; ++k) pieces->corners.push_back(static_cast<float>(c->p[k]));
            pieces->classes.push_back(cls);
        }
    }

    // The bands of a piece by its normals, all of them undercut when steel would be trapped above it.
    void Leaf(const Triangle& t, bool trapped, Shares& shares) const {
        const double total = TriangleArea(t);
        if (trapped) {
            shares.of[static_cast<int>(DraftClass::Undercut)] += total;
            Emit(AsPolygon(t), DraftClass::Undercut);
            return;
        }
        const double f0 = t.c[0].ny * pull, f1 = t.c[1].ny * pull, f2 = t.c[2].ny * pull;
        double drafted, undercut;
        if (std::max({f0, f1, f2}) - std::min({f0, f1, f2}) < 1e-12) {
            // A flat piece: one class (drafted first, so that a wall at a required 0 degrees releases).
            drafted = f0 >= required ? total : 0.0;
            undercut = drafted == 0.0 && f0 <= -required ? total : 0.0;
            Emit(AsPolygon(t), drafted > 0.0    ? DraftClass::Drafted
                               : undercut > 0.0 ? DraftClass::Undercut
                                                : DraftClass::NeedsDraft);
        } else {
            const Polygon whole = AsPolygon(t);
            const double pullHere = pull, limit = required;
            const auto above = [&](const Corner& c) { return c.ny * pullHere - limit; };
            const auto below = [&](const Corner& c) { return -limit - c.ny * pullHere; };
            const Polygon draftedPart = Clip(whole, above), undercutPart = Clip(whole, below);
            drafted = PolygonArea(draftedPart);
            undercut = std::min(total - drafted, PolygonArea(undercutPart));
            if (pieces) {
                Emit(draftedPart, DraftClass::Drafted);
                Emit(undercutPart, DraftClass::Undercut);
                const Polygon notDrafted = Clip(whole, [&](const Corner& c) { return -above(c); });
                Emit(Clip(notDrafted, [&](const Corner& c) { return -below(c); }), DraftClass::NeedsDraft);
            }
        }
        shares.of[static_cast<int>(DraftClass::Drafted)] += drafted;
        shares.of[static_cast<int>(DraftClass::Undercut)] += undercut;
        shares.of[static_cast<int>(DraftClass::NeedsDraft)] += std::max(0.0, total - drafted - undercut);
    }

    // Whether the ray from just off `point` along the pull enters the part again through a face
    // turned against it, clear of the triangle's own plane (a flat neighbour of a slightly negative
    // wall is no trap).
    bool Trapped(const V3& point) const {
        const V3 origin = {point[0] + facet[0] * offset, point[1] + facet[1] * offset + pull * offset,
                           point[2] + facet[2] * offset};
        const V3 direction = {0.0, pull, 0.0};
        return bvh.AnyHit(origin, direction, 0.0, 1e300, [&](std::uint32_t hit, double s) {
            if (hit == current) return false;
            const V3& other = facets[hit];
            if (other[1] * pull >= 0.0) return false;
            if (Dot(other, facet) < 0.99) return true;
            const V3 p = {origin[0], origin[1] + pull * s, origin[2]};
            return std::fabs(Dot(facet, p) - planeOffset) > clearance;
        });
    }

    static constexpr int kMaxDepth = 14;  // at most 2^14 samples on a triangle

    const TriangleBvh& bvh;
    const std::vector<V3>& facets;  // unit facet normals of all triangles
    const double required, offset, clearance, sideTolerance, smallestEdge, sampledArea;

public:
    DraftPieces* pieces = nullptr;

private:
    std::uint32_t current = 0;
    V3 facet = {0.0, 0.0, 0.0};
    double planeOffset = 0.0, pull = 1.0;
};

}  // namespace

DraftResult AnalyseDraft(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         float requiredDegrees) {
    return AnalyseDraft(positions, indices, {}, requiredDegrees);
}

namespace {

// The diagonal of the vertices' box, at least a micrometre: offsets scale with the part, a
// thousandth of a micrometre on a 100 mm part.
double MeshDiagonal(const std::vector<float>& positions) {
    const size_t vertexCount = positions.size() / 3;
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (size_t v = 0; v < vertexCount; ++v)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], static_cast<double>(positions[3 * v + k]));
            hi[k] = std::max(hi[k], static_cast<double>(positions[3 * v + k]));
        }
    return std::max(1e-3, std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                    (hi[2] - lo[2]) * (hi[2] - lo[2])));
}

// Each triangle's unit normal (zero for one without area) and its area.
void UnitFacets(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                std::vector<V3>& facets, std::vector<double>& areas) {
    const size_t count = indices.size() / 3;
    facets.assign(count, V3{});
    areas.assign(count, 0.0);
    for (size_t t = 0; t < count; ++t) {
        const V3 a = Vertex(positions, indices[3 * t]), b = Vertex(positions, indices[3 * t + 1]),
                 c = Vertex(positions, indices[3 * t + 2]);
        V3 n = Cross(Sub(b, a), Sub(c, a));
        const double length = std::sqrt(Dot(n, n));
        areas[t] = 0.5 * length;
        if (length > 0.0)
            for (double& x : n) x /= length;
        facets[t] = n;
    }
}

// What judging a triangle reads of the mesh.
struct DraftMesh {
    const std::vector<float>& positions;
    const std::vector<std::uint32_t>& indices;
    const std::vector<float>& vertexNormals;
    bool exact;  // the vertex normals are the surface's
    const std::vector<V3>& facets;
    const std::vector<double>& areas;
};

void JudgeTriangle(Analyser& worker, const DraftMesh& mesh, size_t t, Shares& shares) {
    if (mesh.areas[t] <= 0.0) return;  // no area, no class that matters
    const V3& n = mesh.facets[t];
    Triangle whole;
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t v = mesh.indices[3 * t + static_cast<size_t>(k)];
        double ny = n[1];
        if (mesh.exact) {
            const V3 surface = Vertex(mesh.vertexNormals, v);
            // A normal the surface does not define (a pole, a degenerate point) or one that
            // disagrees with the facet's side is replaced by the facet's.
            if (Dot(surface, n) > 0.0) ny = surface[1];
        }
        whole.c[k] = {Vertex(mesh.positions, v), ny};
    }
    worker.Judge(static_cast<std::uint32_t>(t), whole, n, shares);
}

// Each triangle's shares are its own: they are found on several threads (on one when the pieces
// are kept, as those come in triangle order).
std::vector<Shares> JudgeAllTriangles(const Analyser& analyser, const DraftMesh& mesh, DraftPieces* pieces) {
    const size_t count = mesh.areas.size();
    std::vector<Shares> shares(count);
    constexpr size_t kTrianglesPerThread = 4096;
    const size_t threads = pieces ? 1
                                  : std::clamp<size_t>(std::min<size_t>(std::thread::hardware_concurrency(), 8), 1,
                                                       (count + kTrianglesPerThread - 1) / kTrianglesPerThread);
    if (threads == 1) {
        Analyser worker = analyser;
        worker.pieces = pieces;
        for (size_t t = 0; t < count; ++t) JudgeTriangle(worker, mesh, t, shares[t]);
    } else {
        std::vector<std::thread> pool;
        for (size_t w = 0; w < threads; ++w)
            pool.emplace_back([&, w] {
                Analyser worker = analyser;
                for (size_t t = w * count / threads; t < (w + 1) * count / threads; ++t)
                    JudgeTriangle(worker, mesh, t, shares[t]);
            });
        for (std::thread& thread : pool) thread.join();
    }
    return shares;
}

// Each triangle's class is its largest share; the areas are summed in triangle order, so they are
// the same to the last bit however the work was split.
void SumShares(const std::vector<double>& areas, const std::vector<Shares>& shares, DraftResult& result) {
    for (size_t t = 0; t < shares.size(); ++t) {
        if (areas[t] <= 0.0) continue;
        int best = 0;
        for (int k = 1; k < 3; ++k)
            if (shares[t].of[k] > shares[t].of[best]) best = k;
        result.classes[t] = static_cast<DraftClass>(best);
        result.areas.drafted += shares[t].of[static_cast<int>(DraftClass::Drafted)];
        result.areas.needsDraft += shares[t].of[static_cast<int>(DraftClass::NeedsDraft)];
        result.areas.undercut += shares[t].of[static_cast<int>(DraftClass::Undercut)];
    }
}

}  // namespace

DraftResult AnalyseDraft(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const std::vector<float>& vertexNormals, float requiredDegrees, DraftPieces* pieces) {
    if (pieces) *pieces = {};
    DraftResult result;
    const size_t count = indices.size() / 3;
    result.classes.assign(count, DraftClass::Drafted);
    const size_t vertexCount = positions.size() / 3;
    for (std::uint32_t i : indices)
        if (i >= vertexCount) return result;  // a broken mesh is not analysed
    if (count == 0) return result;
    const bool exact = vertexNormals.size() == positions.size();
    const double diagonal = MeshDiagonal(positions);
    const double required = std::sin(std::clamp(static_cast<double>(requiredDegrees), 0.0, 90.0) * M_PI / 180.0);
    std::vector<V3> facets;
    std::vector<double> areas;
    UnitFacets(positions, indices, facets, areas);
    const TriangleBvh bvh(positions, indices);
    const Analyser analyser(bvh, facets, required, diagonal);
    const DraftMesh mesh{positions, indices, vertexNormals, exact, facets, areas};
    SumShares(areas, JudgeAllTriangles(analyser, mesh, pieces), result);
    return result;
}

void WorldMesh(const ModelObject& part, std::vector<float>& positions, std::vector<std::uint32_t>& indices) {
    const Mat4 m = PlacementMatrix(part.placement);
    positions.resize(part.positions.size());
    for (size_t v = 0; v + 2 < part.positions.size(); v += 3) {
        const Vec3 p = TransformPoint(m, {part.positions[v], part.positions[v + 1], part.positions[v + 2]});
        positions[v] = p.x;
        positions[v + 1] = p.y;
        positions[v + 2] = p.z;
    }
    indices = part.indices;
    // A negative determinant means the placement mirrors the part, which reverses the winding;
    // swapping two corners of each triangle makes the normals point outwards again.
    if (Determinant3(m) < 0.0f)
        for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
}

bool ExactDraftMesh(const TopoDS_Shape& placed, std::vector<float>& positions, std::vector<std::uint32_t>& indices,
                    std::vector<float>& vertexNormals) {
    positions.clear();
    indices.clear();
    vertexNormals.clear();
    if (placed.IsNull()) return false;
    try {
        Bnd_Box box;
        BRepBndLib::Add(placed, box, false);
        if (box.IsVoid()) return false;
        const double diagonal = std::sqrt(box.SquareExtent());
        // The normals come from the surface, so the facets need only follow its shape closely
        // enough for the areas and the rays: 3 degrees between neighbours, 1/2000 of the
        // part in chord height.
        const TopoDS_Shape shape = BRepBuilderAPI_Copy(placed, true, false).Shape();
        BRepMesh_IncrementalMesh mesher(shape, std::max(5e-4 * diagonal, 1e-4), false, 3.0 * M_PI / 180.0, true);
        for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
            const TopoDS_Face& face = TopoDS::Face(explorer.Current());
            TopLoc_Location location;
            const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
            if (triangulation.IsNull()) continue;
            const gp_Trsf transform = location.Transformation();
            const bool reversed = face.Orientation() == TopAbs_REVERSED;
            const auto base = static_cast<std::uint32_t>(positions.size() / 3);
            BRepAdaptor_Surface surface(face);
            BRepLProp_SLProps props(surface, 1, 1e-9);
            for (int i = 1; i <= triangulation->NbNodes(); ++i) {
                gp_Pnt p = triangulation->Node(i);
                p.Transform(transform);
                positions.insert(positions.end(),
                                 {static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())});
                gp_Dir normal(0, 0, 1);
                bool defined = false;
                if (triangulation->HasUVNodes()) {
                    const gp_Pnt2d uv = triangulation->UVNode(i);
                    props.SetParameters(uv.X(), uv.Y());
                    if (props.IsNormalDefined()) {
                        normal = props.Normal();
                        defined = true;
                    }
                }
                if (reversed) normal.Reverse();
                // Zero where the surface gives none: the facet's normal stands in.
                const double scale = defined ? 1.0 : 0.0;
                vertexNormals.insert(vertexNormals.end(), {static_cast<float>(normal.X() * scale),
                                                           static_cast<float>(normal.Y() * scale),
                                                           static_cast<float>(normal.Z() * scale)});
            }
            for (int t = 1; t <= triangulation->NbTriangles(); ++t) {
                int a = 0, b = 0, c = 0;
                triangulation->Triangle(t).Get(a, b, c);
                if (reversed) std::swap(b, c);
                indices.insert(indices.end(), {static_cast<std::uint32_t>(a - 1) + base,
                                               static_cast<std::uint32_t>(b - 1) + base,
                                               static_cast<std::uint32_t>(c - 1) + base});
            }
        }
    } catch (const Standard_Failure&) {
        indices.clear();
    }
    return !indices.empty();
}

namespace {

// A STEP part's exact mesh in model space, kept for the last few solids: the legend follows a part
// while it is dragged, and only the placement changes then.
struct ModelSpaceMesh {
    TopoDS_Shape shape;
    std::vector<float> positions, normals;
    std::vector<std::uint32_t> indices;
};

std::shared_ptr<const ModelSpaceMesh> ExactMeshOf(const TopoDS_Shape& source) {
    static std::mutex mutex;
    static std::deque<std::shared_ptr<const ModelSpaceMesh>> recent;
    constexpr size_t kKept = 8;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (const auto& entry : recent)
            if (entry->shape.IsEqual(source)) return entry;
    }
    auto mesh = std::make_shared<ModelSpaceMesh>();
    mesh->shape = source;
    if (!ExactDraftMesh(source, mesh->positions, mesh->indices, mesh->normals)) return nullptr;
    const std::lock_guard<std::mutex> lock(mutex);
    recent.push_front(mesh);
    if (recent.size() > kKept) recent.pop_back();
    return mesh;
}

}  // namespace

DraftResult AnalysePartDraft(const ModelObject& part, float requiredDegrees, DraftPieces* pieces) {
    std::vector<float> positions, normals;
    std::vector<std::uint32_t> indices;
    // A STEP part is cut from its exact solid; an STL or OBJ part's solid is its mesh.
    if (!part.meshUnit && part.hasSolid && !part.sourceShape.IsNull()) {
        if (const std::shared_ptr<const ModelSpaceMesh> mesh = ExactMeshOf(part.sourceShape)) {
            // Placed as generation places the solid: points moved, normals turned (the scale is
            // uniform), and a mirrored part's triangles turned round to face outwards again.
            const Mat4 m = PlacementMatrix(SolidPlacement(part));
            positions.resize(mesh->positions.size());
            normals.resize(mesh->normals.size());
            for (size_t v = 0; v + 2 < mesh->positions.size(); v += 3) {
                const Vec3 p = TransformPoint(m, {mesh->positions[v], mesh->positions[v + 1], mesh->positions[v + 2]});
                positions[v] = p.x;
                positions[v + 1] = p.y;
                positions[v + 2] = p.z;
                const float* n = &mesh->normals[v];
                const Vec3 turned =
                    Normalize({m.at(0, 0) * n[0] + m.at(1, 0) * n[1] + m.at(2, 0) * n[2],
                               m.at(0, 1) * n[0] + m.at(1, 1) * n[1] + m.at(2, 1) * n[2],
                               m.at(0, 2) * n[0] + m.at(1, 2) * n[1] + m.at(2, 2) * n[2]});
                normals[v] = turned.x;
                normals[v + 1] = turned.y;
                normals[v + 2] = turned.z;
            }
            indices = mesh->indices;
            if (Determinant3(m) < 0.0f)
                for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
            return AnalyseDraft(positions, indices, normals, requiredDegrees, pieces);
        }
    } else if (!part.meshUnit) {
        bool readFailed = false;
        const TopoDS_Shape placed = PlacedSolidOf(part, readFailed);
        if (ExactDraftMesh(placed, positions, indices, normals))
            return AnalyseDraft(positions, indices, normals, requiredDegrees, pieces);
    }
    WorldMesh(part, positions, indices);
    return AnalyseDraft(positions, indices, {}, requiredDegrees, pieces);
}
