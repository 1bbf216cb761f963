#include "mould/LocalBoolean.h"

#include <BOPTools_AlgoTools.hxx>
#include <BOPTools_AlgoTools3D.hxx>
#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <IntTools_Context.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <cmath>
#include <exception>
#include <memory>
#include <numeric>

namespace {

// A tool's box is grown by this much (mm) before faces are tested against it: a face the tool
// merely touches within the kernel's tolerances is near too.
constexpr double kNearMargin = 1e-4;
// Classifying a point: the kernel's tolerance for "on the boundary".
constexpr double kOnTolerance = 1e-7;
// The relative error the volume integrals of the replaced faces are taken to.
constexpr double kVolumeEps = 1e-9;

Handle(Geom_Curve) BasisOf(Handle(Geom_Curve) curve) {
    while (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve)) curve = trimmed->BasisCurve();
    return curve;
}

// The face's box. A flat face bounded by straight edges is boxed by its vertices (a pass over
// 50,000 facets would otherwise cost more than the whole cut); any other by the kernel.
Bnd_Box FaceBox(const TopoDS_Face& face) {
    Bnd_Box box;
    TopLoc_Location location;
    bool straight = !Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, location)).IsNull();
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More() && straight; e.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        double first = 0.0, last = 0.0;
        Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        straight = !curve.IsNull() && !Handle(Geom_Line)::DownCast(BasisOf(curve)).IsNull();
    }
    if (!straight) {
        BRepBndLib::Add(face, box, false);
        return box;
    }
    double tolerance = BRep_Tool::Tolerance(face);
    for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next()) {
        const TopoDS_Vertex& vertex = TopoDS::Vertex(v.Current());
        box.Add(BRep_Tool::Pnt(vertex));
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(vertex));
    }
    box.Enlarge(tolerance);
    return box;
}

// Whether a point is inside the half, by the parity of the half's faces a ray from it crosses.
// The kernel's solid classifier would first set up an intersector for each of the half's faces;
// here only the faces whose boxes the ray passes are looked at, each set up once.
class HalfRays {
public:
    HalfRays(const std::vector<TopoDS_Face>& faces, const std::vector<Bnd_Box>& boxes)
        : faces(faces), boxes(boxes), intersectors(faces.size()) {}

    // 1 inside, 0 outside, -1 when no ray could tell (the point lies on the half's boundary, or
    // every ray grazed an edge).
    int State(const gp_Pnt& p) {
        // Directions no face of a block or a mesh lies along by chance.
        static const gp_Dir kRays[] = {gp_Dir(0.8506508, 0.3090170, 0.4253254), gp_Dir(-0.3141593, 0.9045085, 0.2879385),
                                       gp_Dir(0.1591549, -0.4472136, 0.8803502), gp_Dir(-0.6180340, -0.5772157, -0.5336533)};
        for (const gp_Dir& direction : kRays) {
            const int state = Along(gp_Lin(p, direction));
            if (state != -2) return state;
        }
        return -1;
    }

private:
    // The parity along one ray; -2 when this ray cannot tell (it meets an edge or grazes a face),
    // -1 when the point lies on a face.
    int Along(const gp_Lin& ray) {
        int crossings = 0;
        for (size_t f = 0; f < faces.size(); ++f) {
            if (boxes[f].IsOut(ray)) continue;
            if (!intersectors[f]) intersectors[f] = std::make_unique<IntCurvesFace_Intersector>(faces[f], kOnTolerance);
            IntCurvesFace_Intersector& hits = *intersectors[f];
            hits.Perform(ray, -1e-6, 1e100);
            if (!hits.IsDone()) return -2;
            for (int i = 1; i <= hits.NbPnt(); ++i) {
                const double along = hits.WParameter(i);
                if (std::fabs(along) < 1e-6) return -1;
                if (along < 0.0) continue;
                if (hits.State(i) != TopAbs_IN || hits.Transition(i) == IntCurveSurface_Tangent) return -2;
                ++crossings;
            }
        }
        return crossings % 2;
    }

    const std::vector<TopoDS_Face>& faces;
    const std::vector<Bnd_Box>& boxes;
    std::vector<std::unique_ptr<IntCurvesFace_Intersector>> intersectors;
};

