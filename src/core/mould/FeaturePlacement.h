#pragma once
// Placing, picking, editing and removing mould features in a scene, as pure functions of the
// scene document and a pointer ray: the ray tests against the parts, the snap to a part's
// parting line, the parting-plane tests, the ejector snap to the runner network and the sprue
// derived from the chosen injection point. The viewport turns pointer positions into rays and
// rebuilds its display from the records these functions change.
#include <utility>
#include <vector>

#include "records/MouldParameters.h"
#include "geometry/Rays.h"
#include "records/SceneDocument.h"

// Tolerances of the feature tools (millimetres unless stated).
constexpr float kPartingSnapDistance = 8.0f;       // parting-line snap of vents and gates
constexpr float kPartingBand = 0.1f;               // a vertex this close to y = 0 lies on the plane
constexpr float kFeaturePickTolerance = 3.0f;      // remove and edit picks (strictly below)
constexpr float kSpruePickTolerance = 4.5f;        // removing the sprue (inclusive)
constexpr float kInjectionPointTolerance = 5.25f;  // choosing an injection point (strictly below)
constexpr float kEjectorSnapPixels = 12.0f;        // ejector snap to the runner network (strictly below)
constexpr float kSprueRayLength = 1000.0f;

// A point found on a part: world position, unit normal and the part's index in `models`.
struct SurfaceHit {
    Vec3 point;
    Vec3 normal{0.0f, 1.0f, 0.0f};
    int modelIndex = -1;
};

// The nearest triangle hit of a world ray over every part (each tested in its own frame); the
// normal is the face normal in world space, turned towards the viewer.
bool PickSurface(const std::vector<ModelObject>& models, const Ray& ray, SurfaceHit& hit);

// The nearest hit of a world ray with a world distance below `maxDistance`.
bool RaycastModels(const std::vector<ModelObject>& models, Vec3 origin, Vec3 direction, float maxDistance, Vec3& point);

// Where the ray meets y = 0; false when it runs parallel (|dir.y| < 1e-6) or the plane is behind.
bool RayToPartingPlane(const Ray& ray, Vec3& point);

// The point of a part's parting line (its section with y = 0) nearest to where the ray meets the
// plane, within 8 mm in XZ; the normal is the horizontal part of the face normal ((0, 0, 1) when
// the face is flat).
bool HitPartingEdge(const std::vector<ModelObject>& models, const Ray& ray, SurfaceHit& hit);

// True when (x, z) lies inside or on the counter-clockwise outline; false for fewer than 3 points.
bool InsideOutline(const std::vector<std::pair<float, float>>& outline, float x, float z);

// Distance from `point` to the ray (to its origin when the point lies behind it).
float RayPointDistance(Vec3 point, const Ray& ray);

// What a window pointer sees: the ray, the pointer in pixels (origin top-left), the view
// projection and the view size in pixels. Used where a tolerance is in pixels.
struct PointerView {
    Ray ray;
    float pixelX = 0.0f, pixelY = 0.0f;
    Mat4 viewProj;
    int width = 1, height = 1;
};
// The ray and view of window pixel (x, y) for a camera (`viewProj`) and view size.
PointerView MakePointerView(float pixelX, float pixelY, int width, int height, const Mat4& viewProj);

// An ejector's top point: the parting point, a runner or a gate link closer than 12 pixels to the
// pointer, otherwise the part surface under the pointer.
bool PickEjectorPoint(const SceneDocument& document, const PointerView& view, Vec3& point);

// ---- edits of the feature records (the caller rebuilds the displays) ----

// Stores a hit on part `hit.modelIndex` as a gate's or vent's attachment, with the point and
// normal in the part's own frame when the index is valid.
void AttachToPart(SurfaceAttachment& feature, const SceneDocument& document, const SurfaceHit& hit);

void PlaceVent(SceneDocument& document, const SurfaceHit& hit, const VentParameters& parameters);
// Needs an outline of at least 3 points with the point inside it; false otherwise.
bool PlaceRunnerPoint(SceneDocument& document, Vec3 point);
void PlaceGate(SceneDocument& document, const SurfaceHit& hit);
void PlaceEjector(SceneDocument& document, Vec3 point);

// Re-places an existing feature (an edit drag); false when nothing changed.
bool MoveVent(SceneDocument& document, int index, const SurfaceHit& hit, const VentParameters& parameters);
bool MoveRunnerPoint(SceneDocument& document, int index, Vec3 point);
bool MoveGate(SceneDocument& document, int index, const SurfaceHit& hit);
bool MoveEjector(SceneDocument& document, int index, Vec3 point);

// The feature of `kind` whose reference point is nearest to the ray, closer than its kind's pick
// tolerance (strictly, or up to it for the sprue); -1 for none.
int NearestFeature(const SceneDocument& document, FeatureKind kind, const Ray& ray);
// True when a sprue exists and the ray passes within 4.5 mm (inclusive) of its injection point.
bool SprueUnderRay(const SceneDocument& document, const Ray& ray);
// Removes one feature (the sprue: clears it) and rebuilds the derived fields of the kinds that
// follow it (the gate links after a runner point or the sprue).
void RemoveFeature(SceneDocument& document, FeatureKind kind, int index);
// Empties one kind (rebuilding the gate links after the runners or the sprue).
void ClearFeatures(SceneDocument& document, FeatureKind kind);

// ---- sprue ----

// The placement injection points are given in: the first half's solid placement (identity
// without halves).
Mat4 InjectionPointPlacement(const SceneDocument& document);
// The fixture injection point nearest to the ray, strictly closer than 5.25 mm; -1 for none.
int ChooseInjectionPoint(const SceneDocument& document, const Ray& ray);
// Makes `point` the selected injection point and removes the sprue; gate links are rebuilt.
void SelectInjectionPoint(SceneDocument& document, const InjectionPoint& point);
// Clears the sprue (its parting point and direct injection too); gate links are rebuilt.
void ClearSprue(SceneDocument& document);
// Places the sprue at the selected injection point (nothing without one; false then). The sprue
// takes radius, draft angle and cold slug from `parameters`; without parameters (no main window)
// it keeps what it held. `sprueLength` is the radial sprue's length beyond the outline.
bool PlaceSprue(SceneDocument& document, const MouldParameters* parameters);
