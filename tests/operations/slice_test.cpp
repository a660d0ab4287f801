/*
 * Checks cutting a body with a plane. Constructing a Slice runs body.slice() and unpacks its flat
 * result into polygons, whose areas, signs and winding numbers the tests then compare with known
 * values. Outer loops have positive counts and areas and holes negative ones, so a plain sum
 * subtracts the holes. The random tests need a second source for the truth: cells clipped one by
 * one against the plane, or a ball split into two parts whose sections must add up.
 */
#include "cell_model.h"
#include "geometry/planar.h"
#include "model/traversal.h"
#include "support/checks.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Slice {
    Slice(const Body& body, const Plane& plane) : normal(plane.normal) {
        // Both output vectors go in with old contents, points with one null point and loops with
        // 99, so slice() has to discard them. A 99 left in front would be read as a loop of 99
        // corners.
        std::vector<int> loops{99};
        isClean = body.slice(plane, points, loops);
        // The list holds a signed count, that many indices into points, then the next loop: 4, 0,
        // 1, 2, 3 is an outer square, and -4 would start a hole with four corners.
        for (auto at = loops.begin(); at != loops.end();) {
            counts.push_back(*at++);
            std::vector<Point3d>& polygon = polygons.emplace_back();
            for (int i = 0; i < std::abs(counts.back()); ++i) polygon.push_back(points.at(*at++));
        }
    }

    // Signed area from a fan of triangles about the first corner. In a concave loop the triangles
    // that lie outside cancel out, and fewer than three corners give 0. It is a true area only if
    // the normal has length 1.
    double areaOf(std::size_t loop) const {
        const std::vector<Point3d>& p = polygons[loop];
        double twice = 0;
        for (std::size_t i = 2; i < p.size(); ++i) twice += tripleProduct(normal, p[i - 1] - p[0], p[i] - p[0]);
        return twice / 2;
    }
    double area() const {
        double sum = 0;
        for (std::size_t i = 0; i < polygons.size(); ++i) sum += areaOf(i);
        return sum;
    }
    std::vector<double> areas() const {
        std::vector<double> result;
        // Rounding to nine decimals allows an exact comparison with literals such as 1.414213562.
        for (std::size_t i = 0; i < polygons.size(); ++i) result.push_back(std::round(areaOf(i) * 1e9) / 1e9);
        return result;
    }

    /// For each outer loop, how often it and its holes together wind about the point.
    std::vector<int> windings(const Point3d& point) const {
        const PlaneProjection project(normal);
        std::vector<int> result;
        for (std::size_t loop = 0; loop < polygons.size(); ++loop) {
            // Seen from a point that is not on the loop, the angles between successive corners add
            // up to whole turns, so rounding removes just numerical noise.
            double angle = 0;
            for (std::size_t i = 0, n = polygons[loop].size(); i < n; ++i) {
                const Vector2d a = project(polygons[loop][i] - point), b = project(polygons[loop][(i + 1) % n] - point);
                angle += std::atan2(cross(a, b), a % b);
            }
            // A hole adds to the entry of the outer loop before it, so a point in the hole gets 1
            // - 1 = 0. The first loop must be an outer one, since back() needs an entry.
            if (counts[loop] > 0) result.push_back(0);
            result.back() += static_cast<int>(std::lround(angle / kTwoPi));
        }
        return result;
    }

    Vector3d normal;
    bool isClean;
    std::vector<Point3d> points{Point3d::kNull};
    std::vector<int> counts;
    std::vector<std::vector<Point3d>> polygons;
};

Plane atHeight(double z) { return planeThrough({0, 0, z}, {0, 0, 1}); }
Body block(double half) { return boxBetween({-half, -half, -half}, {half, half, half}); }
Body cavity(double half) { return block(half).negate(); }

