/*
 * Builds convex hulls from grids, random clouds and degenerate point sets, and checks them against
 * what defines a hull rather than against stored results. Small helpers make, draw and move the
 * points, hullOf hands them over, and expectHullOf tests topology, convexity and containment of
 * what comes back. For points with small integer coordinates, supportingPlaneCount supplies an
 * independent face count by brute force. Sets without volume have to be refused with
 * eAtLeast4NonCoplanarPointsRequired; the noisy and the thin clouds may end in either a sound hull
 * or that refusal, within stated limits.
 */
#include "model/traversal.h"
#include "support/checks.h"
#include "support/random.h"
#include "support/shapes.h"

#include <algorithm>
#include <limits>

namespace Trivolex {
namespace {

using Points = std::vector<Point3d>;

Body hullOf(const Points& points) { return Body::convexHull(points.data(), static_cast<int>(points.size())); }

Points gridOf(int perSide) {
    Points points;
    // x runs fastest, then y, then z: with perSide 2, index 5 gives (5 % 2, 5 / 2 % 2, 5 / 2 / 2)
    // = (1, 0, 1).
    for (int i = 0; i < perSide * perSide * perSide; ++i)
        points.emplace_back(i % perSide, i / perSide % perSide, i / perSide / perSide);
    return points;
}

// Takes the points by value, so a test can still use the unmoved set afterwards.
Points moved(Points points, const Transf3d& motion) {
    for (Point3d& point : points) point *= motion;
    return points;
}

Points drawn(int count, auto draw) {
    Points points(count);
    std::ranges::generate(points, draw);
    return points;
}

/// A closed body whose corners are among the points, and which has none of them above any face, is their hull.
void expectHullOf(const Points& points, const Body& hull, int validityLevel = 2) {
    ASSERT_EQ(structuralFault(hull), "");
    EXPECT_TRUE(hull.isValid(validityLevel));
    // Euler's formula for a body without tunnels. An edge is counted in both directions, hence the
    // half: a cube gives 8 - 24 / 2 + 6 = 2.
    EXPECT_EQ(hull.vertexCount() - hull.edgeCount() / 2 + hull.faceCount(), 2);
    // With tolerance 0, a corner has to be an input point unchanged, not one computed anew.
    for (const Vertex* vertex : verticesOf(hull))
        ASSERT_TRUE(std::ranges::any_of(points, [&](const Point3d& p) { return p.isEqual(vertex->point(), 0); }));
    for (const Face* face : facesOf(hull)) {
        ASSERT_TRUE(face->isFlagOn(kFaceConvex));
        const Plane& plane = face->plane();
        for (const Edge* edge : loopOf(face)) {
            ASSERT_TRUE(edge->isManifold());
            // Strictly positive means a real left turn seen from outside. A leftover corner in the
            // middle of a straight side would give 0 and fail.
            ASSERT_GT(tripleProduct(plane.normal, edge->prev()->vector(), edge->vector()), 0);
        }
        // Of points that coincide, one stands for all.
        const auto isHeld = [&](const Point3d& point) { return plane.dist(point) <= gEpsAbs; };
        for (const Point3d& point : points)
            ASSERT_TRUE(isHeld(point) ||
                        std::ranges::any_of(points, [&](auto& p) { return p.isEqual(point) && isHeld(p); }));
    }
}

/// By trying every plane through three of the points. They have small integer coordinates, so this is exact.
std::size_t supportingPlaneCount(const Points& points) {
    std::vector<Plane> planes;
    // A positive dot product puts p above the plane through a. Triples come in both orientations,
    // and the normal that points into the body is rejected here. If all points are coplanar, both
    // orientations pass.
    const auto tryPlane = [&](const Point3d& a, const Vector3d& normal) {
        if (normal.isExactNull() || std::ranges::any_of(points, [&](auto& p) { return (p - a) % normal > 0; })) return;
        const Plane plane(a, normal);
        // Several triples span the same plane: the four corners of a cube face give 4 * 3 * 2 = 24
        // of them, which must count once.
        if (std::ranges::none_of(planes, [&](auto& known) { return known.isEqual(plane); })) planes.push_back(plane);
    };
    for (const Point3d& a : points)
        for (const Point3d& b : points)
            for (const Point3d& c : points) tryPlane(a, (b - a) * (c - a));
    return planes.size();
}

TEST(Hull, LeavesOutPointsInsideOnFacesAndOnEdges) {
    // With 12 points per side, 1720 of the 1728 points have to vanish and the volume is 11 cubed.
    for (int perSide : {2, 3, 12}) {
        for (const Transf3d& motion : {Transf3d::translation(Vector3d::kNull), awkwardMotion()}) {
            const Points points = moved(gridOf(perSide), motion);
            const Body hull = hullOf(points);
            expectHullOf(points, hull);
            EXPECT_THAT(hull, IsClosedWithVolume(std::pow(perSide - 1, 3)));
            EXPECT_EQ(hull.faceCount(), 6);
            EXPECT_EQ(hull.vertexCount(), 8);
        }
    }
}

TEST(Hull, StartsAtTheLeftAndListsVerticesDownTheSkewAxis) {
    const Body hull = hullOf(gridOf(2));
    // The order of the lists is fixed here, not the shape: a change in how the hull is started or
    // its vertices are linked shows up in this test alone.
    EXPECT_THAT(snapshot(facesOf(hull)).back()->plane().normal, IsAt(-1, 0, 0));
    EXPECT_THAT(hull.vertexList()->point(), IsAt(1, 1, 1));
    EXPECT_THAT(hull.vertexList()->next()->point(), IsAt(1, 0, 1));
    EXPECT_THAT(snapshot(verticesOf(hull)).back()->point(), IsAt(0, 0, 0));
}

TEST(Hull, GivesAConvexBodyBack) {
    const Line3d axis = lineAlong({1, 2, 3}, {1, 1, 4});
    // A flat face must neither fall into triangles nor merge with its neighbour, even though the
    // 500 sides of the cylinder differ by just 0.72 degrees each.
    for (const Body& body : {Body::sphere({1, 2, 3}, 2, 48), Body::cylinder(axis, 2, 500), Body::cone(axis, 2, 0, 500),
                             Body::tetrahedron({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})}) {
        const Body hull = body.convexHull();
        EXPECT_THAT(hull, IsValidSolidOfVolume(body.volume(), 1));
        EXPECT_EQ(hull.faceCount(), body.faceCount());
        EXPECT_EQ(hull.vertexCount(), body.vertexCount());
    }
}

TEST(Hull, RefusesPointsThatSpanNoVolume) {
    // The sets fail in turn for being empty, too few, collinear, coplanar, coplanar but for a bump
    // of 5e-7, a slab 5e-7 thick, coincident, and not a number. A volume slightly above zero is
    // therefore not enough.
    const Points kCases[] = {
        {},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5, 0.5, 5e-7}},
        {{0, 0, 0}, {0, 0, 5e-7}, {1, 0, 0}, {1, 0, 5e-7}, {0, 1, 0}},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, std::numeric_limits<double>::quiet_NaN()}},
    };
    for (const Points& points : kCases) {
        EXPECT_THROWS_CODE(eAtLeast4NonCoplanarPointsRequired, hullOf(points));
        // After the motion the coordinates are rounded, so flatness can no longer be found by
        // exact comparison.
        EXPECT_THROWS_CODE(eAtLeast4NonCoplanarPointsRequired, hullOf(moved(points, awkwardMotion())));
    }
    EXPECT_THROWS_CODE(eAtLeast4NonCoplanarPointsRequired, Body().convexHull());
}

