// Whether the numbers of a value from outside are fit to compute with, by the one rule of isValidReal. Operations test
// their arguments with these before they build or change anything.
#pragma once

#include <trivolex/geometry.h>

#include <limits>
#include <span>

namespace Trivolex {

inline bool hasValidNumbers(double x) { return isValidReal(x); }
inline bool hasValidNumbers(const Point2d& p) { return p.isValid(); }
inline bool hasValidNumbers(const Vector2d& v) { return isValidReal(v.x) && isValidReal(v.y); }
inline bool hasValidNumbers(const Point3d& p) { return p.isValid(); }
inline bool hasValidNumbers(const Vector3d& v) { return isValidReal(v.x) && isValidReal(v.y) && isValidReal(v.z); }
inline bool hasValidNumbers(const Line3d& line) { return line.point.isValid() && hasValidNumbers(line.dir); }
inline bool hasValidNumbers(const Plane& plane) { return hasValidNumbers(plane.normal) && isValidReal(plane.d); }
inline bool hasValidNumbers(const Circle3d& circle) {
    return hasValidNumbers(circle.axis) && isValidReal(circle.radius);
}
inline bool hasValidNumbers(const Transf3d& transform) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (!isValidReal(transform(row, column))) return false;
    return true;
}
/// Of a whole array; a null one has none that could be wrong.
inline bool hasValidNumbers(std::span<const Point3d> points) {
    for (const Point3d& point : points)
        if (!point.isValid()) return false;
    return true;
}

template <class... Values>
bool allHaveValidNumbers(const Values&... values) {
    return (hasValidNumbers(values) && ...);
}

/// Refuses, before anything is allocated, an approximation whose body would have more half-edges than an int counts:
/// about four for each of `around` x `along` facets. @throws eBadInput
inline void throwUnlessCountable(double around, double along = 1) {
    throwUnless(4 * around * along < std::numeric_limits<int>::max(), eBadInput);
}

}  // namespace Trivolex
