/*
 * Checks tori, pipes, elbows and reducers against volumes computed by hand for their faceted
 * shapes, not for the ideal round ones. Solids that turn about an axis use the sine of the step
 * angle, pipes use the area of a regular polygon, and the reducer uses the prismatoid formula.
 * Counts of faces and vertices then show how the facets are joined, for instance whether a ring
 * has shrunk to a single apex. Bad calls often carry several faults at once, which fixes the order
 * of the checks.
 */
#include "construction/profiles.h"

namespace Trivolex {
namespace {

/// What a polygon through points of the tube's section, from one angle to another, fills in `around` steps.
double sheetVolume(double major, double minor, double from, double to, int around, int bands) {
    std::vector<Point3d> points;
    for (int j = 0; j <= bands; ++j) {
        const double angle = std::lerp(from, to, static_cast<double>(j) / bands);
        points.push_back({major + minor * std::cos(angle), minor * std::sin(angle), 0});
    }
    // The outline closes itself with a chord from the last point to the first. Where both ends lie
    // on the axis, that chord runs along it and adds no surface. The absolute value serves
    // sections left of the axis, as for a major radius of -0.5.
    return around * std::sin(kTwoPi / around) *
           Outline(points).integral([](const Point3d& p) { return std::abs(p.x); });
}

TEST(Torus, EveryKindInAnyPlacement) {
    // Seven bands around a ring have 7 * 8 = 56 vertices. Where the section ends on the axis, six
    // rings and two apexes remain, 6 * 8 + 2 = 50. The faces number 56 either way, because the
    // bands at an apex consist of triangles.
    const struct {
        double major, minor, volume;
        int vertices;
    } kinds[] = {
        {3, -1, sheetVolume(3, 1, kHalfPi, kHalfPi + kTwoPi, 8, 7), 56},
        {-3, 1, sheetVolume(3, 1, kHalfPi, kHalfPi + kTwoPi, 8, 7), 56},
        {0.5, 1, sheetVolume(0.5, 1, -kTwoPi / 3, kTwoPi / 3, 8, 7), 50},
        {0, 1, sheetVolume(0, 1, -kHalfPi, kHalfPi, 8, 7), 50},
        {-0.5, 1, sheetVolume(0.5, 1, kTwoPi / 3, 2 * kTwoPi / 3, 8, 7), 50},
    };
    forEachSeed(4, [&](Random& random) {
        const Vector3d direction = random.direction() * 3;
        const Line3d axis(random.point(-9, 9), direction);
        for (const auto& [major, minor, volume, vertices] : kinds) {
            SCOPED_TRACE(major);
            const Body body = Body::torus(axis, major, minor, 8, 7);
            expectSolid(body, volume);
            EXPECT_EQ(body.vertexCount(), vertices);
            EXPECT_EQ(body.faceCount(), 56);
            EXPECT_TRUE(isSmoothJustWithinSurfaces(body));
        }
    });
}

TEST(Torus, TheHornKeepsTwoApexes) {
    // The section touches the axis in one point, where it both starts and ends. Five rings of 8
    // and two apexes make 42 vertices, so the apexes stay separate although they coincide.
    const Body horn = Body::torus_extension(Line3d::kZAxis, -1 - gEpsAbs / 2, 1, 8, 6);
    EXPECT_THAT(horn, IsClosedWithVolume(sheetVolume(1, 1, -kPi, kPi, 8, 6)));
    EXPECT_EQ(horn.vertexCount(), 42);
}

TEST(Torus, BothFormsRejectBadInput) {
    for (const auto make : {Body::torus, Body::torus_extension}) {
        // The null axis and the zero radius are wrong as well: the approximation is checked first,
        // then the axis, then the radius.
        EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, make(Line3d::kNull, 1, 0, 8, 3));
        EXPECT_THROWS_CODE(eBadAxis, make(Line3d::kNull, 1, 0, 8, 8));
        EXPECT_THROWS_CODE(eRadiusMustBePositive, make(Line3d::kZAxis, 1, -gEpsAbs, 8, 8));
    }
}

TEST(Pipe, IsTheDifferenceOfTwoCones) {
    forEachSeed(4, [](Random& random) {
        const Transf3d motion = random.motion(9);
        const Line3d axis = motion * lineAlong({0, 0, 0}, {0, 0, 3});
        const double unit = polygonArea(1, 8);
        const Body pipe = Body::pipe(axis, 2, 1, 8);
        // The rings measure (4 - 1) * unit over a length of 3. The 18 faces are 8 outside, 8
        // inside and 2 ends.
        expectSolid(pipe, 9 * unit);
        EXPECT_EQ(pipe.faceCount(), 18);
        EXPECT_TRUE(isSmoothJustWithinSurfaces(pipe));
        // A cone frustum of height 3 holds R * R + R * r + r * r units: 9 + 6 + 4 = 19 outside and
        // 4 + 2 + 1 = 7 inside.
        expectSolid(Body::pipeConic(axis, 3, 2, 2, 1, 8), (19 - 7) * unit);
        // The vector is the normal of the end planes. It leans from the axis by an angle of cosine
        // 4 / 5, which shortens the height between the ends by that factor.
        expectSolid(Body::pipe(axis, motion * Vector3d(3, 0, 4), 2, 1, 8), 0.8 * 9 * unit);
    });
    EXPECT_THROWS_CODE(eRadiusMustBePositive, Body::pipe(Line3d::kNull, 1, 0, 8));
    // The radii are equal at just one end, and that is enough to be refused.
    EXPECT_THROWS_CODE(eInnerRadiusMustBeSmallerThanOuterRadius, Body::pipeConic(Line3d::kNull, 2, 1, 1, 1, 8));
    EXPECT_THROWS_CODE(eBadAxis, Body::pipe(Line3d::kNull, 2, 1, 8));
}

TEST(Elbow, BendsAndNarrows) {
    forEachSeed(4, [](Random& random) {
        const Transf3d motion = random.motion(9);
        const auto elbow = [&](double endRadius) {
            return Body::reducingElbow(motion.origin(), motion * Point3d(5, 0, 0), motion * Point3d(0, 0, 5), 2,
                                       endRadius, 8, 12);
        };
        // Eight steps to a full turn leave two of kPi / 4 for this quarter, with the section's
        // centre 5 from the axis. Three sections of 12 corners give the 36 vertices below.
        const double perArea = 5 * 2 * std::sin(kPi / 4);
        expectSolid(elbow(2), perArea * polygonArea(2, 12));
        const Body narrowing = elbow(1);
        // A radius falling evenly from 2 to 1 has a mean square of (4 + 2 + 1) / 3 = 2.33, between
        // 1.4 * 1.4 = 1.96 and 1.6 * 1.6 = 2.56.
        expectSolid(narrowing, perArea * polygonArea(1.4, 12), perArea * polygonArea(1.6, 12));
        EXPECT_TRUE(isSmoothJustWithinSurfaces(narrowing));
        EXPECT_EQ(narrowing.vertexCount(), 36);
    });

    const auto make = [](const Point3d& end, double radius, int approx) {
        Body::reducingElbow({0, 0, 0}, {1, 0, 0}, end, 0.5, radius, approx, 8);
    };
    EXPECT_THROWS_CODE(eRadiusMustBePositive, make({0, 2, 0}, 0, 3));
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, make({0, 2, 0}, 1, 3));
    EXPECT_THROWS_CODE(eEndCentersMustHaveEqualDistance, make({0, 1 + 3 * gEpsAbs, 0}, 2, 8));
    EXPECT_THROWS_CODE(eMajorRadiusMustBeGreaterThanMinorRadius, make({0, 1, 0}, 1, 8));
    EXPECT_THROWS_CODE(eDestinationArgumentsAreColinearOrCoincident, make({-1, 0, 0}, 0.5, 8));
}

