// Whole bodies: ownership, measures, transforms, merging and taking apart.
#include <regex>

#include "model/traversal.h"
#include "support/checks.h"
#include "support/shapes.h"
#include "support/system.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

/// Unit cubes at these corners, welded where they touch.
Body weldedCubes(std::initializer_list<Point3d> corners) {
    Body all;
    for (const Point3d& corner : corners) all = together(all, Body::box(corner, {1, 1, 1}));
    // Welding runs once, after the last cube is added, so the cubes are merely lumped together
    // until then.
    all.cleanUpNonManifoldEdgesAndCoincidentFaces();
    return all;
}

TEST(Walks, InStepTakeTheWholeOfBothListsEachInItsOrder) {
    const Body box = unitCube();  // 8 vertices and 6 faces, so the shorter list ends first
    std::vector<Vertex*> vertices;
    std::vector<Face*> faces;
    const auto takeVertex = [&](Vertex* vertex) { vertices.push_back(vertex); };
    const auto takeFace = [&](Face* face) { faces.push_back(face); };
    walkInStep(verticesOf(box), takeVertex, facesOf(box), takeFace);
    EXPECT_EQ(vertices, snapshot(verticesOf(box)));
    EXPECT_EQ(faces, snapshot(facesOf(box)));
    faces.clear();
    vertices.clear();
    // The lists change places: now the first one runs out early, where in the first call it was
    // the second.
    walkInStep(facesOf(box), takeFace, verticesOf(box), takeVertex);
    EXPECT_EQ(vertices, snapshot(verticesOf(box)));
    EXPECT_EQ(faces, snapshot(facesOf(box)));
}

TEST(Bodies, MoveWhenCopied) {
    Body other;
    Body first = unitCube();
    first.setNext(&other);
    first.negate();
    // std::as_const picks the copy from a const Body, and even that takes the contents: first ends
    // up null, without flags or successor. The negation travels to second, but the link to other
    // does not.
    const Body second = std::as_const(first);
    EXPECT_TRUE(first.isNull() && first.flags() == 0 && !first.next());
    EXPECT_TRUE(second.isNegated() && !second.next());

    // The sphere gives the next assignment an existing body to replace.
    other = Body::sphere(Point3d::kNull, 1, 8);
    other = second;
    // Assigning a body to itself must not empty it, although assignment otherwise empties its
    // source.
    other = std::as_const(other);
    EXPECT_TRUE(second.isNull());
    // Combining a body with itself must not count it twice. The volume stays -1, that of one
    // negated unit cube, and the contents move into the result.
    EXPECT_THAT(other.combine(other), IsClosedWithVolume(-1));
    EXPECT_TRUE(other.isNull());
}

TEST(Bodies, StoreTheirDisplayFlags) {
    Body body;
    body.setFlags(kBodyHiddenLineMode1 | kBodyShowBridgeEdges);
    // Replaces the old settings instead of adding to them: the mode 1 and bridge flags set above
    // are gone afterwards. The second argument governs approximated edges, the third bridge edges.
    body.setHiddenLineParams(kWireframe, true, false);
    EXPECT_EQ(body.flags(), kBodyHiddenLineMode2 | kBodyShowApproxEdges);
    body.setHiddenLineParams(HiddenLinesDisplay(7), false, true);
    EXPECT_EQ(body.flags(), kBodyHiddenLineMode2 | kBodyShowBridgeEdges);
    body.setHiddenLineParams(kOmitHiddenLines, false, false);
    EXPECT_EQ(body.flags(), 0u);
}

TEST(Bodies, DeleteWhatNoFaceUsesAndOnlyThat) {
    Body cylinder = Body::cylinder(Line3d::kZAxis, 1, 8);
    // Taken before the extra vertex, surface and curve are added, so the clean-up has to come back
    // to exactly this number.
    const int entities = cylinder.vertexCount() + cylinder.surfaceCount() + cylinder.curveCount();
    cylinder.setVertexFlags(kOn, kVertexDisplayed | bit(20));
    new Vertex({5, 5, 5}, &cylinder);
    cylinder.mergeEqualSurfaces();
    // The eight-sided cylinder has 8 vertices at either end, and the loose one makes 17. Merging
    // surfaces therefore does not delete unused vertices.
    EXPECT_EQ(cylinder.vertexCount(), 17);
    new UnspecifiedSurface(&cylinder);
    new UnspecifiedCurve(&cylinder);
    cylinder.deleteUnusedVerticesSurfacesCurves();
    EXPECT_EQ(cylinder.vertexCount() + cylinder.surfaceCount() + cylinder.curveCount(), entities);
    // The clean-up clears kVertexDisplayed on the vertices that stay but must leave other bits,
    // such as bit 20, alone.
    for (const Vertex* vertex : verticesOf(cylinder)) EXPECT_EQ(vertex->flags(), bit(20));
    EXPECT_THAT(cylinder, IsClosedWithVolume(polygonArea(1, 8)));
}

TEST(Bodies, CopyDeeply) {
    Body source =
        together(Body::cylinder(lineAlong({5, 5, 0}, Vector3d::kZDir), 1, 8), weldedCubes({{0, 0, 0}, {1, 1, 0}}));
    // Paints one face and, through the two switches, its edges and their partners, so the copy has
    // a colour to carry over that sits on a neighbouring face's edge.
    source.faceList()->setColor(9, true, true);
    source.evaluateVertexSurfaceData();
    const Body copy = source.copy();
    const auto firstCorners = cornersOf(source.faceList());
    // Empties the source, so whatever the copy still shows below has to be its own. The corners
    // were noted beforehand for the same reason.
    source.init();
    // Two unit cubes and an eight-sided prism of height 1.
    EXPECT_THAT(copy, IsClosedWithVolume(2 + polygonArea(1, 8)));
    EXPECT_THAT(copy.faceList()->edgeLoop()->point(), IsAt(firstCorners[0]));
    EXPECT_EQ(copy.faceList()->edgeLoop()->partner()->color(), 9u);
    EXPECT_EQ(copy.faceList()->flags(), 0u);

    // Copying a single vertex also duplicates its list of surface data. A shared list would have
    // two owners.
    const Vertex lone = *copy.vertexList();
    ASSERT_NE(lone.vertexSurfaceDataList(), nullptr);
    EXPECT_NE(lone.vertexSurfaceDataList(), copy.vertexList()->vertexSurfaceDataList());
}

