#include "GenerateCommand.h"

#include <cstdio>
#include <optional>
#include <string>

#include "CliCommon.h"
#include "CliText.h"
#include "import/ImportSettings.h"
#include "mould/Export.h"
#include "settings/AtomicFile.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "mould/StlExport.h"
#include "mould/ThreeMfExport.h"
#include "records/HalfSlots.h"
#include "records/SceneDocument.h"

namespace {

int Usage(const std::string& problem) { return UsageError(problem, CommandUsage(kGenerateSynopsis)); }

}  // namespace

int RunGenerateCommand(int argc, char** argv) {
    std::string project, base;
    bool sequential = false;
    bool qualityGiven = false;  // --quality wins over the quality a project stored for its parts
    bool stl = false;                  // binary STL halves beside the STEP ones
    bool threeMf = false;              // 3MF halves beside the STEP ones
    std::optional<double> chordError;  // of the STL and 3MF halves, in millimetres
    ImportOptions options = ImportOptionsFromSettings();
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sequential") {
            sequential = true;
        } else if (arg == "--stl") {
            stl = true;
        } else if (arg == "--3mf") {
            threeMf = true;
        } else if (arg == "--chord") {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            chordError = ParseStlChordError(argv[++i]);
            if (!chordError)
                return Usage("--chord needs a chord error from " + StlChordErrorText(kMinStlChordError) + " to " +
                             StlChordErrorText(kMaxStlChordError) + " mm");
        } else if (arg == "--out" || arg == "--quality") {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--out") {
                base = value;
            } else if (const auto level = QualityFromName(value)) {
                options.quality = *level;
                qualityGiven = true;
            } else {
                return Usage("unknown quality '" + value + "'");
            }
        } else if (const std::string problem = TakeProjectArgument(arg, project); !problem.empty()) {
            return Usage(problem);
        }
    }
    if (project.empty()) return Usage("no project given");
    if (base.empty()) return Usage("--out BASE is required");
    if (chordError && !stl && !threeMf) return Usage("--chord applies to --stl and --3mf only");

    SceneDocument document;
    if (!LoadProjectReporting(project, options, document, qualityGiven)) return 1;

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
    GenerationOutcome outcome;
    const int status = ReportingFailures([&] {
        outcome = GenerateMould(document, document.parameters, callbacks, generation);
        return 0;
    });
    if (status != 0) return status;
    if (!outcome.reachedEnd) {
        PrintLine("error", preconditionFailed ? precondition : "generation did not run");
        return 1;
    }
    ApplyGenerationOutcome(document, outcome);
    if (!outcome.cutResolution.empty()) PrintLine("resolution", outcome.cutResolution);
    // Any failure (a failed cut, a half left as it was, a part left out) makes the run fail; the
    // halves that were cut are still written so that they can be looked at.
    bool failed = outcome.failures > 0;

    const ExportTargets targets = ExportTargetsFor(base);
    const std::string paths[2] = {targets.pathA, targets.pathB};
    // Both STEP halves are written at once; what each gave is printed in its place below.
    TopoDS_Shape solids[2];
    std::vector<StepFile> stepFiles;
    std::vector<int> stepSlots;
    for (int slot : {kHalfA, kHalfB}) {
        const int index = HalfIndexInSlot(document.halves, slot);
        if (index < 0) continue;
        bool readFailed = false;  // a half that cannot be read gives no solid, said below
        solids[slot] = ExportSolidOf(document.halves[static_cast<size_t>(index)], readFailed);
        if (solids[slot].IsNull()) continue;
        stepFiles.push_back({solids[slot], paths[slot]});
        stepSlots.push_back(slot);
    }
    const std::vector<Status> stepWritten = WriteStepFilesAtOnce(stepFiles);
    Status stepResults[2];
    for (size_t k = 0; k < stepSlots.size(); ++k) stepResults[stepSlots[k]] = stepWritten[k];

    for (int slot : {kHalfA, kHalfB}) {
        const int index = HalfIndexInSlot(document.halves, slot);
        if (index < 0) {
            // A half that did not load is not written in the other half's name.
            PrintLine("warning", MissingHalfText(slot, paths[slot]));
            failed = true;
            continue;
        }
        const size_t i = static_cast<size_t>(index);
        std::printf("\n");
        PrintLine("half", HalfSlotName(slot));
        PrintLine("path", paths[slot]);
        const ModelObject& half = document.halves[i];
        const TopoDS_Shape& solid = solids[slot];
        if (solid.IsNull()) {
            PrintLine("warning", "Failed to re-read: " + half.path);
            failed = true;
        } else if (const Status& written = stepResults[slot]; !written.ok()) {
            PrintLine("warning", "Failed to write: " + paths[slot] + WriteFailureDetail(paths[slot], written.error()));
            failed = true;
        } else {
            PrintLine("volume", Fixed(ExportVolumeOf(half, solid), 3));
        }
        // Mesh files for printing are laid out as a slicer expects; the STEP file keeps the
        // mould's coordinates for CAM.
        const double chord = chordError.value_or(kDefaultStlChordError);
        const auto writeMesh = [&](const char* key, const std::string& meshPath, const Status& written) {
            if (written.ok()) {
                PrintLine(key, meshPath);
            } else {
                PrintLine("warning", "Failed to write: " + meshPath + WriteFailureDetail(meshPath, written.error()));
                failed = true;
            }
        };
        if (stl && !solid.IsNull()) {
            const std::string stlPath = slot == kHalfA ? targets.stlPathA : targets.stlPathB;
            writeMesh("stl", stlPath, WriteStlFileReason(solid, stlPath, chord, true));
        }
        if (threeMf && !solid.IsNull()) {
            const std::string path3mf = slot == kHalfA ? targets.threeMfPathA : targets.threeMfPathB;
            writeMesh("3mf", path3mf,
                      WriteThreeMfFileReason(solid, path3mf, chord, slot == kHalfA ? "Mould Half A" : "Mould Half B"));
        }
        PrintLine("ms", Fixed(outcome.halves[i].seconds * 1000.0, 1));
    }
    if (failed) {
        std::printf("\n");
        PrintLine("warning",
                  "The mould is incomplete: see the warnings above. Fix what they name and run generate again.");
        return 1;
    }
    return 0;
}
