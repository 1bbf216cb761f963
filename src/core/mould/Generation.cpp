#include "mould/Generation.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <IMeshTools_Parameters.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepBndLib.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "import/CreaseSplit.h"
#include "import/KernelGuard.h"
#include "import/MeshResolution.h"
#include "import/MeshToSolid.h"
#include "import/ShapeClosure.h"
#include "import/ShapeTriangles.h"
#include "mould/CheckFigures.h"
#include "mould/CoolingChannels.h"
#include "mould/Cutters.h"
#include "mould/FeatureKindOps.h"
#include "mould/GeometryLimits.h"
#include "mould/PartingHeight.h"
#include "mould/PlaceShape.h"
#include "mould/RegistrationKeys.h"
#include "records/FeatureKinds.h"
#include "mould/Shrinkage.h"
#include "mould/Soundness.h"
#include "records/HalfSlots.h"
#include "records/PartingOutline.h"
#include "records/SceneDocument.h"
#include "settings/Progress.h"

namespace {

// One subtraction: the tool, the message shown when it fails, and the cut in the same step that
// must have succeeded first (a runner's cold plug), -1 for none.
struct Cut {
    TopoDS_Shape tool;
    std::string failure;
    int after = -1;
    // Set when the tool was never built or must not be cut (a number that is not finite or out of
    // all proportion): the message reported instead of cutting.
    std::string refused;
    // How messages about the finished half name this tool ("ejector", 2); empty for none.
    std::string kind;
    int number = 0;
    // A tool that must exist: a null tool without a refusal is a feature dropped for its size.
    bool required = false;
    FailedItemKind item = FailedItemKind::None;  // what the messages of this cut are about
    int itemIndex = -1;
    // The tool's material is added to the half instead of taken from it (a registration key).
    bool fuse = false;
    // The volume the half must gain (fuse) or lose (cut) exactly, when the tool's place in the
    // half is known to be solid steel (or free space); negative when it is not known.
    double expectedChange = -1.0;
};

// The reason a required tool that could not be built is refused.
constexpr const char* kNoSize = "it has a zero or invalid size (a length, diameter or outline of 0), so nothing "
                                "could be cut; give it a size and generate again";

Cut Named(Cut cut, const std::string& kind, int number, bool required = true) {
    cut.kind = kind;
    cut.number = number;
    cut.required = required;
    if (required && cut.tool.IsNull() && cut.refused.empty()) cut.refused = RefusedText(cut.failure, kNoSize);
    return cut;
}

// A cut whose inputs are checked before its tool is built and whose tool is checked before it is
// cut: an infinite or astronomically large input could keep the kernel busy for minutes.
template <class Build>
Cut CheckedCut(const std::string& failure, const Status& input, Build&& build) {
    Cut cut{{}, failure, -1, {}, {}, 0, false};
    if (!input.ok()) {
        cut.refused = RefusedText(failure, input.error());
        return cut;
    }
    cut.tool = build();
    if (const Status shape = ShapeProblem(cut.tool); !shape.ok()) {
        cut.tool.Nullify();
        cut.refused = RefusedText(failure, shape.error());
    }
    return cut;
}

// One counted step of a half: its progress text (none for steps that only advance the count)
// and its cuts.
struct Step {
    std::string text;
    std::vector<Cut> cuts;
};

// Names the part or feature every cut of the step belongs to.
void Tag(Step& step, FailedItemKind item, size_t index) {
    for (Cut& cut : step.cuts) {
        cut.item = item;
        cut.itemIndex = static_cast<int>(index);
    }
}

// The events of one half, delivered in half order whatever thread produced them: the first
// unfinished half reports live, later ones are held back until the halves before them finish.
class OrderedEvents {
public:
    OrderedEvents(const GenerationCallbacks& callbacks, size_t halves)
        : callbacks(callbacks), pending(halves), finished(halves, false) {}

    void Progress(size_t half, int count, int total, const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        Event e{true, count, total, text, {}};
        if (half == live)
            Deliver(e);
        else
            pending[half].push_back(std::move(e));
    }
    void Message(size_t half, GenerationMessage message) {
        std::lock_guard<std::mutex> lock(mutex);
        Event e{false, 0, 0, {}, std::move(message)};
        if (half == live)
            Deliver(e);
        else
            pending[half].push_back(std::move(e));
    }
    void Finish(size_t half) {
        std::lock_guard<std::mutex> lock(mutex);
        finished[half] = true;
        while (live < finished.size() && finished[live]) {
            ++live;
            if (live < pending.size()) {
                for (const Event& e : pending[live]) Deliver(e);
                pending[live].clear();
            }
        }
    }

private:
    struct Event {
        bool isProgress;
        int count, total;
        std::string text;
        GenerationMessage message;
    };
    void Deliver(const Event& e) {
        if (e.isProgress) {
            if (callbacks.onProgress) callbacks.onProgress(e.count, e.total, e.text);
        } else if (callbacks.onMessage) {
            callbacks.onMessage(e.message);
        }
    }

    const GenerationCallbacks& callbacks;
    std::mutex mutex;
    size_t live = 0;
    std::vector<std::vector<Event>> pending;
    std::vector<bool> finished;
};

// A source solid read once before the halves are cut (the STEP reader is not made for
// concurrent use).
struct SourceSolid {
    TopoDS_Shape shape;
    bool readFailed = false;
    bool leftOut = false;  // a part without a closed solid: named in a warning, not cut
};

TopoDS_Shape ReadStepSolid(const std::string& path, bool& readFailed) {
    readFailed = false;
    TopoDS_Shape shape;
    const bool read = RunGuarded([&] {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return false;
        reader.TransferRoots();
        shape = reader.OneShape();
        return true;
    });
    if (!read) {
        readFailed = true;
        return TopoDS_Shape();
    }
    return shape;
}

SourceSolid SourceOf(const ModelObject& object) {
    SourceSolid source;
    if (object.hasSolid)
        source.shape = object.sourceShape;
    else if (!object.path.empty())
        source.shape = ReadStepSolid(object.path, source.readFailed);
    return source;
}

Bnd_Box BoxOf(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box, false);
    return box;
}

int SolidCount(const TopoDS_Shape& shape) {
    int n = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) ++n;
    return n;
}

}  // namespace

bool IsClosedPart(const TopoDS_Shape& shape) { return ClosureProblem(shape).ok(); }

