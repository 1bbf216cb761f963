/*
 * Works out where copies of a part stand on a ring or a grid about the world origin, and then
 * creates them. The layout functions only compute: they return a placement for the source, which
 * takes one of the places itself, and one for each further copy. ApplyPatternLayout writes such a
 * layout into the document, adding the parts first and their features after. A layout without
 * copies means there is nothing to do, and the source is then left where it is.
 */
#include "scene/Patterns.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mould/FeatureGeometry.h"
#include "mould/FeatureKindOps.h"
#include "scene/ObjectTransforms.h"
#include "records/SceneDocument.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Height, pitch, roll and scale come from the source. The mirror flags given replace the source's
// own rather than combining with them.
Placement CopyAt(const Placement& source, float x, float z, float yaw, bool mirrorX, bool mirrorZ) {
    Placement copy = source;
    copy.posX = x;
    copy.posZ = z;
    copy.yaw = yaw;
    copy.mirrorX = mirrorX;
    copy.mirrorZ = mirrorZ;
    return copy;
}
}  // namespace

// Each field falls back separately, so one unreadable text does not spoil the rest: a bad count
// gives 4, a bad radius 50. A type other than 0 becomes 1.
PatternSettings ParsePatternSettings(int type, const PatternFieldTexts& texts, bool radiusOverride, bool rotateCopies,
                                     bool mirrorX, bool mirrorZ, bool sizeOverride) {
    PatternSettings s;
    s.type = type == 0 ? 0 : 1;
    s.count = ParseDialogCount(texts.count, 4);
    s.radiusOverride = radiusOverride;
    s.radius = DialogNumberOr(texts.radius, 50.0f);
    s.rotateCopies = rotateCopies;
    s.countX = ParseDialogCount(texts.countX, 2);
    s.countZ = ParseDialogCount(texts.countZ, 2);
    s.mirrorX = mirrorX;
    s.mirrorZ = mirrorZ;
    s.sizeOverride = sizeOverride;
    s.length = DialogNumberOr(texts.length, 100.0f);
    s.width = DialogNumberOr(texts.width, 100.0f);
    return s;
}

// Places the parts' positions, not their middles, on the ring. A source at x = 30, z = 40 with
// count 4 has radius 50 and starts at about 53 degrees, so the first copy, a quarter turn on,
// lands at x = -40, z = 30.
PatternLayout CircularPattern(const Placement& source, int count, bool radiusOverride, float radius,
                              bool rotateCopies) {
    PatternLayout layout;
    layout.source = source;
    if (count <= 1) return layout;
    const double px = source.posX, pz = source.posZ;
    const double e = std::sqrt(px * px + pz * pz);
    const double a = radiusOverride ? static_cast<double>(radius) : e;
    const double start = e > 1e-6 ? std::atan2(pz, px) : 0.0;
    layout.copies.reserve(static_cast<size_t>(count - 1));
    for (int i = 1; i < count; ++i) {
        const double theta = kTwoPi * i / count + start;
        // The ring angle grows from +X towards +Z, while a positive yaw turns +X towards -Z. The
        // turn is therefore subtracted, so that each copy shows the same side to the axis.
        const float yaw = rotateCopies ? static_cast<float>(source.yaw - 360.0 * i / count) : source.yaw;
        layout.copies.push_back(CopyAt(source, static_cast<float>(a * std::cos(theta)),
                                       static_cast<float>(a * std::sin(theta)), yaw, false, false));
    }
    // The source moves along its own bearing to the radius asked for; without an override it
    // already stands on the ring.
    if (radiusOverride && e > 1e-6) {
        layout.source.posX = static_cast<float>(a * std::cos(start));
        layout.source.posZ = static_cast<float>(a * std::sin(start));
    }
    return layout;
}

