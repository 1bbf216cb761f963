/*
 * Works out how cooling channels run through the mould halves, builds their cutters and meshes,
 * checks the steel round them, and places them by hand or automatically. A channel is stored as
 * two points, but the line through them is what counts: ChannelHalf picks the block by their
 * middle, then ChannelThroughBlock extends the line to that block's faces. Cutters, meshes,
 * refusals and checks rest on these two steps. The blocks are axis-aligned boxes, taken from the
 * solids for refusals, checks and Auto Cooling, and from the mesh vertices for drawing and, where
 * there are any, for placing by hand.
 */
#include "mould/CoolingChannels.h"

#include <BRepBndLib.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax2.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "mould/CheckFigures.h"
#include "mould/Cutters.h"
#include "mould/FeatureKindOps.h"
#include "mould/FeatureMeshes.h"
#include "mould/Generation.h"
#include "mould/GeometryLimits.h"
#include "mould/RegistrationKeys.h"
#include "mould/Shrinkage.h"
#include "records/HalfSlots.h"
#include "records/SceneDocument.h"

namespace {

constexpr double kExtension = 0.1;  // the cutter runs this far past each face it passes through
// A channel this close to a cavity or a feature breaks into it (mm).
constexpr double kTouching = 1e-3;
// How near a point must lie to a face to be on it (mm).
constexpr double kOnFace = 1e-6;

gp_Pnt StartOf(const Channel& c) { return gp_Pnt(c.startX, c.startY, c.startZ); }
gp_Pnt EndOf(const Channel& c) { return gp_Pnt(c.endX, c.endY, c.endZ); }

// Corners as arrays indexed 0 to 2 for x, y and z, so that the slab tests can loop over the axes.
struct Box {
    double lo[3], hi[3];
};
// Bnd_Box::Get throws on a void box, so every caller tests IsVoid first.
Box Corners(const Bnd_Box& box) {
    Box b{};
    box.Get(b.lo[0], b.lo[1], b.lo[2], b.hi[0], b.hi[1], b.hi[2]);
    return b;
}

// The side surface's seam set away from the top and the sides of a level channel, so that it
// meets no face of another feature at a line.
gp_Ax2 ChannelAxis(const gp_Pnt& origin, const gp_Dir& direction) {
    const gp_Vec u(direction);
    gp_Vec up = gp_Vec(0.0, 1.0, 0.0) - u * direction.Y();
    // The line above takes out of +y its share along the channel. A nearly vertical channel leaves
    // nothing to normalise, so the axis then gets its x direction from gp_Ax2 itself.
    if (up.Magnitude() < 1e-3) return gp_Ax2(origin, direction);
    up.Normalize();
    constexpr double kSeamAngle = 0.7;  // radians from the top
    // Turns the upward direction about 40 degrees round the channel. A cylinder's seam lies on the
    // x direction of its axis, which is why this vector goes there.
    const gp_Vec seam = up * std::cos(kSeamAngle) + u.Crossed(up) * std::sin(kSeamAngle);
    return gp_Ax2(origin, direction, gp_Dir(seam));
}

// A result of 0 with `known` false means that the measurement failed, not that the shapes touch.
// Callers must read `known` after the call.
double Distance(const TopoDS_Shape& a, const TopoDS_Shape& b, bool& known) {
    known = false;
    try {
        BRepExtrema_DistShapeShape distance(a, b);
        if (!distance.IsDone()) return 0.0;
        known = true;
        return distance.Value();
    } catch (const Standard_Failure&) {
    }
    return 0.0;
}

// The cutters of every other feature as generation builds them, each with its name in messages.
std::vector<std::pair<std::string, TopoDS_Shape>> FeatureCutters(const SceneDocument& document,
                                                                  const MouldParameters& p, double backFaceY) {
    std::vector<std::pair<std::string, TopoDS_Shape>> tools;
    // Null shapes and those ShapeProblem objects to are dropped, so the distance measurements only
    // get usable ones.
    const CutterSink add = [&](const std::string& name, const TopoDS_Shape& shape) {
        if (!shape.IsNull() && ShapeProblem(shape).ok()) tools.emplace_back(name, shape);
    };
    // A failure in OCCT ends the collection, and the cutters gathered before it are still
    // returned.
    try {
        for (const FeatureKindInfo& info : kKinds)
            if (OpsOf(info.kind).cutters) OpsOf(info.kind).cutters(document, p, backFaceY, add);
    } catch (const Standard_Failure&) {
    }
    return tools;
}

// The lowest y of the blocks: ejector holes run down through the back face there.
double BackFaceY(const HalfBlocks& blocks) {
    double y = std::numeric_limits<double>::infinity();
    for (const Bnd_Box& box : blocks.slot)
        if (!box.IsVoid()) y = std::min(y, Corners(box).lo[1]);
    // Without any block the minimum is still infinite, and 0 stands in for it.
    return std::isfinite(y) ? y : 0.0;
}

std::string HalfName(int slot) { return std::string("half ") + HalfSlotName(slot); }

// Where the channel's cylinder leaves the block other than through the two faces its line enters
// and leaves by: "the parting face", "the back face", "a side face"; empty when it stays inside.
std::string FaceItBreaks(const gp_Pnt& entry, const gp_Pnt& exit, double radius, const Bnd_Box& block, int slot) {
    const Box b = Corners(block);
    const double a[3] = {entry.X(), entry.Y(), entry.Z()};
    const double e[3] = {exit.X(), exit.Y(), exit.Z()};
    for (int k = 0; k < 3; ++k) {
        for (int side = 0; side < 2; ++side) {
            const double face = side == 0 ? b.lo[k] : b.hi[k];
            // The cylinder is meant to pass through the faces its line enters and leaves by, so
            // these are not tested.
            const bool through = std::fabs(a[k] - face) <= kOnFace || std::fabs(e[k] - face) <= kOnFace;
            if (through) continue;
            // The line is straight, so one of its ends is the point nearest to this face. With a
            // radius of 4 mm and ends 3 mm and 10 mm away, 3 is less than 4 and the cylinder
            // breaks out there.
            const double nearest = side == 0 ? std::min(a[k], e[k]) - face : face - std::max(a[k], e[k]);
            // A cylinder that just touches the face still counts as inside.
            if (nearest >= radius - kOnFace) continue;
            if (k != 1) return "a side face";
            // Half A's parting face is its lowest face, half B's its highest.
            const bool parting = (slot == kHalfA) == (side == 0);
            return parting ? "the parting face" : "the back face";
        }
    }
    return {};
}

// The slab test of a ray against a box: the distance where it enters and the axis and side of
// the face it enters through; false when it misses or starts inside.
bool RayEntersBox(const Ray& ray, const Box& b, double& t, int& axis, int& side) {
    const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    // t0 becomes the last entry into a slab and t1 the first exit from one; between them the ray
    // is in all three slabs and so in the box.
    double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
    axis = -1;
    for (int k = 0; k < 3; ++k) {
        // Parallel to this pair of faces the division below would fail: the ray either misses the
        // box or is not limited by them.
        if (std::fabs(d[k]) < 1e-12) {
            if (o[k] < b.lo[k] || o[k] > b.hi[k]) return false;
            continue;
        }
        double ta = (b.lo[k] - o[k]) / d[k], tb = (b.hi[k] - o[k]) / d[k];
        int enterSide = 0;
        // Heading towards lower values, the ray meets the high face first. The swap keeps `ta` the
        // entry, and enterSide notes that it is the high face.
        if (ta > tb) {
            std::swap(ta, tb);
            enterSide = 1;
        }
        if (ta > t0) {
            t0 = ta;
            axis = k;
            side = enterSide;
        }
        t1 = std::min(t1, tb);
    }
    // With no direction at all axis is still -1; t0 > t1 is a miss; t0 <= 0 means that the ray
    // starts inside or past the box. For a box from 0 to 10 in x, a ray along +x from x = -5 gets
    // 5 and 15 there and enters at 5 by the low side.
    if (axis < 0 || t0 > t1 || t0 <= 0.0) return false;
    t = t0;
    return true;
}

}  // namespace

