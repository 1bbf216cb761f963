/*
 * Turns dialog text into numbers and moves, turns, scales or centres selected parts by changing
 * their placements, while the meshes stay as they are. The selection functions pass the indices
 * through ValidSelection, take a centre from SelectionCentre where they need one, and return the
 * valid indices. That centre is computed before the first part changes, so the parts share one
 * pivot.
 */
#include "scene/ObjectTransforms.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "settings/FieldNumbers.h"

bool ParseDialogNumber(const std::string& text, float& value) {
    const std::optional<float> parsed = ParseFloatNumberText(text);
    if (parsed) value = *parsed;
    return parsed.has_value();
}

int ParseDialogCount(const std::string& text, int fallback) {
    const std::optional<long long> value = ParseWholeNumberText(text);
    // Zero, negative and too large counts give the fallback, so the cast below cannot overflow.
    if (!value || *value <= 0 || *value > INT_MAX) return fallback;
    return static_cast<int>(*value);
}

float DialogNumberOr(const std::string& text, float fallback) {
    float value = fallback;
    return ParseDialogNumber(text, value) ? value : fallback;
}

Vec3 ParseTranslation(const std::string& x, const std::string& y, const std::string& z) {
    return {DialogNumberOr(x, 0.0f), DialogNumberOr(y, 0.0f), DialogNumberOr(z, 0.0f)};
}

Vec3 ParseRotation(const std::string& x, const std::string& y, const std::string& z) {
    return ParseTranslation(x, y, z);
}

// Unreadable text gives 1, which leaves the size as it is.
float ParseScaleFactor(const std::string& text) { return DialogNumberOr(text, 1.0f); }

void TranslateModel(ModelObject& model, Vec3 offset) {
    model.placement.posX += offset.x;
    model.placement.posY += offset.y;
    model.placement.posZ += offset.z;
}

void RotateModel(ModelObject& model, Vec3 degrees) {
    model.placement.pitch += degrees.x;
    model.placement.yaw += degrees.y;
    model.placement.roll += degrees.z;
}

// Keeps the order of first mention and drops repeats, which would otherwise move a part twice:
// with three models, 2, 2, 9, 0 becomes 2, 0.
std::vector<int> ValidSelection(const std::vector<ModelObject>& models, const std::vector<int>& selection) {
    std::vector<int> valid;
    for (int k : selection) {
        if (k < 0 || static_cast<size_t>(k) >= models.size()) continue;
        bool seen = false;
        for (int v : valid) seen = seen || v == k;
        if (!seen) valid.push_back(k);
    }
    return valid;
}

std::vector<int> TranslateSelection(std::vector<ModelObject>& models, const std::vector<int>& selection, Vec3 offset) {
    const std::vector<int> moved = ValidSelection(models, selection);
    for (int k : moved) TranslateModel(models[static_cast<size_t>(k)], offset);
    return moved;
}

namespace {

// The rotation part of a placement with only these angles.
Mat4 RotationOf(float yaw, float pitch, float roll) {
    Placement p;
    p.yaw = yaw;
    p.pitch = pitch;
    p.roll = roll;
    return PlacementMatrix(p);
}

Vec3 TransposedTimes(const Mat4& r, Vec3 v) {
    return {r.at(0, 0) * v.x + r.at(0, 1) * v.y + r.at(0, 2) * v.z,
            r.at(1, 0) * v.x + r.at(1, 1) * v.y + r.at(1, 2) * v.z,
            r.at(2, 0) * v.x + r.at(2, 1) * v.y + r.at(2, 2) * v.z};
}

}  // namespace

