/*
 * The tests drive the command-line functions from tables of plain text and compare the outcome row
 * by row. A path is sorted into a file kind by its extension, an argument list becomes either a
 * request or an error message, and the usage text has to open with the program name and version.
 * In the tables a new case is just a new row, because the path or the joined arguments label a
 * failure.
 */
#include <gtest/gtest.h>

#include "settings/CommandLine.h"

#include <string>
#include <vector>

// Letter case is ignored and only the last path component counts: "dir.tvp/file" has no extension
// of its own, while "dir.v2/part.obj" is judged by ".obj". The test creates none of these files,
// so the kind has to come from the text.
TEST(CommandLine, FilesAreClassifiedByTheirExtension) {
    const struct {
        const char* path;
        CommandLineFileKind kind;
    } cases[] = {
        {"/work/job.tvp", CommandLineFileKind::Project},
        {"Job.TVP", CommandLineFileKind::Project},
        {"part.stl", CommandLineFileKind::Model},
        {"part.STEP", CommandLineFileKind::Model},
        {"part.stp", CommandLineFileKind::Model},
        {"dir.v2/part.obj", CommandLineFileKind::Model},
        {"Standard Block.fixture", CommandLineFileKind::Fixture},
        {"part.iges", CommandLineFileKind::Unsupported},
        {"notes.txt", CommandLineFileKind::Unsupported},
        {"README", CommandLineFileKind::Unsupported},
        {"dir.tvp/file", CommandLineFileKind::Unsupported},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyCommandLineFile(c.path), c.kind) << c.path;
}

// Help wins over version even when it comes second. After "--" an argument such as "-v" is a file
// name, and so is a lone "-". The value of --display may follow as the next argument or after "=",
// and it must not be mistaken for the file.
TEST(CommandLine, OptionsAreParsedAndUnknownOnesRefused) {
    // What the command line comes to: one of the request's actions, or refused.
    enum class Action { Run, Help, Version, Error };
    const struct {
        std::vector<const char*> args;
        Action action;
        const char* file;
        const char* errorPart;
    } cases[] = {
        {{}, Action::Run, "", ""},
        {{"job.tvp"}, Action::Run, "job.tvp", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"-h"}, Action::Help, "", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"--version", "--help"}, Action::Help, "", ""},
        {{"-v"}, Action::Error, "", "unknown option: -v"},
        {{"part.stl", "--verbose"}, Action::Error, "", "unknown option: --verbose"},
        {{"--", "-v"}, Action::Run, "-v", ""},
        {{"-"}, Action::Run, "-", ""},
        {{"a.stl", "b.stl"}, Action::Error, "", "only one file"},
        {{""}, Action::Error, "", "empty file name"},
        {{"--display", ":3", "part.stl"}, Action::Run, "part.stl", ""},
        {{"--display=:3"}, Action::Run, "", ""},
        {{"--display"}, Action::Error, "", "--display needs a value"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"tessavy"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Result<CommandLineRequest> parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string label;
        for (const char* a : c.args) label += std::string("[") + a + "]";
        // Rows that should succeed have an empty errorPart, which find() locates at 0 in any
        // string, so this check means something only for refused rows; the empty message on
        // success is checked further down.
        EXPECT_NE(parsed.error().find(c.errorPart), std::string::npos) << label << ": " << parsed.error();
        if (c.action == Action::Error) {
            EXPECT_FALSE(parsed.ok()) << label;
            continue;
        }
        ASSERT_TRUE(parsed.ok()) << label << ": " << parsed.error();
        EXPECT_TRUE(parsed.error().empty()) << label;
        const Action action = parsed->action == CommandLineRequest::Action::Help      ? Action::Help
                              : parsed->action == CommandLineRequest::Action::Version ? Action::Version
                                                                                      : Action::Run;
        EXPECT_EQ(action, c.action) << label;
        EXPECT_EQ(parsed->file, c.file) << label;
    }
}

TEST(CommandLine, UsageNamesTheVersionAndTheFileArgument) {
    const std::string usage = CommandLineUsage("9.8.7");
    // Searching backwards from position 0 can match only at index 0, so this tests that the text
    // starts with the name and version.
    EXPECT_EQ(usage.rfind("Tessavy 9.8.7", 0), 0u) << usage;
    EXPECT_NE(usage.find("usage: tessavy [FILE]"), std::string::npos) << usage;
}
