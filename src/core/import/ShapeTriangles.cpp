#include "import/ShapeTriangles.h"

#include <BRep_Tool.hxx>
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
            mesh.indices.push_back(static_cast<std::uint32_t>(a - 1) + base);
            mesh.indices.push_back(static_cast<std::uint32_t>(b - 1) + base);
            mesh.indices.push_back(static_cast<std::uint32_t>(c - 1) + base);
        }
    }
}
