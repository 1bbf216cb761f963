#include "import/MeshImport.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "settings/Progress.h"
#include "import/Decimate.h"
#include "import/KernelGuard.h"
#include "import/MeshToSolid.h"
#include "import/MeshTopology.h"
#include "import/Simplify.h"

void ScaleMesh(MeshData& mesh, double factor) {
    if (factor == 1.0) return;
    const float f = static_cast<float>(factor);
    for (float& c : mesh.positions) c *= f;
    for (int k = 0; k < 3; ++k) {
        if (!mesh.positions.empty()) {
            mesh.boundsMin[k] *= f;
            mesh.boundsMax[k] *= f;
        }
    }
}

Status MeshExtentProblem(const MeshData& mesh) {
    double reach = 0.0;
    for (int k = 0; k < 3; ++k) {
        for (const float bound : {mesh.boundsMin[k], mesh.boundsMax[k]}) {
            // An empty mesh keeps its bounds at infinity; it has nothing to refuse.
            if (mesh.positions.empty()) continue;
            const double magnitude = std::isfinite(bound) ? std::fabs(static_cast<double>(bound))
                                                          : std::numeric_limits<double>::infinity();
            reach = std::max(reach, magnitude);
        }
    }
    if (reach <= kMaxMeshCoordinate) return {};
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.3g", reach);
    return Error{std::string("The model reaches ") + (std::isfinite(reach) ? figure : "infinity") +
                 " mm from the origin, beyond the 1e+09 mm (1000 km) that any part stays within; it was not "
                 "imported. Check the file and its unit."};
}

ModelLoadResult SimplifyAndSew(MeshData mesh, const ImportOptions& options, Progress* progress) {
    ModelLoadResult result;
    result.trianglesRead = mesh.indices.size() / 3;
    const std::size_t target = TargetTrianglesForQuality(options.quality);
    if (target > 0 && mesh.indices.size() / 3 > target) {
        ProgressRange range(progress, 0.0, 0.3);
        Report(progress, 0.0, "Simplifying mesh...");
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
        // A closed manifold mesh is decimated by edge collapses that keep it closed; clustering
        // would weld nearby sheets of the surface together and open it. Any other mesh keeps its
        // open and non-manifold edges in place while the rest is reduced, so what the sewing
        // could close in the full mesh it still closes. Clustering is left for the meshes those
        // cannot bring near the target (a soup of unconnected triangles, for one).
        const bool closed = IsClosedManifold(mesh.positions, mesh.indices);
        const bool reduced =
            closed ? DecimateClosedMesh(mesh.positions, mesh.indices, target, positions, indices, progress)
                   : SimplifyKeepingBorders(mesh.positions, mesh.indices, target, positions, indices, progress);
        if (Cancelled(progress)) return result;
        if (!reduced) SimplifyMesh(mesh.positions, mesh.indices, target, positions, indices);
        if (!indices.empty()) {
            mesh.positions = std::move(positions);
            mesh.indices = std::move(indices);
            const MeshBounds bounds = ComputeBounds(mesh.positions);
            for (int k = 0; k < 3; ++k) {
                mesh.boundsMin[k] = bounds.min[k];
                mesh.boundsMax[k] = bounds.max[k];
            }
        }
        Report(progress, 1.0, "");
    }
    if (Cancelled(progress)) return result;

    {
        ProgressRange range(progress, 0.3, 1.0);
        Report(progress, 0.0, "Building solid (may take a while)...");
        // A kernel failure while sewing leaves the model without a solid, like an unsewable mesh.
        if (!RunGuarded([&] {
                result.shape =
                    MeshToSolid(mesh.positions, mesh.indices, mesh.boundsMin, mesh.boundsMax, nullptr, progress);
                return true;
            }))
            result.shape.Nullify();
        Report(progress, 1.0, "");
    }
    if (Cancelled(progress)) return ModelLoadResult();
    result.hasShape = !result.shape.IsNull();
    // A single shell is wrapped in a solid, holes and all; a mesh with open edges is not closed,
    // so the user is warned before a mould is cut against it. Several closed bodies are closed.
    result.isClosed = IsClosedShape(result.shape);
    mesh.vertexData.clear();
    result.meshes.push_back(std::move(mesh));
    return result;
}

ModelLoadResult ReadMeshFile(const std::string& path, const ImportOptions& options, Progress* progress,
                             MeshParser parse, const char* failureMessage) {
    ModelLoadResult result;
    MeshData mesh;
    try {
        {
            ProgressRange range(progress, 0.0, 0.3);
            Report(progress, 0.0, "Parsing mesh...");
            result.outcome = parse(path, mesh, progress);
        }
        if (result.outcome.ok() && !Cancelled(progress)) {
            ScaleMesh(mesh, MillimetresPerUnit(options.meshUnit));
            // Checked before the kernel sees the mesh: sewing faces of astronomical size takes
            // seconds for nothing, as no such part can be moulded.
            result.outcome = MeshExtentProblem(mesh);
            if (!result.outcome.ok()) return result;
            ProgressRange range(progress, 0.3, 1.0);
            return SimplifyAndSew(std::move(mesh), options, progress);
        }
    } catch (const Standard_Failure&) {
        result.outcome = Error{failureMessage};
    } catch (const std::exception&) {
        result.outcome = Error{failureMessage};
    } catch (...) {
        result.outcome = Error{failureMessage};
    }
    return result;
}
