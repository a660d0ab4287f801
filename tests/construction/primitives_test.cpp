/*
 * Builds boxes, spheres, cylinders, cones and tetrahedra and compares them with results worked out
 * independently. Volumes come from frustum formulas, and areas, centroids and second moments from
 * splitting the solids into tetrahedra. The same bodies are then moved, scaled, mirrored and
 * copied, with the expected values carried along by the matching rule. Further tests fix the order
 * of faces, corners and vertices, the face flags, and which error is reported when several apply.
 */
#include <array>

#include "model/traversal.h"
#include "support/checks.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;

// The area at any height is that of a regular polygon, so the usual frustum formula holds with the
// polygon of the unit circle in place of pi. For radii 2 and 0, height 3 and 12 corners that is 3
// * 4 * 3 / 3 = 12.
double frustumVolume(double baseRadius, double topRadius, double height, int approx) {
    return polygonArea(1, approx) * (sqr(baseRadius) + baseRadius * topRadius + sqr(topRadius)) * height / 3;
}

/// The sphere is a stack of frustums.
double sphereVolume(double radius, int approx) {
    double volume = 0;
    // Bands run from the north pole in steps of a full turn over approx. Four steps give two bands
    // and five give three, because an odd count leaves a half step at the south pole.
    for (int band = 0; 2 * band < approx; ++band) {
        // With five steps the last band would run from 144 to 216 degrees, so it is cut off at
        // 180, where the radius is zero.
        const double from = band * kTwoPi / approx, to = std::min(kPi, from + kTwoPi / approx);
        volume += frustumVolume(std::sin(from), std::sin(to), std::cos(from) - std::cos(to), approx);
    }
    // The bands were summed for the unit sphere, and volume grows with the cube of the radius.
    return volume * radius * radius * radius;
}

TEST(Primitives, EncloseTheirVolumeWhereverTheyAreMoved) {
    // The direction has length 3, which is the height of the upright bodies below.
    const Line3d axis = lineAlong({1, 2, 3}, {2, -1, 2});
    // Some counts follow from the steps: the odd sphere has 3 bands of 5 faces, and 2 rings of 5
    // vertices with 2 poles. The slanted cylinder has its base in a plane of constant z, so its
    // height is the 2 that the axis rises in z. The funnel's base radius is negative but within
    // the tolerance, so it ends in a point like a cone.
    struct Case {
        const char* name;
        Body body;
        int faces, vertices;
        double volume;
    } cases[] = {
        {"box", Body::box({1, 1, 1}, {1, -2, 3}), 6, 8, 6},
        {"octahedron", Body::sphere({1, 2, 3}, 1, 4), 8, 6, 4.0 / 3},
        {"odd sphere", Body::sphere({1, 2, 3}, 2, 5), 15, 12, sphereVolume(2, 5)},
        {"sphere", Body::sphere({1, 2, 3}, 2, 24), 288, 266, sphereVolume(2, 24)},
        {"cylinder", Body::cylinder(axis, 2, 7), 9, 14, 3 * polygonArea(2, 7)},
        {"slanted cylinder", Body::cylinder(axis, {0, 0, -5}, 2, 8), 10, 16, 2 * polygonArea(2, 8)},
        {"frustum", Body::cone(axis, 2, 1, 12), 14, 24, frustumVolume(2, 1, 3, 12)},
        {"cone", Body::cone(axis, 2, 0, 12), 13, 13, frustumVolume(2, 0, 3, 12)},
        {"funnel", Body::cone(axis, -gEpsAbs / 2, 1, 12), 13, 13, frustumVolume(0, 1, 3, 12)},
        {"tetrahedron", Body::tetrahedron({0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}), 4, 4, 1},
        {"left-handed tetrahedron", Body::tetrahedron({1, 0, 0}, {0, 0, 0}, {0, 2, 0}, {0, 0, 3}), 4, 4, 1},
    };
    // The bodies are bound by reference because the steps below change them in place, one after
    // the other.
    for (auto& [name, body, faces, vertices, volume] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THAT(body, IsClosedWithVolume(volume));
        EXPECT_EQ(body.faceCount(), faces);
        EXPECT_EQ(body.vertexCount(), vertices);
        // Doubling the lengths multiplies the volume by 8, and the factor stays in the body for
        // all later checks.
        EXPECT_THAT(body.transform(awkwardMotion()).scale({1, 0, 0}, 2), IsClosedWithVolume(8 * volume));
        // A mirror image turns the loops inside out unless they are reversed, so a closed body
        // with positive volume is the thing to check.
        EXPECT_THAT(body.mirror(planeThrough({1, 1, 1}, {1, 2, 3})), IsClosedWithVolume(8 * volume));

        const Body copy = body.copy();
        // Emptying the source first shows that the copy holds nothing that belongs to it.
        body.init();
        EXPECT_THAT(copy, IsClosedWithVolume(8 * volume));
        EXPECT_NEAR(copy.volume(), 8 * volume, 1e-9);
        // Surfaces have to move along with the vertices, or the corners would no longer lie on
        // them.
        for (const Edge* edge : edgesOf(copy))
            EXPECT_TRUE(!edge->surface() || edge->surface()->containsPoint(edge->point()));
    }
}

