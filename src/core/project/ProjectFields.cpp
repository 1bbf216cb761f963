/*
 * Defines how the records of a project are stored as text: a table per record type, in which each
 * field joins a key with a function that writes the member and one that reads it back. Code that
 * saves or loads a project asks FieldsOf for the table of a record type, so both directions share
 * one definition. A write function that returns nothing leaves its key out, which is how optional
 * and later fields keep older files unchanged. The project's folder is passed in with the writing
 * and reading state, because stored paths are relative to it.
 */
#include "project/ProjectFields.h"

#include <filesystem>
#include <system_error>

#include "settings/Paths.h"

namespace fs = std::filesystem;

namespace {

// Paths are written relative to the project's folder, so a project moved together with its files
// still opens; a path that cannot be made relative is written as it is.
std::string RelativePath(const std::string& path, const std::string& baseFolder) {
    // The error_code overloads report a failure instead of throwing, so a path that cannot be
    // resolved is still saved, as it was given.
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return path;
    // An empty folder stands for the current directory.
    const fs::path base = fs::weakly_canonical(fs::path(baseFolder.empty() ? "." : baseFolder), ec);
    if (ec) return path;
    // lexically_relative only compares text and never looks at the disk, so both sides have to be
    // canonical first. From /work/jobs the file /work/parts/brick.stl becomes ../parts/brick.stl.
    // The result is empty when no relative path exists, as between two Windows drives.
    const fs::path relative = target.lexically_relative(base);
    return relative.empty() ? path : relative.string();
}

// The link itself is kept when the file is a symbolic link: its name tells the model's format.
// A path that names no file stays as written.
std::string ResolvePath(const std::string& value, const std::string& baseFolder) {
    // Without this test an empty value would be joined to the folder and come back as the folder's
    // own path.
    if (value.empty()) return value;
    // Joining with an absolute path yields that absolute path, so files that hold absolute paths
    // resolve without a case of their own.
    const std::string resolved = CanonicalPathKeepingName((fs::path(baseFolder) / fs::path(value)).string());
    return resolved.empty() ? value : resolved;
}

// Makes a field for a path member that is relative in the file and resolved in memory.
// `writtenWhenEmpty` decides whether an empty path still gets its key: the fixture is left out, an
// object's path is written regardless.
template <class R>
Field<R> PathField(std::string_view written, std::string R::*member, bool writtenWhenEmpty) {
    // The member pointer and the flag are captured by value because the closures live on in static
    // tables long after this call has returned.
    return {written,
            [member, writtenWhenEmpty](const R& r, const FieldWriting& w) -> std::optional<std::string> {
                if (!writtenWhenEmpty && (r.*member).empty()) return std::nullopt;
                return RelativePath(r.*member, w.folder);
            },
            [member](R& r, const std::string& value, FieldReading& reading) {
                r.*member = ResolvePath(value, reading.folder);
            }};
}

// A parameter falls back to what the record holds at that moment (its default unless the key came
// earlier in the file).
Field<MouldParameters> ParameterField(std::string_view written, Param param) {
    // The closures keep only the parameter's id and look the value up through ParameterValue and
    // ParameterRef, so one function serves every parameter of the table whatever member holds it.
    return {written,
            [param](const MouldParameters& p, const FieldWriting&) {
                return std::optional(FormatGeneral(ParameterValue(p, param)));
            },
            [param](MouldParameters& p, const std::string& value, FieldReading& reading) {
                float& target = ParameterRef(p, param);
                // The target is assigned only if the reader yields a number; otherwise the record
                // keeps what it had. FormatGeneral(target) hands the reader that present value as
                // text.
                if (const auto v = ReadFloatValue(value, reading, FormatGeneral(target))) target = *v;
            }};
}

// A parameter that came after project files were first written (records/FeatureKinds.h's
// `writtenWhenUsed`): it and its kind's other later ones are written only when one of them is not
// its default, so that a file that leaves them alone keeps its bytes.
bool LaterParametersSet(const MouldParameters& p, FeatureKind kind) {
    // The test covers the whole kind, not one parameter: when a single later parameter differs
    // from its default, the kind's other later ones are written too, even those still at theirs.
    // The comparison is exact, so a value set back to its default makes the keys disappear again.
    for (const ParamDescription& d : ParamsOf(kind))
        if (d.writtenWhenUsed && ParameterValue(p, d.param) != d.recordDefault) return true;
    return false;
}

Field<MouldParameters> LaterParameterField(std::string_view written, Param param) {
    // Starts as an ordinary parameter field and replaces only the writing. Reading is untouched,
    // so the key is accepted whenever a file has it.
    Field<MouldParameters> field = ParameterField(written, param);
    // The plain writer is moved into the new closure before the assignment overwrites field.write;
    // the closure then calls it once its condition holds.
    field.write = [param, write = std::move(field.write)](const MouldParameters& p, const FieldWriting& w) {
        return LaterParametersSet(p, DescriptionOf(param).kind) ? write(p, w) : std::nullopt;
    };
    return field;
}

// The stored fields of a gate or a vent.
template <class R>
FieldTable<R> AttachmentFields() {
    using F = FieldsFor<R>;
    // The two default normals differ, +Y for the normal and +Z for the local one, but both have
    // length 1, since a zero vector would give no direction. A parentIndex of -1 means no parent;
    // 0 is already a valid index.
    return {
        F::Float("posX    = ", &R::posX, 0.0f),
        F::Float("posY    = ", &R::posY, 0.0f),
        F::Float("posZ    = ", &R::posZ, 0.0f),
        F::Float("normalX = ", &R::normalX, 0.0f),
        F::Float("normalY = ", &R::normalY, 1.0f),
        F::Float("normalZ = ", &R::normalZ, 0.0f),
        F::Int("parentIndex  = ", &R::parentIndex, -1),
        F::Float("localPosX    = ", &R::localPosX, 0.0f),
        F::Float("localPosY    = ", &R::localPosY, 0.0f),
        F::Float("localPosZ    = ", &R::localPosZ, 0.0f),
        F::Float("localNormalX = ", &R::localNormalX, 0.0f),
        F::Float("localNormalY = ", &R::localNormalY, 0.0f),
        F::Float("localNormalZ = ", &R::localNormalZ, 1.0f),
    };
}

// These fields are not a record of their own in the file: FieldsOf<ObjectPlacement> wraps each one
// so that it works on the object's `placement` member. A field added here is thereby stored with
// every object.
const FieldTable<Placement>& PlacementFields() {
    using F = FieldsFor<Placement>;
    // Scale defaults to 1 while the other numbers default to 0, so the defaults together describe
    // a part left where and as large as it is; a scale of 0 would collapse it.
    static const FieldTable<Placement> table = {
        F::Float("posX  = ", &Placement::posX, 0.0f),  F::Float("posY  = ", &Placement::posY, 0.0f),
        F::Float("posZ  = ", &Placement::posZ, 0.0f),  F::Float("yaw   = ", &Placement::yaw, 0.0f),
        F::Float("pitch = ", &Placement::pitch, 0.0f), F::Float("roll  = ", &Placement::roll, 0.0f),
        F::Float("scale = ", &Placement::scale, 1.0f), F::Bool("mirrorX = ", &Placement::mirrorX),
        F::Bool("mirrorZ = ", &Placement::mirrorZ),
    };
    return table;
}

}  // namespace