TEST(Hull, DropsAPointThatIsAlmostOnAnEdge) {
    // The last point lies about 3.5e-9 outside the edge from the second to the third. Kept as a
    // corner, it would split the slanted face and give five faces instead of four.
    const Points points{{0, 0, 0}, {1.99999999, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 1, 0}};
    const Body hull = hullOf(points);
    expectHullOf(points, hull);
    EXPECT_EQ(hull.faceCount(), 4);
}

TEST(Hull, ClosesWithACornerOfACubeMovedByAboutTheTolerance) {
    for (int corner = 0; corner < 8; ++corner) {
        // The shifts straddle the size at which a corner stops counting as part of the top or
        // bottom plane, so either decision is exercised. Face counts may differ and are not
        // checked.
        for (double shift : {-3e-6, -1e-6, -3e-7, 3e-7, 1e-6, 3e-6}) {
            Points points = gridOf(2);
            points[corner].z += shift;
            expectHullOf(points, hullOf(points));
        }
    }
}

TEST(Hull, HasOneFaceForEachSupportingPlaneOfGridPoints) {
    forEachSeed(200, [](Random& random) {
        // So few possible coordinates make duplicates, collinear triples and coplanar faces
        // common.
        const auto coordinate = [&] { return double(random.integer(0, 3)); };
        const Points onGrid = drawn(random.integer(4, 20), [&] {
            return Point3d{coordinate(), coordinate(), coordinate()};
        });
        const std::size_t planes = supportingPlaneCount(onGrid);
        for (const Points& points : {onGrid, moved(onGrid, random.motion(100))}) {
            // A solid has at least four supporting planes. Coplanar points that are not collinear
            // give 2, one for each side, and collinear points give 0.
            if (planes < 4) {
                EXPECT_THROWS_CODE(eAtLeast4NonCoplanarPointsRequired, hullOf(points));
                continue;
            }
            const Body hull = hullOf(points);
            expectHullOf(points, hull);
            EXPECT_EQ(hull.faceCount(), planes);
        }
    });
}