TEST(Slice, OfACube) {
    // A plane 5e-7 above the floor still yields the whole square, one 5e-6 above the top yields
    // nothing. The last two planes cut a rectangle of 1 by sqrt(2) and a triangle of side sqrt(2),
    // whose area is sqrt(3) / 2.
    const std::pair<Plane, std::vector<double>> cases[] = {
        {atHeight(0.5), {1}},
        {atHeight(1), {1}},
        {atHeight(5e-7), {1}},
        {atHeight(1 + 5e-6), {}},
        {atHeight(9), {}},
        {planeThrough({0, 0, 0}, {1, 1, 0}), {}},  // touches an edge
        {planeThrough({0, 0, 0}, {1, 1, 1}), {}},  // touches a corner
        {planeThrough({1, 0, 0}, {1, 1, 0}), {1.414213562}},
        {planeThrough({1, 0, 0}, {1, 1, 1}), {0.866025404}},
    };
    for (const auto& [plane, areas] : cases) {
        const Slice slice(unitCube(), plane);
        EXPECT_TRUE(slice.isClean);
        EXPECT_EQ(slice.areas(), areas);
        EXPECT_EQ(slice.points.size(), areas.empty() ? 0 : slice.polygons[0].size());
        for (const Point3d& point : slice.points) EXPECT_NEAR(plane.dist(point), 0, 1e-12);
    }
}

TEST(Slice, EachHoleFollowsTheInnermostLoopAroundIt) {
    // The shells nest as 4, 3, 2, 1, but each block is joined with the cavity that belongs to the
    // other, so the order of joining does not tell which hole goes where.
    Body rings = together(together(block(4), cavity(1)), together(block(2), cavity(3)));
    rings.setFlagOff(kBodyNegated);
    const Slice slice(rings, atHeight(0));
    EXPECT_TRUE(slice.isClean);
    EXPECT_THAT(slice.counts, ElementsAre(4, -4, 4, -4));
    EXPECT_THAT(slice.areas(), testing::AnyOf(ElementsAre(64, -36, 16, -4), ElementsAre(16, -4, 64, -36)));
}

TEST(Slice, AHoleInTheBoxOfALongLoopNeedNotLieInIt) {
    const auto pipe = [](const Point3d& base, double radius) {
        const Line3d axis(base, Vector3d::kZDir);
        return Body::cylinder(axis, radius, 100) - Body::cylinder(axis, radius / 2, 4);
    };
    // The small pipe lies in the bounding box of the large circle, but its axis is 12.7 from the
    // centre and so outside. The holes are squares whose diagonal is the pipe's radius, with areas
    // 100 / 2 and 1 / 2.
    const Slice slice(together(pipe({0, 0, 0}, 10), pipe({9, 9, 0}, 1)), atHeight(0.5));
    EXPECT_TRUE(slice.isClean);
    ASSERT_THAT(slice.counts, ElementsAre(100, testing::Lt(0), 100, testing::Lt(0)));
    EXPECT_THAT(slice.areas(), ElementsAre(testing::Gt(300), -50, testing::Lt(4), -0.5));
}

/// A notch and a hole meet in a point of a plate, and an island in each touches them there.
TEST(Slice, RegionsThatTouchStayApartWhicheverFaceComesFirst) {
    // At height 0 a wedge is a triangle with its tip at the origin and area |x| * halfWidth. The
    // one with x = 8 leaves the block at x = 4, where its half width is 2, and so removes 8.
    const auto wedge = [](double x, double halfWidth) {
        return Body::tetrahedron({0, 0, -0.5}, {0, 0, 0.5}, {x, -halfWidth, 0}, {x, halfWidth, 0});
    };
    Body body = block(4) - wedge(8, 4) - wedge(-3, 2) + wedge(2, 0.5) + wedge(-1, 0.25);
    std::vector<Face*> faces = snapshot(facesOf(body));
    forEachSeed(200, [&](Random& random) {
        for (int i = 0; i < std::ssize(faces); ++i) std::swap(faces[i], faces[random.integer(0, i)]);
        body.setFaceList(nullptr);
        for (Face* face : faces) body.addFace(face);
        const Slice slice(body, atHeight(0));
        EXPECT_TRUE(slice.isClean);
        EXPECT_NEAR(slice.area(), 64 - 8 - 6 + 1 + 0.25, 1e-9);
        // The point is in the plate, beside both cuts. Three entries show that the plate and the
        // islands stay separate outer loops although they meet at the origin.
        EXPECT_THAT(slice.windings({0, 3, 0}), testing::UnorderedElementsAre(1, 0, 0));
    });
}