// A half without a readable solid leaves its slot void, which the callers take as no block there.
// One half's failure does not stop the other from being measured.
HalfBlocks PlacedHalfBlocks(const SceneDocument& document) {
    HalfBlocks blocks;
    for (size_t i = 0; i < document.halves.size(); ++i) {
        const int slot = HalfSlotAt(document.halves, i);
        if (slot != kHalfA && slot != kHalfB) continue;
        try {
            bool readFailed = false;
            const TopoDS_Shape solid = PlacedSolidOf(document.halves[i], readFailed);
            if (solid.IsNull()) continue;
            Bnd_Box box;
            // Measured on the exact geometry, without triangulation or shape tolerance, because
            // the faces of this box stand in for the block's own: channels start and end on them.
            BRepBndLib::AddOptimal(solid, box, false, false);
            if (!box.IsVoid()) blocks.slot[slot] = box;
        } catch (const Standard_Failure&) {
        }
    }
    return blocks;
}

// Gives the same kind of boxes as PlacedHalfBlocks without reading a solid: the mesh vertices are
// moved by the solid's placement and enclosed.
HalfBlocks HalfBlocksFromMeshes(const SceneDocument& document) {
    HalfBlocks blocks;
    for (size_t i = 0; i < document.halves.size(); ++i) {
        const int slot = HalfSlotAt(document.halves, i);
        const ModelObject& half = document.halves[i];
        if ((slot != kHalfA && slot != kHalfB) || half.positions.size() < 3) continue;
        const Mat4 matrix = PlacementMatrix(SolidPlacement(half));
        Bnd_Box box;
        // The positions are x, y and z in turn; an incomplete triple at the end is ignored.
        for (size_t k = 0; k + 2 < half.positions.size(); k += 3) {
            const Vec3 p = TransformPoint(matrix, {half.positions[k], half.positions[k + 1], half.positions[k + 2]});
            box.Update(p.x, p.y, p.z);
        }
        blocks.slot[slot] = box;
    }
    return blocks;
}

