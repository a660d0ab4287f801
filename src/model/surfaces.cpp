// The analytic surfaces and curves.
#include <trivolex/topology.h>

#include <optional>

namespace Trivolex {
namespace {

/// By how much a transform widens circles about an axis, given as it was before; nothing if they become ellipses.
std::optional<double> radialScale(const Vector3d& axis, const Transf3d& transform, Transf3d::Type kind,
                                  const Vector3d& stretch) {
    // Up to an equal scaling every direction grows by one factor, so the length of a single
    // direction gives it. `stretch` is not read here, and transformShapes passes a null vector for
    // it in this case.
    if (kind <= Transf3d::eEqualScaling) return transform.zDir().length();
    // Circles stay round only under a stretch that runs along their axis as it lies after the
    // transform. Stretching x by 2 turns a circle of radius r about z into an ellipse with half
    // axes 2r and r.
    if (!stretch.isParallel(transform * axis)) return std::nullopt;
    return (transform * axis.perpend()).length();
}

// The tolerance is absolute, whatever the size of the lengths, and a difference of exactly gEpsAbs
// already counts as unequal.
bool isSameLength(double a, double b) { return std::abs(a - b) < gEpsAbs; }

// `%` is the dot product, so the height is signed. It is a true distance only while axis.dir has
// unit length, which orthonormalize provides for the surfaces of revolution.
double heightAlong(const Line3d& axis, const Point3d& point) { return (point - axis.point) % axis.dir; }

/// The part of the way from the axis point to the point that is perpendicular to the axis.
Vector3d radialPart(const Line3d& axis, const Point3d& point) {
    // For the z axis through the origin, the point (3, 4, 5) has height 5 and radial part (3, 4,
    // 0).
    return point - axis.point - axis.dir * heightAlong(axis, point);
}

/// The circle in which a plane across the axis cuts a cone, or a cylinder.
Circle3d crossSection(const Line3d& axis, double radius, double slope, const Plane& plane) {
    if (!plane.normal.isParallel(axis.dir)) return {};
    // The height of the plane is measured from the axis point along axis.dir, whichever way the
    // plane faces. With the axis point at the origin, the plane z = 5 lies at distance -5 if its
    // normal is +z and at 5 if it is -z; both give height 5.
    const double height = plane.dist(axis.point) * (axis.dir % plane.normal > 0 ? -1 : 1);
    // The radius grows by the slope for each unit of height: radius 2 and slope 0.5 give 4 at
    // height 4. The circle takes its direction from the plane, not from the axis.
    return {Line3d(axis.point + axis.dir * height, plane.normal), radius + height * slope};
}

}  // namespace

Surface::Surface(Body* body) {
    // The new surface enters the body's list by itself; without a body it joins none.
    if (body) body->addSurface(this);
}

// ---- Surfaces of revolution

RevolutionSurface::RevolutionSurface(const Line3d& axis, const Vector3d& start, Body* body)
    : Surface(body), axis_(axis), startDir_(start) {
    orthonormalize();
}

void RevolutionSurface::orthonormalize() {
    axis_.dir = axis_.dir.normalize();
    // The double cross product keeps only the part of the start direction square to the axis: for
    // the axis z, (1, 0, 1) becomes (1, 0, 0). A start direction along the axis would leave a null
    // vector.
    startDir_ = ((axis_.dir * startDir_) * axis_.dir).normalize();
}

bool RevolutionSurface::transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& /*stretch*/) {
    axis_ *= transform;
    startDir_ *= transform;
    // A rigid move keeps unit lengths and the right angle. The cylinder, cone, sphere and torus
    // pass eGeneral whatever their own kind is, so their frames are made orthonormal again after
    // every transform.
    if (kind > Transf3d::eRigid) orthonormalize();
    return true;
}

bool RevolutionSurface::isEqual(const Surface* other) const {
    const auto* same = dynamic_cast<const RevolutionSurface*>(other);
    // The start direction is not compared, so two surfaces that differ only in where their angle
    // begins are equal here. A null `other` gives false.
    return other == this || (same && axis_.isEqual(same->axis_));
}

// ---- Cylinder

bool CylinderSurface::transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) {
    // Taken before the base class moves the axis, because radialScale applies the transform to the
    // axis itself.
    const std::optional<double> scale = radialScale(axis().dir, transform, kind, stretch);
    RevolutionSurface::transform(transform, Transf3d::eGeneral, stretch);
    // If the circles became ellipses, the axis has moved but the radius stays as it was. The false
    // result then makes transformShapes replace the surface.
    radius_ *= scale.value_or(1);
    return scale.has_value();
}

bool CylinderSurface::isEqual(const Surface* other) const {
    if (other == this) return true;
    const auto* same = dynamic_cast<const CylinderSurface*>(other);
    return same && approx_ == same->approx_ && isSameLength(radius_, same->radius_) &&
           axis().isCoincident(same->axis(), true);
}

bool CylinderSurface::containsPoint(const Point3d& point) const { return isSameLength(axis().dist(point), radius_); }