TEST(Slice, AFaceThatAllButLiesInThePlaneIsTakenWhole) {
    const Body pipe = Body::pipe(lineAlong({0, 0, -3}, {0, 0, 3}), 2, 1, 8);
    for (const double tilt : {6e-7, 1e-6, 3e-6}) {
        const Slice slice(pipe, planeThrough({0, 0, 0}, {tilt, tilt / 4, 1}));
        EXPECT_TRUE(slice.isClean) << tilt;
        EXPECT_THAT(slice.counts, ElementsAre(8, -8)) << tilt;
    }
}

TEST(Slice, ReportsWhatItCanOfABrokenBody) {
    Body insideOut = cavity(1);
    insideOut.setFlagOff(kBodyNegated);
    const Slice loneHole(insideOut, atHeight(0));
    EXPECT_FALSE(loneHole.isClean);
    EXPECT_THAT(loneHole.counts, ElementsAre(4));
    EXPECT_THAT(loneHole.areas(), ElementsAre(4));

    Body withFlap = block(1);
    // This lone triangle meets the plane in an open line, which must leave neither a loop nor
    // points in the result.
    addPolygon(withFlap, {{5, 0, -1}, {6, 0, -1}, {5, 0, 1}});
    const Slice open(withFlap, atHeight(0));
    EXPECT_FALSE(open.isClean);
    EXPECT_THAT(open.areas(), ElementsAre(4));
    EXPECT_EQ(open.points.size(), 4u);
}

TEST(Slice, ChecksItsInput) {
    // The same bad plane, with a normal of length 2, shows the order of the checks: an empty body
    // returns first, a negated one is refused next, and the plane comes last.
    const Plane tooLong(Vector3d(0, 0, 2), 0);
    EXPECT_THAT(Slice(Body(), tooLong).points, IsEmpty());
    EXPECT_THROWS_CODE(eBodyIsNegative, Slice(cavity(1), tooLong));
    EXPECT_THROWS_CODE(eBadPlane, Slice(block(1), tooLong));
}

/// The area in which the plane meets the cell, found by clipping a large square.
double areaInCell(const Interval3d& cell, const Plane& plane) {
    const Point3d centre = plane.project(cell.mid());
    const Vector3d u = plane.normal.perpend() * 2, v = plane.normal * u;
    std::vector<Point3d> polygon{centre + u, centre + v, centre - u, centre - v};
    for (int side = 0; side < 6; ++side) {
        const int axis = side / 2;
        const auto depth = [&](const Point3d& p) {
            return 1e-12 + (side % 2 ? cell.hi[axis] - p[axis] : p[axis] - cell.lo[axis]);
        };
        std::vector<Point3d> clipped;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point3d a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            if (depth(a) >= 0) clipped.push_back(a);
            // Depths 0.3 and -0.1 put the new corner at 0.3 / 0.4 = 0.75 of the way from a to b.
            // The signs differ here, so the divisor is not 0.
            if ((depth(a) >= 0) != (depth(b) >= 0)) clipped.push_back(a + (b - a) * (depth(a) / (depth(a) - depth(b))));
        }
        polygon = clipped;
    }
    double twice = 0;
    for (std::size_t i = 2; i < polygon.size(); ++i)
        twice += ((polygon[i - 1] - polygon[0]) * (polygon[i] - polygon[0])).length();
    return twice / 2;
}

