/*
 * Checks the value types of the geometry library, from vectors and intervals to circles and
 * transforms, against results worked out by hand. Where a rule must hold in general, random points
 * and directions stand in for fixed ones. Tolerances are probed from both sides, with values such
 * as 0.5e-6 and 2e-6 around the default of 1e-6. Bad input is reported in three ways: by a result
 * that is not valid, by a thrown code, or by the shared flag Transf3d::isError, which has to be
 * read before the next transform is made.
 */
#include "support/checks.h"
#include "support/random.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

// Read before main, as a client's own constants would be.
const Point3d kEarlyImage = Transf3d::kLeftView * (Line3d::kZAxis.point + Vector3d::kZDir);
// The order in which source files initialise their globals is unspecified, so the library's
// constants must be ready without code that runs at start-up. A tolerance that was still zero
// would make this false.
const bool kEarlyEmptiness = Interval3d::kNull.isNull() && gEpsAbsSqrd > 0;

TEST(Constants, ServeStaticInitialisers) {
    // The left view takes (x, y, z) to (x, z, -y), so (0, 0, 1) lands on (0, 1, 0).
    EXPECT_THAT(kEarlyImage, IsAt(0, 1, 0));
    EXPECT_TRUE(kEarlyEmptiness);
}

TEST(Vectors, TreatTheNullVectorApart) {
    // A length of 1e-13 counts as null and gives exact zeros, while 2e-12 is still long enough for
    // a direction.
    EXPECT_TRUE(Vector3d(1e-13, 0, 0).normalize().isExactNull());
    EXPECT_THAT(Vector3d(2e-12, 0, 0).normalize(), IsAt(1, 0, 0));
    // Parallel ignores length and sense. The null vector is neither parallel nor perpendicular to
    // anything, not even to itself.
    EXPECT_TRUE(Vector3d::kXDir.isParallel({-3, 0, 0}));
    EXPECT_FALSE(Vector3d::kNull.isParallel(Vector3d::kNull));
    EXPECT_FALSE(Vector3d::kXDir.isPerpend(Vector3d::kNull));
    EXPECT_EQ(Vector3d::kXDir.angle(Vector3d::kNull), 0);
    EXPECT_FALSE(Point3d(1, 1, NAN).isValid());
    EXPECT_FALSE(Point3d(1e30, 0, 0).isValid());
}

TEST(Vectors, AnglesGoRoundCounterClockwise) {
    for (int eighth = 0; eighth < 8; ++eighth) {
        const double angle = eighth * kPi / 4;
        const Vector2d turned = 3 * Vector2d(std::cos(angle), std::sin(angle));
        EXPECT_NEAR(Vector2d::kXDir.angle(turned), angle, 1e-12);
        // Without a normal to look along, the angle in space cannot exceed 180 degrees: 225 in the
        // plane becomes 135 here.
        EXPECT_NEAR(Vector3d::kXDir.angle(turned), std::min(angle, kTwoPi - angle), 1e-12);
    }
    EXPECT_EQ(Point2d(2, 0).angle({0, -1}), 1.5 * kPi);
    EXPECT_EQ(Point2d(2, 0).angle({1, -1}), 1.75 * kPi);
    // Near a half turn an arc cosine would fail: the cosine differs from -1 by only 5e-25, which a
    // double cannot hold.
    EXPECT_NEAR(Vector2d::kXDir.angle({-1, 1e-12}), kPi - 1e-12, 1e-15);
    EXPECT_NEAR(Vector2d::kXDir.angle({-1, -1e-12}), kPi + 1e-12, 1e-15);
}

TEST(Vectors, ProjectionAxesKeepOrientation) {
    EXPECT_THAT(Vector3d::kZDir.perpend(), IsAt(1, 0, 0));
    EXPECT_THAT(Vector3d::kXDir.perpend(), IsAt(0, 1, 0));
    // Size decides and not sign, and on a tie the first axis wins.
    EXPECT_EQ(Vector3d(1, -1, 1).dominantDirection(), 0);
    EXPECT_EQ(Vector3d(0, -1, 1).dominantDirection(), 1);
    forEachSeed(50, [](Random& random) {
        const Vector3d u = random.direction(), v = random.direction();
        int i, j;
        (u * v).orthoPlane(i, j);
        // This is the cross product of u and v as seen in the chosen axes. It is positive when
        // they still turn counter-clockwise, so a polygon projected this way keeps its sense.
        EXPECT_GT(u[i] * v[j] - u[j] * v[i], 0);
    });
}