// The chord is not needed, since a plane across the axis meets a cylinder in one circle. A torus
// can offer two, and uses the chord to choose.
Circle3d CylinderSurface::circle(const Plane& plane, const Line3d& /*chord*/) const {
    return crossSection(axis(), radius_, 0, plane);
}

// Points away from the axis at whatever distance the point lies. The point must not be on the
// axis, where the radial part is null.
Vector3d CylinderSurface::normal(const Point3d& point) const { return radialPart(axis(), point).normalize(); }

// ---- Cone

ConeSurface::ConeSurface(const Line3d& axis, double radius1, double radius2, int approx, Body* body)
    : RevolutionSurface(axis, axis.dir.perpend(), body),
      radius_(radius1),
      tanAngle_((radius2 - radius1) / axis.dir.length()),
      approx_(approx) {}

Point3d ConeSurface::apex() const {
    // The radius reaches zero at height -radius_ / tanAngle_: radius 2 and slope -0.5 put the apex
    // 4 along the axis. A slope of almost zero has no usable quotient, so the axis point stands
    // in.
    return std::abs(tanAngle_) > gEpsNor ? axis().point - axis().dir * (radius_ / tanAngle_) : axis().point;
}

bool ConeSurface::transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) {
    const std::optional<double> scale = radialScale(axis().dir, transform, kind, stretch);
    RevolutionSurface::transform(transform, Transf3d::eGeneral, stretch);
    if (!scale) return false;
    radius_ *= *scale;
    // The slope is radius over height, so it follows the ratio of the two scales: a stretch by 3
    // along the axis turns a slope of 0.6 into 0.2. An equal scaling keeps the slope, and must
    // skip this line because its stretch may be null and would divide by zero.
    if (kind > Transf3d::eEqualScaling) tanAngle_ *= *scale / stretch.length();
    return true;
}

bool ConeSurface::isEqual(const Surface* other) const {
    if (other == this) return true;
    const auto* same = dynamic_cast<const ConeSurface*>(other);
    // Cones that start at their apex differ in nothing but their slope.
    return same && approx_ == same->approx_ && RevolutionSurface::isEqual(same) &&
           isSameLength(radius_, same->radius_) && apex().isEqual(same->apex()) &&
           (std::abs(radius_) >= gEpsAbs || isSameLength(tanAngle_, same->tanAngle_));
}

/// The apex counts like any other point of the cone, since the facets of a pointed cone have a corner there. Beyond it
/// the radius is negative, so the mirror image of the cone is matched only within the tolerance of the apex.
bool ConeSurface::containsPoint(const Point3d& point) const {
    const double radiusThere = radius_ + heightAlong(axis(), point) * tanAngle_;
    // The gap is measured square to the axis, not to the slanting side. At slope 1 a gap of
    // gEpsAbs is only about 0.71 gEpsAbs from the surface.
    return isSameLength(axis().dist(point), radiusThere);
}

Circle3d ConeSurface::circle(const Plane& plane, const Line3d& /*chord*/) const {
    return crossSection(axis(), radius_, tanAngle_, plane);
}

Vector3d ConeSurface::normal(const Point3d& point) const {
    // On the axis, as at the apex, there is no radial direction to tilt, and the axis direction is
    // returned instead.
    const Vector3d outward = radialPart(Line3d(apex(), axis().dir), point);
    // Subtracting the slope along the axis makes the normal square to the side. At slope 1 about
    // z, the side towards +x runs along (1, 0, 1) and the normal along (1, 0, -1).
    return outward.isNull() ? axis().dir : (outward.normalize() - axis().dir * tanAngle_).normalize();
}

// ---- Sphere

SphereSurface::SphereSurface(const Point3d& center, double radius, int approx, Body* body)
    : RevolutionSurface(Line3d(center, Vector3d::kZDir), Vector3d::kXDir, body), radius_(radius), approx_(approx) {}

bool SphereSurface::transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) {
    RevolutionSurface::transform(transform, Transf3d::eGeneral, stretch);
    if (kind > Transf3d::eEqualScaling) return false;
    radius_ *= transform;
    return true;
}

bool SphereSurface::isEqual(const Surface* other) const {
    const auto* same = dynamic_cast<const SphereSurface*>(other);
    return same && approx_ == same->approx_ && RevolutionSurface::isEqual(same) && isSameLength(radius_, same->radius_);
}

bool SphereSurface::containsPoint(const Point3d& point) const { return isSameLength(point.dist(center()), radius_); }

Circle3d SphereSurface::circle(const Plane& plane, const Line3d& /*chord*/) const {
    const double distance = plane.dist(center());
    // A plane that only touches the sphere gives no circle, like one that misses it. For radius 5,
    // a plane at distance 3 cuts a circle of radius 4.
    if (std::abs(distance) >= radius_) return {};
    return {Line3d(plane.project(center()), plane.normal), std::sqrt(sqr(radius_) - sqr(distance))};
}

Vector3d SphereSurface::normal(const Point3d& point) const { return (point - center()).normalize(); }

// ---- Torus

