#pragma once
// The file named on the command line (`tessavy FILE`): what kind of file it is decides how the
// main window opens it.
#include <string>

#include "settings/Error.h"

enum class CommandLineFileKind {
    Project,      // .tvp: opened as Open Project does, instead of the last fixture
    Model,        // .step, .stp, .stl, .obj: imported as Import Model does after the usual start
    Fixture,      // .fixture: handed to the fixture editor's opener when one is installed
    Unsupported,  // anything else: named in the "Unsupported file type" message
};

// By the extension, without regard to case.
CommandLineFileKind ClassifyCommandLineFile(const std::string& path);

// What `tessavy [OPTION] [FILE]` asks for. Unknown options are refused before any window opens
// (a typo like `-v` is not a file name); `--` ends the options, so a file whose name starts with
// "-" can still be opened. The toolkit's own `--display` option is passed through. A refused
// command line fails with what was wrong ("unknown option: -v").
struct CommandLineRequest {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    std::string file;  // Run: the file to open, empty for none
};
Result<CommandLineRequest> ParseCommandLine(int argc, const char* const* argv);

// The text --help prints and a refused command line puts after its error.
std::string CommandLineUsage(const std::string& version);