// Needed because references to one type are used as references to the other. It does not prove
// that the members come in the same order, which the test below samples.
template <class Ours, class Hosts>
constexpr bool kSharesLayout =
    sizeof(Ours) == sizeof(Hosts) && std::is_standard_layout_v<Ours>&& std::is_trivially_copyable_v<Ours> &&
    alignof(Ours) == alignof(Hosts);
static_assert(kSharesLayout<Point2d, HmGePoint2d> && kSharesLayout<Vector2d, HmGeVector2d> &&
              kSharesLayout<Point3d, HmGePoint3d> && kSharesLayout<Vector3d, HmGeVector3d> &&
              kSharesLayout<Transf3d, HmGeMatrix3d>);

TEST(Points, ShareTheirMemoryWithTheHostsTypes) {
    Point3d point(1, 2, 3);
    HmGePoint3d& host = point;
    // Written through the host's type and read back through ours: both name the same memory.
    host.z = 7;
    EXPECT_EQ(&Point3d::cast(host), &point);
    EXPECT_THAT(Point3d(host), IsAt(1, 2, 7));

    const Transf3d shift = Transf3d::translation({4, 5, 6});
    // The shift stands in the fourth column, so row 1 holds its y.
    EXPECT_EQ(static_cast<const HmGeMatrix3d&>(shift).entry[1][3], 5);
    EXPECT_EQ(Vector2d(HmGeVector2d{1, 2}).y, 2);
    EXPECT_EQ(Point2d(HmGePoint2d{1, 2}).y, 2);
    EXPECT_EQ(Vector3d(HmGeVector3d{1, 2, 3}).toVector2d().y, 2);
}