// As in the other specialisations, the table is a function-local static: it is built on the first
// call, and the reference returned stays valid until the program ends.
template <>
const FieldTable<ProjectData>& FieldsOf<ProjectData>() {
    // The version written is the constant 2 and not d.version, so a project read as version 1 is
    // saved as version 2. A change of the format has to change this text.
    static const FieldTable<ProjectData> table = {
        {"version = ", [](const ProjectData&, const FieldWriting&) { return std::optional<std::string>("2"); },
         [](ProjectData& d, const std::string& value, FieldReading& reading) {
             // Text that is not a number falls back to version 1, not to the version now written.
             d.version = ReadIntValue(value, reading, 1);
         }},
        PathField("fixture = ", &ProjectData::fixture, false),
    };
    return table;
}

template <>
const FieldTable<MouldParameters>& FieldsOf<MouldParameters>() {
    // The first fifteen parameters are written into every file. The last five go through
    // LaterParameterField and appear only when their kind uses them; a new parameter added with
    // plain ParameterField would add a line to every project saved. The spaces inside the key
    // texts differ from key to key and belong to the written form, so evening them out would
    // change the bytes of saved files.
    static const FieldTable<MouldParameters> table = {
        ParameterField("ventWidth        = ", Param::VentWidth),
        ParameterField("ventLength       = ", Param::VentLength),
        ParameterField("ventOverrunStart = ", Param::VentOverrunStart),
        ParameterField("ventOverrunEnd   = ", Param::VentOverrunEnd),
        ParameterField("sprueDiameter    = ", Param::SprueDiameter),
        ParameterField("sprueDraftAngle  = ", Param::SprueDraftAngle),
        ParameterField("sprueColdSlugDepth = ", Param::SprueColdSlugDepth),
        ParameterField("sprueLength      = ", Param::SprueLength),
        ParameterField("runnerDiameter   = ", Param::RunnerDiameter),
        ParameterField("runnerColdPlugDist = ", Param::RunnerColdPlugDist),
        ParameterField("gateDiameter     = ", Param::GateDiameter),
        ParameterField("gateDraftAngle   = ", Param::GateDraftAngle),
        ParameterField("subRunnerDiameter = ", Param::SubRunnerDiameter),
        ParameterField("ejectorDiameter   = ", Param::EjectorDiameter),
        ParameterField("ejectorLength     = ", Param::EjectorLength),
        LaterParameterField("keyDiameter = ", Param::KeyDiameter),
        LaterParameterField("keyHeight = ", Param::KeyHeight),
        LaterParameterField("keyClearance = ", Param::KeyClearance),
        LaterParameterField("channelDiameter = ", Param::ChannelDiameter),
        LaterParameterField("channelWall = ", Param::ChannelWall),
    };
    return table;
}