// Where a point is against each tool, one classifier per tool, made when first needed.
class ToolStates {
public:
    ToolStates(const std::vector<const TopoDS_Shape*>& tools, const std::vector<Bnd_Box>& boxes)
        : tools(tools), boxes(boxes), classifiers(tools.size()) {}
    TopAbs_State State(size_t t, const gp_Pnt& p) {
        if (boxes[t].IsOut(p)) return TopAbs_OUT;
        if (!classifiers[t]) classifiers[t] = std::make_unique<BRepClass3d_SolidClassifier>(*tools[t]);
        classifiers[t]->Perform(p, kOnTolerance);
        return classifiers[t]->State();
    }

private:
    const std::vector<const TopoDS_Shape*>& tools;
    const std::vector<Bnd_Box>& boxes;
    std::vector<std::unique_ptr<BRepClass3d_SolidClassifier>> classifiers;
};

// A face a split piece came from: the half's (tool -1) or a tool's, oriented as in its solid.
struct Origin {
    int tool = -1;
    TopoDS_Face face;
};

// The faces of a shape as they bound it (orientations composed down from the solid).
std::vector<TopoDS_Face> FacesOf(const TopoDS_Shape& shape) {
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) faces.push_back(TopoDS::Face(f.Current()));
    return faces;
}

int CountOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    int n = 0;
    for (TopExp_Explorer e(shape, kind); e.More(); e.Next()) ++n;
    return n;
}

// The volume integral over a set of faces (not closed) about `origin`: the kernel's own volume of
// a shape measures from a point of its choosing, so two sets of faces measured that way could not
// be subtracted. The faces removed and added bound the volume changed together, so the integral's
// error is least about a point among them.
double VolumeBoundedBy(const TopoDS_Shape& faces, const gp_Pnt& origin) {
    double volume = 0.0;
    for (TopExp_Explorer f(faces, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face& face = TopoDS::Face(f.Current());
        BRepGProp_Face surface;
        surface.Load(face);
        BRepGProp_Vinert integral;
        integral.SetLocation(origin);
        // Curved faces to the integral's own error bound (the fixed rule is off by about 1e-6 of a
        // cylinder patch's volume); the fixed rule is exact on flat faces with straight edges
        // and near enough on arcs in a plane, and much cheaper on a face of hundreds of edges.
        TopLoc_Location location;
        const bool flat = !Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, location)).IsNull();
        if (surface.NaturalRestriction()) {
            if (flat)
                integral.Perform(surface);
            else
                integral.Perform(surface, kVolumeEps);
        } else {
            BRepGProp_Domain domain;
            domain.Init(face);
            if (flat)
                integral.Perform(surface, domain);
            else
                integral.Perform(surface, domain, kVolumeEps);
        }
        volume += integral.Mass();
    }
    return volume;
}

