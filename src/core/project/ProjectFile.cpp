#include "project/ProjectFile.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <system_error>

#include "settings/AtomicFile.h"
#include "settings/Paths.h"
#include "settings/TextFileRead.h"
#include "settings/TextValues.h"

namespace fs = std::filesystem;

namespace {

// ---------- writing ----------

std::string Bool(bool value) { return value ? "true" : "false"; }
std::string Num(float value) { return FormatGeneral(value); }

std::string RelativePath(const std::string& path, const std::string& baseFolder) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return path;
    const fs::path base = fs::weakly_canonical(fs::path(baseFolder.empty() ? "." : baseFolder), ec);
    if (ec) return path;
    const fs::path relative = target.lexically_relative(base);
    return relative.empty() ? path : relative.string();
}

void WriteAttachment(std::ostringstream& out, const char* section, size_t n, const SurfaceAttachment& a) {
    out << "\n[" << section << "." << n << "]\n";
    out << "posX    = " << Num(a.posX) << "\n";
    out << "posY    = " << Num(a.posY) << "\n";
    out << "posZ    = " << Num(a.posZ) << "\n";
    out << "normalX = " << Num(a.normalX) << "\n";
    out << "normalY = " << Num(a.normalY) << "\n";
    out << "normalZ = " << Num(a.normalZ) << "\n";
    out << "parentIndex  = " << a.parentIndex << "\n";
    out << "localPosX    = " << Num(a.localPosX) << "\n";
    out << "localPosY    = " << Num(a.localPosY) << "\n";
    out << "localPosZ    = " << Num(a.localPosZ) << "\n";
    out << "localNormalX = " << Num(a.localNormalX) << "\n";
    out << "localNormalY = " << Num(a.localNormalY) << "\n";
    out << "localNormalZ = " << Num(a.localNormalZ) << "\n";
}

// ---------- reading ----------

enum class Section { None, Project, Parameters, Mould, Sprue, Object, Runner, Gate, Vent, Ejector, Key, Ignored };

// One key of a section: how a value is stored into the record being read.
using Setter = std::function<void(const std::string& value)>;
using KeySetter = std::pair<const char*, Setter>;

// Where the entry being read is, so that a number that is not finite or out of range is told with
// its section and key.
struct EntryPlace {
    std::string section;
    std::string key;
    OutOfRangeNumbers numbers;
    void Note(const std::string& value, const std::string& used) { numbers.Add(section, key, value, used); }
};

Setter FloatKey(EntryPlace& place, float& target, float fallback) {
    return [&place, &target, fallback](const std::string& value) {
        bool outOfRange = false;
        target = ParseLeadingFloat(value, &outOfRange).value_or(fallback);
        if (outOfRange) place.Note(value, FormatGeneral(fallback));
    };
}
// Parameters fall back to what the record holds at that moment.
Setter KeepFloatKey(EntryPlace& place, float& target) {
    return [&place, &target](const std::string& value) {
        bool outOfRange = false;
        if (const auto v = ParseLeadingFloat(value, &outOfRange)) target = *v;
        if (outOfRange) place.Note(value, FormatGeneral(target));
    };
}
Setter BoolKey(bool& target) {
    return [&target](const std::string& value) { target = value == "true" || value == "1" || value == "yes"; };
}
Setter IntKey(EntryPlace& place, int& target, int fallback) {
    return [&place, &target, fallback](const std::string& value) {
        bool outOfRange = false;
        const auto v = ParseLeadingLong(value, &outOfRange);
        const bool fits = v && *v >= INT32_MIN && *v <= INT32_MAX;
        target = fits ? static_cast<int>(*v) : fallback;
        if (outOfRange || (v && !fits)) place.Note(value, std::to_string(fallback));
    };
}

// The link itself is kept when the file is a symbolic link: its name tells the model's format.
std::string ResolvePath(const std::string& value, const fs::path& base) {
    if (value.empty()) return value;
    const std::string resolved = CanonicalPathKeepingName((base / fs::path(value)).string());
    return resolved.empty() ? value : resolved;
}

