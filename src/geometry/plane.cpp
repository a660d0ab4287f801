/*
 * Fits planes to points and intersects planes with lines and with each other. A plane holds a unit
 * normal and d, with normal % p + d = 0 for its points. Fits that have too little to go on yield
 * the default plane, so callers need to test for it.
 */
#include <numeric>
#include <span>

#include "geometry/planar.h"

namespace Trivolex {
namespace {

/// Of the lowest and highest points along each axis, the two that lie farthest apart.
std::pair<Point3d, Point3d> widestExtremes(std::span<const Point3d> points) {
    // Needs at least one point; if all coincide, the first is returned twice.
    std::pair widest{points[0], points[0]};
    for (int axis = 0; axis < 3; ++axis) {
        const auto coordinate = [axis](const Point3d& p) { return p[axis]; };
        const Point3d low = std::ranges::min(points, {}, coordinate), high = std::ranges::max(points, {}, coordinate);
        if (low.distSqrd(high) > widest.first.distSqrd(widest.second)) widest = {low, high};
    }
    return widest;
}

}  // namespace

Plane::Plane(const Point3d* loop, int count) {
    if (!loop || count < 3) return;
    LoopMeasure measure(loop[0]);
    for (int i = 1; i < count; ++i) measure.add(loop[i]);
    *this = measure.result().plane;
}

Plane::Plane(const Point3d* points, int count, const Vector3d& facing) : normal(facing.normalize()) {
    // Puts the plane through the mean of the points: heights 1 and 3 with an upward normal give d
    // = -2.
    if (points && count >= 1 && !normal.isNull())
        d = -(std::accumulate(points, points + count, Point3d::kNull) / count % normal);
}

Plane Plane::fromPoints(const Point3d* points, int count, bool strict) {
    if (!points || count < 3) return {};
    const std::span all(points, count);
    const auto [a, b] = widestExtremes(all);
    // Points that span less than 10 gEpsAbs, or below lie that close to one line, do not settle a
    // direction.
    if (a.distSqrd(b) < 100 * gEpsAbsSqrd) return {};

    const Line3d base(a, b);
    const Point3d farthest = std::ranges::max(all, {}, [&](const Point3d& p) { return base.dist(p); });
    if (base.dist(farthest) < 10 * gEpsAbs) return {};

    // Three far-apart points give the normal, and the mean of all gives the offset. The side it
    // faces does not follow the order of the points.
    const Plane plane(points, count, (a - farthest).normalize() * (b - farthest).normalize());
    const auto isOff = [&](const Point3d& p) { return std::abs(plane.dist(p)) > gEpsAbs; };
    return strict && std::ranges::any_of(all, isOff) ? Plane() : plane;
}

Point3d Plane::operator*(const Line3d& line) const {
    const Vector3d along = line.dir.normalize();
    const double approach = normal % along;
    // A line parallel to the plane has no single crossing, so its own point is returned.
    return std::abs(approach) < gEpsNor ? line.point : line.point + along * (-dist(line.point) / approach);
}

Line3d Plane::operator*(const Plane& other) const {
    const Vector3d along = normal * other.normal;
    if (along.isNull()) return Line3d::kNull;
    // The point of the line whose coordinate k is 0, by Cramer's rule.
    const int k = along.dominantDirection(), i = (k + 1) % 3, j = (k + 2) % 3;
    Point3d point = Point3d::kNull;
    // The divisor is the dominant component, so it is not close to zero. For z = 2 and x = 3, k is
    // the y axis and the point is (3,0,2).
    point[i] = (normal[j] * other.d - other.normal[j] * d) / along[k];
    point[j] = (other.normal[i] * d - normal[i] * other.d) / along[k];
    return {point, along.normalize()};
}

}  // namespace Trivolex