TEST(Bodies, CacheTheirBoxWithTheFirstMargin) {
    Body cube = unitCube();
    EXPECT_THAT(cube.interval(0.5).lo, IsAt(-0.5, -0.5, -0.5));
    // The box cached with margin 0.5 is returned again and the new margin of 2 is ignored.
    EXPECT_THAT(cube.interval(2).lo, IsAt(-0.5, -0.5, -0.5));
    // Drops the cached box, so the next margin counts: the upper corner becomes 1 + 2 = 3.
    cube.modified();
    EXPECT_THAT(cube.interval(2).hi, IsAt(3, 3, 3));
    EXPECT_TRUE(cube.faceList()->projInterval().isNull());

    // A sphere's faces and edges do not match those of a cube, so its geometry cannot be taken
    // over. The cube must come out of the failed call unchanged.
    EXPECT_THROWS_CODE(eBadInput, cube.copyGeomFrom(Body::sphere(Point3d::kNull, 1, 8), {}));
    EXPECT_THAT(cube, IsClosedWithVolume(1));
    // A box of any size matches the cube face by face. The motion keeps volumes, so 1 * 2 * 3 = 6
    // remains.
    cube.copyGeomFrom(boxBetween({0, 0, 0}, {1, 2, 3}), awkwardMotion());
    EXPECT_THAT(cube, IsClosedWithVolume(6));
}

// Throws the triangles away: fillCaches() wants the triangulation for the cache it leaves in the
// body.
struct IgnoredTriangles : OutputTriangleCallback {
    void outputTriangle(Edge* const*, int) override {}
    void outputTriStrip(Edge* const*, int, bool) override {}
};

// Called for the side effect: the body keeps its triangles and its box, and the faces keep their
// planes and boxes. An edit that forgets to drop one of them then leaves something stale for
// staleBoxOrPlane() to find.
void fillCaches(const Body& body) {
    IgnoredTriangles ignored;
    body.triangulate(&ignored, kTriangles, true);
    body.interval();
    for (const Face* face : facesOf(body)) {
        face->plane();
        face->interval();
    }
}

/// The first cached box or plane that does not fit the body as it is now, or "".
std::string staleBoxOrPlane(const Body& body) {
    // The & operator tells whether the box holds the point. A box that was properly invalidated is
    // worked out afresh here and passes, so a failure means that an old one was kept.
    for (const Vertex* vertex : verticesOf(body))
        if (!(body.interval() & vertex->point())) return "the body's box";
    for (const Face* face : facesOf(body)) {
        const std::vector<Point3d> corners = cornersOf(face);
        // A face without edges has no corners from which to work out a plane, so there is nothing
        // to compare.
        if (corners.empty()) continue;
        for (const Point3d& corner : corners)
            if (!(face->interval() & corner)) return "a face's box";
        // Works out the plane anew from the present corners. The offset d is compared as well as
        // the normal, because a face that merely shifts along its normal keeps the normal.
        const Plane fresh(corners.data(), static_cast<int>(corners.size()));
        if (fresh.normal.dist(face->plane().normal) > 1e-9 || std::abs(fresh.d - face->plane().d) > 1e-9)
            return "a face's plane";
    }
    return "";
}

// Runs one edit after another on a body whose caches are full, then checks that boxes and planes
// fit the new shape and that the triangles were dropped or kept as the table says.
TEST(Bodies, KeepNoStaleCacheThroughEdits) {
    const auto cube = [] { return unitCube(); };
    // A cube whose top is cut along a diagonal into two coplanar triangles, ready to be merged
    // again.
    const auto splitCube = [] {
        Body body = unitCube();
        Face* top = findEdge(body, {0, 0, 1}, {1, 0, 1})->face();
        top->split(top->edge(0), top->edge(2), &body);
        return body;
    };
    // Put together without welding, so the corners at x = 1 exist twice and the merging edits have
    // work to do.
    const auto touchingCubes = [] { return together(unitCube(), boxBetween({1, 0, 0}, {2, 1, 1})); };
    const auto cubeWithHoleOnTop = [] {
        Body body = unitCube();
        // The corners run clockwise seen from above, against the direction of the top's own
        // border, as a hole needs. The new face goes to the head of the face list, where the
        // insertHoles case picks it up.
        const Point3d hole[] = {{0.25, 0.25, 1}, {0.25, 0.75, 1}, {0.75, 0.75, 1}, {0.75, 0.25, 1}};
        new Face(hole, 4, kLoopForward, false, &body);
        return body;
    };
    // Direction matters: the edge from (0, 0, 1) to (1, 0, 1) belongs to the top, while its
    // partner, running back, belongs to the side.
    const auto top = [](Body& body) { return findEdge(body, {0, 0, 1}, {1, 0, 1})->face(); };
    // This twelve-sided prism comes without surfaces, so generateUnspecifiedSurfaces has something
    // to add.
    const auto prism = [] { return Body::cylinder(Line3d::kZAxis, {0.1, 0, 1}, 1, 12); };
    // Two stacked cylinders with the same axis and radius, hence two equal surfaces for
    // mergeEqualSurfaces to join.
    const auto storeys = [] {
        return together(Body::cylinder(Line3d::kZAxis, 1, 8), Body::cylinder(lineAlong({0, 0, 1}, {0, 0, 1}), 1, 8));
    };
    const struct {
        const char* name;
        std::function<Body()> make;
        std::function<void(Body&)> edit;
        // Whether the cached triangles still fit after the edit. Boxes and planes are checked in
        // either case.
        bool keepsTriangles;
    } cases[] = {
        {"breakEdge", cube,
         [](Body& body) {
             breakEdge(body, {0.5, 0, 0});
         },
         false},
        {"split", cube,
         [](Body& body) { body.faceList()->split(body.faceList()->edge(0), body.faceList()->edge(2), &body); }, false},
        {"lift", cube,
         [&](Body& body) {
             // A slanted lift, sideways as well as up, so the cube's old box and the planes of two
             // sides no longer fit.
             top(body)->lift(Transf3d::translation({0.5, 0, 1}), true, &body);
         },
         false},
        {"insertHoles", cubeWithHoleOnTop,
         [&](Body& body) {
             std::vector<Face*> pieces;
             top(body)->insertHoles({body.faceList()}, &body, pieces);
             body.deleteEmptyFaces();
         },
         false},
        {"a new face", cube,
         [](Body& body) {
             // A disc of radius 2 at z = 3 lies outside the cube, so a body box left from before
             // would miss its corners.
             new Face(Circle3d(lineAlong({0, 0, 3}, Vector3d::kZDir), 2), 0, 8, &body);
         },
         false},
        {"mergeCoplanarEntities", splitCube, [](Body& body) { body.mergeCoplanarEntities(false, false); }, false},
        {"mergeCoplanarFaces", splitCube,
         [](Body& body) {
             // The edge named here is the diagonal that splitCube put into the top.
             body.mergeCoplanarFaces(findEdge(body, {0, 0, 1}, {1, 1, 1}));
         },
         false},
        {"mergeCoincidentVertices", touchingCubes, [](Body& body) { body.mergeCoincidentVertices(); }, false},
        {"cleanUp", touchingCubes, [](Body& body) { body.cleanUpNonManifoldEdgesAndCoincidentFaces(); }, false},
        {"extractShell",
         [] {
             return together(unitCube(), boxBetween({3, 0, 0}, {4, 1, 1}));
         },
         [](Body& body) { body.extractShell(); }, false},
        {"extractFace", cube, [](Body& body) { body.extractFace(); }, false},
        {"deleteFace of another body", cube,
         [](Body& body) {
             // The face is taken out of its own body and stripped of edges before the cube is
             // asked to delete it. The cube's own faces do not change, so its triangles must
             // survive.
             Body other = unitCube();
             Face* face = other.faceList();
             other.removeFace(face);
             face->deleteAllEdges();
             body.deleteFace(face);
         },
         true},
        {"deleteFace", cube,
         [](Body& body) {
             // Unlike the case above, this takes a face of the body itself, so the triangles
             // cached for it have to go.
             body.faceList()->deleteAllEdges();
             body.deleteFace(body.faceList());
         },
         false},
        {"combine", cube,
         [](Body& body) {
             // The result must have a box that reaches from x = 0 to x = 4, not the one cached for
             // the first cube.
             Body other = boxBetween({3, 0, 0}, {4, 1, 1});
             body = body.combine(other);
         },
         false},
        {"copyGeomFrom", cube,
         [](Body& body) {
             // The copy has the same faces and edges, which copyGeomFrom needs, but lies 5 higher,
             // so the old body box no longer fits.
             body.copyGeomFrom(body.copy(), Transf3d::translation({0, 0, 5}));
         },
         false},
        {"generateUnspecifiedSurfaces", prism, [](Body& body) { body.generateUnspecifiedSurfaces(0.6, 2); }, false},
        {"mergeEqualSurfaces", storeys, [](Body& body) { body.mergeEqualSurfaces(); }, false},
        {"negate", cube, [](Body& body) { body.negate(); }, false},
        {"mirror", cube,
         [](Body& body) {
             body.mirror(planeThrough({0, 0, 2}, {0, 1, 1}));
         },
         false},
        {"translate", cube,
         [](Body& body) {
             // Moving the points leaves edges and their order alone, so the triangles stay usable
             // while boxes and planes must follow. Negating and mirroring are expected to drop the
             // triangles.
             body.translate({1, 2, 3});
         },
         true},
        {"scale", cube,
         [](Body& body) {
             // The factors differ by axis, so the cached boxes cannot be right merely by chance of
             // a uniform size.
             body.scale({1, 1, 1}, {1, 2, 3});
         },
         true},
    };
    for (const auto& [name, make, edit, keepsTriangles] : cases) {
        SCOPED_TRACE(name);
        Body body = make();
        fillCaches(body);
        // Without a cache to begin with, finding none after the edit would prove nothing.
        ASSERT_NE(body.triangleCache(), nullptr);
        edit(body);
        EXPECT_EQ(body.triangleCache() != nullptr, keepsTriangles);
        EXPECT_EQ(staleBoxOrPlane(body), "");
    }
}

