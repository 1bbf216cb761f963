#pragma once
// The file named on the command line (`tessavy FILE`): what kind of file it is decides how the
// main window opens it.
#include <string>

enum class CommandLineFileKind {
    Project,      // .tvp: opened as Open Project does, instead of the last fixture
    Model,        // .step, .stp, .stl, .obj: imported as Import Model does after the usual start
    Fixture,      // .fixture: handed to the fixture editor's opener when one is installed
    Unsupported,  // anything else: named in the "Unsupported file type" message
};

// By the extension, without regard to case.
CommandLineFileKind ClassifyCommandLineFile(const std::string& path);
