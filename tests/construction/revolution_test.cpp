/*
 * Turns flat outlines into solids about an axis and compares each with a volume worked out from
 * the outline. The solids consist of straight steps, so the expected volume is the outline's
 * moment about the axis times the summed sines of the step angles. The endpoint tests know their
 * steps beforehand, while the axis tests read them off the finished body through sinesOfSteps.
 * Seeded motions place the same shapes anywhere in space, and the rejection tests also pin which
 * error wins when several apply.
 */
#include "construction/profiles.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// The axis is not passed on its own: it runs from the outline's first point to its last.
Body aboutEnds(Outline outline, double angle, int approx = 12) {
    return Body::endpointRevolution(outline.points.data(), outline.data.data(), outline.count(), outline.normal, angle,
                                    approx);
}

Body aboutAxis(Outline outline, const Line3d& axis, double angle, int approx = 12, double scale = 1) {
    return Body::axisRevolution(outline.points.data(), outline.data.data(), outline.count(), outline.normal, axis,
                                angle, approx, outline.points[0], scale, 0);
}

/// A step of a revolution fills the sine of its angle times this.
double momentAbout(Outline& outline, const Line3d& axis) {
    // A point at distance r and its image after a turn by t span, with the axis, a triangle of
    // area r * r * sin(t) / 2. Its derivative by r is r * sin(t), hence the distance as weight.
    return outline.integral([&](const Point3d& point) { return axis.dist(point); });
}

/// From the origin to (9, 0, 0), with a flat end, a cylinder, a fillet, a cone, something smooth and a ball.
Outline spindle(double side) {
    return {{{0, 0, 0}, {0, 3 * side, 0}, {3, 3 * side, 0}, {5, side, 0}, {8, side, 0}, {9, 0, 0}},
            {nullptr, nullptr, fillet(1), unspecified(), arcAbout({8, 0, 0}, {0, 0, -side}, 1)}};
}

TEST(EndpointRevolution, AnyAngleInAnyPlacement) {
    // With approx 12 the steps are angle * 12 / kTwoPi, rounded up: 5 gives 9.55 and so 10 steps,
    // and 0.01 still gets one.
    const std::pair<double, int> anglesAndSteps[] = {{0.01, 1}, {kHalfPi, 3}, {kPi, 6}, {5, 10}, {kTwoPi, 12}};
    forEachSeed(6, [&](Random& random) {
        const Transf3d motion = random.motion(20);
        const Outline triangle({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}}), barrel({{0, 0, 0}, {4, 0, 0}}, {bulge(0.6, 64)});
        for (const Outline& flat : {spindle(1), spindle(-1), triangle, barrel}) {
            Outline outline = flat.moved(motion);
            for (const auto& [angle, steps] : anglesAndSteps) {
                SCOPED_TRACE(angle);
                const Body body = aboutEnds(outline, angle);
                expectSolid(body, steps * std::sin(angle / steps) * momentAbout(outline, motion * Line3d::kXAxis));
                EXPECT_TRUE(isSmoothJustWithinSurfaces(body));
            }
        }
    });
}

TEST(EndpointRevolution, NamesTheSurfaceOfEachEdge) {
    // Half a tolerance short of a full turn must close like a full one. Otherwise the spoke below
    // would border a cut face instead of being a bridge within the flat end.
    const Body body = aboutEnds(spindle(1), kTwoPi - gEpsNor / 2);
    EXPECT_THAT(surfaceTypes(body), ElementsAre(Surface::kCylinder, Surface::kTorus, Surface::kCone,
                                                Surface::kUnspecified, Surface::kSphere));
    const Edge* spoke = findEdge(body, {0, 0, 0}, {0, 3, 0});
    EXPECT_TRUE(spoke->isBridge() && !spoke->isApprox());
}

TEST(EndpointRevolution, RejectsBadInput) {
    const std::vector<Point3d> roof{{0, 0, 0}, {1, 1, 0}, {3, 0, 0}};
    // The angle is wrong here too, so the approximation is checked first.
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, aboutEnds(roof, 0, 3));
    // A negative angle gets the same code as zero, whereas axisRevolution accepts one.
    EXPECT_THROWS_CODE(eAngleMustNotBeZero, aboutEnds(roof, -1));
    EXPECT_THROWS_CODE(eProfilePolygonPointerIsNull, Body::endpointRevolution(nullptr, nullptr, 3, {0, 0, 1}, 1, 8));
    EXPECT_THROWS_CODE(eBadAxis, aboutEnds({{{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {1e-7, 0, 0}}}, 1));
    EXPECT_THROWS_CODE(eFirstAndLastVertexInEndpointRevolutionMustNotBeFilleted,
                       aboutEnds({roof, {fillet(0.1), nullptr, bulge(1)}}, 1));
    EXPECT_THROWS_CODE(eArcBetweenLastAndFirstVertexNotAllowedForEndpointRevolution,
                       aboutEnds({roof, {nullptr, nullptr, bulge(1)}}, 1));
    EXPECT_THROWS_CODE(eAxisOfRevolutionMustLieInPolygonPlane, aboutEnds({{{0, 0, 0}, {1, 1, 0}, {0, 0, 1}}}, 1));
    // The corner at (4, 0, 0) lies on the line of the axis without being one of its ends.
    EXPECT_THROWS_CODE(eAxisOfRevolutionIntersectsPolygon,
                       aboutEnds({{{0, 0, 0}, {1, 1, 0}, {4, 0, 0}, {3, 0, 0}}}, 1));
}

