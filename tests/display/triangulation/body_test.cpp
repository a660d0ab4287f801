/*
 * Checks how faces are split into triangles, both as output to a callback and as new faces of the
 * body itself. The first tests compare tilings and volumes for fixed and random solids, and later
 * ones cover arguments, the triangle cache and the looks of new faces. The last group moves
 * vertices, which splits faces that would no longer be flat. The cache outlives a call, so its
 * tests control when it is dropped and rebuilt.
 */
#include "display/triangulation/tiling.h"
#include "support/random.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

Body upright(double topRadius, int approx) { return Body::cone(lineAlong({0, 0, 0}, {0, 0, 2}), 1, topRadius, approx); }

Body drilledPlate(int perSide) {
    Body drills;
    for (int i = 0; i < perSide * perSide; ++i) {
        const Point3d foot(3 * (i % perSide), 3 * (i / perSide), -1);
        // The drills have radius 1 and stand 3 apart, so they do not touch. They run from z = -1
        // to 2, right through the plate, and one subtraction cuts all the holes.
        drills = together(drills, Body::cylinder(lineAlong(foot, {0, 0, 3}), 1, 12));
    }
    return boxBetween({-2, -2, 0}, {3.0 * perSide, 3.0 * perSide, 1}) - drills;
}

void expectTrianglesOfSameSolid(Body body) {
    // Taken beforehand, as the solid must keep its volume when its faces are split.
    const double volume = body.volume();
    body.triangulateAllFaces();
    EXPECT_THAT(body, IsValidSolidOfVolume(volume, 1));
    // Edges are counted once for each face they bound, so three per face means triangles
    // throughout.
    EXPECT_EQ(body.edgeCount(), 3 * body.faceCount());
    EXPECT_FALSE(firstOf(edgesOf(body), [](const Edge* edge) { return edge->isBridge(); }));
}

TEST(BodyTriangulation, TilesSolidsAlsoWhenTheyAreTurnedInsideOutOrMirrored) {
    const Body spiked =
        boxBetween({0, 0, 0}, {2, 2, 1}) + Body::tetrahedron({1, 1, 1}, {0, 0, 2}, {0, 3, 2}, {3, 0, 2});
    for (Body body :
         {unitCube(), Body::sphere({1, 2, 3}, 2, 24), upright(1, 300), upright(0, 50), drilledPlate(4), spiked}) {
        expectTilings(body);
        expectTilings(body.negate());
        expectTilings(body.negate().mirror(planeThrough({1, 0, 0}, {1, 2, 3})));
        expectTrianglesOfSameSolid(body);
    }
}

TEST(BodyTriangulation, TilesTheResultsOfBooleans) {
    forEachSeed(100, [](Random& random) {
        // Whole coordinates in a small range make faces often lie flush or meet in edges and
        // corners.
        const auto coordinate = [&] { return double(random.integer(0, 5)); };
        const auto corner = [&] { return Point3d{coordinate(), coordinate(), coordinate()}; };
        const bool withTetrahedra = random.integer(0, 1);
        Body body = boxBetween({0, 0, 0}, {5, 5, 3});
        for (int steps = random.integer(1, withTetrahedra ? 4 : 16); steps > 0; --steps) {
            const std::array p{corner(), corner(), corner(), corner()};
            // A product of 0 means that the four corners lie in one plane and enclose nothing; a
            // box is used instead.
            const bool isTetrahedron = withTetrahedra && tripleProduct(p[1] - p[0], p[2] - p[0], p[3] - p[0]) != 0;
            const Body tool = isTetrahedron ? Body::tetrahedron(p[0], p[1], p[2], p[3])
                                            : Body::box(p[0], {1.0 + steps % 2, 1, 1.0 + steps % 3});
            body = random.integer(0, 2) ? body - tool : body + tool;
        }
        expectTilings(body);
        expectTilings(body.transform(random.motion(10)));
        expectTrianglesOfSameSolid(body);
    });
}

TEST(BodyTriangulation, CutsNoFlatTriangleFromAConvexFaceWithASplitEdge) {
    for (int side = 0; side < 3; ++side) {
        Body cone = upright(0, 4);
        // A cone's sides carry a surface and its base does not, so this finds a side.
        const Face* facet = firstOf(facesOf(cone), [](const Face* face) { return face->surface(); });
        ASSERT_TRUE(facet->isFlagOn(kFaceConvex));
        // The facet now has a fourth vertex in the middle of a straight side. Cutting off that
        // vertex with its two neighbours would give a triangle without area. Splitting each side
        // in turn puts the vertex at different places in the loop.
        breakEdge(cone, pointAlong(facet->edge(side), 0.4));
        expectTilings(cone);
        expectTrianglesOfSameSolid(cone);
    }
}

