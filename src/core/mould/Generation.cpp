#include "mould/Generation.h"

#include <BOPAlgo_Alerts.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_ListOfShape.hxx>

#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "import/CreaseSplit.h"
#include "import/KernelGuard.h"
#include "import/ShapeTriangles.h"
#include "mould/Cutters.h"
#include "mould/GeometryLimits.h"
#include "mould/PlaceShape.h"
#include "mould/Shrinkage.h"
#include "scene/HalfSlots.h"
#include "scene/SceneDocument.h"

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
};

// A cut whose inputs are checked before its tool is built and whose tool is checked before it is
// cut: an infinite or astronomically large input could keep the kernel busy for minutes.
template <class Build>
Cut CheckedCut(const std::string& failure, const std::string& inputProblem, Build&& build) {
    Cut cut{{}, failure, -1, {}};
    if (!inputProblem.empty()) {
        cut.refused = RefusedText(failure, inputProblem);
        return cut;
    }
    cut.tool = build();
    const std::string shapeProblem = ShapeProblem(cut.tool);
    if (!shapeProblem.empty()) {
        cut.tool.Nullify();
        cut.refused = RefusedText(failure, shapeProblem);
    }
    return cut;
}

// One counted step of a half: its progress text (none for steps that only advance the count)
// and its cuts.
struct Step {
    std::string text;
    std::vector<Cut> cuts;
};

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

