#include "mould/Export.h"

#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <XSControl_WorkSession.hxx>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <filesystem>
#include <thread>

#include "import/KernelGuard.h"
#include "import/KernelProgress.h"
#include "mould/GeometryLimits.h"
#include "mould/PlaceShape.h"
#include "settings/Progress.h"
#include "mould/StlExport.h"
#include "mould/ThreeMfExport.h"
#include "records/HalfSlots.h"
#include "settings/AtomicFile.h"
#include "records/SceneDocument.h"

namespace fs = std::filesystem;

ExportTargets ExportTargetsFor(const std::string& chosenPath) {
    const fs::path chosen(chosenPath);
    ExportTargets targets;
    targets.folder = chosen.parent_path().string();
    targets.name = chosen.stem().string();
    // A name typed with its extension over a dialog that adds one again ("x.step.step") must not
    // give "x.step_a.step": every export extension left at the end of the name goes too.
    for (;;) {
        const fs::path rest(targets.name);
        std::string extension = rest.extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (rest.stem().empty() || (extension != ".step" && extension != ".stp" && extension != ".stl")) break;
        targets.name = rest.stem().string();
    }
    std::string lowered = targets.name;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool onlyAnExtension = lowered == ".step" || lowered == ".stp" || lowered == ".stl";
    // A name made only of an extension (".step", ".stp") has no stem worth the name: it would
    // give hidden files (".step_a.step"), so it is refused like an empty name.
    const std::string filename = chosen.filename().string();
    if (!chosen.has_filename() || onlyAnExtension ||
        (filename.size() > 1 && filename[0] == '.' && filename.find('.', 1) == std::string::npos))
        targets.name.clear();
    const std::string base = targets.folder.empty() ? targets.name : targets.folder + "/" + targets.name;
    targets.pathA = base + "_a.step";
    targets.pathB = base + "_b.step";
    targets.stlPathA = base + "_a.stl";
    targets.stlPathB = base + "_b.stl";
    targets.threeMfPathA = base + "_a.3mf";
    targets.threeMfPathB = base + "_b.3mf";
    return targets;
}

HalfFileKind HalfFileKindOf(const std::string& chosenPath) {
    std::string extension = fs::path(chosenPath).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".stl") return HalfFileKind::Stl;
    if (extension == ".3mf") return HalfFileKind::ThreeMf;
    return HalfFileKind::Step;
}

bool IsStlExportPath(const std::string& chosenPath) { return HalfFileKindOf(chosenPath) == HalfFileKind::Stl; }

std::pair<std::string, std::string> TargetsOfKind(const ExportTargets& targets, HalfFileKind kind) {
    switch (kind) {
        case HalfFileKind::Stl:
            return {targets.stlPathA, targets.stlPathB};
        case HalfFileKind::ThreeMf:
            return {targets.threeMfPathA, targets.threeMfPathB};
        case HalfFileKind::Step:
        default:
            return {targets.pathA, targets.pathB};
    }
}

std::vector<std::string> ExistingTargets(const ExportTargets& targets, HalfFileKind kind) {
    std::vector<std::string> existing;
    std::error_code ec;
    const auto [a, b] = TargetsOfKind(targets, kind);
    for (const std::string& path : {a, b})
        if (fs::exists(path, ec)) existing.push_back(path);
    return existing;
}

std::vector<std::string> ExistingTargets(const ExportTargets& targets, bool stl) {
    return ExistingTargets(targets, stl ? HalfFileKind::Stl : HalfFileKind::Step);
}

std::string OverwriteQuestion(const std::vector<std::string>& existing) {
    std::string list;
    for (const std::string& path : existing) list += path + "\n";
    return "The following file(s) already exist:\n\n" + list + "\nOverwrite?";
}

namespace {

// Every writer gets a STEP controller of its own: the one the kernel keeps for STEP holds the one
// shape translator (its product context and a product counter) that every writer goes through by
// default, so each file's product would be numbered after the files the process wrote before it,
// and the same half exported twice would give two files. With its own, every file is written as a
// process's first one.
STEPControl_Writer& WithOwnController(STEPControl_Writer& writer) {
    writer.WS()->SetController(new STEPControl_Controller);
    writer.Model(Standard_True);
    return writer;
}

// The transfer is the long part of a STEP write and stops at the kernel's next check once the
// progress is cancelled; the file is then not written.
Status WriteStepFile(const TopoDS_Shape& shape, const std::string& path, Progress* progress) {
    // The writer fills a temporary file beside the target; only a complete file replaces it.
    return WriteFileAtomically(path, [&](const std::string& temporary) {
        return RunGuarded([&] {
            STEPControl_Writer writer;
            Handle(KernelProgressIndicator) indicator;
            WithOwnController(writer).Transfer(shape, STEPControl_AsIs, Standard_True,
                                               KernelProgressRange(progress, indicator));
            if (Cancelled(progress)) return false;
            return writer.Write(temporary.c_str()) == IFSelect_RetDone;
        });
    });
}

// Runs write(0) ... write(count - 1), each on a thread of its own.
template <class Write>
void AllAtOnce(size_t count, Write&& write) {
    std::vector<std::thread> threads;
    for (size_t i = 1; i < count; ++i) threads.emplace_back([&write, i] { write(i); });
    if (count > 0) write(0);
    for (std::thread& thread : threads) thread.join();
}

}  // namespace