// The middle of the two stored points decides, so the ends may lie outside the block or short of
// its faces. The result is a half slot, or -1 when neither block holds the middle, and it must be
// tested before it is used as an index.
int ChannelHalf(const Channel& channel, const HalfBlocks& blocks) {
    const gp_Pnt middle((channel.startX + double(channel.endX)) / 2.0, (channel.startY + double(channel.endY)) / 2.0,
                        (channel.startZ + double(channel.endZ)) / 2.0);
    for (int slot : {kHalfA, kHalfB}) {
        const Bnd_Box& box = blocks.slot[slot];
        if (box.IsVoid()) continue;
        const Box b = Corners(box);
        // A middle on the parting plane belongs to neither half; the other tests refuse it then.
        const bool inside = middle.X() >= b.lo[0] && middle.X() <= b.hi[0] && middle.Y() > b.lo[1] &&
                            middle.Y() < b.hi[1] && middle.Z() >= b.lo[2] && middle.Z() <= b.hi[2];
        if (inside) return slot;
    }
    return -1;
}

bool ChannelThroughBlock(const Channel& channel, const Bnd_Box& block, gp_Pnt& entry, gp_Pnt& exit) {
    if (block.IsVoid()) return false;
    const gp_Pnt s = StartOf(channel);
    const gp_Vec d(s, EndOf(channel));
    // Two points that coincide give no direction to extend.
    if (d.Magnitude() < kCutterEpsilon) return false;
    const Box b = Corners(block);
    const double o[3] = {s.X(), s.Y(), s.Z()}, v[3] = {d.X(), d.Y(), d.Z()};
    double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(v[k]) < 1e-12) {
            if (o[k] < b.lo[k] || o[k] > b.hi[k]) return false;
            continue;
        }
        double ta = (b.lo[k] - o[k]) / v[k], tb = (b.hi[k] - o[k]) / v[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    // The length factor turns the difference in t into millimetres. A line that merely clips an
    // edge of the block thus counts as a miss.
    if (!(t1 - t0 > 0.0) || (t1 - t0) * d.Magnitude() < kCutterEpsilon) return false;
    entry = s.Translated(d * t0);
    exit = s.Translated(d * t1);
    return true;
}

TopoDS_Shape BuildChannelCutter(const Channel& channel, float radius, const Bnd_Box& block) {
    gp_Pnt entry, exit;
    if (!(radius > kCutterEpsilon) || !ChannelThroughBlock(channel, block, entry, exit)) return TopoDS_Shape();
    try {
        const gp_Vec along(entry, exit);
        const gp_Dir u(along);
        const gp_Pnt origin = entry.Translated(gp_Vec(u) * -kExtension);
        return MakeCylinderCutter(ChannelAxis(origin, u), radius, along.Magnitude() + 2.0 * kExtension);
    } catch (const Standard_Failure&) {
    }
    return TopoDS_Shape();
}

Status ChannelProblem(const Channel& c) {
    if (AllWithinLimits({c.startX, c.startY, c.startZ, c.endX, c.endY, c.endZ})) return {};
    return Error{kNumberOutOfLimits};
}

// The cavities are the parts' solids with the document's shrinkage applied. Parts that cannot be
// used are left out, so a position in this list is not a model index; `names` grows in step with
// the list and holds the model's number. If the first of three parts is not closed, the names are
// "object 2" and "object 3".
std::vector<TopoDS_Shape> ChannelCavities(const SceneDocument& document, std::vector<std::string>* names) {
    std::vector<TopoDS_Shape> cavities;
    for (size_t i = 0; i < document.models.size(); ++i) {
        try {
            if (!PlacementProblem(SolidPlacement(document.models[i])).ok()) continue;
            const TopoDS_Shape solid = ShrunkPartSolid(document.models[i], document.mould.shrinkage);
            if (solid.IsNull() || !IsClosedPart(solid) || !ShapeProblem(solid).ok()) continue;
            cavities.push_back(solid);
            if (names) names->push_back("object " + std::to_string(i + 1));
        } catch (const Standard_Failure&) {
        }
    }
    return cavities;
}

std::optional<double> ChannelCavityDistance(const TopoDS_Shape& cutter, const std::vector<TopoDS_Shape>& cavities) {
    if (cutter.IsNull() || cavities.empty()) return std::nullopt;
    std::optional<double> nearest;
    for (const TopoDS_Shape& cavity : cavities) {
        bool known = false;
        const double d = Distance(cutter, cavity, known);
        // The cavity that could not be measured might be the nearest one, so the whole answer is
        // unknown.
        if (!known) return std::nullopt;
        if (!nearest || d < *nearest) nearest = d;
    }
    return nearest;
}

