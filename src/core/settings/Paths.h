#pragma once
// Where Tessavy finds its read-only data (res/, fixtures/, examples/) and keeps the user's
// settings and fixtures. There are two layouts:
//
// - Its own folder: the build's bin/ folder or a copy of it. Data, the settings file and the
//   fixtures all sit beside the executable.
// - Installed under a prefix: <prefix>/bin/tessavy with its data in <prefix>/share/tessavy,
//   which the user normally cannot write. The settings file then lives in
//   $XDG_CONFIG_HOME/tessavy (default ~/.config/tessavy) and the user's own fixtures in
//   $XDG_DATA_HOME/tessavy/fixtures (default ~/.local/share/tessavy/fixtures).
//
// The layout is installed exactly when ../share/tessavy, taken from the executable's folder,
// is a directory.
#include <optional>
#include <string>
#include <vector>

#include "settings/Error.h"

// What the paths are derived from: the executable's folder and the environment variables.
// An unset variable is std::nullopt; an empty or relative XDG value is ignored as the XDG base
// directory rules ask.
struct PathEnvironment {
    std::string executableDirectory;
    std::optional<std::string> home;
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> xdgStateHome;
};

struct AppPaths {
    bool installed = false;
    // Holds res/, fixtures/ and examples/.
    std::string dataDirectory;
    // Folder of the settings file; empty when there is no home folder to put it in.
    std::string settingsDirectory;
    // Where new fixtures are saved; empty when there is no home folder to put them in.
    std::string userFixturesDirectory;
    // Folders the fixture chooser lists, the bundled fixtures first; no duplicates.
    std::vector<std::string> fixtureFolders;
    // Where work in progress is kept between runs (the autosave's recovery files): beside the
    // executable for its own folder, $XDG_STATE_HOME/tessavy (default ~/.local/state/tessavy)
    // when installed; empty when there is no home folder to put it in.
    std::string stateDirectory;
};

// The rules above for a given environment; looks only at whether ../share/tessavy exists.
AppPaths ResolveAppPaths(const PathEnvironment& environment);

// The running process: the executable's folder from /proc/self/exe and the variables HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME (HOME falls back to the password database when unset or
// empty). Read again on every call.
std::string ExecutableDirectory();
PathEnvironment CurrentPathEnvironment();
AppPaths CurrentAppPaths();

std::string DataDirectory();
bool IsInstalledLayout();
std::string SettingsDirectory();
std::string UserFixturesDirectory();
std::string StateDirectory();
std::vector<std::string> FixtureFolders();

// A relative resource path ("res/icons/resize.svg") taken against the data folder, never the
// working directory; an absolute or empty path is returned as it is.
std::string ResolveDataPath(const std::string& path);

// The absolute, canonical form of an existing `path` whose own name is kept as given: the links
// of its folders are resolved, but a link named part.stl stays part.stl, so that the file's
// format is still told by the name the user chose. Empty when the path does not exist.
std::string CanonicalPathKeepingName(const std::string& path);

// Creates `dir` with its parents when it is missing and checks that files can be made in it.
// Fails with a message naming the folder and the reason.
// Whoever writes the settings or a new fixture calls it first (with SettingsDirectory() or
// UserFixturesDirectory()) and shows the text.
Status EnsureWritableDirectory(const std::string& dir);
