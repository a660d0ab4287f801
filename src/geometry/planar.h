// Working in the plane of a face or polygon.
#pragma once

#include <trivolex/geometry.h>

#include <vector>

namespace Trivolex {

/// Positive when b points to the left of a.
inline double cross(Vector2d a, Vector2d b) { return a.x * b.y - a.y * b.x; }

/// Whether a point lies within gEpsAbs of a line, both given from one point of the line.
inline bool isNearLine(Vector2d point, Vector2d along) {
    return sqr(cross(along, point)) <= gEpsAbsSqrd * along.lengthSqrd();
}

/// Whether faces with these unit normals lie back to back, too nearly so for an edge of a solid to join them.
inline bool areFoldedTogether(const Vector3d& first, const Vector3d& second) {
    return first % second <= gEpsNorSqrd - 1 || first.isEqual(-second);
}

/// The least volume of a solid, and of each of its shells.
inline double smallestSolidVolume() { return gEpsAbsSqrd * gEpsAbs; }

/// Drops the dominant axis of a normal in such a way that counter-clockwise loops stay so.
struct PlaneProjection {
    explicit PlaneProjection(const Vector3d& normal) { normal.orthoPlane(i, j, k); }

    Point2d operator()(const Point3d& p) const { return p.toPoint2d(i, j); }
    Vector2d operator()(const Vector3d& v) const { return v.toVector2d(i, j); }

    int i = 0, j = 0, k = 0;
};

/// A counter-clockwise turn about the origin, for stepping round a circle.
class Turn {
public:
    explicit Turn(double angle) : cos_(std::cos(angle)), sin_(std::sin(angle)) {}

    Point2d operator()(Point2d p) const { return {p.x * cos_ - p.y * sin_, p.x * sin_ + p.y * cos_}; }

private:
    double cos_, sin_;
};

/// The point turned about the z axis by 0, 1, 2 ... steps.
inline std::vector<Point3d> orbitOf(const Point3d& point, double step, int count) {
    const Turn turn(step);
    std::vector<Point3d> orbit;
    for (Point2d xy = point.toPoint2d(); std::ssize(orbit) < count; xy = turn(xy))
        orbit.emplace_back(xy.x, xy.y, point.z);
    return orbit;
}

/// Sums up the plane and the area of a closed loop. It measures from the first point, so that a loop far from the
/// origin loses no digits and one that is parallel to a coordinate plane gets an exact normal.
class LoopMeasure {
public:
    explicit LoopMeasure(const Point3d& first) : first_(first) {}

    /// To be called for each point after the first.
    void add(const Point3d& point) {
        const Vector3d offset = point - first_;
        twiceArea_ += previous_ * (offset - previous_);
        sum_ += offset;
        previous_ = offset;
        ++count_;
    }

    struct Result {
        Plane plane;
        double area = 0;
    };
    /// The null plane and area 0 for a loop that encloses nothing.
    Result result() const {
        const double length = twiceArea_.length();
        if (!(length > kEpsZero)) return {};
        const Vector3d normal = twiceArea_ / length;
        return {Plane(normal, -(first_ % normal + sum_ % normal / count_)), length / 2};
    }

private:
    Point3d first_;
    Vector3d previous_ = Vector3d::kNull, sum_ = Vector3d::kNull, twiceArea_ = Vector3d::kNull;
    int count_ = 1;
};

}  // namespace Trivolex
