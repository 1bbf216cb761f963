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

}  // namespace

int RunArrangeCommand(int argc, char** argv) {
    std::string project, out, injection;
    bool orient = false, haveInjection = false;
    std::array<bool, kAutoToolCount> runs{};  // by AutoTool
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (const AutoToolInfo* tool = AutoToolOfOption(arg)) {
            runs[static_cast<size_t>(tool->tool)] = true;
        } else if (arg == "--orient") {
            orient = true;
        } else if (arg == "--out" || arg == "--injection") {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            (arg == "--out" ? out : injection) = argv[++i];
            haveInjection = haveInjection || arg == "--injection";
        } else if (const std::string problem = TakeProjectArgument(arg, project); !problem.empty()) {
            return Usage(problem);
        }
    }
    if (project.empty()) return Usage("no project given");
    if (out.empty()) return Usage("--out NEW.tvp is required");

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
        const MouldParameters& parameters = document.parameters;
        if (haveInjection) {
            bool found = false;
            for (const InjectionPoint& p : document.injectionPoints) {
                if (p.label != injection) continue;
                SelectInjectionPoint(document, p);
                found = true;
                break;
            }
            if (!found) {
                PrintLine("error", "The fixture has no injection point labelled " + injection);
                return 1;
            }
        }
        // Turned first: the orientation decides the footprint Arrange lays out.
        if (orient) PrintLine("orient", AutoOrientParts(document, parameters).status);
        const ArrangeResult arranged = ArrangeParts(document, parameters);
        if (!arranged.outcome.ok()) {
            PrintLine("error", arranged.outcome.error());
            return 1;
        }
        PrintLine("arrange", arranged.status);
        // A part left where it was is no finished arrangement: like every failure, nothing is
        // written.
        if (const size_t notFitted = arranged.notFitted.size(); notFitted > 0) {
            PrintLine("error", std::to_string(notFitted) + (notFitted == 1 ? " part does" : " parts do") +
                                   " not fit in the mould block. Scale them down, arrange fewer parts or choose a "
                                   "larger fixture.");
            return 1;
        }
        // In the table's order: the keys keep clear of the parts where they now lie and of the feed
        // and the pins, the channels of all of them.
        for (const AutoToolInfo& tool : kAutoTools) {
            if (!runs[static_cast<size_t>(tool.tool)]) continue;
            const AutoToolOutcome ran = tool.run(document, parameters);
            if (!ran.outcome.ok()) {
                PrintLine("error", ran.outcome.error());
                return 1;
            }
            PrintLine(tool.outputLabel, ran.status);
        }
        return 0;
    });
    if (status != 0) return status;
    if (const Status written = WriteProjectFile(out, ProjectFromScene(session.Scene(), data.fixture)); !written.ok()) {
        PrintLine("error", written.error());
        return 1;
    }
    PrintLine("path", out);
    return 0;
}
