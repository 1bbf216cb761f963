/*
 * These tests pin down where data, settings, state and fixtures are kept. The PathRules fixture
 * builds two folder trees, one with share/tessavy next to bin and one without, and its tests hand
 * a filled-in PathEnvironment to ResolveAppPaths, so the variables of the running process need not
 * be touched. A separate test does change the real environment and goes through the functions that
 * take no arguments. The last tests create folders on disk and compare the exact error texts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "settings/Paths.h"
#include "settings/Settings.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Sets or unsets one environment variable for its lifetime.
class ScopedVariable {
public:
    // The old value is copied into a string before the change, because setenv may invalidate the
    // pointer getenv returned. No value means the variable is removed, which differs from setting
    // it to an empty string.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // A variable that did not exist before is removed again, not left empty, so later tests see
    // the same environment as earlier ones.
    ~ScopedVariable() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name;
    std::optional<std::string> saved;
};

// A prefix with bin/ and share/tessavy/ as `cmake --install` lays it out, and a program folder
// of its own (bin/ with res/ and fixtures/ beside the executable, as the build has it).
class PathRules : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for every TEST_F, so the trees are built again each
    // time and a test may add folders of its own.
    void SetUp() override {
        fs::create_directories(Installed() / "bin");
        fs::create_directories(Installed() / "share" / "tessavy" / "fixtures");
        fs::create_directories(Own() / "bin" / "fixtures");
        fs::create_directories(Own() / "bin" / "res");
        // A share/ folder without tessavy/ in it does not make an installed layout.
        fs::create_directories(Own() / "share" / "other");
    }
    fs::path Installed() const { return dir.Path() / "prefix"; }
    fs::path Own() const { return dir.Path() / "build"; }
    std::string InstalledBin() const { return (Installed() / "bin").string(); }
    std::string OwnBin() const { return (Own() / "bin").string(); }
    // Without a child the folder itself is returned, since appending an empty path would add a
    // trailing separator and the exact string comparisons would fail.
    std::string Shared(const std::string& child = "") const {
        const fs::path p = Installed() / "share" / "tessavy";
        return child.empty() ? p.string() : (p / child).string();
    }

    testsupport::TempDir dir;
};

// In an installed layout an XDG variable that is unset, empty or relative gives way to the default
// below HOME. Separators are tidied, so "/xdg//data/" leads to "/xdg/data/tessavy/fixtures". With
// neither HOME nor XDG the result is an empty string, not a relative path. In a program folder of
// its own the variables change nothing.
TEST_F(PathRules, InstalledAndOwnFolderLayoutsWithTheXdgVariables) {
    const std::optional<std::string> unset;
    struct Case {
        const char* name;
        bool installed;
        std::optional<std::string> home, config, data;
        std::string settings;
        std::string userFixtures;
    };
    const Case cases[] = {
        {"installed, XDG unset", true, "/home/ann", unset, unset, "/home/ann/.config/tessavy",
         "/home/ann/.local/share/tessavy/fixtures"},
        {"installed, XDG set", true, "/home/ann", "/cfg", "/xdg/data", "/cfg/tessavy", "/xdg/data/tessavy/fixtures"},
        {"installed, XDG empty", true, "/home/ann", "", "", "/home/ann/.config/tessavy",
         "/home/ann/.local/share/tessavy/fixtures"},
        {"installed, XDG relative (ignored)", true, "/home/ann", "cfg", "./data", "/home/ann/.config/tessavy",
         "/home/ann/.local/share/tessavy/fixtures"},
        {"installed, trailing slashes", true, "/home/ann/", "/cfg/", "/xdg//data/", "/cfg/tessavy",
         "/xdg/data/tessavy/fixtures"},
        {"installed, no HOME but XDG set", true, unset, "/cfg", "/xdg/data", "/cfg/tessavy",
         "/xdg/data/tessavy/fixtures"},
        {"installed, no HOME and no XDG", true, unset, unset, unset, "", ""},
        {"installed, empty HOME and empty XDG", true, "", "", "", "", ""},
        {"own folder, XDG unset", false, "/home/ann", unset, unset, OwnBin(), OwnBin() + "/fixtures"},
        {"own folder, XDG set (not used)", false, "/home/ann", "/cfg", "/xdg/data", OwnBin(), OwnBin() + "/fixtures"},
        {"own folder, no HOME", false, unset, unset, unset, OwnBin(), OwnBin() + "/fixtures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathEnvironment environment;
        environment.executableDirectory = c.installed ? InstalledBin() : OwnBin();
        environment.home = c.home;
        environment.xdgConfigHome = c.config;
        environment.xdgDataHome = c.data;
        const AppPaths paths = ResolveAppPaths(environment);

        EXPECT_EQ(paths.installed, c.installed);
        EXPECT_EQ(paths.dataDirectory, c.installed ? Shared() : OwnBin());
        EXPECT_EQ(paths.settingsDirectory, c.settings);
        EXPECT_EQ(paths.userFixturesDirectory, c.userFixtures);
        // The vectors are compared in order: the bundled fixtures come before the user's. In its
        // own folder the program has one folder for both, and without a user folder only the
        // bundled one is listed.
        if (!c.installed)
            EXPECT_EQ(paths.fixtureFolders, Strings{OwnBin() + "/fixtures"});
        else if (c.userFixtures.empty())
            EXPECT_EQ(paths.fixtureFolders, Strings{Shared("fixtures")});
        else
            EXPECT_EQ(paths.fixtureFolders, (Strings{Shared("fixtures"), c.userFixtures}));
    }
}

// In its own folder the program uses the executable's folder itself for state, with no subfolder.
// The trailing slash in "/xdg/state/" must not end up doubled in the result.
TEST_F(PathRules, TheStateFolderFollowsXdgStateHomeOrSitsBesideTheExecutable) {
    const std::optional<std::string> unset;
    const struct {
        const char* name;
        bool installed;
        std::optional<std::string> home, state;
        std::string expected;
    } cases[] = {
        {"installed, XDG unset", true, "/home/ann", unset, "/home/ann/.local/state/tessavy"},
        {"installed, XDG set", true, "/home/ann", "/xdg/state/", "/xdg/state/tessavy"},
        {"installed, XDG relative (ignored)", true, "/home/ann", "state", "/home/ann/.local/state/tessavy"},
        {"installed, no HOME and no XDG", true, unset, unset, ""},
        {"own folder, XDG set (not used)", false, "/home/ann", "/xdg/state", OwnBin()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PathEnvironment environment;
        environment.executableDirectory = c.installed ? InstalledBin() : OwnBin();
        environment.home = c.home;
        environment.xdgStateHome = c.state;
        EXPECT_EQ(ResolveAppPaths(environment).stateDirectory, c.expected);
    }
}

// The prefix has to be found from a tidied path: for "prefix/bin/" a plain parent_path() would
// give "prefix/bin" and share/tessavy would be looked for in the wrong place.
TEST_F(PathRules, OnlyAShareTessavyFolderMakesTheLayoutInstalled) {
    PathEnvironment environment;
    environment.home = "/home/ann";

    // The executable's folder named with a trailing separator or through "..".
    for (const std::string& bin : {InstalledBin() + "/", (Installed() / "share" / ".." / "bin").string()}) {
        SCOPED_TRACE(bin);
        environment.executableDirectory = bin;
        const AppPaths paths = ResolveAppPaths(environment);
        EXPECT_TRUE(paths.installed);
        EXPECT_EQ(paths.dataDirectory, Shared());
    }

    // share/tessavy as a plain file, and a prefix without share/tessavy.
    const fs::path fileLayout = dir.Path() / "odd";
    fs::create_directories(fileLayout / "bin");
    fs::create_directories(fileLayout / "share");
    // A file with the right name shows that mere existence is not enough; share/tessavy has to be
    // a directory.
    testsupport::WriteTextFile((fileLayout / "share" / "tessavy").string(), "not a folder");
    const fs::path bare = dir.Path() / "bare" / "bin";
    fs::create_directories(bare);
    for (const fs::path& bin : {fileLayout / "bin", bare}) {
        SCOPED_TRACE(bin.string());
        environment.executableDirectory = bin.string();
        const AppPaths paths = ResolveAppPaths(environment);
        EXPECT_FALSE(paths.installed);
        EXPECT_EQ(paths.dataDirectory, bin.string());
        EXPECT_EQ(paths.settingsDirectory, bin.string());
    }
}

// With XDG_DATA_HOME set to the prefix's own share folder, the user's fixtures path works out to
// the bundled one, and the list must then hold a single entry. HOME is left unset because the data
// variable alone decides this path.
TEST_F(PathRules, UserFixturesFolderEqualToTheBundledOneIsListedOnce) {
    PathEnvironment environment;
    environment.executableDirectory = InstalledBin();
    environment.xdgDataHome = (Installed() / "share").string();
    const AppPaths paths = ResolveAppPaths(environment);
    EXPECT_EQ(paths.userFixturesDirectory, Shared("fixtures"));
    EXPECT_EQ(paths.fixtureFolders, Strings{Shared("fixtures")});
}

TEST(PathsOfThisProcess, FollowTheEnvironmentAndTheExecutable) {
    char buffer[4096] = {};
    // readlink adds no terminating zero, so the string below is built from the returned length. On
    // failure it returns -1, which the assertion has to stop before the cast to size_t.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    ASSERT_GT(n, 0);
    const std::string exeDir = fs::path(std::string(buffer, static_cast<size_t>(n))).parent_path().string();
    EXPECT_EQ(ExecutableDirectory(), exeDir);

    {
        ScopedVariable home("HOME", "/home/bob");
        ScopedVariable config("XDG_CONFIG_HOME", "/etc/xdg-test");
        // A variable that is not set must arrive as nullopt, not as an empty string. The enclosing
        // braces restore all three variables before the next block changes HOME again.
        ScopedVariable data("XDG_DATA_HOME", std::nullopt);
        const PathEnvironment environment = CurrentPathEnvironment();
        EXPECT_EQ(environment.executableDirectory, exeDir);
        EXPECT_EQ(environment.home, "/home/bob");
        EXPECT_EQ(environment.xdgConfigHome, "/etc/xdg-test");
        EXPECT_EQ(environment.xdgDataHome, std::nullopt);
    }
    {
        // Without HOME the password database names the home folder.
        ScopedVariable home("HOME", "");
        // This fallback belongs to CurrentPathEnvironment; ResolveAppPaths, when handed an empty
        // home directly, answers with empty folders, as the table above shows.
        const PathEnvironment environment = CurrentPathEnvironment();
        ASSERT_TRUE(environment.home.has_value());
        EXPECT_FALSE(environment.home->empty());
    }

    // The test runs from the build tree, a program folder of its own: everything is beside it,
    // whatever the XDG variables say.
    ScopedVariable config("XDG_CONFIG_HOME", "/elsewhere");
    EXPECT_FALSE(IsInstalledLayout());
    EXPECT_EQ(DataDirectory(), exeDir);
    EXPECT_EQ(SettingsDirectory(), exeDir);
    EXPECT_EQ(UserFixturesDirectory(), exeDir + "/fixtures");
    EXPECT_EQ(FixtureFolders(), Strings{exeDir + "/fixtures"});
    // Relative paths are joined to the data directory, absolute ones pass through unchanged, and
    // an empty path stays empty and does not turn into the directory itself.
    EXPECT_EQ(ResolveDataPath("res/icons/resize.svg"), exeDir + "/res/icons/resize.svg");
    EXPECT_EQ(ResolveDataPath("/abs/icon.svg"), "/abs/icon.svg");
    EXPECT_EQ(ResolveDataPath(""), "");
}

TEST(EnsureWritableDirectory, CreatesMissingFoldersAndSaysWhyItCannot) {
    testsupport::TempDir dir;
    const fs::path nested = dir.Path() / "config" / "tessavy";
    // Neither "config" nor "tessavy" exists yet, so both levels have to be created in one call. An
    // empty error text stands for success.
    EXPECT_EQ(EnsureWritableDirectory(nested.string()).error(), "");
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(EnsureWritableDirectory(nested.string()).error(), "");  // already there

    const std::string file = dir.File("plain");
    testsupport::WriteTextFile(file, "x");
    struct Case {
        std::string folder;
        std::string expected;
    };
    // The rows are a path below a plain file, the file itself, and the empty string that
    // ResolveAppPaths gives when no home is known, which is why that message speaks of HOME.
    const Case cases[] = {
        {file + "/tessavy", "Could not create the folder " + file + "/tessavy: Not a directory."},
        {file, "Could not create the folder " + file + ": Not a directory."},
        {"", "There is no home folder to keep this in: HOME is not set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(EnsureWritableDirectory(c.folder).error(), c.expected);
    }
    // The refused calls must leave the file that was in the way where it is.
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(EnsureWritableDirectory, ReadOnlyFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; the install test runs as nobody";
    testsupport::TempDir dir;
    const fs::path locked = dir.Path() / "locked";
    fs::create_directories(locked);
    // The given permissions replace the old ones. Read and execute remain, so the folder can still
    // be listed and entered and only writing is refused.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // The folder already exists, so the complaint is about writing; for the missing "sub" below
    // it, creation itself fails and the wording differs.
    EXPECT_EQ(EnsureWritableDirectory(locked.string()).error(),
              "The folder " + locked.string() + " cannot be written: Permission denied.");
    EXPECT_EQ(EnsureWritableDirectory((locked / "sub").string()).error(),
              "Could not create the folder " + (locked / "sub").string() + ": Permission denied.");
    // EXPECT failures do not leave the test, so this line runs even after a failed check and the
    // folder does not stay locked.
    fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace
