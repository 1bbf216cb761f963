/*
 * Counts the solids, shells and stray surfaces of a cut mould half and, when that census is not
 * sound, explains which tools caused it. The census and the half it was taken from go together
 * into the diagnosis, which samples points on the faces of sealed cavities and loose pieces and
 * matches them to tool surfaces by distance. Matches travel between the helpers as indices into
 * one tools vector, so its order must not change on the way. A separate check validates only the
 * faces a cut has changed. The last functions look at a part instead, grouping its solids into
 * touching bodies.
 */
#include "mould/Soundness.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepClass3d.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <exception>
#include <map>
#include <numeric>
#include <set>

#include "mould/PlaceShape.h"

namespace {

// Faces this close to a tool's surface came from that tool (mm); cuts keep faces on their tool's
// surface to within the kernel's tolerances.
constexpr double kOnToolSurface = 1e-3;
// Faces of one cavity or piece sampled to find its tools: enough to catch every tool that bounds
// a cavity of a few features, few enough to stay quick on a part's thousands of faces.
constexpr int kSampledFaces = 64;

std::vector<TopoDS_Shape> SolidsOf(const TopoDS_Shape& shape) {
    std::vector<TopoDS_Shape> solids;
    // The explorer visits occurrences, so a solid placed twice in a compound is listed twice.
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) solids.push_back(it.Current());
    return solids;
}

std::vector<TopoDS_Shape> ShellsOf(const TopoDS_Shape& solid) {
    std::vector<TopoDS_Shape> shells;
    // Only direct children are looked at, which passes over edges or vertices held loose in the
    // solid and leaves a list that can be counted as shells.
    for (TopoDS_Iterator it(solid); it.More(); it.Next())
        if (it.Value().ShapeType() == TopAbs_SHELL) shells.push_back(it.Value());
    return shells;
}

Bnd_Box BoxOf(const TopoDS_Shape& shape) {
    Bnd_Box box;
    // The last argument turns triangulation off: the box comes from the geometry, whether or not
    // the shape has been meshed before.
    BRepBndLib::Add(shape, box, false);
    return box;
}

// A point inside each of up to kSampledFaces faces of `shape` (the centroid of a triangle of the
// face's mesh; the face is meshed coarsely when it has none).
std::vector<gp_Pnt> FacePoints(const TopoDS_Shape& shape) {
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) faces.push_back(TopoDS::Face(it.Current()));
    // The stride spreads the samples over the whole face list instead of taking its beginning.
    // With 640 faces it is 10, so faces 0, 10, 20 up to 630 are sampled; with fewer than 64 the
    // maximum keeps it at 1, as a stride of 0 would never end the loop.
    const size_t step = std::max<size_t>(1, faces.size() / kSampledFaces);
    std::vector<gp_Pnt> points;
    for (size_t f = 0; f < faces.size(); f += step) {
        const TopoDS_Face& face = faces[f];
        TopLoc_Location location;
        Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        if (mesh.IsNull()) {
            // The mesher stores its result in the face itself, which is why the same query is
            // repeated afterwards to fetch it.
            BRepMesh_IncrementalMesh mesher(face, 0.5, false, 0.5, false);
            mesh = BRep_Tool::Triangulation(face, location);
        }
        // A face that could not be meshed gives no point and is passed over, so the result can be
        // shorter than the sample, or empty.
        if (mesh.IsNull() || mesh->NbTriangles() < 1) continue;
        int a, b, c;
        // Triangles and nodes are numbered from 1 in the kernel. The nodes are in the face's own
        // coordinates, so the centroid needs the face's location applied before it can be compared
        // with a tool.
        mesh->Triangle(1).Get(a, b, c);
        const gp_XYZ centre = (mesh->Node(a).XYZ() + mesh->Node(b).XYZ() + mesh->Node(c).XYZ()) / 3.0;
        points.push_back(gp_Pnt(centre).Transformed(location.Transformation()));
    }
    return points;
}

bool OnTool(const gp_Pnt& p, const NamedTool& tool) {
    if (tool.shape.IsNull() || tool.box.IsVoid()) return false;
    // The box test is cheap and rules out distant tools before the exact distance is computed. The
    // box is enlarged by the same tolerance as the distance test, otherwise a point just outside
    // the tool but within tolerance would be lost here.
    Bnd_Box near = tool.box;
    near.Enlarge(kOnToolSurface);
    if (near.IsOut(p)) return false;
    try {
        BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(p).Vertex(), tool.shape);
        return distance.IsDone() && distance.Value() <= kOnToolSurface;
    } catch (const Standard_Failure&) {
        // A distance the kernel cannot compute counts as no match, so one awkward tool does not
        // stop the search through the others.
        return false;
    }
}