TEST(Points, SegmentsAndLinesMeet) {
    // Lying on one line is not enough, but a shared end point is. A gap of 2e-6 is beyond the
    // tolerance and keeps segments apart.
    EXPECT_FALSE(doIntersect({0, 0}, {1, 0}, {2, 0}, {3, 0}));
    EXPECT_TRUE(doIntersect({0, 0}, {1, 0}, {1, 0}, {1, 1}));
    EXPECT_TRUE(doIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    EXPECT_FALSE(doIntersect({0, 0}, {2, 0}, {1, 2e-6}, {1, 1}));

    bool ok = false;
    // Each line is given as a point and a direction. The second one goes from (4, 3) two steps
    // back along (1, 1) to reach the height 1 at x = 2.
    EXPECT_THAT(intersect({1, 1}, {2, 0}, {4, 3}, {1, 1}, ok), IsAt(Point2d(2, 1)));
    EXPECT_TRUE(ok);
    intersect({1, 1}, {2, 0}, {4, 3}, {1, 0}, ok);
    EXPECT_FALSE(ok);
    EXPECT_THAT(projectOnLine({3, 5}, {0, 1}, {2, 0}), IsAt(Point2d(3, 1)));
    EXPECT_THROWS_CODE(eBadInput, projectOnLine({3, 5}, {0, 1}, {0, 0}));
}

TEST(Intervals, AreClosedAndMayBeEmpty) {
    Interval3d box;
    // The empty box lies in every box but overlaps none, and the first point added makes it a real
    // one.
    EXPECT_TRUE(box <= Interval3d(Point3d::kNull));
    EXPECT_FALSE(box & Interval3d(Point3d::kNull, 5.0));
    EXPECT_EQ(box.toInterval2d(0).lo.x, kMinReal);
    box += Point3d(1, 2, 3);
    EXPECT_FALSE(box.isNull());
    EXPECT_FALSE(box <= Interval3d::kNull);

    // The ends may be given in either order, so this is 0 to 1. As intervals are closed, it
    // overlaps 1 to 2 at the single value 1.
    Interval1d low(1, 0);
    EXPECT_TRUE(low & Interval1d(1, 2));
    EXPECT_EQ((low * Interval1d(2, 3)).length(), 1);  // the gap
    // Unlike the product above, which still tells the gap between 1 and 2, this form makes a
    // disjoint result null.
    low *= Interval1d(2, 3);
    EXPECT_TRUE(low.isNull());

    // The middle is -1.5, which is rounded towards zero.
    EXPECT_EQ(IntInterval1d(-4, 1).mid(), -1);
    EXPECT_TRUE((IntInterval1d(0, 1) * IntInterval1d(2, 3)).isNull());
    // A null interval runs from the largest int down to the smallest, so any point added replaces
    // both ends.
    EXPECT_EQ(IntInterval3d::kNull.lo.z, 2147483647);
    EXPECT_EQ(IntInterval2d::kNull.hi.y, -2147483647 - 1);
    EXPECT_TRUE(IntInterval2d(IntPoint2d(1, 1)) <= Interval2d(Point2d(1, 1), 0.5));
}

TEST(Intervals, MeetRaysAndPlanes) {
    const Interval3d cube(Point3d::kNull, Point3d(1, 1, 1));
    // The line counts as a ray from its point. It leaves through z = 0 after a quarter of its
    // direction, at x = 0.75, and the result is the box around that piece.
    const Interval3d piece = cube * lineAlong({0.5, 0.5, 0.5}, {1, 0, -2});
    EXPECT_THAT(piece.lo, IsAt(0.5, 0.5, 0));
    EXPECT_THAT(piece.hi, IsAt(0.75, 0.5, 0.5));
    // The ray starts beyond the cube and leads away from it; an endless line would have hit.
    EXPECT_TRUE((cube * lineAlong({2, 0.5, 0.5}, {1, 0, 0})).isNull());
    // Half a tolerance above the top still touches, two tolerances do not, whichever way the
    // normal points.
    EXPECT_TRUE(cube.intersectsPlane(planeThrough({0, 0, 1 + 0.5e-6}, Vector3d::kZDir)));
    EXPECT_FALSE(cube.intersectsPlane(planeThrough({0, 0, 1 + 2e-6}, -Vector3d::kZDir)));
}

TEST(LinesAndPlanes, MeetWhereTheyShould) {
    forEachSeed(50, [](Random& random) {
        const Point3d common = random.point(-5, 5);
        const Vector3d u = random.direction(), v = random.direction();
        // Both lines pass through the common point but start elsewhere and differ in length, so
        // the crossing cannot come from the start points.
        const Line3d first(common + u * 2, u * 3), second(common - v, v);
        Point3d crossing;
        ASSERT_TRUE(first.intersect(second, crossing));
        EXPECT_THAT(crossing, IsAt(common));
        // Moved along the common perpendicular, the second line passes the first without meeting
        // it.
        EXPECT_FALSE(first.intersect(Line3d(second.point + u * v, v), crossing));
        EXPECT_THAT(Plane(common, v) * first, IsAt(common));

        const Line3d hinge = Plane(common, u) * Plane(common, v);
        // The line runs along the cross product of the normals in the order of the factors. With
        // true, a line of opposite sense does not count as the same.
        EXPECT_TRUE(hinge.isCoincident(Line3d(common, u * v), true));
        EXPECT_FALSE(hinge.isCoincident(Line3d(common, v * u), true));
        EXPECT_FALSE((Plane(common, u) * Plane(common + u, -u)).isValid());
    });
}

TEST(LinesAndPlanes, PlanesFitPoints) {
    Point3d square[] = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    // A plane holds the points whose product with the normal plus the second number is zero, hence
    // -5 for the height 5. For this square fromPoints gives the opposite normal.
    EXPECT_TRUE(Plane(square, 4).isEqual({Vector3d::kZDir, -5}));
    EXPECT_TRUE(Plane::fromPoints(square, 4, true).isEqual({-Vector3d::kZDir, 5}));
    // A corner lifted by 1e-5 is beyond the tolerance: with true that makes the plane invalid,
    // with false one is still fitted.
    square[3].z += 1e-5;
    EXPECT_FALSE(Plane::fromPoints(square, 4, true).isValid());
    EXPECT_TRUE(Plane::fromPoints(square, 4, false).isValid());

    const Point3d collinear[] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}};
    EXPECT_FALSE(Plane(collinear, 3).isValid());
    EXPECT_FALSE(Plane::fromPoints(collinear, 3, false).isValid());
    EXPECT_FALSE(Plane::fromPoints(nullptr, 3, false).isValid());
}