// Every edge bounds exactly two of `faces`, which run it oppositely, and the faces hang together
// through their edges. 0 when so, else the reason.
const char* AssemblyProblem(const std::vector<TopoDS_Face>& faces) {
    struct Use {
        int face = 0;
        TopAbs_Orientation orientation = TopAbs_FORWARD;
        int count = 0;
    };
    NCollection_DataMap<TopoDS_Shape, Use, TopTools_ShapeMapHasher> uses(static_cast<int>(faces.size() * 2));
    std::vector<int> parent(faces.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](int f) {
        while (parent[f] != f) f = parent[f] = parent[parent[f]];
        return f;
    };
    for (size_t f = 0; f < faces.size(); ++f)
        for (TopExp_Explorer e(faces[f], TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            Use* use = uses.ChangeSeek(edge);
            if (!use) {
                uses.Bind(edge, Use{static_cast<int>(f), edge.Orientation(), 1});
                continue;
            }
            if (++use->count > 2 || use->orientation == edge.Orientation()) return localreason::kOpen;
            parent[root(use->face)] = root(static_cast<int>(f));
        }
    for (NCollection_DataMap<TopoDS_Shape, Use, TopTools_ShapeMapHasher>::Iterator it(uses); it.More(); it.Next())
        if (it.Value().count != 2) return localreason::kOpen;
    for (size_t f = 1; f < faces.size(); ++f)
        if (root(static_cast<int>(f)) != root(0)) return localreason::kPieces;
    return nullptr;
}

// Whether a tool is convex: every face flat, cylindrical or conical with the material inside it,
// and every vertex and sample point of every face inside each face's half-space, cylinder or cone.
// A flat face with straight edges whose corners are all inside a convex tool lies wholly inside it,
// and needs no intersecting (a sprue through the fan of facets round a mesh's pole).
bool ConvexTool(const TopoDS_Shape& tool) {
    if (CountOf(tool, TopAbs_SOLID) != 1 || CountOf(tool, TopAbs_SHELL) != 1) return false;
    Bnd_Box box;
    BRepBndLib::Add(tool, box, false);
    if (box.IsVoid()) return false;
    const double tolerance = 1e-7 + 1e-7 * box.CornerMin().Distance(box.CornerMax());
    std::vector<gp_Pnt> samples;
    for (TopExp_Explorer v(tool, TopAbs_VERTEX); v.More(); v.Next()) samples.push_back(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())));
    struct Bound {
        GeomAbs_SurfaceType type;
        gp_Pln plane;
        gp_Dir outward;
        gp_Cylinder cylinder;
        gp_Cone cone;
    };
    std::vector<Bound> bounds;
    for (const TopoDS_Face& face : FacesOf(tool)) {
        const BRepAdaptor_Surface surface(face);
        const GeomAbs_SurfaceType type = surface.GetType();
        if (type != GeomAbs_Plane && type != GeomAbs_Cylinder && type != GeomAbs_Cone) return false;
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        // A flat face lies within the hull of its edges; a round face is sampled over its
        // parameters too (a trimmed one then perhaps off the face, which only errs towards "not
        // convex").
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            if (BRep_Tool::Degenerated(TopoDS::Edge(e.Current()))) continue;  // a cone's apex: a vertex
            const BRepAdaptor_Curve edge(TopoDS::Edge(e.Current()));
            for (int i = 0; i <= 8; ++i)
                samples.push_back(edge.Value(edge.FirstParameter() + (edge.LastParameter() - edge.FirstParameter()) * i / 8));
        }
        if (type != GeomAbs_Plane)
            for (int i = 0; i <= 4; ++i)
                for (int j = 0; j <= 4; ++j) samples.push_back(surface.Value(u0 + (u1 - u0) * i / 4, v0 + (v1 - v0) * j / 4));
        // The outward normal in the middle of the face, and the material inside a round face.
        gp_Pnt middle;
        gp_Vec du, dv;
        surface.D1((u0 + u1) / 2, (v0 + v1) / 2, middle, du, dv);
        gp_Vec normal = du.Crossed(dv);
        if (normal.Magnitude() < 1e-12) return false;
        if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
        Bound bound{type, {}, gp_Dir(normal), {}, {}};
        if (type == GeomAbs_Plane) {
            bound.plane = gp_Pln(middle, bound.outward);
        } else {
            const gp_Ax1 axis = type == GeomAbs_Cylinder ? surface.Cylinder().Axis() : surface.Cone().Axis();
            const gp_Vec along(axis.Direction());
            gp_Vec radial(axis.Location(), middle);
            radial -= along * radial.Dot(along);
            if (radial.Dot(normal) <= 0.0) return false;  // hollow: the material outside the surface
            if (type == GeomAbs_Cylinder) bound.cylinder = surface.Cylinder();
            else bound.cone = surface.Cone();
        }
        bounds.push_back(bound);
    }
    for (const Bound& bound : bounds)
        for (const gp_Pnt& p : samples) {
            if (bound.type == GeomAbs_Plane) {
                if (gp_Vec(bound.plane.Location(), p).Dot(gp_Vec(bound.outward)) > tolerance) return false;
                continue;
            }
            const gp_Ax1 axis = bound.type == GeomAbs_Cylinder ? bound.cylinder.Axis() : bound.cone.Axis();
            const gp_Vec offset(axis.Location(), p);
            const double h = offset.Dot(gp_Vec(axis.Direction()));
            const double distance = (offset - gp_Vec(axis.Direction()) * h).Magnitude();
            const double radius = bound.type == GeomAbs_Cylinder
                                      ? bound.cylinder.Radius()
                                      : bound.cone.RefRadius() + h * std::tan(bound.cone.SemiAngle());
            if (radius < -tolerance || distance > radius + tolerance) return false;
        }
    return true;
}

// Whether the face is flat and bounded by straight edges only.
bool FlatAndStraight(const TopoDS_Face& face) {
    TopLoc_Location location;
    if (Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, location)).IsNull()) return false;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
        double first = 0.0, last = 0.0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(e.Current()), first, last);
        if (curve.IsNull() || Handle(Geom_Line)::DownCast(BasisOf(curve)).IsNull()) return false;
    }
    return true;
}