// The indices of the tools whose surfaces bound `region` (a shell or a solid).
std::set<size_t> ToolsBounding(const TopoDS_Shape& region, const std::vector<NamedTool>& tools) {
    // Each point is tried against the tools not found yet, which saves repeating the costly
    // distance test. A point may match several tools, for instance where their surfaces coincide,
    // and all of them are kept.
    std::set<size_t> found;
    for (const gp_Pnt& p : FacePoints(region))
        for (size_t t = 0; t < tools.size(); ++t)
            if (!found.count(t) && OnTool(p, tools[t])) found.insert(t);
    return found;
}

// "ejector 2, 3 and 4", "object 1": numbers of one kind, in order.
std::string Listed(const std::string& kind, const std::vector<int>& numbers) {
    std::string text = kind;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] == 0) continue;
        text += (i == 0 ? " " : (i + 1 == numbers.size() ? " and " : ", ")) + std::to_string(numbers[i]);
    }
    return text;
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Per kind, the numbers of the tools found, in the order kinds are cut.
std::map<std::string, std::vector<int>> ByKind(const std::set<size_t>& found, const std::vector<NamedTool>& tools) {
    // The map sorts its keys, so kinds come out alphabetically, "ejector" before "object" before
    // "sprue", whatever the order of the tools. Several tools can share a kind and number; the
    // search below keeps such a number once.
    std::map<std::string, std::vector<int>> kinds;
    for (size_t t : found) {
        std::vector<int>& numbers = kinds[tools[t].kind];
        if (std::find(numbers.begin(), numbers.end(), tools[t].number) == numbers.end())
            numbers.push_back(tools[t].number);
    }
    // Tool indices follow the tools vector and not the numbers, so the numbers are sorted here to
    // read in ascending order.
    for (auto& entry : kinds) std::sort(entry.second.begin(), entry.second.end());
    return kinds;
}

// What the machinist would see, per kind of tool that bounds a sealed cavity.
std::string VoidCause(const std::string& kind, const std::vector<int>& numbers, const std::vector<int>& bodies) {
    const bool many = numbers.size() > 1;
    if (kind == "ejector") return Listed(kind, numbers) + (many ? " reach" : " reaches") + " neither a part nor the back face";
    if (kind == "object") {
        std::string text;
        for (size_t i = 0; i < numbers.size(); ++i) {
            const int n = numbers[i];
            // `bodies` is indexed by object number minus one. With bodies {1, 3}, object 2 reads 3
            // and is reported as three bodies that do not touch; object 5 is out of range, reads 0
            // and gets the general wording.
            const int count = n >= 1 && static_cast<size_t>(n) <= bodies.size() ? bodies[static_cast<size_t>(n - 1)] : 0;
            if (!text.empty()) text += "; ";
            text += "object " + std::to_string(n) +
                    (count > 1 ? " is made of " + std::to_string(count) + " bodies that do not touch"
                               : " reaches neither the parting plane nor the outside of the block");
        }
        return text;
    }
    if (kind == "sprue") return "the sprue ends inside the steel";
    return Listed(kind, numbers) + (many ? " lie" : " lies") + " inside the steel without reaching a part or the parting plane";
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : (i + 1 == parts.size() ? " and " : ", ")) + parts[i];
    return text;
}

}  // namespace

SolidCensus TakeCensus(const TopoDS_Shape& shape, bool checkValidity) {
    SolidCensus census;
    // A null shape returns the census with its default values, and no validity check is run on it.
    if (shape.IsNull()) return census;
    for (const TopoDS_Shape& solid : SolidsOf(shape)) {
        ++census.solids;
        const int shells = static_cast<int>(ShellsOf(solid).size());
        census.shells += shells;
        // One shell of a solid is its outside and each further one encloses a cavity: a solid with
        // 3 shells adds 2 voids. The maximum stops a solid without shells from subtracting one.
        census.sealedVoids += std::max(0, shells - 1);
    }
    // The third argument makes the explorer skip what lies inside that type. The first loop
    // therefore counts shells outside solids, the second faces outside shells, and both go into
    // the same figure.
    for (TopExp_Explorer it(shape, TopAbs_SHELL, TopAbs_SOLID); it.More(); it.Next()) ++census.looseShells;
    for (TopExp_Explorer it(shape, TopAbs_FACE, TopAbs_SHELL); it.More(); it.Next()) ++census.looseShells;
    // Without this request `valid` keeps its default, so it then says nothing about the geometry.
    if (checkValidity) {
        try {
            census.valid = BRepCheck_Analyzer(shape, true, true).IsValid();  // the faces checked on all cores
        } catch (const Standard_Failure&) {
            census.valid = false;
        }
    }
    return census;
}