TEST(Circles, AreFoundFromChordsAndCorners) {
    const Point3d a(0, 0, 0), b(2, 0, 0);
    EXPECT_THAT(Circle3d(a, b, Vector3d::kZDir, 1, false).axis.point, IsAt(1, 0, 0));
    // The centre lies off the middle of the chord by the root of 2 - 1, which is 1. With a radius
    // of 1 it falls on the chord itself.
    EXPECT_THAT(Circle3d(a, b, Vector3d::kZDir, -std::sqrt(2), true).axis.point, IsAt(1, 1, 0));
    EXPECT_THROWS_CODE(eRadiusTooSmall, Circle3d(a, b, Vector3d::kZDir, 0.99, true));
    // The radius is judged before the normal, so a bad radius hides the null normal that the next
    // line reports.
    EXPECT_THROWS_CODE(eRadiusMustNotBeZero, Circle3d(a, b, Vector3d::kNull, 5e-7, true));
    EXPECT_THROWS_CODE(eNullNormalVector, Circle3d(a, b, Vector3d::kNull, 1, true));

    const Transf3d t = awkwardMotion();
    const Circle3d fillet(t * a, t * b, t * Point3d(2, 3, 0), 0.5);
    // A radius of 0.5 in the right angle at (2, 0, 0) puts the centre 0.5 away from both legs.
    EXPECT_TRUE(fillet.isEqual({t * lineAlong({1.5, 0.5, 0}, Vector3d::kZDir), 0.5}));
    EXPECT_THROWS_CODE(eRadiusMustBePositive, Circle3d(a, b, Point3d(2, 3, 0), 0.0));
    EXPECT_THROWS_CODE(ePointsAreColinearOrCoincident, Circle3d(a, b, Point3d(3, 0, 0), 1.0));
    // Legs whose turn is just long enough to give a normal, but too short for the moved legs to meet.
    const Vector3d leg1(9.3e-7, -9.3e-7, 0), leg2(0, 9.3e-7, -9.3e-7);
    EXPECT_THROWS_CODE(eCannotCreateTouchingCircle, Circle3d(a, a + leg1, a + leg1 + leg2, 1.0));
}

TEST(Circles, TessellateOnAFixedGrid) {
    const auto at = [](double degrees, double radius = 1) {
        return Point3d(std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad), 0) * radius;
    };
    // With an approximation of 4 the inner points sit at multiples of 90 degrees, wherever the arc
    // starts. One that nearly coincides with an end is left out, as for 89.999 to 270.001. Ends
    // 1e-9 degrees apart mean a full turn, ends 0.001 apart a short arc. A negative radius
    // reverses the sense.
    const struct {
        const char* name;
        double radius;
        bool counterClockwise;
        Point3d start, end;
        std::vector<double> between;
    } cases[] = {
        {"full", 1, true, at(0), at(0), {90, 180, 270}},
        {"full, off the grid", 1, true, at(10), at(10), {90, 180, 270, 0}},
        {"full, closed up to rounding", 1, true, at(10), at(10 + 1e-9), {90, 180, 270, 0}},
        {"clockwise", 1, false, at(100), at(200), {90, 0, 270}},
        {"negative radius", -1, true, at(100), at(200), {90, 0, 270}},
        {"ends just off the grid", 1, true, at(89.999), at(270.001), {180}},
        {"shorter than the spacing", 1, true, at(10), at(10.001), {}},
        {"start off the circle", 1, false, at(0, 2), at(0, 2), {0, 270, 180, 90}},
    };
    for (const auto& [name, radius, counterClockwise, start, end, between] : cases) {
        SCOPED_TRACE(name);
        // Room for both ends and the four grid points, which a full turn off the grid uses up.
        std::vector<Point3d> points(4 + 2);
        points.resize(Circle3d(Line3d::kZAxis, radius).tessellate(4, counterClockwise, start, end, points.data()));
        ASSERT_EQ(points.size(), between.size() + 2);
        // The ends must be handed through unchanged, even when they are not on the circle, so that
        // neighbouring edges join exactly.
        EXPECT_EQ(points.front().dist(start) + points.back().dist(end), 0);
        for (std::size_t i = 0; i < between.size(); ++i) EXPECT_THAT(points[i + 1], IsAt(at(between[i])));
    }
    // Arguments are checked before anything is stored, so the null buffer is never touched. The
    // zero radius is reported before the low approximation.
    EXPECT_THROWS_CODE(eRadiusMustNotBeZero, Circle3d().tessellate(3, true, at(0), at(0), nullptr));
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour,
                       Circle3d(Line3d::kZAxis, 1).tessellate(3, true, at(0), at(0), nullptr));
}

