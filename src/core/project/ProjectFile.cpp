#include "project/ProjectFile.h"

#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <tuple>
#include <type_traits>

#include "project/ProjectFields.h"
#include "records/FeatureKinds.h"
#include "settings/AtomicFile.h"
#include "settings/TextFileRead.h"
#include "settings/TextValues.h"

namespace fs = std::filesystem;

namespace {

// One list of the project: the header prefix of its sections ("gate" for "[gate.N]"), the list,
// the most records it may hold and what the refusal of more calls them; for a feature list, the
// scene's list it is saved from and opened into.
template <class R>
struct ListSection {
    using Record = R;
    const char* prefix;
    std::vector<R> ProjectData::*list;
    size_t limit;
    const char* plural;
    std::vector<R> FeatureSet::*sceneList = nullptr;
};

// In file order and in the order pending records are appended when a header ends them. The
// features' sections are their kinds' (records/FeatureKinds.h).
const auto kObjects = ListSection<ObjectPlacement>{"object", &ProjectData::objects, kMaxProjectObjects, "objects"};
const auto kFeatureLists = std::make_tuple(
    ListSection<RunnerPoint>{KindInfo(FeatureKind::Runner).section, &ProjectData::runnerPoints, kMaxProjectFeatures,
                             "runners", &FeatureSet::runnerPoints},
    ListSection<Gate>{KindInfo(FeatureKind::Gate).section, &ProjectData::gates, kMaxProjectFeatures, "gates",
                      &FeatureSet::gates},
    ListSection<Vent>{KindInfo(FeatureKind::Vent).section, &ProjectData::vents, kMaxProjectFeatures, "vents",
                      &FeatureSet::vents},
    ListSection<Ejector>{KindInfo(FeatureKind::Ejector).section, &ProjectData::ejectors, kMaxProjectFeatures,
                         "ejectors", &FeatureSet::ejectors},
    ListSection<RegistrationKey>{KindInfo(FeatureKind::Key).section, &ProjectData::keys, kMaxProjectFeatures,
                                 "registration keys", &FeatureSet::keys},
    ListSection<Channel>{KindInfo(FeatureKind::Channel).section, &ProjectData::channels, kMaxProjectFeatures,
                         "cooling channels", &FeatureSet::channels});

template <class F>
void ForEachList(F&& f) {
    f(kObjects);
    std::apply([&](const auto&... list) { (f(list), ...); }, kFeatureLists);
}

// The record being read for each list, while its section is read.
template <class Lists>
struct PendingRecords;
template <class... Lists>
struct PendingRecords<const std::tuple<Lists...>> {
    using type = std::tuple<std::optional<ObjectPlacement>, std::optional<typename Lists::Record>...>;
};

template <class R>
void WriteList(std::string& out, const ListSection<R>& section, const ProjectData& data, const FieldWriting& writing) {
    const std::vector<R>& records = data.*section.list;
    for (size_t n = 0; n < records.size(); ++n)
        WriteSection(out, std::string(section.prefix) + "." + std::to_string(n), FieldsOf<R>(), records[n], writing);
}

struct Reader {
    ProjectData data;
    FieldReading reading;
    SectionTarget target;
    PendingRecords<decltype(kFeatureLists)>::type pending;
    bool shrinkageRead = false;

    template <class R>
    std::optional<R>& Pending() {
        return std::get<std::optional<R>>(pending);
    }

    // Lists stop growing one past their limit: that is enough to refuse the project, and a file of
    // a million empty headers does not fill the memory first. A header with no keys still appends
    // a record with default values.
    void Flush() {
        ForEachList([&](const auto& section) {
            auto& record = Pending<typename std::decay_t<decltype(section)>::Record>();
            if (record && (data.*section.list).size() <= section.limit) (data.*section.list).push_back(*record);
            record.reset();
        });
    }

    void Header(const std::string& name) {
        Flush();
        reading.section = name;
        target.Clear();
        if (name == kProjectSection) {
            target.Into(data);
        } else if (name == kParametersSection) {
            target.Into(data.parameters);
        } else if (name == kMouldSection) {
            target.Into(data.mould);
        } else if (name == kSprueSection) {
            data.sprue.hasSprue = true;
            target.Into(data.sprue);
        } else {
            // Anything may follow the prefix's dot; the number is not used.
            ForEachList([&](const auto& section) {
                if (name.rfind(std::string(section.prefix) + ".", 0) != 0) return;
                auto& record = Pending<typename std::decay_t<decltype(section)>::Record>();
                target.Into(record.emplace());
            });
        }
    }