bool ChangedFacesValid(const TopoDS_Shape& before, const TopoDS_Shape& result) {
    if (result.IsNull()) return false;
    // The map compares faces by their underlying shape and location and ignores orientation, so a
    // face the cut left alone is recognised even when reversed. Such faces are not checked again:
    // the answer relies on `before` having been valid. With a null `before` the map is empty and
    // every face is checked.
    TopTools_IndexedMapOfShape kept;
    if (!before.IsNull()) TopExp::MapShapes(before, TopAbs_FACE, kept);
    BRep_Builder builder;
    TopoDS_Compound changed;
    // The new faces are gathered into one compound so that a single analyzer run can check them in
    // parallel.
    builder.MakeCompound(changed);
    bool any = false;
    for (TopExp_Explorer face(result, TopAbs_FACE); face.More(); face.Next())
        if (!kept.Contains(face.Current())) {
            builder.Add(changed, face.Current());
            any = true;
        }
    try {
        if (any && !BRepCheck_Analyzer(changed, true, true).IsValid()) return false;
        // How the shells close is topology alone, cheap against the faces' geometry: checked whole.
        for (TopExp_Explorer shell(result, TopAbs_SHELL); shell.More(); shell.Next()) {
            BRepCheck_Shell check(TopoDS::Shell(shell.Current()));
            if (check.Closed() != BRepCheck_NoError || check.Orientation() != BRepCheck_NoError) return false;
        }
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

NamedTool MakeNamedTool(const std::string& kind, int number, const TopoDS_Shape& shape) {
    NamedTool tool{kind, number, shape, {}};
    // The box is computed once here because it is tested against many sample points. A null shape
    // leaves it void, and such a tool never matches a point.
    if (!shape.IsNull()) tool.box = BoxOf(shape);
    return tool;
}

namespace {

// A problem named after the first tool found, when any.
void AddProblem(std::vector<SoundnessProblem>& problems, const std::vector<NamedTool>& tools, const std::string& text,
                const std::set<size_t>& found) {
    SoundnessProblem problem{text, {}, 0};
    if (!found.empty()) {
        // The set is ordered, so its first element is the tool that comes earliest in the tools
        // vector. When nothing was found the number stays 0 and the kind stays empty.
        problem.kind = tools[*found.begin()].kind;
        problem.number = tools[*found.begin()].number;
    }
    problems.push_back(problem);
}

// The largest solid is the half; every other one is steel that came loose.
size_t LargestSolid(const std::vector<TopoDS_Shape>& solids) {
    std::vector<double> volumes;
    // Volumes are compared by magnitude, so their sign plays no part. Among equal volumes the
    // first solid wins.
    for (const TopoDS_Shape& s : solids) volumes.push_back(std::fabs(ShapeVolume(s)));
    return static_cast<size_t>(std::max_element(volumes.begin(), volumes.end()) - volumes.begin());
}

// The inner shells of the solids, each a sealed cavity, with the tools that bound them.
void SealedVoidsProblem(const std::string& halfName, const std::vector<TopoDS_Shape>& solids,
                        const std::vector<NamedTool>& tools, const std::vector<int>& bodies,
                        std::vector<SoundnessProblem>& problems) {
    std::set<size_t> voidTools;
    std::vector<TopoDS_Shape> voids;
    for (const TopoDS_Shape& solid : solids) {
        const std::vector<TopoDS_Shape> shells = ShellsOf(solid);
        if (shells.size() < 2) continue;
        // The position of a shell in the solid does not tell which one is outside, so the kernel
        // is asked. Whatever is not that shell is a cavity.
        const TopoDS_Shell outer = BRepClass3d::OuterShell(TopoDS::Solid(solid));
        for (const TopoDS_Shape& shell : shells)
            if (!shell.IsSame(outer)) voids.push_back(shell);
    }
    for (const TopoDS_Shape& shell : voids) {
        const std::set<size_t> found = ToolsBounding(shell, tools);
        // The tools of all cavities are merged, because the half gets one message for all of them:
        // two cavities bounded by ejector 2 and ejector 3 are explained together as "ejector 2 and
        // 3".
        voidTools.insert(found.begin(), found.end());
    }
    if (voids.empty()) return;
    std::vector<std::string> causes;
    for (const auto& [kind, numbers] : ByKind(voidTools, tools)) causes.push_back(VoidCause(kind, numbers, bodies));
    const int n = static_cast<int>(voids.size());
    std::string text = halfName + " would contain " + Plural(n, "sealed cavity", "sealed cavities");
    text += causes.empty() ? " that no part or feature could be traced to" : ": " + Joined(causes);
    text += ". A cavity with no opening can neither be machined nor filled: move the parts or features named "
            "so that each cavity reaches a part, the parting plane or the outside, and generate again.";
    AddProblem(problems, tools, text, voidTools);
}

// Every solid but the main one is a loose piece, with the tools that cut it off.
void LoosePiecesProblem(const std::string& halfName, const std::vector<TopoDS_Shape>& solids, size_t main,
                        const std::vector<NamedTool>& tools, std::vector<SoundnessProblem>& problems) {
    if (solids.size() <= 1) return;
    std::set<size_t> pieceTools;
    for (size_t s = 0; s < solids.size(); ++s) {
        if (s == main) continue;
        const std::set<size_t> found = ToolsBounding(solids[s], tools);
        pieceTools.insert(found.begin(), found.end());
    }
    std::vector<std::string> names;
    for (const auto& [kind, numbers] : ByKind(pieceTools, tools)) names.push_back(Listed(kind, numbers));
    // The number includes the main solid: a half with 3 solids comes apart into 3 pieces, of which
    // two are loose.
    std::string text = halfName + " would come apart into " + std::to_string(solids.size()) + " pieces";
    text += names.empty() ? "" : ": the steel cut off by " + Joined(names) + " would come loose";
    text += ". Seat the parts on the parting plane (Arrange does) or move them so that the parting plane meets "
            "each at its rim, and generate again.";
    AddProblem(problems, tools, text, pieceTools);
}

// Surfaces left outside the solid, and a result the kernel's check finds invalid (said on its
// own, or added to the last problem).
void SurfaceAndValidityProblems(const std::string& halfName, const SolidCensus& census,
                                const std::vector<NamedTool>& tools, std::vector<SoundnessProblem>& problems) {
    if (census.looseShells > 0)
        AddProblem(problems, tools,
                   halfName + " has " + Plural(census.looseShells, "surface", "surfaces") +
                       " left outside its solid after the cuts, so it is no closed block of steel. Move the parts or "
                       "features slightly apart from one another and generate again.",
                   {});
    // This reads what the earlier checks added, so it has to come last. An invalid half with a
    // known problem gets a remark on the latest one, and a message of its own only when there is
    // none.
    if (!census.valid && problems.empty())
        AddProblem(problems, tools,
                   halfName + " is not a valid solid after the cuts (the modelling kernel's check fails), so it "
                              "cannot be machined or exported as it is. Move the parts or features slightly apart "
                              "from one another and generate again.",
                   {});
    else if (!census.valid)
        problems.back().text += " (The result is also not a valid solid by the modelling kernel's check.)";
}

}  // namespace

std::vector<SoundnessProblem> SoundnessProblems(const std::string& halfName, const TopoDS_Shape& half,
                                           const SolidCensus& census, const std::vector<NamedTool>& tools,
                                           const std::vector<int>& bodies) {
    std::vector<SoundnessProblem> problems;
    // Everything below is paid for only when the census is unsound. The census must have been
    // taken from this same `half`, since the messages mix its counts with the solids found here.
    if (census.Sound()) return problems;
    const std::vector<TopoDS_Shape> solids = SolidsOf(half);
    if (solids.empty()) {
        AddProblem(problems, tools,
                   halfName + " has no solid left after the cuts, so there is nothing to machine. Check that the "
                              "parts and features lie inside the mould block and generate again.",
                   {});
        return problems;
    }
    // Tracing causes can make the kernel throw on a damaged half. Problems added before that are
    // kept, and the surface and validity checks still run, as they need only the census.
    try {
        const size_t main = LargestSolid(solids);
        SealedVoidsProblem(halfName, solids, tools, bodies, problems);
        LoosePiecesProblem(halfName, solids, main, tools, problems);
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    }
    SurfaceAndValidityProblems(halfName, census, tools, problems);
    return problems;
}

namespace {

// The solids of `part` grouped into bodies that touch one another, each as its box.
std::vector<Bnd_Box> BodyBoxes(const TopoDS_Shape& part) {
    const std::vector<TopoDS_Shape> solids = SolidsOf(part);
    // Each solid starts as its own group, and `group[i]` leads towards the representative of the
    // group. The lookup shortens the chain as it walks, so later lookups take fewer steps.
    std::vector<size_t> group(solids.size());
    std::iota(group.begin(), group.end(), size_t{0});
    auto root = [&](size_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    std::vector<Bnd_Box> boxes;
    for (const TopoDS_Shape& s : solids) boxes.push_back(BoxOf(s));
    for (size_t i = 0; i < solids.size(); ++i)
        for (size_t j = i + 1; j < solids.size(); ++j) {
            // Pairs already in one group, perhaps through a third solid, need no distance test,
            // which is the costly step here.
            if (root(i) == root(j)) continue;
            Bnd_Box a = boxes[i];
            a.Enlarge(kOnToolSurface);
            if (a.IsOut(boxes[j])) continue;
            bool touch = false;
            try {
                BRepExtrema_DistShapeShape distance(solids[i], solids[j]);
                // One inside the other counts as touching: the distance of solids is 0 then.
                touch = distance.IsDone() && distance.Value() <= kOnToolSurface;
            } catch (const Standard_Failure&) {
            }
            // Joining the representatives makes touching transitive: if A touches B and B touches
            // C, all three are one body although A and C lie apart.
            if (touch) group[root(i)] = root(j);
        }
    // Boxes are added up per representative, so a body's box spans all its solids.
    std::map<size_t, Bnd_Box> merged;
    for (size_t i = 0; i < solids.size(); ++i) merged[root(i)].Add(boxes[i]);
    std::vector<Bnd_Box> bodies;
    for (const auto& entry : merged) bodies.push_back(entry.second);
    return bodies;
}

}  // namespace

int BodyCount(const TopoDS_Shape& part) {
    if (part.IsNull()) return 0;
    try {
        return static_cast<int>(BodyBoxes(part).size());
    } catch (const Standard_Failure&) {
        // Grouping can only lower the number, so the plain count of solids is the highest the
        // answer could have been.
        return static_cast<int>(SolidsOf(part).size());
    }
}

int BodiesOffPartingPlane(const TopoDS_Shape& part, double partingY) {
    if (part.IsNull()) return 0;
    int off = 0;
    try {
        for (const Bnd_Box& box : BodyBoxes(part)) {
            if (box.IsVoid()) continue;
            double x0, y0, z0, x1, y1, z1;
            box.Get(x0, y0, z0, x1, y1, z1);
            // The box's own gap is no part of the body.
            const double gap = box.GetGap();
            // A body is off the plane when it lies wholly below or above it by more than the
            // tolerance. With the plane at 0, a body from y = 2 to 10 counts, while one from
            // 0.0005 to 10 is taken as resting on it.
            if (y1 - gap < partingY - kOnToolSurface || y0 + gap > partingY + kOnToolSurface) ++off;
        }
    } catch (const Standard_Failure&) {
    }
    return off;
}

std::string DisjointBodiesWarning(const std::string& name, const TopoDS_Shape& part, double partingY) {
    const int bodies = BodyCount(part);
    // A single body gets no warning here, wherever it lies, and neither do several that all reach
    // the plane. With three bodies of which one floats, the text says that 1 of them does not
    // reach it.
    if (bodies < 2) return {};
    const int off = BodiesOffPartingPlane(part, partingY);
    if (off == 0) return {};
    return name + " is made of " + std::to_string(bodies) + " bodies that do not touch, and " +
           (off == 1 ? std::string("1 of them does") : std::to_string(off) + " of them do") +
           " not reach the parting plane, so each of those would leave a cavity sealed inside the steel. Join the "
           "bodies in the model, or connect each one to the parting plane, and import it again.";
}