TEST(Bodies, MoveByMatricesAndByPointsTheyAreGiven) {
    Body cube = unitCube();
    cube.interval();
    const Plane* plane = &cube.faceList()->plane();
    // An identity matrix must not cost the caches: the box stays marked valid and the plane stays
    // at the same address.
    cube.transform(Transf3d());
    EXPECT_TRUE(cube.isFlagOn(kBodyIntervalValid));
    EXPECT_EQ(&cube.faceList()->plane(), plane);

    // Reflection in z = 3 takes the cube from 0..1 to 5..6, so corner (1, 1, 0) lands on (1, 1,
    // 6). The volume stays positive because the faces are turned right side out again, without
    // marking the body negated.
    EXPECT_THAT(cube.mirror(planeThrough({0, 0, 3}, Vector3d::kZDir)), IsClosedWithVolume(1));
    EXPECT_FALSE(cube.isNegated());
    EXPECT_NE(findVertex(cube, {1, 1, 6}), nullptr);
    // Three points onto three points: the origin (0, 0, 5) goes to (5, 5, 5), x turns to y and y
    // to -x. Corner (1, 1, 6), which is (1, 1, 1) from the old origin, thus lands on (4, 6, 6).
    cube.align(Point3d(0, 0, 5), Point3d(1, 0, 5), Point3d(0, 1, 5), Point3d(5, 5, 5), Point3d(5, 6, 5),
               Point3d(4, 5, 5));
    EXPECT_NE(findVertex(cube, {4, 6, 6}), nullptr);
    // A point and two directions: y goes to x and x to z, which leaves z going to y. Corner (4, 6,
    // 6) is (-1, 1, 1) from (5, 5, 5) and so lands on (1, 1, -1).
    cube.align({5, 5, 5}, Vector3d::kYDir, Vector3d::kXDir, Point3d::kNull, Vector3d::kXDir, Vector3d::kZDir);
    EXPECT_NE(findVertex(cube, {1, 1, -1}), nullptr);
    // One direction leaves the turn about it open, so the volume is checked and no corner is.
    cube.align(Point3d::kNull, Vector3d::kZDir, {0, 0, 1}, Vector3d::kXDir);
    EXPECT_THAT(cube, IsClosedWithVolume(1));

    const Point3d p(1, 2, 3);
    // Source and destination are reported apart. Here the three source points coincide; in the
    // next call the two destination directions do.
    EXPECT_THROWS_CODE(eSourceArgumentsAreColinearOrCoincident,
                       cube.align(p, p, p, Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(0, 1, 0)));
    EXPECT_THROWS_CODE(eDestinationArgumentsAreColinearOrCoincident,
                       cube.align(p, Vector3d::kXDir, Vector3d::kYDir, p, Vector3d::kXDir, Vector3d::kXDir));
    EXPECT_THROWS_CODE(eSourceArgumentsAreColinearOrCoincident, cube.align(p, Vector3d::kNull, p, Vector3d::kXDir));
    // The refused calls left the cube as it was.
    EXPECT_THAT(cube, IsClosedWithVolume(1));
}

TEST(Bodies, HaveTheMassPropertiesOfTheirShape) {
    double area, volume;
    Point3d centroid, moments, products;
    Body box = boxBetween({0, 0, 0}, {1, 2, 3});
    // The second round has the box negated: volume, moments and products change sign, while area
    // and centroid do not.
    for (const double sign : {1, -1}) {
        box.massProperties(area, volume, centroid, moments, products);
        // 2 * (1 * 2 + 1 * 3 + 2 * 3) = 22.
        EXPECT_DOUBLE_EQ(area, 22);
        EXPECT_DOUBLE_EQ(volume, 6 * sign);
        EXPECT_THAT(centroid, IsAt(0.5, 1, 1.5));
        // Moments about the axes through the origin. About x it is 6 * (2 * 2 + 3 * 3) / 3 = 26.
        EXPECT_THAT(moments * sign, IsAt(26, 20, 10));
        // Given in the order yz, xz, xy: volume times the centroid's coordinates, for example 6 *
        // 1 * 1.5 = 9.
        EXPECT_THAT(products * sign, IsAt(9, 4.5, 3));
        box.negate();
    }
    box.transform(awkwardMotion()).massProperties(area, volume, centroid, moments, products);
    EXPECT_THAT(centroid, IsAt(awkwardMotion() * Point3d(0.5, 1, 1.5)));
}