// Gives one text per channel in the channels' order, empty where nothing here refuses it. The
// tests run from the half to the block's faces, then the cavities, then the other features, and
// the first that fails supplies the text.
std::vector<std::string> ChannelRefusals(const SceneDocument& document, const MouldParameters& parameters) {
    const std::vector<Channel>& channels = document.features.channels;
    std::vector<std::string> refusals(channels.size());
    if (channels.empty()) return refusals;
    const HalfBlocks blocks = PlacedHalfBlocks(document);
    const double radius = parameters.channelDiameter / 2.0;
    std::vector<std::string> cavityNames;
    const std::vector<TopoDS_Shape> cavities = ChannelCavities(document, &cavityNames);
    // Blocks, cavities and feature cutters do not depend on the channel, so they are built once
    // before the loop.
    const auto others = FeatureCutters(document, parameters, BackFaceY(blocks));
    for (size_t i = 0; i < channels.size(); ++i) {
        const Channel& channel = channels[i];
        const std::string name = "Channel " + std::to_string(i + 1);
        if (!ChannelProblem(channel).ok()) continue;  // refused at the cut with its reason
        const int slot = ChannelHalf(channel, blocks);
        gp_Pnt entry, exit;
        if (slot < 0 || !ChannelThroughBlock(channel, blocks.slot[slot], entry, exit)) {
            refusals[i] = name +
                          " lies in neither mould half, so it was not cut. Move it into the block of half A or "
                          "half B, or delete it, and generate again.";
            continue;
        }
        if (!(radius > kCutterEpsilon)) continue;  // refused at the cut for its size
        if (const std::string face = FaceItBreaks(entry, exit, radius, blocks.slot[slot], slot); !face.empty()) {
            refusals[i] = name + " breaks out through " + face + " of " + HalfName(slot) +
                          ", so it was not cut: the water would run out of the mould there. Move it so that it "
                          "runs inside the block from one face to the opposite one, or delete it, and generate "
                          "again.";
            continue;
        }
        const TopoDS_Shape cutter = BuildChannelCutter(channel, static_cast<float>(radius), blocks.slot[slot]);
        if (cutter.IsNull() || !ShapeProblem(cutter).ok()) continue;
        Bnd_Box reach;
        BRepBndLib::Add(cutter, reach, false);
        // Boxes are compared before shapes: the exact distance is needed only where a box comes
        // within kTouching of the cutter's.
        reach.Enlarge(kTouching);
        std::string met;
        for (size_t c = 0; c < cavities.size() && met.empty(); ++c) {
            Bnd_Box box;
            BRepBndLib::Add(cavities[c], box, false);
            bool known = false;
            // Distance sets `known`, so it has to be called before `known` is read. An unknown
            // distance refuses nothing.
            if (!box.IsOut(reach) && Distance(cutter, cavities[c], known) <= kTouching && known)
                met = cavityNames[c] + ", so it was not cut: the water would run into the cavity";
        }
        // Runs only when no cavity was met, so the text names a single obstacle.
        for (size_t t = 0; t < others.size() && met.empty(); ++t) {
            Bnd_Box box;
            BRepBndLib::Add(others[t].second, box, false);
            bool known = false;
            if (!box.IsOut(reach) && Distance(cutter, others[t].second, known) <= kTouching && known)
                met = others[t].first + ", so it was not cut: the water would run into it";
        }
        // Only contact refuses a channel. Steel thinner than the channel wall is left to the
        // warning in CheckChannels.
        if (!met.empty())
            refusals[i] = name + " breaks into " + met + ". Move it so that it keeps " +
                          FixedNumber(parameters.channelWall, 1) +
                          " mm of steel to the cavities and clear of the other features, or delete it, and generate "
                          "again.";
    }
    return refusals;
}

// Gives one entry per channel, numbered from 1, with at most one warning each. Unlike
// ChannelRefusals it measures the distance to the cavities only, not to the block's faces or other
// features.
std::vector<ChannelCheck> CheckChannels(const SceneDocument& document, const MouldParameters& parameters) {
    std::vector<ChannelCheck> checks;
    const std::vector<Channel>& channels = document.features.channels;
    if (channels.empty()) return checks;
    const HalfBlocks blocks = PlacedHalfBlocks(document);
    const std::vector<TopoDS_Shape> cavities = ChannelCavities(document);
    const float radius = parameters.channelDiameter / 2.0f;
    for (size_t i = 0; i < channels.size(); ++i) {
        ChannelCheck check;
        check.number = static_cast<int>(i + 1);
        const std::string name = "Channel " + std::to_string(i + 1);
        check.halfSlot = ChannelProblem(channels[i]).ok() ? ChannelHalf(channels[i], blocks) : -1;
        if (check.halfSlot < 0) {
            check.warning = name + " lies in neither mould half and will not be cut.";
            checks.push_back(check);
            continue;
        }
        try {
            check.cavityDistance =
                ChannelCavityDistance(BuildChannelCutter(channels[i], radius, blocks.slot[check.halfSlot]), cavities);
        } catch (const Standard_Failure&) {
        }
        // With a channel wall of 5 mm, a distance of 0.0005 mm counts as breaking in, 3.2 mm warns
        // of thin steel, and 4.9995 mm passes because the shortfall is within kTouching. An
        // unknown distance gives no warning.
        if (check.cavityDistance && *check.cavityDistance <= kTouching)
            check.warning = name + " breaks into a cavity and will not be cut.";
        else if (check.cavityDistance && *check.cavityDistance < parameters.channelWall - kTouching)
            check.warning = name + " has " + FixedNumber(*check.cavityDistance, 2) +
                            " mm of steel to the nearest cavity, less than the channel wall of " +
                            FixedNumber(parameters.channelWall, 2) + " mm.";
        checks.push_back(check);
    }
    return checks;
}