// One local boolean, step by step. Each step answers null when it went well, or the reason the
// local boolean cannot be made (the caller then asks the kernel for the whole half).
class LocalRun {
public:
    LocalRun(const TopoDS_Shape& half, const std::vector<const TopoDS_Shape*>& tools, bool fuse,
             LocalBooleanResult& result)
        : tools(tools), fuse(fuse), result(result), faces(FacesOf(half)) {
        builder.MakeCompound(nearFaces);
        builder.MakeCompound(keptFaces);
        builder.MakeCompound(newFaces);
    }

    // Marks the half's faces whose boxes meet a tool's (grown) box.
    const char* FindNearFaces(double maxNearShare) {
        result.halfFaces = static_cast<int>(faces.size());
        std::vector<Bnd_Box> nearBoxes;
        for (const TopoDS_Shape* tool : tools) {
            Bnd_Box box;
            BRepBndLib::Add(*tool, box, false);
            toolBoxes.push_back(box);
            box.Enlarge(kNearMargin);
            nearBoxes.push_back(box);
        }
        faceBoxes.resize(faces.size());
        near.assign(faces.size(), 0);
        int nearCount = 0;
        for (size_t f = 0; f < faces.size(); ++f) {
            faceBoxes[f] = FaceBox(faces[f]);
            for (const Bnd_Box& box : nearBoxes)
                if (!box.IsOut(faceBoxes[f])) {
                    near[f] = 1;
                    ++nearCount;
                    break;
                }
        }
        result.nearFaces = nearCount;
        if (nearCount == 0) return localreason::kNothingNear;
        if (nearCount > maxNearShare * static_cast<double>(faces.size())) return localreason::kMostFacesNear;
        inTool = std::make_unique<ToolStates>(tools, toolBoxes);
        return nullptr;
    }

    // Near faces wholly inside a convex tool (marked 2) are gone from the half, by a cut or a fuse
    // alike: left out of the split. Should one not be, the pieces round it would leave an edge open
    // and the assembly fail.
    void DropFacesInsideConvexTools() {
        std::vector<char> convex(tools.size(), 0);
        for (size_t t = 0; t < tools.size(); ++t) convex[t] = ConvexTool(*tools[t]) ? 1 : 0;
        for (size_t f = 0; f < faces.size(); ++f) {
            if (!near[f] || !FlatAndStraight(faces[f])) continue;
            for (size_t t = 0; t < tools.size() && near[f] == 1; ++t) {
                if (!convex[t] || toolBoxes[t].IsOut(faceBoxes[f])) continue;
                bool inside = true;
                for (TopExp_Explorer v(faces[f], TopAbs_VERTEX); v.More() && inside; v.Next())
                    inside = inTool->State(t, BRep_Tool::Pnt(TopoDS::Vertex(v.Current()))) == TopAbs_IN;
                if (inside) {
                    near[f] = 2;
                    ++result.insideTools;
                }
            }
        }
    }

    // The general fuse of the near faces with the tools' faces: every face split where another meets
    // it, the pieces sharing their new edges.
    const char* Split() {
        TopoDS_Compound splitFaces;
        builder.MakeCompound(splitFaces);
        for (size_t f = 0; f < faces.size(); ++f) {
            if (near[f]) builder.Add(nearFaces, faces[f]);
            if (near[f] == 1) {
                builder.Add(splitFaces, faces[f]);
                origins.push_back({-1, faces[f]});
            }
        }
        TopTools_ListOfShape arguments;
        arguments.Append(splitFaces);
        for (size_t t = 0; t < tools.size(); ++t) {
            TopoDS_Compound toolFaces;
            builder.MakeCompound(toolFaces);
            for (const TopoDS_Face& face : FacesOf(*tools[t])) {
                builder.Add(toolFaces, face);
                origins.push_back({static_cast<int>(t), face});
            }
            arguments.Append(toolFaces);
        }
        split.SetArguments(arguments);
        split.SetNonDestructive(true);
        split.SetRunParallel(tools.size() >= 8);
        split.Build();
        if (!split.IsDone() || split.HasErrors()) return localreason::kKernel;
        CollectPieces();
        return nullptr;
    }

    // Keeps or drops every piece by where a point inside it lies.
    const char* ChoosePieces() {
        inHalf = std::make_unique<HalfRays>(faces, faceBoxes);
        for (int i = 1; i <= pieces.Extent(); ++i)
            if (const char* problem = ChoosePiece(TopoDS::Face(pieces.FindKey(i)), pieces.FindFromIndex(i)))
                return problem;
        return nullptr;
    }

