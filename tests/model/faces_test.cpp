// Single edges and faces: building, surgery, holes.
#include "model/traversal.h"
#include "support/checks.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

/// A face through points of the plane z = 0. A point that comes twice is one vertex.
Face* addOutline(Body& body, const std::vector<Point2d>& corners, const Transf3d& placement = {}) {
    std::vector<Vertex*> vertices;
    for (const Point2d& corner : corners) {
        // The lookup takes the placed point and searches the whole body, so outlines added one
        // after another share a vertex where they meet. The "touching" hole in TakeInHoles reuses
        // the outline's vertex at (9, 2), which gives 5 + 3 - 1 = 7 vertices.
        Vertex* known = findVertex(body, placement * Point3d(corner));
        vertices.push_back(known ? known : new Vertex(placement * Point3d(corner), &body));
    }
    return new Face(vertices.data(), nullptr, nullptr, static_cast<int>(vertices.size()), kLoopForward, false, &body);
}

// A 4 by 4 square run counterclockwise and a 2 by 2 hole run clockwise, joined into one loop of
// ten edges. Edge i starts at corner i: edges 0 to 3 are the outside, edge 4 goes in from (0, 0)
// to (1, 1), edges 5 to 8 are the hole and edge 9 comes back.
const std::vector<Point2d> kFrame = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}};

TEST(Loops, RunAsTheirModeSays) {
    const Point3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Body body;
    Edge* edges[4];
    const Face* reversed = new Face(corners, 4, kLoopReversed, false, &body, edges);
    EXPECT_THAT(cornersOf(reversed), ElementsAre(IsAt(0, 0, 0), IsAt(0, 1, 0), IsAt(1, 1, 0), IsAt(1, 0, 0)));
    // The array that the constructor fills follows the corners as passed, not the loop: edges[1]
    // starts at corners[1], although the loop visits corners 0, 3, 2, 1. An index past the end
    // wraps, so edge(5) is loop position 1, which is corner 3.
    EXPECT_THAT(edges[1]->point(), IsAt(1, 0, 0));
    EXPECT_EQ(reversed->edge(5), edges[3]);

    Body coin;
    const Face* front = new Face(Circle3d(Line3d::kZAxis, 2), kLoopTwoSided, 4, &coin);
    EXPECT_THAT(cornersOf(front), ElementsAre(IsAt(2, 0, 0), IsAt(0, 2, 0), IsAt(-2, 0, 0), IsAt(0, -2, 0)));
    // The other side is a separate face, next in the list, whose edges are paired with those of
    // the front. That is why the coin counts as closed although it encloses nothing.
    EXPECT_EQ(front->next()->edgeLoop(), front->edgeLoop()->partner());
    EXPECT_THAT(coin, IsClosedWithVolume(0));
}

TEST(Loops, GrowEdgeByEdge) {
    Body body;
    Vertex* v[4];
    // The points lie on a parabola, so no three of them are in line.
    for (int i = 0; i < 4; ++i) v[i] = new Vertex({double(i), double(i * i), 0}, &body);
    Face *front = new Face(&body), *back = new Face(&body);
    Edge* ac = me(front, back, v[0], v[2]);
    EXPECT_EQ(ac->vertex(), v[0]);
    EXPECT_EQ(ac->partner()->vertex(), v[2]);
    EXPECT_TRUE(ac->isManifold() && ac->partner()->face() == back);
    // One call leaves four edges in the two faces, not two, as the loops are closed from the
    // start. Later calls put further vertices into them.
    EXPECT_EQ(front->edgeCount() + back->edgeCount(), 4);

    me(front, back, v[2], v[3]);
    EXPECT_EQ(me(front, back, v[3], v[0]), ac->prev());
    EXPECT_THAT(cornersOf(front), ElementsAre(IsAt(v[2]->point()), IsAt(v[3]->point()), IsAt(v[0]->point())));
    Edge* ab = me(front, back, v[0], v[1]);  // v[1] goes in between v[0] and v[2]
    EXPECT_EQ(ab->next(), ac);
    // ac is still the same object, but it now starts at v[1] instead of v[0], so a kept edge
    // pointer can change its start when a vertex is put in before it.
    EXPECT_EQ(ac->vertex(), v[1]);
    EXPECT_EQ(front->edgeCount(), 4);
    EXPECT_EQ(structuralFault(body), "");

    Face* alone = new Face(&body);
    EXPECT_TRUE(isFree(me(alone, nullptr, v[0], v[1])));
    Face* other = new Face(&body);
    // A null result does not mean that nothing happened: alone has no corner at v[2] or v[3] and
    // stays as it was, yet other receives its two edges, which have no partner.
    EXPECT_EQ(me(alone, other, v[2], v[3]), nullptr);
    EXPECT_EQ(alone->edgeCount(), 2);
    EXPECT_TRUE(isFree(other->edgeLoop()) && other->edgeCount() == 2);
}

