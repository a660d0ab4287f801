// Small bodies, and closed forms for them.
#pragma once

#include <trivolex/trivolex.h>

#include <vector>

namespace Trivolex {

inline Body boxBetween(const Point3d& low, const Point3d& high) { return Body::box(low, high - low); }
inline Body unitCube() { return boxBetween({0, 0, 0}, {1, 1, 1}); }

inline Line3d lineAlong(const Point3d& point, const Vector3d& direction) { return {point, direction}; }
inline Plane planeThrough(const Point3d& point, const Vector3d& normal) { return {point, normal}; }

/// Both in one body, without a Boolean.
inline Body together(Body a, Body b) { return a.combine(b); }

/// A plain face in the body.
inline Face* addPolygon(Body& body, const std::vector<Point3d>& corners, int mode = kLoopForward) {
    return new Face(corners.data(), static_cast<int>(corners.size()), mode, false, &body);
}

/// The area of the regular polygon that approximates a circle.
inline double polygonArea(double radius, int approx) { return approx * sqr(radius) * std::sin(kTwoPi / approx) / 2; }

/// A rigid motion that leaves nothing parallel to an axis.
inline Transf3d awkwardMotion() {
    return Transf3d::translation({3.1, -4.2, 1.7}) * Transf3d::rotation(lineAlong({1, 2, 3}, {0.3, -0.8, 0.5}), 1.234);
}

}  // namespace Trivolex