namespace {

// The kernel's progress inside one boolean, reported as a fraction of the half's current step;
// it asks the run's Progress whether to stop.
class CutProgress : public Message_ProgressIndicator {
public:
    CutProgress(Progress* progress, std::function<void(double)> onFraction)
        : progress(progress), onFraction(std::move(onFraction)) {}
    Standard_Boolean UserBreak() override { return Cancelled(progress); }
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {
        if (onFraction) onFraction(GetPosition());
    }

private:
    Progress* progress;
    std::function<void(double)> onFraction;
};

enum class CutResult { Done, Failed, Pieces, Cancelled, Mismatch };

// A half being cut: the shape, how many solids its blank had, and its volume.
struct HalfShape {
    TopoDS_Shape shape;
    int solids = 0;
    double volume = 0.0;
    // The tight box of the blank: cuts only remove material, so it bounds the half throughout.
    Bnd_Box blankBox;
};

// The run-wide things a cut needs: the Progress to ask about cancelling and the step fraction.
struct CutContext {
    Progress* progress = nullptr;
    std::function<void(double)> onFraction;
    // Set for a half holding direct cavities: its booleans are tried on the faces near their tools
    // first, and each records here how it was made.
    std::vector<LocalCutPath>* localCuts = nullptr;
};

// How the records of local booleans name a tool: "ejector 2", "sprue".
std::string ToolName(const Cut& cut) {
    if (cut.kind.empty()) return "a tool";
    return cut.number > 0 ? cut.kind + " " + std::to_string(cut.number) : cut.kind;
}

// A half with fewer faces than this goes through the kernel whole: a local boolean saves nothing.
constexpr int kLocalBooleanFaces = 300;

// The local boolean of `tools` with `half` when the half is large enough for it to pay, checked as
// a kernel result is: one solid (by construction), and the volume changed by more than nothing and
// no more than the tools hold. Null when not made; the way it went is recorded either way.
LocalBooleanResult TryLocalBoolean(const HalfShape& half, const std::vector<const TopoDS_Shape*>& tools, bool fuse,
                                   double toolsVolume, const std::string& names, const CutContext& context) {
    LocalBooleanResult local;
    if (!context.localCuts || half.solids != 1) return local;
    int faces = 0;
    for (TopExp_Explorer face(half.shape, TopAbs_FACE); face.More() && faces < kLocalBooleanFaces; face.Next()) ++faces;
    if (faces < kLocalBooleanFaces) return local;
    local = LocalBoolean(half.shape, half.volume, tools, fuse);
    if (!local.shape.IsNull()) {
        const double change = fuse ? local.volume - half.volume : half.volume - local.volume;
        const double tolerance = 1e-6 * toolsVolume + 1e-9 * std::fabs(half.volume);
        if (change <= tolerance || change > toolsVolume + tolerance) {
            local.shape.Nullify();
            local.reason = localreason::kVolume;
        }
    }
    context.localCuts->push_back({names, !local.shape.IsNull(), local.reason});
    return local;
}

// Runs the kernel's cut of `tool` from `half` (or its fuse with it) with the given fuzzy value;
// null when the kernel gives nothing or fails (an exception counts as a failure).
TopoDS_Shape KernelCut(const TopoDS_Shape& half, const TopoDS_Shape& tool, double fuzzy, const CutContext& context,
                       bool& stopped, bool fuse = false) {
    stopped = false;
    try {
        TopTools_ListOfShape arguments, tools;
        arguments.Append(half);
        tools.Append(tool);
        BRepAlgoAPI_Cut subtraction;
        BRepAlgoAPI_Fuse addition;
        BRepAlgoAPI_BooleanOperation& cut = fuse ? static_cast<BRepAlgoAPI_BooleanOperation&>(addition) : subtraction;
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        if (fuzzy > 0.0) cut.SetFuzzyValue(fuzzy);
        Handle(CutProgress) indicator = new CutProgress(context.progress, context.onFraction);
        cut.Build(indicator->Start());
        if (Cancelled(context.progress)) {
            stopped = true;
            return TopoDS_Shape();
        }
        if (!cut.IsDone() || cut.HasErrors() || cut.Shape().IsNull()) return TopoDS_Shape();
        return cut.Shape();
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    }
    return TopoDS_Shape();
}

// The volume `tool` shares with `shape`; -1 when the kernel cannot tell.
double SharedVolume(const TopoDS_Shape& shape, const TopoDS_Shape& tool) {
    try {
        BRepAlgoAPI_Common common(shape, tool);
        if (!common.IsDone() || common.HasErrors()) return -1.0;
        return ShapeVolume(common.Shape());
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    }
    return -1.0;
}

// Whether `result` is a right cut of `tool` from `before`: as many solids as the blank had, no
// material added, material removed wherever the tool reaches into the half, and a valid shape.
// Cheap checks first; the shared volume is only computed when the volume did not change.
// `pieces` is set to the result's solid count when the cut is valid but splits the half.
bool VerifiedResult(const HalfShape& before, const TopoDS_Shape& tool, double toolVolume, const TopoDS_Shape& result,
                    double& resultVolume, int& pieces) {
    pieces = 0;
    if (result.IsNull()) return false;
    if (const int solids = SolidCount(result); solids != before.solids) {
        if (solids > before.solids) {
            try {
                if (BRepCheck_Analyzer(result).IsValid()) pieces = solids;
            } catch (const Standard_Failure&) {
            }
        }
        return false;
    }
    resultVolume = ShapeVolume(result);
    const double tolerance = 1e-6 * std::fabs(toolVolume) + 1e-9 * std::fabs(before.volume);
    const double removed = before.volume - resultVolume;
    if (removed < -tolerance) return false;
    if (removed <= tolerance) {
        const double shared = SharedVolume(before.shape, tool);
        if (shared < 0.0 || shared > tolerance) return false;
    }
    return ChangedFacesValid(before.shape, result);
}

// The kind of a named tool as the window selects it.
FailedItemKind ItemKindOf(const std::string& kind) {
    if (kind == "object") return FailedItemKind::Object;
    if (const FeatureKindInfo* info = KindOfCutNoun(kind)) return FailedItemKind::Of(info->kind);
    return FailedItemKind::None;
}

// The fuzzy value of the second attempt at a cut whose first result failed the checks: it lets
// the kernel treat nearly coincident surfaces as one.
constexpr double kRetryFuzzy = 1e-5;

// A feature this close to a part reaches it (mm).
constexpr double kReachTolerance = 1e-3;

// Subtracts `tool` from `half`, verified; a result that fails the checks is tried once more with a
// small fuzzy value, and the half changes only when one of the two passed. A tool whose box
// misses the half cannot change it and is not cut.
// The thinnest extent of the overlap of two boxes.
double OverlapThickness(const Bnd_Box& a, const Bnd_Box& b) {
    double ax0, ay0, az0, ax1, ay1, az1, bx0, by0, bz0, bx1, by1, bz1;
    a.Get(ax0, ay0, az0, ax1, ay1, az1);
    b.Get(bx0, by0, bz0, bx1, by1, bz1);
    return std::min({std::min(ax1, bx1) - std::max(ax0, bx0), std::min(ay1, by1) - std::max(ay0, by0),
                     std::min(az1, bz1) - std::max(az0, bz0)});
}

// Whether the tool meets the half in no more than a face (its tight box and the blank's overlap in
// a plane): then it can remove nothing, and cutting it asks the kernel to classify faces that
// merely touch (a sprue that ends on the parting plane, against half B), which it may get wrong.
bool OnlyTouches(const TopoDS_Shape& tool, const HalfShape& half) {
    if (half.blankBox.IsVoid()) return false;
    Bnd_Box tight;
    BRepBndLib::AddOptimal(tool, tight, false, false);
    return !tight.IsVoid() && OverlapThickness(tight, half.blankBox) < 1e-6;
}

// Whether `result` is a right fuse of `tool` onto `before`: as many solids as the blank had (a tool
// that does not meet the half would stand apart as one more), material added but no more than the
// tool holds, and a valid shape.
bool VerifiedFuse(const HalfShape& before, double toolVolume, const TopoDS_Shape& result, double& resultVolume) {
    if (result.IsNull() || SolidCount(result) != before.solids) return false;
    resultVolume = ShapeVolume(result);
    const double tolerance = 1e-6 * std::fabs(toolVolume) + 1e-9 * std::fabs(before.volume);
    const double added = resultVolume - before.volume;
    if (added <= tolerance || added > toolVolume + tolerance) return false;
    return ChangedFacesValid(before.shape, result);
}

// How far a measured change of a half's volume may lie from the one a tool is made to give: the
// kernel's volume integration is good to far better than this on the analytic faces of a tool.
double ExpectedChangeTolerance(double expected, double halfVolume) {
    return 1e-4 * std::fabs(expected) + 1e-9 * std::fabs(halfVolume);
}

// One verified boolean of `cut`'s tool with `half`: a cut, or a fuse for a tool that adds material.
// A cut or fuse that must change the volume by a known amount and does not (the tool meets a
// cavity or another tool there) is a Mismatch, with the change it would have made in `measured`.
CutResult VerifiedCut(HalfShape& half, const Cut& cut, const CutContext& context, int& pieces, double& measured) {
    pieces = 0;
    measured = 0.0;
    const TopoDS_Shape& tool = cut.tool;
    if (Cancelled(context.progress)) return CutResult::Cancelled;
    // A cut whose tool misses the half cannot change it; a fuse always must.
    if (!cut.fuse && (BoxOf(tool).IsOut(BoxOf(half.shape)) || OnlyTouches(tool, half)))
        return cut.expectedChange > 0.0 ? CutResult::Mismatch : CutResult::Done;
    const double toolVolume = ShapeVolume(tool);
    if (const LocalBooleanResult local = TryLocalBoolean(half, {&tool}, cut.fuse, toolVolume, ToolName(cut), context);
        !local.shape.IsNull()) {
        const double change = cut.fuse ? local.volume - half.volume : half.volume - local.volume;
        if (cut.expectedChange < 0.0 ||
            std::fabs(change - cut.expectedChange) <= ExpectedChangeTolerance(cut.expectedChange, half.volume)) {
            half.shape = local.shape;
            half.volume = local.volume;
            return CutResult::Done;
        }
        // A change other than the one expected is left for the kernel to confirm before it is refused.
        context.localCuts->back() = {ToolName(cut), false, localreason::kNotExpected};
    }
    bool mismatch = false;
    for (double fuzzy : {0.0, kRetryFuzzy}) {
        bool stopped = false;
        const TopoDS_Shape result = KernelCut(half.shape, tool, fuzzy, context, stopped, cut.fuse);
        if (stopped) return CutResult::Cancelled;
        double volume = 0.0;
        int split = 0;
        const bool verified = cut.fuse ? VerifiedFuse(half, toolVolume, result, volume)
                                       : VerifiedResult(half, tool, toolVolume, result, volume, split);
        if (verified) {
            const double change = cut.fuse ? volume - half.volume : half.volume - volume;
            if (cut.expectedChange < 0.0 ||
                std::fabs(change - cut.expectedChange) <= ExpectedChangeTolerance(cut.expectedChange, half.volume)) {
                half.shape = result;
                half.volume = volume;
                return CutResult::Done;
            }
            mismatch = true;
            measured = change;
        }
        if (Cancelled(context.progress)) return CutResult::Cancelled;
        pieces = std::max(pieces, split);
    }
    if (mismatch) return CutResult::Mismatch;
    return pieces > 0 ? CutResult::Pieces : CutResult::Failed;
}

// Whether tool `t` lies inside the other tools its box meets: cut together with them it leaves none
// of its faces, yet it was not lost.
bool Swallowed(const std::vector<const TopoDS_Shape*>& tools, size_t t) {
    try {
        const Bnd_Box box = BoxOf(*tools[t]);
        TopTools_ListOfShape others;
        for (size_t o = 0; o < tools.size(); ++o)
            if (o != t && !BoxOf(*tools[o]).IsOut(box)) others.Append(*tools[o]);
        if (others.IsEmpty()) return false;
        TopTools_ListOfShape argument;
        argument.Append(*tools[t]);
        BRepAlgoAPI_Cut rest;
        rest.SetArguments(argument);
        rest.SetTools(others);
        rest.Build();
        if (!rest.IsDone() || rest.HasErrors()) return false;
        return ShapeVolume(rest.Shape()) <= 1e-6 * ShapeVolume(*tools[t]);
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    }
    return false;
}

// From this many tools on, one kernel run is worth its parallel mode.
constexpr size_t kParallelBatch = 8;

// Cuts many small tools of one kind (ejector pins, vents) from `half` in one kernel run instead of
// one run each into an ever larger half. The result is verified as one cut would be (solid count,
// no material added, valid), and each tool must have left some of its faces in the result: a tool
// that removed nothing would leave none. False, with the half unchanged, when any check fails or
// the kernel fails; the caller then cuts the tools one at a time, each with its own message.
bool BatchCut(HalfShape& half, const std::vector<const TopoDS_Shape*>& tools, const CutContext& context,
              bool& stopped, const std::string& names = {}) {
    stopped = false;
    try {
        if (context.localCuts) {
            double toolsVolume = 0.0;
            for (const TopoDS_Shape* tool : tools) toolsVolume += ShapeVolume(*tool);
            const LocalBooleanResult local = TryLocalBoolean(half, tools, false, toolsVolume, names, context);
            bool everyToolCut = !local.shape.IsNull();
            for (size_t t = 0; t < tools.size() && everyToolCut; ++t)
                everyToolCut = local.toolKept[t] || Swallowed(tools, t);
            if (everyToolCut) {
                half.shape = local.shape;
                half.volume = local.volume;
                return true;
            }
            if (!local.shape.IsNull()) context.localCuts->back() = {names, false, localreason::kToolLost};
        }
        TopTools_ListOfShape arguments, toolList;
        arguments.Append(half.shape);
        double toolsVolume = 0.0;
        for (const TopoDS_Shape* tool : tools) {
            toolList.Append(*tool);
            toolsVolume += ShapeVolume(*tool);
        }
        BRepAlgoAPI_Cut cut;
        cut.SetArguments(arguments);
        cut.SetTools(toolList);
        // The kernel's own threads pay from about eight tools on (measured: 0.86 s against 0.74 s
        // for 400 pins, even at 9, no gain at 4); a single small cut only gets slower with them.
        cut.SetRunParallel(tools.size() >= kParallelBatch);
        Handle(CutProgress) indicator = new CutProgress(context.progress, context.onFraction);
        cut.Build(indicator->Start());
        if (Cancelled(context.progress)) {
            stopped = true;
            return false;
        }
        if (!cut.IsDone() || cut.HasErrors() || cut.Shape().IsNull()) return false;
        const TopoDS_Shape result = cut.Shape();
        if (SolidCount(result) != half.solids) return false;
        const double volume = ShapeVolume(result);
        const double removed = half.volume - volume;
        const double tolerance = 1e-6 * toolsVolume + 1e-9 * std::fabs(half.volume);
        if (removed <= tolerance || removed > toolsVolume + tolerance) return false;
        for (size_t t = 0; t < tools.size(); ++t) {
            bool left = false;
            for (TopExp_Explorer face(*tools[t], TopAbs_FACE); face.More() && !left; face.Next())
                left = !cut.IsDeleted(face.Current());
            if (!left && !Swallowed(tools, t)) return false;
        }
        if (!ChangedFacesValid(half.shape, result)) return false;
        half.shape = result;
        half.volume = volume;
        return true;
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    }
    return false;
}

// Kinds whose tools are small, many and apart: cut together on the default path.
bool CutTogether(const std::string& kind) {
    const FeatureKindInfo* info = KindOfCutNoun(kind);
    return info && info->cutTogether;
}

struct HalfInputs {
    const SceneDocument* document;
    const MouldParameters* parameters;
    const std::vector<SourceSolid>* models;
    int itemsPerHalf;  // v
    int total;
    // Per ejector: refused before any cut (its pin touches no part), so not cut in either half.
    const std::vector<char>* ejectorRefused;
    const std::vector<char>* gateRefused;  // per gate and vent: reaches no part, not cut
    const std::vector<char>* ventRefused;
    const std::vector<char>* keyRefused;  // per key: refused before any cut, in neither half
    const std::vector<char>* channelRefused;  // per channel: refused before any cut, with its message
    const HalfBlocks* blocks;                 // the blocks the channels run through
    // Per part, the bodies it is made of (0 when it is not cut), to name a part of several.
    const std::vector<int>* bodies;
    // The default path builds the cavities of faceted parts directly (mould/FacetedCavity.h).
    bool directCavities = false;
};

std::string Counted(int half, const char* what, size_t i, size_t n) {
    return "Fixture " + std::to_string(half) + ": " + what + " " + std::to_string(i + 1) + " of " + std::to_string(n) +
           "...";
}

// The steps of one part each, in document order.
void PartSteps(const HalfInputs& in, int number, std::vector<Step>& steps) {
    const SceneDocument& doc = *in.document;
    const size_t modelCount = doc.models.size();
    for (size_t i = 0; i < modelCount; ++i) {
        Step step{Counted(number, "subtracting object", i, modelCount), {}};
        const SourceSolid& source = (*in.models)[i];
        if (!source.shape.IsNull() && !source.leftOut) {
            const Placement placement = SolidPlacement(doc.models[i]);
            // The shrinkage percentage scales the part like its placement does.
            Status problem = PlacementProblem(placement);
            if (problem.ok() && !WithinLimits(doc.mould.shrinkage)) problem = Error{kNumberOutOfLimits};
            step.cuts.push_back(Named(
                CheckedCut("Boolean subtract failed for object " + std::to_string(i + 1), problem,
                           [&] {
                               return ApplyShrinkage(PlaceShape(source.shape, PlacementMatrix(placement)),
                                                     doc.mould.shrinkage);
                           }),
                "object", static_cast<int>(i + 1), false));
        }
        Tag(step, FailedItemKind::Object, i);
        steps.push_back(std::move(step));
    }
}

// One step per vent; a vent that reaches no part is not cut.
void VentSteps(const HalfInputs& in, int number, double, std::vector<Step>& steps) {
    const FeatureSet& f = in.document->features;
    for (size_t i = 0; i < f.vents.size(); ++i) {
        if ((*in.ventRefused)[i]) {
            steps.push_back({});
            continue;
        }
        steps.push_back({Counted(number, "cutting vent", i, f.vents.size()),
                         {Named(CheckedCut("Vent cut failed for vent " + std::to_string(i + 1), VentProblem(f.vents[i]),
                                           [&] { return BuildVentCutter(f.vents[i]); }),
                                "vent", static_cast<int>(i + 1), f.vents[i].hasPath && f.vents[i].hasCorners)}});
        Tag(steps.back(), FailedItemKind::Vent, i);
    }
}

// One step per runner point: the runner and its cold plug, which follows it.
void RunnerSteps(const HalfInputs& in, int number, double, std::vector<Step>& steps) {
    const FeatureSet& f = in.document->features;
    const MouldParameters& p = *in.parameters;
    for (size_t i = 0; i < f.runnerPoints.size(); ++i) {
        if (!f.sprue.hasPartingPoint) {
            steps.push_back({});
            continue;
        }
        Step step{Counted(number, "cutting runner", i, f.runnerPoints.size()), {}};
        const Status problem = RunnerProblem(f.sprue, f.runnerPoints[i], p);
        RunnerCutters r;
        if (problem.ok())
            r = BuildRunnerCutters(f.sprue, f.runnerPoints[i], p.runnerDiameter / 2.0f, p.runnerColdPlugDist);
        // The cold plug follows its runner: refused with it, without a message of its own.
        const int n = static_cast<int>(i + 1);
        step.cuts.push_back(Named(
            CheckedCut("Runner cut failed for runner " + std::to_string(n), problem, [&] { return r.runner; }),
            "runner", n));
        step.cuts.push_back(Named(
            CheckedCut("Cold plug cut failed for runner " + std::to_string(n), {}, [&] { return r.coldPlug; }),
            "runner", n, false));
        step.cuts.back().after = 0;
        Tag(step, FailedItemKind::Runner, i);
        steps.push_back(std::move(step));
    }
}

// One step per gate: one cutter, or the frustum and the sub-runner.
void GateSteps(const HalfInputs& in, int number, double, std::vector<Step>& steps) {
    const FeatureSet& f = in.document->features;
    const MouldParameters& p = *in.parameters;
    for (size_t i = 0; i < f.gates.size(); ++i) {
        if ((*in.gateRefused)[i]) {
            steps.push_back({});
            continue;
        }
        const std::string n = std::to_string(i + 1);
        Step step{Counted(number, "cutting gate", i, f.gates.size()), {}};
        const Status problem = GateProblem(f.gates[i], p);
        if (!problem.ok()) {
            step.cuts.push_back(CheckedCut("Gate cut failed for gate " + n, problem, [] { return TopoDS_Shape(); }));
            Tag(step, FailedItemKind::Gate, i);
            steps.push_back(std::move(step));
            continue;
        }
        const GatePlan plan = PlanGate(f.gates[i], f, p);
        const GateCutters g = BuildGateCutters(plan);
        const int k = static_cast<int>(i + 1);
        // A gate without its attach point, or one whose runner passes right where it sits, has
        // nothing to cut; any other gate that builds no cutter has a zero size.
        const Gate& gate = f.gates[i];
        const bool placed = gate.hasAttachPoint && gp_Pnt(gate.posX, gate.posY, gate.posZ)
                                                           .Distance(gp_Pnt(gate.attachPoint.x, gate.attachPoint.y,
                                                                            gate.attachPoint.z)) >= kCutterEpsilon;
        if (g.twoPiece) {
            step.cuts.push_back(
                Named(CheckedCut("Gate frustum cut failed for gate " + n, {}, [&] { return g.first; }), "gate", k));
            step.cuts.push_back(
                Named(CheckedCut("Sub-runner cut failed for gate " + n, {}, [&] { return g.subRunner; }), "gate", k));
        } else {
            step.cuts.push_back(
                Named(CheckedCut("Gate cut failed for gate " + n, {}, [&] { return g.first; }), "gate", k, placed));
        }
        Tag(step, FailedItemKind::Gate, i);
        steps.push_back(std::move(step));
    }
}

// One step per ejector pin; its hole runs down to the back face at `backFaceY`.
void EjectorSteps(const HalfInputs& in, int number, double backFaceY, std::vector<Step>& steps) {
    const FeatureSet& f = in.document->features;
    const MouldParameters& p = *in.parameters;
    const float ejectorRadius = p.ejectorDiameter / 2.0f;
    const bool ejectorsCut = EjectorsCut(ejectorRadius, p.ejectorLength);
    for (size_t i = 0; i < f.ejectors.size(); ++i) {
        if ((*in.ejectorRefused)[i]) {
            steps.push_back({});
            continue;
        }
        const std::string failure = "Ejector cut failed for ejector " + std::to_string(i + 1);
        const Status problem = ejectorsCut ? EjectorProblem(f.ejectors[i], p) : Status(Error{kNoSize});
        steps.push_back({Counted(number, "cutting ejector", i, f.ejectors.size()),
                         {Named(CheckedCut(failure, problem,
                                           [&] {
                                               return BuildEjectorHole(f.ejectors[i], ejectorRadius, p.ejectorLength,
                                                                       backFaceY);
                                           }),
                                "ejector", static_cast<int>(i + 1))}});
        Tag(steps.back(), FailedItemKind::Ejector, i);
    }
}

// One step per channel, in the half whose block it is drilled through.
void ChannelSteps(const HalfInputs& in, int number, double, std::vector<Step>& steps) {
    const FeatureSet& f = in.document->features;
    const MouldParameters& p = *in.parameters;
    // A channel is drilled through the block of its own half only.
    const int slot = number - 1;
    const float channelRadius = p.channelDiameter / 2.0f;
    for (size_t i = 0; i < f.channels.size(); ++i) {
        const Channel& channel = f.channels[i];
        if ((*in.channelRefused)[i] || ChannelHalf(channel, *in.blocks) != slot) {
            steps.push_back({});
            continue;
        }
        const int k = static_cast<int>(i + 1);
        steps.push_back({Counted(number, "cutting channel", i, f.channels.size()),
                         {Named(CheckedCut("Channel cut failed for channel " + std::to_string(k),
                                           ChannelProblem(channel),
                                           [&] {
                                               return BuildChannelCutter(channel, channelRadius,
                                                                         in.blocks->slot[slot]);
                                           }),
                                "channel", k)}});
        Tag(steps.back(), FailedItemKind::Channel, i);
    }
}

// One step: the sprue and its cold slug.
void SprueSteps(const HalfInputs& in, int number, double, std::vector<Step>& steps) {
    const FeatureSet& f = in.document->features;
    const Status sprueProblem = f.sprue.hasSprue ? SprueProblem(f.sprue) : Status();
    SprueCutters sprue;
    if (sprueProblem.ok()) sprue = BuildSprueCutters(f.sprue);
    steps.push_back({"Fixture " + std::to_string(number) + ": cutting sprue...",
                     {Named(CheckedCut("Sprue boolean cut failed.", sprueProblem, [&] { return sprue.sprue; }), "sprue",
                            0, f.sprue.hasSprue),
                      Named(CheckedCut("Cold slug boolean cut failed.", {}, [&] { return sprue.coldSlug; }), "sprue", 0,
                            false)}});
    Tag(steps.back(), FailedItemKind::Sprue, 0);
}

// Registration keys: each half has its own tool, the key fused to half A, its pocket cut into
// half B, and each must change its half by exactly its own volume below the parting plane.
void KeySteps(const HalfInputs& in, int number, double, std::vector<Step>& steps) {
    const FeatureSet& f = in.document->features;
    const MouldParameters& p = *in.parameters;
    const KeyDimensions keySize = KeyDimensionsOf(p);
    const Status keyProblem = KeyDimensionsProblem(keySize);
    const bool halfA = number == 1 && KindInfo(FeatureKind::Key).addsToHalfA;
    for (size_t i = 0; i < f.keys.size(); ++i) {
        if ((*in.keyRefused)[i]) {
            steps.push_back({});
            continue;
        }
        const std::string n = std::to_string(i + 1);
        const RegistrationKey& key = f.keys[i];
        Cut cut = CheckedCut(halfA ? "Key " + n + " could not be added to half A"
                                   : "The pocket of key " + n + " could not be cut into half B",
                             keyProblem, [&] { return halfA ? BuildKeySolid(key, keySize) : BuildKeyPocket(key, keySize); });
        cut.fuse = halfA;
        cut.expectedChange = FrustumVolume(halfA ? KeyBody(keySize) : KeyPocket(keySize));
        steps.push_back({Counted(number, halfA ? "adding key" : "cutting key pocket", i, f.keys.size()),
                         {Named(std::move(cut), "key", static_cast<int>(i + 1))}});
        Tag(steps.back(), FailedItemKind::Key, i);
    }
}

using KindSteps = void (*)(const HalfInputs& in, int number, double backFaceY, std::vector<Step>& steps);

// Each feature kind's steps, by kind.
KindSteps StepsOf(FeatureKind kind) {
    switch (kind) {
        case FeatureKind::Sprue:
            return SprueSteps;
        case FeatureKind::Runner:
            return RunnerSteps;
        case FeatureKind::Gate:
            return GateSteps;
        case FeatureKind::Vent:
            return VentSteps;
        case FeatureKind::Ejector:
            return EjectorSteps;
        case FeatureKind::Key:
            return KeySteps;
        case FeatureKind::Channel:
            return ChannelSteps;
    }
    return nullptr;
}

// The counted item steps of one half, in cutting order (the parts, then the feature kinds in
// their cut order), with freshly built tools. `backFaceY` is the lowest y of the half: ejector
// holes run down through it.
std::vector<Step> PlanSteps(const HalfInputs& in, int number, double backFaceY) {
    std::vector<Step> steps;
    PartSteps(in, number, steps);
    for (FeatureKind kind : KindsInCutOrder()) StepsOf(kind)(in, number, backFaceY, steps);
    return steps;
}

// Where a half stands: its steps done (as a running count) and the kernel's fraction of the
// current one, turned into the run's overall fraction for the Progress.
class RunFraction {
public:
    RunFraction(Progress* progress, size_t halves, int total) : progress(progress), counts(halves), total(total) {}
    void Set(size_t half, double count) {
        if (!progress) return;
        double sum = 0.0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            counts[half] = count;
            for (double c : counts) sum += c;
        }
        if (total > 0) progress->Report(std::min(1.0, sum / total));
    }

private:
    Progress* progress;
    std::mutex mutex;
    std::vector<double> counts;
    int total;
};

