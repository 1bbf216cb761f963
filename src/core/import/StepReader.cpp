#include "import/StepReader.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <IMeshTools_Parameters.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_Direction.hxx>
#include <StepGeom_Vector.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "settings/Progress.h"
#include "import/KernelGuard.h"
#include "import/KernelProgress.h"
#include "import/ModelLoader.h"
#include "import/MeshToSolid.h"
#include "import/ShapeClosure.h"
#include "import/ShapeTriangles.h"
#include "import/StepScan.h"

namespace {

const char* const kReadFailed = "STEP read failed (ReadFile).";
const char* const kNullShape = "STEP transfer produced null shape.";
const char* const kNonFinite =
    "STEP file contains coordinates that are not finite numbers (NaN or out of range); it cannot be meshed.";
const char* const kNoTriangulation = "No triangulation data found. Try different mesh deflection or check file.";

// isfinite is false for NaN and for both infinities, so one bad coordinate rejects the point.
bool Finite(const gp_Pnt& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z()); }

// A shape with a coordinate that is not a finite number (NaN, or a number too large for a double
// such as 1E999) sends the mesher into an endless loop. Checks every vertex, the control points of
// spline and Bezier curves and surfaces, and a few points of every other curve and surface.
bool HasNonFiniteGeometry(const TopoDS_Shape& shape) {
    // The explorer visits a vertex once for each use in the shape, so shared ones are tested
    // again; that costs time but cannot change the answer.
    for (TopExp_Explorer e(shape, TopAbs_VERTEX); e.More(); e.Next())
        if (!Finite(BRep_Tool::Pnt(TopoDS::Vertex(e.Current())))) return true;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(e.Current()), first, last);
        // An edge can lack a 3D curve, as the collapsed edge at a sphere's pole does; there is
        // nothing to sample then.
        if (curve.IsNull()) continue;
        // Must come before the sampling below, which interpolates between these two parameters.
        if (!std::isfinite(first) || !std::isfinite(last)) return true;
        if (const Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(curve)) {
            // Kernel arrays count from 1, so the last pole is NbPoles() itself.
            for (int i = 1; i <= spline->NbPoles(); ++i)
                if (!Finite(spline->Pole(i))) return true;
        } else if (const Handle(Geom_BezierCurve) bezier = Handle(Geom_BezierCurve)::DownCast(curve)) {
            for (int i = 1; i <= bezier->NbPoles(); ++i)
                if (!Finite(bezier->Pole(i))) return true;
        }
        // Runs for splines too, since the loops above look at poles but not at weights or knots.
        // Five evenly spaced parameters include both ends: a range of 0 to 8 is sampled at 0, 2,
        // 4, 6 and 8.
        for (int k = 0; k <= 4; ++k)
            if (!Finite(curve->Value(first + (last - first) * k / 4.0))) return true;
    }
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        const TopoDS_Face& face = TopoDS::Face(e.Current());
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        if (surface.IsNull()) continue;
        if (const Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(surface)) {
            for (int i = 1; i <= spline->NbUPoles(); ++i)
                for (int j = 1; j <= spline->NbVPoles(); ++j)
                    if (!Finite(spline->Pole(i, j))) return true;
        } else if (const Handle(Geom_BezierSurface) bezier = Handle(Geom_BezierSurface)::DownCast(surface)) {
            for (int i = 1; i <= bezier->NbUPoles(); ++i)
                for (int j = 1; j <= bezier->NbVPoles(); ++j)
                    if (!Finite(bezier->Pole(i, j))) return true;
        }
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        // Takes the parameter rectangle of the face rather than of its surface, because a plane or
        // a cylinder is unbounded by itself and would fail the test below.
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) return true;
        // A grid of three by three points: u from 0 to 4 and v from 0 to 2 gives u = 0, 2, 4 and v
        // = 0, 1, 2. Points in a hole or outside the trimmed outline are tested as well.
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j)
                if (!Finite(surface->Value(u0 + (u1 - u0) * i / 2.0, v0 + (v1 - v0) * j / 2.0))) return true;
    }
    return false;
}

// The same test on the file's own numbers, before the transfer: the transfer itself can loop for
// ever over a curve with a NaN control point. Points, directions and vectors are checked.
bool ModelHasNonFiniteNumbers(const Handle(StepData_StepModel) & model) {
    if (model.IsNull()) return false;
    // Walks every entity of the file in the model's own numbering, which starts at 1, whether or
    // not a shape uses it. One bad point that nothing refers to is therefore enough to refuse the
    // file.
    for (int i = 1; i <= model->NbEntities(); ++i) {
        const Handle(Standard_Transient) entity = model->Value(i);
        if (const Handle(StepGeom_CartesianPoint) point = Handle(StepGeom_CartesianPoint)::DownCast(entity)) {
            for (int k = 1; k <= point->NbCoordinates(); ++k)
                if (!std::isfinite(point->CoordinatesValue(k))) return true;
        } else if (const Handle(StepGeom_Direction) direction = Handle(StepGeom_Direction)::DownCast(entity)) {
            for (int k = 1; k <= direction->NbDirectionRatios(); ++k)
                if (!std::isfinite(direction->DirectionRatiosValue(k))) return true;
        } else if (const Handle(StepGeom_Vector) vector = Handle(StepGeom_Vector)::DownCast(entity)) {
            // Only the length is tested here; the vector's direction is an entity of its own and
            // meets the branch above.
            if (!std::isfinite(vector->Magnitude())) return true;
        }
    }
    return false;
}

