#pragma once
// Cooling channels: straight holes drilled through one mould half from side face to side face,
// for water to carry the heat away. A channel is stored as two points on its line; it is cut as a
// cylinder along that line through the whole block of the half it lies in, and must keep its
// steel: it may not break into a cavity, another feature or the parting face.
#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <optional>
#include <string>
#include <vector>

#include "geometry/Rays.h"
#include "records/MeshData.h"
#include "records/Features.h"
#include "mould/FeaturePlacement.h"
#include "records/MouldParameters.h"
#include "settings/Error.h"

struct SceneDocument;

constexpr float kDefaultChannelDiameter = 8.0f;
// The default steel between a channel and the cavity, per millimetre of channel diameter.
constexpr float kChannelWallPerDiameter = 1.5f;
inline float DefaultChannelWall(float diameter) { return kChannelWallPerDiameter * diameter; }

// The blocks of the two half slots (A, B) as their placed blank solids bound them, world
// coordinates; a void box for an empty slot or a half without a usable solid.
struct HalfBlocks {
    Bnd_Box slot[2];
};
HalfBlocks PlacedHalfBlocks(const SceneDocument& document);
// The same from the halves' meshes (cheap enough for every pointer move).
HalfBlocks HalfBlocksFromMeshes(const SceneDocument& document);

// The slot (0 for half A, 1 for half B) whose block holds the middle of the channel's two points;
// -1 when neither does.
int ChannelHalf(const Channel& channel, const HalfBlocks& blocks);

// Where the channel's line enters and leaves `block`; false when it misses the box or its two
// points coincide.
bool ChannelThroughBlock(const Channel& channel, const Bnd_Box& block, gp_Pnt& entry, gp_Pnt& exit);

// The cylinder of `radius` along the channel's line from 0.1 mm outside the block's face where it
// enters to 0.1 mm outside the face where it leaves; null when the line misses the block, the
// radius is not above zero or the builder fails.
TopoDS_Shape BuildChannelCutter(const Channel& channel, float radius, const Bnd_Box& block);

// Fails with the reason a channel's numbers are refused ("not finite or beyond 100000").
Status ChannelProblem(const Channel& channel);

// The cavities as generation cuts them: every part with a closed solid, placed, shrinkage
// applied. `names` receives "object N" for each.
std::vector<TopoDS_Shape> ChannelCavities(const SceneDocument& document, std::vector<std::string>* names = nullptr);

// The least steel (mm) between the channel's cylinder and the cavities: the distance from its wall
// to the nearest part surface, 0 when it breaks into one. None without cavities or when the
// kernel cannot tell.
std::optional<double> ChannelCavityDistance(const TopoDS_Shape& cutter, const std::vector<TopoDS_Shape>& cavities);

// Why generation refuses to cut each channel, in list order (empty text: it may be cut): it lies
// in no half, runs into the parting face, breaks into a cavity or into another feature (the
// sprue, a runner, gate, vent, ejector hole or a registration key's pocket; channels may cross
// one another, as the drillings of one circuit do). Each text names the channel and what it meets.
std::vector<std::string> ChannelRefusals(const SceneDocument& document, const MouldParameters& parameters);

// The check report's line for one channel.
struct ChannelCheck {
    int number = 0;     // 1-based
    int halfSlot = -1;  // 0 for A, 1 for B, -1 for none
    std::optional<double> cavityDistance;  // mm of steel to the nearest cavity
    std::string warning;                   // empty when the steel is at least channelWall
};
std::vector<ChannelCheck> CheckChannels(const SceneDocument& document, const MouldParameters& parameters);
// The check card's line: "Channel 1 (half A): 12.00 mm of steel" ("0.472 in" in inches), or what
// stands in for the figure.
std::string ChannelCheckText(const ChannelCheck& check, UnitSystem units);

// How far the ray passes from the segment between the channel's two points (Remove and the
// feature tools pick a channel anywhere along it).
float RaySegmentDistance(const Channel& channel, const Ray& ray);

// The points picked for a channel: where a pointer ray first meets a side face (not the top, the
// back or the parting face) of a half's block. The slot is that half's.
struct ChannelSidePick {
    Vec3 point;
    int halfSlot = -1;
    Vec3 normal{};  // the face's outward normal
};
std::optional<ChannelSidePick> PickChannelSide(const HalfBlocks& blocks, const Ray& ray);

// A channel through the half from a first side point to a second one. The second point is taken
// at the first one's height when both lie on the same half, so a channel clicked across the block
// runs level; nothing when the points coincide or lie in different halves.
std::optional<Channel> ChannelFromSidePicks(const ChannelSidePick& first, const ChannelSidePick& second);

// The display of each channel: a cylinder of the channel diameter through its half's block (the
// blocks from the halves' meshes), or between its two points when it lies in no half.
std::vector<MeshData> BuildChannelMeshes(const SceneDocument& document, const MouldParameters& parameters);

// The Cooling Channel tool's two clicks: the first on a side face is kept; the second completes
// the channel and starts over. A second click on the other half, or one that gives no channel,
// keeps its point as a new first one; a click that meets no side face changes nothing.
struct ChannelClicks {
    std::optional<ChannelSidePick> first;
};
std::optional<Channel> ChannelClick(ChannelClicks& clicks, const HalfBlocks& blocks, const Ray& ray);

// The step of one placement ("Place Channel"): appends the channel, its points moved out along
// its line to the faces of its half's block where it lies in one (so the record and its display
// run face to face, as the cut does); false (no step) when one of its numbers is refused.
bool AddChannel(SceneDocument& document, const Channel& channel);

// The feature tools' side of a channel. The target is the point of a side face under the
// pointer (`modelIndex` the half's slot, `normal` the face's outward normal); two targets on one
// half place a level channel between them; an edit drag moves a channel, level and parallel to
// itself, so that it passes through the new target (not when it would run along that face).
bool ChannelTarget(const SceneDocument& document, const Ray& ray, SurfaceHit& hit);
bool PlaceChannelBetween(SceneDocument& document, const SurfaceHit& first, const SurfaceHit& second);
bool MoveChannel(SceneDocument& document, int index, const SurfaceHit& hit);
constexpr const char* kPlaceChannelStep = "Place Channel";

struct AutoCoolingResult {
    int channels = 0;
    std::string status;
};

// Two parallel channels per half along the block's longer horizontal axis, one either side of the
// cavities, each with exactly `channelWall` of steel between its wall and the box that holds every
// cavity, at half the cavities' depth in that half but never closer than `channelWall` to the
// parting face or the back face. A channel that would meet a feature is moved outwards until it
// clears it; one that no longer fits in the block is left out and named in the status. Replaces
// the channels the scene had.
AutoCoolingResult AutoCooling(SceneDocument& document, const MouldParameters& parameters);
