#pragma once
// The parting outline: the convex hull of where the mould halves cross the plane y = 0.
#include <utility>
#include <vector>

struct ModelObject;

using Point2 = std::pair<float, float>;  // (x, z)

// Monotone chain; counter-clockwise, collinear points (to float noise) dropped. Fewer than 3 points are
// returned unchanged.
std::vector<Point2> ConvexHull2D(std::vector<Point2> points);

// Section of the halves (world space, through their model matrices) with y = 0; vertices
// within 0.1 mm of the plane count as on it. Empty when fewer than 3 points are found or the
// section has no area.
std::vector<Point2> BuildPartingOutline(const std::vector<ModelObject>& halves);