TEST(Loops, OnABadCircleLeaveNothingBehind) {
    Body body;
    // Three corners are too few as well, so this also fixes the order of the checks: the circle
    // comes before the approximation.
    EXPECT_THROWS_CODE(eCircleIsNotValid, new Face(Circle3d(), kLoopTwoSided, 3, &body));
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, new Face(Circle3d(Line3d::kZAxis, 1), kLoopTwoSided, 3, &body));
    EXPECT_EQ(body.faceCount() + body.curveCount() + body.vertexCount(), 0);
}

TEST(Loops, FindTheirBridges) {
    Body body;
    const Face* frame = addOutline(body, kFrame);
    EXPECT_EQ(std::ranges::count_if(loopOf(frame), &Edge::isBridge), 2);
    EXPECT_EQ(frame->edge(4)->getPartnerBridgeEdge(), frame->edge(9));
    // Skipping bridges keeps the walk on one outline. From edge 3 it passes edge 4 and the hole
    // and lands on edge 0; backwards from edge 5 it lands on edge 8, the last side of the hole.
    EXPECT_EQ(frame->edge(3)->nextSkipBridge(), frame->edge(0));
    EXPECT_EQ(frame->edge(5)->prevSkipBridge(), frame->edge(8));

    std::vector<std::vector<Edge*>> loops;
    frame->extractAllLoops(loops);
    ASSERT_THAT(loops, ElementsAre(SizeIs(4), SizeIs(4)));
    // The face's own starting edge comes last in the first extracted loop, not first.
    EXPECT_EQ(loops[0].back(), frame->edgeLoop());

    double perimeter, area;
    Point3d centroid;
    frame->massProperties(body, true, false, perimeter, area, centroid);
    // The two passes along the bridge add no length: 16 outside and 8 around the hole make 24. The
    // area is 16 - 4 = 12.
    EXPECT_EQ(perimeter, 24);
    EXPECT_EQ(area, 12);
    EXPECT_THAT(centroid, IsAt(2, 2, 0));
}

TEST(Faces, WarpedOnesAreFannedFromTheFirstVertex) {
    const Point3d corners[] = {{0, 0, 0}, {2, 0, 0}, {3, 1, 1}, {2, 2, 0}, {0, 2, 0}};
    Body body;
    new Face(corners, 5, kLoopForward, true, &body);
    // The third corner is out of the plane of the others, so the five corners become 5 - 2 = 3
    // triangles, each with one edge starting at the first vertex.
    EXPECT_EQ(body.faceCount(), 3);
    std::vector<Edge*> fromFirst;
    body.getAllEdgesReferencingVertex(findVertex(body, corners[0]), fromFirst);
    EXPECT_THAT(fromFirst, SizeIs(3));
    // The two diagonals of the fan are shared by two triangles and marked as approximation; the
    // five outer edges have neither property.
    for (const Edge* edge : edgesOf(body)) EXPECT_EQ(edge->isApprox(), edge->isManifold());
}

