#include "GenerateCommand.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "CliCommon.h"
#include "CliText.h"
#include "import/ImportSettings.h"
#include "mould/Export.h"
#include "settings/AtomicFile.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "mould/StlExport.h"
#include "mould/ThreeMfExport.h"
#include "project/ProjectSession.h"
#include "records/HalfSlots.h"
#include "records/SceneDocument.h"

namespace {

int Usage(const std::string& problem) { return UsageError(problem, CommandUsage(kGenerateSynopsis)); }

struct GenerateArguments {
    std::string project, base;
    bool sequential = false;
    bool qualityGiven = false;  // --quality wins over the quality a project stored for its parts
    bool stl = false;                  // binary STL halves beside the STEP ones
    bool threeMf = false;              // 3MF halves beside the STEP ones
    std::optional<double> chordError;  // of the STL and 3MF halves, in millimetres
    ImportOptions options = ImportOptionsFromSettings();
};

// The usage problem of the arguments; empty when they are understood.
std::string ParseArguments(int argc, char** argv, GenerateArguments& a) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sequential") {
            a.sequential = true;
        } else if (arg == "--stl") {
            a.stl = true;
        } else if (arg == "--3mf") {
            a.threeMf = true;
        } else if (arg == "--chord") {
            if (i + 1 >= argc) return arg + " needs a value";
            a.chordError = ParseStlChordError(argv[++i]);
            if (!a.chordError)
                return "--chord needs a chord error from " + StlChordErrorText(kMinStlChordError) + " to " +
                       StlChordErrorText(kMaxStlChordError) + " mm";
        } else if (arg == "--out" || arg == "--quality") {
            if (i + 1 >= argc) return arg + " needs a value";
            const std::string value = argv[++i];
            if (arg == "--out") {
                a.base = value;
            } else if (const auto level = QualityFromName(value)) {
                a.options.quality = *level;
                a.qualityGiven = true;
            } else {
                return "unknown quality '" + value + "'";
            }
        } else if (std::string problem = TakeProjectArgument(arg, a.project); !problem.empty()) {
            return problem;
        }
    }
    if (a.project.empty()) return "no project given";
    if (a.base.empty()) return "--out BASE is required";
    if (a.chordError && !a.stl && !a.threeMf) return "--chord applies to --stl and --3mf only";
    return {};
}

// Generates through the session, printing the progress and the warnings; the exit status when the
// run failed to reach its end, none when it did.
std::optional<int> Generate(ProjectSession& session, bool sequential, GenerationOutcome& outcome) {
    const SceneDocument& document = session.Scene();
    GenerationCallbacks callbacks;
    callbacks.onProgress = [](int, int, const std::string& text) { PrintLine("progress", text); };
    bool preconditionFailed = false;
    std::string precondition;
    callbacks.onMessage = [&](const GenerationMessage& message) {
        if (document.halves.empty() || document.models.empty()) {
            preconditionFailed = true;
            precondition = message.text;
            return;
        }
        PrintLine("warning", message.text);
    };
    GenerationOptions generation;
    generation.sequential = sequential;
    const int status = ReportingFailures([&] {
        // The session puts a run that reached its end into the document, as the window does.
        outcome = session.Generate(callbacks, generation);
        return 0;
    });
    if (status != 0) return status;
    if (!outcome.reachedEnd) {
        PrintLine("error", preconditionFailed ? precondition : "generation did not run");
        return 1;
    }
    return std::nullopt;
}

// The halves' solids by slot, and what each one's STEP write gave (one after the other: two of the
// kernel's STEP writers at once are not safe, mould/Export.cpp).
struct StepHalves {
    TopoDS_Shape solids[2];
    Status written[2];
};

StepHalves WriteStepHalves(const SceneDocument& document, const ExportTargets& targets) {
    StepHalves halves;
    for (int slot : {kHalfA, kHalfB}) {
        const int index = HalfIndexInSlot(document.halves, slot);
        if (index < 0) continue;
        bool readFailed = false;  // a half that cannot be read gives no solid, said by WriteHalf
        halves.solids[slot] = ExportSolidOf(document.halves[static_cast<size_t>(index)], readFailed);
        if (halves.solids[slot].IsNull()) continue;
        halves.written[slot] = WriteStepFile(halves.solids[slot], slot == kHalfA ? targets.pathA : targets.pathB);
    }
    return halves;
}

