/*
 * Turns an indexed triangle mesh into a kernel shape and tests shapes for open edges. FaceBuilder
 * first counts how triangles use each edge, then makes planar faces that share edges where the
 * indices allow it. If all edges turn out joined, JoinedShells only groups the faces; otherwise
 * the kernel's sewing matches edges by distance. A result that is one shell becomes a solid with
 * its material inside, while anything else is returned as it came.
 */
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
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Dir.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <chrono>
#include <unordered_map>

double SewingTolerance(const float boundsMin[3], const float boundsMax[3]) {
    float largest = 0.000001f;
    for (int k = 0; k < 3; ++k) largest = std::max(largest, boundsMax[k] - boundsMin[k]);
    // The tolerance is a hundred-thousandth of the largest extent, kept between 0.000001 and 0.1.
    // An extent of 200 gives 0.002, while 50000 would give 0.5 and is cut to 0.1. The starting
    // value of largest covers a box with no extent.
    const double tolerance = static_cast<double>(largest) * 0.00001;
    return std::min(0.1, std::max(0.000001, tolerance));
}

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Wraps the shell in a solid whose material lies inside: a mesh wound inward would otherwise give
// an inside-out solid with a negative volume, and every boolean cut against it goes wrong.
TopoDS_Shape SolidFromShell(const TopoDS_Shell& shell) {
    BRepBuilderAPI_MakeSolid makeSolid(shell);
    // A shell that cannot be made into a solid is returned as a shell, so callers must check the
    // type of the result.
    if (!makeSolid.IsDone()) return shell;
    TopoDS_Solid solid = makeSolid.Solid();
    GProp_GProps props;
    BRepGProp::VolumeProperties(solid, props);
    // The computed mass is a signed volume at unit density, so its sign tells which way the faces
    // point. If the reversed shell gives no solid, the first one is kept.
    if (props.Mass() < 0.0) {
        BRepBuilderAPI_MakeSolid reversed(TopoDS::Shell(shell.Reversed()));
        if (reversed.IsDone()) solid = reversed.Solid();
    }
    return solid;
}

}  // namespace

TopoDS_Shape MeshToSolid(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const float boundsMin[3], const float boundsMax[3]) {
    return MeshToSolid(positions, indices, boundsMin, boundsMax, nullptr);
}

namespace {

// The order matters: (1, 2) and (2, 1) give different keys, which lets the two directions of an
// edge be counted apart.
std::uint64_t EdgeKey(std::uint32_t from, std::uint32_t to) { return (std::uint64_t(from) << 32) | to; }

// Builds one planar face per usable triangle. Corners with the same index share one vertex, and
// an edge that exactly two triangles use in opposite directions is built once and shared by
// both, so a mesh that is closed and manifold by its indices comes out already joined. Every
// other edge (open, non-manifold, or between faces wound against each other) is built per face
// and left to the sewing.
class FaceBuilder {
public:
    FaceBuilder(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices)
        : positions(positions), vertexCount(positions.size() / 3), vertices(vertexCount) {
        directed.reserve(indices.size());
        // The counts must be complete before the first Build call, because whether an edge may be
        // shared depends on triangles that come later. One or two leftover indices at the end are
        // ignored.
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            if (a == b || b == c || a == c || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
            ++directed[EdgeKey(a, b)];
            ++directed[EdgeKey(b, c)];
            ++directed[EdgeKey(c, a)];
        }
        // In a closed mesh each triangle has three edges and shares each with one other, which
        // gives half as many edges as indices: 12 triangles have 36 indices and 18 edges.
        shared.reserve(indices.size() / 2 + 1);
    }

    // The face of triangle (a, b, c), or a null face when the triangle is skipped.
    TopoDS_Face Build(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (a == b || b == c || a == c) return {};
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) return {};
        const std::uint32_t corner[3] = {a, b, c};
        const gp_Pnt p[3] = {Point(a), Point(b), Point(c)};
        const double minEdge = 0.0000001;
        double longest = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = p[k].Distance(p[(k + 1) % 3]);
            // Different indices can still name the same position, so the distance is checked as
            // well as the index.
            if (d < minEdge) return {};
            longest = std::max(longest, d);
        }
        // Corners in a line bound no plane.
        const gp_Vec normal = gp_Vec(p[0], p[1]).Crossed(gp_Vec(p[0], p[2]));
        // The cross product grows with the square of the size, so the limit does too: with a
        // longest edge of 10 it is 1e-10. This keeps the test independent of the model's scale.
        if (normal.Magnitude() <= 1e-12 * longest * longest) return {};