TEST(Bodies, AnswerSearches) {
    const Body pair = together(unitCube(), boxBetween({3, 0, 0}, {4, 1, 2}));
    EXPECT_TRUE(pair.planeIntersectsBody(planeThrough({0.5, 0, 0}, Vector3d::kXDir)));
    // This plane touches the body in the single corner (4, 1, 2), which counts as meeting it. The
    // next one, x = 2, passes through the gap between the boxes.
    EXPECT_TRUE(pair.planeIntersectsBody(planeThrough({4, 1, 2}, {1, 1, 1})));
    EXPECT_FALSE(pair.planeIntersectsBody(planeThrough({2, 0, 0}, Vector3d::kXDir)));

    Darray faces;
    // Looks for the plane z = 0 facing down, on which both boxes stand, so two faces are found.
    findFace(pair, {-Vector3d::kZDir, 0}, faces);
    EXPECT_EQ(faces.length(), 2);
    Vertex *lowest, *highest;
    // Measured along the direction given: the coordinates of a corner add up to 0 at the lowest
    // and to 4 + 1 + 2 = 7 at the highest.
    extremeVertices(pair, {1, 1, 1}, lowest, highest);
    EXPECT_EQ(lowest, findVertex(pair, {0, 0, 0}));
    EXPECT_EQ(highest, findVertex(pair, {4, 1, 2}));
    EXPECT_THROWS_CODE(eNullVector, extremeVertices(pair, Vector3d::kNull, lowest, highest));
    // Holds for a box that lies wholly before the pair on x, but not for one that sits in the gap
    // between its two parts.
    EXPECT_TRUE(profilesOrdered(pair, boxBetween({-2, 0, 0}, {-1, 1, 1})));
    EXPECT_FALSE(profilesOrdered(pair, boxBetween({2, 0, 0}, {3, 1, 1})));
}

TEST(Regions, EndAtRealEdges) {
    const Body cylinder = Body::cylinder(Line3d::kZAxis, 1, 6);
    double perimeter, area;
    Point3d centroid;
    // The region spreads from the first face over the approximated edges and ends at the two rims.
    // With six facets of radius 1 a side is 1 long, which gives a perimeter of 2 * 6 = 12 and an
    // area of 6 * 1 * 1 = 6.
    cylinder.faceList()->massProperties(cylinder, false, false, perimeter, area, centroid);
    EXPECT_NEAR(perimeter, 12, 1e-12);
    EXPECT_NEAR(area, 6, 1e-12);
    EXPECT_THAT(centroid, IsAt(0, 0, 0.5));

    const auto paintedFaces = [&](Color color, bool stopAtApprox) {
        cylinder.faceList()->paint(cylinder, color, stopAtApprox, false);
        return std::ranges::count(facesOf(cylinder), color, &Face::color);
    };
    // Stopping at approximated edges confines the paint to one facet. Otherwise it covers the six
    // sides but not the caps.
    EXPECT_EQ(paintedFaces(2, true), 1);
    EXPECT_EQ(paintedFaces(3, false), 6);
    // 6 facets with 4 edges make 24, and the 12 edges of the caps are painted as partners, though
    // the caps themselves are not.
    EXPECT_EQ(std::ranges::count(edgesOf(cylinder), 3u, &Edge::color), 36);
}

TEST(Regions, MayBeHuge) {
    // More than 300000 faces form one region. A walk that called itself from face to face would
    // use up the small stack, so the spreading must not recurse that deep.
    onSmallStack([] {
        const Body sphere = Body::sphere(Point3d::kNull, 10, 776);
        ASSERT_GT(sphere.faceCount(), 300000);
        double perimeter, area;
        Point3d centroid;
        sphere.faceList()->massProperties(sphere, false, false, perimeter, area, centroid);
        // The true sphere has 4 * pi * 10 * 10 = 400 * pi. The facets lie slightly inside it,
        // hence the wide tolerance.
        EXPECT_NEAR(area, 400 * kPi, 0.1);
        sphere.faceList()->paint(sphere, 5, false, false);
        EXPECT_EQ(std::ranges::count(facesOf(sphere), 5u, &Face::color), sphere.faceCount());
    });
}

TEST(Regions, AreFoundByAngleOrByFlags) {
    const auto plainPrism = [] { return Body::cylinder(Line3d::kZAxis, {0.1, 0, 1}, 1, 12); };
    const auto smoothFaces = [](const Body& body) { return std::ranges::count_if(facesOf(body), &Face::surface); };
    Body byAngle = plainPrism(), byFlags = plainPrism();
    EXPECT_THROWS_CODE(eAngleMustBePositive, byAngle.generateUnspecifiedSurfaces(0, 1));
    EXPECT_THROWS_CODE(eMinNumberOfFacesInSurfaceMustBeAtLeastTwo, byAngle.generateUnspecifiedSurfaces(1, 1));
    // Clears the marks the prism came with, so the grouping has to go by the angle between faces.
    byAngle.setEdgeFlags(kOff, kEdgeApprox);
    // Gives one side a colour of its own, which keeps it out of the surface although its angles
    // would fit.
    byAngle.faceList()->setColor(4);
    byAngle.generateUnspecifiedSurfaces(0.6, 2);
    // Twelve sides less the painted one. Neighbouring sides differ by about 30 degrees, or 0.52,
    // which is under 0.6, while the caps stand much more steeply to them.
    EXPECT_EQ(smoothFaces(byAngle), 11);
    // Of the 12 joints between sides, the 2 at the painted side stay real. The other 10 count
    // twice, once for either direction of the edge.
    EXPECT_EQ(std::ranges::count_if(edgesOf(byAngle), &Edge::isApprox), 20);

    // The minimum of 13 is one more than the region of 12 sides has, so nothing is made. With 12
    // the sides just qualify and share a single surface.
    byFlags.generateUnspecifiedSurfacesFromApproxEdges(13);
    EXPECT_EQ(smoothFaces(byFlags), 0);
    byFlags.generateUnspecifiedSurfacesFromApproxEdges(12);
    EXPECT_EQ(smoothFaces(byFlags), 12);
    EXPECT_EQ(byFlags.surfaceCount(), 1);
}

