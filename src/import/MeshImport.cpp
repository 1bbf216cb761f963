#include "import/MeshImport.h"

#include <Standard_Failure.hxx>

#include <exception>

#include "import/KernelGuard.h"
#include "import/MeshToSolid.h"
#include "import/Simplify.h"

ModelLoadResult SimplifyAndSew(MeshData mesh, int meshQuality) {
    ModelLoadResult result;
    const std::size_t target = TargetTrianglesForQuality(meshQuality);
    if (target > 0) {
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
        SimplifyMesh(mesh.positions, mesh.indices, target, positions, indices);
        if (!indices.empty()) {
            mesh.positions = std::move(positions);
            mesh.indices = std::move(indices);
            const MeshBounds bounds = ComputeBounds(mesh.positions);
            for (int k = 0; k < 3; ++k) {
                mesh.boundsMin[k] = bounds.min[k];
                mesh.boundsMax[k] = bounds.max[k];
            }
        }
    }

    // A kernel failure while sewing leaves the model without a solid, like an unsewable mesh.
    if (!RunGuarded([&] {
            result.shape = MeshToSolid(mesh.positions, mesh.indices, mesh.boundsMin, mesh.boundsMax);
            return true;
        }))
        result.shape.Nullify();
    result.hasShape = !result.shape.IsNull();
    // The sewing wraps any single shell in a solid, holes and all; a mesh with open edges is not
    // closed, so the user is warned before a mould is cut against it.
    result.isClosed = result.hasShape && result.shape.ShapeType() == TopAbs_SOLID && IsWatertight(result.shape);
    mesh.vertexData.clear();
    result.meshes.push_back(std::move(mesh));
    return result;
}

ModelLoadResult ReadMeshFile(const std::string& path, int meshQuality, MeshParser parse, const char* failureMessage) {
    ModelLoadResult result;
    MeshData mesh;
    try {
        result.error = parse(path, mesh);
        if (result.error.empty()) return SimplifyAndSew(std::move(mesh), meshQuality);
    } catch (const Standard_Failure&) {
        result.error = failureMessage;
    } catch (const std::exception&) {
        result.error = failureMessage;
    } catch (...) {
        result.error = failureMessage;
    }
    return result;
}
