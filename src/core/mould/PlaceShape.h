#pragma once
// Placing a part's or a half's solid where the scene shows it.
#include <TopoDS_Shape.hxx>

#include "geometry/ViewMath.h"

// A copy of `shape` moved by the upper three rows of `matrix` (rotation, uniform scale, mirroring
// and translation). A mirroring matrix gives a real mirror image whose solids still enclose a
// positive volume. Throws the kernel's exception when the matrix cannot place a shape (zero
// determinant); callers catch it at their operation boundary.
TopoDS_Shape PlaceShape(const TopoDS_Shape& shape, const Mat4& matrix);

// A copy of `shape` moved by `transformation` (which may scale). The copy keeps each straight
// edge's curve on the planes of its faces: the kernel's copy drops them, and every boolean, check
// and volume after it would project each edge onto its planes again (most of their time on a
// faceted part of many thousand faces).
class gp_Trsf;
TopoDS_Shape TransformedCopy(const TopoDS_Shape& shape, const gp_Trsf& transformation);

// The volume enclosed by the solids of `shape` (mm^3); negative for inside-out solids.
double ShapeVolume(const TopoDS_Shape& shape);