TEST(SmoothNormals, FollowTheSurfaceThroughTransforms) {
    Body sphere = Body::sphere(Point3d::kNull, 2, 8);
    const Edge* edge = findEdge(sphere, {2, 0, 0}, {std::sqrt(2), std::sqrt(2), 0});
    EXPECT_THAT(edge->vertexNormal(), IsAt(1, 0, 0));
    // Stores the normals at the vertices, so from here on the transforms have to turn the stored
    // values too.
    sphere.evaluateVertexSurfaceData();
    sphere.transform(awkwardMotion());
    EXPECT_THAT(edge->vertexNormal(), IsAt(awkwardMotion().xDir()));
    sphere.negate();
    // Negation reverses the edges: the corner at which this edge began is now where the next one
    // begins. The normal there points inwards.
    EXPECT_THAT(edge->next()->vertexNormal(), IsAt(-awkwardMotion().xDir()));

    Body cone = Body::cone(Line3d::kZAxis, 2, 1, 4);
    cone.evaluateVertexSurfaceData();
    cone.scale(Point3d::kNull, {1, 1, 2});
    // Normals do not scale like points. The cone's slope gives (1, 0, 1), and doubling z halves
    // the normal's z, which makes (1, 0, 0.5), or (2, 0, 1) before normalizing.
    EXPECT_THAT(findEdge(cone, {2, 0, 0}, {1, 0, 2})->vertexNormal(), IsAt(Vector3d(2, 0, 1).normalize()));

    Body cube = unitCube();
    // An angle of 2 exceeds the right angle between the cube's sides, so the six faces form one
    // smooth surface. The normal at a corner then blends the three faces that meet there.
    cube.generateUnspecifiedSurfaces(2, 2);
    EXPECT_THAT(findEdge(cube, {1, 1, 1}, {0, 1, 1})->vertexNormal(), IsAt(Vector3d(1, 1, 1).normalize()));
}

TEST(Surfaces, SurviveOnlyTransformsThatKeepTheirKind) {
    // Scales x and y alike and z differently before the motion. Round sections about z stay round,
    // so a cone or cylinder on that axis keeps its kind.
    const Transf3d taller = awkwardMotion() * Transf3d::scaling(Point3d::kNull, {2, 2, 5});
    Body kept = together(Body::cone(Line3d::kZAxis, 2, 1, 8), Body::cylinder(Line3d::kZAxis, 3, 8));
    kept.transform(taller);
    for (const Edge* edge : edgesOf(kept)) {
        EXPECT_TRUE(!edge->surface() || edge->surface()->containsPoint(edge->point()));
        // Edges without a curve have no circle to check. For the others the start point must still
        // lie at the radius from the centre.
        if (!edge->curve()) continue;
        const auto& circle = dynamic_cast<const CircleCurve&>(*edge->curve());
        EXPECT_NEAR(circle.origin().dist(edge->point()), circle.radius(), 1e-9);
    }

    // Neither a sphere nor a cylinder along x survives unequal factors, so their surfaces and
    // curves become unspecified. The volume still grows by 2 * 2 * 5 = 20.
    Body lost = together(Body::sphere(Point3d::kNull, 1, 8), Body::cylinder(Line3d::kXAxis, 1, 8));
    const double volume = lost.volume();
    EXPECT_THAT(lost.transform(taller), IsClosedWithVolume(20 * volume));
    for (const Surface* surface : surfacesOf(lost)) EXPECT_EQ(surface->type(), Surface::kUnspecified);
    for (const Curve* curve : curvesOf(lost)) EXPECT_EQ(curve->type(), Curve::kUnspecified);

    EXPECT_THROWS_CODE(eBadAxis, lost.rotate(Line3d::kNull, 1));
    EXPECT_THROWS_CODE(eBadAxis, lost.stretch(Line3d::kNull));
    EXPECT_THROWS_CODE(eScaleFactorMustBePositive, lost.scale(Point3d::kNull, {1, 1, 0}));
    // The normal of a mirror plane must have length 1; this one has length 2.
    EXPECT_THROWS_CODE(eBadPlane, lost.mirror({Vector3d(0, 0, 2), 0}));
}

TEST(Surfaces, TorusKnowsItsPointsNormalsAndCircles) {
    const TorusSurface aboutX(Line3d::kXAxis, 3, 1, 8, 8, nullptr), aboutZ(Line3d::kZAxis, 3, 1, 8, 8, nullptr);
    // Radius 3 to the middle of the tube plus 1 for the tube itself gives 4, measured from the x
    // axis.
    EXPECT_TRUE(aboutX.containsPoint({0, 0, 4}));
    EXPECT_FALSE(aboutZ.containsPoint({3, 0, 100}));
    // On the inner side of the tube the outward normal points into the hole, towards the axis.
    EXPECT_THAT(aboutZ.normal({0, 2, 0}), IsAt(0, -1, 0));
    // The plane z = 0.6 cuts the tube 0.8 to either side of its middle, in circles of radius 2.2
    // and 3.8. The line through x = 2.1 selects the nearer one.
    EXPECT_NEAR(aboutZ.circle({Vector3d::kZDir, -0.6}, lineAlong({2.1, 0, 0.6}, Vector3d::kYDir)).radius, 2.2, 1e-12);
    // A plane through the axis cuts two circles, centred at x = 3 and x = -3. The line at x = -4
    // picks the second.
    EXPECT_THAT(aboutZ.circle({Vector3d::kYDir, 0}, lineAlong({-4, 0, 0}, Vector3d::kZDir)).axis.point, IsAt(-3, 0, 0));

    // The tube is thicker than its distance from the axis, so the torus crosses itself and has an
    // inner part.
    const TorusSurface spindle(Line3d::kZAxis, 3, 5, 8, 8, nullptr);
    EXPECT_TRUE(spindle.containsPoint({8, 0, 0}) && spindle.containsPoint({1, 0, 3}));
    // This point belongs to the tube's section centred at x = -3: the way there is (4, 0, 3), of
    // length 5.
    EXPECT_THAT(spindle.normal({1, 0, 3}), IsAt(0.8, 0, 0.6));  // on the lemon
    // The surface meets the axis at z = -4, since 3 * 3 + 4 * 4 = 5 * 5. There the normal is taken
    // straight along the axis.
    EXPECT_THAT(spindle.normal({0, 0, -4}), IsAt(0, 0, -1));
}

TEST(Surfaces, AConeHoldsItsApexButNotTheConeBeyond) {
    // The tip of a pointed cone is a corner of its facets, so it must lie on their surface, whichever end it is.
    const ConeSurface fromBase(lineAlong({1, 2, 3}, {0, 0, 4}), 2, 0, 8, nullptr),
        fromTip(lineAlong({1, 2, 7}, {0, 0, -4}), 0, 2, 8, nullptr);
    for (const ConeSurface* cone : {&fromBase, &fromTip}) {
        EXPECT_THAT(cone->apex(), IsAt(1, 2, 7));
        EXPECT_TRUE(cone->containsPoint({1, 2, 7}));
        // A point past the apex by half the tolerance still counts as the apex.
        EXPECT_TRUE(cone->containsPoint({1, 2, 7 + 0.5 * gEpsAbs}));
        // Halfway between base and apex the radius is 1. The last check takes the axis at the same
        // height, which is inside the cone and not on its surface.
        EXPECT_TRUE(cone->containsPoint({2, 2, 5}));
        EXPECT_FALSE(cone->containsPoint({2, 2, 9}));  // on the mirror image beyond the apex
        EXPECT_FALSE(cone->containsPoint({1, 2, 5}));
    }
}