// The kernel's parser refuses a file that starts with a UTF-8 byte-order mark, which some editors
// write; such a file is read from just after the mark, through a stream.
bool ReadStepText(STEPControl_Reader& reader, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char start[3] = {};
    if (!file.read(start, 3) || std::memcmp(start, "\xEF\xBB\xBF", 3) != 0)
        return reader.ReadFile(path.c_str()) == IFSelect_RetDone;
    return reader.ReadStream(path.c_str(), file) == IFSelect_RetDone;
}

// Everything before the transfer: the file is a regular file, its text in proportion, parsed
// by the kernel, and its numbers finite.
Status ReadUpToTransfer(STEPControl_Reader& reader, const std::string& path, Progress* progress) {
    // Only a regular file is read: opening a pipe or a device could wait forever for data.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Error{kReadFailed};
    // A file whose instances and references are out of all proportion is refused before the
    // kernel's parser spends minutes and gigabytes on it.
    const Result<StepTextFigures> figures = ScanStepFile(path);
    if (!figures.ok()) return Error{kReadFailed};
    if (Status refused = StepFiguresProblem(figures.value()); !refused.ok()) return refused;
    if (Cancelled(progress)) return Error{kImportCancelledMessage};

    if (!RunGuarded([&] { return ReadStepText(reader, path); })) return Error{kReadFailed};
    bool badNumbers = true;
    RunGuarded([&] {
        badNumbers = ModelHasNonFiniteNumbers(reader.StepModel());
        return true;
    });
    if (badNumbers) return Error{kNonFinite};
    return {};
}

ModelLoadResult Failure(Status failure) {
    ModelLoadResult result;
    result.outcome = std::move(failure);
    return result;
}
ModelLoadResult Failure(const char* message) { return Failure(Error{message}); }

}  // namespace

Status StepFileProblemBeforeTransfer(const std::string& path) {
    STEPControl_Reader reader;
    return ReadUpToTransfer(reader, path, nullptr);
}

ModelLoadResult ReadStepFile(const std::string& path, const ImportOptions& options, Progress* progress) {
    const double linearDeflection = options.linearDeflection;
    const double angularDeflection = options.angularDeflection;
    // The reader's default session converts every length to millimetres.
    Report(progress, 0.0, "Reading STEP file...");
    STEPControl_Reader reader;
    if (Status refused = ReadUpToTransfer(reader, path, progress); !refused.ok()) return Failure(std::move(refused));

    Report(progress, 0.3, "Transferring shapes...");
    TopoDS_Shape shape;
    if (!RunGuarded([&] {
            ProgressRange range(progress, 0.3, 0.5);
            Handle(KernelProgressIndicator) indicator;
            reader.TransferRoots(KernelProgressRange(progress, indicator));
            if (Cancelled(progress)) return false;
            shape = reader.OneShape();
            return !shape.IsNull();
        }))
        return Failure(Cancelled(progress) ? kImportCancelledMessage : kNullShape);

    bool nonFinite = true;
    RunGuarded([&] {
        nonFinite = HasNonFiniteGeometry(shape);
        return true;
    });
    if (nonFinite) return Failure(kNonFinite);

    Report(progress, 0.5, "Meshing faces...");
    MeshData mesh;
    if (!RunGuarded([&] {
            ProgressRange range(progress, 0.5, 1.0);
            Handle(KernelProgressIndicator) indicator;
            IMeshTools_Parameters parameters;
            parameters.Deflection = linearDeflection;
            parameters.Angle = angularDeflection;
            parameters.Relative = false;
            parameters.InParallel = true;
            BRepMesh_IncrementalMesh mesher(shape, parameters, KernelProgressRange(progress, indicator));
            if (Cancelled(progress)) return false;
            AppendShapeTriangles(shape, mesh);
            return !mesh.positions.empty() && !mesh.indices.empty();
        }))
        return Failure(Cancelled(progress) ? kImportCancelledMessage : kNoTriangulation);

    ModelLoadResult result;
    result.shape = shape;
    result.hasShape = true;
    // A compound of loose faces or open shells is not a closed model; a solid whose surface has
    // no free edge is, also where four of its faces meet at one edge.
    result.isClosed = ClosureProblem(shape).ok();
    result.meshes.push_back(std::move(mesh));
    return result;
}
