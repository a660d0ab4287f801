// Points. They can be added and scaled too, so that a mid-point is (a + b) / 2. The default constructors leave the
// coordinates unset, and the default tolerances are those for lengths.
#pragma once

#include <trivolex/geometry/vectors.h>

namespace Trivolex {

class Point2d {
public:
    double x, y;

    Point2d() = default;
    constexpr Point2d(double px, double py) : x(px), y(py) {}
    TRIVOLEX_SHARES_LAYOUT(Point2d, HmGePoint2d)

    double operator[](int axis) const { return this->*detail::kAxes2d<Point2d>[axis]; }
    double& operator[](int axis) { return this->*detail::kAxes2d<Point2d>[axis]; }

    Point2d operator+(Vector2d v) const { return {x + v.x, y + v.y}; }
    Point2d operator-(Vector2d v) const { return {x - v.x, y - v.y}; }
    Point2d operator+(Point2d p) const { return {x + p.x, y + p.y}; }
    Vector2d operator-(Point2d p) const { return {x - p.x, y - p.y}; }
    Point2d operator-() const { return {-x, -y}; }
    Point2d operator*(double factor) const { return {x * factor, y * factor}; }
    Point2d operator/(double divisor) const { return {x / divisor, y / divisor}; }
    void operator+=(Vector2d v) { *this = *this + v; }
    void operator+=(Point2d p) { *this = *this + p; }
    void operator-=(Vector2d v) { *this = *this - v; }
    void operator*=(double factor) { *this = *this * factor; }
    void operator/=(double divisor) { *this = *this / divisor; }
    double operator%(Vector2d v) const { return toVector2d() % v; }

    double length() const { return toVector2d().length(); }
    double lengthSqrd() const { return toVector2d().lengthSqrd(); }
    double lengthRect() const { return toVector2d().lengthRect(); }
    double dist(Point2d p) const { return (*this - p).length(); }
    double distSqrd(Point2d p) const { return (*this - p).lengthSqrd(); }
    double distRect(Point2d p) const { return (*this - p).lengthRect(); }

    bool isEqual(Point2d p, double toleranceSqrd = gEpsAbsSqrd) const { return distSqrd(p) <= toleranceSqrd; }
    bool isEqualRect(Point2d p, double tolerance = gEpsAbs) const { return distRect(p) <= tolerance; }
    bool isNull(double toleranceSqrd = gEpsAbsSqrd) const { return lengthSqrd() <= toleranceSqrd; }
    bool isExactNull() const { return toVector2d().isExactNull(); }
    /// False for infinite and NaN coordinates.
    bool isValid() const { return isValidReal(x) && isValidReal(y); }

    // The position vector's direction, as Vector2d has it.
    Point2d normalize() const { return Point2d::kNull + toVector2d().normalize(); }
    Point2d perpend() const { return Point2d::kNull + toVector2d().perpend(); }
    double angle(Point2d p) const { return toVector2d().angle(p.toVector2d()); }
    bool isParallel(Point2d p) const { return toVector2d().isParallel(p.toVector2d()); }
    bool isPerpend(Point2d p) const { return toVector2d().isPerpend(p.toVector2d()); }

    Vector2d toVector2d() const { return {x, y}; }

    static const Point2d kNull;
};

class Point3d {
public:
    double x, y, z;

    Point3d() = default;
    constexpr Point3d(double px, double py, double pz) : x(px), y(py), z(pz) {}
    constexpr Point3d(IntPoint3d p) : x(p.x), y(p.y), z(p.z) {}
    constexpr Point3d(Point2d p) : x(p.x), y(p.y), z(0) {}
    TRIVOLEX_SHARES_LAYOUT(Point3d, HmGePoint3d)

    double operator[](int axis) const { return this->*detail::kAxes3d<Point3d>[axis]; }
    double& operator[](int axis) { return this->*detail::kAxes3d<Point3d>[axis]; }

    Point3d operator+(const Vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Point3d operator-(const Vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Point3d operator+(const Point3d& p) const { return {x + p.x, y + p.y, z + p.z}; }
    Vector3d operator-(const Point3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    Point3d operator-() const { return {-x, -y, -z}; }
    Point3d operator*(double factor) const { return {x * factor, y * factor, z * factor}; }
    Point3d operator/(double divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    void operator+=(const Vector3d& v) { *this = *this + v; }
    void operator+=(const Point3d& p) { *this = *this + p; }
    void operator-=(const Vector3d& v) { *this = *this - v; }
    void operator*=(double factor) { *this = *this * factor; }
    void operator/=(double divisor) { *this = *this / divisor; }
    double operator%(const Vector3d& v) const { return toVector3d() % v; }

    /// Applies the affine part of the transform.
    TRIVOLEX_API void operator*=(const Transf3d& transform);
    /// The image under the transform, perspective included. Unlike Transf3d::project it does not guard the division.
    TRIVOLEX_API Point3d project(const Transf3d& transform) const;

    double length() const { return toVector3d().length(); }
    double lengthSqrd() const { return toVector3d().lengthSqrd(); }
    double lengthRect() const { return toVector3d().lengthRect(); }
    double dist(const Point3d& p) const { return (*this - p).length(); }
    double distSqrd(const Point3d& p) const { return (*this - p).lengthSqrd(); }
    double distRect(const Point3d& p) const { return (*this - p).lengthRect(); }

    bool isEqual(const Point3d& p, double toleranceSqrd = gEpsAbsSqrd) const { return distSqrd(p) <= toleranceSqrd; }
    bool isEqualRect(const Point3d& p, double tolerance = gEpsAbs) const { return distRect(p) <= tolerance; }
    /// False for infinite and NaN coordinates.
    bool isValid() const { return toPoint2d().isValid() && isValidReal(z); }
    /// For a point known to lie on the line through a and b; the ends count.
    bool isBetween(const Point3d& a, const Point3d& b) const {
        return isEqual(a) || isEqual(b) || (a - *this) % (b - *this) < 0;
    }

    Point2d toPoint2d() const { return {x, y}; }
    Point2d toPoint2d(int i, int j) const { return {(*this)[i], (*this)[j]}; }
    /// The other two coordinates in cyclic order.
    Point2d toPoint2d(int drop) const { return drop == 0 ? Point2d(y, z) : drop == 1 ? Point2d(z, x) : Point2d(x, y); }
    Vector3d toVector3d() const { return {x, y, z}; }

    static const Point3d kNull;
};

inline constexpr Point2d Point2d::kNull{0, 0};
inline constexpr Point3d Point3d::kNull{0, 0, 0};

/// Where the lines p1 + t d1 and p2 + s d2 meet. Parallel lines give p1 and clear `ok`.
TRIVOLEX_API Point2d intersect(const Point2d& p1, Vector2d d1, const Point2d& p2, Vector2d d2, bool& ok);
/// Whether the segments ab and cd cross, or touch within gEpsAbs.
TRIVOLEX_API bool doIntersect(const Point2d& a, const Point2d& b, const Point2d& c, const Point2d& d);
/// The foot of the perpendicular from p on the line q + t d. @throws eBadInput if d is no longer than gEpsAbs.
TRIVOLEX_API Point2d projectOnLine(const Point2d& p, const Point2d& q, const Vector2d& d);
/// The tolerance scales with the distances between consecutive points, so it is false when two of them coincide.
TRIVOLEX_API bool areCoplanar(Point3d p0, Point3d p1, Point3d p2, Point3d p3);

}  // namespace Trivolex