TEST(BodyTriangulation, NumbersTheVerticesAndChecksItsArguments) {
    const Body cube = unitCube();
    Recorder recorder;
    EXPECT_THROWS_CODE(eTriStripsMayBeGeneratedOnlyWhenCachingTriangles,
                       cube.triangulate(nullptr, kTriangleStrips, false));
    int number = 0;
    // So far only the call that threw has run, and the vertices must already be numbered from 0 in
    // list order.
    for (const Vertex* vertex : verticesOf(cube)) EXPECT_EQ(vertex->index.number(), number++);
    EXPECT_THROWS_CODE(eCallbackObjectPointerIsNull, cube.triangulate(nullptr, kTriangles, false));
    EXPECT_EQ(cube.triangleCache(), nullptr);
    // The missing callback is reported ahead of the unknown type.
    EXPECT_THROWS_CODE(eCallbackObjectPointerIsNull, cube.triangulate(nullptr, TriangulationType(7), true));
    EXPECT_THROWS_CODE(eBadInput, cube.triangulate(&recorder, TriangulationType(7), true));
    EXPECT_TRUE(recorder.pieces.empty());
    // Without caching, the unknown type is accepted and the cube's 6 squares give 12 triangles.
    EXPECT_EQ(triangulated(cube, TriangulationType(7)).pieces.size(), 12);
}

TEST(TriangleCache, IsReplayedUntilTheTypeOrTheBodyChanges) {
    // Turning a loop head behind the body's back shows in the output only once the cache is built again.
    const auto isReplayed = [](TriangulationType cached, TriangulationType asked, auto between) {
        Body cube = unitCube();
        const std::vector<Corners> before = triangulated(cube, asked, true).pieces;
        // Drops the cache that the first output left, so that the next call builds one of the type
        // under test.
        cube.modified();
        triangulated(cube, cached, true);
        // The body is not told of this change. A replay repeats the old corners, while a fresh
        // tiling starts from the new loop head and differs.
        cube.faceList()->setEdgeLoop(cube.faceList()->edgeLoop()->next());
        between(cube);
        return triangulated(cube, asked, true).pieces == before;
    };
    const auto nothing = [](Body&) {};
    EXPECT_TRUE(isReplayed(kTriangleStripsPerSurface, kTriangleStrips, nothing));
    EXPECT_TRUE(isReplayed(kTriangleStrips, kTriangles, nothing));
    EXPECT_TRUE(isReplayed(kTrianglesAndQuads, kTrianglesAndQuads, nothing));
    // Strips kept per surface can serve a request for plain strips, but not the other way round.
    EXPECT_FALSE(isReplayed(kTriangleStrips, kTriangleStripsPerSurface, nothing));
    EXPECT_FALSE(isReplayed(kTriangles, kTrianglesAndQuads, nothing));
    // Moving the body keeps its cache, whereas modified() drops it.
    EXPECT_TRUE(isReplayed(kTriangles, kTriangles, [](Body& body) { body.translate({1, 2, 3}); }));
    EXPECT_FALSE(isReplayed(kTriangles, kTriangles, [](Body& body) { body.modified(); }));
}

TEST(TriangleCache, EndsStripsWithTheSurfaceOrTheWindow) {
    const std::vector<Recorder::Strip> ofCube = triangulated(unitCube(), kTriangleStrips, true).strips;
    EXPECT_EQ(ofCube.size(), 6);

    const Body cylinder = upright(1, 400);
    const std::vector<Recorder::Strip> strips = triangulated(cylinder, kTriangleStrips, true).strips;
    // A strip of 200 entries holds at most 198 triangles. The 800 on the side need 5 strips and
    // the 398 of each cap need 3, so 11 is the least possible.
    EXPECT_LT(strips.size(), 30);
    for (const auto& [entries, startsEven] : strips) {
        EXPECT_LE(entries.size(), 200);
        for (const Edge* entry : entries) ASSERT_EQ(entry->surface(), entries[0]->surface());
    }
}

