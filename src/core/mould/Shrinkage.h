#pragma once
// Shrinkage compensation: the cavity is cut larger than the part by the plastic's shrinkage, so
// the moulded part cools to the size the user drew.
#include <TopoDS_Shape.hxx>

struct ModelObject;

// `shape` scaled by `factor` about the centre of its bounding box; the very same shape for 1.
TopoDS_Shape ScaleAboutBoxCentre(const TopoDS_Shape& shape, double factor);

// A placed part solid grown by (1 + shrinkage / 100) about its own box centre, so its place, its
// gates and the parting line stay where the user put them. 0 % gives the solid unchanged.
TopoDS_Shape ApplyShrinkage(const TopoDS_Shape& placedPart, float shrinkagePercent);

// The part's solid as generation cuts it (placed, then shrinkage applied); null when it has none.
TopoDS_Shape ShrunkPartSolid(const ModelObject& part, float shrinkagePercent);
