/*
 * Works out where the program's data, settings, fixtures and state live, and prepares folders for
 * writing. CurrentPathEnvironment gathers the executable's folder and the environment variables,
 * and ResolveAppPaths turns them into an AppPaths without reading the environment itself, so a
 * made-up environment can be passed in. The single-folder accessors repeat that whole chain and
 * return one member. An empty folder text means no usable base was found, and
 * EnsureWritableDirectory turns it into an error.
 */
#include "settings/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const kAppFolder = "tessavy";

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// An XDG base folder: the variable when it holds an absolute path, otherwise <home>/<fallback>;
// empty when neither is usable.
fs::path XdgFolder(const std::optional<std::string>& variable, const std::optional<std::string>& home,
                   const char* fallback) {
    // A relative value such as "conf" is passed over in favour of the home folder.
    if (variable && !variable->empty() && fs::path(*variable).is_absolute()) return fs::path(*variable);
    if (home && !home->empty()) return fs::path(*home) / fallback;
    return {};
}

// Drops a trailing separator so equal folders compare equal as text.
std::string Tidy(const fs::path& dir) {
    // The normalising works on the text alone: "/opt/x/../y/" becomes "/opt/y", with no disk
    // access and no links resolved. The size test below keeps the root "/" from becoming empty.
    std::string text = dir.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string HomeFromPasswordDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit, so a size is chosen here.
    if (size <= 0) size = 16384;
    std::string buffer(static_cast<std::size_t>(size), '\0');
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is reported as success with a null result, hence the test of found.
    // The entry's strings point into buffer, so pw_dir must be copied into the returned string
    // before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
    return found->pw_dir;
}

}  // namespace

AppPaths ResolveAppPaths(const PathEnvironment& environment) {
    AppPaths paths;
    // Tidied before parent_path is taken: for "/usr/bin/" the parent would be "/usr/bin" instead
    // of "/usr", and the shared folder would be sought in the wrong place.
    const fs::path exeDir = fs::path(Tidy(environment.executableDirectory));
    const fs::path shared = exeDir.parent_path() / "share" / kAppFolder;
    std::error_code ec;
    // With the error code overload, a folder that cannot be examined counts as not installed
    // instead of throwing.
    paths.installed = !exeDir.empty() && fs::is_directory(shared, ec);

    if (!paths.installed) {
        // The program's own folder: everything beside the executable, as a build or a copy has it.
        paths.dataDirectory = exeDir.string();
        paths.settingsDirectory = exeDir.string();
        paths.userFixturesDirectory = Tidy(exeDir / "fixtures");
        paths.fixtureFolders = {paths.userFixturesDirectory};
        paths.stateDirectory = exeDir.string();
        return paths;
    }

    paths.dataDirectory = Tidy(shared);
    const fs::path config = XdgFolder(environment.xdgConfigHome, environment.home, ".config");
    const fs::path data = XdgFolder(environment.xdgDataHome, environment.home, ".local/share");
    paths.settingsDirectory = config.empty() ? std::string() : Tidy(config / kAppFolder);
    paths.userFixturesDirectory = data.empty() ? std::string() : Tidy(data / kAppFolder / "fixtures");
    const fs::path state = XdgFolder(environment.xdgStateHome, environment.home, ".local/state");
    paths.stateDirectory = state.empty() ? std::string() : Tidy(state / kAppFolder);
    paths.fixtureFolders = {Tidy(shared / "fixtures")};
    // With the prefix /usr and XDG_DATA_HOME set to /usr/share, both folders are
    // /usr/share/tessavy/fixtures and it is listed once. The text comparison relies on both sides
    // having gone through Tidy.
    if (!paths.userFixturesDirectory.empty() && paths.userFixturesDirectory != paths.fixtureFolders.front())
        paths.fixtureFolders.push_back(paths.userFixturesDirectory);
    return paths;
}

std::string ExecutableDirectory() {
    std::string buffer(4096, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        // Without /proc the working directory is the only sensible fallback.
        if (n < 0) return ".";
        // readlink cuts a long target silently and adds no terminator, so only a result shorter
        // than the buffer is known to be complete. A full buffer is doubled, 4096 to 8192 and so
        // on, and read again.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return fs::path(buffer).parent_path().string();
}

PathEnvironment CurrentPathEnvironment() {
    PathEnvironment environment;
    environment.executableDirectory = ExecutableDirectory();
    environment.home = Variable("HOME");
    // If the database has no folder either, home stays unset or empty, which XdgFolder treats
    // alike.
    if (!environment.home || environment.home->empty()) {
        const std::string home = HomeFromPasswordDatabase();
        if (!home.empty()) environment.home = home;
    }
    environment.xdgConfigHome = Variable("XDG_CONFIG_HOME");
    environment.xdgDataHome = Variable("XDG_DATA_HOME");
    environment.xdgStateHome = Variable("XDG_STATE_HOME");
    return environment;
}

AppPaths CurrentAppPaths() { return ResolveAppPaths(CurrentPathEnvironment()); }

// This accessor and those below look up the executable and test the shared folder on each call;
// code needing several folders can keep one AppPaths instead.
std::string DataDirectory() { return CurrentAppPaths().dataDirectory; }

bool IsInstalledLayout() { return CurrentAppPaths().installed; }

std::string SettingsDirectory() { return CurrentAppPaths().settingsDirectory; }

std::string UserFixturesDirectory() { return CurrentAppPaths().userFixturesDirectory; }

std::string StateDirectory() { return CurrentAppPaths().stateDirectory; }

std::vector<std::string> FixtureFolders() { return CurrentAppPaths().fixtureFolders; }

std::string ResolveDataPath(const std::string& path) {
    if (path.empty() || fs::path(path).is_absolute()) return path;
    return (fs::path(DataDirectory()) / path).string();
}

std::string CanonicalPathKeepingName(const std::string& path) {
    std::error_code ec;
    const fs::path given(path);
    // The existence test follows links, so a link whose target is gone gives an empty result.
    if (path.empty() || !fs::exists(given, ec)) return {};
    const fs::path name = given.filename();
    // A path such as "models/" or ".." ends in no name worth keeping, so it is resolved as a
    // whole.
    if (name.empty() || name == "." || name == "..") {
        const fs::path whole = fs::canonical(given, ec);
        return ec ? std::string() : whole.string();
    }
    // A bare "part.stl" has no parent, and canonical would fail on an empty path, so "." stands
    // in. If /home/u/in links to /data, "/home/u/in/part.stl" becomes "/data/part.stl".
    const fs::path folder = fs::canonical(given.has_parent_path() ? given.parent_path() : fs::path("."), ec);
    if (ec) return {};
    return (folder / name).string();
}

Status EnsureWritableDirectory(const std::string& dir) {
    if (dir.empty()) return Error{"There is no home folder to keep this in: HOME is not set."};
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        // Checked again so that success means a directory really stands there; something else
        // under that name becomes an error.
        if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
        if (ec) return Error{"Could not create the folder " + dir + ": " + ec.message() + "."};
    }
    // Making a file in a folder takes both write and search permission, so both are asked for.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        // Saved at once, since building the message may call functions that change errno.
        const int reason = errno;
        return Error{"The folder " + dir + " cannot be written: " + std::strerror(reason) + "."};
    }
    return {};
}
