#include "model/traversal.h"
#include "support/checks.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;

double frustumVolume(double baseRadius, double topRadius, double height, int approx) {
    return polygonArea(1, approx) * (sqr(baseRadius) + baseRadius * topRadius + sqr(topRadius)) * height / 3;
}

/// The sphere is a stack of frustums.
double sphereVolume(double radius, int approx) {
    double volume = 0;
    for (int band = 0; 2 * band < approx; ++band) {
        const double from = band * kTwoPi / approx, to = std::min(kPi, from + kTwoPi / approx);
        volume += frustumVolume(std::sin(from), std::sin(to), std::cos(from) - std::cos(to), approx);
    }
    return volume * radius * radius * radius;
}

TEST(Primitives, EncloseTheirVolumeWhereverTheyAreMoved) {
    const Line3d axis = lineAlong({1, 2, 3}, {2, -1, 2});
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
    for (auto& [name, body, faces, vertices, volume] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THAT(body, IsClosedWithVolume(volume));
        EXPECT_EQ(body.faceCount(), faces);
        EXPECT_EQ(body.vertexCount(), vertices);
        EXPECT_THAT(body.transform(awkwardMotion()).scale({1, 0, 0}, 2), IsClosedWithVolume(8 * volume));
        EXPECT_THAT(body.mirror(planeThrough({1, 1, 1}, {1, 2, 3})), IsClosedWithVolume(8 * volume));

        const Body copy = body.copy();
        body.init();
        EXPECT_THAT(copy, IsClosedWithVolume(8 * volume));
        EXPECT_NEAR(copy.volume(), 8 * volume, 1e-9);
        for (const Edge* edge : edgesOf(copy))
            EXPECT_TRUE(!edge->surface() || edge->surface()->containsPoint(edge->point()));
    }
}

TEST(Primitives, BoxHasItsFacesAndLoopsInAFixedOrder) {
    const Body box = Body::box({1, 2, 3}, {-1, -2, -3});
    std::vector<Vector3d> normals;
    std::vector<Point3d> heads, vertices;
    for (const Face* face : facesOf(box)) {
        normals.push_back(face->plane().normal);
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
    EXPECT_THAT(cornersOf(snapshot(facesOf(sphere)).back()), ElementsAre(IsAt(-1, 0, 0), IsAt(0, 0, 1), IsAt(0, 1, 0)));
    EXPECT_THAT(cornersOf(sphere.faceList()), ElementsAre(IsAt(0, 0, -1), IsAt(0, 1, 0), IsAt(1, 0, 0)));
    EXPECT_TRUE(std::ranges::all_of(edgesOf(sphere), &Edge::isApprox));

    const Body cylinder = Body::cylinder(Line3d::kZAxis, 1, 4);
    const std::vector<Face*> faces = snapshot(facesOf(cylinder));
    EXPECT_THAT(cornersOf(faces[3]), ElementsAre(IsAt(0, 1, 1), IsAt(0, 1, 0), IsAt(-1, 0, 0), IsAt(-1, 0, 1)));
    EXPECT_EQ(faces[4]->flags(), kFaceConeTopCap | kFaceConvex);
    EXPECT_EQ(faces[5]->flags(), kFaceConeBaseCap | kFaceConvex);
    for (const Edge* edge : edgesOf(cylinder)) EXPECT_EQ(edge->isApprox(), edge->vector().z != 0);
    EXPECT_EQ(Body::cylinder(Line3d::kZAxis, {1, 0, 1}, 1, 4).surfaceCount(), 0);
}

TEST(Primitives, ThrowTheFirstCodeThatApplies) {
    const Point3d o = Point3d::kNull;
    EXPECT_THROWS_CODE(eBoxSizesMustNotBeZero, Body::box(o, {1, -gEpsAbs, 1}));
    EXPECT_THROWS_CODE(eRadiusMustBePositive, Body::sphere(o, 0, 3));
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, Body::sphere(o, 1, 3));
    EXPECT_THROWS_CODE(eRadiusMustBeNonNegative, Body::cone(Line3d::kNull, 0, 0, 3));
    EXPECT_THROWS_CODE(eRadiusMustBeNonNegative, Body::cone(Line3d::kNull, -1, 2, 3));
    EXPECT_THROWS_CODE(eBadAxis, Body::cylinder(Line3d::kNull, 1, 3));
    EXPECT_THROWS_CODE(eBaseNormalPerpendicularToAxisVector, Body::cylinder(Line3d::kZAxis, Vector3d::kXDir, 1, 3));
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, Body::cylinder(Line3d::kZAxis, 1, 3));
    EXPECT_THROWS_CODE(ePointsAreCoplanar, Body::tetrahedron(o, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
    EXPECT_THROWS_CODE(ePointsAreCoplanar, Body::tetrahedron(o, o, {1, 1, 0}, {0, 1, 1}));
}

}  // namespace
}  // namespace Trivolex