    void Entry(const std::string& key, const std::string& value) {
        if (target.Read(key, value, reading) && reading.section == kMouldSection && key == kShrinkageKey)
            shrinkageRead = true;
    }

    void Finish() {
        Flush();
        if (data.sprue.hasSprue) data.sprue.ipType = InjectionTypeForY(data.sprue.ipY);
        // A material without a shrinkage of its own fills it, as choosing it does.
        if (!shrinkageRead) ChooseMaterial(data.mould, data.mould.material);
        data.mould = ClampedMouldSettings(data.mould);
        if (!reading.numbers.Empty()) data.warnings.push_back(reading.numbers.Message("project file"));
    }
};

}  // namespace

void FeatureListsFromScene(const FeatureSet& features, ProjectData& data) {
    std::apply(
        [&](const auto&... section) {
            auto copy = [&](const auto& s) {
                auto& list = data.*s.list;
                list.clear();
                for (const auto& record : features.*s.sceneList) list.push_back(StoredFields(record));
            };
            (copy(section), ...);
        },
        kFeatureLists);
}

void AppendFeatureLists(const ProjectData& data, FeatureSet& features) {
    std::apply(
        [&](const auto&... section) {
            auto append = [&](const auto& s) {
                auto& list = features.*s.sceneList;
                list.insert(list.end(), (data.*s.list).begin(), (data.*s.list).end());
            };
            (append(section), ...);
        },
        kFeatureLists);
}

std::string ProjectText(const ProjectData& data, const std::string& baseFolder) {
    const FieldWriting writing{baseFolder};
    std::string out;
    WriteSection(out, kProjectSection, FieldsOf<ProjectData>(), data, writing, true);
    WriteSection(out, kParametersSection, FieldsOf<MouldParameters>(), data.parameters, writing);
    WriteSection(out, kMouldSection, FieldsOf<MouldSettings>(), data.mould, writing);
    WriteList(out, kObjects, data, writing);
    if (data.sprue.hasSprue) WriteSection(out, kSprueSection, FieldsOf<Sprue>(), data.sprue, writing);
    std::apply([&](const auto&... list) { (WriteList(out, list, data, writing), ...); }, kFeatureLists);
    return out;
}

ProjectData ParseProjectText(const std::string& text, const std::string& baseFolder) {
    Reader reader;
    reader.reading.folder = baseFolder;
    ForEachSectionLine(
        text, [&](const std::string& name) { reader.Header(name); },
        [&](const std::string& key, const std::string& value) { reader.Entry(key, value); });
    reader.Finish();
    return reader.data;
}

Status WriteProjectFile(const std::string& path, const ProjectData& data) {
    const fs::path target(path);
    const std::string text = ProjectText(data, target.parent_path().string());
    // Only a complete, synced file replaces the earlier project.
    if (const Status written = WriteFileAtomically(path, text); !written.ok())
        return Error{WriteFailureMessage(path, written.error())};
    return {};
}

// The index counts from 0 and the message from 1, so index 0 is reported as "Object 1".
std::string MissingObjectPathMessage(size_t index) {
    return "Object " + std::to_string(index + 1) + " of the project has no path: there is no model file to import.";
}

Status ProjectCountProblem(const ProjectData& data) {
    Status problem;
    ForEachList([&](const auto& section) {
        if (!problem.ok() || (data.*section.list).size() <= section.limit) return;
        problem = Error{"The project has more than " + std::to_string(section.limit) + " " + section.plural +
                        ", far more than any mould holds; it was not opened."};
    });
    return problem;
}

Status ReadProjectFile(const std::string& path, ProjectData& data) {
    // Only a regular file of a sane size is read: opening a FIFO would wait for a writer forever,
    // and a sparse file of gigabytes would fill the memory.
    const Result<std::string> read = ReadTextFileBounded(path);
    if (!read.ok()) return read.status();
    const std::string& text = read.value();
    try {
        data = ParseProjectText(text, fs::path(path).parent_path().string());
    } catch (const std::bad_alloc&) {
        data = ProjectData{};
        return Error{"Could not open file: " + path};
    }
    if (Status problem = ProjectCountProblem(data); !problem.ok()) {
        data = ProjectData{};
        return problem;
    }
    return {};
}