TEST(Surfaces, EqualOnesMerge) {
    const auto storey = [](double z, double up) { return Body::cylinder(lineAlong({0, 0, z}, {0, 0, up}), 1, 8); };
    Body tower = together(storey(0, 1), together(storey(1, 1), storey(9, -1)));
    tower.evaluateVertexSurfaceData();
    tower.mergeEqualSurfaces();
    // The first two storeys share one surface. The third keeps its own, because its axis runs the
    // other way.
    EXPECT_EQ(tower.surfaceCount(), 2);
    EXPECT_THAT(tower, IsClosedWithVolume(3 * polygonArea(1, 8)));

    // Same apex and axis but different opening angles, so these must not be taken for equal.
    const ConeSurface narrow(Line3d::kZAxis, 0, 1, 8, nullptr), wide(Line3d::kZAxis, 0, 2, 8, nullptr);
    EXPECT_FALSE(narrow.isEqual(&wide));
}

TEST(Welding, JoinsCubesThatTouch) {
    // Cubes that meet in a corner share 1 vertex, leaving 15, and cubes that meet in an edge share
    // 2, leaving 14. Where whole faces meet, those vanish and the sides merge, so a row or block
    // is a plain box again. The last two rows stand on either side of the welding tolerance, with
    // gaps of 0.9e-6 and 1.1e-6.
    const struct {
        Body body;
        int faces, vertices;
        double volume;
    } cases[] = {
        {weldedCubes({{0, 0, 0}, {1, 1, 1}}), 12, 15, 2},
        {weldedCubes({{0, 0, 0}, {1, 1, 0}}), 12, 14, 2},
        {weldedCubes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 6, 8, 3},
        {weldedCubes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}), 6, 8, 4},
        {weldedCubes({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}), 6, 8, 4},
        {weldedCubes({{0, 0, 0}, {1 + 0.9e-6, 1, 1}}), 12, 15, 2},
        {weldedCubes({{0, 0, 0}, {1 + 1.1e-6, 1, 1}}), 12, 16, 2},
    };
    for (const auto& [body, faces, vertices, volume] : cases) {
        EXPECT_EQ(body.faceCount(), faces);
        EXPECT_EQ(body.vertexCount(), vertices);
        EXPECT_EQ(structuralFault(body), "");
        EXPECT_NEAR(body.volume(), volume, 1e-6);
    }
    // Where two cubes share an edge, four directed edges run along it, two from either cube.
    EXPECT_EQ(std::ranges::count(edgesOf(cases[1].body), false, &Edge::isManifold), 4);
}

TEST(Welding, LeavesABodyWithoutCoincidentVerticesAsItWas) {
    Body cube = unitCube();
    fillCaches(cube);
    cube.cleanUpNonManifoldEdgesAndCoincidentFaces();
    // With no vertices to join, the clean-up must not drop the triangles.
    EXPECT_NE(cube.triangleCache(), nullptr);
    EXPECT_FALSE(cube.mergeCoincidentVertices());
    EXPECT_EQ(cube.vertexCount(), 8);
    EXPECT_THAT(cube, IsClosedWithVolume(1));
    // Even when nothing is joined, the search leaves the vertices ordered by their distance along
    // this direction, greatest first. Code that depends on the vertex order after welding relies
    // on that.
    const Vector3d skew(0.77772003980615, 0.37168204616942, 0.50695561565015);
    std::vector<double> keys;
    for (const Vertex* vertex : verticesOf(cube)) keys.push_back(vertex->point().toVector3d() % skew);
    EXPECT_TRUE(std::ranges::is_sorted(keys, std::greater<>()));
}

TEST(Welding, JoinsEdgesThatTouchWhateverTheOrderOfFaces) {
    // Cubes that share one edge of the first, each one with the four faces at that edge first in either of two orders.
    // Whether the order of addresses in the rings could decide a join then differs from edge to edge.
    for (const Vector3d& offset : {Vector3d(1, 1, 0),
                                   {1, -1, 0},
                                   {-1, 1, 0},
                                   {-1, -1, 0},
                                   {1, 0, 1},
                                   {1, 0, -1},
                                   {-1, 0, 1},
                                   {-1, 0, -1},
                                   {0, 1, 1},
                                   {0, 1, -1},
                                   {0, -1, 1},
                                   {0, -1, -1}}) {
        for (const bool forwardFirst : {true, false}) {
            SCOPED_TRACE(testing::PrintToString(offset) + (forwardFirst ? " forward first" : " backward first"));
            Body first = unitCube(), second = boxBetween(Point3d::kNull + offset, Point3d(1, 1, 1) + offset);
            // An edge has a direction, so this finds one that both cubes run along the same way.
            // Its ends are copied before the bodies are merged.
            const Edge* shared = firstOf(edgesOf(first), [&](const Edge* edge) {
                return findEdge(second, edge->point(), endPointOf(edge)) != nullptr;
            });
            ASSERT_NE(shared, nullptr);
            const Point3d a = shared->point(), b = endPointOf(shared);
            const auto faceOf = [](const Body& body, const Point3d& from, const Point3d& to) {
                return findEdge(body, from, to)->face();
            };
            // The four faces at the shared edge, alternating between the two directions. The other
            // round takes them in reverse.
            std::vector<Face*> order = {faceOf(first, a, b), faceOf(second, b, a), faceOf(second, a, b),
                                        faceOf(first, b, a)};
            if (!forwardFirst) order = {order[3], order[2], order[1], order[0]};
            // The faces move over into pair, so the pointers noted in order stay usable.
            Body pair = together(std::move(first), std::move(second));
            for (Face* face : snapshot(facesOf(pair)))
                if (std::ranges::count(order, face) == 0) order.push_back(face);
            // Relinks the face list in the chosen order. The last face must end it with null, or
            // the list would run on into its former successor.
            for (std::size_t i = 0; i + 1 < order.size(); ++i) order[i]->setNext(order[i + 1]);
            order.back()->setNext(nullptr);
            pair.setFaceList(order.front());

            pair.cleanUpNonManifoldEdgesAndCoincidentFaces();
            // The four edges between a and b must end up in a single ring, not in two separate
            // pairs.
            EXPECT_EQ(countOf(ringOf(findEdge(pair, a, b))), 4);
            EXPECT_EQ(structuralFault(pair), "");
        }
    }
}