/// The sum of the sines of the steps in which the point has gone round the axis.
double sinesOfSteps(const Body& body, const Point3d& point, const Line3d& axis, double angle) {
    const Point3d centre = axis.project(point);
    // The sign of the angle goes into y, so that the angles below grow in the direction of the
    // turn, even a negative one.
    const Vector3d x = (point - centre).normalize(), y = axis.dir.normalize() * x * std::copysign(1.0, angle);
    // The end closes the last step of a full turn, whose last vertices are the first ones again.
    // In a partial turn it occurs twice and adds sin(0): vertices at 0, 0.5 and 1 give 0, 0.5, 1,
    // 1 and the sum 2 * sin(0.5).
    std::vector<double> angles{std::abs(angle)};
    // The 1e-12 lifts a start vertex that rounding put just below zero past the wrap. Without it
    // that vertex would sort as nearly kTwoPi.
    for (const Vertex* vertex : verticesOf(body))
        if (const Vector3d v = vertex->point() - centre;
            axis.project(vertex->point()).isEqual(centre) && std::abs(v.length() - point.dist(centre)) < gEpsAbs)
            angles.push_back(std::fmod(std::atan2(v % y, v % x) + kTwoPi + 1e-12, kTwoPi));
    std::ranges::sort(angles);
    double sum = 0;
    for (std::size_t k = 1; k < angles.size(); ++k) sum += std::sin(angles[k] - angles[k - 1]);
    return sum;
}

TEST(AxisRevolution, EveryOutlineInEitherSense) {
    forEachSeed(3, [](Random& random) {
        const Transf3d motion = random.motion(20);
        const Line3d axis = motion * lineAlong({-2, 5, 0}, {0, random.integer(0, 1) ? 3.0 : -3.0, 0});
        for (const auto& [name, flat] : variedOutlines()) {
            Outline outline = flat.moved(motion);
            const Point3d corner = outline.expand().points[0];
            for (const double angle : {1.0, -1.0, -4.0, kTwoPi, -kTwoPi}) {
                SCOPED_TRACE(testing::Message() << name << " by " << angle);
                const Body body = aboutAxis(outline, axis, angle);
                expectSolid(body, sinesOfSteps(body, corner, axis, angle) * momentAbout(outline, axis));
                // The volume is the same for 1 and -1, so this corner is what tells the sense of
                // the turn.
                EXPECT_TRUE(findVertex(body, Transf3d::rotation(axis, angle) * corner));
            }
        }
    });
}

TEST(AxisRevolution, HasOneSurfaceForEachArcOrEdge) {
    // The first edge is an arc and makes the torus, the slanting one the cone, and the one
    // parallel to the axis the cylinder. The edge at y = 2 is square to the axis and sweeps a
    // plane, which has no entry.
    const Outline outline({{1, 0, 0}, {3, 0, 0}, {4, 2, 0}, {1, 2, 0}}, {bulge(1)});
    for (const double angle : {2.0, -2.0, kTwoPi})
        EXPECT_THAT(surfaceTypes(aboutAxis(outline, Line3d::kYAxis, angle)),
                    UnorderedElementsAre(Surface::kTorus, Surface::kCone, Surface::kCylinder));

    // As the section grows along the way, even the edge at y = 2 leaves its plane, hence four
    // surfaces.
    const Body horn = aboutAxis(outline, Line3d::kYAxis, 2, 12, 1.5);
    expectSolid(horn, 20, 80);
    EXPECT_THAT(surfaceTypes(horn), testing::AllOf(testing::SizeIs(4), testing::Each(Surface::kUnspecified)));
    EXPECT_TRUE(isSmoothJustWithinSurfaces(horn));
}

TEST(AxisRevolution, RejectsBadInput) {
    const Outline square = rectangle(1, 1);
    const Line3d beside = lineAlong({-1, 0, 0}, {0, 1, 0});
    EXPECT_THROWS_CODE(eBadAxis, aboutAxis(square, Line3d::kNull, 0, 3));
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, aboutAxis(square, beside, 0, 3));
    EXPECT_THROWS_CODE(eAngleMustNotBeZero, aboutAxis(square, beside, 0));
    EXPECT_THROWS_CODE(eAxisOfRevolutionMustLieInPolygonPlane, aboutAxis(square, Line3d::kZAxis, 1));
    EXPECT_THROWS_CODE(eAxisOfRevolutionIntersectsPolygon, aboutAxis(square, Line3d::kYAxis, 1));
    EXPECT_THROWS_CODE(eAxisOfRevolutionIntersectsPolygon, aboutAxis(square, lineAlong({0.5, 0, 0}, {0, 1, 0}), 1));
    // 7 is more than a full turn, so the path counts as closed.
    EXPECT_THROWS_CODE(eScaleFactorNotAllowedWhenPathIsClosed, aboutAxis(square, beside, 7, 12, 2));
    const Outline raised = regularPolygon(4, 0.5, 1);
    EXPECT_THROWS_CODE(eFixedPointMustLieInPolygonPlane,
                       Body::axisRevolution(raised.points.data(), nullptr, 4, Vector3d::kNull, beside, 1, 8));
}

}  // namespace
}  // namespace Trivolex
