/*
 * Compares, intersects and transforms unbounded lines, solving a crossing in a 2-D projection.
 */
#include "geometry/planar.h"

namespace Trivolex {

bool Line3d::isCoincident(const Line3d& other, bool sameSense) const {
    // Distance is tested both ways because the directions are parallel only within a tolerance.
    return dir.isParallel(other.dir) && (!sameSense || dir % other.dir > 0) && dist(other.point) < gEpsAbs &&
           other.dist(point) < gEpsAbs;
}

bool Line3d::intersect(const Line3d& other, Point3d& crossing) const {
    const Vector3d u = dir.normalize(), v = other.dir.normalize();
    if (u.isExactNull() || v.isExactNull() || u.isParallelNorm(v)) return false;

    const bool inXyPlane = std::abs(point.z) < gEpsAbs && std::abs(other.point.z) < gEpsAbs &&
                           std::abs(u.z) < gEpsNor && std::abs(v.z) < gEpsNor;
    const PlaneProjection flat(inXyPlane ? Vector3d::kZDir : u * v);
    const Point3d candidate = other.point + v * (cross(flat(point - other.point), flat(u)) / cross(flat(v), flat(u)));
    // Skew lines also cross in projection, so the candidate must lie on this line in space too.
    // `crossing` is left untouched on failure.
    if (!inXyPlane && !(dist(candidate) < gEpsAbs)) return false;
    crossing = candidate;
    return true;
}

void Line3d::operator*=(const Transf3d& transform) { *this = transform * *this; }

}  // namespace Trivolex