std::string ChannelCheckText(const ChannelCheck& check, UnitSystem units) {
    std::string text = "Channel " + std::to_string(check.number);
    if (check.halfSlot < 0) return text + ": in neither half";
    text += " (" + HalfName(check.halfSlot) + "): ";
    if (!check.cavityDistance) return text + "no cavity to measure";
    // The distance is held in millimetres and converted only for display.
    if (units == UnitSystem::Imperial)
        return text + FixedNumber(*check.cavityDistance / kMillimetresPerInch, 3) + " in of steel";
    return text + FixedNumber(*check.cavityDistance, 2) + " mm of steel";
}

float RaySegmentDistance(const Channel& channel, const Ray& ray) {
    // The closest points of the ray (t >= 0) and the segment (0 <= s <= 1), in double.
    const gp_Vec o(ray.origin.x, ray.origin.y, ray.origin.z), d(ray.direction.x, ray.direction.y, ray.direction.z);
    const gp_Vec a(channel.startX, channel.startY, channel.startZ);
    const gp_Vec e = gp_Vec(channel.endX, channel.endY, channel.endZ) - a;
    const gp_Vec w = o - a;
    const double dd = d.Dot(d), ee = e.Dot(e), de = d.Dot(e), dw = d.Dot(w), ew = e.Dot(w);
    const double denominator = dd * ee - de * de;
    // The denominator vanishes when the two are parallel or the segment is a point; the start then
    // serves as a first guess and the steps below correct it. For a ray along +x from (0, 5, 0)
    // and a segment from (-10, 0, 0) to (-2, 0, 0), s goes from 0 to 1 while t stays 0, which
    // gives about 5.39.
    double s = denominator > 1e-12 ? std::clamp((dd * ew - de * dw) / denominator, 0.0, 1.0) : 0.0;
    double t = dd > 0.0 ? std::max(0.0, (de * s - dw) / dd) : 0.0;
    // With the ray's parameter clamped, the segment's point is the one nearest to the ray's start.
    if (ee > 0.0) s = std::clamp((t * de + ew) / ee, 0.0, 1.0);
    // The segment's point may have moved, so the ray's nearest point is taken again for it.
    t = dd > 0.0 ? std::max(0.0, (de * s - dw) / dd) : 0.0;
    return static_cast<float>((o + d * t - (a + e * s)).Magnitude());
}

// Finds the side face the ray meets first, looking at both blocks whatever their order. There is
// no pick when the nearest face is one that faces up or down.
std::optional<ChannelSidePick> PickChannelSide(const HalfBlocks& blocks, const Ray& ray) {
    std::optional<ChannelSidePick> best;
    double bestT = std::numeric_limits<double>::infinity();
    for (int slot : {kHalfA, kHalfB}) {
        if (blocks.slot[slot].IsVoid()) continue;
        double t = 0.0;
        int axis = -1, side = 0;
        if (!RayEntersBox(ray, Corners(blocks.slot[slot]), t, axis, side) || t >= bestT) continue;
        // Recorded before the axis is looked at, so that a block met on its top still hides the
        // side face of a block behind it.
        bestT = t;
        if (axis == 1) {  // the top, the back or the parting face: nothing a channel is drilled from
            best.reset();
            continue;
        }
        // The normal points out of the block: towards lower values on the low side, towards higher
        // ones on the high side.
        Vec3 normal{};
        (axis == 0 ? normal.x : normal.z) = side == 0 ? -1.0f : 1.0f;
        best = ChannelSidePick{ray.origin + ray.direction * static_cast<float>(t), slot, normal};
    }
    return best;
}

// The second point takes the height of the first, which makes the channel level: picks at y = 12
// and y = 15 give a channel at y = 12. Both picks must lie on the same half.
std::optional<Channel> ChannelFromSidePicks(const ChannelSidePick& first, const ChannelSidePick& second) {
    if (first.halfSlot < 0 || first.halfSlot != second.halfSlot) return std::nullopt;
    Vec3 end = second.point;
    end.y = first.point.y;
    // Measured after levelling, because two picks straight above each other then fall on one
    // point.
    if (Length(end - first.point) < 1e-3f) return std::nullopt;
    return Channel{first.point.x, first.point.y, first.point.z, end.x, end.y, end.z};
}