TorusSurface::TorusSurface(const Line3d& axis, double majorRadius, double minorRadius, int majorApprox, int minorApprox,
                           Body* body)
    : RevolutionSurface(axis, axis.dir.perpend(), body),
      majorRadius_(majorRadius),
      minorRadius_(minorRadius),
      majorApprox_(majorApprox),
      minorApprox_(minorApprox) {}

bool TorusSurface::transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) {
    RevolutionSurface::transform(transform, Transf3d::eGeneral, stretch);
    // Even a stretch along the axis, which a cylinder or cone survives, is refused, since it would
    // make the tube's circles ellipses.
    if (kind > Transf3d::eEqualScaling) return false;
    majorRadius_ *= transform;
    minorRadius_ *= transform;
    return true;
}

bool TorusSurface::isEqual(const Surface* other) const {
    const auto* same = dynamic_cast<const TorusSurface*>(other);
    return same && majorApprox_ == same->majorApprox_ && minorApprox_ == same->minorApprox_ &&
           RevolutionSurface::isEqual(same) && isSameLength(majorRadius_, same->majorRadius_) &&
           isSameLength(minorRadius_, same->minorRadius_);
}

/// The offset, away from the axis and along it, from the centre of whichever tube circle in the point's meridian plane
/// passes nearer to it. The one beyond the axis is the nearer only on the lemon.
Vector2d TorusSurface::offsetFromTubeCentre(const Point3d& point) const {
    const double away = axis().dist(point), height = heightAlong(axis(), point);
    const Vector2d ofOwnSide(away - majorRadius_, height), ofFarSide(away + majorRadius_, height);
    const auto miss = [this](Vector2d offset) { return std::abs(offset.length() - minorRadius_); };
    // With major radius 2 and minor radius 3, a point 1 from the axis at height 0 misses its own
    // side's circle by 2 and the far one by 0, so the far offset (3, 0) is returned. A tie goes to
    // the own side.
    return miss(ofFarSide) < miss(ofOwnSide) ? ofFarSide : ofOwnSide;
}

bool TorusSurface::containsPoint(const Point3d& point) const {
    return isSameLength(offsetFromTubeCentre(point).length(), minorRadius_);
}

Circle3d TorusSurface::circle(const Plane& plane, const Line3d& chord) const {
    if (plane.normal.isParallel(axis().dir)) {
        // Clamping keeps the square root below from a negative argument when rounding puts the
        // plane just past the top of the tube. A plane farther out is treated as touching the top
        // or bottom.
        const double height = std::clamp(-plane.dist(center()), -std::abs(minorRadius_), std::abs(minorRadius_));
        const double halfWidth = std::min(std::sqrt(sqr(minorRadius_) - sqr(height)), majorRadius_);
        const Point3d centre = center() + plane.normal * height;
        // The chord is a side of the polygon that approximates one of the two circles.
        const auto miss = [&](double radius) {
            // The sides of a regular polygon with n corners on a circle of radius r lie r * cos(pi
            // / n) from its centre, about 0.71 r for n = 4. The circle whose sides would lie
            // nearest to the chord's distance is the one meant.
            return std::abs(chord.dist(centre) - radius * std::cos(kPi / majorApprox_));
        };
        const double inner = majorRadius_ - halfWidth, outer = majorRadius_ + halfWidth;
        return {Line3d(centre, plane.normal), miss(inner) > miss(outer) ? outer : inner};
    }
    if (plane.normal.isPerpend(axis().dir) && std::abs(plane.dist(center())) < gEpsAbs) {
        // The cross product lies in the plane and square to the axis, so it leads to the centres
        // of the two tube circles that a plane through the axis cuts. The one nearer to the chord
        // is returned.
        const Vector3d toTube = (plane.normal * axis().dir).normalize() * majorRadius_;
        const Point3d one = center() + toTube, other = center() - toTube;
        return {Line3d(chord.dist(other) > chord.dist(one) ? one : other, plane.normal), minorRadius_};
    }
    return {};
}

Vector3d TorusSurface::normal(const Point3d& point) const {
    const Vector2d offset = offsetFromTubeCentre(point);
    const Vector3d outward = radialPart(axis(), point);
    // On the axis no radial direction exists, so the normal follows the axis, up or down with the
    // side of the centre the point lies on.
    if (outward.isNull(gEpsAbsSqrd)) return offset.y < 0 ? -axis().dir : axis().dir;
    // On the inner side offset.x is negative and turns the normal towards the axis: with radii 5
    // and 1, a point 4 from the axis at height 0 has offset (-1, 0).
    return (outward.normalize() * offset.x + axis().dir * offset.y).normalize();
}

// ---- Curves

Curve::Curve(Body* body) {
    if (body) body->addCurve(this);
}

bool CircleCurve::transform(const Transf3d& transform, Transf3d::Type kind, const Vector3d& stretch) {
    // Taken while transf_ still holds the old axis, as radialScale expects.
    const std::optional<double> scale = radialScale(transf_.zDir(), transform, kind, stretch);
    transf_ = transform * transf_;
    radius_ *= scale.value_or(1);
    return scale.has_value();
}

}  // namespace Trivolex