struct Runner {
    const HalfInputs& in;
    size_t index;
    OrderedEvents& events;
    RunFraction& fraction;
    Progress* progress;
    std::string halfName;  // "Half A", "Half B"
    int failures = 0;
    int count = 0;  // this half's steps done, counted from the run's start
    std::vector<NamedTool> cutTools;  // the named tools cut so far, for the finished half's check
    // Cuts already made together with others of their kind (by step, then cut): done, not cut again.
    std::vector<std::vector<bool>> precut;
    bool holdsDirectCavities = false;  // the half's cavities were built from the parts' facets
    std::vector<LocalCutPath>* localCuts = nullptr;  // how its booleans were made, when it holds them

    // The steps of this half begun so far.
    double Done() const { return count - static_cast<double>(index) * in.itemsPerHalf; }

    void Advance(const std::string& text) {
        ++count;
        if (!text.empty()) events.Progress(index, count, in.total, text);
        fraction.Set(index, Done() - 1);
    }
    CutContext Context() {
        CutContext context;
        context.progress = progress;
        const double base = Done() - 1;
        context.onFraction = [this, base](double f) { fraction.Set(index, base + std::clamp(f, 0.0, 1.0)); };
        if (holdsDirectCavities) context.localCuts = localCuts;
        return context;
    }
    // A cut that would split the half, said as what the machinist would find.
    std::string PiecesText(const Cut& cut, int pieces) const {
        std::string what = cut.kind.empty() ? std::string("a cut") : cut.kind;
        if (cut.number > 0) what += " " + std::to_string(cut.number);
        return halfName + " would come apart into " + std::to_string(pieces) + " pieces if " + what +
               " were cut from it, so it was not cut: the steel inside or around it would come loose. " +
               (cut.kind == "object"
                    ? "Seat the part on the parting plane (Arrange does) or move it so that the parting plane meets "
                      "it at its rim, and generate again."
                    : "Move the feature so that it leaves the steel in one piece, and generate again.");
    }
    // A tool that would change the half by other than its own volume, said with both figures.
    std::string MismatchText(const Cut& cut, double measured) const {
        return RefusedText(cut.failure, std::string("it would ") + (cut.fuse ? "add " : "remove ") +
                                            VolumeText(measured) + " instead of its " + VolumeText(cut.expectedChange) +
                                            ", so it meets a cavity, another feature or the outside of " + halfName +
                                            " there; move it clear of them and generate again");
    }
    static std::string VolumeText(double cubicMillimetres) {
        return FormatCheckVolume(cubicMillimetres, UnitSystem::Metric);
    }
    // Before the steps [begin, end) are cut one by one: their cuts of a kind that is cut together
    // (standing alone: no cut needs them first, none needs another) go into the half in one run,
    // when there are at least two whose boxes meet the half. False when the run was cancelled.
    bool CutKindTogether(HalfShape& half, const std::vector<Step>& steps, size_t begin, size_t end) {
        precut.resize(steps.size());
        std::vector<std::pair<size_t, size_t>> chosen;
        std::vector<const TopoDS_Shape*> tools;
        const Bnd_Box halfBox = BoxOf(half.shape);
        for (size_t s = begin; s < end; ++s) {
            for (size_t c = 0; c < steps[s].cuts.size(); ++c) {
                const Cut& cut = steps[s].cuts[c];
                // Into a half that holds direct cavities (many faces) every kernel run costs for all
                // of them: every feature tool that stands alone goes into that one run.
                const bool together = CutTogether(cut.kind) || (holdsDirectCavities && !cut.fuse && cut.expectedChange < 0.0);
                // A cut that needs an earlier one (a cold plug after its runner) goes in with it there:
                // the run either makes both or neither.
                bool ready = cut.after < 0;
                if (!ready && holdsDirectCavities) {
                    const std::pair<size_t, size_t> needed(s, static_cast<size_t>(cut.after));
                    ready = std::find(chosen.begin(), chosen.end(), needed) != chosen.end() ||
                            (needed.second < precut[s].size() && precut[s][needed.second]);
                }
                if (cut.tool.IsNull() || !cut.refused.empty() || !ready || !together) continue;
                if (BoxOf(cut.tool).IsOut(halfBox) || OnlyTouches(cut.tool, half)) continue;
                // A tool inside a part's direct cavity (a cold slug under a parting point inside
                // the part) has nothing left to cut: done as it is.
                if (holdsDirectCavities && InsideDirectCavity(cut.tool, steps, begin)) {
                    precut[s].resize(steps[s].cuts.size(), false);
                    precut[s][c] = true;
                    continue;
                }
                chosen.emplace_back(s, c);
                tools.push_back(&cut.tool);
            }
        }
        if (tools.size() < 2) return true;
        bool stopped = false;
        std::string names;
        for (const auto& [s, c] : chosen) names += (names.empty() ? "" : ", ") + ToolName(steps[s].cuts[c]);
        if (!BatchCut(half, tools, Context(), stopped, names)) return !stopped;
        for (const auto& [s, c] : chosen) {
            precut[s].resize(steps[s].cuts.size(), false);
            precut[s][c] = true;
        }
        return true;
    }
    // Whether `tool` lies inside the part of one of the steps [0, parts) whose cavity was built
    // directly.
    bool InsideDirectCavity(const TopoDS_Shape& tool, const std::vector<Step>& steps, size_t parts) const {
        for (size_t s = 0; s < parts && s < steps.size() && s < precut.size(); ++s)
            for (size_t c = 0; c < steps[s].cuts.size() && c < precut[s].size(); ++c)
                if (precut[s][c] && InsideFacetedPart(tool, steps[s].cuts[c].tool)) return true;
        return false;
    }
    // Before anything is cut: the cavities of the parts among steps [0, parts) that are made of
    // flat facets are built straight into the blank; those parts are then done, and the rest are
    // cut by the kernel in their turn. `paths` says which way each part went.
    void BuildCavitiesDirectly(HalfShape& half, const std::vector<Step>& steps, size_t parts,
                               std::vector<CavityPath>& paths) {
        precut.resize(steps.size());
        std::vector<CavityPart> candidates;
        std::vector<std::pair<size_t, size_t>> where;
        for (size_t s = 0; s < parts && s < steps.size(); ++s)
            for (size_t c = 0; c < steps[s].cuts.size(); ++c) {
                const Cut& cut = steps[s].cuts[c];
                if (cut.tool.IsNull() || !cut.refused.empty()) continue;
                candidates.push_back({static_cast<int>(s), cut.tool});
                where.emplace_back(s, c);
            }
        if (candidates.empty()) return;
        const FacetedCavities built = BuildFacetedCavities(half.shape, half.volume, candidates);
        if (!built.half.IsNull()) {
            half.shape = built.half;
            half.volume = built.volume;
            holdsDirectCavities = true;
        }
        for (size_t k = 0; k < built.paths.size(); ++k) {
            if (!built.paths[k].direct) continue;
            const auto [s, c] = where[k];
            precut[s].resize(steps[s].cuts.size(), false);
            precut[s][c] = true;
        }
        paths = built.paths;
    }
    // The cuts of one step, in order; a cut that needs an earlier one (a cold plug after its
    // runner) is left out when that one failed. False when the run was cancelled.
    bool CutStep(HalfShape& half, const Step& step, size_t stepIndex) {
        Advance(step.text);
        std::vector<bool> done(step.cuts.size(), false);
        const CutContext context = Context();
        for (size_t c = 0; c < step.cuts.size(); ++c) {
            const Cut& cut = step.cuts[c];
            if (!cut.refused.empty()) {
                ++failures;
                events.Message(index, {cut.refused, MessageSeverity::Warning, cut.item, cut.itemIndex});
            }
            if (cut.tool.IsNull()) continue;
            if (stepIndex < precut.size() && c < precut[stepIndex].size() && precut[stepIndex][c]) {
                done[c] = true;
                if (!cut.kind.empty()) cutTools.push_back(MakeNamedTool(cut.kind, cut.number, cut.tool));
                continue;
            }
            if (cut.after >= 0 && !done[static_cast<size_t>(cut.after)]) continue;
            int pieces = 0;
            double measured = 0.0;
            const CutResult result = VerifiedCut(half, cut, context, pieces, measured);
            if (result == CutResult::Cancelled) return false;
            done[c] = result == CutResult::Done;
            if (done[c] && !cut.kind.empty()) cutTools.push_back(MakeNamedTool(cut.kind, cut.number, cut.tool));
            if (!done[c]) {
                ++failures;
                const std::string text = result == CutResult::Pieces     ? PiecesText(cut, pieces)
                                         : result == CutResult::Mismatch ? MismatchText(cut, measured)
                                                                         : cut.failure;
                events.Message(index, {text, MessageSeverity::Warning, cut.item, cut.itemIndex});
            }
        }
        return true;
    }
};