TEST(Faces, LiftingGrowsTheBody) {
    Body cube = unitCube();
    Face* top = findEdge(cube, {0, 0, 1}, {1, 0, 1})->face();
    ASSERT_THAT(cube, IsClosedWithVolume(1));  // fills the caches
    EXPECT_THROWS_CODE(eBadTransform, top->lift(Transf3d::scaling(Point3d::kNull, 0), true, &cube));
    // The shift by 3 to the side adds no volume: 1 + 1 * 2 = 3. A volume still cached from the
    // check above would give 1.
    top->lift(Transf3d::translation({3, 0, 2}), true, &cube);
    EXPECT_THAT(cube, IsClosedWithVolume(3));

    // The axis passes through the middle of the lifted top, which now spans 3 to 4 in x. The twist
    // warps the four new sides, so each becomes two triangles: 6 faces at first, 4 more from the
    // first lift and 8 from this one make 18.
    top->lift(Transf3d::translation({0, 0, 1}) * Transf3d::rotation(lineAlong({3.5, 0.5, 0}, Vector3d::kZDir), 0.3),
              true, &cube);
    EXPECT_EQ(structuralFault(cube), "");
    EXPECT_EQ(cube.faceCount(), 18);
}

TEST(Faces, KnowWhenTheyCrossThemselvesInAnyPlacement) {
    std::vector<Point2d> comb = {{100, -1}};
    for (int x = 100; x >= 0; --x) comb.emplace_back(x, 1 + x % 2);
    comb.emplace_back(0, -1);
    std::vector<Point2d> brokenComb = comb;
    // Entry 0 is (100, -1) and entry k after it has x = 101 - k, so this is the tooth tip at (61,
    // 2). At y = -1 it lands on the long bottom edge, which counts as crossing, unlike a hole that
    // meets the outline in a corner.
    brokenComb[40].y = -1;

    const std::pair<std::vector<Point2d>, bool> cases[] = {
        {kFrame, false},
        {comb, false},
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 2}, {2, 1}}, false},  // a hole that touches a corner
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {2, 1}, {1, 2}}, true},   // the same, run the wrong way
        {{{0, 0}, {3, 2}, {3, 0}, {0, 1}}, true},
        {brokenComb, true},
    };
    for (const auto& [corners, crosses] : cases) {
        // The steps of 0.1 radians about a skew axis add up to more than one and a half turns, so
        // the answer has to hold for rounded coordinates and for planes in many directions.
        for (int step = 0; step < 100; ++step) {
            Body body;
            const Transf3d placement = Transf3d::rotation(lineAlong({1, 2, 3}, {1, 2, 5}), 0.1 * step);
            ASSERT_EQ(addOutline(body, corners, placement)->isSelfIntersecting(), crosses)
                << corners.size() << " corners, step " << step;
        }
    }
}

TEST(Faces, AreNotSelfIntersectingWhereABridgeReturnsAlmostAlongItself) {
    // The slit comes back from a point so near its tip that the two passes differ in direction by less than gEpsNor,
    // on the side that makes the angle between them just short of a full turn.
    Body body;
    std::vector<Vertex*> corners;
    for (const Point3d& corner : {Point3d(0, 0, 0), {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 1 + 1e-11, 0}})
        corners.push_back(new Vertex(corner, &body));
    corners.insert(corners.begin() + 4, corners[0]);
    Face* face = new Face(corners.data(), nullptr, nullptr, 7, kLoopForward, false, &body);
    // The passes are paired by hand because their ends at the tip are different vertices: edge 4
    // ends at (1, 1, 0), while edge 6 starts 1e-11 beside it.
    face->edge(6)->addPartner(face->edge(4));
    face->edge(4)->setBridgeFlag(kOn);
    EXPECT_FALSE(face->isSelfIntersecting());
}

