/*
 * Finds the mesh triangle under a ray, grows it into the flat face around it, and places a model
 * so that such a face, or the plane midway between two, lies on y = 0. FaceAround turns a triangle
 * index into a normal and centroid in model coordinates, and AlignPlaneToParting works these into
 * new angles and a new position. Growing a face needs the neighbour table, which is built on first
 * use and kept in the model, so those functions take the model by non-const reference. Rotations
 * are computed in double and rounded to float when stored.
 */
#include "records/Alignment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr double kRadToDeg = 57.29578;
constexpr float kPlanarDot = 0.99985f;  // about one degree

struct D3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
D3 ToD3(Vec3 v) { return {v.x, v.y, v.z}; }
D3 Sub(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 CrossD(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double LengthD(D3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

struct M3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // [row][column]
};
// The product applies b first and then a, as vectors are multiplied on the right in Apply.
M3 Multiply(const M3& a, const M3& b) {
    M3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}
D3 Apply(const M3& a, D3 v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z, a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}
// Right-handed rotation by `angle` radians about the unit `axis`.
M3 AxisRotation(D3 axis, double angle) {
    // This is the axis-angle formula, which gives a pure rotation only for an axis of length 1;
    // callers normalise theirs first.
    const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    M3 r;
    r.m[0][0] = c + x * x * k;
    r.m[0][1] = x * y * k - z * s;
    r.m[0][2] = x * z * k + y * s;
    r.m[1][0] = y * x * k + z * s;
    r.m[1][1] = c + y * y * k;
    r.m[1][2] = y * z * k - x * s;
    r.m[2][0] = z * x * k - y * s;
    r.m[2][1] = z * y * k + x * s;
    r.m[2][2] = c + z * z * k;
    return r;
}

// Checks both that triangle t exists and that its three indices point at existing vertices. Vertex
// does no checking itself, so this must pass before it is called.
bool ValidTriangle(const ModelObject& model, int t) {
    if (t < 0 || static_cast<size_t>(t) * 3 + 2 >= model.indices.size()) return false;
    const size_t vertexCount = model.positions.size() / 3;
    for (int k = 0; k < 3; ++k)
        if (model.indices[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)] >= vertexCount) return false;
    return true;
}

Vec3 Vertex(const ModelObject& model, std::uint32_t index) {
    const float* p = &model.positions[static_cast<size_t>(index) * 3];
    return {p[0], p[1], p[2]};
}

}  // namespace

int PickModelTriangle(const ModelObject& model, const Ray& ray, float& distance, bool frontFacesOnly, Vec3* worldHit) {
    int best = -1;
    distance = INFINITY;
    if (model.positions.empty() || model.indices.size() < 3) return best;
    const Mat4 matrix = ModelMatrix(model);
    Mat4 inverse;
    // A placement that cannot be inverted counts as a miss: -1, with the distance left at
    // infinity.
    if (!InvertMatrix(matrix, inverse)) return best;
    const Vec3 origin = TransformPoint(inverse, ray.origin);
    // Normalising makes `along` a length in model units, which a scaled placement does not share
    // with the world. The hit is therefore taken back to world space before distances are
    // compared, so results from different models can be ranked together.
    const Vec3 direction = Normalize(TransformDirection(inverse, ray.direction));
    // Front and back are decided in model space, against the normal of the triangle's winding: a
    // mirrored placement carries that normal with the inverse transpose, so the outside of a
    // mirrored part stays its front.
    const size_t triangles = model.indices.size() / 3;
    for (size_t t = 0; t < triangles; ++t) {
        if (!ValidTriangle(model, static_cast<int>(t))) continue;
        const Vec3 a = Vertex(model, model.indices[t * 3]);
        const Vec3 b = Vertex(model, model.indices[t * 3 + 1]);
        const Vec3 c = Vertex(model, model.indices[t * 3 + 2]);
        float along = 0.0f;
        if (!RayTriangle(origin, direction, a, b, c, along, frontFacesOnly)) continue;
        const Vec3 world = TransformPoint(matrix, origin + direction * along);
        const float d = Length(world - ray.origin);
        if (d < distance) {
            distance = d;
            best = static_cast<int>(t);
            if (worldHit) *worldHit = world;
        }
    }
    return best;
}

