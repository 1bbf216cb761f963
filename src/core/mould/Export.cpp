#include "mould/Export.h"

#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>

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
// The transfer is the long part of a STEP write and stops at the kernel's next check once the
// progress is cancelled; the file is then not written.
Status WriteStepFileReason(const TopoDS_Shape& shape, const std::string& path, Progress* progress) {
    // The writer fills a temporary file beside the target; only a complete file replaces it.
    return WriteFileAtomically(path, [&](const std::string& temporary) {
        return RunGuarded([&] {
            STEPControl_Writer writer;
            Handle(KernelProgressIndicator) indicator;
            writer.Transfer(shape, STEPControl_AsIs, Standard_True, KernelProgressRange(progress, indicator));
            if (Cancelled(progress)) return false;
            return writer.Write(temporary.c_str()) == IFSelect_RetDone;
        });
    });
}
}  // namespace

Status WriteStepFileReason(const TopoDS_Shape& shape, const std::string& path) {
    return WriteStepFileReason(shape, path, nullptr);
}

bool WriteStepFile(const TopoDS_Shape& shape, const std::string& path) {
    return WriteStepFileReason(shape, path).ok();
}

TopoDS_Shape ExportSolidOf(const ModelObject& half, bool& readFailed) {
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

void ExportHalvesWith(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                      const HalfWriter& writeHalf, const std::function<void(const ExportMessage&)>& onMessage,
                      Progress* progress) {
    // With a progress the messages wait until it is known whether the export was cancelled.
    std::vector<ExportMessage> held;
    const bool staging = progress != nullptr;
    auto report = [&](const std::string& text, const char* caption, MessageSeverity severity) {
        if (staging)
            held.push_back({text, caption, severity});
        else if (onMessage)
            onMessage({text, caption, severity});
    };
    // With a progress each half goes to a staging file first.
    std::vector<std::pair<std::string, std::string>> staged;  // staging file, target
    auto write = [&](const TopoDS_Shape& shape, const std::string& target) {
        if (!staging) return writeHalf(shape, target, nullptr);
        const std::string stage = StagingPath(target);
        Status written = writeHalf(shape, stage, progress);
        if (written.ok()) staged.emplace_back(stage, target);
        return written;
    };
    auto discardStaged = [&] {
        std::error_code ec;
        for (const auto& entry : staged) fs::remove(entry.first, ec);
        staged.clear();
    };

    if (document.halves.empty()) {
        if (onMessage) onMessage({"No fixtures loaded to export.", "Export Failed", MessageSeverity::Warning});
        return;
    }
    const std::string targets[2] = {pathA, pathB};
    std::vector<std::string> written;
    bool failed = false;
    // One half after the other: the kernel's STEP writer keeps state of its own, and two writers
    // at once fail or write other files (bench/bench_export.cpp shows it).
    for (int slot : {kHalfA, kHalfB}) {
        const size_t i = static_cast<size_t>(slot);
        const ModelObject* found = HalfInSlot(document.halves, slot);
        if (!found) {
            // A half that did not load is not exported in the other half's name.
            report(MissingHalfText(slot, targets[i]), "Export Failed", MessageSeverity::Warning);
            failed = true;
            continue;
        }
        const ModelObject& half = *found;
        if (!half.hasResult && half.path.empty() && !half.hasSolid) continue;
        // Generation's limits hold for the writer too: a placement of 1e100 or a shape reaching
        // that far keeps the kernel's writer busy for minutes, so it is refused before it is built.
        auto refuse = [&](const std::string& problem) {
            report(RefusedText(std::string("Mould Half ") + HalfSlotName(slot) + " was not written to " + targets[i],
                               problem),
                   "Export Failed", MessageSeverity::Error);
            failed = true;
        };
        if (!half.hasResult) {
            if (const Status problem = PlacementProblem(SolidPlacement(half)); !problem.ok()) {
                refuse(problem.error());
                continue;
            }
        }
        bool readFailed = false;
        const TopoDS_Shape solid = ExportSolidOf(half, readFailed);
        if (readFailed) {
            report("Failed to re-read: " + half.path, "Export Failed", MessageSeverity::Error);
            failed = true;
            continue;
        }
        if (solid.IsNull()) continue;
        if (const Status problem = ShapeProblem(solid); !problem.ok()) {
            refuse(problem.error());
            continue;
        }
        if (Cancelled(progress)) break;
        Report(progress, slot == kHalfA ? 0.0 : 0.5,
               std::string("Writing Mould Half ") + HalfSlotName(slot));
        const Status halfWritten = write(solid, targets[i]);
        if (Cancelled(progress)) break;
        if (halfWritten.ok()) {
            written.push_back(targets[i]);
        } else {
            report("Failed to write: " + targets[i] + WriteFailureDetail(targets[i], halfWritten.error()), "Export Failed",
                   MessageSeverity::Error);
            failed = true;
        }
    }
    if (staging) {
        if (Cancelled(progress)) {
            discardStaged();
            if (onMessage) onMessage({kExportCancelled, "Export", MessageSeverity::Information});
            return;
        }
        // Both halves are complete: each staged file now replaces its target as any write does
        // (the target's permissions kept, a link written through).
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
            held.push_back({"Failed to write: " + target + WriteFailureDetail(target, replaced.error()), "Export Failed",
                            MessageSeverity::Error});
            failed = true;
        }
        discardStaged();
        if (onMessage)
            for (const ExportMessage& message : held) onMessage(message);
        if (onMessage)
            onMessage({ExportClosingText(written, failed), failed ? "Export Failed" : "Export Complete",
                       failed ? MessageSeverity::Warning : MessageSeverity::Information});
        return;
    }
    report(ExportClosingText(written, failed), failed ? "Export Failed" : "Export Complete",
           failed ? MessageSeverity::Warning : MessageSeverity::Information);
}

}  // namespace

void ExportHalves(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                  const std::function<void(const ExportMessage&)>& onMessage, Progress* progress) {
    ExportHalvesWith(
        document, pathA, pathB,
        [](const TopoDS_Shape& shape, const std::string& path, Progress* p) {
            return WriteStepFileReason(shape, path, p);
        },
        onMessage, progress);
}

void ExportHalvesStl(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                     double chordError, const std::function<void(const ExportMessage&)>& onMessage,
                     Progress* progress) {
    ExportHalvesWith(
        document, pathA, pathB,
        [chordError](const TopoDS_Shape& shape, const std::string& path, Progress*) {
            return WriteStlFileReason(shape, path, chordError, true);
        },
        onMessage, progress);
}

void ExportHalvesThreeMf(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                         double chordError, const std::function<void(const ExportMessage&)>& onMessage,
                         Progress* progress) {
    // The model's name inside the file follows the half, also when it is first written to its
    // staging file beside the target.
    ExportHalvesWith(
        document, pathA, pathB,
        [chordError, &pathA](const TopoDS_Shape& shape, const std::string& path, Progress*) {
            const bool isA = path.rfind(pathA, 0) == 0;
            return WriteThreeMfFileReason(shape, path, chordError, isA ? "Mould Half A" : "Mould Half B");
        },
        onMessage, progress);
}

std::string ExportClosingText(const std::vector<std::string>& written, bool failed) {
    std::string files;
    for (const std::string& path : written) files += "\n" + path;
    if (!failed) return "Mould halves exported successfully.\n\nFiles written:" + files;
    return std::string("The export is incomplete: a mould half could not be read or written (see above). ") +
           (written.empty() ? "No file was written." : "Files written:" + files) +
           "\n\nCheck that the folder exists and can be written to, then export again.";
}