TEST(Faces, FallApartWhereTheirLoopTouchesItself) {
    Body body;
    Face* squares = addOutline(body, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}});
    std::vector<Face*> pieces;
    squares->decomposeIntoContiguousFaces(&body, pieces);
    ASSERT_THAT(pieces, SizeIs(2));
    // The pieces do not include the original face, which stays behind without a loop.
    EXPECT_EQ(squares->edgeLoop(), nullptr);
    for (const Face* piece : pieces) {
        EXPECT_EQ(piece->edgeCount(), 4);
        EXPECT_DOUBLE_EQ(piece->area(), 1);
    }
    // Kept before the next call, because that call replaces the contents of pieces instead of
    // adding to them. A face that does not touch itself comes back as its own single piece.
    Face* const first = pieces[0];
    first->decomposeIntoContiguousFaces(&body, pieces);
    EXPECT_THAT(pieces, ElementsAre(first));
}

TEST(Faces, TakeInHoles) {
    const std::vector<Point2d> outer = {{0, 0}, {9, 0}, {9, 2}, {9, 6}, {0, 6}};
    const struct {
        const char* name;
        std::vector<std::vector<Point2d>> holes;
        // The vertex counts show where a bridge ends. The tip (3, 2) is level with the vertex (9,
        // 2), so 5 + 3 = 8 suffice; the tip (3, 3) faces the middle of a side and needs a new
        // vertex there, 9 in all. Behind another hole, the bridge ends on that hole's side, so two
        // holes need two extra vertices: 5 + 6 + 2 = 13.
        int vertices, bridges;
        std::vector<double> areas;
    } cases[] = {
        {"level with a vertex", {{{1, 1}, {1, 3}, {3, 2}}}, 8, 1, {52}},
        {"facing an edge", {{{1, 2}, {1, 4}, {3, 3}}}, 9, 1, {52}},
        {"behind another", {{{5, 1}, {5, 5}, {6, 4}}, {{1, 2}, {1, 4}, {3, 3}}}, 13, 2, {50}},
        {"touching", {{{7, 1}, {7, 3}, {9, 2}}}, 7, 0, {52}},
        {"cutting the face in two", {{{0, 0}, {4, 3}, {9, 2}}}, 6, 0, {9, 35.5}},
    };
    for (const auto& [name, outlines, vertices, bridges, areas] : cases) {
        SCOPED_TRACE(name);
        Body body;
        Face* face = addOutline(body, outer);
        std::vector<Face*> holes, pieces;
        for (const auto& outline : outlines) holes.push_back(addOutline(body, outline));
        face->insertHoles(holes, &body, pieces);
        body.deleteEmptyFaces();

        EXPECT_EQ(body.vertexCount(), vertices);
        // A bridge is passed in both directions and so counts as two edges.
        EXPECT_EQ(std::ranges::count_if(edgesOf(body), &Edge::isBridge), 2 * bridges);
        std::vector<double> found;
        for (const Face* piece : pieces) {
            found.push_back(piece->area());
            EXPECT_FALSE(piece->isSelfIntersecting());
        }
        // Sorting frees the comparison from the order of the pieces; the expected areas are listed
        // in ascending order. In the last case the hole takes 9.5 of 54, which leaves 9 + 35.5.
        std::ranges::sort(found);
        EXPECT_THAT(found, testing::Pointwise(testing::DoubleNear(1e-9), areas));
    }

    Body body;
    Face* face = addOutline(body, outer);
    std::vector<Face*> pieces;
    EXPECT_THROWS_CODE(eBodyPointerIsNull, face->insertHoles({}, nullptr, pieces));
    // This outline runs counterclockwise like the face itself, whereas a hole has to face the
    // other way.
    EXPECT_THROWS_CODE(eBadPlane, face->insertHoles({addOutline(body, {{1, 1}, {3, 2}, {1, 3}})}, &body, pieces));
    EXPECT_THROWS_CODE(ErrorCode(1200),
                       face->insertHoles({addOutline(body, {{11, 1}, {11, 3}, {13, 2}})}, &body, pieces));
}

