#pragma once
// The field table of every record the project file (.tvp) holds: each key as the writer writes it,
// its value's format and how the reader takes it back (settings/FieldTable.h). The reader and the
// writer in ProjectFile.cpp loop over these; a new record's section needs only its table here.
#include <string_view>

#include "project/ProjectFile.h"
#include "records/FeatureKinds.h"
#include "settings/FieldTable.h"

// [project]: the version (always written as 2, read and not used) and the fixture's path.
template <>
const FieldTable<ProjectData>& FieldsOf<ProjectData>();
// [parameters]: every feature parameter but the gate overrun, which a project does not keep.
template <>
const FieldTable<MouldParameters>& FieldsOf<MouldParameters>();
// [mould]
template <>
const FieldTable<MouldSettings>& FieldsOf<MouldSettings>();
// [object.N]: the model's path, its placement, and its unit and quality when it has them.
template <>
const FieldTable<ObjectPlacement>& FieldsOf<ObjectPlacement>();
// [sprue], written only when there is one; the ip* keys are its injection point.
template <>
const FieldTable<Sprue>& FieldsOf<Sprue>();
// [runner.N]
template <>
const FieldTable<RunnerPoint>& FieldsOf<RunnerPoint>();
// [gate.N] and [vent.N]: the stored fields of their surface attachment.
template <>
const FieldTable<Gate>& FieldsOf<Gate>();
template <>
const FieldTable<Vent>& FieldsOf<Vent>();
// [ejector.N]: the part a pin belongs to only for a pin that belongs to one.
template <>
const FieldTable<Ejector>& FieldsOf<Ejector>();
// [key.N]: a registration key's place on the parting plane.
template <>
const FieldTable<RegistrationKey>& FieldsOf<RegistrationKey>();
// [channel.N]: two points on a cooling channel's line.
template <>
const FieldTable<Channel>& FieldsOf<Channel>();

// The sections of one record each. (The list sections, "[gate.N]" and the like, are named with
// their lists in ProjectFile.cpp.)
constexpr const char* kProjectSection = "project";
constexpr const char* kParametersSection = "parameters";
constexpr const char* kMouldSection = "mould";
constexpr const char* kSprueSection = KindInfo(FeatureKind::Sprue).section;
// The [mould] key whose absence lets the material fill the shrinkage, as choosing it does.
constexpr std::string_view kShrinkageKey = "shrinkage";