// Runs a boolean; a kernel exception counts as a failed cut.
template <class Step>
bool KernelCut(Step&& step) {
    try {
        return step();
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Subtracts `tool` from `half`; the half changes only when the cut succeeded.
bool CutOne(TopoDS_Shape& half, const TopoDS_Shape& tool) {
    return KernelCut([&] {
        BRepAlgoAPI_Cut cut(half, tool);
        if (!cut.IsDone() || cut.Shape().IsNull()) return false;
        half = cut.Shape();
        return true;
    });
}

Bnd_Box BoxOf(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box, false);
    return box;
}

// Warnings after which a batched result cannot be trusted: faces or edges the kernel could not
// place, or tools that came to intersect themselves. A part left out of the result this way would
// silently give a half without its cavity, so the steps are cut one at a time instead.
bool UntrustedBatch(const BRepAlgoAPI_Cut& cut) {
    for (const Handle(Standard_Type) & alert :
         {STANDARD_TYPE(BOPAlgo_AlertSolidBuilderUnusedFaces), STANDARD_TYPE(BOPAlgo_AlertFaceBuilderUnusedEdges),
          STANDARD_TYPE(BOPAlgo_AlertUnableToOrientTheShape), STANDARD_TYPE(BOPAlgo_AlertAcquiredSelfIntersection),
          STANDARD_TYPE(BOPAlgo_AlertSelfInterferingShape), STANDARD_TYPE(BOPAlgo_AlertShellSplitterFailed),
          STANDARD_TYPE(BOPAlgo_AlertIntersectionOfPairOfShapesFailed),
          STANDARD_TYPE(BOPAlgo_AlertBuildingPCurveFailed), STANDARD_TYPE(BOPAlgo_AlertNotSplittableEdge)})
        if (cut.HasWarning(alert)) return true;
    return false;
}

// The tools of steps [begin, end) at once, in the kernel's parallel mode; tools whose box misses
// the half cannot change it and are left out. False when the kernel reports an error or a
// warning that makes the result doubtful.
bool CutBatched(TopoDS_Shape& half, const std::vector<Step>& steps, size_t begin, size_t end) {
    const Bnd_Box halfBox = BoxOf(half);
    TopTools_ListOfShape tools;
    for (size_t s = begin; s < end; ++s)
        for (const Cut& cut : steps[s].cuts)
            if (!cut.tool.IsNull() && !BoxOf(cut.tool).IsOut(halfBox)) tools.Append(cut.tool);
    if (tools.IsEmpty()) return true;
    return KernelCut([&] {
        TopTools_ListOfShape arguments;
        arguments.Append(half);
        BRepAlgoAPI_Cut cut;
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        cut.SetRunParallel(true);
        cut.Build();
        if (!cut.IsDone() || cut.HasErrors() || cut.Shape().IsNull() || UntrustedBatch(cut)) return false;
        half = cut.Shape();
        return true;
    });
}

struct HalfInputs {
    const SceneDocument* document;
    const MouldParameters* parameters;
    const std::vector<SourceSolid>* models;
    int itemsPerHalf;  // v
    int total;
};

std::string Counted(int half, const char* what, size_t i, size_t n) {
    return "Fixture " + std::to_string(half) + ": " + what + " " + std::to_string(i + 1) + " of " + std::to_string(n) +
           "...";
}

// The counted item steps of one half, in cutting order, with freshly built tools.
std::vector<Step> PlanSteps(const HalfInputs& in, int number) {
    const SceneDocument& doc = *in.document;
    const FeatureSet& f = doc.features;
    const MouldParameters& p = *in.parameters;
    std::vector<Step> steps;

    const size_t modelCount = doc.models.size();
    for (size_t i = 0; i < modelCount; ++i) {
        Step step{Counted(number, "subtracting object", i, modelCount), {}};
        const SourceSolid& source = (*in.models)[i];
        if (!source.shape.IsNull()) {
            const Placement placement = SolidPlacement(doc.models[i]);
            // The shrinkage percentage scales the part like its placement does.
            std::string problem = PlacementProblem(placement);
            if (problem.empty() && !WithinLimits(doc.mould.shrinkage)) problem = kNumberOutOfLimits;
            step.cuts.push_back(CheckedCut("Boolean subtract failed for object " + std::to_string(i + 1), problem, [&] {
                return ApplyShrinkage(PlaceShape(source.shape, PlacementMatrix(placement)), doc.mould.shrinkage);
            }));
        }
        steps.push_back(std::move(step));
    }
    for (size_t i = 0; i < f.vents.size(); ++i)
        steps.push_back({Counted(number, "cutting vent", i, f.vents.size()),
                         {CheckedCut("Vent cut failed for vent " + std::to_string(i + 1), VentProblem(f.vents[i]),
                                     [&] { return BuildVentCutter(f.vents[i]); })}});
    for (size_t i = 0; i < f.runnerPoints.size(); ++i) {
        if (!f.sprue.hasPartingPoint) {
            steps.push_back({});
            continue;
        }
        Step step{Counted(number, "cutting runner", i, f.runnerPoints.size()), {}};
        const std::string problem = RunnerProblem(f.sprue, f.runnerPoints[i], p);
        RunnerCutters r;
        if (problem.empty())
            r = BuildRunnerCutters(f.sprue, f.runnerPoints[i], p.runnerDiameter / 2.0f, p.runnerColdPlugDist);
        // The cold plug follows its runner: refused with it, without a message of its own.
        step.cuts.push_back(
            CheckedCut("Runner cut failed for runner " + std::to_string(i + 1), problem, [&] { return r.runner; }));
        step.cuts.push_back(
            CheckedCut("Cold plug cut failed for runner " + std::to_string(i + 1), {}, [&] { return r.coldPlug; }));
        step.cuts.back().after = 0;
        steps.push_back(std::move(step));
    }
    for (size_t i = 0; i < f.gates.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        Step step{Counted(number, "cutting gate", i, f.gates.size()), {}};
        const std::string problem = GateProblem(f.gates[i], p);
        if (!problem.empty()) {
            step.cuts.push_back(CheckedCut("Gate cut failed for gate " + n, problem, [] { return TopoDS_Shape(); }));
            steps.push_back(std::move(step));
            continue;
        }
        const GatePlan plan =
            PlanGate(f.gates[i], p.gateDiameter / 2.0f, p.subRunnerDiameter / 2.0f, p.gateOverrun, p.gateDraftAngle);
        const GateCutters g = BuildGateCutters(plan);
        if (g.twoPiece) {
            step.cuts.push_back(CheckedCut("Gate frustum cut failed for gate " + n, {}, [&] { return g.first; }));
            step.cuts.push_back(CheckedCut("Sub-runner cut failed for gate " + n, {}, [&] { return g.subRunner; }));
        } else {
            step.cuts.push_back(CheckedCut("Gate cut failed for gate " + n, {}, [&] { return g.first; }));
        }
        steps.push_back(std::move(step));
    }
    const float ejectorRadius = p.ejectorDiameter / 2.0f;
    const bool ejectorsCut = EjectorsCut(ejectorRadius, p.ejectorLength);
    for (size_t i = 0; i < f.ejectors.size(); ++i) {
        if (!ejectorsCut) {
            steps.push_back({});
            continue;
        }
        steps.push_back(
            {Counted(number, "cutting ejector", i, f.ejectors.size()),
             {CheckedCut("Ejector cut failed for ejector " + std::to_string(i + 1), EjectorProblem(f.ejectors[i], p),
                         [&] { return BuildEjectorCutter(f.ejectors[i], ejectorRadius, p.ejectorLength); })}});
    }
    const std::string sprueProblem = f.sprue.hasSprue ? SprueProblem(f.sprue) : std::string();
    SprueCutters sprue;
    if (sprueProblem.empty()) sprue = BuildSprueCutters(f.sprue);
    steps.push_back({"Fixture " + std::to_string(number) + ": cutting sprue...",
                     {CheckedCut("Sprue boolean cut failed.", sprueProblem, [&] { return sprue.sprue; }),
                      CheckedCut("Cold slug boolean cut failed.", {}, [&] { return sprue.coldSlug; })}});
    return steps;
}

// Reports the refused cuts of steps [begin, end), in order.
void ReportRefused(const std::vector<Step>& steps, size_t begin, size_t end, size_t index, OrderedEvents& events) {
    for (size_t s = begin; s < end; ++s)
        for (const Cut& cut : steps[s].cuts)
            if (!cut.refused.empty()) events.Message(index, {cut.refused, MessageSeverity::Warning});
}

// The reference path: one cut per tool, each failure reported (a refused cut only when `report`:
// the batched path has reported those already).
void CutSequential(TopoDS_Shape& half, const std::vector<Step>& steps, size_t begin, size_t end, int& count, int total,
                   size_t index, OrderedEvents& events, bool report) {
    for (size_t s = begin; s < end; ++s) {
        const Step& step = steps[s];
        ++count;
        if (report && !step.text.empty()) events.Progress(index, count, total, step.text);
        std::vector<bool> done(step.cuts.size(), false);
        for (size_t c = 0; c < step.cuts.size(); ++c) {
            const Cut& cut = step.cuts[c];
            if (!cut.refused.empty() && report) events.Message(index, {cut.refused, MessageSeverity::Warning});
            if (cut.tool.IsNull()) continue;
            if (cut.after >= 0 && !done[static_cast<size_t>(cut.after)]) continue;
            done[c] = CutOne(half, cut.tool);
            if (!done[c]) events.Message(index, {cut.failure, MessageSeverity::Warning});
        }
    }
}

void TessellateInto(const TopoDS_Shape& shape, MeshData& display) {
    BRepMesh_IncrementalMesh mesher(shape, 0.05, false, 0.5, true);
    MeshData mesh;
    AppendShapeTriangles(shape, mesh);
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

HalfOutcome ProcessHalf(const HalfInputs& in, const SourceSolid& source, size_t index, bool sequential,
                        OrderedEvents& events) {
    const auto started = std::chrono::steady_clock::now();
    HalfOutcome outcome;
    const ModelObject& half = in.document->halves[index];
    const int number = HalfSlotAt(in.document->halves, index) + 1;  // 1 for half A, 2 for half B
    const std::string prefix = "Fixture " + std::to_string(number);
    int count = static_cast<int>(index) * in.itemsPerHalf;
    if (half.path.empty()) return outcome;

    events.Progress(index, ++count, in.total, prefix + ": loading source geometry...");
    if (source.readFailed) {
        events.Message(index, {"Failed to re-read fixture: " + half.path, MessageSeverity::Error});
        return outcome;
    }
    if (source.shape.IsNull()) return outcome;

    try {
        events.Progress(index, ++count, in.total, prefix + ": applying transform...");
        const Placement placement = SolidPlacement(half);
        std::string refusal = PlacementProblem(placement);
        TopoDS_Shape current;
        if (refusal.empty()) {
            current = PlaceShape(source.shape, PlacementMatrix(placement));
            refusal = ShapeProblem(current);
        }
        if (!refusal.empty()) {
            events.Message(index, {prefix + " was left as it was: " + refusal + ".", MessageSeverity::Warning});
            return outcome;
        }
        const std::vector<Step> steps = PlanSteps(in, number);

        if (sequential) {
            CutSequential(current, steps, 0, steps.size(), count, in.total, index, events, true);
        } else {
            // Two batches: the feature cutters first (simple primitives against the blank, which
            // the kernel does cleanly together), then the parts; subtraction does not depend on the
            // order. A batch the kernel cannot do cleanly is cut one tool at a time.
            const size_t partSteps = in.document->models.size();
            int stepCount = count;
            for (const Step& step : steps) {
                ++stepCount;
                if (!step.text.empty()) events.Progress(index, stepCount, in.total, step.text);
            }
            ReportRefused(steps, 0, steps.size(), index, events);
            for (const auto& [begin, end] : {std::pair<size_t, size_t>{partSteps, steps.size()}, {0, partSteps}}) {
                TopoDS_Shape batched = current;
                if (CutBatched(batched, steps, begin, end)) {
                    current = batched;
                } else {
                    int quiet = count;
                    CutSequential(current, steps, begin, end, quiet, in.total, index, events, false);
                }
            }
            count = stepCount;
        }

        events.Progress(index, ++count, in.total, prefix + ": tessellating result...");
        outcome.result = current;
        outcome.processed = true;
        TessellateInto(current, outcome.display);
    } catch (const Standard_Failure& failure) {
        outcome = HalfOutcome{};
        events.Message(index, {prefix + " was left as it was: the modelling kernel stopped (" +
                                   std::string(failure.GetMessageString() ? failure.GetMessageString() : "") + ").",
                               MessageSeverity::Warning});
    } catch (const std::exception& failure) {
        outcome = HalfOutcome{};
        events.Message(index,
                       {prefix + " was left as it was: " + std::string(failure.what()), MessageSeverity::Warning});
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return outcome;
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
    const FeatureSet& f = document.features;
    const size_t items =
        document.models.size() + f.vents.size() + f.runnerPoints.size() + f.gates.size() + f.ejectors.size();
    return static_cast<int>((items + 4) * document.halves.size());
}

const char* GenerationPrecondition(const SceneDocument& document) {
    if (document.halves.empty()) return "No fixtures loaded.";
    if (document.models.empty()) return "No imported objects to subtract.";
    return nullptr;
}

GenerationOutcome GenerateMould(const SceneDocument& document, const MouldParameters& parameters,
                                const GenerationCallbacks& callbacks, const GenerationOptions& options) {
    GenerationOutcome outcome;
    auto precondition = [&](const char* text) {
        if (callbacks.onMessage) callbacks.onMessage({text, MessageSeverity::Warning});
        return outcome;
    };
    if (const char* refusal = GenerationPrecondition(document)) return precondition(refusal);

    const int total = GenerationStepTotal(document);
    const int v = total / static_cast<int>(document.halves.size());
    if (callbacks.onProgress) callbacks.onProgress(0, total, "Initialising...");

    // Source solids are read once, in order, before any cutting.
    std::vector<SourceSolid> models;
    for (const ModelObject& model : document.models) models.push_back(SourceOf(model));
    std::vector<SourceSolid> halves;
    for (const ModelObject& half : document.halves)
        halves.push_back(half.path.empty() ? SourceSolid{} : SourceOf(half));

    const HalfInputs inputs{&document, &parameters, &models, v, total};
    OrderedEvents events(callbacks, document.halves.size());
    outcome.halves.resize(document.halves.size());
    if (options.sequential) {
        for (size_t i = 0; i < document.halves.size(); ++i) {
            outcome.halves[i] = ProcessHalf(inputs, halves[i], i, true, events);
            events.Finish(i);
        }
    } else {
        std::vector<std::thread> workers;
        for (size_t i = 1; i < document.halves.size(); ++i)
            workers.emplace_back([&, i] {
                outcome.halves[i] = ProcessHalf(inputs, halves[i], i, false, events);
                events.Finish(i);
            });
        outcome.halves[0] = ProcessHalf(inputs, halves[0], 0, false, events);
        events.Finish(0);
        for (std::thread& worker : workers) worker.join();
    }
    if (callbacks.onProgress) callbacks.onProgress(total, total, "Done.");
    outcome.reachedEnd = true;
    return outcome;
}

std::vector<int> ApplyGenerationOutcome(SceneDocument& document, const GenerationOutcome& outcome) {
    std::vector<int> upload;
    for (size_t i = 0; i < outcome.halves.size() && i < document.halves.size(); ++i) {
        const HalfOutcome& result = outcome.halves[i];
        if (!result.processed) continue;
        ModelObject& half = document.halves[i];
        half.resultShape = result.result;
        half.hasResult = true;
        if (result.display.indices.empty()) continue;
        // The result is already in world coordinates; the source placement is kept for the next run.
        if (!half.showsResult) {
            half.sourcePlacement = PlacementOf(half);
            half.showsResult = true;
        }
        SetPlacement(half, Placement{});
        upload.push_back(static_cast<int>(i));
    }
    return upload;
}