        TopoDS_Wire wire;
        builder.MakeWire(wire);
        SharedEdge* used[3] = {nullptr, nullptr, nullptr};
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = corner[k], to = corner[(k + 1) % 3];
            TopoDS_Edge edge;
            if (IsManifoldPair(from, to)) {
                // A shared edge is stored once, from the lower to the higher index. Triangles
                // using 3 to 7 and 7 to 3 both find the key (3, 7), and the second one takes the
                // edge reversed.
                const std::uint32_t lo = std::min(from, to), hi = std::max(from, to);
                auto it = shared.find(EdgeKey(lo, hi));
                if (it == shared.end()) {
                    BRepBuilderAPI_MakeEdge make(Vertex(lo), Vertex(hi));
                    if (!make.IsDone()) return {};
                    it = shared.emplace(EdgeKey(lo, hi), SharedEdge{make.Edge(), 0}).first;
                }
                // Pointers to the values of an unordered_map survive later insertions, so they
                // still hold after the next corners add edges.
                used[k] = &it->second;
                edge = it->second.edge;
                // Reverses only this local handle's orientation; the stored edge keeps its
                // direction for the other face.
                if (from != lo) edge.Reverse();
            } else {
                BRepBuilderAPI_MakeEdge make(Vertex(from), Vertex(to));
                if (!make.IsDone()) return {};
                edge = make.Edge();
                ++unsharedEdges;
            }
            builder.Add(wire, edge);
        }
        wire.Closed(true);
        // The plane's normal comes from the corner order, so the face points the way the triangle
        // is wound.
        BRepBuilderAPI_MakeFace face(gp_Pln(p[0], gp_Dir(normal)), wire, true);
        if (!face.IsDone()) {
            // The face was not made, so its unshared edges are taken out of the count again. The
            // shared ones have not been counted yet.
            for (int k = 0; k < 3; ++k)
                if (!used[k]) --unsharedEdges;
            return {};
        }
        for (SharedEdge* e : used)
            if (e) ++e->faces;
        return face.Face();
    }

    // True when every edge of the built faces is shared by exactly two of them.
    bool AllEdgesJoined() const {
        if (unsharedEdges != 0) return false;
        // A triangle counted in the constructor may still be skipped by Build for being too thin.
        // Its neighbour's edge then has one face instead of two, which is caught here and sends
        // the mesh to the sewing.
        for (const auto& entry : shared)
            if (entry.second.faces != 2) return false;
        return true;
    }

private:
    struct SharedEdge {
        TopoDS_Edge edge;
        int faces;
    };

    gp_Pnt Point(std::uint32_t i) const { return gp_Pnt(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]); }
    const TopoDS_Vertex& Vertex(std::uint32_t i) {
        // Made at first use and then reused, so faces naming the same index meet in one vertex
        // object.
        if (vertices[i].IsNull()) builder.MakeVertex(vertices[i], Point(i), Precision::Confusion());
        return vertices[i];
    }
    bool IsManifoldPair(std::uint32_t from, std::uint32_t to) const {
        const auto forward = directed.find(EdgeKey(from, to));
        const auto backward = directed.find(EdgeKey(to, from));
        // Both directions must occur exactly once. Two faces wound against each other count 2 one
        // way and 0 the other, and a third face on an edge raises one direction to 2, so neither
        // case is shared.
        return forward != directed.end() && forward->second == 1 && backward != directed.end() && backward->second == 1;
    }

    const std::vector<float>& positions;
    // Has to stay declared before vertices, since members are initialised in declaration order and
    // vertices takes its size from it. The positions are held by reference and must outlive the
    // builder.
    const std::size_t vertexCount;
    BRep_Builder builder;
    std::vector<TopoDS_Vertex> vertices;
    std::unordered_map<std::uint64_t, int> directed;
    std::unordered_map<std::uint64_t, SharedEdge> shared;
    std::size_t unsharedEdges = 0;
};

