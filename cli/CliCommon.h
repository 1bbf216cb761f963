#pragma once
// What the commands of tessavy-cli share: their usage lines, the "key: value" report lines, the
// load of a project with its warnings, and the report of a failure that ends a command.
#include <functional>
#include <string>

class ProjectSession;
struct ImportOptions;

// How each command is called, as the usage messages show it.
extern const char* const kInspectSynopsis;
extern const char* const kGenerateSynopsis;
extern const char* const kArrangeSynopsis;
extern const char* const kCheckSynopsis;

// "usage: " and the synopsis of one command, one line.
std::string CommandUsage(const char* synopsis);

// Prints "tessavy-cli: PROBLEM" (when there is a problem) and then the usage to standard error;
// returns 2, the exit status of a call that is not understood.
int UsageError(const std::string& problem, const std::string& usage);

// One "key: value" line of the report on standard output, flushed at once.
void PrintLine(const char* key, const std::string& value);

// An argument that is none of the command's options: the project when none was given yet.
// Returns the usage problem ("unknown option '...'", "more than one project given"), or nothing
// when the argument was taken as the project.
std::string TakeProjectArgument(const std::string& arg, std::string& project);

// Opens the project in the session as the application does (ProjectSession::Open), its
// parameters into the document; each warning of the load is printed as a "warning" line and a
// failure as an "error" line. Returns whether the project loaded.
// `givenQualityWins`: the options' quality is used for every part, not the one the project stored.
bool LoadProjectReporting(const std::string& project, const ImportOptions& options, ProjectSession& session,
                          bool givenQualityWins = false);

// Runs `body` and returns its status; an exception that escapes it (the modelling kernel's or
// any other) is printed as an "error" line and gives the status 1.
int ReportingFailures(const std::function<int()>& body);
