#include "import/StepReader.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>

#include <utility>

#include "import/KernelGuard.h"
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

ModelLoadResult ReadStepFile(const std::string& path, double linearDeflection, double angularDeflection) {
    // The reader's default session converts every length to millimetres.
    STEPControl_Reader reader;
    if (!RunGuarded([&] { return reader.ReadFile(path.c_str()) == IFSelect_RetDone; })) return Failure(kReadFailed);

    TopoDS_Shape shape;
    if (!RunGuarded([&] {
            reader.TransferRoots();
            shape = reader.OneShape();
            return !shape.IsNull();
        }))
        return Failure(kNullShape);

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
    result.isClosed = type == TopAbs_COMPOUND || type == TopAbs_COMPSOLID || type == TopAbs_SOLID;
    result.meshes.push_back(std::move(mesh));
    return result;
}
