#pragma once

#include <trivolex/geometry.h>

#include <span>
#include <vector>

namespace Trivolex {

/// Whether the corner lies within the tolerance of the straight way between its neighbours.
bool isStraightCorner(const Point3d& before, const Point3d& corner, const Point3d& after, double tolerance);

/// The corners of the convex polygon around some of the points, which lie on a plane with this normal. They run
/// counter-clockwise from the lowest in the plane's projection. A point within the tolerance of a side is no corner, so
/// fewer than three are left of points that lie on a line.
std::vector<int> convexOutline(std::span<const Point3d> points, std::vector<int> chosen, const Vector3d& normal,
                               double tolerance);

}  // namespace Trivolex
