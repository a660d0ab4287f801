/*
 * Constructs circles in space from points and a radius, transforms them, breaks arcs into points,
 * and converts between planar arcs and bulges. The sign of the radius carries a sense of travel:
 * tangentAt and tessellate reverse when it is negative, while lengths use its absolute value. A
 * bulge is the tangent of a quarter of the arc's sweep, negative for clockwise arcs, and
 * bulgeToCircle passes that sign on to the radius.
 */
#include "geometry/planar.h"

namespace Trivolex {
namespace {

double polarAngle(const Point2d& p) { return Vector2d::kXDir.angle(p.toVector2d()); }

}  // namespace

Circle3d::Circle3d(const Point3d& a, const Point3d& b, const Vector3d& normal, double signedRadius, bool centreOnLeft)
    : axis((a + b) / 2, normal.normalize()), radius(signedRadius) {
    throwUnless(std::abs(radius) > gEpsAbs, eRadiusMustNotBeZero);
    throwUnless(!normal.isNull(), eNullNormalVector);
    const double chord = a.dist(b), diameter = 2 * std::abs(radius);
    throwUnless(chord <= diameter + gEpsAbs, eRadiusTooSmall);
    // The midpoint set by the initialiser already is the centre when the chord is a diameter.
    // Leaving here also keeps the square root below from a negative argument, since the check
    // above lets the chord be longer by up to gEpsAbs.
    if (chord >= diameter - gEpsAbs) return;
    // The distance from chord to centre, by Pythagoras: radius 5 and chord 6 give 4.
    const double rise = std::sqrt(sqr(radius) - sqr(chord / 2));
    axis.point += (normal * (b - a)).normalize() * (centreOnLeft ? rise : -rise);
}

Circle3d::Circle3d(const Point3d& p1, const Point3d& p2, const Point3d& p3, double filletRadius)
    : radius(filletRadius) {
    throwUnless(radius > gEpsAbs, eRadiusMustBePositive);
    const Vector3d in = p2 - p1, out = p3 - p2, normal = (in * out).normalize();
    throwUnless(!normal.isNull(), ePointsAreColinearOrCoincident);

    // The centre is where the two legs meet when each is moved into the turn by the radius.
    const PlaneProjection flat(normal);
    // The normal comes from the turn at p2, so this points to the inner side of either leg. For
    // (0,0,0), (4,0,0), (4,4,0) and radius 1 the moved legs are y = 1 and x = 3, which puts the
    // centre at (3,1,0).
    const auto inward = [&](const Vector3d& leg) { return (normal * leg).normalize() * radius; };
    bool meet = false;
    const Point2d centre = intersect(flat(p1 + inward(in)), flat(in), flat(p2 + inward(out)), flat(out), meet);
    throwUnless(meet, eCannotCreateTouchingCircle);

    axis.dir = normal;
    axis.point[flat.i] = centre.x;
    axis.point[flat.j] = centre.y;
    // Solves the plane through p2 for the coordinate that the projection dropped. The divisor is
    // the dominant component of the normal, so it cannot vanish.
    axis.point[flat.k] = p2[flat.k] - (centre - flat(p2)) % flat(normal) / normal[flat.k];
}

void Circle3d::operator*=(const Transf3d& transform) {
    axis *= transform;
    radius *= transform;
}

// The part of p - axis.point along the axis drops out of the cross product, so p need not lie on
// the circle or in its plane.
Vector3d Circle3d::tangentAt(const Point3d& p) const {
    const Vector3d tangent = (axis.dir * (p - axis.point)).normalize();
    return radius >= 0 ? tangent : -tangent;
}

// Writes the start, the points at whole multiples of the step strictly between, and the end;
// returns how many. `out` needs room for approx + 2 points: a full circle from 45 degrees with
// approx 4 gives the start, four grid points and the end.
int Circle3d::tessellate(int approx, bool counterClockwise, Point3d start, Point3d end, Point3d* out) const {
    const double size = std::abs(radius);
    throwUnless(size > gEpsAbs, eRadiusMustNotBeZero);
    throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
    throwUnless(out, ePointerIsNull);
    const bool rises = counterClockwise != (radius < 0);
    const double step = (rises ? kTwoPi : -kTwoPi) / approx;
    const double minSpacingSqrd = sqr(std::max(kTwoPi * 0.0001 * size / approx, 100 * gEpsAbs));

    const Transf3d frame(axis), toLocal = frame.invert(true);
    const Point2d from = (toLocal * start).toPoint2d(), to = (toLocal * end).toPoint2d();
    const double startAngle = polarAngle(from);
    // Equal ends take the same angle exactly, so that one of the next two lines turns them into a
    // full circle and rounding cannot leave a tiny arc. Otherwise those lines unwrap the end:
    // rising from 270 to 90 degrees becomes 270 to 450.
    double endAngle = start.isEqual(end) ? startAngle : polarAngle(to);
    if (rises && startAngle >= endAngle) endAngle += kTwoPi;
    if (!rises && endAngle >= startAngle) endAngle -= kTwoPi;

    int count = 0;
    out[count++] = start;
    // The grid is anchored at angle 0 of the frame, not at the start. From 45 degrees with steps
    // of 90 the first grid angle is 90 when rising and 0 when falling.
    double angle = std::trunc(startAngle / step) * step + (rises ? step : 0);
    Point2d gridPoint(size * std::cos(angle), size * std::sin(angle)), lastStored = from;
    for (const Turn turn(step); (rises ? angle < endAngle : angle > endAngle) && count <= approx; angle += step) {
        if (count > 1 || !gridPoint.isEqual(from, minSpacingSqrd)) {
            out[count++] = frame * Point3d(gridPoint);
            lastStored = gridPoint;
        }
        gridPoint = turn(gridPoint);
    }
    // Drops the last grid point if it all but coincides with the end; the count check protects the
    // start.
    if (count > 1 && lastStored.isEqual(to, minSpacingSqrd)) --count;
    out[count++] = end;
    return count;
}

int deviationToApprox(double deviation) {
    constexpr int kFewest = 4, kMost = 128;
    // Written as a negation so that NaN also ends up here.
    if (!(deviation >= gEpsNor)) return kMost;
    if (deviation > 1 - gEpsNor) return kFewest;
    // A chord of one of n equal parts strays from a unit circle by 1 - cos(pi / n), solved here
    // for n. Adding 4 before rounding down to a multiple of 4 keeps the result from falling short:
    // 0.01 needs 22.2, becomes 26.2 and yields 24.
    return static_cast<int>(std::min<double>(kPi / std::acos(1 - deviation) + 4, kMost)) / 4 * 4;
}

double arcToBulge(const Point2d& start, const Point2d& end, const Point2d& through, const Point2d& centre) {
    const Vector2d toStart = start - centre, toThrough = through - centre, toEnd = end - centre;
    // The start and end must differ, as their distance is the divisor. The lower bound of 1 keeps
    // rounding on a half circle from making the root's argument negative.
    const double diameterPerChord = std::max(1.0, (toStart.length() + toEnd.length()) / start.dist(end));
    const double ofShorterArc = diameterPerChord - std::sqrt(sqr(diameterPerChord) - 1);

    // Going counter-clockwise by way of `through` takes more than one full turn just when
    // `through` is not on the counter-clockwise arc. Start 0, through 270 and end 90 degrees add
    // up to 450, so the arc is clockwise with a sweep of 270 and a bulge of about -2.414.
    const bool isClockwise = toStart.angle(toThrough) + toThrough.angle(toEnd) > kTwoPi;
    const double sweep = isClockwise ? kTwoPi - toStart.angle(toEnd) : toStart.angle(toEnd);
    const double bulge = sweep > kPi ? 1 / ofShorterArc : ofShorterArc;
    return isClockwise ? -bulge : bulge;
}

void bulgeToCircle(const Point2d& start, const Point2d& end, double bulge, Point2d& centre, double& radius) {
    if (bulge == 0) {
        centre = Point2d::kNull;
        radius = 0;
        return;
    }
    // For a chord of 2 and bulge 0.5 the radius is 1.25 and the centre lies 0.75 from the chord's
    // midpoint.
    radius = start.dist(end) / 4 * (1 / bulge + bulge);
    centre = (start + end) / 2 + (end - start).perpend() * ((1 / bulge - bulge) / 4);
}

}  // namespace Trivolex