TEST(Primitives, BoxHasItsFacesAndLoopsInAFixedOrder) {
    // Negative sizes extend the box from (1, 2, 3) back to the origin, and the normals must point
    // outwards all the same.
    const Body box = Body::box({1, 2, 3}, {-1, -2, -3});
    std::vector<Vector3d> normals;
    std::vector<Point3d> heads, vertices;
    for (const Face* face : facesOf(box)) {
        normals.push_back(face->plane().normal);
        // The start of the first edge fixes where the loop begins, which the normal alone would
        // not show.
        heads.push_back(face->edgeLoop()->point());
        EXPECT_EQ(face->flags(), kFaceConvex);
    }
    for (const Vertex* vertex : verticesOf(box)) vertices.push_back(vertex->point());
    EXPECT_THAT(normals, ElementsAre(IsAt(-1, 0, 0), IsAt(0, 1, 0), IsAt(1, 0, 0), IsAt(0, -1, 0), IsAt(0, 0, 1),
                                     IsAt(0, 0, -1)));
    EXPECT_THAT(heads,
                ElementsAre(IsAt(0, 0, 3), IsAt(0, 2, 3), IsAt(1, 2, 3), IsAt(1, 0, 3), IsAt(0, 0, 3), IsAt(1, 0, 0)));
    EXPECT_THAT(vertices, ElementsAre(IsAt(0, 2, 3), IsAt(1, 2, 3), IsAt(1, 0, 3), IsAt(0, 0, 3), IsAt(0, 2, 0),
                                      IsAt(1, 2, 0), IsAt(1, 0, 0), IsAt(0, 0, 0)));
}