// Takes the middle of the placed vertices' box, and as radius half its diagonal in plan: a box of
// 30 by 40 gives 25. A part without vertices keeps its position as the centre.
PatternFootprint FootprintOf(const ModelObject& part) {
    PatternFootprint footprint;
    footprint.centreX = part.placement.posX;
    footprint.centreY = part.placement.posY;
    footprint.centreZ = part.placement.posZ;
    if (part.positions.size() < 3) return footprint;
    const Mat4 matrix = ModelMatrix(part);
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (size_t i = 0; i + 2 < part.positions.size(); i += 3) {
        const Vec3 p = TransformPoint(matrix, {part.positions[i], part.positions[i + 1], part.positions[i + 2]});
        const double v[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    }
    footprint.centreX = static_cast<float>((lo[0] + hi[0]) / 2.0);
    footprint.centreY = static_cast<float>((lo[1] + hi[1]) / 2.0);
    footprint.centreZ = static_cast<float>((lo[2] + hi[2]) / 2.0);
    footprint.radius = static_cast<float>(std::hypot(hi[0] - lo[0], hi[2] - lo[2]) / 2.0);
    return footprint;
}

// Puts the middles of the parts on the ring, for meshes whose own origin lies away from their
// middle. The given footprint must belong to the same source placement, since the offset between
// the two is taken here.
PatternLayout CircularPattern(const Placement& source, const PatternFootprint& footprint, int count,
                              bool radiusOverride, float radius, bool rotateCopies) {
    PatternLayout layout;
    layout.source = source;
    if (count <= 1) return layout;
    const double cx = footprint.centreX, cz = footprint.centreZ;
    // The source's offset from its centre, which turns with each copy.
    const double dx = source.posX - cx, dz = source.posZ - cz;
    const double e = std::sqrt(cx * cx + cz * cz);
    const bool onAxis = e <= 1e-3;
    double a = radiusOverride ? static_cast<double>(radius) : e;
    // A source on the axis has no radius to keep, so one is chosen from its size. Neighbouring
    // centres on a ring lie 2 * a * sin(pi / count) apart, which makes the spacing 2.5 footprint
    // radii: radius 25 and count 4 give a ring of about 44.2 and a spacing of 62.5 against a
    // diameter of 50. The count is at least 2 here, so the sine is not zero.
    if (!radiusOverride && onAxis) a = 1.25 * footprint.radius / std::sin(kTwoPi / 2.0 / count);
    const double start = onAxis ? 0.0 : std::atan2(cz, cx);
    // Returns the position that brings the part's middle to the ring point. Yaw is the outermost
    // rotation of a placement, so the offset turns by the added yaw alone, whatever the pitch and
    // roll: an offset of x = 10 turned by -90 degrees becomes z = 10.
    auto placeAt = [&](double theta, double turnDegrees) {
        // Turning by yaw t about +Y maps (x, z) to (x cos t + z sin t, -x sin t + z cos t).
        const double t = turnDegrees * kTwoPi / 360.0;
        const double ox = dx * std::cos(t) + dz * std::sin(t);
        const double oz = -dx * std::sin(t) + dz * std::cos(t);
        return std::pair<float, float>{static_cast<float>(a * std::cos(theta) + ox),
                                       static_cast<float>(a * std::sin(theta) + oz)};
    };
    layout.copies.reserve(static_cast<size_t>(count - 1));
    for (int i = 1; i < count; ++i) {
        const double theta = kTwoPi * i / count + start;
        const double turn = rotateCopies ? -360.0 * i / count : 0.0;
        const auto [x, z] = placeAt(theta, turn);
        layout.copies.push_back(CopyAt(source, x, z, static_cast<float>(source.yaw + turn), false, false));
    }
    // In these cases the source is not yet on the ring. It joins at the start angle with no turn,
    // so its yaw and offset stay as they are.
    if (radiusOverride || onAxis) {
        const auto [x, z] = placeAt(start, 0.0);
        layout.source.posX = x;
        layout.source.posZ = z;
    }
    return layout;
}

// Spreads the cells evenly about the origin with the source in a corner cell. A source at x = 40
// with countX 3 gives columns at -40, 0 and 40; it keeps the last, and the copies fill the others.
PatternLayout GridPattern(const Placement& source, int countX, int countZ, bool mirrorX, bool mirrorZ,
                          bool sizeOverride, float length, float width) {
    PatternLayout layout;
    layout.source = source;
    // The product is formed in 64 bits because two large counts could overflow an int.
    if (countX <= 0 || countZ <= 0 || static_cast<long long>(countX) * countZ <= 1) return layout;
    const float hx = sizeOverride ? length / 2.0f : std::abs(source.posX);
    const float hz = sizeOverride ? width / 2.0f : std::abs(source.posZ);
    const float sx = source.posX >= 0.0f ? 1.0f : -1.0f;
    const float sz = source.posZ >= 0.0f ? 1.0f : -1.0f;
    // Picks the corner on the source's side of each axis, so without a size override it stays put
    // in an axis with several cells. An axis with a single cell lies at 0, and the source moves
    // there.
    const int ts = (sx > 0.0f && countX > 1) ? countX - 1 : 0;
    const int vs = (sz > 0.0f && countZ > 1) ? countZ - 1 : 0;
    auto cellX = [&](int i) { return countX == 1 ? 0.0f : 2.0f * hx * i / (countX - 1) - hx; };
    auto cellZ = [&](int j) { return countZ == 1 ? 0.0f : 2.0f * hz * j / (countZ - 1) - hz; };
    layout.copies.reserve(static_cast<size_t>(countX) * static_cast<size_t>(countZ) - 1);
    for (int i = 0; i < countX; ++i) {
        for (int j = 0; j < countZ; ++j) {
            if (i == ts && j == vs) continue;
            const float x = cellX(i), z = cellZ(j);
            // Only cells across the axis from the source are mirrored; a middle cell at 0 gives a
            // product of 0 and is not.
            layout.copies.push_back(
                CopyAt(source, x, z, source.yaw, mirrorX && x * sx < 0.0f, mirrorZ && z * sz < 0.0f));
        }
    }
    // Uses the same cell that the loop skipped, so the source fills the gap.
    layout.source.posX = cellX(ts);
    layout.source.posZ = cellZ(vs);
    return layout;
}

std::vector<int> ApplyPatternLayout(SceneDocument& document, int source, const PatternLayout& layout,
                                    const VentParameters& ventParameters) {
    std::vector<int> created;
    if (source < 0 || static_cast<size_t>(source) >= document.models.size() || layout.copies.empty()) return created;

    // The source's own placement (its mirroring stays), then one new part per copy.
    {
        ModelObject& s = document.models[static_cast<size_t>(source)];
        s.placement.posX = layout.source.posX;
        s.placement.posY = layout.source.posY;
        s.placement.posZ = layout.source.posZ;
        s.placement.yaw = layout.source.yaw;
    }
    // Reserving up front keeps the appends below from moving the parts already stored.
    document.models.reserve(document.models.size() + layout.copies.size());
    for (const Placement& placement : layout.copies) {
        const ModelObject& s = document.models[static_cast<size_t>(source)];
        // Filled field by field, so the GPU buffer names, the generated result and the neighbour
        // table stay at their defaults and are not shared with the source.
        ModelObject copy;
        copy.path = s.path;
        copy.meshUnit = s.meshUnit;
        copy.meshQuality = s.meshQuality;
        copy.trianglesRead = s.trianglesRead;
        copy.sourceShape = s.sourceShape;
        copy.hasSolid = s.hasSolid;
        copy.positions = s.positions;
        copy.indices = s.indices;
        copy.placement = placement;
        document.models.push_back(std::move(copy));
        created.push_back(static_cast<int>(document.models.size() - 1));
    }

    // The source's features (vents, gates, its pins), at the same place on every copy.
    CopyPartFeatures(document.features, source, created);
    ::UpdateAttachedFeatures(document, source, ventParameters);
    // Runs once all parts exist and hold copied features. The source is updated as well, since the
    // layout may have moved it.
    for (int index : created) ::UpdateAttachedFeatures(document, index, ventParameters);
    return created;
}