struct Reader {
    ProjectData data;
    fs::path base;
    Section section = Section::None;
    std::optional<ObjectPlacement> object;
    std::optional<RunnerPoint> runner;
    std::optional<Gate> gate;
    std::optional<Vent> vent;
    std::optional<Ejector> ejector;
    std::optional<RegistrationKey> keyRecord;
    bool shrinkageRead = false;
    EntryPlace place;

    // Lists stop growing one past their limit: that is enough to refuse the project, and a file of
    // a million empty headers does not fill the memory first.
    template <class T>
    static void Append(std::vector<T>& list, const std::optional<T>& record, size_t limit) {
        if (record && list.size() <= limit) list.push_back(*record);
    }

    void Flush() {
        Append(data.objects, object, kMaxProjectObjects);
        Append(data.runnerPoints, runner, kMaxProjectFeatures);
        Append(data.gates, gate, kMaxProjectFeatures);
        Append(data.vents, vent, kMaxProjectFeatures);
        Append(data.ejectors, ejector, kMaxProjectFeatures);
        Append(data.keys, keyRecord, kMaxProjectFeatures);
        object.reset();
        runner.reset();
        gate.reset();
        vent.reset();
        ejector.reset();
        keyRecord.reset();
    }

    void Header(const std::string& line) {
        Flush();
        const std::string name = TrimBlanks(line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string());
        place.section = name;
        auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
        if (name == "project")
            section = Section::Project;
        else if (name == "parameters")
            section = Section::Parameters;
        else if (name == "mould")
            section = Section::Mould;
        else if (name == "sprue") {
            section = Section::Sprue;
            data.sprue.hasSprue = true;
        } else if (starts("object.")) {
            section = Section::Object;
            object.emplace();
        } else if (starts("runner.")) {
            section = Section::Runner;
            runner.emplace();
        } else if (starts("gate.")) {
            section = Section::Gate;
            gate.emplace();
        } else if (starts("vent.")) {
            section = Section::Vent;
            vent.emplace();
        } else if (starts("ejector.")) {
            section = Section::Ejector;
            ejector.emplace();
        } else if (starts("key.")) {
            section = Section::Key;
            keyRecord.emplace();
        } else {
            section = Section::Ignored;
        }
    }

    void Attachment(SurfaceAttachment& a, const std::string& key, const std::string& value) {
        const KeySetter keys[] = {
            {"posX", FloatKey(place, a.posX, 0.0f)},
            {"posY", FloatKey(place, a.posY, 0.0f)},
            {"posZ", FloatKey(place, a.posZ, 0.0f)},
            {"normalX", FloatKey(place, a.normalX, 0.0f)},
            {"normalY", FloatKey(place, a.normalY, 1.0f)},
            {"normalZ", FloatKey(place, a.normalZ, 0.0f)},
            {"parentIndex", IntKey(place, a.parentIndex, -1)},
            {"localPosX", FloatKey(place, a.localPosX, 0.0f)},
            {"localPosY", FloatKey(place, a.localPosY, 0.0f)},
            {"localPosZ", FloatKey(place, a.localPosZ, 0.0f)},
            {"localNormalX", FloatKey(place, a.localNormalX, 0.0f)},
            {"localNormalY", FloatKey(place, a.localNormalY, 0.0f)},
            {"localNormalZ", FloatKey(place, a.localNormalZ, 1.0f)},
        };
        Apply(keys, key, value);
    }

    template <size_t N>
    static void Apply(const KeySetter (&keys)[N], const std::string& key, const std::string& value) {
        for (const auto& [name, set] : keys)
            if (key == name) {
                set(value);
                return;
            }
    }

