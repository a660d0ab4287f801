#pragma once

#include <trivolex/geometry/line.h>

namespace Trivolex {

/// A circle in space. Its arcs run counter-clockwise about the normal, or clockwise when the radius is negative.
class Circle3d {
public:
    Line3d axis;  ///< the centre and the unit normal
    double radius = 0;

    Circle3d() = default;
    Circle3d(const Line3d& centreAndNormal, double signedRadius) : axis(centreAndNormal), radius(signedRadius) {}
    /// The circle through a and b, with its centre to the left or to the right of the chord.
    /// @throws eRadiusMustNotBeZero, eNullNormalVector, eRadiusTooSmall
    TRIVOLEX_API Circle3d(const Point3d& a, const Point3d& b, const Vector3d& normal, double signedRadius,
                          bool centreOnLeft);
    /// The circle that rounds the corner p2 of a polyline.
    /// @throws eRadiusMustBePositive, ePointsAreColinearOrCoincident, eCannotCreateTouchingCircle
    TRIVOLEX_API Circle3d(const Point3d& p1, const Point3d& p2, const Point3d& p3, double filletRadius);

    bool isValid() const { return radius != 0 && axis.isValid(); }
    bool isEqual(const Circle3d& other) const {
        return axis.isEqual(other.axis) && std::abs(radius - other.radius) <= gEpsAbs;
    }
    TRIVOLEX_API void operator*=(const Transf3d& transform);

    /// The unit direction in which arcs run at p.
    TRIVOLEX_API Vector3d tangentAt(const Point3d& p) const;
    /// Writes start, the points between it and end, and end, and returns their number: at most approx + 2. The inner
    /// points lie on a fixed grid of approx angles, so arcs of one circle share them. Equal ends mean the full circle.
    /// @throws eRadiusMustNotBeZero, eApproximationMustBeAtLeastFour
    TRIVOLEX_API int tessellate(int approx, bool counterClockwise, Point3d start, Point3d end, Point3d* out) const;
};

/// The segments per full circle, a multiple of 4 up to 128, at which chords stray about this fraction of the radius.
TRIVOLEX_API int deviationToApprox(double deviation);

/// The bulge of an arc is the tangent of a quarter of its angle, positive when it runs counter-clockwise.
TRIVOLEX_API double arcToBulge(const Point2d& start, const Point2d& end, const Point2d& through, const Point2d& centre);
/// The radius has the sign of the bulge. A bulge of 0 gives the origin and radius 0.
TRIVOLEX_API void bulgeToCircle(const Point2d& start, const Point2d& end, double bulge, Point2d& centre,
                                double& radius);

}  // namespace Trivolex