// A channel found in a block is drawn from face to face, as it would be cut; one in neither block
// is drawn between its stored points, so it stays visible.
std::vector<MeshData> BuildChannelMeshes(const SceneDocument& document, const MouldParameters& parameters) {
    std::vector<MeshData> meshes;
    const HalfBlocks blocks = HalfBlocksFromMeshes(document);
    for (const Channel& channel : document.features.channels) {
        Point3 a{channel.startX, channel.startY, channel.startZ}, b{channel.endX, channel.endY, channel.endZ};
        const int slot = ChannelHalf(channel, blocks);
        gp_Pnt entry, exit;
        if (slot >= 0 && ChannelThroughBlock(channel, blocks.slot[slot], entry, exit)) {
            a = {static_cast<float>(entry.X()), static_cast<float>(entry.Y()), static_cast<float>(entry.Z())};
            b = {static_cast<float>(exit.X()), static_cast<float>(exit.Y()), static_cast<float>(exit.Z())};
        }
        // An empty mesh for coordinates outside the limits keeps the meshes in step with the
        // channels' indices.
        meshes.push_back(ChannelProblem(channel).ok() ? BuildFrustumMesh(a, b, parameters.channelDiameter / 2.0f, 0.0f)
                                                      : MeshData{});
    }
    return meshes;
}

// The first click is kept in `clicks` and the second completes the channel and clears it. A click
// that picks no side face changes nothing, so the first one is still waiting.
std::optional<Channel> ChannelClick(ChannelClicks& clicks, const HalfBlocks& blocks, const Ray& ray) {
    const std::optional<ChannelSidePick> pick = PickChannelSide(blocks, ray);
    if (!pick) return std::nullopt;
    if (clicks.first) {
        if (const std::optional<Channel> channel = ChannelFromSidePicks(*clicks.first, *pick)) {
            clicks.first.reset();
            return channel;
        }
    }
    // Reached by a first click, and by a second that makes no channel with the first, such as one
    // on the other half: the new pick then becomes the first.
    clicks.first = pick;
    return std::nullopt;
}

namespace {

// The channel's points on the faces of its half's block (as it stands when it lies in none).
Channel FaceToFace(const Channel& channel, const HalfBlocks& blocks) {
    const int slot = ChannelHalf(channel, blocks);
    gp_Pnt entry, exit;
    if (slot < 0 || !ChannelThroughBlock(channel, blocks.slot[slot], entry, exit)) return channel;
    const auto f = [](double v) { return static_cast<float>(v); };
    return Channel{f(entry.X()), f(entry.Y()), f(entry.Z()), f(exit.X()), f(exit.Y()), f(exit.Z())};
}

// The blocks a placement measures against: the halves' meshes, or their solids without meshes.
HalfBlocks PlacementBlocks(const SceneDocument& document) {
    const HalfBlocks meshes = HalfBlocksFromMeshes(document);
    // The solids are read only when neither half has a mesh. If just one has, its box is used and
    // the other slot stays void.
    return meshes.slot[0].IsVoid() && meshes.slot[1].IsVoid() ? PlacedHalfBlocks(document) : meshes;
}

}  // namespace

// Checks the limits first, then stores the points moved to the block's faces. A channel that lies
// in neither half is still added as given, and ChannelRefusals reports it later.
bool AddChannel(SceneDocument& document, const Channel& channel) {
    if (!ChannelProblem(channel).ok()) return false;
    document.features.channels.push_back(FaceToFace(channel, PlacementBlocks(document)));
    return true;
}

// For channels hit.modelIndex carries the half slot, not an index into the models.
// PlaceChannelBetween and MoveChannel read it back in that sense. On false `hit` is left
// untouched.
bool ChannelTarget(const SceneDocument& document, const Ray& ray, SurfaceHit& hit) {
    const std::optional<ChannelSidePick> pick = PickChannelSide(PlacementBlocks(document), ray);
    if (!pick) return false;
    hit.point = pick->point;
    hit.modelIndex = pick->halfSlot;
    hit.normal = pick->normal;
    return true;
}

bool PlaceChannelBetween(SceneDocument& document, const SurfaceHit& first, const SurfaceHit& second) {
    const std::optional<Channel> channel =
        ChannelFromSidePicks({first.point, first.modelIndex, first.normal}, {second.point, second.modelIndex, second.normal});
    return channel && AddChannel(document, *channel);
}