TEST(Reducer, JoinsARectangleToACircle) {
    // The normal points sideways here and at random below, yet the expected volume is that of a
    // level top: the centre and the radius are what counts.
    const Circle3d top(lineAlong({3, 2, 4}, {1, 0, 0}), 1);
    const Body body = Body::rectangleToCircleReducer({0, 0, 1}, {4, 2}, top, 5);
    // A prismatoid, whose middle section is half the sum of its ends. Sliding the top sideways keeps that section's
    // area.
    const auto volume = [](int segments) {
        // The mixed term is the rectangle's perimeter times the radius 1. It is exact because the
        // disc has a corner in each of the four side directions, which needs a multiple of four
        // segments. The volume comes to 14 + disc.
        const double disc = polygonArea(1, segments), middle = (8 + disc + 2 * (4 + 2)) / 4;
        return 3 * (8 + 4 * middle + disc) / 6;
    };
    expectSolid(body, volume(8));
    // One triangle for each of the 8 chords, one for each side of the rectangle, and the two ends.
    EXPECT_EQ(body.faceCount(), 14);
    for (const Face* face : facesOf(body)) EXPECT_EQ(face->surface() != nullptr, face->edgeCount() == 3);
    forEachSeed(8, [&](Random& random) {
        // Each number is drawn in a declarator of its own, because C++ leaves the order in which
        // function arguments are evaluated open.
        const double shiftZ = random.between(-9, 9), shiftY = random.between(-9, 9), shiftX = random.between(-9, 9);
        const Vector3d shift(shiftX, shiftY, shiftZ);
        // The count is rounded up to a multiple of four: 4 stays 4, while 5 becomes 8.
        const int approx = random.integer(4, 16), segments = (approx + 3) / 4 * 4;
        const Vector3d normal = random.direction();
        const double y = random.between(-1, 3), x = random.between(-1, 5);
        const Circle3d slid(lineAlong(Point3d(x, y, 4) + shift, normal), 1);
        const Body placed = Body::rectangleToCircleReducer(Point3d(0, 0, 1) + shift, {4, 2}, slid, approx);
        expectSolid(placed, volume(segments));
        EXPECT_EQ(placed.faceCount(), segments + 6);
    });

    EXPECT_THROWS_CODE(eBaseSizesMustBePositive, Body::rectangleToCircleReducer({0, 0, 4}, {1, 0}, {}, 3));
    EXPECT_THROWS_CODE(eRadiusMustBePositive, Body::rectangleToCircleReducer({0, 0, 4}, {1, 1}, {}, 3));
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, Body::rectangleToCircleReducer({0, 0, 4}, {1, 1}, top, 3));
    // The top is at the height of the base, so level does not count as above.
    EXPECT_THROWS_CODE(eTopCircleMustLieAboveBaseRectangle, Body::rectangleToCircleReducer({0, 0, 4}, {1, 1}, top, 4));
}

}  // namespace
}  // namespace Trivolex
