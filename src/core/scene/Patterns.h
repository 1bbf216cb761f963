#pragma once
// Circular and grid patterns of one part for multi-cavity moulds, without a window: the
// placements of the copies and of the source, and the copies themselves with the vents and
// gates of the source attached to each of them.
#include <string>
#include <vector>

#include "records/MouldParameters.h"
#include "records/ModelObject.h"

struct SceneDocument;

// What the pattern dialog asks for; lengths in millimetres whatever the display units.
struct PatternSettings {
    int type = 0;  // 0 circular, 1 grid
    int count = 4;
    bool radiusOverride = false;
    float radius = 50.0f;
    bool rotateCopies = true;
    int countX = 2;
    int countZ = 2;
    bool mirrorX = false;
    bool mirrorZ = false;
    bool sizeOverride = false;
    float length = 100.0f;
    float width = 100.0f;
};

// The texts of the dialog's fields; counts fall back to 4 (Number), 2 (horizontal and
// vertical) when they are not a positive whole number, lengths to 50 (radius) and 100 (length,
// width) when they are not a number.
struct PatternFieldTexts {
    std::string count = "4";
    std::string radius = "50.0";
    std::string countX = "2";
    std::string countZ = "2";
    std::string length = "100.0";
    std::string width = "100.0";
};
PatternSettings ParsePatternSettings(int type, const PatternFieldTexts& texts, bool radiusOverride, bool rotateCopies,
                                     bool mirrorX, bool mirrorZ, bool sizeOverride);

// Where the source and its copies go. The copies keep the source's pitch, roll and scale and
// never its mirror flags (a grid copy is mirrored only by the grid's own rule).
struct PatternLayout {
    Placement source;
    std::vector<Placement> copies;
};

// Copies evenly around the vertical axis through the origin, starting at the source's angle;
// with `radiusOverride` at `radius`, else at the source's own distance from the axis (the
// source itself moves onto the overridden radius). `rotateCopies` turns copy i by -360 i / n
// degrees about Y so that each shows the axis the same side as the source. Empty for n <= 1.
PatternLayout CircularPattern(const Placement& source, int count, bool radiusOverride, float radius, bool rotateCopies);

// Where a part sits for a circular pattern: the centre of its placed mesh's bounding box and the
// radius of the circle about that centre that holds its footprint on the X-Z plane.
struct PatternFootprint {
    float centreX = 0.0f, centreY = 0.0f, centreZ = 0.0f;
    float radius = 0.0f;
};
PatternFootprint FootprintOf(const ModelObject& part);

// The circular pattern laid by the part's centre rather than its file's origin: the centre goes
// on the circle, so a part whose origin lies off its middle still gives evenly spaced copies.
// Without a radius override the circle passes through the centre; a part centred on the axis
// gets a circle wide enough that neighbouring copies keep a gap of a quarter of their footprint
// (radius 1.25 r / sin(180 / n) for footprint radius r), and the part itself moves onto it.
// Each copy is the source turned about the vertical axis when `rotateCopies` is set, else the
// source moved without turning.
PatternLayout CircularPattern(const Placement& source, const PatternFootprint& footprint, int count,
                              bool radiusOverride, float radius, bool rotateCopies);

// Copies on an nx x nz grid centred on the origin, spanning the source's |x| and |z| (or
// length/2 and width/2 with `sizeOverride`); the source takes the corner cell on its own side
// and every other cell gets a copy. With `mirrorX` (`mirrorZ`) a copy on the other side of
// x = 0 (z = 0) than the source is mirrored along X (Z). Empty unless nx > 0, nz > 0 and
// nx * nz > 1.
PatternLayout GridPattern(const Placement& source, int countX, int countZ, bool mirrorX, bool mirrorZ,
                          bool sizeOverride, float length, float width);

// Applies a layout to model `source` of the document: moves the source, appends one part per
// copy (the source's file, solid and shared mesh), gives every new part a copy of each vent, gate
// and ejector pin attached to the source (same local position and normal) and lets the features of the source and the copies follow their parts. Returns the new
// parts' indices in creation order; nothing happens for an invalid source or an empty layout.
std::vector<int> ApplyPatternLayout(SceneDocument& document, int source, const PatternLayout& layout,
                                    const VentParameters& ventParameters);
