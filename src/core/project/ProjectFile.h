#pragma once
// The project file (.tvp): the fixture it uses, every imported model with its placement, the
// feature parameters and every placed feature. Models and the fixture are stored as paths
// relative to the project's folder, so a project moved together with its files still opens.
#include <string>
#include <vector>

#include "records/ImportOptions.h"
#include "records/Features.h"
#include "records/MouldParameters.h"
#include "records/MouldSettings.h"
#include "records/Placement.h"
#include "settings/Error.h"

struct ObjectPlacement {
    std::string path;
    Placement placement;
    // The unit an STL or OBJ file is read in ("unit" key: mm, cm, m or in). A project written
    // before the key existed has none and is read in the unit the settings give, as it always was.
    std::optional<MeshUnit> unit;
    // The import quality an STL or OBJ file was read (and so cut) at ("quality" key: off, draft,
    // normal or high). Reopening reads it at that quality again; without the key, at the
    // settings' quality, as before.
    std::optional<MeshImportQuality> quality;
};

struct ProjectData {
    int version = 1;
    std::string fixture;
    std::vector<ObjectPlacement> objects;
    MouldParameters parameters;
    Sprue sprue;  // hasSprue and the ip* fields included
    std::vector<RunnerPoint> runnerPoints;
    std::vector<Gate> gates;  // stored fields only
    std::vector<Vent> vents;  // stored fields only
    std::vector<Ejector> ejectors;
    std::vector<RegistrationKey> keys;
    std::vector<Channel> channels;
    MouldSettings mould;  // the [mould] section; defaults when the file has none
    // What reading the file noticed without refusing it (numbers that are not finite or out of
    // range, told once for the file with their sections and keys); never written.
    std::vector<std::string> warnings;
};

// The feature lists of the project from the scene's, stored fields only (the derived ones are
// rebuilt on opening); and the project's appended to the scene's. Every list but the sprue's.
void FeatureListsFromScene(const FeatureSet& features, ProjectData& data);
void AppendFeatureLists(const ProjectData& data, FeatureSet& features);

// Writes the whole file into a temporary file beside `path` and renames it over `path` only when
// everything was written, so a failed save never destroys the earlier project. On failure the
// error is "Could not write file: " and the path.
Status WriteProjectFile(const std::string& path, const ProjectData& data);

// The most objects and the most features of one kind (runner points, gates, vents, ejectors) a
// project may have: far beyond any real mould, and small enough that opening never runs out of
// memory or time.
constexpr size_t kMaxProjectObjects = 1000;
constexpr size_t kMaxProjectFeatures = 10000;

// Reads leniently: unknown sections and keys, malformed lines and unparsable values fall back.
// It fails when the file cannot be opened, is not a regular file or is larger than any project
// ("Could not open file: " and the path), and when it has more objects or features than the limits
// above (ProjectCountProblem); `data` is then empty.
Status ReadProjectFile(const std::string& path, ProjectData& data);

// The warning for an [object.N] section without a path (`index` counts from 0): "Object 1 of the
// project has no path: there is no model file to import."
std::string MissingObjectPathMessage(size_t index);

// "The project has more than 10000 ejectors, far more than any mould holds; it was not opened."
// for the first list beyond its limit; success when every count is within the limits.
Status ProjectCountProblem(const ProjectData& data);

// The project text for a project file in `baseFolder`, and the reading of such text (exposed for
// tests and the fuzzer). The parser keeps at most one record past each count limit.
std::string ProjectText(const ProjectData& data, const std::string& baseFolder);
ProjectData ParseProjectText(const std::string& text, const std::string& baseFolder);