void TessellateInto(const TopoDS_Shape& shape, MeshData& display) {
    // The facets of a direct cavity are triangles already: taken as they are. Of the other faces,
    // the flat ones first, without the inner points the mesher would try on them: a flat face needs
    // none, and on a face with hundreds of holes (a plate's floor under its pins) looking for them
    // costs more than the rest of the mesh. The second run meshes the other faces to the same
    // edges and leaves the flat ones as they are.
    MeshData mesh;
    const TopoDS_Shape rest = AppendFlatTriangles(shape, mesh);
    {
        BRep_Builder builder;
        TopoDS_Compound flat;
        builder.MakeCompound(flat);
        for (TopExp_Explorer face(rest, TopAbs_FACE); face.More(); face.Next())
            if (BRepAdaptor_Surface(TopoDS::Face(face.Current()), false).GetType() == GeomAbs_Plane)
                builder.Add(flat, face.Current());
        IMeshTools_Parameters flatFaces;
        flatFaces.Deflection = 0.05;
        flatFaces.Angle = 0.5;
        flatFaces.InParallel = true;
        flatFaces.InternalVerticesMode = false;
        BRepMesh_IncrementalMesh flatMesher(flat, flatFaces);
    }
    BRepMesh_IncrementalMesh mesher(rest, 0.05, false, 0.5, true);
    AppendShapeTriangles(rest, mesh);
    if (mesh.positions.empty() || mesh.indices.empty()) return;
    MeshData split = DisplayMeshFor(mesh.positions, mesh.indices);
    display.positions = std::move(mesh.positions);
    display.vertexData = std::move(split.vertexData);
    display.indices = std::move(split.indices);
    for (int k = 0; k < 3; ++k) {
        display.boundsMin[k] = mesh.boundsMin[k];
        display.boundsMax[k] = mesh.boundsMax[k];
    }
}

