#include "GenerateCommand.h"

#include <Standard_Failure.hxx>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "CliText.h"
#include "import/ImportSettings.h"
#include "mould/Export.h"
#include "settings/AtomicFile.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "mould/StlExport.h"
#include "project/ProjectLoad.h"
#include "scene/HalfSlots.h"
#include "scene/SceneDocument.h"

namespace {

const char* const kUsage =
    "usage: tessavy-cli generate PROJECT.tvp --out BASE [--sequential] [--stl] [--quality off|draft|normal|high]\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "tessavy-cli: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

void Line(const char* key, const std::string& value) {
    std::printf("%s: %s\n", key, value.c_str());
    std::fflush(stdout);
}

}  // namespace

int RunGenerateCommand(int argc, char** argv) {
    std::string project, base;
    bool sequential = false;
    bool stl = false;  // binary STL halves beside the STEP ones
    ImportOptions options = ImportOptionsFromSettings();
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sequential") {
            sequential = true;
        } else if (arg == "--stl") {
            stl = true;
        } else if (arg == "--out" || arg == "--quality") {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--out") {
                base = value;
            } else if (const auto level = QualityFromName(value)) {
                options.quality = *level;
            } else {
                return Usage("unknown quality '" + value + "'");
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option '" + arg + "'");
        } else if (project.empty()) {
            project = arg;
        } else {
            return Usage("more than one project given");
        }
    }
    if (project.empty()) return Usage("no project given");
    if (base.empty()) return Usage("--out BASE is required");

    SceneDocument document;
    MouldParameters parameters;
    std::string error;
    ProjectLoadCallbacks loadCallbacks;
    loadCallbacks.onWarning = [](const std::string& text) { Line("warning", text); };
    if (!LoadProjectScene(project, options, document, parameters, error, loadCallbacks)) {
        Line("error", error);
        return 1;
    }

    GenerationCallbacks callbacks;
    callbacks.onProgress = [](int, int, const std::string& text) { Line("progress", text); };
    bool preconditionFailed = false;
    std::string precondition;
    callbacks.onMessage = [&](const GenerationMessage& message) {
        if (document.halves.empty() || document.models.empty()) {
            preconditionFailed = true;
            precondition = message.text;
            return;
        }
        Line("warning", message.text);
    };
    GenerationOptions generation;
    generation.sequential = sequential;
    GenerationOutcome outcome;
    try {
        outcome = GenerateMould(document, parameters, callbacks, generation);
    } catch (const Standard_Failure& failure) {
        Line("error", std::string("the modelling kernel failed: ") +
                          (failure.GetMessageString() ? failure.GetMessageString() : ""));
        return 1;
    } catch (const std::exception& failure) {
        Line("error", failure.what());
        return 1;
    }
    if (!outcome.reachedEnd) {
        Line("error", preconditionFailed ? precondition : "generation did not run");
        return 1;
    }
    ApplyGenerationOutcome(document, outcome);
    // Any failure (a failed cut, a half left as it was, a part left out) makes the run fail; the
    // halves that were cut are still written so that they can be looked at.
    bool failed = outcome.failures > 0;

    const ExportTargets targets = ExportTargetsFor(base);
    const std::string paths[2] = {targets.pathA, targets.pathB};
    for (int slot : {kHalfA, kHalfB}) {
        const int index = HalfIndexInSlot(document.halves, slot);
        if (index < 0) {
            // A half that did not load is not written in the other half's name.
            Line("warning", MissingHalfText(slot, paths[slot]));
            failed = true;
            continue;
        }
        const size_t i = static_cast<size_t>(index);
        std::printf("\n");
        Line("half", HalfSlotName(slot));
        Line("path", paths[slot]);
        const ModelObject& half = document.halves[i];
        bool readFailed = false;
        const TopoDS_Shape solid = ExportSolidOf(half, readFailed);
        if (solid.IsNull()) {
            Line("warning", "Failed to re-read: " + half.path);
            failed = true;
        } else if (const std::string reason = WriteStepFileReason(solid, paths[slot]); !reason.empty()) {
            Line("warning", "Failed to write: " + paths[slot] + WriteFailureDetail(paths[slot], reason));
            failed = true;
        } else {
            Line("volume", Fixed(ShapeVolume(solid), 3));
        }
        if (stl && !solid.IsNull()) {
            const std::string stlPath = slot == kHalfA ? targets.stlPathA : targets.stlPathB;
            if (const std::string reason = WriteStlFileReason(solid, stlPath); reason.empty())
                Line("stl", stlPath);
            else {
                Line("warning", "Failed to write: " + stlPath + WriteFailureDetail(stlPath, reason));
                failed = true;
            }
        }
        Line("ms", Fixed(outcome.halves[i].seconds * 1000.0, 1));
    }
    if (failed) {
        std::printf("\n");
        Line("warning", "The mould is incomplete: see the warnings above. Fix what they name and run generate again.");
        return 1;
    }
    return 0;
}