TriangleHit PickTriangle(const std::vector<ModelObject>& models, const Ray& ray) {
    TriangleHit best;
    float bestDistance = INFINITY;
    for (size_t mi = 0; mi < models.size(); ++mi) {
        float distance = 0.0f;
        const int t = PickModelTriangle(models[mi], ray, distance);
        // The strict comparison lets the earlier model win when two hits are equally far.
        if (t >= 0 && distance < bestDistance) {
            bestDistance = distance;
            best = {static_cast<int>(mi), t};
        }
    }
    return best;
}

void BuildTriangleNeighbours(ModelObject& model) {
    // The table is built once per model; code that changes the indices must clear this flag, or
    // the old neighbours stay in use.
    if (model.neighboursBuilt) return;
    const size_t triangles = model.indices.size() / 3;
    // Three slots per triangle, one for each edge from corner e to corner e + 1; -1 marks an edge
    // with no neighbour.
    std::vector<std::int32_t> neighbours(triangles * 3, -1);
    struct Entry {
        std::int32_t triangle;
        std::int32_t slot;
        bool used;
    };
    std::unordered_map<std::uint64_t, Entry> edges;
    edges.reserve(triangles * 2);
    for (size_t t = 0; t < triangles; ++t) {
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t i = model.indices[t * 3 + static_cast<size_t>(e)];
            const std::uint32_t j = model.indices[t * 3 + static_cast<size_t>((e + 1) % 3)];
            // The smaller index goes into the high half, so an edge run as 3-7 by one triangle and
            // 7-3 by the next gives the same key. Triangles are joined by shared indices, not by
            // equal positions.
            const std::uint64_t key = (static_cast<std::uint64_t>(std::min(i, j)) << 32) | std::max(i, j);
            auto [it, inserted] = edges.try_emplace(key, Entry{static_cast<std::int32_t>(t), e, false});
            // An edge pairs its first two triangles only; a third one on the same edge keeps -1
            // there.
            if (inserted || it->second.used) continue;
            Entry& first = it->second;
            neighbours[static_cast<size_t>(first.triangle) * 3 + static_cast<size_t>(first.slot)] =
                static_cast<std::int32_t>(t);
            neighbours[t * 3 + static_cast<size_t>(e)] = first.triangle;
            first.used = true;
        }
    }
    model.triangleNeighbours = std::move(neighbours);
    model.neighboursBuilt = true;
}

Vec3 TriangleNormal(const ModelObject& model, int t) {
    if (!ValidTriangle(model, t)) return {0.0f, 1.0f, 0.0f};
    const size_t base = static_cast<size_t>(t) * 3;
    const D3 a = ToD3(Vertex(model, model.indices[base]));
    const D3 b = ToD3(Vertex(model, model.indices[base + 1]));
    const D3 c = ToD3(Vertex(model, model.indices[base + 2]));
    const D3 n = CrossD(Sub(b, a), Sub(c, a));
    const double length = LengthD(n);
    // The length is twice the triangle's area. Written as a negation, the test also catches NaN,
    // and a sliver without a usable direction reports straight up.
    if (!(length > 1e-12)) return {0.0f, 1.0f, 0.0f};
    return {static_cast<float>(n.x / length), static_cast<float>(n.y / length), static_cast<float>(n.z / length)};
}

std::vector<int> GrowPlanarRegion(ModelObject& model, int seed, Vec3& seedNormal) {
    std::vector<int> region;
    if (!ValidTriangle(model, seed)) return region;
    BuildTriangleNeighbours(model);
    seedNormal = TriangleNormal(model, seed);
    std::vector<bool> visited(model.indices.size() / 3, false);
    std::vector<int> stack{seed};
    visited[static_cast<size_t>(seed)] = true;
    while (!stack.empty()) {
        const int t = stack.back();
        stack.pop_back();
        region.push_back(t);
        for (int e = 2; e >= 0; --e) {
            const int n = model.triangleNeighbours[static_cast<size_t>(t) * 3 + static_cast<size_t>(e)];
            // The neighbour table is built without checking vertex indices, so a neighbour has to
            // be validated before its normal is computed.
            if (n < 0 || visited[static_cast<size_t>(n)] || !ValidTriangle(model, n)) continue;
            // Compared with the seed, not with the triangle it was reached from, so a gently
            // curved surface cannot creep into the face. With facets 0.6 degrees apart, the first
            // neighbour (0.99995) joins and the next, at 1.2 degrees (0.99978), does not.
            if (Dot(TriangleNormal(model, n), seedNormal) <= kPlanarDot) continue;
            // Marked when pushed rather than when popped, so a triangle reachable over two edges
            // enters the region once.
            visited[static_cast<size_t>(n)] = true;
            stack.push_back(n);
        }
    }
    return region;
}