// Cuts one half. `cancelled` is set when the run was stopped; the outcome is then not processed.
HalfOutcome ProcessHalf(const HalfInputs& in, const SourceSolid& source, size_t index, bool sequential,
                        OrderedEvents& events, RunFraction& fraction, Progress* progress, bool& cancelled) {
    const auto started = std::chrono::steady_clock::now();
    HalfOutcome outcome;
    const ModelObject& halfObject = in.document->halves[index];
    const int number = HalfSlotAt(in.document->halves, index) + 1;  // 1 for half A, 2 for half B
    const std::string prefix = "Fixture " + std::to_string(number);
    Runner runner{in, index, events, fraction, progress, number == 1 ? "Half A" : "Half B", 0, 0, {}, {}};
    runner.count = static_cast<int>(index) * in.itemsPerHalf;
    runner.localCuts = &outcome.localCuts;
    auto leftAsItWas = [&](const std::string& why) {
        events.Message(index, {prefix + " was left as it was: " + why, MessageSeverity::Warning});
        outcome = HalfOutcome{};
        outcome.failures = 1;
    };
    if (halfObject.path.empty() && !halfObject.hasSolid) {
        leftAsItWas("it has no solid to cut.");
        return outcome;
    }

    runner.Advance(prefix + ": loading source geometry...");
    if (source.readFailed) {
        events.Message(index, {"Failed to re-read fixture: " + halfObject.path, MessageSeverity::Error});
        outcome.failures = 1;
        return outcome;
    }
    if (source.shape.IsNull()) {
        leftAsItWas("it has no solid to cut.");
        return outcome;
    }

    try {
        runner.Advance(prefix + ": applying transform...");
        const Placement placement = SolidPlacement(halfObject);
        Status refusal = PlacementProblem(placement);
        HalfShape half;
        if (refusal.ok()) {
            half.shape = PlaceShape(source.shape, PlacementMatrix(placement));
            refusal = ShapeProblem(half.shape);
        }
        if (!refusal.ok()) {
            leftAsItWas(refusal.error() + ".");
            return outcome;
        }
        half.solids = SolidCount(half.shape);
        half.volume = ShapeVolume(half.shape);
        BRepBndLib::AddOptimal(half.shape, half.blankBox, false, false);
        if (half.solids == 0) {
            leftAsItWas("it is not a solid.");
            return outcome;
        }
        const Bnd_Box blank = BoxOf(half.shape);
        const double backFaceY = blank.IsVoid() ? 0.0 : blank.CornerMin().Y() + blank.GetGap();
        const std::vector<Step> steps = PlanSteps(in, number, backFaceY);
        const size_t partSteps = in.document->models.size();
        std::vector<size_t> order;
        if (sequential) {
            for (size_t s = 0; s < steps.size(); ++s) order.push_back(s);
        } else {
            // The feature cutters into the plain block first, then the parts.
            for (size_t s = partSteps; s < steps.size(); ++s) order.push_back(s);
            for (size_t s = 0; s < partSteps; ++s) order.push_back(s);
        }
        if (in.directCavities) runner.BuildCavitiesDirectly(half, steps, partSteps, outcome.cavityPaths);
        if (!sequential && !runner.CutKindTogether(half, steps, partSteps, steps.size())) {
            cancelled = true;
            return HalfOutcome{};
        }
        for (size_t s : order) {
            if (!runner.CutStep(half, steps[s], s)) {
                cancelled = true;
                return HalfOutcome{};
            }
        }
        if (Cancelled(progress)) {
            cancelled = true;
            return HalfOutcome{};
        }

        runner.Advance(prefix + ": tessellating result...");
        outcome.result = half.shape;
        outcome.volume = half.volume;
        outcome.processed = true;
        // The finished half, whichever path cut it: one solid, one shell, valid, checked whole while
        // the display mesh is made. The check reads a copy of the topology (the geometry shared),
        // as the mesher adds its polygons to the edges the check walks.
        const TopoDS_Shape checked = BRepBuilderAPI_Copy(half.shape, false, false).Shape();
        std::future<SolidCensus> wholeCheck = std::async(std::launch::async, [&checked] { return TakeHalfCensus(checked); });
        try {
            TessellateInto(half.shape, outcome.display);
        } catch (...) {
            wholeCheck.wait();
            throw;
        }
        // The messages name the tools that bound each sealed cavity or loose piece (the faces are
        // meshed by now).
        const SolidCensus census = wholeCheck.get();
        for (const SoundnessProblem& problem :
             SoundnessProblems(runner.halfName, half.shape, census, runner.cutTools, *in.bodies)) {
            ++runner.failures;
            events.Message(index, {problem.text, MessageSeverity::Warning, ItemKindOf(problem.kind),
                                   problem.kind.empty() ? -1 : std::max(0, problem.number - 1)});
        }
        outcome.failures = runner.failures;
    } catch (const Standard_Failure& failure) {
        leftAsItWas("the modelling kernel stopped (" +
                    std::string(failure.GetMessageString() ? failure.GetMessageString() : "") + ").");
    } catch (const std::exception& failure) {
        leftAsItWas(failure.what());
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return outcome;
}

// The messages of the checks made before any cut; each failure is counted in the run's outcome.
class RunMessages {
public:
    RunMessages(const GenerationCallbacks& callbacks, int& failures) : callbacks(callbacks), failures(failures) {}
    void Warn(const std::string& text) const { Send({text, MessageSeverity::Warning}); }
    void Fail(const std::string& text) {
        ++failures;
        Warn(text);
    }
    // A message about one part or feature names it, so that the window can show and select it.
    void WarnAbout(FailedItemKind item, size_t index, const std::string& text) const {
        Send({text, MessageSeverity::Warning, item, static_cast<int>(index)});
    }
    void FailAbout(FailedItemKind item, size_t index, const std::string& text) {
        ++failures;
        WarnAbout(item, index, text);
    }

private:
    void Send(const GenerationMessage& message) const {
        if (callbacks.onMessage) callbacks.onMessage(message);
    }
    const GenerationCallbacks& callbacks;
    int& failures;
};

// The mould block: the union of the placed halves' boxes; void when a half is missing.
Bnd_Box MouldBlockOf(const SceneDocument& document, const std::vector<SourceSolid>& halves) {
    Bnd_Box block;
    for (size_t i = 0; i < document.halves.size(); ++i) {
        Bnd_Box box;
        if (!halves[i].shape.IsNull()) {
            try {
                box = BoxOf(PlaceShape(halves[i].shape, PlacementMatrix(SolidPlacement(document.halves[i]))));
            } catch (const Standard_Failure&) {
            }
        }
        if (box.IsVoid()) {
            block.SetVoid();
            break;
        }
        block.Add(box);
    }
    return block;
}

// Every part placed and shrunk as it is cut, in the parts' order; `everyPartPlaced` is false (and
// the list short) when a part is missing, left out or cannot be placed.
std::vector<TopoDS_Shape> CutParts(const SceneDocument& document, const std::vector<SourceSolid>& models,
                                   const std::vector<TopoDS_Shape>& placedParts, bool& everyPartPlaced) {
    std::vector<TopoDS_Shape> cutParts;
    everyPartPlaced = WithinLimits(document.mould.shrinkage);
    for (size_t i = 0; i < models.size() && everyPartPlaced; ++i) {
        if (models[i].shape.IsNull() || models[i].leftOut) {
            everyPartPlaced = false;
            break;
        }
        const Placement placement = SolidPlacement(document.models[i]);
        everyPartPlaced = PlacementProblem(placement).ok();
        if (!everyPartPlaced) break;
        try {
            // The copy placed for the checks above serves (a copy of a large mesh part takes a while).
            const TopoDS_Shape placed = ApplyShrinkage(
                placedParts[i].IsNull() ? PlaceShape(models[i].shape, PlacementMatrix(placement)) : placedParts[i],
                document.mould.shrinkage);
            everyPartPlaced = !placed.IsNull() && ShapeProblem(placed).ok();
            if (everyPartPlaced) cutParts.push_back(placed);
        } catch (const Standard_Failure&) {
            everyPartPlaced = false;
        }
    }
    return cutParts;
}

// An ejector pin pushes on a part: one whose hole meets no part would end in the steel (a
// sealed cavity, or a blind hole from the back face) and is refused before any cut. When a
// part is itself left out or refused the run fails on it already, and its pins are not judged.
std::vector<char> RefuseEjectors(const SceneDocument& document, const MouldParameters& parameters, const Bnd_Box& block,
                                 const std::vector<TopoDS_Shape>& cutParts, bool everyPartPlaced,
                                 RunMessages& messages) {
    std::vector<char> ejectorRefused(document.features.ejectors.size(), 0);
    const float ejectorRadius = parameters.ejectorDiameter / 2.0f;
    if (everyPartPlaced && !block.IsVoid() && EjectorsCut(ejectorRadius, parameters.ejectorLength)) {
        const double backFaceY = block.CornerMin().Y() + block.GetGap();
        for (size_t e = 0; WithinLimits(backFaceY) && e < document.features.ejectors.size(); ++e) {
            const Ejector& ejector = document.features.ejectors[e];
            if (!EjectorProblem(ejector, parameters).ok()) continue;  // refused at the cut with its reason
            const TopoDS_Shape pin = BuildEjectorHole(ejector, ejectorRadius, parameters.ejectorLength, backFaceY);
            if (pin.IsNull() || !ShapeProblem(pin).ok()) continue;
            const Bnd_Box pinBox = BoxOf(pin);
            const double pinVolume = ShapeVolume(pin);
            bool touches = false;
            for (const TopoDS_Shape& part : cutParts) {
                if (BoxOf(part).IsOut(pinBox)) continue;
                // The hole reaches a little above the pin's top: a point just above the top that
                // lies inside a faceted part settles it without a boolean against all its faces.
                bool known = false;
                if (InsideFacetedSolid(part, gp_Pnt(ejector.posX, ejector.posY + 0.01, ejector.posZ), known) && known) {
                    touches = true;
                    break;
                }
                // A kernel that cannot tell is no reason to refuse the pin.
                const double shared = SharedVolume(part, pin);
                if (shared < 0.0 || shared > 1e-6 * pinVolume) {
                    touches = true;
                    break;
                }
            }
            if (touches) continue;
            ejectorRefused[e] = 1;
            messages.FailAbout(
                FailedItemKind::Ejector, e,
                "Ejector " + std::to_string(e + 1) +
                    " touches no part, so it was not cut: its hole would end in the steel (a sealed cavity or a blind "
                    "hole) and its pin would push nothing. Move it so that its top meets the part it ejects, or delete "
                    "it, and generate again.");
        }
    }

    return ejectorRefused;
}

// A key must stand inside the block with its pocket, reach no deeper than half B, and keep clear of
// every part: a key in a cavity would be moulded into the part. Such a key is refused before any
// cut, in both halves, so that no half gets a key without its pocket or a pocket without its key.
std::vector<char> RefuseKeys(const SceneDocument& document, const MouldParameters& parameters, const Bnd_Box& block,
                             const std::vector<TopoDS_Shape>& parts, bool everyPartPlaced, RunMessages& messages) {
    const std::vector<RegistrationKey>& keys = document.features.keys;
    std::vector<char> refused(keys.size(), 0);
    const KeyDimensions size = KeyDimensionsOf(parameters);
    if (!KeyDimensionsProblem(size).ok()) return refused;  // refused at the cut with its reason
    std::vector<std::pair<float, float>> outline = document.partingOutline;
    if (outline.size() < 3) outline = BuildPartingOutline(document.halves);
    if (outline.size() < 3 && !block.IsVoid()) {
        // Halves without a mesh (solids alone): their box's section, counter-clockwise.
        const float x0 = static_cast<float>(block.CornerMin().X() + block.GetGap());
        const float z0 = static_cast<float>(block.CornerMin().Z() + block.GetGap());
        const float x1 = static_cast<float>(block.CornerMax().X() - block.GetGap());
        const float z1 = static_cast<float>(block.CornerMax().Z() - block.GetGap());
        outline = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    }
    const double backFaceY = block.IsVoid() ? -kMaxModelSize : block.CornerMin().Y() + block.GetGap();
    static const std::vector<TopoDS_Shape> noParts;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Without every part placed the run fails on the parts already; the keys are not judged
        // against them.
        const Status why = KeyPlacementProblem(keys[i], size, outline, backFaceY, everyPartPlaced ? parts : noParts);
        if (why.ok()) continue;
        refused[i] = 1;
        messages.FailAbout(FailedItemKind::Key, i,
                           "Key " + std::to_string(i + 1) + " was not made: " + why.error() +
                               ". Move it, or delete it, and generate again.");
    }
    return refused;
}

