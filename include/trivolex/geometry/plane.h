#pragma once

#include <trivolex/geometry/line.h>

namespace Trivolex {

/// The points p with normal % p + d = 0. Input that spans no plane gives the null plane, whose normal is null.
class Plane {
public:
    Vector3d normal = Vector3d::kNull;
    double d = 0;

    Plane() = default;
    /// Takes the fields as they are, without normalising.
    constexpr Plane(const Vector3d& unitNormal, double offset) : normal(unitNormal), d(offset) {}
    Plane(const Point3d& through, const Vector3d& facing) : normal(facing.normalize()), d(-(through % normal)) {}
    Plane(const Point3d& through, const Vector3d& u, const Vector3d& w)
        : Plane(through, u.normalize() * w.normalize()) {}
    Plane(const Point3d& p0, const Point3d& p1, const Point3d& p2) : Plane((p0 + p1 + p2) / 3, p1 - p0, p2 - p0) {}
    /// The plane of a closed loop, facing the side from which that runs counter-clockwise.
    TRIVOLEX_API Plane(const Point3d* loop, int count);
    /// The plane of this direction through the centroid of the points.
    TRIVOLEX_API Plane(const Point3d* points, int count, const Vector3d& facing);
    /// A plane through an unordered set, facing either way. When strict, a point off the plane makes it null.
    TRIVOLEX_API static Plane fromPoints(const Point3d* points, int count, bool strict);

    Plane operator-() const { return {-normal, -d}; }

    /// Whether the normal is of unit length.
    bool isValid() const { return std::abs(normal.length() - 1) < gEpsNor; }
    /// Whether the planes coincide and face the same way.
    bool isEqual(const Plane& other) const { return normal.isEqual(other.normal) && std::abs(d - other.d) <= gEpsAbs; }

    /// Positive on the side to which the normal points.
    double dist(const Point3d& p) const { return p % normal + d; }
    Point3d project(const Point3d& p) const { return p - normal * dist(p); }
    Vector3d project(const Vector3d& v) const { return v - normal * (normal % v); }
    Line3d project(const Line3d& line) const { return {project(line.point), project(line.dir)}; }
    void orthoPlane(int& i, int& j, int& k) const { normal.orthoPlane(i, j, k); }
    void orthoPlane(int& i, int& j) const { normal.orthoPlane(i, j); }

    /// Where the line meets the plane; a parallel line gives its own point.
    TRIVOLEX_API Point3d operator*(const Line3d& line) const;
    /// Where the planes meet, directed along the cross product of the normals; Line3d::kNull if they are parallel.
    TRIVOLEX_API Line3d operator*(const Plane& other) const;
};

}  // namespace Trivolex
