/*
 * Turns the faces of a shape into one indexed triangle list, by two routes. AppendFlatTriangles
 * takes plain three-sided flat faces directly from their vertices and hands back the others as a
 * compound; once that has been meshed, AppendShapeTriangles copies the stored triangulations. Both
 * append to the same MeshData, offset new indices by the vertices already there and only widen its
 * bounds, so the bounds must hold sensible starting values.
 */
#include "import/ShapeTriangles.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <gp_Pln.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Vertex.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <utility>

void AppendShapeTriangles(const TopoDS_Shape& shape, MeshData& mesh) {
    for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
        const TopoDS_Face& face = TopoDS::Face(explorer.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
        if (triangulation.IsNull()) continue;
        const gp_Trsf transform = location.Transformation();
        // Taken before this face's nodes are added, so it is the index its first node will get.
        // Nodes are appended per face, and points on an edge shared by two faces appear once for
        // each.
        const auto base = static_cast<std::uint32_t>(mesh.positions.size() / 3);
        const int nodeCount = triangulation->NbNodes();
        for (int i = 1; i <= nodeCount; ++i) {
            gp_Pnt p = triangulation->Node(i);
            p.Transform(transform);
            const float xyz[3] = {static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())};
            for (int k = 0; k < 3; ++k) {
                mesh.positions.push_back(xyz[k]);
                if (xyz[k] < mesh.boundsMin[k]) mesh.boundsMin[k] = xyz[k];
                if (xyz[k] > mesh.boundsMax[k]) mesh.boundsMax[k] = xyz[k];
            }
        }
        // A triangulation is stored in the orientation of the face's surface; a face used reversed
        // in the solid must have its triangles turned round too, or they face into the part and
        // every normal taken from the mesh (shading, alignment) points the wrong way.
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        const int triangleCount = triangulation->NbTriangles();
        for (int t = 1; t <= triangleCount; ++t) {
            int a = 0, b = 0, c = 0;
            triangulation->Triangle(t).Get(a, b, c);
            if (reversed) std::swap(b, c);
            // Node numbers start at 1 and mesh indices at 0: with 8 vertices already in the mesh,
            // node 1 becomes index 8.
            mesh.indices.push_back(static_cast<std::uint32_t>(a - 1) + base);
            mesh.indices.push_back(static_cast<std::uint32_t>(b - 1) + base);
            mesh.indices.push_back(static_cast<std::uint32_t>(c - 1) + base);
        }
    }
}

namespace {

// Unwraps trimmed curves, however deeply nested, until the basis curve shows whether the edge is
// straight. An edge without a 3D curve counts as not straight.
bool IsLine(const TopoDS_Edge& edge) {
    double first = 0.0, last = 0.0;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    while (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
    return !curve.IsNull() && !Handle(Geom_Line)::DownCast(curve).IsNull();
}

// The corners of a flat face bounded by three straight edges in one wire, wound about its outward
// normal; false for any other face.
bool TriangleCorners(const TopoDS_Face& face, gp_Pnt corners[3]) {
    TopLoc_Location location;
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, location));
    if (plane.IsNull()) return false;
    int wires = 0;
    for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next())
        if (++wires > 1) return false;
    // Stops at the fourth edge or the first curved one, so a large face is turned down without
    // walking its whole boundary.
    int edges = 0;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
        if (++edges > 3 || !IsLine(TopoDS::Edge(e.Current()))) return false;
    if (edges != 3) return false;
    int n = 0;
    TopoDS_Vertex seen[3];
    for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next()) {
        const TopoDS_Vertex& vertex = TopoDS::Vertex(v.Current());
        bool known = false;
        // Neighbouring edges share a vertex, so three edges yield six visits for three corners.
        // IsSame ignores orientation, which differs between the end of one edge and the start of
        // the next.
        for (int k = 0; k < n; ++k) known = known || seen[k].IsSame(vertex);
        if (known) continue;
        if (n == 3) return false;
        seen[n] = vertex;
        corners[n++] = BRep_Tool::Pnt(vertex);
    }
    if (n != 3) return false;
    gp_Dir normal = plane->Pln().Axis().Direction();
    // The plane was fetched apart from its location and is still in local coordinates, whereas the
    // corner points already include theirs; the normal has to be moved to match.
    if (!location.IsIdentity()) normal.Transform(location.Transformation());
    if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    // The order in which vertices were found says nothing certain about the winding, so it is
    // tested against the normal. Corners (0,0,0), (0,1,0), (1,0,0) give a cross product of
    // (0,0,-1); with a normal of (0,0,1) the dot product is -1 and the last two corners change
    // places.
    const gp_Vec winding = gp_Vec(corners[0], corners[1]).Crossed(gp_Vec(corners[0], corners[2]));
    if (winding.Dot(gp_Vec(normal)) < 0.0) std::swap(corners[1], corners[2]);
    return true;
}

}  // namespace

TopoDS_Shape AppendFlatTriangles(const TopoDS_Shape& shape, MeshData& mesh) {
    BRep_Builder builder;
    TopoDS_Compound rest;
    builder.MakeCompound(rest);
    for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
        const TopoDS_Face& face = TopoDS::Face(explorer.Current());
        gp_Pnt corners[3];
        if (!TriangleCorners(face, corners)) {
            // Each face goes either here or into the mesh, so meshing the returned compound adds
            // no triangle twice.
            builder.Add(rest, face);
            continue;
        }
        const auto base = static_cast<std::uint32_t>(mesh.positions.size() / 3);
        for (const gp_Pnt& p : corners) {
            const float xyz[3] = {static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())};
            for (int k = 0; k < 3; ++k) {
                mesh.positions.push_back(xyz[k]);
                if (xyz[k] < mesh.boundsMin[k]) mesh.boundsMin[k] = xyz[k];
                if (xyz[k] > mesh.boundsMax[k]) mesh.boundsMax[k] = xyz[k];
            }
        }
        // The corners are already wound outwards, so they are used in order; every facet has three
        // vertices of its own, shared with no neighbour.
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
    }
    return rest;
}
