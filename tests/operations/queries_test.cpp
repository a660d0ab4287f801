/*
 * Checks point location, ray hits, closest points and segment classification, first on small
 * shapes with answers worked out by hand, then on random bodies against a second, simpler
 * computation. For the cell bodies that is CellModel, whose coordinates reach the body through
 * model.placement and come back through its inverse. For a ball minus a cone it is the height of a
 * point over the face planes of the two convex operands. Reported entities are checked
 * geometrically by holds(), since it is enough that they lie at the point and have the right
 * dimension.
 */
#include "cell_model.h"
#include "model/traversal.h"
#include "support/checks.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Needed wherever an answer is compared with CellModel::locate(), which is expected to say only
// kPointOnFace for the whole boundary. Inside and outside pass through unchanged.
PointInBodyLocation coarse(PointInBodyLocation location) {
    return location == kPointOnVertex || location == kPointOnEdge ? kPointOnFace : location;
}

/// Whether the entity is what a query should report for a point on a vertex (0), an edge (1) or a face (2).
bool holds(const Entity* entity, int dimension, const Point3d& point) {
    if (const auto* face = dynamic_cast<const Face*>(entity)) return dimension == 2 && face->isPointInside(point);
    const auto* edge = dynamic_cast<const Edge*>(entity);
    // A null entity fails both casts and ends here, so a query that reports a hit without an
    // entity does not pass.
    if (!edge || dimension == 2) return false;
    // A vertex is accepted only through an edge that starts at it; an edge that merely ends there
    // is refused.
    if (dimension == 0) return edge->point().isEqual(point);
    return edge->line().dist(point) < gEpsAbs && point.isBetween(edge->point(), endPointOf(edge));
}

TEST(PointInFace, AnEdgeDoesNotReachBeyondItsEnds) {
    Body body;
    // The edge from (2, 1) to (1, 1) lies on the line y = 1, which also runs through (0.5, 1).
    // That point is past the end of the edge, so the answer must be the face and not an edge.
    // (1.5, 1) is on the edge itself and counts as inside.
    const Face* ell = addPolygon(body, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    Entity* entity = nullptr;
    EXPECT_EQ(body.contains({0.5, 1, 0}, entity), kPointOnFace);
    EXPECT_EQ(entity, ell);
    EXPECT_TRUE(ell->isPointInside({1.5, 1, 0}));
    EXPECT_TRUE(ell->isPointInside({0.5, 0.5, gEpsAbs / 2}));
    EXPECT_FALSE(ell->isPointInside({0.5, 0.5, 2 * gEpsAbs}));

    // Here (0.5, 2) is in line with the top edge from (2, 2) to (1, 2) but over the notch, so it
    // is outside.
    const Face* mirrored = addPolygon(body, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_FALSE(mirrored->isPointInside({0.5, 2, 0}));
}

TEST(PointInFace, DegenerateLoops) {
    Body body;
    // The repeated corner (3, 1) makes an edge of no length at the same y as the tested point,
    // where a count of crossings along y = 1 could go wrong.
    const Face* stutter = addPolygon(body, {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}});
    EXPECT_TRUE(stutter->isPointInside({1, 1, 0}));
    // Three points in a row enclose no area, so not even the middle corner counts as inside; nor
    // does a face without a loop contain anything.
    EXPECT_FALSE(addPolygon(body, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})->isPointInside({1, 0, 0}));
    EXPECT_FALSE((new Face(&body))->isPointInside({0, 0, 0}));
}