/// A face between two filled cells counts once.
double expectedArea(const CellModel& model, const Plane& plane) {
    double area = 0;
    for (const CellModel::Cell& cell : model.cells()) {
        const Interval3d box = CellModel::boxOf(cell);
        // A plane between two filled cells touches both, as the floor of one and the ceiling of
        // the other. The cell whose middle is 0.5 above the plane is skipped if the cell below is
        // filled, because that one already adds the area.
        const bool isFloorInPlane = std::abs(plane.dist(box.mid()) - 0.5) < 1e-9 && plane.normal.lengthRect() == 1;
        if (!isFloorInPlane || model.locate(box.mid() - plane.normal) == kPointOutside) area += areaInCell(box, plane);
    }
    return area;
}

TEST(Slice, AgreesWithTheCells) {
    forEachSeed(40, [](Random& random) {
        const CellModel model(random);
        const Body body = model.body();
        for (int i = 0; i < 20; ++i) {
            const auto small = [&] {
                const int sign = random.integer(-1, 1);
                return double(sign * random.integer(1, i % 2 + 1));
            };
            // Braces make C++ evaluate the three calls from left to right, so a seed gives the
            // same normal with any compiler.
            const Vector3d normal = i % 5 ? Vector3d{small(), small(), small()} : random.direction();
            if (normal.isNull()) continue;
            const Point3d through = CellModel::halfGridPoint(random);
            SCOPED_TRACE(testing::PrintToString(through) + " facing " + testing::PrintToString(normal));
            const Plane plane(through, normal);
            const Slice slice(body, Plane(model.placement * through, model.placement * normal));
            // A plane in any direction may just miss a corner of the grid, which the tolerance then puts on it. The
            // section may then fail to close up, and the areas differ by what the tolerance allows.
            double nearMiss = kMaxReal;
            constexpr int n = CellModel::kSize + 1;
            for (int corner = 0; corner < n * n * n; ++corner) {
                const double height = std::abs(plane.dist(Point3d(corner % n, corner / n % n, corner / n / n)));
                if (height > 1e-12) nearMiss = std::min(nearMiss, height);
            }
            const bool isNearMiss = nearMiss < 10 * gEpsAbs;
            EXPECT_TRUE(slice.isClean || isNearMiss);

            for (std::size_t loop = 0; loop < slice.counts.size(); ++loop)
                EXPECT_GT(slice.areaOf(loop) * slice.counts[loop], 0);
            if (slice.isClean) {
                EXPECT_NEAR(slice.area(), expectedArea(model, plane), isNearMiss ? 1e-4 : 1e-7);
            }

            for (int k = 0; k < 10; ++k) {
                const Point3d sample = plane.project(random.point(0, CellModel::kSize));
                std::vector<int> windings = slice.windings(model.placement * sample);
                std::erase(windings, 0);
                if (slice.isClean) {
                    // With the zeros erased, a filled place must leave a single 1 and an empty
                    // place nothing; a -1, a 2 or a second 1 fails.
                    EXPECT_EQ(windings, std::vector<int>(model.locate(sample) == kPointOutside ? 0 : 1, 1));
                }
            }
        }
    });
}

/// The planes pass through vertices, where the facets of curved bodies meet them at any angle.
TEST(Slice, AreasOfCurvedBodiesAddUp) {
    forEachSeed(30, [](Random& random) {
        const Body ball = Body::sphere(Point3d::kNull, 1, 4 * random.integer(1, 5));
        const Point3d tip = random.point(0.1, 1.2);
        const Body cone = Body::cone(Line3d(random.point(-1.2, 0), tip), 0.6, 0.2, 9);
        const Body rest = ball.copy() - cone.copy(), common = ball.copy() * cone.copy();
        const std::vector<Vertex*> vertices = snapshot(verticesOf(rest));
        for (int i = 0; i < 10; ++i) {
            const Point3d through = vertices[random.integer(0, static_cast<int>(vertices.size()) - 1)]->point();
            const Plane plane(through, i % 2 ? Vector3d::kZDir : random.direction());
            // The two parts fill the ball without overlap, so their sections must add up to its
            // section for any plane.
            EXPECT_NEAR(Slice(rest, plane).area() + Slice(common, plane).area(), Slice(ball, plane).area(), 1e-5);
        }
    });
}

}  // namespace
}  // namespace Trivolex
