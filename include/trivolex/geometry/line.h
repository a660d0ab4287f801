#pragma once

#include <trivolex/geometry/points.h>

namespace Trivolex {

/// A point and a direction, which need not be of unit length.
class Line3d {
public:
    Point3d point = Point3d::kNull;
    Vector3d dir = Vector3d::kNull;

    Line3d() = default;
    constexpr Line3d(const Point3d& through, const Vector3d& along) : point(through), dir(along) {}
    Line3d(const Point3d& from, const Point3d& to) : point(from), dir(to - from) {}

    bool isValid() const { return dir.lengthSqrd() > gEpsNorSqrd; }
    /// Compares the fields: the same line through another point is not equal.
    bool isEqual(const Line3d& other) const { return point.isEqual(other.point) && dir.isEqual(other.dir); }
    /// Whether both describe one infinite line.
    TRIVOLEX_API bool isCoincident(const Line3d& other, bool sameSense) const;

    /// The foot of the perpendicular from p.
    Point3d project(const Point3d& p) const {
        const Vector3d unit = dir.normalize();
        return point + unit * (unit % (p - point));
    }
    double dist(const Point3d& p) const { return p.dist(isValid() ? project(p) : point); }
    /// False for parallel and for skew lines.
    TRIVOLEX_API bool intersect(const Line3d& other, Point3d& crossing) const;

    TRIVOLEX_API void operator*=(const Transf3d& transform);

    static const Line3d kNull, kXAxis, kYAxis, kZAxis;
};

inline constexpr Line3d Line3d::kNull{Point3d::kNull, Vector3d::kNull};
inline constexpr Line3d Line3d::kXAxis{Point3d::kNull, Vector3d::kXDir};
inline constexpr Line3d Line3d::kYAxis{Point3d::kNull, Vector3d::kYDir};
inline constexpr Line3d Line3d::kZAxis{Point3d::kNull, Vector3d::kZDir};

}  // namespace Trivolex