    // The far faces and the kept pieces as one checked solid, with its volume.
    const char* Assemble(double halfVolume) {
        std::vector<TopoDS_Face> assembled;
        assembled.reserve(faces.size() + kept.size());
        for (size_t f = 0; f < faces.size(); ++f)
            if (!near[f]) assembled.push_back(faces[f]);
        assembled.insert(assembled.end(), kept.begin(), kept.end());
        if (assembled.empty()) return localreason::kPieces;
        if (const char* problem = AssemblyProblem(assembled)) return problem;
        if (anyNew && !BRepCheck_Analyzer(newFaces, true, true).IsValid()) return localreason::kInvalidFaces;

        TopoDS_Shell shell;
        builder.MakeShell(shell);
        for (const TopoDS_Face& face : assembled) builder.Add(shell, face);
        shell.Closed(true);
        TopoDS_Solid solid;
        builder.MakeSolid(solid);
        builder.Add(solid, shell);
        result.shape = solid;
        Bnd_Box reach;
        for (const Bnd_Box& box : toolBoxes) reach.Add(box);
        const gp_Pnt middle = reach.IsVoid() ? gp_Pnt() : gp_Pnt((reach.CornerMin().XYZ() + reach.CornerMax().XYZ()) / 2.0);
        result.volume = halfVolume - VolumeBoundedBy(nearFaces, middle) + VolumeBoundedBy(keptFaces, middle);
        return nullptr;
    }

private:
    // Each piece with the faces it came from: a piece of a half face and a tool face lying on each
    // other is one piece with two origins.
    void CollectPieces() {
        for (size_t o = 0; o < origins.size(); ++o) {
            const TopTools_ListOfShape& images = split.Modified(origins[o].face);
            const auto add = [&](const TopoDS_Shape& piece) {
                if (std::vector<int>* from = pieces.ChangeSeek(piece))
                    from->push_back(static_cast<int>(o));
                else
                    pieces.Add(piece, {static_cast<int>(o)});
            };
            if (images.IsEmpty()) {
                if (!split.IsDeleted(origins[o].face)) add(origins[o].face);
            } else {
                for (TopTools_ListOfShape::Iterator it(images); it.More(); it.Next()) add(it.Value());
            }
        }
    }

    const char* ChoosePiece(const TopoDS_Face& piece, const std::vector<int>& from) {
        gp_Pnt2d uv;
        gp_Pnt p;
        if (BOPTools_AlgoTools3D::PointInFace(piece, p, uv, context) != 0) return localreason::kUnclassified;
        int halfOrigin = -1, toolOrigins = 0;
        for (int o : from) {
            if (origins[static_cast<size_t>(o)].tool < 0) {
                if (halfOrigin >= 0) return localreason::kCoincident;
                halfOrigin = o;
            } else {
                ++toolOrigins;
            }
        }
        if (toolOrigins > 2 || (halfOrigin >= 0 && toolOrigins > 1)) return localreason::kCoincident;
        if (halfOrigin >= 0 && toolOrigins == 0) return ChooseHalfPiece(piece, p, OriginAt(halfOrigin));
        if (halfOrigin >= 0)
            return ChooseHalfOnTool(piece, p, OriginAt(halfOrigin),
                                    OriginAt(from[0] == halfOrigin ? from[1] : from[0]));
        return ChooseToolPiece(piece, p, OriginAt(from[0]), toolOrigins == 2 ? &OriginAt(from[1]) : nullptr);
    }

    // A piece of the half's boundary: it stays where no tool covers it.
    const char* ChooseHalfPiece(const TopoDS_Face& piece, const gp_Pnt& p, const Origin& h) {
        const int outside = OutsideTools(p, -1, -1);
        if (outside < 0) return localreason::kUnclassified;
        if (outside == 1) Keep(OrientedAs(piece, h), -1, !piece.IsSame(h.face));
        return nullptr;
    }

    // A tool's face lying on a half face. Facing the same way, the tool fills the half there: a cut
    // removes the face, a fuse keeps it. Facing each other, the tool lies outside against it: a cut
    // keeps it, a fuse joins the two there.
    const char* ChooseHalfOnTool(const TopoDS_Face& piece, const gp_Pnt& p, const Origin& h, const Origin& t) {
        const TopoDS_Face asHalf = OrientedAs(piece, h);
        const bool sameWay = asHalf.Orientation() == OrientedAs(piece, t).Orientation();
        if (sameWay != fuse) return nullptr;
        const int outside = OutsideTools(p, t.tool, -1);
        if (outside < 0) return localreason::kUnclassified;
        if (outside == 1) Keep(asHalf, fuse ? t.tool : -1, true);
        return nullptr;
    }