TEST(Contains, TellsVerticesEdgesAndFacesApart) {
    // The points near z = 1 and z = 0 bracket the tolerance: 5e-7 off a face still counts as on
    // it, 2e-6 no longer does.
    const std::pair<Point3d, PointInBodyLocation> cases[] = {
        {{1, 1, 1}, kPointOnVertex},          {{1, 0.3, 0}, kPointOnEdge},        {{0.2, 0.3, 1 + 5e-7}, kPointOnFace},
        {{0.2, 0.3, 1 - 2e-6}, kPointInside}, {{0.2, 0.3, -2e-6}, kPointOutside}, {{9, 9, 9}, kPointOutside},
    };
    const Body cube = unitCube(), complement = -unitCube();
    for (const auto& [point, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(point));
        const bool isOnBoundary = coarse(expected) == kPointOnFace;
        // Starts as a real face, so that a point off the boundary passes only if contains() resets
        // the entity to null.
        Entity* entity = cube.faceList();
        EXPECT_EQ(cube.contains(point, entity), expected);
        // Relies on the vertex, edge and face locations being consecutive, so that the difference
        // is the dimension 0, 1 or 2.
        EXPECT_TRUE(isOnBoundary ? holds(entity, expected - kPointOnVertex, point) : !entity);
        // The complement has the same boundary but swaps the sides. The subtraction does that swap
        // because kPointOutside is 0: inside gives 0 and outside gives kPointInside.
        EXPECT_EQ(complement & point, isOnBoundary ? expected : kPointInside - expected);
    }
    EXPECT_EQ(Body().contains({0, 0, 0}), kPointOutside);
    EXPECT_EQ((-Body()).contains({0, 0, 0}), kPointInside);
}

TEST(RayIntersection, ReportsTheNearestHitAndItsDistance) {
    struct Case {
        Point3d start;
        Vector3d direction;
        RayBodyIntersection hit;
        double distance;
    };
    // Distances are true lengths, not multiples of the direction: the first ray has a direction of
    // length 7 and still reports 2. A miss reports kMaxReal.
    const Case cases[] = {
        {{-2, 0.5, 0.5}, {7, 0, 0}, kRayHitsFace, 2},        {{-2, 0.5, 1}, {1, 0, 0}, kRayHitsEdge, 2},
        {{3, 1, 1}, {-1, 0, 0}, kRayHitsVertex, 2},          {{0.5, 0.5, 0.25}, {0, 0, 1}, kRayHitsFace, 0.75},
        {{0, 0, 0}, {-1, 0, 0}, kRayStartsOnVertex, 0},      {{0, 0, 0.5}, {1, 1, 0}, kRayStartsOnEdge, 0},
        {{0, 0.5, 0.5}, {1, 0, 0}, kRayStartsOnFace, 0},     {{-2, 0.5, 0.5}, {-1, 0, 0}, kRayMisses, kMaxReal},
        {{-2, 0.5, 1.001}, {1, 0, 0}, kRayMisses, kMaxReal},
    };
    const Body cube = unitCube();
    for (const auto& [start, direction, hit, distance] : cases) {
        Entity* entity = nullptr;
        double parameter = -1;
        EXPECT_EQ(cube.rayIntersection({start, direction}, gEpsAbs, entity, parameter), hit);
        EXPECT_DOUBLE_EQ(parameter, distance);
        // kRayMisses is 0, and the hit values and the start values each run vertex, edge, face. So
        // (hit - 1) % 3 gives the dimension for both groups.
        EXPECT_TRUE(hit ? holds(entity, (hit - 1) % 3, start + direction.normalize() * distance) : !entity);
    }
    Entity* entity = nullptr;
    // The same ray, 0.001 above the cube, misses in the table above with gEpsAbs, but a tolerance
    // of 0.01 lets it catch the top edge at x = 0.
    EXPECT_EQ(cube.rayIntersection(lineAlong({-2, 0.5, 1.001}, {1, 0, 0}), 0.01, entity), kRayHitsEdge);
    // Both arguments are bad here, and the error for the line must win, so the line is checked
    // before the tolerance.
    EXPECT_THROWS_CODE(eBadLine, cube.rayIntersection(Line3d::kNull, 0, entity));
    EXPECT_THROWS_CODE(eToleranceMustBePositive, cube.rayIntersection(Line3d::kXAxis, 0, entity));
}

TEST(RayIntersection, AWideToleranceDoesNotCountACornerTwice) {
    Body body;
    // The ray meets the plane at (2, 2). The corner (5, 2.05) is only 0.05 off the line y = 2,
    // within the tolerance of 0.1. Counting both edges that meet there would give two crossings,
    // an even number, and turn the hit into a miss.
    addPolygon(body, {{0, 0, 0}, {4, 0, 0}, {5, 2.05, 0}, {4, 4, 0}, {0, 4, 0}});
    Entity* entity = nullptr;
    EXPECT_EQ(body.rayIntersection(lineAlong({2, 2, 1}, {0, 0, -1}), 0.1, entity), kRayHitsFace);
}