// Averages the triangles' own centroids, each with equal weight whatever its area. Invalid
// triangles are skipped, and a region without a valid one gives the origin.
Vec3 RegionCentroid(const ModelObject& model, const std::vector<int>& region) {
    D3 sum;
    size_t count = 0;
    for (int t : region) {
        if (!ValidTriangle(model, t)) continue;
        for (int k = 0; k < 3; ++k) {
            const Vec3 v = Vertex(model, model.indices[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)]);
            sum.x += v.x / 3.0;
            sum.y += v.y / 3.0;
            sum.z += v.z / 3.0;
        }
        ++count;
    }
    if (count == 0) return {};
    const double n = static_cast<double>(count);
    return {static_cast<float>(sum.x / n), static_cast<float>(sum.y / n), static_cast<float>(sum.z / n)};
}

PlanarFace FaceAround(ModelObject& model, int seed) {
    PlanarFace face;
    face.triangles = GrowPlanarRegion(model, seed, face.normal);
    if (!face.triangles.empty()) face.centroid = RegionCentroid(model, face.triangles);
    return face;
}

EulerAngles EulerFromRotation(const double r[3][3]) {
    // pitch = asin(-r[1][2]); the same angle through atan2 stays accurate near +-90 degrees,
    // where cos(pitch) = |(r[1][0], r[1][1])|.
    const double cosPitch = std::hypot(r[1][0], r[1][1]);
    const double pitch = std::atan2(-r[1][2], cosPitch);
    double yaw = 0.0, roll = 0.0;
    // The formulas assume rotation = yaw * pitch * roll, the order used in AlignPlaneToParting.
    if (cosPitch > 1e-5) {
        yaw = std::atan2(r[0][2], r[2][2]);
        roll = std::atan2(r[1][0], r[1][1]);
    } else {
        // Looking straight up or down, yaw and roll turn about the same axis, so roll stays 0 and
        // yaw takes both: yaw 50, pitch 90, roll 20 comes back as yaw 30, pitch 90, roll 0.
        yaw = std::atan2(-r[2][0], r[0][0]);
    }
    return {static_cast<float>(yaw * kRadToDeg), static_cast<float>(pitch * kRadToDeg),
            static_cast<float>(roll * kRadToDeg)};
}

