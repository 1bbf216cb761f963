/*
 * Gives the commands two ways to fail. A call that cannot be parsed ends in UsageError, on
 * standard error with status 2, while a failure during the run becomes an "error" line on standard
 * output, among the results, with status 1. TakeProjectArgument only returns its problem as text,
 * which the parsers hand up to UsageError.
 */
#include "CliCommon.h"

#include <Standard_Failure.hxx>

#include <cstdio>
#include <exception>

#include "project/ProjectSession.h"

const char* const kInspectSynopsis =
    "tessavy-cli inspect [--quality off|draft|normal|high] [--unit mm|cm|m|in] FILE...";
const char* const kGenerateSynopsis =
    "tessavy-cli generate PROJECT.tvp --out BASE [--sequential] [--stl] [--3mf] [--chord MM] "
    "[--quality off|draft|normal|high]";
const char* const kArrangeSynopsis =
    "tessavy-cli arrange PROJECT.tvp --out NEW.tvp [--orient] [--feed] [--ejectors] [--keys] [--cooling] "
    "[--injection LABEL]";
const char* const kCheckSynopsis =
    "tessavy-cli check PROJECT.tvp [--draft DEG] [--quality off|draft|normal|high]";

std::string CommandUsage(const char* synopsis) { return std::string("usage: ") + synopsis + "\n"; }

int UsageError(const std::string& problem, const std::string& usage) {
    if (!problem.empty()) std::fprintf(stderr, "tessavy-cli: %s\n", problem.c_str());
    std::fputs(usage.c_str(), stderr);
    return 2;
}

void PrintLine(const char* key, const std::string& value) {
    std::printf("%s: %s\n", key, value.c_str());
    // Standard output is usually block-buffered when piped, so without the flush a reader would
    // see progress lines late.
    std::fflush(stdout);
}

std::string TakeProjectArgument(const std::string& arg, std::string& project) {
    // The size test lets a lone "-" through as a project name, while "-x" is refused.
    if (arg.size() > 1 && arg[0] == '-') return "unknown option '" + arg + "'";
    if (!project.empty()) return "more than one project given";
    project = arg;
    return {};
}

bool LoadProjectReporting(const std::string& project, const ImportOptions& options, ProjectSession& session,
                          bool givenQualityWins) {
    ProjectLoadCallbacks callbacks;
    callbacks.givenQualityWins = givenQualityWins;
    callbacks.onWarning = [](const std::string& text) { PrintLine("warning", text); };
    // Warnings print while Open runs, so they come before its error line.
    const Status loaded = session.Open(project, options, callbacks);
    if (loaded.ok()) return true;
    PrintLine("error", loaded.error());
    return false;
}

int ReportingFailures(const std::function<int()>& body) {
    try {
        return body();
    } catch (const Standard_Failure& failure) {
        // The message may be null, and appending a null pointer to a std::string is undefined.
        PrintLine("error", std::string("the modelling kernel failed: ") +
                               (failure.GetMessageString() ? failure.GetMessageString() : ""));
    } catch (const std::exception& failure) {
        PrintLine("error", failure.what());
    }
    return 1;
}