TEST(Edges, MeasureTheirAngles) {
    Body cube = unitCube();
    const Edge* edge = cube.faceList()->edgeLoop();
    EXPECT_NEAR(edge->angleBetweenFaces(), kHalfPi, 1e-12);
    // At the right-angled corner of a square this angle is three quarters of a turn, not the
    // quarter inside the face.
    EXPECT_NEAR(edge->angleBetweenEdges(), 3 * kHalfPi, 1e-12);
    EXPECT_TRUE(edge->angleBetweenFacesIsConvex());
    // Turning the body inside out keeps its edges, so the same pointer now reports a concave edge,
    // and the volume at the end is -1.
    cube.negate();
    EXPECT_TRUE(edge->angleBetweenFacesIsConcave());
    const Face* half = cube.faceList()->split(cube.faceList()->edge(0), cube.faceList()->edge(2), &cube);
    EXPECT_EQ(cube.faceList(), half);
    // In a cube only a diagonal has coplanar faces on both sides, so the returned face has its
    // loop starting at the new cut.
    EXPECT_TRUE(half->edgeLoop()->angleBetweenFacesIsStraight());
    EXPECT_THAT(cube, IsClosedWithVolume(-1));
}

TEST(Edges, KnowTheCircleTheyApproximate) {
    const Body cone = Body::cone(lineAlong({1, 1, 1}, {0, 0, 2}), 3, 1, 8);
    for (const Edge* edge : edgesOf(cone)) {
        // The edges between the side faces stand in for a smooth surface and have no circle. The
        // others lie on one of the two rims, at a distance of one radius from the circle's centre.
        EXPECT_EQ(edge->isOnFullCircle(), !edge->isApprox());
        const Circle3d circle = edge->circle();
        EXPECT_EQ(circle.isValid(), !edge->isApprox());
        EXPECT_TRUE(!circle.isValid() || std::abs(circle.axis.point.dist(edge->point()) - circle.radius) < 1e-9);
    }
}

TEST(Edges, SplitMergeAndCollapse) {
    Body cube = unitCube();
    EXPECT_EQ(breakEdge(cube, {2, 0, 0}), nullptr);
    EXPECT_THAT(breakEdge(cube, {1, 1, 1})->point(), IsAt(1, 1, 1));
    EXPECT_THROWS_CODE(eVertexPointerIsNull, cube.faceList()->edgeLoop()->split(nullptr));
    Edge* middle = breakEdge(cube, {0.25, 0, 0}, {0.5, 0, 0});
    EXPECT_THAT(middle->vector(), IsAt(0.25, 0, 0));
    // A cube has 24 edges, counted once per face. Each of the two new points adds two; asking for
    // the existing corner (1, 1, 1) added none.
    EXPECT_EQ(cube.edgeCount(), 28);
    EXPECT_THAT(cube, IsClosedWithVolume(1));

    std::vector<Edge*> edges;
    std::vector<Vertex*> corners;
    middle->getAllEdgesSharingSameFaces(true, edges);
    EXPECT_THAT(edges, ElementsAre(middle->prev(), middle, middle->next()));
    cube.getPhysicalEdgesAndVertices(true, true, edges, corners);
    EXPECT_THAT(corners, SizeIs(8));
    ASSERT_THAT(edges, SizeIs(12));
    // The pieces of a physical edge are chained through scratch, so they must be walked before
    // something else uses that field. The lengths 0.25, 0.25 and 0.5 add up exactly, which allows
    // the comparison without a tolerance.
    for (const Edge* run : edges) {
        double length = 0;
        for (; run; run = run->scratch.as<Edge>()) length += run->vector().length();
        EXPECT_EQ(length, 1);
    }

    // The piece before middle starts at a corner of the cube, where the direction turns, so it has
    // nothing to merge with. For middle itself the colour decides, and it matters only when the
    // argument is true.
    EXPECT_FALSE(middle->prev()->canMergeWithPrevious(false));
    middle->setColor(7, true);
    EXPECT_FALSE(middle->canMergeWithPrevious(true));
    ASSERT_TRUE(middle->canMergeWithPrevious(false));
    middle->merge();
    middle->collapse();
    cube.deleteUnusedVerticesSurfacesCurves();
    EXPECT_EQ(cube.edgeCount(), 24);
    EXPECT_THAT(cube, IsClosedWithVolume(1));
}

