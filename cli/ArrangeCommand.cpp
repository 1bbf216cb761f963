#include "ArrangeCommand.h"

#include <array>
#include <string>

#include "CliCommon.h"
#include "import/ImportSettings.h"
#include "mould/AutoTools.h"
#include "mould/FeaturePlacement.h"
#include "project/ProjectFile.h"
#include "project/ProjectScene.h"
#include "project/ProjectSession.h"
#include "scene/Arrange.h"
#include "scene/AutoOrient.h"
#include "records/SceneDocument.h"

namespace {

int Usage(const std::string& problem) { return UsageError(problem, CommandUsage(kArrangeSynopsis)); }

struct ArrangeArguments {
    std::string project, out, injection;
    bool orient = false, haveInjection = false;
    std::array<bool, kAutoToolCount> runs{};  // by AutoTool
};

// The usage problem of the arguments; empty when they are understood.
std::string ParseArguments(int argc, char** argv, ArrangeArguments& a) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (const AutoToolInfo* tool = AutoToolOfOption(arg)) {
            a.runs[static_cast<size_t>(tool->tool)] = true;
        } else if (arg == "--orient") {
            a.orient = true;
        } else if (arg == "--out" || arg == "--injection") {
            if (i + 1 >= argc) return arg + " needs a value";
            (arg == "--out" ? a.out : a.injection) = argv[++i];
            a.haveInjection = a.haveInjection || arg == "--injection";
        } else if (std::string problem = TakeProjectArgument(arg, a.project); !problem.empty()) {
            return problem;
        }
    }
    if (a.project.empty()) return "no project given";
    if (a.out.empty()) return "--out NEW.tvp is required";
    return {};
}

bool SelectInjection(SceneDocument& document, const std::string& label) {
    for (const InjectionPoint& p : document.injectionPoints) {
        if (p.label != label) continue;
        SelectInjectionPoint(document, p);
        return true;
    }
    PrintLine("error", "The fixture has no injection point labelled " + label);
    return false;
}

// Orient (when asked) and Arrange, each printing its line; false when the parts are not all laid
// out.
bool OrientAndArrange(SceneDocument& document, bool orient) {
    const MouldParameters& parameters = document.parameters;
    // Turned first: the orientation decides the footprint Arrange lays out.
    if (orient) PrintLine("orient", AutoOrientParts(document, parameters).status);
    const ArrangeResult arranged = ArrangeParts(document, parameters);
    if (!arranged.outcome.ok()) {
        PrintLine("error", arranged.outcome.error());
        return false;
    }
    PrintLine("arrange", arranged.status);
    // A part left where it was is no finished arrangement: like every failure, nothing is
    // written.
    if (const size_t notFitted = arranged.notFitted.size(); notFitted > 0) {
        PrintLine("error", std::to_string(notFitted) + (notFitted == 1 ? " part does" : " parts do") +
                               " not fit in the mould block. Scale them down, arrange fewer parts or choose a "
                               "larger fixture.");
        return false;
    }
    return true;
}

// The automatic placements asked for, in the table's order: the keys keep clear of the parts
// where they now lie and of the feed and the pins, the channels of all of them.
bool RunAutoTools(SceneDocument& document, const std::array<bool, kAutoToolCount>& runs) {
    for (const AutoToolInfo& tool : kAutoTools) {
        if (!runs[static_cast<size_t>(tool.tool)]) continue;
        const AutoToolOutcome ran = tool.run(document, document.parameters);
        if (!ran.outcome.ok()) {
            PrintLine("error", ran.outcome.error());
            return false;
        }
        PrintLine(tool.outputLabel, ran.status);
    }
    return true;
}

}  // namespace

int RunArrangeCommand(int argc, char** argv) {
    ArrangeArguments a;
    if (const std::string problem = ParseArguments(argc, argv, a); !problem.empty()) return Usage(problem);
    const std::string& project = a.project;
    const std::string& out = a.out;

    // The fixture path is kept as the project names it.
    ProjectData data;
    if (const Status read = ReadProjectFile(project, data); !read.ok()) {
        PrintLine("error", read.error());
        return 1;
    }
    ProjectSession session;
    const int status = ReportingFailures([&] {
        if (!LoadProjectReporting(project, ImportOptionsFromSettings(), session)) return 1;
        // The tools run one after the other on the opened document; only the result is written.
        SceneDocument& document = session.Doc().MutableScene();
        if (a.haveInjection && !SelectInjection(document, a.injection)) return 1;
        if (!OrientAndArrange(document, a.orient)) return 1;
        return RunAutoTools(document, a.runs) ? 0 : 1;
    });
    if (status != 0) return status;
    if (const Status written = WriteProjectFile(out, ProjectFromScene(session.Scene(), data.fixture)); !written.ok()) {
        PrintLine("error", written.error());
        return 1;
    }
    PrintLine("path", out);
    return 0;
}