template <>
const FieldTable<MouldSettings>& FieldsOf<MouldSettings>() {
    using F = FieldsFor<MouldSettings>;
    // The key "density" fills customDensity, so searching the code for the key's name does not
    // lead to the member.
    static const FieldTable<MouldSettings> table = {
        // A material the table does not know reads as "Custom".
        {"material = ", [](const MouldSettings& m, const FieldWriting&) { return std::optional(m.material); },
         [](MouldSettings& m, const std::string& value, FieldReading&) {
             // FindMaterial serves only as a test for presence. An unknown name is replaced in the
             // record itself, so the next save writes the custom material's name and the original
             // one is gone.
             m.material = FindMaterial(value) ? value : kCustomMaterial;
         }},
        F::Float("shrinkage = ", &MouldSettings::shrinkage, 0.0f),
        F::Float("cavityPressure = ", &MouldSettings::cavityPressure, kDefaultCavityPressure),
        F::Float("density = ", &MouldSettings::customDensity, kDefaultCustomDensity),
    };
    return table;
}

template <>
const FieldTable<ObjectPlacement>& FieldsOf<ObjectPlacement>() {
    // The lambda runs once, when the static is first initialised. It is needed because the table
    // is assembled from other fields in a loop, which an initialiser list cannot do.
    static const FieldTable<ObjectPlacement> table = [] {
        using F = FieldsFor<ObjectPlacement>;
        // The path is written even when empty, so each object's entry has this key.
        FieldTable<ObjectPlacement> fields = {PathField("path  = ", &ObjectPlacement::path, true)};
        for (const Field<Placement>& field : PlacementFields())
            fields.push_back(F::Nested(&ObjectPlacement::placement, field));
        // Written only when the object has them; an unknown name leaves the object to the settings'
        // unit and quality, as without the key.
        fields.push_back(
            {"unit  = ",
             [](const ObjectPlacement& o, const FieldWriting&) -> std::optional<std::string> {
                 // Leaving the key out keeps "follow the settings" apart from an explicit choice
                 // that happens to equal the current setting: the first changes with the settings
                 // later, the second does not.
                 if (!o.unit) return std::nullopt;
                 return MeshUnitName(*o.unit);
             },
             [](ObjectPlacement& o, const std::string& value, FieldReading&) { o.unit = MeshUnitFromName(value); }});
        fields.push_back({"quality = ",
                          [](const ObjectPlacement& o, const FieldWriting&) -> std::optional<std::string> {
                              // The same rule as for the unit: an object without a quality of its
                              // own gets no key.
                              if (!o.quality) return std::nullopt;
                              return MeshImportQualityName(*o.quality);
                          },
                          [](ObjectPlacement& o, const std::string& value, FieldReading&) {
                              o.quality = MeshImportQualityFromName(value);
                          }});
        return fields;
    }();
    return table;
}