std::string ObjectName(const ModelObject& object, size_t i) {
    std::string name = "Object " + std::to_string(i + 1);
    if (!object.path.empty()) name += " (" + std::filesystem::path(object.path).filename().string() + ")";
    return name;
}

// A part the parting plane cuts between its floor and its rim would leave a piece of one half's
// steel walled in by the part: named before any cut and left out, as its cut would only give a
// half in pieces.
template <class Warn>
bool LeavesLooseSteel(const ModelObject& model, std::string name, Warn&& warn) {
    if (!name.empty()) name[0] = 'o';  // "object 1" inside the sentence
    const std::optional<std::string> warning = LooseSteelWarning(model, name);
    if (warning) warn(*warning);
    return warning.has_value();
}

std::vector<SourceSolid> SourcesOf(const std::vector<ModelObject>& objects) {
    std::vector<SourceSolid> sources;
    for (const ModelObject& object : objects) sources.push_back(SourceOf(object));
    return sources;
}

// A part the project names that could not be read has no cavity: the mould is incomplete.
void NameUnloadedParts(const SceneDocument& document, RunMessages& messages) {
    for (const std::string& path : document.unloadedParts)
        messages.Fail("The part " + path +
                      " could not be read when the project was opened, so the mould has no cavity for it. Restore or "
                      "re-import the file and generate again.");
}

