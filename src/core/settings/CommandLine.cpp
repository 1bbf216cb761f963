/*
 * Picks how a file named at start-up is opened from its lower-cased extension: the two
 * project-side formats are matched first, then the model importer is asked.
 */
#include "settings/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "import/ModelFormats.h"

CommandLineFileKind ClassifyCommandLineFile(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // extension() keeps the dot, so ".STEP" becomes "STEP" here.
    if (!ext.empty()) ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "tvp") return CommandLineFileKind::Project;
    if (ext == "fixture") return CommandLineFileKind::Fixture;
    if (!ext.empty() && IsSupportedModelExtension(ext)) return CommandLineFileKind::Model;
    return CommandLineFileKind::Unsupported;
}
