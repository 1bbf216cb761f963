/*
 * Checks the settings store against a real file: tests write raw text, read it through the getters
 * or LoadSettings, and compare the exact bytes a setter leaves. The scoped folder held by the test
 * class decides where SettingsFilePath() points, so the helpers and the store meet at the same
 * file. GetLastFixture follows what the file says, while the mesh quality is cached after its
 * first read. A test that changes that key by hand must therefore reset the cache before it reads
 * again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "settings/Settings.h"
#include "import/ImportSettings.h"

namespace {

// Each test starts as a first run with its own settings folder.
class SettingsTest : public ::testing::Test {
protected:
    // Goes round the store, so the mesh quality cache does not notice the new text. The path is
    // looked up on each call and follows a changed settings folder.
    void WriteSettings(const std::string& text) { testsupport::WriteTextFile(SettingsFilePath(), text); }
    std::string SettingsText() const { return testsupport::ReadTextFile(SettingsFilePath()); }

    testsupport::ScopedSettingsFolder dir;
};

// Uses plain TEST, since the scoped folder of SettingsTest would point the path away from the
// executable.
TEST(SettingsPath, LivesBesideTheRunningExecutable) {
    SetSettingsDirectoryForTesting("");
    char buffer[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    // readlink returns -1 on failure, which the cast to size_t below would turn into an enormous
    // length. It also adds no terminator, so the string is built from n.
    ASSERT_GT(n, 0);
    const auto exeDir = std::filesystem::path(std::string(buffer, static_cast<size_t>(n))).parent_path();
    EXPECT_EQ(SettingsFilePath(), (exeDir / "tessavy.cfg").string());
}

TEST_F(SettingsTest, MissingFileGivesEmptyFixtureAndNormalQuality) {
    ASSERT_FALSE(std::filesystem::exists(SettingsFilePath()));
    EXPECT_TRUE(LoadSettings().empty());
    EXPECT_EQ(GetLastFixture(), "");
    EXPECT_EQ(GetSetting("anything", "fallback"), "fallback");
    EXPECT_EQ(GetMeshImportQuality(), 2);
    // Reading never creates the file.
    EXPECT_FALSE(std::filesystem::exists(SettingsFilePath()));
}

TEST_F(SettingsTest, MeshQualityValues) {
    struct Case {
        const char* value;
        int expected;
    };
    // Leading blanks, a sign and trailing text are accepted as strtol does, so "3x" gives 3. Text
    // without a number, or a number outside 0 to 3, gives 2. 4294967297 is 2^32 + 1: narrowed to a
    // 32-bit int before the range check it would pass as 1.
    const Case cases[] = {
        {"0", 0},          {"1", 1},   {"3", 3},   {"7", 2},  {"-1", 2},
        {"abc", 2},        {"", 2},    {"1 ", 1},  {" 1", 1}, {"+1", 1},
        {"3x", 3},         {"-", 2},   {"+-1", 2}, {"4", 2},  {"99999999999999999999", 2},
        {"4294967297", 2}, {"\t0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("meshImportQuality=") + c.value);
        WriteSettings(std::string("meshImportQuality=") + c.value + "\n");
        // Without this, the 0 read in the first case would be returned for all later ones.
        ResetMeshImportQualityCacheForTesting();
        EXPECT_EQ(GetMeshImportQuality(), c.expected);
    }
}

// Unlike the mesh quality, a general integer has no 0 to 3 limit, so -5 comes back unchanged. A
// value one above the int maximum, an empty value and an absent key all give 2.
TEST_F(SettingsTest, GetSettingIntFollowsStrtol) {
    WriteSettings("neg=-5\nbig=2147483647\nover=2147483648\nmin=-2147483648\nx=12abc\nnothing=\n");
    EXPECT_EQ(GetSettingInt("neg"), -5);
    EXPECT_EQ(GetSettingInt("big"), 2147483647);
    EXPECT_EQ(GetSettingInt("over"), 2);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(GetSettingInt("min"), -2147483647 - 1);
    EXPECT_EQ(GetSettingInt("x"), 12);
    EXPECT_EQ(GetSettingInt("nothing"), 2);
    EXPECT_EQ(GetSettingInt("absent"), 2);
}

TEST_F(SettingsTest, KeysAndValuesAreVerbatim) {
    WriteSettings(
        " lastFixture=x\na = b\n=empty key\nempty value=\nno equals sign\n#lastFixture=comment\n"
        "path=C:/a=b.fixture\n");
    const SettingsMap settings = LoadSettings();
    // The key in the file begins with a space and so is a different key; the commented line does
    // not count either.
    EXPECT_EQ(GetLastFixture(), "");
    EXPECT_EQ(settings.at(" lastFixture"), "x");
    EXPECT_EQ(settings.at("a "), " b");
    EXPECT_EQ(settings.at(""), "empty key");
    EXPECT_EQ(settings.at("empty value"), "");
    EXPECT_EQ(settings.at("path"), "C:/a=b.fixture");  // split at the first '='
    EXPECT_EQ(settings.count("no equals sign"), 0u);
    EXPECT_EQ(settings.count("#lastFixture"), 0u);
    // Seven lines were written; the one without '=' and the one starting with '#' are dropped.
    EXPECT_EQ(settings.size(), 5u);
}

TEST_F(SettingsTest, CrLfAndLfReadTheSame) {
    WriteSettings("lastFixture=/f/a.fixture\r\nmeshImportQuality=1\r\nother=with\rinside\r\n");
    const SettingsMap crlf = LoadSettings();
    WriteSettings("lastFixture=/f/a.fixture\nmeshImportQuality=1\nother=with\rinside\n");
    const SettingsMap lf = LoadSettings();
    EXPECT_EQ(crlf, lf);
    EXPECT_EQ(lf.at("lastFixture"), "/f/a.fixture");
    EXPECT_EQ(lf.at("other"), "with\rinside");  // only a CR at the line end is dropped
    // No line end after the last line.
    WriteSettings("lastFixture=/f/a.fixture");
    EXPECT_EQ(GetLastFixture(), "/f/a.fixture");
}

TEST_F(SettingsTest, StrayCarriageReturnsBeforeTheLineEndSurviveEveryRewrite) {
    // Found by fuzzing: a value read with trailing carriage returns lost one on every rewrite.
    WriteSettings("lastFixture=/f/a.fixture\r\r\r\nmeshImportQuality=1\r\r\n");
    // The whole run of carriage returns before the line feed is dropped, not just one, so saving
    // and loading again has nothing left to strip.
    const SettingsMap first = LoadSettings();
    EXPECT_EQ(first.at("lastFixture"), "/f/a.fixture");
    EXPECT_EQ(first.at("meshImportQuality"), "1");
    SaveSettings(first);
    EXPECT_EQ(LoadSettings(), first);
    SaveSettings(LoadSettings());
    EXPECT_EQ(LoadSettings(), first);
}

TEST_F(SettingsTest, DuplicateKeyFirstWinsAndRewriteKeepsOne) {
    WriteSettings("lastFixture=a\nlastFixture=b\n");
    EXPECT_EQ(GetLastFixture(), "a");
    // Setting one key rewrites the whole file from the loaded map, which holds a single entry per
    // key, so the second lastFixture line disappears.
    SetMeshImportQuality(3);
    EXPECT_EQ(SettingsText(), "lastFixture=a\nmeshImportQuality=3\n");
}

TEST_F(SettingsTest, RewriteIsInKeyOrderDropsCommentsKeepsUnknownKeys) {
    WriteSettings(
        "# my settings\r\nzeta=last\r\nmeshImportQuality=0\r\nbroken line\r\nBeta=upper\r\n"
        "lastFixture=/x.fixture\r\n");
    // The rewrite also turns CRLF line ends into LF and loses the line without '='.
    SetMeshImportQuality(1);
    // Byte-wise key order: upper case sorts before lower case.
    EXPECT_EQ(SettingsText(), "Beta=upper\nlastFixture=/x.fixture\nmeshImportQuality=1\nzeta=last\n");
    SetLastFixture("/y.fixture");
    EXPECT_EQ(SettingsText(), "Beta=upper\nlastFixture=/y.fixture\nmeshImportQuality=1\nzeta=last\n");
}

TEST_F(SettingsTest, SetLastFixtureCreatesTheFile) {
    SetLastFixture("/fixtures/My Block.fixture");
    EXPECT_EQ(SettingsText(), "lastFixture=/fixtures/My Block.fixture\n");
    EXPECT_EQ(GetLastFixture(), "/fixtures/My Block.fixture");
    SetLastFixture("");
    EXPECT_EQ(GetLastFixture(), "");
    // An empty value keeps its key in the file instead of removing the line.
    EXPECT_EQ(SettingsText(), "lastFixture=\n");
}

TEST_F(SettingsTest, QualityIsCachedAfterFirstRead) {
    WriteSettings("meshImportQuality=1\n");
    EXPECT_EQ(GetMeshImportQuality(), 1);
    // Edits made by hand while the program runs are not seen for this key...
    WriteSettings("meshImportQuality=3\n");
    EXPECT_EQ(GetMeshImportQuality(), 1);
    // ...but setting it updates the cache first and then the file.
    SetMeshImportQuality(0);
    EXPECT_EQ(GetMeshImportQuality(), 0);
    EXPECT_EQ(SettingsText(), "meshImportQuality=0\n");
}

TEST_F(SettingsTest, MissingSettingsFolderIsCreatedOnTheFirstSave) {
    // Neither "config" nor "tessavy" exists yet, so the save has to create both levels.
    const auto folder = dir.Path() / "config" / "tessavy";
    SetSettingsDirectoryForTesting(folder.string());
    EXPECT_EQ(GetLastFixture(), "");
    EXPECT_FALSE(std::filesystem::exists(folder));  // reading creates nothing
    EXPECT_EQ(SetLastFixture("/a.fixture").error(), "");
    EXPECT_EQ(testsupport::ReadTextFile((folder / "tessavy.cfg").string()), "lastFixture=/a.fixture\n");
    EXPECT_EQ(GetLastFixture(), "/a.fixture");
}

TEST_F(SettingsTest, UnwritableLocationIsReported) {
    // A settings folder that cannot be made: its parent is a plain file.
    const std::string blocker = dir.File("blocker");
    testsupport::WriteTextFile(blocker, "");
    const std::string folder = blocker + "/tessavy";
    SetSettingsDirectoryForTesting(folder);
    const std::string expected =
        "The settings could not be saved. Could not create the folder " + folder + ": Not a directory.";
    EXPECT_EQ(SetLastFixture("/a.fixture").error(), expected);  // must not throw
    // The last fixture is not held in memory after a failed save, unlike the mesh quality below.
    EXPECT_EQ(GetLastFixture(), "");
    EXPECT_EQ(SetMeshImportQuality(1).error(), expected);
    EXPECT_EQ(GetMeshImportQuality(), 1);  // the choice holds for this run
    EXPECT_EQ(SetMeshUnit(MeshUnit::Inches).error(), expected);
    EXPECT_EQ(SaveSettings({{"k", "v"}}).error(), expected);
    EXPECT_EQ(testsupport::ReadTextFile(blocker), "");

    // A settings file that cannot be opened for writing: a folder in its place.
    SetSettingsDirectoryForTesting(dir.Path().string());
    // The folder itself is usable here, so the failure comes from the file step and carries a
    // different message.
    std::filesystem::create_directory(SettingsFilePath());
    EXPECT_EQ(SetLastFixture("/a.fixture").error(),
              "The settings could not be saved. Could not write file: " + SettingsFilePath() +
                  " (it is not a regular file). No file was written.");
    // SaveSettingsTo writes to the path it is given, so the blocked settings file does not affect
    // it.
    EXPECT_EQ(SaveSettingsTo(dir.File("ok.cfg"), {{"k", "v"}}).error(), "");
    EXPECT_EQ(testsupport::ReadTextFile(dir.File("ok.cfg")), "k=v\n");
}

}  // namespace