// Lays the channel anew through the hit point: it keeps its horizontal direction, takes its height
// from the hit and ends level. The stored channel is replaced only at the end, so every refusal
// leaves it as it was.
bool MoveChannel(SceneDocument& document, int index, const SurfaceHit& hit) {
    std::vector<Channel>& channels = document.features.channels;
    if (index < 0 || static_cast<size_t>(index) >= channels.size()) return false;
    const Channel& c = channels[static_cast<size_t>(index)];
    // Level and parallel: the line through the target along the channel's horizontal direction.
    Vec3 along{c.endX - c.startX, 0.0f, c.endZ - c.startZ};
    // A vertical channel has no horizontal direction to keep.
    if (Length(along) < 1e-6f) return false;
    along = Normalize(along);
    if (std::fabs(Dot(along, hit.normal)) < 1e-3f) return false;  // it would run along the face
    const HalfBlocks blocks = PlacementBlocks(document);
    // The target lies on a face: the line is taken from it into the block.
    Channel moved;
    bool inside = false;
    // Tries a piece 1 mm long from the hit point in either direction. ChannelHalf looks at its
    // middle, which is inside the block only when the piece points inwards.
    for (const float sign : {1.0f, -1.0f}) {
        const Vec3 end = hit.point + along * sign;
        moved = Channel{hit.point.x, hit.point.y, hit.point.z, end.x, end.y, end.z};
        // ChannelHalf gives -1 for neither half, which would equal the index of a hit on no half;
        // the second test rules that match out.
        if ((inside = ChannelHalf(moved, blocks) == hit.modelIndex && hit.modelIndex >= 0)) break;
    }
    if (!inside) return false;
    moved = FaceToFace(moved, blocks);
    // Landing on the same points again counts as no move, so the caller gets false.
    if (moved == c || !ChannelProblem(moved).ok()) return false;
    channels[static_cast<size_t>(index)] = moved;
    return true;
}

namespace {

using NamedCutters = std::vector<std::pair<std::string, TopoDS_Shape>>;

// The cavities' box, or the status that refuses the run: no halves, no closed part, or a channel
// size out of range.
bool CoolingInputs(const SceneDocument& document, const MouldParameters& parameters, const HalfBlocks& blocks,
                   Box& cav, AutoCoolingResult& result) {
    if (blocks.slot[kHalfA].IsVoid() && blocks.slot[kHalfB].IsVoid()) {
        result.status = "Auto Cooling needs the mould halves: choose a fixture first.";
        return false;
    }
    const std::vector<TopoDS_Shape> cavities = ChannelCavities(document);
    Bnd_Box cavityBox;
    // One box round the cavities of all parts: Auto Cooling flanks them together, not part by
    // part.
    for (const TopoDS_Shape& cavity : cavities) BRepBndLib::AddOptimal(cavity, cavityBox, false, false);
    if (cavityBox.IsVoid()) {
        result.status = "Auto Cooling needs at least one part with a closed solid to cool.";
        return false;
    }
    const double r = parameters.channelDiameter / 2.0;
    const double wall = parameters.channelWall;
    // Written with `!` so that a value that is not a number is refused too.
    if (!(r > kCutterEpsilon) || !(wall >= 0.0) || !WithinLimits(r) || !WithinLimits(wall)) {
        result.status = "Auto Cooling needs a channel diameter above 0 and a channel wall of at least 0.";
        return false;
    }
    cav = Corners(cavityBox);
    return true;
}

// Half the cavities' depth in this half, kept a wall's steel from the parting and back faces; the
// middle of the half when it is too thin for both.
double ChannelLevel(const Box& b, const Box& cav, bool upper, double r, double wall) {
    // For an upper half from 0 to 60, a radius of 4 and a wall of 10, the level must lie between
    // 14 and 46. A cavity up to y = 30 gives 15, and one up to 20 gives 10, raised to 14. In a
    // half 25 thick the bounds cross at 14 and 11, so the middle, 12.5, is used. The lower half
    // mirrors this with negative values.
    const double depth = upper ? std::clamp(cav.hi[1], 0.0, b.hi[1]) : std::clamp(cav.lo[1], b.lo[1], 0.0);
    const double nearFace = upper ? std::max(0.0, b.lo[1]) : std::min(0.0, b.hi[1]);
    const double backFace = upper ? b.hi[1] : b.lo[1];
    const double sign = upper ? 1.0 : -1.0;
    const double y = depth / 2.0;
    const double lowest = nearFace + sign * (wall + r), deepest = backFace - sign * (wall + r);
    if (sign * (deepest - lowest) < 0.0) return (nearFace + backFace) / 2.0;
    // std::clamp needs its lower bound first. In the lower half `deepest` is the smaller number,
    // so the two change places.
    return sign > 0 ? std::clamp(y, lowest, deepest) : std::clamp(y, deepest, lowest);
}

// True when the cutter keeps a wall's steel from every other feature whose distance is known.
bool ClearOfFeatures(const TopoDS_Shape& cutter, const NamedCutters& others, double wall) {
    // Stricter than ChannelRefusals, which objects to contact only: a channel placed automatically
    // has to keep the full wall from the features as well.
    for (const auto& [name, tool] : others) {
        bool known = false;
        const double d = Distance(cutter, tool, known);
        if (known && d < wall - kTouching) return false;
    }
    return true;
}

// The block's lines and where a channel along it flanks the cavities.
struct Flank {
    // Held by reference, so the box must outlive the Flank. `along` and `across` are axis indices,
    // one of them 0 and the other 2, and `y` is the channel's height.
    const Box& b;
    int along, across;
    double y;
};

// The channel through the block at `c` across, stepped a radius outwards from there until it
// clears every feature; nothing when it leaves the block first.
std::optional<Channel> FlankChannel(const Flank& f, const Bnd_Box& block, double c, double outward, double r,
                                    double wall, const NamedCutters& others) {
    // With a radius of 4, a start at -44 and a block that begins at -60, the tries are -44, -48
    // and -52; at -56 the cylinder would reach the face and the search ends. The step limit bounds
    // the search when the radius is tiny compared with the block.
    for (int step = 0; step < 10000; ++step, c += outward * r) {
        // The same condition as in FaceItBreaks for the side faces, and slightly stricter, so the
        // channel does not break out at the side.
        if (c - r < f.b.lo[f.across] + kOnFace || c + r > f.b.hi[f.across] - kOnFace) break;
        double start[3], end[3];
        start[f.along] = f.b.lo[f.along];
        end[f.along] = f.b.hi[f.along];
        start[1] = end[1] = f.y;
        start[f.across] = end[f.across] = c;
        const Channel channel{static_cast<float>(start[0]), static_cast<float>(start[1]), static_cast<float>(start[2]),
                              static_cast<float>(end[0]),   static_cast<float>(end[1]),   static_cast<float>(end[2])};
        const TopoDS_Shape cutter = BuildChannelCutter(channel, static_cast<float>(r), block);
        if (cutter.IsNull()) break;
        if (ClearOfFeatures(cutter, others, wall)) return channel;
    }
    return std::nullopt;
}

std::string CoolingStatus(int channels, const int perHalf[2], const std::vector<std::string>& leftOut) {
    std::string status = "Auto Cooling laid " + std::to_string(channels) + (channels == 1 ? " channel" : " channels") +
                         " (" + std::to_string(perHalf[kHalfA]) + " in half A, " + std::to_string(perHalf[kHalfB]) +
                         " in half B).";
    if (!leftOut.empty()) {
        status += " No room for a channel in ";
        for (size_t i = 0; i < leftOut.size(); ++i) status += (i ? ", " : "") + leftOut[i];
        status += ": the cavities and features leave no steel there for one.";
    }
    return status;
}

}  // namespace

