#pragma once
// Whether a part fits the mould block (the box of the fixture's two halves), and Scale to Fit:
// a part imported in the wrong unit or far from the origin is told at once, with its size, and
// one step brings it into the block.
#include <string>

#include "geometry/ViewMath.h"
#include "records/SceneDocument.h"

struct PartFit {
    bool known = false;    // the part and the block both have bounds
    bool larger = false;   // the part is bigger than the block's room in some direction
    bool outside = false;  // the part is not wholly inside the block where it stands
    Vec3 partSize{}, blockSize{};
    // The factor Scale to Fit applies (1 when only the position is wrong).
    float factor = 1.0f;
    // Empty when the part fits; otherwise "part.stl is 250.0 x 120.0 x 80.0 mm, larger than the
    // mould block (120.0 x 100.0 x 80.0 mm)." or "... lies outside the mould block ...".
    std::string status;
};

// The share of the block's width, depth and each half's height a fitted part may take, so
// steel is left around it.
constexpr float kFitShare = 0.8f;

// "250.0 x 120.0 x 80.0 mm" (X by Y by Z, one decimal).
std::string SizeText(Vec3 size);

PartFit CheckPartFit(const SceneDocument& document, int modelIndex);

// Scales part `modelIndex` by CheckPartFit's factor about its middle and moves its middle to
// the block's middle in X and Z and onto the parting plane in Y. False (nothing changed) when
// the part already fits or the block or the part has no bounds.
bool ScaleToFit(SceneDocument& document, int modelIndex);