template <>
const FieldTable<Sprue>& FieldsOf<Sprue>() {
    using F = FieldsFor<Sprue>;
    // The defaults beside the positions are sizes in use, radius 2.5, draft 1 degree and slug
    // depth 5, where a zero would describe a sprue without width. Each point is stored as three
    // separate keys, so a point added to the sprue needs all three.
    static const FieldTable<Sprue> table = {
        F::Float("worldPosX     = ", &Sprue::worldPosX, 0.0f),
        F::Float("worldPosY     = ", &Sprue::worldPosY, 0.0f),
        F::Float("worldPosZ     = ", &Sprue::worldPosZ, 0.0f),
        F::Float("pathStartX    = ", &Sprue::pathStartX, 0.0f),
        F::Float("pathStartY    = ", &Sprue::pathStartY, 0.0f),
        F::Float("pathStartZ    = ", &Sprue::pathStartZ, 0.0f),
        F::Float("pathEndX      = ", &Sprue::pathEndX, 0.0f),
        F::Float("pathEndY      = ", &Sprue::pathEndY, 0.0f),
        F::Float("pathEndZ      = ", &Sprue::pathEndZ, 0.0f),
        F::Float("partingPosX   = ", &Sprue::partingPosX, 0.0f),
        F::Float("partingPosY   = ", &Sprue::partingPosY, 0.0f),
        F::Float("partingPosZ   = ", &Sprue::partingPosZ, 0.0f),
        F::Bool("hasPartingPoint   = ", &Sprue::hasPartingPoint),
        F::Bool("isDirectInjection = ", &Sprue::isDirectInjection),
        F::Float("radius        = ", &Sprue::radius, 2.5f),
        F::Float("draftAngleDeg = ", &Sprue::draftAngleDeg, 1.0f),
        F::Float("coldSlugDepth = ", &Sprue::coldSlugDepth, 5.0f),
        F::Text("ipLabel = ", &Sprue::ipLabel),
        // The reader sets the type from ipY once the file is read, whatever this key said.
        {"ipType  = ",
         [](const Sprue& s, const FieldWriting&) {
             // Only two texts are ever written: "axial" for Axial, and "radial" for whatever else
             // the type holds.
             return std::optional<std::string>(s.ipType == InjectionType::Axial ? "axial" : "radial");
         },
         [](Sprue& s, const std::string& value, FieldReading&) {
             // The match is exact and radial is the fallback, so "Axial" with a capital or an
             // unknown word reads as radial.
             s.ipType = value == "axial" ? InjectionType::Axial : InjectionType::Radial;
         }},
        F::Float("ipX     = ", &Sprue::ipX, 0.0f),
        F::Float("ipY     = ", &Sprue::ipY, 0.0f),
        F::Float("ipZ     = ", &Sprue::ipZ, 0.0f),
    };
    return table;
}