TEST(ClosestPoint, NamesTheEntityOfLowestDimension) {
    const Body cube = unitCube();
    Entity* entity = nullptr;
    EXPECT_THAT(cube.closestPointOnBody({0.4, 0.5, 3}, entity), IsAt(0.4, 0.5, 1));
    EXPECT_TRUE(holds(entity, 2, {0.4, 0.5, 1}));
    // The top face is just as near as its edge here, and the edge must be the one named.
    EXPECT_THAT(cube.closestPointOnBody({0.4, 1, 3}, entity), IsAt(0.4, 1, 1));
    EXPECT_TRUE(holds(entity, 1, {0.4, 1, 1}));
    EXPECT_THAT(cube.closestPointOnBody({1, 1, 3}, entity), IsAt(1, 1, 1));
    EXPECT_EQ(entity, findVertex(cube, {1, 1, 1}));
    // An empty body yields the origin, and the entity left from the previous query must become
    // null.
    EXPECT_THAT(Body().closestPointOnBody({1, 2, 3}, entity), IsAt(0, 0, 0));
    EXPECT_EQ(entity, nullptr);
}

TEST(ClassifyLineSegment, DividesAtTheBoundary) {
    const Body cube = unitCube();
    std::vector<Point3d> points;
    std::vector<PointInBodyLocation> locations;
    // There is one more point than there are locations: locations[i] describes the piece from
    // points[i] to points[i + 1], and both ends of the segment are included.
    cube.classifyLineSegment({-1, 0.5, 0.5}, {2, 0.5, 0.5}, points, locations);
    EXPECT_THAT(points, ElementsAre(IsAt(-1, 0.5, 0.5), IsAt(0, 0.5, 0.5), IsAt(1, 0.5, 0.5), IsAt(2, 0.5, 0.5)));
    EXPECT_THAT(locations, ElementsAre(kPointOutside, kPointInside, kPointOutside));

    cube.classifyLineSegment({0.5, 0.5, 1}, {2, 0.5, 1}, points, locations);
    EXPECT_THAT(locations, ElementsAre(kPointOnFace, kPointOutside));
    // Starts on the top face and ends 1.5 tolerances above it. The result is one outside piece,
    // not a split at the height where the tolerance ends.
    cube.classifyLineSegment({0.1, 0.5, 1}, {0.9, 0.5, 1 + 1.5 * gEpsAbs}, points, locations);
    EXPECT_THAT(locations, ElementsAre(kPointOutside));
    cube.classifyLineSegment({0, 0, 0.5}, {0, 0, -1}, points, locations);
    EXPECT_THAT(locations, ElementsAre(kPointOnEdge, kPointOutside));

    (-unitCube()).classifyLineSegment({5, 5, 5}, {6, 6, 6}, points, locations);
    EXPECT_THAT(points, ElementsAre(IsAt(5, 5, 5), IsAt(6, 6, 6)));
    EXPECT_THAT(locations, ElementsAre(kPointInside));
    // A segment shorter than the tolerance has no pieces, and the results of the previous call
    // must be cleared from both vectors.
    cube.classifyLineSegment({0, 0, 0}, {0, 0, gEpsAbs / 2}, points, locations);
    EXPECT_THAT(points, IsEmpty());
    EXPECT_THAT(locations, IsEmpty());
}

TEST(ClassifyLineSegment, MayPassUnderTheFaceThatItStartsOn) {
    const Point3d shallowGroove[] = {{-1, -1, 0}, {1, -1, 0}, {1, 0.01, 0}, {0, 0, 0}, {-1, 0.01, 0}};
    const Body body = Body::extrusion(shallowGroove, nullptr, 5, Vector3d::kZDir, Vector3d::kZDir);
    std::vector<Point3d> points;
    std::vector<PointInBodyLocation> locations;
    // The groove's sides rise by 0.01 per unit, so at x = -2e-5 the surface is at y = 2e-7. The
    // first segment starts right on it and is above the groove by at most 2e-7 until x = 2e-5; the
    // second passes 2e-7 below the bottom. Both must come out as a single inside piece.
    for (const double y : {2e-7, -2e-7}) {
        body.classifyLineSegment({-2e-5, y, 0.5}, {0.9, y, 0.5}, points, locations);
        EXPECT_THAT(locations, ElementsAre(kPointInside)) << y;
    }
}