TEST(Primitives, RoundOnesHaveTheirFacesAndLoopsInAFixedOrder) {
    const Body sphere = Body::sphere(Point3d::kNull, 1, 4);
    // The last face touches the north pole and the first one in the list touches the south pole.
    EXPECT_THAT(cornersOf(snapshot(facesOf(sphere)).back()), ElementsAre(IsAt(-1, 0, 0), IsAt(0, 0, 1), IsAt(0, 1, 0)));
    EXPECT_THAT(cornersOf(sphere.faceList()), ElementsAre(IsAt(0, 0, -1), IsAt(0, 1, 0), IsAt(1, 0, 0)));
    EXPECT_TRUE(std::ranges::all_of(edgesOf(sphere), &Edge::isApprox));

    const Body cylinder = Body::cylinder(Line3d::kZAxis, 1, 4);
    const std::vector<Face*> faces = snapshot(facesOf(cylinder));
    EXPECT_THAT(cornersOf(faces[3]), ElementsAre(IsAt(0, 1, 1), IsAt(0, 1, 0), IsAt(-1, 0, 0), IsAt(-1, 0, 1)));
    EXPECT_EQ(faces[4]->flags(), kFaceConeTopCap | kFaceConvex);
    EXPECT_EQ(faces[5]->flags(), kFaceConeBaseCap | kFaceConvex);
    // Edges along the axis lie between two flat pieces of the round side and are smooth, while
    // those around the caps are sharp.
    for (const Edge* edge : edgesOf(cylinder)) EXPECT_EQ(edge->isApprox(), edge->vector().z != 0);
    // A circular base tilted against the axis sweeps out an elliptic cylinder, and the body then
    // carries no surface at all.
    EXPECT_EQ(Body::cylinder(Line3d::kZAxis, {1, 0, 1}, 1, 4).surfaceCount(), 0);

    // Rings k steps below the north pole of a sphere of five steps, at vertex i.
    const double step = kTwoPi / 5;
    // Vertex 0 lies towards +y and the count goes on towards -x. For example, ring(1, 0) is (0,
    // sin 72, cos 72) with the angles in degrees.
    const auto ring = [&](int k, int i) {
        return Point3d(-std::sin(k * step) * std::sin(i * step), std::sin(k * step) * std::cos(i * step),
                       std::cos(k * step));
    };
    const Body odd = Body::sphere(Point3d::kNull, 1, 5);
    // Of the 15 faces, 14 is a triangle at the north pole, 9 a quadrilateral of the middle band
    // and 0 a triangle at the south pole. The first two lie between vertices 0 and 1, the last
    // between vertices 4 and 0.
    const std::vector<Face*> sphereFaces = snapshot(facesOf(odd));
    EXPECT_THAT(cornersOf(sphereFaces[14]), ElementsAre(IsAt(ring(1, 1)), IsAt(0, 0, 1), IsAt(ring(1, 0))));
    EXPECT_THAT(cornersOf(sphereFaces[9]),
                ElementsAre(IsAt(ring(2, 1)), IsAt(ring(1, 1)), IsAt(ring(1, 0)), IsAt(ring(2, 0))));
    EXPECT_THAT(cornersOf(sphereFaces[0]), ElementsAre(IsAt(0, 0, -1), IsAt(ring(2, 0)), IsAt(ring(2, 4))));

    // A zero radius leaves out the cap at that end, so the remaining cap follows the four sides at
    // index 4 in both bodies.
    const Body cone = Body::cone(Line3d::kZAxis, 1, 0, 4), inverted = Body::cone(Line3d::kZAxis, 0, 1, 4);
    const std::vector<Face*> pointed = snapshot(facesOf(cone));
    EXPECT_THAT(cornersOf(pointed[3]), ElementsAre(IsAt(0, 0, 1), IsAt(0, 1, 0), IsAt(-1, 0, 0)));
    EXPECT_EQ(pointed[4]->flags(), kFaceConeBaseCap | kFaceConvex);
    const std::vector<Face*> funnel = snapshot(facesOf(inverted));
    EXPECT_THAT(cornersOf(funnel[3]), ElementsAre(IsAt(0, 1, 1), IsAt(0, 0, 0), IsAt(-1, 0, 1)));
    EXPECT_EQ(funnel[4]->flags(), kFaceConeTopCap | kFaceConvex);

    // The faces stand in reverse order of the corners that they lack, and the first two corners may be exchanged.
    const Point3d corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Swapping the first two corners changes the handedness of the four. The expected order is the
    // same for both calls, so it depends on the shape and not on the order of the arguments.
    for (const bool exchanged : {false, true}) {
        const Body tetrahedron = exchanged ? Body::tetrahedron(corners[1], corners[0], corners[2], corners[3])
                                           : Body::tetrahedron(corners[0], corners[1], corners[2], corners[3]);
        // A face is identified by the one corner it does not touch, which is independent of where
        // its loop starts.
        std::vector<Point3d> lacking;
        for (const Face* face : facesOf(tetrahedron)) {
            EXPECT_EQ(face->flags(), 0u);
            for (const Point3d& corner : corners)
                if (std::ranges::none_of(cornersOf(face), [&](const Point3d& p) { return p.isEqual(corner); }))
                    lacking.push_back(corner);
        }
        EXPECT_THAT(lacking, ElementsAre(IsAt(corners[1]), IsAt(corners[0]), IsAt(corners[2]), IsAt(corners[3])));
    }
}

/// Area, volume, centroid and the integrals of x x^T over the solid, with what a body's massProperties gives for them.
struct MassProperties {
    // The area stays 0 unless a body supplies it or the caller sets it, since the tetrahedra
    // include inner faces.
    double area = 0, volume = 0;
    Point3d centroid = Point3d::kNull;
    double second[3][3] = {};  // about the origin