// Tries one channel on either side of the cavities in each half that has a block, four at most.
// The box of the cavities gives the starting lines, ChannelLevel the height, and FlankChannel
// moves each line outwards until the features are clear. A side without room is named in the
// status and does not stop the others.
AutoCoolingResult AutoCooling(SceneDocument& document, const MouldParameters& parameters) {
    AutoCoolingResult result;
    const HalfBlocks blocks = PlacedHalfBlocks(document);
    Box cav{};
    if (!CoolingInputs(document, parameters, blocks, cav, result)) return result;
    const double r = parameters.channelDiameter / 2.0;
    const double wall = parameters.channelWall;
    const NamedCutters others = FeatureCutters(document, parameters, BackFaceY(blocks));

    std::vector<Channel> channels;
    std::vector<std::string> leftOut;
    int perHalf[2] = {0, 0};
    for (int slot : {kHalfA, kHalfB}) {
        if (blocks.slot[slot].IsVoid()) continue;
        const Box b = Corners(blocks.slot[slot]);
        // Along the longer horizontal side of the block; the channels flank the cavities across it.
        const int along = (b.hi[0] - b.lo[0]) >= (b.hi[2] - b.lo[2]) ? 0 : 2;
        // Turns 0 into 2 and 2 into 0, which is the other horizontal axis.
        const int across = 2 - along;
        const Flank flank{b, along, across, ChannelLevel(b, cav, slot == kHalfA, r, wall)};
        for (int side = 0; side < 2; ++side) {
            const double outward = side == 0 ? -1.0 : 1.0;
            // The centre line starts a wall and a radius away from the cavities' box: with its low
            // side at -30, a wall of 10 and a radius of 4, that is -44.
            const double c = (side == 0 ? cav.lo[across] : cav.hi[across]) + outward * (wall + r);
            const char* sideName = across == 0 ? (side == 0 ? "-X" : "+X") : (side == 0 ? "-Z" : "+Z");
            const std::optional<Channel> channel = FlankChannel(flank, blocks.slot[slot], c, outward, r, wall, others);
            if (!channel) {
                leftOut.push_back(HalfName(slot) + " on the " + sideName + " side");
                continue;
            }
            channels.push_back(*channel);
            ++perHalf[slot];
        }
    }
    // The new channels replace all earlier ones, including those placed by hand, and the list ends
    // up empty when no side has room. Inputs that CoolingInputs refuses return before this point
    // and leave the old channels in place.
    document.features.channels = channels;
    result.channels = static_cast<int>(channels.size());
    result.status = CoolingStatus(result.channels, perHalf, leftOut);
    return result;
}