// ---- Against the cells

/// How far along the unit direction the ray first comes within `hair` of a square.
double firstContact(const std::vector<Interval3d>& squares, const Point3d& start, const Vector3d& direction,
                    double hair) {
    double nearest = kMaxReal;
    for (Interval3d square : squares) {
        square.enlarge(hair);
        Interval1d span(0, kMaxReal);
        // Cuts the ray with the slab between the square's two bounds on each axis; what is left of
        // the span lies in all three. From x = -2 along +x, a square at x = 0 with a hair of 0.1
        // leaves 1.9 to 2.1, so contact is at 1.9. A zero component divides to infinities, which
        // leave the span whole or empty it. A negative one swaps the quotients, so Interval1d must
        // take its ends in either order.
        for (int axis = 0; axis < 3; ++axis)
            span *= Interval1d((square.lo[axis] - start[axis]) / direction[axis],
                               (square.hi[axis] - start[axis]) / direction[axis]);
        if (!span.isNull()) nearest = std::min(nearest, span.lo);
    }
    return nearest;
}

void expectRayAgrees(const CellModel& model, const Body& body, const Point3d& from, const Point3d& to) {
    const Line3d ray = model.placement * Line3d(from, to);
    Entity* entity = nullptr;
    double distance = 0;
    const RayBodyIntersection hit = body.rayIntersection(ray, gEpsAbs, entity, distance);
    // A ray that passes within the tolerance of a square may or may not meet it, and at a grazing angle the tolerance
    // blurs where it does.
    const Vector3d direction = (to - from).normalize();
    double leastSlope = 1;
    for (int axis = 0; axis < 3; ++axis)
        if (direction[axis] != 0) leastSlope = std::min(leastSlope, std::abs(direction[axis]));
    // Moving a square by 2 * gEpsAbs shifts the contact by that amount divided by the slope: at a
    // slope of 0.01 it is 200 tolerances. Zero components are left out above, as they would divide
    // by zero.
    const double blur = 1e-5 + 2 * gEpsAbs / leastSlope;
    // Fattened squares are met no later than the body, and nearly bare ones no earlier, so the two
    // contacts bracket the distance. As a miss is kMaxReal on both sides, this also checks that
    // body and model agree on missing.
    EXPECT_GE(distance, firstContact(model.boundary(), from, direction, 2 * gEpsAbs) - blur);
    EXPECT_LE(distance, firstContact(model.boundary(), from, direction, 1e-10) + blur);
    EXPECT_TRUE(hit == kRayMisses || holds(entity, (hit - 1) % 3, ray.point + ray.dir.normalize() * distance));
}

void expectClosestPointAgrees(const CellModel& model, const Body& body, const Point3d& point) {
    double expected = kMaxReal;
    for (const Interval3d& square : model.boundary()) {
        // Clamping each coordinate gives the nearest point of an axis-aligned square. Only
        // distances are compared afterwards, because several boundary points may be equally near.
        const auto clamped = [&](int axis) { return std::clamp(point[axis], square.lo[axis], square.hi[axis]); };
        expected = std::min(expected, point.distSqrd({clamped(0), clamped(1), clamped(2)}));
    }
    Entity* entity = nullptr;
    const Point3d closest = model.placement.invert() * body.closestPointOnBody(model.placement * point, entity);
    EXPECT_NEAR(closest.distSqrd(point), expected, gEpsAbs);  // what a vertex or an edge is preferred by
    EXPECT_EQ(model.locate(closest), kPointOnFace);
}

void expectSegmentAgrees(const CellModel& model, const Body& body, const Point3d& from, const Point3d& to) {
    std::vector<Point3d> points;
    std::vector<PointInBodyLocation> locations;
    body.classifyLineSegment(model.placement * from, model.placement * to, points, locations);
    // Must stop the function on failure, since the loop below reads points[i + 1].
    ASSERT_EQ(points.size(), locations.size() + 1);
    EXPECT_THAT(points.front(), IsAt(model.placement * from));
    EXPECT_THAT(points.back(), IsAt(model.placement * to));
    for (std::size_t i = 0; i < locations.size(); ++i)
        for (const double t : {0.0513, 0.3137, 0.6871, 0.9419}) {
            // Several samples per piece can reveal a boundary crossing at which the segment was
            // not divided; a single sample could miss it.
            const Point3d sample = model.placement.invert() * (points[i] + (points[i + 1] - points[i]) * t);
            EXPECT_EQ(coarse(locations[i]), model.locate(sample)) << "piece " << i;
        }
}