// Prints one half's lines with what its STEP write gave, and writes its STL or 3MF file when
// asked; false when one of them failed.
bool WriteHalf(const ModelObject& half, int slot, const StepHalves& step, const ExportTargets& targets,
               const GenerateArguments& a, double seconds) {
    const std::string& path = slot == kHalfA ? targets.pathA : targets.pathB;
    bool failed = false;
    std::printf("\n");
    PrintLine("half", HalfSlotName(slot));
    PrintLine("path", path);
    const TopoDS_Shape& solid = step.solids[slot];
    if (solid.IsNull()) {
        PrintLine("warning", "Failed to re-read: " + half.path);
        failed = true;
    } else if (const Status& written = step.written[slot]; !written.ok()) {
        PrintLine("warning", "Failed to write: " + path + WriteFailureDetail(path, written.error()));
        failed = true;
    } else {
        PrintLine("volume", Fixed(ExportVolumeOf(half, solid), 3));
    }
    // Mesh files for printing are laid out as a slicer expects; the STEP file keeps the mould's
    // coordinates for CAM.
    const double chord = a.chordError.value_or(kDefaultStlChordError);
    const auto writeMesh = [&](const char* key, const std::string& meshPath, const Status& written) {
        if (written.ok()) {
            PrintLine(key, meshPath);
        } else {
            PrintLine("warning", "Failed to write: " + meshPath + WriteFailureDetail(meshPath, written.error()));
            failed = true;
        }
    };
    if (a.stl && !solid.IsNull()) {
        const std::string stlPath = slot == kHalfA ? targets.stlPathA : targets.stlPathB;
        writeMesh("stl", stlPath, WriteStlFile(solid, stlPath, chord, true));
    }
    if (a.threeMf && !solid.IsNull()) {
        const std::string path3mf = slot == kHalfA ? targets.threeMfPathA : targets.threeMfPathB;
        writeMesh("3mf", path3mf,
                  WriteThreeMfFile(solid, path3mf, chord, slot == kHalfA ? "Mould Half A" : "Mould Half B"));
    }
    PrintLine("ms", Fixed(seconds * 1000.0, 1));
    return !failed;
}

}  // namespace

int RunGenerateCommand(int argc, char** argv) {
    GenerateArguments a;
    if (const std::string problem = ParseArguments(argc, argv, a); !problem.empty()) return Usage(problem);

    ProjectSession session;
    if (!LoadProjectReporting(a.project, a.options, session, a.qualityGiven)) return 1;
    GenerationOutcome outcome;
    if (const std::optional<int> status = Generate(session, a.sequential, outcome)) return *status;
    if (!outcome.cutResolution.empty()) PrintLine("resolution", outcome.cutResolution);
    // Any failure (a failed cut, a half left as it was, a part left out) makes the run fail; the
    // halves that were cut are still written so that they can be looked at.
    bool failed = outcome.failures > 0;

    const SceneDocument& document = session.Scene();
    const ExportTargets targets = ExportTargetsFor(a.base);
    // Both STEP halves are written at once; what each gave is printed in its place below.
    const StepHalves step = WriteStepHalves(document, targets);
    for (int slot : {kHalfA, kHalfB}) {
        const int index = HalfIndexInSlot(document.halves, slot);
        if (index < 0) {
            // A half that did not load is not written in the other half's name.
            PrintLine("warning", MissingHalfText(slot, slot == kHalfA ? targets.pathA : targets.pathB));
            failed = true;
            continue;
        }
        const size_t i = static_cast<size_t>(index);
        if (!WriteHalf(document.halves[i], slot, step, targets, a, outcome.halves[i].seconds)) failed = true;
    }
    if (failed) {
        std::printf("\n");
        PrintLine("warning",
                  "The mould is incomplete: see the warnings above. Fix what they name and run generate again.");
        return 1;
    }
    return 0;
}