    void Entry(const std::string& key, const std::string& value) {
        place.key = key;
        switch (section) {
            case Section::Project: {
                if (key == "version")
                    IntKey(place, data.version, 1)(value);
                else if (key == "fixture")
                    data.fixture = ResolvePath(value, base);
                break;
            }
            case Section::Parameters: {
                // Every card parameter but the gate overrun, which a project does not keep.
                for (const ParamInfo& info : ParamTable())
                    if (info.param != Param::GateOverrun && key == info.key) {
                        KeepFloatKey(place, ParameterRef(data.parameters, info.param))(value);
                        break;
                    }
                break;
            }
            case Section::Mould: {
                MouldSettings& m = data.mould;
                if (key == "material") {
                    m.material = FindMaterial(value) ? value : kCustomMaterial;
                } else if (key == "shrinkage") {
                    shrinkageRead = true;
                    FloatKey(place, m.shrinkage, 0.0f)(value);
                } else if (key == "cavityPressure") {
                    FloatKey(place, m.cavityPressure, kDefaultCavityPressure)(value);
                } else if (key == "density") {
                    FloatKey(place, m.customDensity, kDefaultCustomDensity)(value);
                }
                break;
            }
            case Section::Sprue: {
                Sprue& s = data.sprue;
                if (key == "ipLabel")
                    s.ipLabel = value;
                else if (key == "ipType")
                    s.ipType = value == "axial" ? InjectionType::Axial : InjectionType::Radial;
                const KeySetter keys[] = {
                    {"worldPosX", FloatKey(place, s.worldPosX, 0.0f)},
                    {"worldPosY", FloatKey(place, s.worldPosY, 0.0f)},
                    {"worldPosZ", FloatKey(place, s.worldPosZ, 0.0f)},
                    {"pathStartX", FloatKey(place, s.pathStartX, 0.0f)},
                    {"pathStartY", FloatKey(place, s.pathStartY, 0.0f)},
                    {"pathStartZ", FloatKey(place, s.pathStartZ, 0.0f)},
                    {"pathEndX", FloatKey(place, s.pathEndX, 0.0f)},
                    {"pathEndY", FloatKey(place, s.pathEndY, 0.0f)},
                    {"pathEndZ", FloatKey(place, s.pathEndZ, 0.0f)},
                    {"partingPosX", FloatKey(place, s.partingPosX, 0.0f)},
                    {"partingPosY", FloatKey(place, s.partingPosY, 0.0f)},
                    {"partingPosZ", FloatKey(place, s.partingPosZ, 0.0f)},
                    {"hasPartingPoint", BoolKey(s.hasPartingPoint)},
                    {"isDirectInjection", BoolKey(s.isDirectInjection)},
                    {"radius", FloatKey(place, s.radius, 2.5f)},
                    {"draftAngleDeg", FloatKey(place, s.draftAngleDeg, 1.0f)},
                    {"coldSlugDepth", FloatKey(place, s.coldSlugDepth, 5.0f)},
                    {"ipX", FloatKey(place, s.ipX, 0.0f)},
                    {"ipY", FloatKey(place, s.ipY, 0.0f)},
                    {"ipZ", FloatKey(place, s.ipZ, 0.0f)},
                };
                Apply(keys, key, value);
                break;
            }
            case Section::Object: {
                ObjectPlacement& entry = *object;
                if (key == "path") entry.path = ResolvePath(value, base);
                // An unknown unit name leaves the object to the settings' unit, as without the key.
                if (key == "unit") entry.unit = MeshUnitFromName(value);
                if (key == "quality") entry.quality = MeshImportQualityFromName(value);
                Placement& o = entry.placement;
                const KeySetter keys[] = {
                    {"posX", FloatKey(place, o.posX, 0.0f)},   {"posY", FloatKey(place, o.posY, 0.0f)},
                    {"posZ", FloatKey(place, o.posZ, 0.0f)},   {"yaw", FloatKey(place, o.yaw, 0.0f)},
                    {"pitch", FloatKey(place, o.pitch, 0.0f)}, {"roll", FloatKey(place, o.roll, 0.0f)},
                    {"scale", FloatKey(place, o.scale, 1.0f)}, {"mirrorX", BoolKey(o.mirrorX)},
                    {"mirrorZ", BoolKey(o.mirrorZ)},
                };
                Apply(keys, key, value);
                break;
            }
            case Section::Runner: {
                RunnerPoint& r = *runner;
                const KeySetter keys[] = {
                    {"pointX", FloatKey(place, r.pointX, 0.0f)},
                    {"pointY", FloatKey(place, r.pointY, 0.0f)},
                    {"pointZ", FloatKey(place, r.pointZ, 0.0f)},
                };
                Apply(keys, key, value);
                break;
            }
            case Section::Gate:
                Attachment(*gate, key, value);
                break;
            case Section::Vent:
                Attachment(*vent, key, value);
                break;
            case Section::Ejector: {
                Ejector& e = *ejector;
                const KeySetter keys[] = {
                    {"posX", FloatKey(place, e.posX, 0.0f)},
                    {"posY", FloatKey(place, e.posY, 0.0f)},
                    {"posZ", FloatKey(place, e.posZ, 0.0f)},
                    {"parentIndex", IntKey(place, e.parentIndex, -1)},
                    {"localPosX", FloatKey(place, e.localPosX, 0.0f)},
                    {"localPosY", FloatKey(place, e.localPosY, 0.0f)},
                    {"localPosZ", FloatKey(place, e.localPosZ, 0.0f)},
                };
                Apply(keys, key, value);
                break;
            }
            case Section::Key: {
                RegistrationKey& k = *keyRecord;
                const KeySetter keys[] = {
                    {"posX", FloatKey(place, k.posX, 0.0f)},
                    {"posZ", FloatKey(place, k.posZ, 0.0f)},
                };
                Apply(keys, key, value);
                break;
            }
            case Section::None:
            case Section::Ignored:
                break;
        }
    }