template <>
const FieldTable<RunnerPoint>& FieldsOf<RunnerPoint>() {
    using F = FieldsFor<RunnerPoint>;
    // Holds a single point; a runner's course is a series of such records.
    static const FieldTable<RunnerPoint> table = {
        F::Float("pointX = ", &RunnerPoint::pointX, 0.0f),
        F::Float("pointY = ", &RunnerPoint::pointY, 0.0f),
        F::Float("pointZ = ", &RunnerPoint::pointZ, 0.0f),
    };
    return table;
}

template <>
const FieldTable<Gate>& FieldsOf<Gate>() {
    // Gates and vents share one layout, so a key changed in AttachmentFields changes both. Each
    // type still needs its own table, because the member pointers inside are bound to the record
    // type.
    static const FieldTable<Gate> table = AttachmentFields<Gate>();
    return table;
}

template <>
const FieldTable<Vent>& FieldsOf<Vent>() {
    static const FieldTable<Vent> table = AttachmentFields<Vent>();
    return table;
}

template <>
const FieldTable<RegistrationKey>& FieldsOf<RegistrationKey>() {
    using F = FieldsFor<RegistrationKey>;
    // Only X and Z are stored for a key's position. Its diameter, height and clearance are not per
    // key either: they are fields of MouldParameters and shared by all keys.
    static const FieldTable<RegistrationKey> table = {
        F::Float("posX = ", &RegistrationKey::posX, 0.0f),
        F::Float("posZ = ", &RegistrationKey::posZ, 0.0f),
    };
    return table;
}

template <>
const FieldTable<Ejector>& FieldsOf<Ejector>() {
    using F = FieldsFor<Ejector>;
    // The part a pin belongs to is left out for a pin of its own, so files without such pins stay
    // as they were (readers that do not know the keys ignore them).
    auto attached = [](Field<Ejector> field) {
        // The condition looks at the whole pin, so its four attached keys come and go together.
        // Index 0 counts as attached and -1 does not.
        return F::WrittenWhen([](const Ejector& e) { return e.parentIndex >= 0; }, std::move(field));
    };
    // The pin's position is written in both cases, so an attached pin carries it beside its local
    // one, and a reader that ignores the attached keys still finds the pin's place.
    static const FieldTable<Ejector> table = {
        F::Float("posX = ", &Ejector::posX, 0.0f),
        F::Float("posY = ", &Ejector::posY, 0.0f),
        F::Float("posZ = ", &Ejector::posZ, 0.0f),
        attached(F::Int("parentIndex = ", &Ejector::parentIndex, -1)),
        attached(F::Float("localPosX = ", &Ejector::localPosX, 0.0f)),
        attached(F::Float("localPosY = ", &Ejector::localPosY, 0.0f)),
        attached(F::Float("localPosZ = ", &Ejector::localPosZ, 0.0f)),
    };
    return table;
}

template <>
const FieldTable<Channel>& FieldsOf<Channel>() {
    using F = FieldsFor<Channel>;
    // A channel is stored as its two end points alone. Its diameter and wall come from the
    // parameters channelDiameter and channelWall, so they are the same for all channels of a
    // project.
    static const FieldTable<Channel> table = {
        F::Float("startX = ", &Channel::startX, 0.0f), F::Float("startY = ", &Channel::startY, 0.0f),
        F::Float("startZ = ", &Channel::startZ, 0.0f), F::Float("endX = ", &Channel::endX, 0.0f),
        F::Float("endY = ", &Channel::endY, 0.0f),     F::Float("endZ = ", &Channel::endZ, 0.0f),
    };
    return table;
}