void AlignPlaneToParting(ModelObject& model, Vec3 normal, Vec3 point) {
    const Mat4 matrix = ModelMatrix(model);
    // R: the placement without its scale, R = rotation * diag(mirror). The rotation is built in
    // double from the stored angles: taken from the float matrix, its rounding would be
    // magnified where the new pitch comes out near +-90 degrees. The Euler angles describe the
    // rotation alone; the mirror flags stay as they are.
    const double toRad = static_cast<double>(kDegToRad);
    const M3 rotation = Multiply(Multiply(AxisRotation({0, 1, 0}, model.placement.yaw * toRad),
                                          AxisRotation({1, 0, 0}, model.placement.pitch * toRad)),
                                 AxisRotation({0, 0, 1}, model.placement.roll * toRad));
    M3 mirror;
    mirror.m[0][0] = model.placement.mirrorX ? -1.0 : 1.0;
    mirror.m[2][2] = model.placement.mirrorZ ? -1.0 : 1.0;
    const M3 r = Multiply(rotation, mirror);

    // A mirror matrix is its own inverse transpose, so the normal can go through the same matrix
    // as the directions.
    D3 d = Apply(r, ToD3(normal));
    const double length = LengthD(d);
    if (length > 0.0) d = {d.x / length, d.y / length, d.z / length};
    // The normal goes to whichever vertical it is nearer, so the part turns by at most 90 degrees
    // and is not flipped over. A level normal goes up: (1, 0, 0) on an unrotated part gives axis
    // (0, 0, 1) and a roll of 90.
    const D3 target{0.0, d.y >= 0.0 ? 1.0 : -1.0, 0.0};
    const double c = std::clamp(std::abs(d.y), -1.0, 1.0);
    M3 q;
    // A normal within about a quarter of a degree of vertical gets no extra turn, and q stays the
    // identity. A zero normal also leaves q alone, through the axis length check.
    if (c < 0.99999) {
        D3 axis = CrossD(d, target);
        const double axisLength = LengthD(axis);
        if (axisLength > 0.0) {
            axis = {axis.x / axisLength, axis.y / axisLength, axis.z / axisLength};
            q = AxisRotation(axis, std::acos(c));
        }
    }
    // The mirror is left out here because EulerFromRotation needs a pure rotation; ModelMatrix
    // applies the flags again from the placement.
    const M3 turned = Multiply(q, rotation);
    const EulerAngles angles = EulerFromRotation(turned.m);

    // The point keeps its world X and Z and lands on y = 0: offsets through the old placement
    // and through the stored new angles (what will be drawn and cut).
    const Vec3 oldOffset = TransformDirection(matrix, point);
    model.placement.yaw = angles.yaw;
    model.placement.pitch = angles.pitch;
    model.placement.roll = angles.roll;
    // The matrix must be rebuilt after the angles are stored. If the offset goes from (3, 2, 0) to
    // (-2, 3, 0) with posX at 10, posX becomes 15, which keeps world X at 13, and posY becomes -3.
    const Vec3 newOffset = TransformDirection(ModelMatrix(model), point);
    model.placement.posX += oldOffset.x - newOffset.x;
    model.placement.posZ += oldOffset.z - newOffset.z;
    model.placement.posY = -newOffset.y;
}

// Two planes have two bisectors, whose normals are the sum and the difference of the unit normals.
// The one with a face centroid on either side is wanted. Faces at y = 4 pointing up and y = 0
// pointing down give the difference (0, 2, 0) and d = 4, hence the plane y = 2.
void MidplaneOfFaces(Vec3 normalA, Vec3 centroidA, Vec3 normalB, Vec3 centroidB, Vec3& normal, Vec3& point) {
    const Vec3 nA = Normalize(normalA), nB = Normalize(normalB);
    const Vec3 sum = nA + nB, difference = nA - nB;
    const Vec3 between = centroidB - centroidA;
    Vec3 n = sum;
    float d = Dot(nA, centroidA) + Dot(nB, centroidB);
    // Opposite signs mean the difference plane separates the centroids. The length tests come
    // first because nearly equal normals leave no usable difference, and nearly opposite ones no
    // usable sum.
    if (Dot(difference, difference) >= 1e-10f &&
        (Dot(sum, sum) < 1e-10f || Dot(between, nA) * Dot(between, nB) < 0.0f)) {
        n = difference;
        d = Dot(nA, centroidA) - Dot(nB, centroidB);
    }
    const Vec3 middle = (centroidA + centroidB) * 0.5f;
    const float k = Length(n);
    if (!(k > 0.0f)) {  // both normals zero: keep the first face's plane
        normal = nA;
        point = middle;
        return;
    }
    const Vec3 unit = n * (1.0f / k);
    normal = unit;
    // Drops the midpoint of the centroids perpendicularly onto the plane, so the returned point
    // lies on it even when the faces are not parallel.
    point = middle - unit * (Dot(unit, middle) - d / k);
}

bool AlignFaceOfModel(ModelObject& model, int seed) {
    const PlanarFace face = FaceAround(model, seed);
    // An invalid seed gives an empty face, and the placement is then left untouched.
    if (face.Empty()) return false;
    AlignPlaneToParting(model, face.normal, face.centroid);
    return true;
}

// Both faces must be in this model's own coordinates, as FaceAround returns them, because
// AlignPlaneToParting applies the placement itself.
bool AlignMidplaneOfModel(ModelObject& model, const PlanarFace& first, const PlanarFace& second) {
    if (first.Empty() || second.Empty()) return false;
    Vec3 normal, point;
    MidplaneOfFaces(first.normal, first.centroid, second.normal, second.centroid, normal, point);
    AlignPlaneToParting(model, normal, point);
    return true;
}