TEST(Circles, ConvertToAndFromBulges) {
    for (const double sweep : {kHalfPi, -kHalfPi, 3 * kHalfPi, -3 * kHalfPi, 1.0}) {
        const auto at = [](double angle) { return Point2d(5 + 2 * std::cos(1 + angle), 2 * std::sin(1 + angle)); };
        // The third point, a third of the way along, tells the arc from the one that completes the
        // circle. A bulge is the tangent of a quarter of the sweep, negative for clockwise arcs.
        const double bulge = arcToBulge(at(0), at(sweep), at(sweep / 3), {5, 0});
        EXPECT_NEAR(bulge, std::tan(sweep / 4), 1e-12);
        Point2d centre;
        double radius;
        bulgeToCircle(at(0), at(sweep), bulge, centre, radius);
        EXPECT_THAT(centre, IsAt(Point2d(5, 0)));
        // The sign of the radius carries the sense of the arc.
        EXPECT_NEAR(radius, std::copysign(2, sweep), 1e-12);
    }
    // With 24 chords the deviation is 1 - cos(7.5 degrees) = 0.0086 of the radius, within 0.01.
    // The finest answer is 128, given for zero as well.
    for (const auto& [deviation, approx] :
         {std::pair{0.0, 128}, {1, 4}, {0.01, 24}, {0.001, 72}, {0.1, 8}, {0.5, 4}, {0.0001, 128}})
        EXPECT_EQ(deviationToApprox(deviation), approx);
}

TEST(Transforms, MapPointsAsTheirNamesSay) {
    const Plane floor = planeThrough({0, 0, 1}, Vector3d::kZDir);
    const Point3d o = Point3d::kNull;
    // Each image is that of (1, 2, 3). The projection on the floor goes back twice along (1, 0, 1)
    // to z = 1, hence (-1, 2, 1). In the perspective from z = 6 the point is halfway to the eye,
    // so x and y double.
    const std::pair<Transf3d, Point3d> cases[] = {
        {Transf3d::rotation(lineAlong({1, 0, 0}, {0, 0, 2}), kHalfPi), {-1, 0, 3}},
        {Transf3d::scaling({1, 1, 1}, {2, 3, -1}), {1, 4, -1}},
        {Transf3d::stretching(lineAlong({0, 1, 0}, {0, 4, 0})), {1, 5, 3}},
        {Transf3d::mirroring(floor), {1, 2, -1}},
        {Transf3d::projectOn(floor, {1, 0, 1}), {-1, 2, 1}},
        {Transf3d::align(o, Point3d(2, 0, 0), Point3d(1, 1, 0), Point3d(0, 0, 1), Point3d(0, 5, 1), Point3d(0, 0, 9)),
         {3, 1, 3}},
        {Transf3d::align(o, Vector3d::kXDir, o, -Vector3d::kXDir), {-1, 2, -3}},
        {Transf3d::kFrontView, {2, 3, 1}},
        {Transf3d::kBackView, {-2, 3, -1}},
        {Transf3d::kRightView, {-1, 3, 2}},
        {Transf3d::kLeftView, {1, 3, -2}},
        {Transf3d::kTopView, {1, 2, 3}},
        {Transf3d::kBottomView, {-1, 2, -3}},
        {Transf3d::kIsometricView, {1 / std::sqrt(2), 3 / std::sqrt(6), 6 / std::sqrt(3)}},
        {Transf3d(Transf3d::ePerspective, {0, 0, 6}, o, Vector3d::kYDir), {2, 4, 6}},
    };
    for (const auto& [transform, image] : cases) EXPECT_THAT(transform.project({1, 2, 3}), IsAt(image));
    EXPECT_NEAR(Transf3d::kDimetricView(1, 2), 0.9428090415820635, 1e-15);
}

