#pragma once
// Scaffolding of the tests that run the built tessavy-cli as a script would: the shell call, the
// quoting of paths, the bundled fixture, the small projects and parts they run it on, and the
// reading back of the STEP files it writes.
#include <sys/wait.h>

#include <BRepCheck_Analyzer.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>

#include <chrono>
#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "mould/PlaceShape.h"

namespace testsupport {

struct CliRun {
    std::string output;
    int status = -1;  // the exit status; -1 when the process did not exit by itself
    double seconds = 0.0;
};

// Runs a shell command line and collects its standard output, exit status and wall time.
inline CliRun RunShell(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// A path in single quotes, one word for the shell.
inline std::string Quote(const std::string& path) { return "'" + path + "'"; }

// The built tessavy-cli, quoted for the shell.
inline std::string CliExecutable() { return Quote(std::string(TESSAVY_BIN_DIR) + "/tessavy-cli"); }

// tessavy-cli with `arguments` (paths in them already quoted), standard error joined to the output.
inline CliRun RunCli(const std::string& arguments) { return RunShell(CliExecutable() + " " + arguments + " 2>&1"); }

// The folder of the bundled fixture the build puts beside the executables (its halves' STEP files
// and the fixture file).
inline std::string DefaultFixtureFolder() { return std::string(TESSAVY_BIN_DIR) + "/fixtures/default"; }

// The bundled fixture: a 120 x 40 x 120 block split at y = 0.
inline std::string DefaultFixturePath() { return DefaultFixtureFolder() + "/Standard Block 120x40x120.fixture"; }

// A project on the bundled fixture: its [project] section, then `sections` as they stand.
inline std::string DefaultFixtureProject(const std::string& sections) {
    return "[project]\nversion = 2\nfixture = " + DefaultFixturePath() + "\n" + sections;
}

// Writes a 20 mm cube STL with its lowest corner at the origin into the folder; returns its path.
inline std::string WriteCubeStl(const TempDir& dir, const std::string& name = "cube.stl") {
    const std::string path = dir.File(name);
    WriteTextFile(path, CubeStlText(0, 0, 0, 20));
    return path;
}

// The number of solids in a STEP file (-1 when it cannot be read) and whether its shape passes the
// kernel's checks.
inline int ReadStepSolids(const std::string& path, bool& valid) {
    STEPControl_Reader reader;
    valid = false;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return -1;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    if (shape.IsNull()) return 0;
    valid = BRepCheck_Analyzer(shape).IsValid();
    int count = 0;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) ++count;
    return count;
}

// The volume of a STEP file's shape; -1 when it cannot be read.
inline double ReadStepVolume(const std::string& path) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return -1;
    reader.TransferRoots();
    return ShapeVolume(reader.OneShape());
}

}  // namespace testsupport
