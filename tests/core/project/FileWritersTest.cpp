// Every file the program writes (settings, fixtures, projects, exported STEP and STL halves) replaces its
// target only when complete: on a full disk or a folder that cannot hold the file the earlier
// file stays byte for byte, the error is reported, and no temporary file is left behind. A
// replaced file keeps its permissions, and a link is written through.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "mould/Export.h"
#include "mould/StlExport.h"
#include "project/ProjectFile.h"
#include "settings/AtomicFile.h"
#include "settings/Settings.h"

namespace fs = std::filesystem;

namespace {

struct Writer {
    const char* name;
    const char* extension;
    // Writes a file of several kilobytes to `path`; the error text, empty on success.
    std::function<std::string(const std::string& path)> write;
};

std::vector<Writer> Writers() {
    return {
        {"settings", ".cfg",
         [](const std::string& path) {
             return SaveSettingsTo(path, {{"lastFixture", std::string(4000, 'f')}, {"meshImportQuality", "1"}}).error();
         }},
        {"fixture", ".fixture",
         [](const std::string& path) {
             FixtureDefinition fixture;
             fixture.modelA = "/models/a.step";
             fixture.modelB = "/models/b.step";
             for (int i = 0; i < 100; ++i) fixture.injectionPoints.push_back({"point", 1.5f * i, 2.0f, 3.0f, 1});
             return WriteFixtureFile(path, fixture).error();
         }},
        {"project", ".tvp",
         [](const std::string& path) {
             ProjectData project;
             project.ejectors.resize(200);
             return WriteProjectFile(path, project).error();
         }},
        {"STEP export", ".step",
         [](const std::string& path) {
             const std::string reason = WriteStepFile(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), path).error();
             return reason.empty() ? std::string() : "Failed to write: " + path + WriteFailureDetail(path, reason);
         }},
        {"STL export", ".stl",
         [](const std::string& path) {
             // A cylinder: hundreds of triangles, far more than a kilobyte.
             const std::string reason = WriteStlFile(BRepPrimAPI_MakeCylinder(10, 20).Shape(), path).error();
             return reason.empty() ? std::string() : "Failed to write: " + path + WriteFailureDetail(path, reason);
         }},
    };
}

std::vector<std::string> TemporaryFilesIn(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(entry.path());
    return found;
}

const std::string kEarlier = "the earlier file, which must survive\n";

}  // namespace

TEST(FileWriters, AFullDiskLeavesTheEarlierFileByteForByte) {
    for (const Writer& writer : Writers()) {
        testsupport::TempDir dir;
        const std::string path = dir.File(std::string("target") + writer.extension);
        testsupport::WriteTextFile(path, kEarlier);
        std::string error;
        {
            // Room for the earlier file's size, not for the new one.
            testsupport::ScopedFileSizeLimit full(1024);
            error = writer.write(path);
        }
        EXPECT_NE(error, "") << writer.name;
        EXPECT_NE(error.find(path), std::string::npos) << writer.name << ": " << error;
        EXPECT_NE(error.find("The earlier file was left unchanged."), std::string::npos)
            << writer.name << ": " << error;
        // The system's reason, also from the kernel's own STEP writer.
        EXPECT_NE(error.find(" (File too large)."), std::string::npos) << writer.name << ": " << error;
        EXPECT_EQ(testsupport::ReadTextFile(path), kEarlier) << writer.name;
        EXPECT_EQ(TemporaryFilesIn(dir.Path()), std::vector<std::string>{}) << writer.name;

        // With room again the same write replaces the file.
        EXPECT_EQ(writer.write(path), "") << writer.name;
        EXPECT_NE(testsupport::ReadTextFile(path), kEarlier) << writer.name;
        EXPECT_GT(fs::file_size(path), 1024u) << writer.name;
    }
}

TEST(FileWriters, AFolderThatCannotHoldTheFileIsReported) {
    // A folder that is a regular file stops every write, also for root (for whom a read-only
    // folder does not).
    for (const Writer& writer : Writers()) {
        testsupport::TempDir dir;
        const std::string blocker = dir.File("blocker");
        testsupport::WriteTextFile(blocker, kEarlier);
        const std::string path = blocker + "/target" + writer.extension;
        const std::string error = writer.write(path);
        EXPECT_NE(error.find(path + " (Not a directory). No file was written."), std::string::npos)
            << writer.name << ": " << error;
        EXPECT_EQ(testsupport::ReadTextFile(blocker), kEarlier) << writer.name;
    }
}

TEST(FileWriters, ReplacingKeepsPermissionsAndWritesThroughLinks) {
    for (const Writer& writer : Writers()) {
        testsupport::TempDir dir;
        const std::string real = dir.File(std::string("real") + writer.extension);
        testsupport::WriteTextFile(real, kEarlier);
        fs::permissions(real, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::string link = dir.File(std::string("link") + writer.extension);
        fs::create_symlink("real" + std::string(writer.extension), link);

        EXPECT_EQ(writer.write(link), "") << writer.name;
        EXPECT_TRUE(fs::is_symlink(link)) << writer.name;
        EXPECT_EQ(fs::read_symlink(link), fs::path("real" + std::string(writer.extension))) << writer.name;
        EXPECT_NE(testsupport::ReadTextFile(real), kEarlier) << writer.name;
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::mask,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read)
            << writer.name;
        EXPECT_EQ(TemporaryFilesIn(dir.Path()), std::vector<std::string>{}) << writer.name;
    }
}

TEST(AtomicFile, RefusesWhatItCannotReplace) {
    testsupport::TempDir dir;
    const std::string folder = dir.File("folder");
    fs::create_directory(folder);
    const std::string loop = dir.File("loop");
    fs::create_symlink("loop", loop);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder, "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {loop, "Too many levels of symbolic links"},
        {dir.File("missing/x.txt"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteFileAtomically(c.path, "text").error(), c.reason) << c.path;
        EXPECT_EQ(WriteFileAtomically(c.path, [](const std::string&) { return true; }).error(), c.reason) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(TemporaryFilesIn(dir.Path()), std::vector<std::string>{});

    // A writer that reports failure or throws leaves the earlier file and no temporary file.
    const std::string path = dir.File("kept.txt");
    testsupport::WriteTextFile(path, kEarlier);
    EXPECT_NE(WriteFileAtomically(path,
                                  [](const std::string& t) {
                                      testsupport::WriteTextFile(t, "half");
                                      return false;
                                  }).error(),
              "");
    EXPECT_NE(WriteFileAtomically(path, [](const std::string&) -> bool { throw std::runtime_error("x"); }).error(), "");
    EXPECT_EQ(testsupport::ReadTextFile(path), kEarlier);
    EXPECT_EQ(TemporaryFilesIn(dir.Path()), std::vector<std::string>{});
}
