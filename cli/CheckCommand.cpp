#include "CheckCommand.h"

#include <charconv>
#include <filesystem>
#include <cmath>
#include <optional>
#include <string>

#include "CliCommon.h"
#include "CliText.h"
#include "import/ImportSettings.h"
#include "mould/CoolingChannels.h"
#include "mould/DraftAnalysis.h"
#include "mould/Generation.h"
#include "mould/PartingHeight.h"
#include "mould/Soundness.h"
#include "mould/ShotReport.h"
#include "project/ProjectSession.h"
#include "records/HalfSlots.h"
#include "records/SceneDocument.h"

namespace {

int Usage(const std::string& problem) { return UsageError(problem, CommandUsage(kCheckSynopsis)); }

// A whole-text number in the C locale from 0 up to, not including, 90 degrees.
std::optional<float> DraftDegrees(const std::string& text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The end check rejects trailing text: "3deg" parses as 3 but stops before the "d". Empty text
    // fails with an error code, and the finite check is needed because from_chars also accepts
    // "nan" and "inf".
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value < 0.0f || value >= 90.0f)
        return std::nullopt;
    return value;
}

// Gives "12.500" for 12.5, or "none (no closed solid)" when there is no value and that is the
// problem.
std::string Figure(const std::optional<double>& value, const std::string& problem) {
    return value ? Fixed(*value, 3) : "none (" + problem + ")";
}

// The usage problem of the arguments; empty when they are understood.
std::string ParseArguments(int argc, char** argv, std::string& project, float& draft, ImportOptions& options) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quality") {
            if (i + 1 >= argc) return "--quality needs a value";
            const std::optional<MeshImportQuality> level = QualityFromName(argv[++i]);
            if (!level) return std::string("unknown quality '") + argv[i] + "'";
            options.quality = *level;
        } else if (arg == "--draft") {
            if (i + 1 >= argc) return "--draft needs a value";
            const std::optional<float> value = DraftDegrees(argv[++i]);
            if (!value) return std::string("--draft needs an angle from 0 to below 90 degrees, not '") + argv[i] + "'";
            draft = *value;
        } else if (std::string problem = TakeProjectArgument(arg, project); !problem.empty()) {
            return problem;
        }
    }
    if (project.empty()) return "no project given";
    return {};
}

// One part's lines: its volume, its draft areas and a warning for bodies that do not touch.
void PrintPart(size_t i, const ModelObject& part, const ShotReport& report, float draft) {
    const DraftResult draftResult = AnalysePartDraft(part, draft);
    PrintLine("part", std::to_string(i + 1));
    PrintLine("path", part.path);
    PrintLine("volume", Figure(report.partVolumes[i], "no closed solid"));
    PrintLine("area_drafted", Fixed(draftResult.areas.drafted, 3));
    PrintLine("area_needs_draft", Fixed(draftResult.areas.needsDraft, 3));
    PrintLine("area_undercut", Fixed(draftResult.areas.undercut, 3));
    bool readFailed = false;
    const TopoDS_Shape placed = PlacedSolidOf(part, readFailed);
    if (const std::string text = DisjointBodiesWarning(
            "Object " + std::to_string(i + 1) + " (" + std::filesystem::path(part.path).filename().string() + ")",
            placed);
        !text.empty())
        PrintLine("warning", text);
}

}  // namespace

int RunCheckCommand(int argc, char** argv) {
    std::string project;
    float draft = kDefaultRequiredDraft;
    // The meshes are simplified as generate's are by default, so a mesh part is checked as it is
    // cut; a STEP part is checked on its exact surfaces at every quality.
    ImportOptions options = ImportOptionsFromSettings();
    if (const std::string problem = ParseArguments(argc, argv, project, draft, options); !problem.empty())
        return Usage(problem);

    ProjectSession session;
    return ReportingFailures([&] {
        if (!LoadProjectReporting(project, options, session)) return 1;
        const SceneDocument& document = session.Scene();
        const ShotReport report = ComputeShotReport(document, document.parameters);
        for (size_t i = 0; i < document.models.size(); ++i) PrintPart(i, document.models[i], report, draft);
        // Steel the parting plane would cut loose, before anyone generates.
        for (const std::string& warning : LooseSteelWarnings(document.models)) PrintLine("warning", warning);
        // Each cooling channel's steel to the nearest cavity, warned below the channel wall.
        for (const ChannelCheck& channel : CheckChannels(document, document.parameters)) {
            PrintLine("channel", std::to_string(channel.number));
            PrintLine("channel_half", channel.halfSlot < 0 ? "none" : HalfSlotName(channel.halfSlot));
            PrintLine("channel_steel", channel.cavityDistance ? Fixed(*channel.cavityDistance, 3) : "unknown");
            if (!channel.warning.empty()) PrintLine("warning", channel.warning);
        }
        PrintLine("shot_volume", Figure(report.shotVolume, report.shotProblem));
        PrintLine("shot_weight", Figure(report.shotWeight, report.shotProblem));
        PrintLine("projected_area", Figure(report.projectedArea, report.shotProblem));
        PrintLine("clamp_force", Figure(report.clampForceKn, report.shotProblem));
        return 0;
    });
}
