/*
 * Turns the program's arguments into one request and sorts a file name into a kind by its
 * extension. Parsing stops at the first argument it refuses, so an error wins even after --help.
 * It does not check that the file exists or what kind it is.
 */
#include "settings/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "settings/ModelFormats.h"

CommandLineFileKind ClassifyCommandLineFile(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of a non-ASCII name can give where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "tvp") return CommandLineFileKind::Project;
    if (ext == "fixture") return CommandLineFileKind::Fixture;
    if (!ext.empty() && IsSupportedModelExtension(ext)) return CommandLineFileKind::Model;
    return CommandLineFileKind::Unsupported;
}

Result<CommandLineRequest> ParseCommandLine(int argc, const char* const* argv) {
    CommandLineRequest request;
    bool optionsEnded = false, haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is too short to be an option and counts as a file name. After "--" this test
        // is skipped, so "-- -v" asks for the file "-v".
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--help" || arg == "-h") {
                request.action = CommandLineRequest::Action::Help;
            } else if (arg == "--version") {
                // Help wins over version in either order: it overwrites a version request, and a
                // later --version leaves it in place.
                if (request.action != CommandLineRequest::Action::Help)
                    request.action = CommandLineRequest::Action::Version;
            } else if (arg == "--display") {
                if (i + 1 >= argc) return Error{"option --display needs a value"};
                ++i;  // the toolkit reads it
            } else if (arg.rfind("--display=", 0) != 0) {
                return Error{"unknown option: " + arg};
            }
            continue;
        }
        if (arg.empty()) return Error{"an empty file name was given"};
        if (haveFile) return Error{"only one file can be opened: " + request.file + " and " + arg + " were given"};
        request.file = arg;
        haveFile = true;
    }
    // Help and version open nothing, so a file given beside them is dropped, though a second file
    // has already been refused above.
    if (request.action != CommandLineRequest::Action::Run) request.file.clear();
    return request;
}

std::string CommandLineUsage(const std::string& version) {
    return "Tessavy " + version +
           ": design two-part injection moulds.\n\n"
           "usage: tessavy [FILE]\n"
           "  FILE  a project (.tvp) to open, a model (.step, .stp, .stl, .obj) to import,\n"
           "        or a fixture (.fixture) to open in the fixture editor\n"
           "  --help, -h     print this text\n"
           "  --version      print the version\n"
           "  --             the next argument is a file even if it starts with -\n";
}