enum class BlockFit { Inside, SticksOut, Outside };

// Where a part's tight box lies against the mould block's, with a micrometre's slack.
BlockFit FitInBlock(const Bnd_Box& box, const Bnd_Box& block) {
    double x0, y0, z0, x1, y1, z1, bx0, by0, bz0, bx1, by1, bz1;
    box.Get(x0, y0, z0, x1, y1, z1);
    block.Get(bx0, by0, bz0, bx1, by1, bz1);
    constexpr double slack = 1e-3;
    if (x1 < bx0 + slack || y1 < by0 + slack || z1 < bz0 + slack || x0 > bx1 - slack || y0 > by1 - slack ||
        z0 > bz1 - slack)
        return BlockFit::Outside;
    if (x0 < bx0 - slack || y0 < by0 - slack || z0 < bz0 - slack || x1 > bx1 + slack || y1 > by1 + slack ||
        z1 > bz1 + slack)
        return BlockFit::SticksOut;
    return BlockFit::Inside;
}

// What the checks before any cut found about the parts, per part.
struct PartChecks {
    std::vector<int> bodies;  // the bodies it is made of (0 when it is not cut), to name a part of several
    std::vector<TopoDS_Shape> placedParts;  // placed for the checks (null when it was not placed)
};

// One part, checked before any cut: one without a closed solid, or one that would wall in loose
// steel or lies outside the block, is left out; one sticking out of the block is cut but named.
void CheckPart(const SceneDocument& document, size_t i, const Bnd_Box& block, SourceSolid& part, RunMessages& messages,
               PartChecks& checks) {
    const std::string name = ObjectName(document.models[i], i);
    // The messages about this part name it.
    auto warn = [&](const std::string& text) { messages.WarnAbout(FailedItemKind::Object, i, text); };
    auto leaveOut = [&](const std::string& text) {
        part.leftOut = true;
        messages.FailAbout(FailedItemKind::Object, i, text);
    };
    if (part.readFailed) {
        messages.FailAbout(FailedItemKind::Object, i,
                           name +
                               " could not be read from its file, so it was left out of the mould. Restore or "
                               "re-import the file and generate again.");
        return;
    }
    if (part.shape.IsNull()) return;
    // A part the cuts can use: closed solids only (an open mesh sews into a shell that would cut a
    // wrong cavity). The message says what keeps it open.
    if (const Status closure = ClosureProblem(part.shape); !closure.ok()) {
        leaveOut(name + " is not a closed solid (" + closure.error() +
                 "), so it was left out of the mould. Repair the model so that it is closed and import it again.");
        return;
    }
    if (LeavesLooseSteel(document.models[i], name, leaveOut)) return;
    // A placement that cannot be used is refused with its own message at the cut.
    if (block.IsVoid() || !PlacementProblem(SolidPlacement(document.models[i])).ok()) return;
    try {
        const TopoDS_Shape placed = PlaceShape(part.shape, PlacementMatrix(SolidPlacement(document.models[i])));
        checks.placedParts[i] = placed;
        if (!ShapeProblem(placed).ok()) return;  // refused with its own message at the cut
        // The tight box: the quick one of a curved part is that of its control points.
        Bnd_Box box;
        BRepBndLib::AddOptimal(placed, box, false, false);
        if (box.IsVoid()) return;
        switch (FitInBlock(box, block)) {
            case BlockFit::Outside:
                leaveOut(name +
                         " lies entirely outside the mould block, so it would leave no cavity. Move or scale it into "
                         "the block, or choose a larger fixture, and generate again.");
                return;
            case BlockFit::SticksOut:
                warn(name +
                     " sticks out of the mould block, so its cavity opens through the outside of the "
                     "mould. Move or scale it to lie inside the block, or choose a larger fixture.");
                break;
            case BlockFit::Inside:
                break;
        }
        // Named before the cut; the finished half's check counts the cavities it seals.
        checks.bodies[i] = BodyCount(placed);
        if (const std::string text = DisjointBodiesWarning(name, placed); !text.empty()) warn(text);
    } catch (const Standard_Failure&) {
    }
}

PartChecks CheckParts(const SceneDocument& document, const Bnd_Box& block, std::vector<SourceSolid>& models,
                      RunMessages& messages) {
    PartChecks checks{std::vector<int>(models.size(), 0), std::vector<TopoDS_Shape>(models.size())};
    for (size_t i = 0; i < models.size(); ++i) CheckPart(document, i, block, models[i], messages, checks);
    return checks;
}

// The closing text names the parts that are cut from a simplified copy (not those left out).
std::string CutResolutionOf(const SceneDocument& document, const std::vector<SourceSolid>& models) {
    std::vector<char> cut(models.size(), 0);
    for (size_t i = 0; i < models.size(); ++i) cut[i] = !models[i].shape.IsNull() && !models[i].leftOut;
    return CutResolutionText(document.models, cut);
}

// Whether a gate's or vent's cutter reaches the part `parent` it serves (true when it serves none,
// or when it is refused or dropped at the cut anyway).
bool ReachesItsPart(const TopoDS_Shape& cutter, int parent, const std::vector<TopoDS_Shape>& cutParts) {
    if (parent < 0 || static_cast<size_t>(parent) >= cutParts.size()) return true;
    if (cutter.IsNull() || !ShapeProblem(cutter).ok()) return true;
    const TopoDS_Shape& part = cutParts[static_cast<size_t>(parent)];
    Bnd_Box reach = BoxOf(cutter);
    reach.Enlarge(kReachTolerance);
    if (BoxOf(part).IsOut(reach)) return false;
    try {
        BRepExtrema_DistShapeShape distance(cutter, part);
        return !distance.IsDone() || distance.Value() <= kReachTolerance;
    } catch (const Standard_Failure&) {
        return true;  // a kernel that cannot tell is no reason to refuse it
    }
}

// The features refused before any cut, per feature of each kind: cut in neither half.
struct Refusals {
    std::vector<char> ejectors, gates, vents, keys, channels;
};

// The failure of a gate or vent `index` that does not reach its part `parent`: why that matters
// and where to move it.
void FailUnreached(RunMessages& messages, FailedItemKind item, const char* noun, size_t index, int parent,
                   const std::string& whyAndWhere) {
    messages.FailAbout(item, index,
                       std::string(noun) + " " + std::to_string(index + 1) + " does not reach object " +
                           std::to_string(parent + 1) + ", so it was not cut: " + whyAndWhere +
                           ", or delete it, and generate again.");
}