TEST(TriangleFaces, TakeOverTheLooksOfTheirFace) {
    Body body = upright(1, 8);
    Face* side = firstOf(facesOf(body), [](const Face* face) { return face->surface(); });
    side->setColor(7);
    triangulated(body, kTriangles, true);
    body.triangulateFace(side);

    const Face* added = body.faceList();
    // The cylinder has 8 sides and 2 caps; splitting one side adds a single face, which goes to
    // the head of the list.
    EXPECT_EQ(body.faceCount(), 11);
    EXPECT_EQ(body.triangleCache(), nullptr);
    EXPECT_EQ(added->surface(), side->surface());
    EXPECT_EQ(added->color(), 7);
    // The split face's loop now starts at the diagonal, whose other half starts the loop of the
    // new face.
    const Edge* diagonal = side->edgeLoop();
    EXPECT_EQ(diagonal->partner(), added->edgeLoop());
    for (const Edge* half : ringOf(diagonal)) EXPECT_TRUE(half->isApprox() && half->color() == 7);
}

TEST(TriangleFaces, AreNotMadeOfAFaceWithoutArea) {
    Body body;
    const Face* line = addPolygon(body, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // A face with no edges at all, besides the one whose points lie on a line. Both must be left
    // as they are.
    new Face(&body);
    body.triangulateAllFaces();
    EXPECT_EQ(body.faceCount(), 2);
    EXPECT_EQ(line->edgeCount(), 4);
}

TEST(VertexMoves, TriangulateOnlyTheFacesThatWouldWarp) {
    const struct {
        Point3d target;
        bool triangulate;
        // Moving the corner off all three of its planes splits three squares, 6 + 3 = 9. Moving it
        // along z leaves it in the planes x = 1 and y = 1, so only the top splits and gives 7.
        int faces;
    } kCases[] = {{{1.2, 1.2, 1.2}, true, 9}, {{1, 1, 1.2}, true, 7}, {{1.2, 1.2, 1.2}, false, 6}};
    for (const auto& [target, triangulate, faces] : kCases) {
        Body cube = unitCube();
        cube.setFaceFlags(kOn, kFaceConvex);
        ASSERT_TRUE(cube.isValid());  // fills the caches
        Vertex* corner = findVertex(cube, {1, 1, 1});
        cube.changeVertexCoordinates(&corner, &target, 1, triangulate);
        EXPECT_THAT(corner->point(), IsAt(target));
        EXPECT_EQ(cube.faceCount(), faces);
        EXPECT_EQ(structuralFault(cube).empty(), triangulate);
        EXPECT_EQ(cube.isValid(), triangulate);
        // The faces at the moved corner lose the flag, split or not, and the three that do not
        // touch it keep it.
        EXPECT_EQ(std::ranges::count_if(facesOf(cube), [](Face* face) { return face->isFlagOn(kFaceConvex); }), 3);
    }
}

TEST(VertexMoves, LeaveNoBridgeBetweenFacesThatTiltApart) {
    Body cube = unitCube();
    cube.triangulateAllFaces();
    cube.setAEFAndBEFFlags();
    const auto bridges = [&] { return std::ranges::count_if(snapshot(edgesOf(cube)), &Edge::isBridge); };
    // Each of the 6 squares has one diagonal between coplanar triangles, and both its halves
    // count.
    ASSERT_EQ(bridges(), 12);
    Vertex* corner = findVertex(cube, {1, 1, 1});
    const Point3d target(1, 1, 1.2);
    cube.changeVertexCoordinates(&corner, &target, 1, true);
    // The top's triangles no longer share a plane, so the two halves of their diagonal stop being
    // bridges. The sides at x = 1 and y = 1 stay flat and keep theirs.
    EXPECT_EQ(bridges(), 10);
    EXPECT_TRUE(cube.isValid(2));
}

TEST(VertexMoves, DropTheSmoothNormals) {
    Body sphere = Body::sphere({0, 0, 0}, 1, 8);
    sphere.evaluateVertexSurfaceData();
    Vertex* vertex = sphere.vertexList();
    ASSERT_NE(vertex->vertexSurfaceDataList(), nullptr);
    const Point3d target = vertex->point() * 1.1;
    sphere.changeVertexCoordinates(&vertex, &target, 1, true);
    // The normals were worked out for the old position and must not survive the move.
    EXPECT_EQ(vertex->vertexSurfaceDataList(), nullptr);
}

}  // namespace
}  // namespace Trivolex
