#include "import/MeshToSolid.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <chrono>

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

// Wraps the shell in a solid whose material lies inside: a mesh wound inward would otherwise give
// an inside-out solid with a negative volume, and every boolean cut against it goes wrong.
TopoDS_Shape SolidFromShell(const TopoDS_Shell& shell) {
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
                         const float boundsMin[3], const float boundsMax[3]) {
    return MeshToSolid(positions, indices, boundsMin, boundsMax, nullptr);
}

TopoDS_Shape MeshToSolid(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                         const float boundsMin[3], const float boundsMax[3], MeshToSolidTimings* timings) {
    if (indices.size() < 3 || positions.size() < 9) return TopoDS_Shape();

    const auto facesStart = std::chrono::steady_clock::now();
    BRepBuilderAPI_Sewing sewing(SewingTolerance(boundsMin, boundsMax), true, true, true, false);
    const std::size_t vertexCount = positions.size() / 3;
    const double minEdge = 0.0000001;
    int added = 0;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a == b || b == c || a == c) continue;
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        const gp_Pnt pa(positions[3 * a], positions[3 * a + 1], positions[3 * a + 2]);
        const gp_Pnt pb(positions[3 * b], positions[3 * b + 1], positions[3 * b + 2]);
        const gp_Pnt pc(positions[3 * c], positions[3 * c + 1], positions[3 * c + 2]);
        if (pa.Distance(pb) < minEdge || pb.Distance(pc) < minEdge || pc.Distance(pa) < minEdge) continue;
        BRepBuilderAPI_MakePolygon polygon(pa, pb, pc, true);
        if (!polygon.IsDone()) continue;
        BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
        if (!face.IsDone()) continue;
        sewing.Add(face.Face());
        ++added;
    }
    if (timings) {
        timings->facesSeconds = Seconds(facesStart);
        timings->faceCount = added;
    }
    if (added == 0) return TopoDS_Shape();

    const auto sewingStart = std::chrono::steady_clock::now();
    sewing.Perform();
    TopoDS_Shape sewn = sewing.SewedShape();
    TopoDS_Shape result;
    if (!sewn.IsNull()) {
        if (sewn.ShapeType() == TopAbs_SHELL)
            result = SolidFromShell(TopoDS::Shell(sewn));
        else
            result = sewn;
    }
    if (timings) timings->sewingSeconds = Seconds(sewingStart);
    return result;
}
