// Which GL driver file start-up loads ahead of the first canvas, and where it looks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/gl/GLDriverWarmUp.h"

namespace fs = std::filesystem;

namespace {

TEST(GLDriverWarmUp, TakesTheDriverOfTheFirstFolderThatHoldsOne) {
    testsupport::TempDir dir;
    for (const char* folder : {"none", "first", "second"}) fs::create_directory(dir.Path() / folder);
    // Empty files are enough here: the lookup is expected to go by name and kind of entry, not by
    // content.
    testsupport::WriteTextFile((dir.Path() / "first" / "swrast_dri.so").string(), "");
    testsupport::WriteTextFile((dir.Path() / "second" / "swrast_dri.so").string(), "");
    testsupport::WriteTextFile((dir.Path() / "none" / "iris_dri.so").string(), "");  // not the one looked for
    fs::create_directory(dir.Path() / "folder");
    fs::create_directory(dir.Path() / "folder" / "swrast_dri.so");  // a folder of that name is no driver
    // `missing` is never created, so the search also has to get past a folder that does not exist.
    const std::string none = (dir.Path() / "none").string(), first = (dir.Path() / "first").string(),
                      second = (dir.Path() / "second").string(), folder = (dir.Path() / "folder").string(),
                      missing = (dir.Path() / "missing").string();
    // The order of the list decides: in the first case three folders yield nothing, then `second`
    // wins although `first` also holds a driver. With no match, or no folders at all, the result
    // is an empty string.
    const struct {
        std::vector<std::string> folders;
        std::string expected;
    } cases[] = {
        {{none, missing, folder, second, first}, second + "/swrast_dri.so"},
        {{first, second}, first + "/swrast_dri.so"},
        {{none, missing, folder}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& f : c.folders) shown += fs::path(f).filename().string() + " ";
        EXPECT_EQ(GLDriverToWarmUp(c.folders), c.expected) << shown;
    }
}

TEST(GLDriverWarmUp, SearchesTheDriversPathThenTheDriFolderBesideTheGLLibrary) {
    // The empty entry between the two colons is dropped, so three folders come from the string and
    // a fourth from the GL library's location.
    const std::vector<std::string> folders = GLDriverFolders("/a/dri:/b::/c");
    // Must stop the test on a mismatch, since `begin() + 3` and `back()` below rely on these
    // entries.
    ASSERT_EQ(folders.size(), 4u) << "the GL library this test links is found";
    EXPECT_EQ(std::vector<std::string>(folders.begin(), folders.begin() + 3),
              (std::vector<std::string>{"/a/dri", "/b", "/c"}));
    const fs::path beside = folders.back();
    EXPECT_EQ(beside.filename(), "dri");
    // Only the parent has to exist; the `dri` folder itself may be absent on the machine running
    // the test.
    EXPECT_TRUE(fs::is_directory(beside.parent_path())) << beside;
    // Without the variable only the folder beside the library is searched.
    EXPECT_EQ(GLDriverFolders(nullptr), std::vector<std::string>{folders.back()});
    EXPECT_EQ(GLDriverFolders(""), std::vector<std::string>{folders.back()});
}

}  // namespace