TEST(Edges, RefuseWhatTheyCannotDo) {
    struct StrangeSurface : UnspecifiedSurface {
        using UnspecifiedSurface::UnspecifiedSurface;
        Type type() const override { return Type(7); }
    };
    Body cube = unitCube();
    cube.faceList()->setSurface(new StrangeSurface(&cube));
    EXPECT_THROWS_CODE(eBadSurfaceType, cube.faceList()->edgeLoop()->isOnCircle());

    Body body;
    Face* frame = addOutline(body, kFrame);
    // Both sides of a bridge belong to the same face, so there are no two faces to merge, and the
    // refusal leaves the face in place.
    EXPECT_THROWS_CODE(eEdgeSharedByTwoDifferentFacesExpected, body.mergeCoplanarFaces(frame->edge(4)));
    EXPECT_EQ(body.faceCount(), 1);
    // Pairing the first side with the bridge leaves no way out of the corner that both start at.
    frame->edge(4)->removePartner();
    frame->edge(0)->addPartner(frame->edge(4));
    std::vector<std::vector<Edge*>> loops;
    EXPECT_THROWS_CODE(eFail, frame->extractAllLoops(loops));

    // Four faces about one edge, of which the first has no area.
    Body fan;
    Vertex *from = new Vertex({0, 0, 0}, &fan), *to = new Vertex({1, 0, 0}, &fan);
    std::vector<Edge*> around;
    for (const Point3d& apex : {Point3d(2, 0, 0), {0.5, 1, 0}, {0.5, 0, 1}, {0.5, -1, 0}}) {
        // Every second face takes the shared edge from the other end, so the directions alternate
        // around it.
        Vertex* corners[] = {around.size() % 2 ? to : from, around.size() % 2 ? from : to, new Vertex(apex, &fan)};
        around.push_back((new Face(corners, nullptr, nullptr, 3, kLoopForward, false, &fan))->edgeLoop());
    }
    for (Edge* edge : around) edge->addPartner(around[0]);
    // The face without area stops the ordering whether it starts from that face's edge or from
    // another one in the ring.
    EXPECT_THROWS_CODE(eNullNormalVector, around[0]->orderPartnerEdgesAroundEulerEdge());
    EXPECT_THROWS_CODE(eNullNormalVector, around[1]->orderPartnerEdgesAroundEulerEdge());
}

TEST(Edges, OrderTheFacesAroundThem) {
    Body pair = together(unitCube(), boxBetween({1, 1, 0}, {2, 2, 1}));
    pair.cleanUpNonManifoldEdgesAndCoincidentFaces();
    Edge* upper = breakEdge(pair, {1, 1, 0.5});
    EXPECT_THAT(pair, IsClosedWithVolume(2));
    ASSERT_EQ(countOf(ringOf(upper)), 4);

    std::vector<Edge*> around;
    // The vertex lies halfway up the shared edge, so each of the four faces has one edge leaving
    // it and one arriving. The second call yields four again, not eight, because it replaces the
    // list.
    upper->getAllEdgesStartingFromVertex(around);
    EXPECT_THAT(around, SizeIs(4));
    upper->getAllEdgesEndingInVertex(around);
    EXPECT_THAT(around, SizeIs(4));

    upper->orderPartnerEdgesAroundEulerEdge();
    EXPECT_THAT(upper->partner()->normal(), IsAt(-upper->plane().normal));  // the other face of the same cube

    // Four partners are an even number, so the ring gets past the count and fails on the flipped
    // face. With one partner removed, three are left and the count itself is refused.
    upper->partner()->face()->negate();
    EXPECT_THROWS_CODE(ePartnerEdgesOfNonManifoldEdgeCannotBeOrdered, upper->orderPartnerEdgesAroundEulerEdge());
    upper->partner()->removePartner();
    EXPECT_THROWS_CODE(eNonManifoldEdgesMustHaveEvenNumberOfPartners, upper->orderPartnerEdgesAroundEulerEdge());
}

}  // namespace
}  // namespace Trivolex