TEST(Transforms, Invert) {
    const Point3d p(1, 2, 3);
    const Transf3d view =
        Transf3d(Transf3d::ePerspective, {9, 8, 7}, {1, 0, 0}, Vector3d::kNull) * Transf3d::scaling(p, {1, 2, 3});
    EXPECT_THAT(view.invert(false).project(view.project(p)), IsAt(p));
    EXPECT_THAT(awkwardMotion().invert(true) * (awkwardMotion() * p), IsAt(p));
    // A scaling by zero has no inverse, and the identity is returned in its place.
    EXPECT_TRUE(Transf3d::scaling(p, 0).invert(false).isIdentity());
}

TEST(Transforms, KnowTheirKind) {
    const auto scaled = [](Vector3d factors) { return Transf3d::scaling(Point3d::kNull, factors); };
    // Scaling is equal when the factors agree in size; a negative one only makes a mirror.
    EXPECT_TRUE((awkwardMotion() * scaled({2, -2, 2})).isEqualScalingOrthogonal());
    EXPECT_TRUE(scaled({2, -2, 2}).isMirror());
    EXPECT_FALSE(scaled({1, 1, 3}).isEqualScalingOrthogonal());
    EXPECT_FALSE(scaled({1, 1, 0}).isValid());
    // The vector names the one axis whose factor differs, with that factor as its length. Three
    // different factors have no such axis and give null.
    EXPECT_THAT(scaled({1, 1, 3}).stretchVector(), IsAt(0, 0, 3));
    EXPECT_THAT(scaled({2, 1, 1}).stretchVector(), IsAt(2, 0, 0));
    EXPECT_THAT(scaled({1, 2, 3}).stretchVector(), IsAt(0, 0, 0));
}

TEST(Transforms, ReportDegenerateInput) {
    const Point3d p(1, 2, 3);
    const Vector3d x = Vector3d::kXDir, z = Vector3d::kZDir;
    // The flag is read after the transform is made, since && evaluates its left side first. The
    // valid transform on the next line must clear it again.
    EXPECT_TRUE(Transf3d(p, x, x * 2).isIdentity() && Transf3d::isError);
    EXPECT_TRUE(Transf3d(p, x, z).isValid() && !Transf3d::isError);
    EXPECT_TRUE(Transf3d(Line3d(p, Vector3d::kNull)).origin().isEqual(p) && Transf3d::isError);
    // The direction lies in the plane and can never reach it, so the point drops straight down
    // instead.
    EXPECT_TRUE((Transf3d::projectOn({z, 0}, x) * p).isEqual({1, 2, 0}) && Transf3d::isError);
    EXPECT_TRUE(Transf3d(Transf3d::ePerspective, {0, 0, 3}, Point3d::kNull, z).project(p).isEqual(p) &&
                Transf3d::isError);
    // These cases throw instead of setting the flag, and the code tells whether the source or the
    // destination is degenerate.
    EXPECT_THROWS_CODE(eViewPointCoincidesWithTargetPoint, Transf3d(Transf3d::eParallel, p, p, z));
    EXPECT_THROWS_CODE(eSourceArgumentsAreColinearOrCoincident, Transf3d::align(p, x, x, p, x, x));
    EXPECT_THROWS_CODE(eDestinationArgumentsAreColinearOrCoincident, Transf3d::align(p, x, z, p, x, x));
}

}  // namespace
}  // namespace Trivolex