    void Line(std::string_view raw) {
        const std::string line = TrimBlanks(raw);
        if (line.empty() || line[0] == '#') return;
        if (line[0] == '[') {
            Header(line);
            return;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return;
        Entry(TrimBlanks(std::string_view(line).substr(0, equals)),
              TrimBlanks(std::string_view(line).substr(equals + 1)));
    }

    void Finish() {
        Flush();
        if (data.sprue.hasSprue) data.sprue.ipType = InjectionTypeForY(data.sprue.ipY);
        // A material without a shrinkage of its own fills it, as choosing it does.
        if (!shrinkageRead) ChooseMaterial(data.mould, data.mould.material);
        data.mould = ClampedMouldSettings(data.mould);
        if (!place.numbers.Empty()) data.warnings.push_back(place.numbers.Message("project file"));
    }
};

}  // namespace

std::string ProjectText(const ProjectData& data, const std::string& baseFolder) {
    std::ostringstream out;
    out << "[project]\n";
    out << "version = 2\n";
    if (!data.fixture.empty()) out << "fixture = " << RelativePath(data.fixture, baseFolder) << "\n";

    const MouldParameters& p = data.parameters;
    out << "\n[parameters]\n";
    out << "ventWidth        = " << Num(p.ventWidth) << "\n";
    out << "ventLength       = " << Num(p.ventLength) << "\n";
    out << "ventOverrunStart = " << Num(p.ventOverrunStart) << "\n";
    out << "ventOverrunEnd   = " << Num(p.ventOverrunEnd) << "\n";
    out << "sprueDiameter    = " << Num(p.sprueDiameter) << "\n";
    out << "sprueDraftAngle  = " << Num(p.sprueDraftAngle) << "\n";
    out << "sprueColdSlugDepth = " << Num(p.sprueColdSlugDepth) << "\n";
    out << "sprueLength      = " << Num(p.sprueLength) << "\n";
    out << "runnerDiameter   = " << Num(p.runnerDiameter) << "\n";
    out << "runnerColdPlugDist = " << Num(p.runnerColdPlugDist) << "\n";
    out << "gateDiameter     = " << Num(p.gateDiameter) << "\n";
    out << "gateDraftAngle   = " << Num(p.gateDraftAngle) << "\n";
    out << "subRunnerDiameter = " << Num(p.subRunnerDiameter) << "\n";
    out << "ejectorDiameter   = " << Num(p.ejectorDiameter) << "\n";
    out << "ejectorLength     = " << Num(p.ejectorLength) << "\n";
    // Parameters that came later are written where they matter, so older files keep their bytes: a
    // kind's together, when it has features or one of them is not its default.
    auto used = [&](FeatureKind kind) {
        if (kind == FeatureKind::Key && !data.keys.empty()) return true;
        for (const ParamInfo& info : ParamsOf(kind))
            if (info.writtenWhenUsed && ParameterValue(p, info.param) != info.recordDefault) return true;
        return false;
    };
    for (const ParamInfo& info : ParamTable())
        if (info.writtenWhenUsed && used(info.kind))
            out << info.key << " = " << Num(ParameterValue(p, info.param)) << "\n";

    const MouldSettings& m = data.mould;
    out << "\n[mould]\n";
    out << "material = " << m.material << "\n";
    out << "shrinkage = " << Num(m.shrinkage) << "\n";
    out << "cavityPressure = " << Num(m.cavityPressure) << "\n";
    out << "density = " << Num(m.customDensity) << "\n";

    for (size_t n = 0; n < data.objects.size(); ++n) {
        const ObjectPlacement& entry = data.objects[n];
        const Placement& o = entry.placement;
        out << "\n[object." << n << "]\n";
        out << "path  = " << RelativePath(entry.path, baseFolder) << "\n";
        out << "posX  = " << Num(o.posX) << "\n";
        out << "posY  = " << Num(o.posY) << "\n";
        out << "posZ  = " << Num(o.posZ) << "\n";
        out << "yaw   = " << Num(o.yaw) << "\n";
        out << "pitch = " << Num(o.pitch) << "\n";
        out << "roll  = " << Num(o.roll) << "\n";
        out << "scale = " << Num(o.scale) << "\n";
        out << "mirrorX = " << Bool(o.mirrorX) << "\n";
        out << "mirrorZ = " << Bool(o.mirrorZ) << "\n";
        if (entry.unit) out << "unit  = " << MeshUnitName(*entry.unit) << "\n";
        if (entry.quality) out << "quality = " << MeshImportQualityName(*entry.quality) << "\n";
    }

    if (data.sprue.hasSprue) {
        const Sprue& s = data.sprue;
        out << "\n[sprue]\n";
        out << "worldPosX     = " << Num(s.worldPosX) << "\n";
        out << "worldPosY     = " << Num(s.worldPosY) << "\n";
        out << "worldPosZ     = " << Num(s.worldPosZ) << "\n";
        out << "pathStartX    = " << Num(s.pathStartX) << "\n";
        out << "pathStartY    = " << Num(s.pathStartY) << "\n";
        out << "pathStartZ    = " << Num(s.pathStartZ) << "\n";
        out << "pathEndX      = " << Num(s.pathEndX) << "\n";
        out << "pathEndY      = " << Num(s.pathEndY) << "\n";
        out << "pathEndZ      = " << Num(s.pathEndZ) << "\n";
        out << "partingPosX   = " << Num(s.partingPosX) << "\n";
        out << "partingPosY   = " << Num(s.partingPosY) << "\n";
        out << "partingPosZ   = " << Num(s.partingPosZ) << "\n";
        out << "hasPartingPoint   = " << Bool(s.hasPartingPoint) << "\n";
        out << "isDirectInjection = " << Bool(s.isDirectInjection) << "\n";
        out << "radius        = " << Num(s.radius) << "\n";
        out << "draftAngleDeg = " << Num(s.draftAngleDeg) << "\n";
        out << "coldSlugDepth = " << Num(s.coldSlugDepth) << "\n";
        out << "ipLabel = " << s.ipLabel << "\n";
        out << "ipType  = " << (s.ipType == InjectionType::Axial ? "axial" : "radial") << "\n";
        out << "ipX     = " << Num(s.ipX) << "\n";
        out << "ipY     = " << Num(s.ipY) << "\n";
        out << "ipZ     = " << Num(s.ipZ) << "\n";
    }

    for (size_t n = 0; n < data.runnerPoints.size(); ++n) {
        const RunnerPoint& r = data.runnerPoints[n];
        out << "\n[runner." << n << "]\n";
        out << "pointX = " << Num(r.pointX) << "\n";
        out << "pointY = " << Num(r.pointY) << "\n";
        out << "pointZ = " << Num(r.pointZ) << "\n";
    }
    for (size_t n = 0; n < data.gates.size(); ++n) WriteAttachment(out, "gate", n, data.gates[n]);
    for (size_t n = 0; n < data.vents.size(); ++n) WriteAttachment(out, "vent", n, data.vents[n]);
    for (size_t n = 0; n < data.ejectors.size(); ++n) {
        const Ejector& e = data.ejectors[n];
        out << "\n[ejector." << n << "]\n";
        out << "posX = " << Num(e.posX) << "\n";
        out << "posY = " << Num(e.posY) << "\n";
        out << "posZ = " << Num(e.posZ) << "\n";
        // The part a pin belongs to; left out for a pin of its own, so files without such pins
        // stay as they were (readers that do not know the keys ignore them).
        if (e.parentIndex >= 0) {
            out << "parentIndex = " << e.parentIndex << "\n";
            out << "localPosX = " << Num(e.localPosX) << "\n";
            out << "localPosY = " << Num(e.localPosY) << "\n";
            out << "localPosZ = " << Num(e.localPosZ) << "\n";
        }
    }
    for (size_t n = 0; n < data.keys.size(); ++n) {
        out << "\n[key." << n << "]\n";
        out << "posX = " << Num(data.keys[n].posX) << "\n";
        out << "posZ = " << Num(data.keys[n].posZ) << "\n";
    }
    return out.str();
}