Status WriteStepFile(const TopoDS_Shape& shape, const std::string& path) {
    return WriteStepFile(shape, path, nullptr);
}

TopoDS_Shape ExportSolidOf(const ModelObject& half, bool& readFailed) {
    // The flag is reset before the early return, so a value left from a previous half cannot be
    // mistaken for a read failure of this one.
    readFailed = false;
    if (half.hasResult) return half.resultShape;
    try {
        return PlacedSolidOf(half, readFailed);
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

double ExportVolumeOf(const ModelObject& half, const TopoDS_Shape& solid) {
    if (half.hasResult && half.resultVolume >= 0.0 && solid.IsSame(half.resultShape)) return half.resultVolume;
    return solid.IsNull() ? 0.0 : ShapeVolume(solid);
}

std::string MissingHalfText(int slot, const std::string& path) {
    return std::string("Mould Half ") + HalfSlotName(slot) + " is not loaded, so " + path + " was not written.";
}

namespace {

// Where a cancellable export writes a half before it is put in place: beside the target, named as
// the atomic writer's temporary files are, so one left by a crash is swept like them.
std::string StagingPath(const std::string& target) {
    static std::atomic<unsigned long> counter{0};
    return target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(900000000UL + counter++);
}

using HalfWriter = std::function<Status(const TopoDS_Shape&, const std::string&, Progress*)>;

// One half's part in an export: the messages it gave before its write, and the solid to write.
struct HalfJob {
    int slot = kHalfA;
    std::vector<ExportMessage> before;
    bool failed = false;
    TopoDS_Shape solid;  // null: nothing to write
    std::string target, written;  // where it goes, and where the writer puts it (a staging file or the target)
    Status result;
};

// What half `slot` will write to `target`, or why it writes nothing.
HalfJob PlanHalf(const SceneDocument& document, int slot, const std::string& target) {
    HalfJob job;
    job.slot = slot;
    job.target = target;
    const ModelObject* found = HalfInSlot(document.halves, slot);
    if (!found) {
        // A half that did not load is not exported in the other half's name.
        job.before.push_back({MissingHalfText(slot, target), "Export Failed", MessageSeverity::Warning});
        job.failed = true;
        return job;
    }
    const ModelObject& half = *found;
    if (!half.hasResult && half.path.empty() && !half.hasSolid) return job;
    // Generation's limits hold for the writer too: a placement of 1e100 or a shape reaching that
    // far keeps the kernel's writer busy for minutes, so it is refused before it is built.
    auto refuse = [&](const std::string& problem) {
        job.before.push_back({RefusedText(std::string("Mould Half ") + HalfSlotName(slot) + " was not written to " + target,
                                          problem),
                              "Export Failed", MessageSeverity::Error});
        job.failed = true;
        return job;
    };
    if (!half.hasResult) {
        if (const Status problem = PlacementProblem(SolidPlacement(half)); !problem.ok())
            return refuse(problem.error());
    }
    bool readFailed = false;
    const TopoDS_Shape solid = ExportSolidOf(half, readFailed);
    if (readFailed) {
        job.before.push_back({"Failed to re-read: " + half.path, "Export Failed", MessageSeverity::Error});
        job.failed = true;
        return job;
    }
    if (solid.IsNull()) return job;
    if (const Status problem = ShapeProblem(solid); !problem.ok()) return refuse(problem.error());
    job.solid = solid;
    return job;
}

// `atOnce`: the writer is safe on two threads, and the halves are written at the same time.
void ExportHalvesWith(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                      const HalfWriter& writeHalf, bool atOnce,
                      const std::function<void(const ExportMessage&)>& onMessage, Progress* progress) {
    if (document.halves.empty()) {
        if (onMessage) onMessage({"No fixtures loaded to export.", "Export Failed", MessageSeverity::Warning});
        return;
    }
    // With a progress the messages wait until it is known whether the export was cancelled, and
    // each half goes to a staging file first.
    const bool staging = progress != nullptr;
    std::vector<HalfJob> jobs;
    for (int slot : {kHalfA, kHalfB}) jobs.push_back(PlanHalf(document, slot, slot == kHalfA ? pathA : pathB));

    // The halves to write, in order, each announced before any is written.
    std::vector<size_t> toWrite;
    for (size_t i = 0; i < jobs.size() && !Cancelled(progress); ++i) {
        if (jobs[i].solid.IsNull()) continue;
        jobs[i].written = staging ? StagingPath(jobs[i].target) : jobs[i].target;
        toWrite.push_back(i);
        if (atOnce) Report(progress, 0.0, std::string("Writing Mould Half ") + HalfSlotName(jobs[i].slot));
    }
    const auto write = [&](size_t k) {
        HalfJob& job = jobs[toWrite[k]];
        if (Cancelled(progress)) return;
        if (!atOnce)
            Report(progress, job.slot == kHalfA ? 0.0 : 0.5, std::string("Writing Mould Half ") + HalfSlotName(job.slot));
        // On a thread of its own a failure must come back as the half's result, not end the program.
        try {
            job.result = writeHalf(job.solid, job.written, staging ? progress : nullptr);
        } catch (const std::exception& failure) {
            job.result = Error{failure.what()};
        }
    };
    if (atOnce && !Cancelled(progress))
        AllAtOnce(toWrite.size(), write);
    else
        for (size_t k = 0; k < toWrite.size(); ++k) write(k);

    std::vector<std::pair<std::string, std::string>> staged;  // staging file, target
    for (size_t i : toWrite)
        if (staging && jobs[i].result.ok()) staged.emplace_back(jobs[i].written, jobs[i].target);
    auto discardStaged = [&] {
        std::error_code ec;
        for (const auto& entry : staged) fs::remove(entry.first, ec);
        staged.clear();
    };
    if (Cancelled(progress)) {
        discardStaged();
        if (onMessage) onMessage({kExportCancelled, "Export", MessageSeverity::Information});
        return;
    }

    std::vector<ExportMessage> messages;
    std::vector<std::string> written;
    bool failed = false;
    for (const HalfJob& job : jobs) {
        messages.insert(messages.end(), job.before.begin(), job.before.end());
        failed = failed || job.failed;
        if (job.solid.IsNull()) continue;
        if (job.result.ok()) {
            written.push_back(job.target);
        } else {
            messages.push_back({"Failed to write: " + job.target + WriteFailureDetail(job.target, job.result.error()),
                                "Export Failed", MessageSeverity::Error});
            failed = true;
        }
    }
    // Both halves are complete: each staged file now replaces its target as any write does (the
    // target's permissions kept, a link written through).
    for (const auto& entry : staged) {
        // Named copies rather than a structured binding: clang (the fuzz build) does not let a
        // lambda capture a binding.
        const std::string& stage = entry.first;
        const std::string& target = entry.second;
        const Status replaced = WriteFileAtomically(target, [&](const std::string& temporary) {
            std::error_code ec;
            fs::rename(stage, temporary, ec);
            return !ec;
        });
        if (replaced.ok()) continue;
        written.erase(std::remove(written.begin(), written.end(), target), written.end());
        messages.push_back({"Failed to write: " + target + WriteFailureDetail(target, replaced.error()), "Export Failed",
                            MessageSeverity::Error});
        failed = true;
    }
    discardStaged();
    messages.push_back({ExportClosingText(written, failed), failed ? "Export Failed" : "Export Complete",
                        failed ? MessageSeverity::Warning : MessageSeverity::Information});
    if (onMessage)
        for (const ExportMessage& message : messages) onMessage(message);
}

}  // namespace

void ExportHalves(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                  const std::function<void(const ExportMessage&)>& onMessage, Progress* progress) {
    // One half after the other: the kernel's STEP libraries keep caches in the process that every
    // writer changes without a lock (the protocol a writer library or a general library was last
    // built for, with its list of modules, is replaced while another writer walks it), so two writers
    // at once corrupt the heap now and then, even each with a controller of its own and after a
    // first write made alone (bench/bench_export.cpp shows it).
    ExportHalvesWith(
        document, pathA, pathB,
        [](const TopoDS_Shape& shape, const std::string& path, Progress* p) {
            return WriteStepFile(shape, path, p);
        },
        false, onMessage, progress);
}

void ExportHalvesStl(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                     double chordError, const std::function<void(const ExportMessage&)>& onMessage,
                     Progress* progress) {
    // Each half is meshed on a copy of its own topology (TessellateForExport), so the two writers
    // share only geometry, which they read: the halves are written at once.
    ExportHalvesWith(
        document, pathA, pathB,
        [chordError](const TopoDS_Shape& shape, const std::string& path, Progress*) {
            return WriteStlFile(shape, path, chordError, true);
        },
        true, onMessage, progress);
}

void ExportHalvesThreeMf(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                         double chordError, const std::function<void(const ExportMessage&)>& onMessage,
                         Progress* progress) {
    // The model's name inside the file follows the half, also when it is first written to its
    // staging file beside the target. One half after the other: whether the 3MF library may write
    // two models at once is not known here.
    ExportHalvesWith(
        document, pathA, pathB,
        [chordError, &pathA](const TopoDS_Shape& shape, const std::string& path, Progress*) {
            const bool isA = path.rfind(pathA, 0) == 0;
            return WriteThreeMfFile(shape, path, chordError, isA ? "Mould Half A" : "Mould Half B");
        },
        false, onMessage, progress);
}

std::string ExportClosingText(const std::vector<std::string>& written, bool failed) {
    std::string files;
    for (const std::string& path : written) files += "\n" + path;
    if (!failed) return "Mould halves exported successfully.\n\nFiles written:" + files;
    return std::string("The export is incomplete: a mould half could not be read or written (see above). ") +
           (written.empty() ? "No file was written." : "Files written:" + files) +
           "\n\nCheck that the folder exists and can be written to, then export again.";
}
