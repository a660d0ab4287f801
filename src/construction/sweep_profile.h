// The profiles of extrusions, pyramids and revolutions, checked and expanded, with the exact surfaces of their sides.
#pragma once

#include "construction/expansion.h"

namespace Trivolex {

struct SweepProfile {
    std::vector<Point3d> points;
    std::vector<Surface*> surfaces;  ///< of the side swept from the edge that starts at each point, or null
    Transf3d frame;                  ///< from the coordinates of the above to the world's
};

// These put the surfaces into the body. The first two stay in world coordinates, so that the caller's points become
// vertices as they are, and the walls of two bodies that should be flush are so to the last bit.

/// For an extrusion.
SweepProfile prepareSweepProfile(const AugmentedPolygon& polygon, const Vector3d& normal, const Vector3d& vector,
                                 Body& body);
/// For a pyramid.
SweepProfile prepareSweepProfile(const AugmentedPolygon& polygon, const Vector3d& normal, const Point3d& apex,
                                 Body& body);
/// The profile lies in the local xy plane, with its first and last point on the x axis.
SweepProfile prepareEndpointRevolutionProfile(const AugmentedPolygon& polygon, const Vector3d& normal, int approx,
                                              Body& body);

/// The number of equal steps that comes closest to `approx` for each full turn.
inline int stepsFor(double angle, int approx) {
    return std::max(1, static_cast<int>(std::lround(approx * angle / kTwoPi)));
}

/// The cylinder or cone that the segment from p to q sweeps about the axis; null if it sweeps a plane.
Surface* makeRevolutionLineSurface(const Point3d& p, const Point3d& q, const Line3d& axis, int approx, Body& body);
/// The torus that a circle in a plane through the axis sweeps about it.
Surface* makeTorusSurface(const Circle3d& tube, int tubeApprox, const Line3d& axis, int approx, Body& body);

}  // namespace Trivolex
