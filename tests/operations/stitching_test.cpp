/*
 * Checks that stitchFaces() turns a heap of separate polygons back into a connected body. The
 * tests take a sound body apart with polygonsOf(), spoil the polygons by shifting, reversing,
 * shuffling, cutting or omitting some, rebuild them as loose faces and compare the stitched result
 * with the known volume. The three switches of stitchFaces() split edges where corners of other
 * faces touch them, turn faces to agree with their neighbours, and close holes with new faces.
 */
#include "cell_model.h"
#include "model/traversal.h"
#include "support/checks.h"

namespace Trivolex {
namespace {

using Polygon = std::vector<Point3d>;
using Polygons = std::vector<Polygon>;

Polygons polygonsOf(const Body& body) {
    Polygons polygons;
    for (const Face* face : facesOf(body)) polygons.push_back(cornersOf(face));
    return polygons;
}

Body looseFaces(const Polygons& polygons) {
    Body body;
    for (const Polygon& polygon : polygons) addPolygon(body, polygon);
    return body;
}

/// In any order, and half of them reversed.
Body jumbledFaces(Polygons polygons, Random& random) {
    // Index i is first touched in its own round, since the swaps reach no higher than i. Each
    // polygon is therefore considered for reversal exactly once.
    for (int i = 0; i < std::ssize(polygons); ++i) {
        if (random.integer(0, 1)) std::ranges::reverse(polygons[i]);
        std::swap(polygons[i], polygons[random.integer(0, i)]);
    }
    return looseFaces(polygons);
}

Polygons withoutTop(const Body& box) {
    Polygons polygons = polygonsOf(box);
    // The first four corners define the plane, so the polygons need at least four. On a box the
    // normal's z is 1 for the top, 0 for the walls and -1 for the floor.
    std::erase_if(polygons, [](const Polygon& p) { return Plane(p.data(), 4).normal.z > 0.5; });
    return polygons;
}

int freeEdgeCount(const Body& body) { return static_cast<int>(std::ranges::count_if(edgesOf(body), isFree)); }

TEST(Stitching, WeldsAndLeavesNoStaleCache) {
    Polygons polygons = polygonsOf(unitCube());
    Random random(1);
    // Two copies of a cube corner end up at most gEpsAbs / 2 apart, which is close enough to be
    // welded into one vertex.
    for (Polygon& polygon : polygons)
        for (Point3d& corner : polygon) corner += random.direction() * (gEpsAbs / 4);
    Body body = looseFaces(polygons);
    // The flag, volume, boxes and triangles are stored before the corners get welded, so whatever
    // stitching fails to discard would show up as stale below.
    body.setFaceFlags(kOn, kFaceConvex);
    body.volume();
    body.interval();
    for (const Face* face : facesOf(body)) face->interval();
    cacheTriangles(body);

    body.stitchFaces(false, false, false);
    EXPECT_EQ(body.triangleCache(), nullptr);
    EXPECT_EQ(body.vertexCount(), 8);
    EXPECT_EQ(structuralFault(body), "");
    EXPECT_TRUE(body.isValid(1));
    EXPECT_TRUE(body.faceList()->isFlagOff(kFaceConvex));
}

TEST(Stitching, DropsWhatCollapses) {
    Polygons polygons = polygonsOf(unitCube());
    // The first polygon now starts with three equal corners and the second ends where it begins.
    // The two added polygons shrink to a line and a point, and the extra face has no loop. What
    // remains is 6 faces with 4 edges each, hence 24.
    polygons[0].insert(polygons[0].begin(), 2, polygons[0].front());
    polygons[1].push_back(polygons[1].front());
    polygons.push_back({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    polygons.push_back({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}});
    Body body = looseFaces(polygons);
    new Face(&body);
    body.stitchFaces(false, true, false);
    EXPECT_THAT(body, IsValidSolidOfVolume(1));
    EXPECT_EQ(body.edgeCount(), 24);
}

TEST(Stitching, TurnsFacesOnlyWhenAskedButTheWholeBodyAlways) {
    Polygons polygons = polygonsOf(unitCube());
    std::ranges::reverse(polygons[2]);
    Body body = looseFaces(polygons);
    body.stitchFaces(false, false, false);
    EXPECT_FALSE(body.containsNonManifoldEdges());
    EXPECT_FALSE(body.isValid(1));
    body.stitchFaces(false, true, false);
    EXPECT_THAT(body, IsValidSolidOfVolume(1));

    // Turning single faces is switched off here, yet the inverted cube comes out with positive
    // volume, because a closed body is turned as a whole.
    body.negate().stitchFaces(false, false, false);
    EXPECT_THAT(body, IsValidSolidOfVolume(1));
}

TEST(Stitching, SplitsEdgesAtTJunctions) {
    Polygons polygons = withoutTop(boxBetween({0, 0, 0}, {5, 1, 1}));
    for (double x = 0; x < 5; ++x) polygons.push_back({{x, 0, 1}, {x + 1, 0, 1}, {x + 1, 1, 1}, {x, 1, 1}});
    Body body = looseFaces(polygons);
    body.stitchFaces(false, false, false);
    // Each long side has one wall edge of length 5 facing five edges of length 1, and none of them
    // match: 2 * (1 + 5) = 12. Splitting the wall edges at x = 1 to 4 gives every piece its
    // partner.
    EXPECT_EQ(freeEdgeCount(body), 12);
    body.stitchFaces(true, false, false);
    EXPECT_THAT(body, IsValidSolidOfVolume(5));
}

TEST(Stitching, ClosesAllHolesOrNone) {
    Body cup = looseFaces(withoutTop(unitCube()));
    cup.setColor(7);
    cup.setEdgeFlags(kOn, kEdgeApprox);
    cup.stitchFaces(false, false, true);
    // The new face must take over the edge flag too, since an edge that is approximating on one
    // side alone makes a body invalid. It is put at the head of the face list, where the next
    // lines look for it.
    EXPECT_THAT(cup, IsValidSolidOfVolume(1));
    EXPECT_THAT(cup.faceList()->plane().normal, IsAt(0, 0, 1));
    EXPECT_EQ(cup.faceList()->edgeLoop()->color(), 7u);

    Polygons warped = withoutTop(boxBetween({3, 3, 0}, {4, 4, 1}));
    for (Polygon& polygon : warped)
        for (Point3d& corner : polygon) corner.z += corner.isEqual({4, 4, 1}) ? 0.01 : 0;
    // The first cup could be closed alone, but its companion prevents it: either that one's rim is
    // not flat, or the two rims touch at (1, 1, 1). Both holes then stay open, leaving 5 + 5 faces
    // and 4 + 4 free edges.
    for (const Polygons& other : {warped, withoutTop(boxBetween({1, 1, 0}, {2, 2, 1}).scale({1, 1, 1}, {1, 1, 2}))}) {
        Body body = together(looseFaces(withoutTop(unitCube())), looseFaces(other));
        body.stitchFaces(false, false, true);
        EXPECT_EQ(body.faceCount(), 10);
        EXPECT_EQ(freeEdgeCount(body), 8);
    }
}

TEST(Stitching, OpenShellsAreJudgedWithTheirCaps) {
    Polygons polygons;
    // Without its cap a shell far from the origin has a misleading volume. Summed as cones from
    // the origin, the cap at height 53 contributes 9 * 53 / 3 = 159 of the large box's 27, so the
    // rest gives -132 and would seem inside out.
    for (const Body& box :
         {boxBetween({0, 0, 50}, {3, 3, 53}), boxBetween({1, 1, 51}, {2, 2, 52}), boxBetween({0, 0, -50}, {2, 2, -48})})
        for (const Polygon& polygon : withoutTop(box)) polygons.push_back(polygon);
    forEachSeed(8, [&](Random& random) {
        Body body = jumbledFaces(polygons, random);
        body.stitchFaces(false, true, true);
        EXPECT_THAT(body, IsValidSolidOfVolume(27 - 1 + 8));
        for (const Face* face : {body.faceList(), body.faceList()->next(), body.faceList()->next()->next()})
            EXPECT_THAT(face->edgeLoop()->point().z, testing::AnyOf(53, 52, -48));
    });
}

TEST(Stitching, AFaceWithoutAPlaneCannotBeOriented) {
    Body body = looseFaces({{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}});
    EXPECT_THROWS_CODE(eNullNormalVector, body.stitchFaces(false, true, false));
}

TEST(Stitching, RestoresBooleanResults) {
    forEachSeed(60, [](Random& random) {
        const CellModel model(random);
        Body body = jumbledFaces(polygonsOf(model.body()), random);
        // This draw is kept out of the call below because C++ does not fix the order in which
        // arguments are evaluated; two draws there could make a seed mean different things.
        const bool closeHoles = random.integer(0, 1);
        body.stitchFaces(random.integer(0, 1), true, closeHoles);
        EXPECT_THAT(body, IsValidSolidOfVolume(model.volume()));
    });
}

TEST(Stitching, RestoresCurvedBodiesThatLackAFace) {
    forEachSeed(20, [](Random& random) {
        const Point3d top = random.point(0.1, 3);
        Body drill = Body::cylinder(Line3d(random.point(-0.5, 0), top), 0.4, 7);
        const int approx = random.integer(8, 16);
        const Body solid = Body::sphere(random.point(-0.2, 0.2), 2, approx) - drill;
        Polygons polygons = polygonsOf(solid);
        // The face with the fewest corners goes. It was flat, so a single new face can fill the
        // gap and restore the full volume.
        polygons.erase(std::ranges::min_element(polygons, {}, &Polygon::size));
        Body body = jumbledFaces(polygons, random);
        body.stitchFaces(true, true, true);
        EXPECT_THAT(body, IsValidSolidOfVolume(enclosedVolume(solid)));
    });
}

/// The squares are cut into strips at random, so their corners meet the middles of each other's edges.
TEST(Stitching, RestoresCellsTiledUnevenly) {
    forEachSeed(60, [](Random& random) {
        const CellModel model(random);
        Polygons polygons;
        for (const Interval3d& square : model.boundary()) {
            Vector3d u = Vector3d::kNull, v = u;
            const int flat = square.length(0) == 0 ? 0 : square.length(1) == 0 ? 1 : 2, strips = random.integer(1, 3);
            // The strips divide the square along one axis and span it along the other. With flat =
            // 1 and strips = 2, u is (0, 0, 0.5) and v is (1, 0, 0).
            u[(flat + 1) % 3] = 1.0 / strips;
            v[(flat + 2) % 3] = 1;
            for (int i = 0; i < strips; ++i) {
                const Point3d corner = square.lo + u * i;
                polygons.push_back({corner, corner + u, corner + u + v, corner + v});
            }
        }
        Body body = jumbledFaces(polygons, random) * model.placement;
        body.stitchFaces(true, true, false);
        EXPECT_THAT(body, IsValidSolidOfVolume(model.volume(), 1));
    });
}

}  // namespace
}  // namespace Trivolex
