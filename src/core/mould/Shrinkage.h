#pragma once
// Shrinkage compensation: the cavity is cut larger than the part by the plastic's shrinkage, so
// the moulded part cools to the size the user drew.
#include <TopoDS_Shape.hxx>

struct ModelObject;

// `shape` scaled by `factor` about its bounding box's centre projected onto the parting plane
// (y = 0); the very same shape for 1. The part stays centred where it was across the plane, a face lying in the plane stays
// in it, and what lies above and below the plane grows each by the factor's cube.
TopoDS_Shape ScaleAboutPartingPoint(const TopoDS_Shape& shape, double factor);

// A placed part solid grown by (1 + shrinkage / 100) about the point of the parting plane under its
// box centre, the datum both halves are cut from: a part resting on the plane stays on it (no
// sliver is cut into the other half) and each half's cavity grows by exactly the factor's cube of
// its own share of the part. 0 % gives the solid unchanged.
TopoDS_Shape ApplyShrinkage(const TopoDS_Shape& placedPart, float shrinkagePercent);

// The part's solid as generation cuts it (placed, then shrinkage applied); null when it has none.
TopoDS_Shape ShrunkPartSolid(const ModelObject& part, float shrinkagePercent);