TEST(Queries, AgreeWithTheCells) {
    forEachSeed(40, [](Random& random) {
        const CellModel model(random);
        const Body body = model.body();
        for (int i = 0; i < 40; ++i) {
            const Point3d from = CellModel::anyPoint(random);
            Point3d to = CellModel::anyPoint(random);
            for (int axis = 0; axis < 3; ++axis)
                if (random.integer(0, 2) == 0) to[axis] = from[axis];
            SCOPED_TRACE(testing::PrintToString(from) + " to " + testing::PrintToString(to));
            EXPECT_EQ(coarse(body.contains(model.placement * from)), model.locate(from));
            expectClosestPointAgrees(model, body, from);
            if (from.isEqual(to)) continue;
            expectRayAgrees(model, body, from, to);
            expectSegmentAgrees(model, body, from, to);
        }
    });
}

/// How far a point lies in front of the nearest plane of a convex body's faces; below 0 inside.
double heightOverConvex(const Body& body, const Point3d& point) {
    double height = -kMaxReal;
    // A point inside is behind every plane, so even the largest signed distance is negative. Past
    // an edge or a corner the result is less than the true distance; callers may rely on the sign
    // and on closeness to 0.
    for (const Face* face : facesOf(body)) height = std::max(height, face->plane().dist(point));
    return height;
}

TEST(Queries, AgreeWithTheOperandsOfCurvedBodies) {
    forEachSeed(20, [](Random& random) {
        const int approx = random.integer(4, 16);
        const Body ball = Body::sphere(random.point(-0.3, 0.3), 1, approx);
        const Point3d tip = random.point(0.1, 1.5);
        const Body cone = Body::cone(Line3d(random.point(-1.5, 0), tip), 0.6, 0.2, 9);
        // Subtracts copies, because the ball and the cone are still read below as the reference.
        const Body body = ball.copy() - cone.copy();
        // Nothing within the tolerance of either operand's boundary, where a piece of a segment may be that short.
        const auto expected = [&](const Point3d& point) -> std::optional<PointInBodyLocation> {
            const double overBall = heightOverConvex(ball, point), overCone = heightOverConvex(cone, point);
            if (std::abs(overBall) <= gEpsAbs || std::abs(overCone) <= gEpsAbs) return std::nullopt;
            // The difference holds what is inside the ball and outside the cone.
            return overBall < 0 && overCone > 0 ? kPointInside : kPointOutside;
        };
        for (int i = 0; i < 30; ++i) {
            const Point3d end = random.point(-1, 1);
            const Line3d ray(random.point(-1, 1), end);
            std::vector<Point3d> points;
            std::vector<PointInBodyLocation> locations;
            body.classifyLineSegment(ray.point, ray.point + ray.dir, points, locations);
            // Judges each piece by its midpoint, as its ends may lie on the boundary, where
            // expected() gives no answer.
            for (std::size_t k = 0; k < locations.size(); ++k)
                if (const auto side = expected((points[k] + points[k + 1]) / 2)) {
                    EXPECT_EQ(locations[k], *side);
                }

            Entity* entity = nullptr;
            double distance = 0;
            if (!body.rayIntersection(ray, gEpsAbs, entity, distance)) continue;
            // Nothing may be crossed before the first hit, so a point at 99% of the distance must
            // be on the same side as the start. Either being too close to a boundary skips the
            // check.
            const auto before = expected(ray.point + ray.dir.normalize() * (distance * 0.99)),
                       start = expected(ray.point);
            if (before && start) {
                EXPECT_EQ(*before, *start);
            }
            // The hit is itself a boundary point, so the closest point cannot be farther away than
            // it, up to the tolerance.
            EXPECT_LE(body.closestPointOnBody(ray.point, entity).distSqrd(ray.point), sqr(distance) + gEpsAbs);
        }
    });
}

}  // namespace
}  // namespace Trivolex
