/*
 * Cuts a ray off where it leaves a box, and returns the box that spans the piece from its start to
 * that exit.
 */
#include <trivolex/geometry.h>

namespace Trivolex {

Interval3d Interval3d::operator*(const Line3d& ray) const {
    const Point3d farCorner = upperInDirection(ray.dir);
    double exit = kMaxReal;
    // The nearest exit counts; axes along which the ray hardly moves are skipped, as they would
    // divide by almost zero.
    for (int axis = 0; axis < 3; ++axis)
        if (std::abs(ray.dir[axis]) > kEpsZero)
            exit = std::min(exit, (farCorner[axis] - ray.point[axis]) / ray.dir[axis]);

    Interval3d piece(ray.point);
    for (int axis = 0; axis < 3; ++axis) (ray.dir[axis] > 0 ? piece.hi : piece.lo)[axis] += exit * ray.dir[axis];
    return piece;
}

}  // namespace Trivolex
