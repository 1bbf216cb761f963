/*
 * Checks a table of paths against the file kind expected from the extension, whatever its letter
 * case.
 */
#include <gtest/gtest.h>

#include "settings/CommandLine.h"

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
    // The dot must be in the last path component: dir.v2/part.obj counts as a model through .obj,
    // while dir.tvp/file has no extension of its own.
    for (const auto& c : cases) EXPECT_EQ(ClassifyCommandLineFile(c.path), c.kind) << c.path;
}
