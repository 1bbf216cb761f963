#include "ArrangeCommand.h"

#include <Standard_Failure.hxx>

#include <cstdio>
#include <exception>
#include <string>

#include "import/ImportSettings.h"
#include "mould/AutoFeed.h"
#include "mould/FeaturePlacement.h"
#include "project/ProjectLoad.h"
#include "project/ProjectScene.h"
#include "scene/Arrange.h"
#include "scene/SceneDocument.h"

namespace {

const char* const kUsage =
    "usage: tessavy-cli arrange PROJECT.tvp --out NEW.tvp [--feed] [--ejectors] [--injection LABEL]\n";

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

int RunArrangeCommand(int argc, char** argv) {
    std::string project, out, injection;
    bool feed = false, ejectors = false, haveInjection = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--feed") {
            feed = true;
        } else if (arg == "--ejectors") {
            ejectors = true;
        } else if (arg == "--out" || arg == "--injection") {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            (arg == "--out" ? out : injection) = argv[++i];
            haveInjection = haveInjection || arg == "--injection";
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option '" + arg + "'");
        } else if (project.empty()) {
            project = arg;
        } else {
            return Usage("more than one project given");
        }
    }
    if (project.empty()) return Usage("no project given");
    if (out.empty()) return Usage("--out NEW.tvp is required");

    // The fixture path is kept as the project names it.
    ProjectData data;
    std::string error;
    if (!ReadProjectFile(project, data, error)) {
        Line("error", error);
        return 1;
    }
    SceneDocument document;
    MouldParameters parameters;
    ProjectLoadCallbacks callbacks;
    callbacks.onWarning = [](const std::string& text) { Line("warning", text); };
    try {
        if (!LoadProjectScene(project, ImportOptionsFromSettings(), document, parameters, error, callbacks)) {
            Line("error", error);
            return 1;
        }
        if (haveInjection) {
            bool found = false;
            for (const InjectionPoint& p : document.injectionPoints) {
                if (p.label != injection) continue;
                SelectInjectionPoint(document, p);
                found = true;
                break;
            }
            if (!found) {
                Line("error", "The fixture has no injection point labelled " + injection);
                return 1;
            }
        }
        const ArrangeResult arranged = ArrangeParts(document, parameters);
        if (!arranged.error.empty()) {
            Line("error", arranged.error);
            return 1;
        }
        Line("arrange", arranged.status);
        if (feed) {
            const AutoFeedResult result = AutoFeed(document, parameters);
            if (!result.error.empty()) {
                Line("error", result.error);
                return 1;
            }
            Line("feed", result.status);
        }
        if (ejectors) Line("ejectors", AutoEjectors(document, parameters).status);
    } catch (const Standard_Failure& failure) {
        Line("error", std::string("the modelling kernel failed: ") +
                          (failure.GetMessageString() ? failure.GetMessageString() : ""));
        return 1;
    } catch (const std::exception& failure) {
        Line("error", failure.what());
        return 1;
    }
    if (!WriteProjectFile(out, ProjectFromScene(document, data.fixture, parameters), error)) {
        Line("error", error);
        return 1;
    }
    Line("path", out);
    return 0;
}