Vec3 SelectionCentre(const std::vector<ModelObject>& models, const std::vector<int>& selection) {
    const std::vector<int> valid = ValidSelection(models, selection);
    if (valid.empty()) return {0.0f, 0.0f, 0.0f};
    // The starting values lie beyond any finite float, so the first point replaces them. The
    // result is the middle of the box, not the mean of the points: x from 10 to 30 gives 20
    // however the vertices are spread.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    auto add = [&](Vec3 p) {
        const double v[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    };
    for (int k : valid) {
        const ModelObject& m = models[static_cast<size_t>(k)];
        // A part without a complete vertex counts by its position, so it still has a say in the
        // centre.
        if (m.positions.size() < 3) {
            add({m.placement.posX, m.placement.posY, m.placement.posZ});
            continue;
        }
        const Mat4 matrix = ModelMatrix(m);
        for (size_t i = 0; i + 2 < m.positions.size(); i += 3)
            add(TransformPoint(matrix, {m.positions[i], m.positions[i + 1], m.positions[i + 2]}));
    }
    return {static_cast<float>((lo[0] + hi[0]) / 2.0), static_cast<float>((lo[1] + hi[1]) / 2.0),
            static_cast<float>((lo[2] + hi[2]) / 2.0)};
}

std::vector<int> RotateSelection(std::vector<ModelObject>& models, const std::vector<int>& selection, Vec3 degrees) {
    const std::vector<int> turned = ValidSelection(models, selection);
    const Vec3 c = SelectionCentre(models, turned);
    for (int k : turned) {
        ModelObject& m = models[static_cast<size_t>(k)];
        // Taken before RotateModel adds to the angles. Sums of angles per axis do not in general
        // amount to one turn about those axes, so the real turn is found from the matrices before
        // and after.
        const Mat4 before = RotationOf(m.placement.yaw, m.placement.pitch, m.placement.roll);
        RotateModel(m, degrees);
        // The turn the part made, new * old^-1, applied to its offset from the centre.
        const Mat4 after = RotationOf(m.placement.yaw, m.placement.pitch, m.placement.roll);
        const Vec3 offset =
            TransposedTimes(before, {m.placement.posX - c.x, m.placement.posY - c.y, m.placement.posZ - c.z});
        // The matrix holds rotation only, so the offset turns about the origin and the centre is
        // added back afterwards.
        const Vec3 turnedOffset = TransformPoint(after, offset);
        m.placement.posX = c.x + turnedOffset.x;
        m.placement.posY = c.y + turnedOffset.y;
        m.placement.posZ = c.z + turnedOffset.z;
    }
    return turned;
}

std::vector<int> ScaleSelection(std::vector<ModelObject>& models, const std::vector<int>& selection, float factor) {
    const std::vector<int> scaled = ValidSelection(models, selection);
    const Vec3 c = SelectionCentre(models, scaled);
    for (int k : scaled) {
        ModelObject& m = models[static_cast<size_t>(k)];
        const double product = static_cast<double>(m.placement.scale) * static_cast<double>(factor);
        // The negated test also catches NaN, which fails every comparison; such a part keeps its
        // scale and position.
        if (!(std::abs(product) <= static_cast<double>(std::numeric_limits<float>::max()))) continue;
        // The floor of 0.001 also takes in zero and negative products.
        const float scale = product > 0.001 ? static_cast<float>(product) : 0.001f;
        // The ratio uses the scale after the floor: scale 1 with factor 0.0001 gives 0.001, so the
        // offset from the centre shrinks to 0.001 of its length as well and spacing matches size.
        const double ratio = static_cast<double>(scale) / static_cast<double>(m.placement.scale);
        m.placement.posX = static_cast<float>(c.x + (m.placement.posX - c.x) * ratio);
        m.placement.posY = static_cast<float>(c.y + (m.placement.posY - c.y) * ratio);
        m.placement.posZ = static_cast<float>(c.z + (m.placement.posZ - c.z) * ratio);
        m.placement.scale = scale;
    }
    return scaled;
}

std::vector<int> CenterSelection(std::vector<ModelObject>& models, const std::vector<int>& selection) {
    const std::vector<int> centred = ValidSelection(models, selection);
    if (centred.empty()) return centred;
    // One shared centre is subtracted, so the parts keep their distances: a box from 10 to 30
    // along x moves each part by -20.
    const Vec3 c = SelectionCentre(models, centred);
    for (int k : centred) {
        ModelObject& m = models[static_cast<size_t>(k)];
        m.placement.posX -= c.x;
        m.placement.posY -= c.y;
        m.placement.posZ -= c.z;
    }
    return centred;
}
