#pragma once
// The mould features placed in a scene: one sprue, a star of runners around the sprue's parting
// point, gates and vents attached to parts, and ejector pins. Plain records; the field names are
// the project file's keys. Display resources live with the viewport and are rebuilt from these.
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "records/FixtureDefinition.h"
#include "geometry/ViewMath.h"

enum class InjectionType { Radial = 0, Axial = 1 };

// An injection point is axial exactly when its y is not 0; a NaN y counts as not 0.
inline InjectionType InjectionTypeForY(float y) { return y == 0.0f ? InjectionType::Radial : InjectionType::Axial; }

struct Sprue {
    bool hasSprue = false;
    float worldPosX = 0.0f, worldPosY = 0.0f, worldPosZ = 0.0f;
    float pathStartX = 0.0f, pathStartY = 0.0f, pathStartZ = 0.0f;
    float pathEndX = 0.0f, pathEndY = 0.0f, pathEndZ = 0.0f;
    float partingPosX = 0.0f, partingPosY = 0.0f, partingPosZ = 0.0f;
    bool hasPartingPoint = false;
    bool isDirectInjection = false;
    float radius = 2.5f;
    float draftAngleDeg = 1.0f;
    float coldSlugDepth = 5.0f;
    std::string ipLabel;
    InjectionType ipType = InjectionType::Radial;
    float ipX = 0.0f, ipY = 0.0f, ipZ = 0.0f;
    bool operator==(const Sprue&) const = default;
};

struct RunnerPoint {
    float pointX = 0.0f, pointY = 0.0f, pointZ = 0.0f;
    bool operator==(const RunnerPoint&) const = default;
};

// The stored fields gates and vents share: a picked point on a part, in world coordinates and in
// the part's own frame so that the feature follows its part.
struct SurfaceAttachment {
    float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
    float normalX = 0.0f, normalY = 1.0f, normalZ = 0.0f;
    int parentIndex = -1;
    float localPosX = 0.0f, localPosY = 0.0f, localPosZ = 0.0f;
    float localNormalX = 0.0f, localNormalY = 0.0f, localNormalZ = 1.0f;
    bool operator==(const SurfaceAttachment&) const = default;
};

// A point or direction of a feature, in millimetres.
using Point3 = Vec3;

struct Gate : SurfaceAttachment {
    // Derived: the nearest point of the runner network, rebuilt whenever the runners change.
    Point3 attachPoint;
    bool hasAttachPoint = false;
    bool operator==(const Gate&) const = default;
};

struct Vent : SurfaceAttachment {
    // Derived from the stored fields, the parting outline and the vent parameters at build time.
    Point3 pathStart, pathEnd;
    bool hasPath = false;
    float overrunStart = 0.0f, overrunEnd = 0.0f;
    Point3 corners[4];
    bool hasCorners = false;
    bool operator==(const Vent&) const = default;
};

// A record's stored fields, its derived ones at their defaults: what a project file keeps, and what
// a copy on another part starts from (the derived fields are rebuilt where it lands).
template <class Record>
Record StoredFields(const Record& record) {
    if constexpr (std::is_base_of_v<SurfaceAttachment, Record>) {
        Record stored;
        static_cast<SurfaceAttachment&>(stored) = record;
        return stored;
    } else {
        return record;
    }
}

struct Ejector {
    float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
    // A pin Auto Ejectors placed under a part belongs to it and follows it as gates and vents do:
    // its top in the part's own frame. -1 for a pin of its own (placed or moved by hand).
    int parentIndex = -1;
    float localPosX = 0.0f, localPosY = 0.0f, localPosZ = 0.0f;
    bool operator==(const Ejector&) const = default;
};

// A registration key for a printed or cast mould: a frustum standing on half A's parting face at
// (posX, 0, posZ), fused to half A, with a pocket for it cut into half B.
struct RegistrationKey {
    float posX = 0.0f, posZ = 0.0f;
    bool operator==(const RegistrationKey&) const = default;
};

// A cooling channel: two points on the line of a hole drilled straight through one half; the
// half is the one that holds their middle, and the hole runs through its block from face to face.
struct Channel {
    float startX = 0.0f, startY = 0.0f, startZ = 0.0f;
    float endX = 0.0f, endY = 0.0f, endZ = 0.0f;
    bool operator==(const Channel&) const = default;
};

struct FeatureSet {
    Sprue sprue;
    std::vector<RunnerPoint> runnerPoints;
    std::vector<Gate> gates;
    std::vector<Vent> vents;
    std::vector<Ejector> ejectors;
    std::vector<RegistrationKey> keys;
    std::vector<Channel> channels;
    // A copy of the fixture injection point the sprue is placed from; a sprue restored from a
    // project makes its own point the selected one.
    std::optional<InjectionPoint> selectedInjectionPoint;

    bool Empty() const {
        return !sprue.hasSprue && runnerPoints.empty() && gates.empty() && vents.empty() && ejectors.empty() &&
               keys.empty() && channels.empty();
    }
    // Clearing the sprue also clears its parting point and direct injection.
    void ClearSprue() { sprue = Sprue{}; }
    void Clear() { *this = FeatureSet{}; }
    bool operator==(const FeatureSet&) const = default;
};