ProjectData ParseProjectText(const std::string& text, const std::string& baseFolder) {
    Reader reader;
    reader.base = fs::path(baseFolder);
    ForEachTextLine(text, [&](std::string_view line) { reader.Line(line); });
    reader.Finish();
    return reader.data;
}

bool WriteProjectFile(const std::string& path, const ProjectData& data, std::string& error) {
    error.clear();
    const fs::path target(path);
    const std::string text = ProjectText(data, target.parent_path().string());
    // Only a complete, synced file replaces the earlier project.
    const std::string reason = WriteFileAtomically(path, text);
    if (!reason.empty()) {
        error = WriteFailureMessage(path, reason);
        return false;
    }
    return true;
}

std::string MissingObjectPathMessage(size_t index) {
    return "Object " + std::to_string(index + 1) + " of the project has no path: there is no model file to import.";
}

std::string ProjectCountProblem(const ProjectData& data) {
    auto tooMany = [](size_t count, size_t limit, const char* what) {
        if (count <= limit) return std::string();
        return "The project has more than " + std::to_string(limit) + " " + what +
               ", far more than any mould holds; it was not opened.";
    };
    for (const std::string& problem : {tooMany(data.objects.size(), kMaxProjectObjects, "objects"),
                                       tooMany(data.runnerPoints.size(), kMaxProjectFeatures, "runners"),
                                       tooMany(data.gates.size(), kMaxProjectFeatures, "gates"),
                                       tooMany(data.vents.size(), kMaxProjectFeatures, "vents"),
                                       tooMany(data.ejectors.size(), kMaxProjectFeatures, "ejectors"),
                                       tooMany(data.keys.size(), kMaxProjectFeatures, "registration keys")})
        if (!problem.empty()) return problem;
    return {};
}

bool ReadProjectFile(const std::string& path, ProjectData& data, std::string& error) {
    error.clear();
    // Only a regular file of a sane size is read: opening a FIFO would wait for a writer forever,
    // and a sparse file of gigabytes would fill the memory.
    std::string text;
    if (!ReadTextFileBounded(path, text)) {
        error = "Could not open file: " + path;
        return false;
    }
    try {
        data = ParseProjectText(text, fs::path(path).parent_path().string());
    } catch (const std::bad_alloc&) {
        data = ProjectData{};
        error = "Could not open file: " + path;
        return false;
    }
    error = ProjectCountProblem(data);
    if (!error.empty()) {
        data = ProjectData{};
        return false;
    }
    return true;
}