TEST(Merging, HeedsFlagsAndColours) {
    // Counts merges and ignores the other reports, so the total tells how often the three calls
    // below joined faces.
    struct Counter : TopologyChangeCallback {
        void entityCreated(Entity*) override {}
        void entityDeleted(Entity*) override {}
        void faceCreatedFrom(Entity*, Entity*) override {}
        void facesMerged(Entity*, Entity*) override { ++merges; }
        int merges = 0;
    } counter;

    Body cube = unitCube();
    Edge *from = breakEdge(cube, {0.5, 0, 1}), *to = breakEdge(cube, {0.5, 1, 1});
    // Gives the edge on the top that starts at the new vertex. If breakEdge returned the one on
    // the side, the edge after its partner starts at the same point.
    const auto onTop = [](Edge* edge) { return edge->plane().normal.z > 0 ? edge : edge->partner()->next(); };
    // Cuts the top along x = 0.5 and paints the new half, which makes 7 faces.
    onTop(from)->face()->split(onTop(from), onTop(to), &cube)->setColor(2);

    // Either switch alone holds the two halves apart. With both off, in the third call, they
    // merge, and the count of 1 shows that the earlier calls merged nothing.
    cube.mergeCoplanarEntities(true, false, &counter);
    cube.mergeCoplanarEntities(false, true, &counter);
    EXPECT_EQ(cube.faceCount(), 7);
    cube.mergeCoplanarEntities(false, false, &counter);
    EXPECT_EQ(counter.merges, 1);
    // Back to the 12 edges of a cube, in both directions: the breaks at x = 0.5 are gone too.
    EXPECT_EQ(cube.edgeCount(), 24);
    EXPECT_THAT(cube, IsClosedWithVolume(1));
    // One of the six faces, the merged one, no longer counts as convex.
    EXPECT_EQ(
        std::ranges::count(facesOf(cube), kFaceConvex, [](const Face* face) { return face->flags() & kFaceConvex; }),
        5);
}

TEST(Merging, JoinsFacetsOfEqualSurfacesAndKeepsTheLowerSurface) {
    Body tower = together(Body::cylinder(Line3d::kZAxis, 1, 8), Body::cylinder(lineAlong({0, 0, 1}, {0, 0, 1}), 1, 8));
    const Surface *lower = tower.surfaceList(), *upper = lower->next();
    // The surface with the lower address stays. Which one that is can differ from run to run, so
    // it is found before the merge; std::less orders pointers even where < need not.
    const Surface* kept = std::min(lower, upper, std::less<>());
    tower.cleanUpNonManifoldEdgesAndCoincidentFaces();
    // Eight sides running through both storeys, and two caps.
    EXPECT_EQ(tower.faceCount(), 10);
    EXPECT_EQ(tower.surfaceCount(), 1);
    EXPECT_EQ(tower.surfaceList(), kept);
    EXPECT_THAT(tower, IsClosedWithVolume(2 * polygonArea(1, 8)));
}

TEST(Merging, TwoFacesLosesTheirWholeBorder) {
    // The border between the two halves is broken into three pieces, and starting from whichever
    // piece must remove them all.
    for (int piece = 0; piece < 3; ++piece) {
        Body cube = unitCube();
        Face* face = cube.faceList();
        EXPECT_THROWS_CODE(eManifoldEdgeExpected, cube.mergeCoplanarFaces(nullptr));
        // This edge is a proper one, but the faces beside it meet at a right angle.
        EXPECT_THROWS_CODE(eCoplanarFacesExpected, cube.mergeCoplanarFaces(face->edgeLoop()));

        face->split(face->edge(0), face->edge(2), &cube);
        // After the split, the face's loop begins with the new diagonal. The breaks at a third and
        // a half of it make its edges 0, 1 and 2 the pieces.
        const Line3d diagonal = face->edgeLoop()->line();
        breakEdge(cube, diagonal.point + diagonal.dir / 3, diagonal.point + diagonal.dir / 2);
        cube.mergeCoplanarFaces(face->edge(piece));
        EXPECT_EQ(cube.edgeCount(), 24);
        EXPECT_THAT(cube, IsClosedWithVolume(1));
    }
}

TEST(Extraction, PartsShellsThatTouch) {
    Body pair = weldedCubes({{0, 0, 0}, {1, 1, 0}});
    // One surface for the faces of both cubes, so either body needs its own after they are parted.
    auto* shared = new UnspecifiedSurface(&pair);
    for (Face* face : facesOf(pair)) face->setSurface(shared);
    pair.evaluateVertexSurfaceData();

    // Starts from a face of the second cube. The shell must stop at the edge the cubes share and
    // not spread into the first.
    const Body second = pair.extractShell(findEdge(pair, {2, 2, 0}, {2, 2, 1})->face());
    EXPECT_THAT(second, IsClosedWithVolume(1));
    EXPECT_NE(findVertex(second, {2, 2, 0}), nullptr);
    EXPECT_THAT(pair, IsClosedWithVolume(1));
    EXPECT_THAT(pair.extractShell(), IsClosedWithVolume(1));
    // Once the last shell is out, the body is null, and asking again yields a null body.
    EXPECT_TRUE(pair.isNull() && pair.extractShell().isNull());
}

TEST(Extraction, ListsTheCopiesOfSharedVerticesAsTheFacesLeftBehindMeetThem) {
    // These corners make the cubes share an edge along z, y and x in turn.
    for (const Point3d& corner : {Point3d(1, 1, 0), {1, 0, 1}, {0, 1, 1}}) {
        SCOPED_TRACE(testing::PrintToString(corner));
        Body pair = weldedCubes({{0, 0, 0}, corner});
        const Body first = pair.extractShell();
        std::vector<Point3d> met;
        // Notes the points that both parts now have, once each, in the order in which the edges
        // left behind reach them.
        for (const Edge* edge : edgesOf(pair))
            if (findVertex(first, edge->point()) &&
                std::ranges::none_of(met, [&](const Point3d& p) { return p.isEqual(edge->point()); }))
                met.push_back(edge->point());
        ASSERT_THAT(met, SizeIs(2));
        std::vector<Point3d> listed;
        for (const Vertex* vertex : verticesOf(first)) listed.push_back(vertex->point());
        // The copies stand at the end of the vertex list in reverse, the one met last coming
        // first.
        EXPECT_THAT(std::vector(listed.end() - 2, listed.end()), ElementsAre(IsAt(met[1]), IsAt(met[0])));
    }
}

TEST(Extraction, PartsACavityFromTheShellItTouches) {
    // The negated tetrahedron is a cavity with one edge on the cube's edge along z, so the two
    // shells touch there.
    Body hollow = together(unitCube(), -Body::tetrahedron({0, 0, 0}, {0, 0, 1}, {0.6, 0.2, 0.5}, {0.2, 0.6, 0.5}));
    hollow.cleanUpNonManifoldEdgesAndCoincidentFaces();
    ASSERT_TRUE(hollow.containsNonManifoldEdges());
    EXPECT_THAT(hollow.extractShell(), IsClosedWithVolume(1));
    const Body cavity = hollow.extractShell();
    EXPECT_TRUE(cavity.isNegated());
    // The base spanned in x and y gives 0.6 * 0.6 - 0.2 * 0.2 = 0.32, and a sixth of that is the
    // volume, negative for a cavity.
    EXPECT_THAT(cavity, IsClosedWithVolume(-0.32 / 6));
}

