#include "CheckCommand.h"

#include <Standard_Failure.hxx>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "CliText.h"
#include "import/ImportSettings.h"
#include "mould/DraftAnalysis.h"
#include "mould/ShotReport.h"
#include "project/ProjectLoad.h"
#include "scene/SceneDocument.h"

namespace {

const char* const kUsage = "usage: tessavy-cli check PROJECT.tvp [--draft DEG]\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "tessavy-cli: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

void Line(const char* key, const std::string& value) { std::printf("%s: %s\n", key, value.c_str()); }

// A whole-text number in the C locale from 0 up to, not including, 90 degrees.
std::optional<float> DraftDegrees(const std::string& text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value < 0.0f || value >= 90.0f)
        return std::nullopt;
    return value;
}

std::string Figure(const std::optional<double>& value, const std::string& problem) {
    return value ? Fixed(*value, 3) : "none (" + problem + ")";
}

}  // namespace

int RunCheckCommand(int argc, char** argv) {
    std::string project;
    float draft = kDefaultRequiredDraft;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--draft") {
            if (i + 1 >= argc) return Usage("--draft needs a value");
            const std::optional<float> value = DraftDegrees(argv[++i]);
            if (!value)
                return Usage(std::string("--draft needs an angle from 0 to below 90 degrees, not '") + argv[i] + "'");
            draft = *value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option '" + arg + "'");
        } else if (project.empty()) {
            project = arg;
        } else {
            return Usage("more than one project given");
        }
    }
    if (project.empty()) return Usage("no project given");

    SceneDocument document;
    MouldParameters parameters;
    std::string error;
    ProjectLoadCallbacks callbacks;
    callbacks.onWarning = [](const std::string& text) { Line("warning", text); };
    try {
        if (!LoadProjectScene(project, ImportOptionsFromSettings(), document, parameters, error, callbacks)) {
            Line("error", error);
            return 1;
        }
        const ShotReport report = ComputeShotReport(document, parameters);
        for (size_t i = 0; i < document.models.size(); ++i) {
            const ModelObject& part = document.models[i];
            const DraftResult draftResult = AnalysePartDraft(part, draft);
            Line("part", std::to_string(i + 1));
            Line("path", part.path);
            Line("volume", Figure(report.partVolumes[i], "no closed solid"));
            Line("area_drafted", Fixed(draftResult.areas.drafted, 3));
            Line("area_needs_draft", Fixed(draftResult.areas.needsDraft, 3));
            Line("area_undercut", Fixed(draftResult.areas.undercut, 3));
        }
        Line("shot_volume", Figure(report.shotVolume, report.shotProblem));
        Line("shot_weight", Figure(report.shotWeight, report.shotProblem));
        Line("projected_area", Figure(report.projectedArea, report.shotProblem));
        Line("clamp_force", Figure(report.clampForceKn, report.shotProblem));
    } catch (const Standard_Failure& failure) {
        Line("error", std::string("the modelling kernel failed: ") +
                          (failure.GetMessageString() ? failure.GetMessageString() : ""));
        return 1;
    } catch (const std::exception& failure) {
        Line("error", failure.what());
        return 1;
    }
    return 0;
}