// A gate or a vent placed on a part serves it: one that does not reach that part (moved away from
// it) would leave a channel that ends in the steel, feeding or venting nothing. Refused before any
// cut, like a pin that touches no part. (Only when every part is placed, so that cutParts follows
// the parts' order.)
void RefuseUnreachingFeeds(const SceneDocument& document, const MouldParameters& parameters,
                           const std::vector<TopoDS_Shape>& cutParts, bool everyPartPlaced, RunMessages& messages,
                           Refusals& refused) {
    const FeatureSet& f = document.features;
    refused.gates.assign(f.gates.size(), 0);
    refused.vents.assign(f.vents.size(), 0);
    for (size_t g = 0; everyPartPlaced && g < f.gates.size(); ++g) {
        if (!GateProblem(f.gates[g], parameters).ok()) continue;
        const GatePlan plan = PlanGate(f.gates[g], parameters.gateDiameter / 2.0f, parameters.subRunnerDiameter / 2.0f,
                                       parameters.gateOverrun, parameters.gateDraftAngle);
        if (ReachesItsPart(BuildGateCutters(plan).first, f.gates[g].parentIndex, cutParts)) continue;
        refused.gates[g] = 1;
        FailUnreached(messages, FailedItemKind::Gate, "Gate", g, f.gates[g].parentIndex,
                      "its channel would end in the steel and feed nothing. Move it onto the side of the part it "
                      "feeds");
    }
    for (size_t k = 0; everyPartPlaced && k < f.vents.size(); ++k) {
        if (!VentProblem(f.vents[k]).ok()) continue;
        if (ReachesItsPart(BuildVentCutter(f.vents[k]), f.vents[k].parentIndex, cutParts)) continue;
        refused.vents[k] = 1;
        FailUnreached(messages, FailedItemKind::Vent, "Vent", k, f.vents[k].parentIndex,
                      "it would let no air out of its cavity. Move it onto the edge of the part it vents");
    }
}

// A channel that breaks into a cavity, a feature or a face of its half is refused before any cut.
std::vector<char> RefuseChannels(const SceneDocument& document, const MouldParameters& parameters,
                                 RunMessages& messages) {
    std::vector<char> refused(document.features.channels.size(), 0);
    const std::vector<std::string> refusals = ChannelRefusals(document, parameters);
    for (size_t c = 0; c < refusals.size() && c < refused.size(); ++c) {
        if (refusals[c].empty()) continue;
        refused[c] = 1;
        messages.FailAbout(FailedItemKind::Channel, c, refusals[c]);
    }
    return refused;
}

// Every feature refused before any cut, in the order their messages come: pins, gates and vents,
// keys, channels.
Refusals RefuseFeatures(const SceneDocument& document, const MouldParameters& parameters, const Bnd_Box& block,
                        const std::vector<TopoDS_Shape>& cutParts, bool everyPartPlaced, RunMessages& messages) {
    Refusals refused;
    refused.ejectors = RefuseEjectors(document, parameters, block, cutParts, everyPartPlaced, messages);
    RefuseUnreachingFeeds(document, parameters, cutParts, everyPartPlaced, messages, refused);
    refused.keys = RefuseKeys(document, parameters, block, cutParts, everyPartPlaced, messages);
    refused.channels = RefuseChannels(document, parameters, messages);
    return refused;
}

// Cuts every half, at once unless the run is the sequential reference; false when it was cancelled.
bool CutHalves(const HalfInputs& inputs, const std::vector<SourceSolid>& halves, const GenerationCallbacks& callbacks,
               const GenerationOptions& options, std::vector<HalfOutcome>& results) {
    const size_t count = inputs.document->halves.size();
    OrderedEvents events(callbacks, count);
    RunFraction fraction(options.progress, count, inputs.total);
    results.assign(count, HalfOutcome{});
    std::vector<char> cancelled(count, 0);
    auto run = [&](size_t i) {
        bool stopped = false;
        results[i] = ProcessHalf(inputs, halves[i], i, options.sequential, events, fraction, options.progress, stopped);
        cancelled[i] = stopped ? 1 : 0;
        events.Finish(i);
    };
    if (options.sequential) {
        for (size_t i = 0; i < count && !Cancelled(options.progress); ++i) run(i);
    } else {
        std::vector<std::thread> workers;
        for (size_t i = 1; i < count; ++i) workers.emplace_back(run, i);
        run(0);
        for (std::thread& worker : workers) worker.join();
    }
    return !Cancelled(options.progress) && std::find(cancelled.begin(), cancelled.end(), 1) == cancelled.end();
}

}  // namespace

TopoDS_Shape PlacedSolidOf(const ModelObject& object, bool& readFailed) {
    readFailed = false;
    const SourceSolid source = SourceOf(object);
    readFailed = source.readFailed;
    if (source.shape.IsNull()) return TopoDS_Shape();
    return PlaceShape(source.shape, PlacementMatrix(SolidPlacement(object)));
}

int GenerationStepTotal(const SceneDocument& document) {
    // A step per part and per feature; a single kind's one step is counted whether it is there or
    // not. Loading, placing and tessellating the half are three more.
    size_t items = document.models.size();
    for (const FeatureKindInfo& info : kKinds) items += info.single ? 1 : OpsOf(info.kind).count(document.features);
    return static_cast<int>((items + 3) * document.halves.size());
}

const char* GenerationPrecondition(const SceneDocument& document) {
    if (document.halves.empty()) return "No fixtures loaded.";
    if (document.models.empty()) return "No imported objects to subtract.";
    return nullptr;
}

GenerationOutcome GenerateMould(const SceneDocument& document, const MouldParameters& parameters,
                                const GenerationCallbacks& callbacks, const GenerationOptions& options) {
    GenerationOutcome outcome;
    RunMessages messages(callbacks, outcome.failures);
    if (const char* refusal = GenerationPrecondition(document)) {
        messages.Warn(refusal);
        return outcome;
    }
    const int total = GenerationStepTotal(document);
    if (callbacks.onProgress) callbacks.onProgress(0, total, "Initialising...");

    // Source solids are read once, in order, before any cutting.
    std::vector<SourceSolid> models = SourcesOf(document.models);
    const std::vector<SourceSolid> halves = SourcesOf(document.halves);
    // The block is the union of the placed halves' boxes; without every half it is not known.
    const Bnd_Box block = MouldBlockOf(document, halves);

    // Everything that can be refused is refused before any cut, each with its message.
    NameUnloadedParts(document, messages);
    const PartChecks parts = CheckParts(document, block, models, messages);
    outcome.cutResolution = CutResolutionOf(document, models);
    bool everyPartPlaced = false;
    const std::vector<TopoDS_Shape> cutParts = CutParts(document, models, parts.placedParts, everyPartPlaced);
    const Refusals refused = RefuseFeatures(document, parameters, block, cutParts, everyPartPlaced, messages);

    const HalfBlocks blocks = PlacedHalfBlocks(document);
    const int itemsPerHalf = total / static_cast<int>(document.halves.size());
    const HalfInputs inputs{&document,
                            &parameters,
                            &models,
                            itemsPerHalf,
                            total,
                            &refused.ejectors,
                            &refused.gates,
                            &refused.vents,
                            &refused.keys,
                            &refused.channels,
                            &blocks,
                            &parts.bodies,
                            options.directCavities && !options.sequential};
    if (!CutHalves(inputs, halves, callbacks, options, outcome.halves)) {
        outcome.cancelled = true;
        outcome.halves.clear();
        return outcome;
    }
    for (const HalfOutcome& half : outcome.halves) outcome.failures += half.failures;
    if (outcome.failures > 0) messages.Warn(GenerationFailureSummary(outcome.failures));
    if (callbacks.onProgress) callbacks.onProgress(total, total, "Done.");
    outcome.reachedEnd = true;
    return outcome;
}

std::string GenerationClosingText(const GenerationOutcome& outcome) {
    if (outcome.cutResolution.empty()) return kGenerationDone;
    return std::string(kGenerationDone) + "\n\n" + outcome.cutResolution;
}

std::string GenerationFailureSummary(int failures) {
    return "Mould generation finished with " + std::to_string(failures) + (failures == 1 ? " failure" : " failures") +
           " (listed before this message). The halves that were cut are shown, but they are missing what "
           "failed, so do not machine them as they are. Move or resize the features named, repair or "
           "re-import the parts named, and generate again.";
}

std::vector<int> ApplyGenerationOutcome(SceneDocument& document, const GenerationOutcome& outcome) {
    std::vector<int> upload;
    for (size_t i = 0; i < outcome.halves.size() && i < document.halves.size(); ++i) {
        const HalfOutcome& result = outcome.halves[i];
        if (!result.processed) continue;
        ModelObject& half = document.halves[i];
        half.resultShape = result.result;
        half.resultVolume = result.volume;
        half.hasResult = true;
        if (result.display.indices.empty()) continue;
        // The result is already in world coordinates; the source placement is kept for the next run.
        if (!half.showsResult) {
            half.sourcePlacement = half.placement;
            half.showsResult = true;
        }
        half.placement = Placement{};
        half.resultDisplay = std::make_shared<const MeshData>(result.display);
        upload.push_back(static_cast<int>(i));
    }
    return upload;
}