TEST(Extraction, OfAFaceLeavesAHole) {
    Body cylinder = Body::cylinder(Line3d::kZAxis, 1, 8);
    const Body cap = cylinder.extractFace(snapshot(facesOf(cylinder)).back());
    // The cap took its own edges along, so the eight that bordered it have no partner left.
    EXPECT_EQ(std::ranges::count_if(edgesOf(cylinder), isFree), 8);
    EXPECT_EQ(cylinder.curveCount(), 1);
    // Empties the cylinder, to show that the cap has vertices of its own.
    cylinder.init();
    EXPECT_EQ(cap.vertexCount(), 8);
    EXPECT_NEAR(cap.faceList()->area(), polygonArea(1, 8), 1e-12);
}

std::string listingOf(const auto& entity) {
    const std::string text = textWrittenBy([&](std::FILE* file) { entity.print(file); });
    // Addresses differ from run to run, so they are replaced by @ before the text is compared.
    return std::regex_replace(text, std::regex("(Body |this=|Face\\[\\d+\\]: )[0-9a-f]+"), "$1@");
}

TEST(Printing, ListsABody) {
    EXPECT_EQ(listingOf(-Body()), "\nBody @:  Negative    <The body is null>\n\n");
    // Away from the origin, so that the moments and products differ from those about the centroid:
    // 2 * 7 / 3 = 4.667 and 1.5 * 1.5 = 2.25.
    const std::string cube = listingOf(boxBetween({1, 1, 1}, {2, 2, 2}));
    EXPECT_THAT(cube, testing::StartsWith(R"(
Body @:

Face    count =   6
Edge    count =  24
Vertex  count =   8
Surface count =   0

Interval.lower  =    1.000     1.000     1.000
Interval.upper  =    2.000     2.000     2.000

Area          =    6.000
Volume        =    1.000
Centroid      =    1.500     1.500     1.500
Moments       =    4.667     4.667     4.667
Products      =    2.250     2.250     2.250

Vertex[  1]    =                      1                       2                       2
)"));
    EXPECT_THAT(cube, HasSubstr("1\n\nFace[1]: @\n    Edge[this=@]:     1.0000000000000000     1.0000000000000000     "
                                "2.0000000000000000\n"));
    const std::string sphere = listingOf(Body::sphere({1, 2, 3}, 4, 4));
    EXPECT_THAT(sphere, HasSubstr(R"(

SphereSurface[ 1]:
                    Center=    1.000    2.000    3.000
                    Radius=    4.000
                    Approx= 4

Face[1]: @  surface=1
)"));
}

TEST(Printing, ListsSurfacesAndCurves) {
    const auto compact = [](const auto& shape) {
        // Joins the indented lines with a bar, so an entry fits on one line and the columns within
        // it are still checked.
        return std::regex_replace(listingOf(shape), std::regex("\n {20}"), "|");
    };
    // The direction has length 2 but is printed with length 1. The length still matters to the
    // cone, whose radius grows from 4 to 5 over 2, a slope of 0.5.
    const Line3d axis = lineAlong({1, 2, 3}, {0, 0, 2});
    EXPECT_EQ(compact(CylinderSurface(axis, 4, 8, nullptr)),
              "CylinderSurface[ 0]:|Point  =    1.000    2.000    3.000|Vector =    0.000    0.000    1.000|Radius =   "
              " 4.000|Approx = 8\n");
    EXPECT_EQ(compact(ConeSurface(axis, 4, 5, 8, nullptr)),
              "ConeSurface[ 0]:|Origin =    1.000    2.000    3.000|Vector =    0.000    0.000    1.000|Radius =    "
              "4.000|TanAng =    0.500|Approx = 8\n");
    EXPECT_EQ(compact(TorusSurface(axis, 4, 1, 8, 6, nullptr)),
              "TorusSurface[ 0]:|Center =    1.000    2.000    3.000|Vector =    0.000    0.000    1.000|MajRad =    "
              "4.000|MinRad =    1.000|MajAppr= 8|MinAppr= 6\n");
    // A negative radius is stored and printed as positive, with the normal unchanged.
    EXPECT_EQ(compact(CircleCurve({axis, -4}, 8, nullptr)),
              "CircleCurve[ 0]:|Origin=    1.000    2.000    3.000|Normal=    0.000    0.000    1.000|Radius=    "
              "4.000|Approx= 8\n");
}

TEST(Printing, ListsSmoothNormalsPlainShapesAndOutlines) {
    Body cube = unitCube();
    cube.generateUnspecifiedSurfaces(2, 2);
    Vertex* corner = findVertex(cube, {1, 1, 1});
    // Asking for the data at this corner creates the entry that the next line prints.
    corner->vertexSurfaceData(findEdge(cube, {1, 1, 1}, {0, 1, 1}));
    EXPECT_EQ(listingOf(*corner->vertexSurfaceDataList()), "VertexSurfaceData =    0.577     0.577     0.577\n");
    EXPECT_EQ(listingOf(*cube.surfaceList()), "UnspecifiedSurface[ 0]:\n");
    UnspecifiedCurve curve;
    curve.index = 7;
    EXPECT_EQ(listingOf(curve), "UnspecifiedCurve[ 7]:\n");

    const Point3d corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 0.5, 2}};
    Body body;
    const TemporaryFile script;
    // The body owns the new face; the function writes to the file by name, which is read back
    // below.
    dbgPrintFaceAsLisp(new Face(corners, 3, kLoopForward, false, &body), script.name());
    EXPECT_EQ(script.readText(),
              "\n(command \"_line\"\n"
              "\"                     0,                     0,                     0\"\n"
              "\"                     1,                     0,                     0\"\n"
              "\"                     0,                   0.5,                     2\"\n"
              "\"_close\")\n\n");
}

TEST(Printing, ReachesTheConsoleAfterNarrowText) {
    const Body cube = unitCube();
    testing::internal::CaptureStdout();
    // Gives stdout a byte orientation, after which wide output to it would not work. The print
    // functions must therefore still get their text through.
    std::printf("narrow\n");
    printEdge(cube.faceList()->edgeLoop());
    printVertex(cube.vertexList());
    // A face without edges or body has to be printable as well.
    const Face empty;
    printFace(&empty);
    EXPECT_EQ(std::regex_replace(testing::internal::GetCapturedStdout(), std::regex("=\\d+"), "=@"),
              "narrow\n"
              " Edge(e=@): 0.000000 0.000000 1.000000    0.000000 1.000000 1.000000\n"
              "  Vertex(v=@): 0.000000 1.000000 1.000000\n"
              " Face(f=@):\n  No edges\n");
}

}  // namespace
}  // namespace Trivolex