    static MassProperties of(const Body& body) {
        MassProperties m;
        Point3d moments, products;
        body.massProperties(m.area, m.volume, m.centroid, moments, products);
        // A moment about x is the integral of y^2 + z^2, so adding the other two moments and
        // subtracting this one leaves twice the integral of x^2. A unit cube at the origin has
        // moments of 2/3 and gives (2/3 + 2/3 - 2/3) / 2 = 1/3.
        const double squares[3] = {(moments.y + moments.z - moments.x) / 2, (moments.x + moments.z - moments.y) / 2,
                                   (moments.x + moments.y - moments.z) / 2};
        // The product named x belongs to the pair y and z, and so on, and enters with a positive
        // sign.
        const double mixed[3][3] = {
            {0, products.z, products.y}, {products.z, 0, products.x}, {products.y, products.x, 0}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m.second[i][j] = i == j ? squares[i] : mixed[i][j];
        return m;
    }

    /// Of the corners of tetrahedra, which may overlap nowhere.
    static MassProperties ofTetrahedra(const std::vector<std::array<Point3d, 4>>& tetrahedra) {
        MassProperties m;
        Vector3d moment = Vector3d::kNull;
        for (const auto& p : tetrahedra) {
            // The absolute value makes the order of the corners irrelevant, which lets callers
            // list them freely.
            const double volume = std::abs(tripleProduct(p[1] - p[0], p[2] - p[0], p[3] - p[0])) / 6;
            const Vector3d sum = p[0] + p[1] + p[2] + p[3] - Point3d::kNull;
            m.volume += volume;
            // The centroid of a tetrahedron is the mean of its corners, so this adds volume times
            // centroid. The division by the total volume comes after the loop and needs a volume
            // other than zero.
            moment += sum * (volume / 4);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    // The integral of x_i x_j over a tetrahedron is volume / 20 times the product
                    // of the coordinate sums plus the sum of the corner products. For the corners
                    // at the origin and the three unit points, x^2 gives (1/6) / 20 * (1 + 1) =
                    // 1/60.
                    double corners = sum[i] * sum[j];
                    for (const Point3d& corner : p) corners += corner[i] * corner[j];
                    m.second[i][j] += volume / 20 * corners;
                }
        }
        m.centroid = Point3d::kNull + moment / m.volume;
        return m;
    }

    /// The same of the image under an affine map.
    MassProperties movedBy(const Transf3d& t, double areaFactor) const {
        // The area factor comes from the caller because a general affine map stretches faces by
        // different amounts, while volume and moments follow from the map alone.
        MassProperties m = *this;
        // The size of the determinant, taken without its sign so that a mirroring keeps the volume
        // positive.
        const double scale = std::abs(tripleProduct(t.xDir(), t.yDir(), t.zDir()));
        // Here tc is the image of a vector, without the translation, which enters separately
        // through o.
        const Vector3d c = centroid - Point3d::kNull, o = t.origin() - Point3d::kNull, tc = t * c;
        m.area = area * areaFactor;
        m.volume = volume * scale;
        m.centroid = t * centroid;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double image = 0;
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l) image += t(i, k) * second[k][l] * t(j, l);
                // With y = A x + o, the integral of y y^T has the part A S A^T, two mixed terms
                // with the turned centroid, and o o^T times the volume. The factor scale turns the
                // old volume element into the new one.
                m.second[i][j] = scale * (image + volume * (tc[i] * o[j] + o[i] * tc[j] + o[i] * o[j]));
            }
        return m;
    }
};

void expectSame(const MassProperties& actual, const MassProperties& expected) {
    // All nine entries share one tolerance, because a small entry may be the difference of large
    // ones and carries their rounding error.
    double largest = 1;
    for (const auto& row : expected.second)
        for (const double value : row) largest = std::max(largest, std::abs(value));
    EXPECT_NEAR(actual.area, expected.area, 1e-12 * std::max(1.0, expected.area));
    EXPECT_NEAR(actual.volume, expected.volume, 1e-12 * expected.volume);
    EXPECT_THAT(actual.centroid, IsAt(expected.centroid));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(actual.second[i][j], expected.second[i][j], 1e-12 * largest) << i << j;
}