    // A piece of a tool's face (`u`: a second tool's face lying on it). A cut keeps the tool's faces
    // inside the half, turned to face into the cavity; a fuse keeps those outside it as they are.
    const char* ChooseToolPiece(const TopoDS_Face& piece, const gp_Pnt& p, const Origin& t, const Origin* u) {
        int other = -1;
        if (u) {
            // Two tools' faces on each other: facing each other they are inside the two tools
            // together and bound nothing; facing the same way, one face bounds both.
            if (OrientedAs(piece, t).Orientation() != OrientedAs(piece, *u).Orientation()) return nullptr;
            other = u->tool;
        }
        const int outside = OutsideTools(p, t.tool, other);
        if (outside < 0) return localreason::kUnclassified;
        if (outside == 0) return nullptr;
        const int state = inHalf->State(p);
        if (state < 0) return localreason::kUnclassified;
        if ((state == 1) != fuse) {
            const TopoDS_Face asTool = OrientedAs(piece, t);
            Keep(fuse ? asTool : TopoDS::Face(asTool.Reversed()), t.tool, true);
            if (other >= 0) result.toolKept[static_cast<size_t>(other)] = 1;
        }
        return nullptr;
    }

    const Origin& OriginAt(int o) const { return origins[static_cast<size_t>(o)]; }

    // The piece turned as it bounds the solid its origin bounds.
    TopoDS_Face OrientedAs(const TopoDS_Face& piece, const Origin& origin) {
        return BOPTools_AlgoTools::IsSplitToReverse(piece, origin.face, context) ? TopoDS::Face(piece.Reversed())
                                                                                  : piece;
    }

    // Whether the point is outside every tool but `except` (and `except2`); -1 when not sure.
    int OutsideTools(const gp_Pnt& p, int except, int except2) {
        for (size_t t = 0; t < tools.size(); ++t) {
            if (static_cast<int>(t) == except || static_cast<int>(t) == except2) continue;
            const TopAbs_State state = inTool->State(t, p);
            if (state == TopAbs_IN) return 0;
            if (state != TopAbs_OUT) return -1;
        }
        return 1;
    }

    void Keep(const TopoDS_Face& face, int tool, bool isNew) {
        kept.push_back(face);
        builder.Add(keptFaces, face);
        if (tool >= 0) result.toolKept[static_cast<size_t>(tool)] = 1;
        if (isNew) {
            builder.Add(newFaces, face);
            anyNew = true;
        }
    }

    const std::vector<const TopoDS_Shape*>& tools;
    const bool fuse;
    LocalBooleanResult& result;
    const std::vector<TopoDS_Face> faces;
    std::vector<Bnd_Box> toolBoxes, faceBoxes;
    std::vector<char> near;  // per half face: 0 far, 1 near, 2 inside a convex tool
    std::unique_ptr<ToolStates> inTool;
    std::unique_ptr<HalfRays> inHalf;
    BRep_Builder builder;
    TopoDS_Compound nearFaces, keptFaces, newFaces;
    std::vector<Origin> origins;
    BRepAlgoAPI_BuilderAlgo split;
    NCollection_IndexedDataMap<TopoDS_Shape, std::vector<int>, TopTools_ShapeMapHasher> pieces;
    Handle(IntTools_Context) context = new IntTools_Context;
    std::vector<TopoDS_Face> kept;
    bool anyNew = false;
};

}  // namespace

LocalBooleanResult LocalBoolean(const TopoDS_Shape& half, double halfVolume, const std::vector<const TopoDS_Shape*>& tools,
                                bool fuse, double maxNearShare) {
    LocalBooleanResult result;
    result.toolKept.assign(tools.size(), 0);
    const auto fail = [&](const char* reason) {
        result.shape.Nullify();
        result.reason = reason;
        return result;
    };
    try {
        if (half.IsNull() || CountOf(half, TopAbs_SOLID) != 1 || CountOf(half, TopAbs_SHELL) != 1)
            return fail(localreason::kNotOneSolid);
        LocalRun run(half, tools, fuse, result);
        if (const char* problem = run.FindNearFaces(maxNearShare)) return fail(problem);
        run.DropFacesInsideConvexTools();
        if (const char* problem = run.Split()) return fail(problem);
        if (const char* problem = run.ChoosePieces()) return fail(problem);
        if (const char* problem = run.Assemble(halfVolume)) return fail(problem);
        return result;
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    }
    return fail(localreason::kKernel);
}