TEST(Hull, WrapsClouds) {
    forEachSeed(30, [](Random& random) {
        // The exponent is drawn evenly, so sizes from 0.1 to 1000 are equally likely on a
        // logarithmic scale.
        const double size = std::pow(10, random.between(-1, 3));
        const Points points = drawn(random.integer(4, 2000), [&] { return random.point(-size, size); });
        expectHullOf(points, hullOf(points));
    });
}

TEST(Hull, WrapsSmallSpheresWhoseFacesAreNearlyCoplanar) {
    forEachSeed(4, [](Random& random) {
        const double radius = std::pow(10, random.integer(-2, 0));
        const Points points = drawn(2000, [&] { return Point3d::kNull + random.direction() * radius; });
        expectHullOf(points, hullOf(points));
    });
}

TEST(Hull, WrapsGridsWithNoiseAroundTheTolerance) {
    // Once in a while no hull is found without a face that is thinner than the tolerance. It may then be refused, or
    // count as touching itself, but is never broken.
    int cases = 0, flawed = 0;
    forEachSeed(200, [&](Random& random) {
        const double noise = std::pow(10, random.between(-9, -4));
        const Transf3d motion = random.motion(10);
        Points points = moved(gridOf(random.integer(2, 5)), motion);
        for (Point3d& point : points) point += random.point(-noise, noise);
        Body hull;
        const ErrorCode code = codeThrownBy([&] { hull = hullOf(points); });
        if (code == eOk)
            expectHullOf(points, hull, 1);
        else
            EXPECT_EQ(code, eAtLeast4NonCoplanarPointsRequired);
        ++cases;
        // The refusal is tested first, since hull is then still empty and its validity says
        // nothing.
        flawed += code != eOk || !hull.isValid(2);
    });
    // The allowance grows with the number of seeds actually run: 200 cases permit 2 flawed ones,
    // 1000 permit 6.
    EXPECT_LE(flawed, 1 + cases / 200);
}

TEST(Hull, IsSoundOrRefusedForThinAndTinyClouds) {
    forEachSeed(300, [](Random& random) {
        // Each axis gets its own extent between 1e-7 and 1, which yields plates, needles and
        // specks alike.
        const auto extent = [&] { return std::pow(10, random.between(-7, 0)); };
        const Vector3d size{extent(), extent(), extent()};
        const auto draw = [&] {
            const Point3d p = random.point(-1, 1);
            return Point3d(p.x * size.x, p.y * size.y, p.z * size.z);
        };
        const Transf3d motion = random.motion(1);
        const Points points = moved(drawn(random.integer(8, 40), draw), motion);
        const ErrorCode code = codeThrownBy([&] { expectHullOf(points, hullOf(points), 1); });
        // Refusal is excused just when the thinnest extent is below a hundred tolerances; a
        // thicker cloud must give a hull.
        const bool mayBeRefused = std::min({size.x, size.y, size.z}) < 100 * gEpsAbs;
        EXPECT_TRUE(code == eOk || (mayBeRefused && code == eAtLeast4NonCoplanarPointsRequired));
    });
}

}  // namespace
}  // namespace Trivolex
