#include "import/StepReader.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>

#include <filesystem>
#include <system_error>
#include <utility>

#include "app/Progress.h"
#include "import/KernelGuard.h"
#include "import/MeshToSolid.h"
#include "import/ShapeTriangles.h"

namespace {

const char* const kReadFailed = "STEP read failed (ReadFile).";
const char* const kNullShape = "STEP transfer produced null shape.";
const char* const kNoTriangulation = "No triangulation data found. Try different mesh deflection or check file.";

ModelLoadResult Failure(const char* message) {
    ModelLoadResult result;
    result.error = message;
    return result;
}

}  // namespace

ModelLoadResult ReadStepFile(const std::string& path, const ImportOptions& options, Progress* progress) {
    const double linearDeflection = options.linearDeflection;
    const double angularDeflection = options.angularDeflection;
    auto report = [progress](double fraction, const char* text) {
        if (progress) progress->Report(fraction, text);
    };
    // The reader's default session converts every length to millimetres.
    report(0.0, "Reading STEP file...");
    // Only a regular file is read: opening a pipe or a device could wait forever for data.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Failure(kReadFailed);
    STEPControl_Reader reader;
    if (!RunGuarded([&] { return reader.ReadFile(path.c_str()) == IFSelect_RetDone; })) return Failure(kReadFailed);

    report(0.3, "Transferring shapes...");
    TopoDS_Shape shape;
    if (!RunGuarded([&] {
            reader.TransferRoots();
            shape = reader.OneShape();
            return !shape.IsNull();
        }))
        return Failure(kNullShape);

    report(0.5, "Meshing faces...");
    MeshData mesh;
    if (!RunGuarded([&] {
            BRepMesh_IncrementalMesh mesher(shape, linearDeflection, false, angularDeflection, true);
            AppendShapeTriangles(shape, mesh);
            return !mesh.positions.empty() && !mesh.indices.empty();
        }))
        return Failure(kNoTriangulation);

    ModelLoadResult result;
    result.shape = shape;
    result.hasShape = true;
    const TopAbs_ShapeEnum type = shape.ShapeType();
    // A compound of loose faces or open shells is not a closed model: every edge must border two
    // faces, as for meshes.
    result.isClosed =
        (type == TopAbs_COMPOUND || type == TopAbs_COMPSOLID || type == TopAbs_SOLID) && IsWatertight(shape);
    result.meshes.push_back(std::move(mesh));
    return result;
}