TEST(Primitives, HaveClosedFormMassPropertiesWhereverTheyAreMoved) {
    const auto triangle = [](const Point3d& a, const Point3d& b, const Point3d& c) {
        return ((b - a) * (c - a)).length() / 2;
    };
    const Point3d c(1, 2, 3), t1(0.5, 0, 0), t2(0, 1, 1), t3(2, 1, 0), t4(1, 1, 2);
    // Gives a point at distance 2 from c along one axis, which is a vertex of the four-step sphere
    // and of the cone's base.
    const auto corner = [&](int axis, double sign) {
        Point3d p = c;
        p[axis] += sign * 2;
        return p;
    };
    const Point3d apex = c + Vector3d(0, 0, 3);
    std::vector<std::array<Point3d, 4>> octahedron, pyramid;
    for (const double x : {-1, 1})
        for (const double y : {-1, 1}) {
            for (const double z : {-1, 1}) octahedron.push_back({c, corner(0, x), corner(1, y), corner(2, z)});
            pyramid.push_back({c, apex, corner(0, x), corner(1, y)});
        }
    const double boxSides[3] = {1, 2, 3};
    std::vector<std::array<Point3d, 4>> box;  // six tetrahedra about the diagonal from c
    const Point3d far = c + Vector3d(1, 2, 3);
    // Each tetrahedron follows a path along three box edges from c to the far corner, and the six
    // orders of the axes fill the box once. For i = 0 and j = 1 the path is (1, 2, 3), (2, 2, 3),
    // (2, 4, 3), (2, 4, 6), with volume 1.
    for (int i = 0; i < 3; ++i)
        for (const int j : {(i + 1) % 3, (i + 2) % 3}) {
            Point3d a = c, b = c;
            a[i] += boxSides[i];
            b[i] += boxSides[i];
            b[j] += boxSides[j];
            box.push_back({c, a, b, far});
        }

    struct Case {
        const char* name;
        Body body;
        MassProperties expected;
    } cases[] = {
        {"box", Body::box(far, {-1, -2, -3}), MassProperties::ofTetrahedra(box)},
        {"tetrahedron", Body::tetrahedron(t1, t2, t3, t4), MassProperties::ofTetrahedra({{t1, t2, t3, t4}})},
        {"octahedron", Body::sphere(c, 2, 4), MassProperties::ofTetrahedra(octahedron)},
        {"pyramid", Body::cone(lineAlong(c, {0, 0, 3}), 2, 0, 4), MassProperties::ofTetrahedra(pyramid)},
    };
    // The areas are filled in by hand. The box has two faces each of 1 * 2, 2 * 3 and 1 * 3, and
    // the pyramid's base is a square with diagonal 4 and area 8.
    cases[0].expected.area = 2 * (2 + 6 + 3);
    cases[1].expected.area = triangle(t1, t2, t3) + triangle(t1, t2, t4) + triangle(t1, t3, t4) + triangle(t2, t3, t4);
    cases[2].expected.area = 8 * triangle(corner(0, 1), corner(1, 1), corner(2, 1));
    cases[3].expected.area = 8 + 4 * triangle(apex, corner(0, 1), corner(1, 1));

    const Plane mirror = planeThrough({1, 1, 1}, {1, 2, 3});
    const Transf3d moved = Transf3d::scaling({1, 0, 0}, 2) * awkwardMotion();
    const Transf3d stretched = Transf3d::stretching(lineAlong({0, 1, 0}, {1, 1, 1}));
    for (auto& [name, body, expected] : cases) {
        SCOPED_TRACE(name);
        expectSame(MassProperties::of(body), expected);
        Body copy = body.copy();
        body.init();
        expectSame(MassProperties::of(copy), expected);
        // Working on a second copy leaves the first one unmoved for the mirror and the stretch
        // that follow.
        expectSame(MassProperties::of(copy.copy().transform(moved)), expected.movedBy(moved, 4));
        expectSame(MassProperties::of(copy.copy().mirror(mirror)), expected.movedBy(Transf3d::mirroring(mirror), 1));
        const MassProperties stretchedExpected = expected.movedBy(stretched, 0);
        // This changes the copy itself, so it has to remain its last use in the loop.
        MassProperties stretchedActual = MassProperties::of(copy.transform(stretched));
        stretchedActual.area = 0;  // the stretch does not scale areas alike
        expectSame(stretchedActual, stretchedExpected);
    }
}

TEST(Primitives, ThrowTheFirstCodeThatApplies) {
    const Point3d o = Point3d::kNull;
    // A size of exactly the tolerance still counts as zero, while larger negative sizes are valid.
    EXPECT_THROWS_CODE(eBoxSizesMustNotBeZero, Body::box(o, {1, -gEpsAbs, 1}));
    EXPECT_THROWS_CODE(eRadiusMustBePositive, Body::sphere(o, 0, 3));
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, Body::sphere(o, 1, 3));
    // The null axis and the approximation of 3 are wrong as well, but two zero radii are reported
    // first.
    EXPECT_THROWS_CODE(eRadiusMustBeNonNegative, Body::cone(Line3d::kNull, 0, 0, 3));
    EXPECT_THROWS_CODE(eRadiusMustBeNonNegative, Body::cone(Line3d::kNull, -1, 2, 3));
    // The axis is checked before the approximation, and the next call shows the same for the base
    // normal.
    EXPECT_THROWS_CODE(eBadAxis, Body::cylinder(Line3d::kNull, 1, 3));
    EXPECT_THROWS_CODE(eBaseNormalPerpendicularToAxisVector, Body::cylinder(Line3d::kZAxis, Vector3d::kXDir, 1, 3));
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, Body::cylinder(Line3d::kZAxis, 1, 3));
    EXPECT_THROWS_CODE(ePointsAreCoplanar, Body::tetrahedron(o, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
    // Two equal corners also span no volume, so they are reported with the same code.
    EXPECT_THROWS_CODE(ePointsAreCoplanar, Body::tetrahedron(o, o, {1, 1, 0}, {0, 1, 1}));
}

}  // namespace
}  // namespace Trivolex
