#pragma once
// Laying a part's planar face, or the plane midway between two of its faces, onto the parting
// plane y = 0. Faces are found on the part's imported mesh (`positions`, `indices`): the
// connected triangles around a clicked one whose normals agree with it within about a degree.
#include <vector>

#include "records/ModelObject.h"
#include "geometry/Rays.h"
#include "geometry/ViewMath.h"

struct TriangleHit {
    int model = -1;
    int triangle = -1;
};

// The triangle of `models` nearest to the ray's origin (distance measured in world space), the
// ray being carried into each part's own frame; (-1, -1) when the ray hits nothing.
TriangleHit PickTriangle(const std::vector<ModelObject>& models, const Ray& ray);
// The same for one model: the index of its triangle nearest the ray's origin and the world
// distance to that hit; -1 when the ray misses it. With `frontFacesOnly` (the fixture editor's
// picking) a triangle seen from behind is never hit. `worldHit`, when given, receives the hit point.
int PickModelTriangle(const ModelObject& model, const Ray& ray, float& distance, bool frontFacesOnly = false,
                      Vec3* worldHit = nullptr);

// Fills `triangleNeighbours` once (three per triangle, -1 for none): two triangles are
// neighbours across an edge when they share its two vertex indices; a third triangle on the
// same edge gets no neighbour there.
void BuildTriangleNeighbours(ModelObject& model);

// Model-space unit normal of triangle t; (0, 1, 0) for a degenerate or invalid triangle.
Vec3 TriangleNormal(const ModelObject& model, int t);

// The planar region around `seed`: a depth-first walk over the neighbours, a neighbour joining
// when its normal's dot product with the seed's exceeds 0.99985. Triangles in visiting order,
// the seed first; empty for an invalid seed. Builds the neighbours when needed.
std::vector<int> GrowPlanarRegion(ModelObject& model, int seed, Vec3& seedNormal);

// The plain mean of the region's triangle centroids (model space).
Vec3 RegionCentroid(const ModelObject& model, const std::vector<int>& region);

// A face chosen by the alignment tools: its triangles, the seed's normal and the centroid.
struct PlanarFace {
    std::vector<int> triangles;
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 centroid;
    bool Empty() const { return triangles.empty(); }
};
PlanarFace FaceAround(ModelObject& model, int seed);

struct EulerAngles {
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;  // degrees
};
// Euler angles of a rotation r[row][column] for the order Ry(yaw) * Rx(pitch) * Rz(roll). Near
// gimbal lock (|cos pitch| <= 1e-5) the roll is 0 and the yaw carries the whole turn about Y.
EulerAngles EulerFromRotation(const double r[3][3]);

// Turns the part by the smallest rotation that makes the model-space plane normal `normal`
// vertical (up or down, whichever is nearer) and moves it so the model-space point `point`
// lands on y = 0, keeping its world X and Z. Scale and mirroring stay as they are.
void AlignPlaneToParting(ModelObject& model, Vec3 normal, Vec3 point);

// The plane midway between two faces of one part (model-space normals and centroids): opposite
// faces give their mid-thickness plane, faces of the same direction the plane halfway between
// them. `normal` is a unit vector.
void MidplaneOfFaces(Vec3 normalA, Vec3 centroidA, Vec3 normalB, Vec3 centroidB, Vec3& normal, Vec3& point);

// Align Face on triangle `seed`; false (and nothing changed) for an invalid seed.
bool AlignFaceOfModel(ModelObject& model, int seed);
// Align Midplane with two faces of the same part; false when either face is empty.
bool AlignMidplaneOfModel(ModelObject& model, const PlanarFace& first, const PlanarFace& second);
