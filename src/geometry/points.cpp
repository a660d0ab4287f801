#include "geometry/planar.h"

namespace Trivolex {
namespace {

/// Whether p and q both lie clearly on one side of the line through a and b.
bool lieOnOneSide(const Point2d& p, const Point2d& q, const Point2d& a, const Point2d& b) {
    const double length = a.dist(b);
    if (length <= gEpsAbs) return false;
    const Vector2d along = (b - a) / length;
    const Interval1d distances(cross(along, p - a), cross(along, q - a));
    return distances.lo >= gEpsAbs || distances.hi <= -gEpsAbs;
}

}  // namespace

Point2d intersect(const Point2d& p1, Vector2d d1, const Point2d& p2, Vector2d d2, bool& ok) {
    const double determinant = cross(d1, d2);
    ok = std::abs(determinant) > gEpsAbsSqrd;
    if (!ok) return p1;
    return Point2d::kNull + (d2 * cross(d1, p1.toVector2d()) - d1 * cross(d2, p2.toVector2d())) / determinant;
}

bool doIntersect(const Point2d& a, const Point2d& b, const Point2d& c, const Point2d& d) {
    if (lieOnOneSide(a, b, c, d) || lieOnOneSide(c, d, a, b)) return false;
    // What remains either meets or lies on one line.
    const auto halfLength = [](double length) { return length > gEpsAbs ? length / 2 : 0; };
    return ((a + b) / 2).dist((c + d) / 2) < halfLength(a.dist(b)) + halfLength(c.dist(d)) + gEpsAbs;
}

Point2d projectOnLine(const Point2d& p, const Point2d& q, const Vector2d& d) {
    throwUnless(d.lengthSqrd() > gEpsAbsSqrd, eBadInput);
    return q + d * ((p - q) % d / d.lengthSqrd());
}

bool areCoplanar(Point3d p0, Point3d p1, Point3d p2, Point3d p3) {
    const Vector3d a = p1 - p0, b = p2 - p1, c = p3 - p2;
    return std::abs(tripleProduct(a, b, c)) < gEpsNor * a.lengthRect() * b.lengthRect() * c.lengthRect();
}

}  // namespace Trivolex