// Groups faces that are already joined into shells, one per connected piece; this is what the
// sewing would return for them, without its cost.
TopoDS_Shape JoinedShells(const std::vector<TopoDS_Face>& faces) {
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (const TopoDS_Face& f : faces) builder.Add(all, f);
    // The map compares edges without their orientation, so an edge and its reversed copy are one
    // entry listing both faces.
    TopExp::MapShapesAndAncestors(all, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    TopTools_IndexedMapOfShape faceIndex;
    // Map indices start at 1, hence the "- 1" below. Each face was built separately, so index
    // minus one is its position in faces.
    for (const TopoDS_Face& f : faces) faceIndex.Add(f);

    // A union-find over face positions: each face starts as its own group, and faces that meet at
    // an edge are merged. The root lookup shortens the chains as it walks them.
    std::vector<int> parent(faces.size());
    for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
    auto root = [&parent](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (int e = 1; e <= edgeFaces.Extent(); ++e) {
        const TopTools_ListOfShape& list = edgeFaces(e);
        const int first = faceIndex.FindIndex(list.First()) - 1;
        for (const TopoDS_Shape& f : list) parent[root(faceIndex.FindIndex(f) - 1)] = root(first);
    }

    std::unordered_map<int, TopoDS_Shell> shells;
    // Keeps the pieces in the order of their first face, which iterating the unordered map would
    // not guarantee.
    std::vector<int> order;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const int r = root(static_cast<int>(i));
        auto it = shells.find(r);
        if (it == shells.end()) {
            it = shells.emplace(r, TopoDS_Shell()).first;
            builder.MakeShell(it->second);
            order.push_back(r);
        }
        builder.Add(it->second, faces[i]);
    }
    if (order.size() == 1) {
        TopoDS_Shell& shell = shells[order[0]];
        // The flag is set without a check, which holds only because the caller comes here after
        // AllEdgesJoined returned true.
        shell.Closed(true);
        return shell;
    }
    TopoDS_Compound pieces;
    builder.MakeCompound(pieces);
    for (int r : order) {
        shells[r].Closed(true);
        builder.Add(pieces, shells[r]);
    }
    return pieces;
}

}  // namespace

TopoDS_Shape MeshToSolid(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const float boundsMin[3], const float boundsMax[3], MeshToSolidTimings* timings) {
    // Less than one triangle or three points gives a null shape, and the timings are left
    // untouched.
    if (indices.size() < 3 || positions.size() < 9) return TopoDS_Shape();

    const auto facesStart = std::chrono::steady_clock::now();
    FaceBuilder faceBuilder(positions, indices);
    std::vector<TopoDS_Face> faces;
    faces.reserve(indices.size() / 3);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        TopoDS_Face face = faceBuilder.Build(indices[t], indices[t + 1], indices[t + 2]);
        if (!face.IsNull()) faces.push_back(face);
    }
    if (timings) {
        timings->facesSeconds = Seconds(facesStart);
        timings->faceCount = static_cast<int>(faces.size());
    }
    if (faces.empty()) return TopoDS_Shape();

    const auto sewingStart = std::chrono::steady_clock::now();
    TopoDS_Shape sewn;
    // The shortcut relies on indices alone. A mesh that repeats a corner's position under separate
    // indices has no shared edges there and goes to the sewing, which joins by distance.
    if (faceBuilder.AllEdgesJoined()) {
        // Closed and manifold by its indices: nothing is left to sew.
        sewn = JoinedShells(faces);
    } else {
        // The last flag keeps the sewing's non-manifold mode off.
        BRepBuilderAPI_Sewing sewing(SewingTolerance(boundsMin, boundsMax), true, true, true, false);
        for (const TopoDS_Face& face : faces) sewing.Add(face);
        sewing.Perform();
        sewn = sewing.SewedShape();
    }
    TopoDS_Shape result;
    if (!sewn.IsNull()) {
        // Several separate pieces, such as two cubes in one mesh, arrive as a compound and are
        // passed on without being wrapped in solids.
        if (sewn.ShapeType() == TopAbs_SHELL)
            result = SolidFromShell(TopoDS::Shell(sewn));
        else
            result = sewn;
    }
    if (timings) timings->sewingSeconds = Seconds(sewingStart);
    return result;
}

bool IsWatertight(const TopoDS_Shape& shape) {
    if (shape.IsNull()) return false;
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    // A shape without edges would pass the loop below untested, so it is rejected here.
    if (edgeFaces.Extent() == 0) return false;
    for (int e = 1; e <= edgeFaces.Extent(); ++e) {
        // A degenerated edge has no length, like the tip of a cone, and normally belongs to one
        // face, so it says nothing about a gap.
        if (BRep_Tool::Degenerated(TopoDS::Edge(edgeFaces.FindKey(e)))) continue;
        // A face is listed once for each use of the edge, so the seam of a cylinder, used twice by
        // one face, counts as 2. One use means an open border, three or more a non-manifold edge.
        if (edgeFaces(e).Extent() != 2) return false;
    }
    return true;
}
