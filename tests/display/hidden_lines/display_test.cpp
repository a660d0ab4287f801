/*
 * Draws small scenes with hidden lines removed and compares the drawn pieces with lengths and
 * counts worked out by hand. A scene is a body, or a chain of them joined by setNext, and Drawing
 * is the callback object that collects what hideDisplay puts out. Summed lengths are the usual
 * measure, since they hold however an edge is cut into pieces. Other tests look at what the call
 * leaves behind in the body and in the transform. The last ones cover empty scenes, refused scenes
 * and a callback that throws.
 */
#include "drawing.h"

#include "model/traversal.h"
#include "support/random.h"
#include "support/system.h"

namespace Trivolex {
namespace {

// The eye is at height 10 above the origin and looks straight down.
const Transf3d kPerspectiveFromAbove(Transf3d::ePerspective, {0, 0, 10}, {0, 0, 0}, {0, 1, 0});

int countFlagged(auto entities, Flags mask) {
    return static_cast<int>(std::ranges::count_if(snapshot(entities), [&](auto* e) { return e->isFlagOn(mask); }));
}

Body sheet(double size, double z, LoopMode mode) {
    Body body;
    addPolygon(body, {{0, 0, z}, {size, 0, z}, {size, size, z}, {0, size, z}}, mode);
    return body;
}

TEST(HideDisplay, DrawsACubeInEachModeAndLeavesItsMarks) {
    const struct {
        HiddenLinesDisplay mode;
        int visible, hidden, vertices;
    } cases[] = {{kMarkHiddenLines, 9, 3, 8}, {kOmitHiddenLines, 9, 0, 7}, {kWireframe, 12, 0, 8}};

    Body cube = unitCube();
    for (const auto& [mode, visible, hidden, vertices] : cases) {
        SCOPED_TRACE(mode);
        cube.setHiddenLineParams(mode, false, false);
        // The view from below comes first and leaves its own marks in the cube. The flags counted
        // next must be those of the second drawing alone.
        const Drawing behind(cube, Transf3d::kBottomView), drawing(cube, Transf3d::kIsometricView);
        EXPECT_EQ(drawing.count(true), visible);
        EXPECT_EQ(drawing.count(false), hidden);
        // Both halves of a drawn edge carry the flag. With hidden lines omitted, the corner at the
        // back loses its three edges, hence 7 vertices instead of 8.
        EXPECT_EQ(countFlagged(edgesOf(cube), kEdgeDisplayed), 2 * (visible + hidden));
        EXPECT_EQ(countFlagged(verticesOf(cube), kVertexDisplayed), vertices);
        for (const Face* face : facesOf(cube)) {
            const bool facing = face->plane().normal % Vector3d(1, 1, 1) > 0;
            EXPECT_EQ(face->isFlagOn(kFaceFacesViewer), facing);
            EXPECT_EQ(face->projInterval().isNull(), !facing);
        }
        for (const Drawing::Polyline& line : drawing.polylines) {
            // An open line has a slot for each point but an edge just between points, so the last
            // slot is null.
            EXPECT_THAT(line.edges, testing::ElementsAre(testing::NotNull(), nullptr));
            EXPECT_THAT(line.bulges, testing::ElementsAre(0, 0));
            EXPECT_FALSE(line.closed);
        }
    }
}

TEST(HideDisplay, StretchesEachAxisOverTheIntegerRange) {
    // The sides measure 1, 38 and 497. Equal magnitudes on the three axes therefore require a
    // scale for each axis, and the second check takes them back to the original coordinates.
    Body box = boxBetween({1, 2, 3}, {2, 40, 500});
    const Drawing drawing(box, Transf3d::kTopView);
    for (const Vertex* vertex : verticesOf(box)) {
        for (const int axis : {0, 1, 2}) EXPECT_EQ(std::abs(vertex->intPoint[axis]), 536870907);
        EXPECT_THAT(drawing.transform.projectedIntToProjectedDouble(vertex->intPoint), IsAt(vertex->point()));
    }
}

TEST(HideDisplay, DrawsFromLeftToRightAndBackEdgesLast) {
    Body scene = shown(together(unitCube(), boxBetween({0, 3, 0}, {1, 4, 2})), kMarkHiddenLines);
    const Drawing drawing(scene, Transf3d::kDimetricView);
    // Two boxes have 24 edges, three hidden at the back of each. This must stop the test when it
    // fails, as the iterator 18 places on would otherwise run past the end.
    ASSERT_EQ(drawing.pieces.size(), 24u);
    const auto backEdges = drawing.pieces.begin() + 18;
    EXPECT_TRUE(std::ranges::is_sorted(drawing.pieces.begin(), backEdges, {},
                                       [](const auto& piece) { return std::min(piece.start.x, piece.end.x); }));
    EXPECT_TRUE(std::ranges::none_of(backEdges, drawing.pieces.end(), &Drawing::Piece::visible));
}

TEST(HideDisplay, CutsARailAtEveryPostOfALongFence) {
    constexpr int kPosts = 500;
    Body rail = shown(boxBetween({-1, 1, 0}, {2 * kPosts, 2, 1}), kMarkHiddenLines);
    Body fence;
    // Post i covers x from 2 * i to 2 * i + 1 and reaches beyond the rail on both sides, so
    // between posts the rail shows again.
    for (int i = 0; i < kPosts; ++i) fence = together(Body::box({2.0 * i, 0, 2}, {1, 3, 1}), fence);
    rail.setNext(&fence);
    const Drawing drawing(rail, Transf3d::kTopView);
    // Each post shows its outline of 8. The rail's two long edges measure 1001 each, of which the
    // posts cover 500, and its two ends add 1 each: 4000 + 1002 + 2 = 5004.
    EXPECT_NEAR(drawing.length(true), 8 * kPosts + 2 * (kPosts + 1) + 2, 1e-3);
}

TEST(HideDisplay, ACornerThatStopsJustShortOfAnEdgeDoesNotHideIt) {
    // The gaps are a few steps of the image, so that the sides of the wedge all but cross the edge.
    for (const double gap : {0.0, 5e-6, 2e-5}) {
        // The box measures 2 * (10 + 500) = 1020 around, the wedge 500 + 500 + 800 = 1800. The
        // wedge lies above the box but beyond its side at y = 0, so nothing may be lost.
        Body scene = boxBetween({-5, 0, 0}, {5, 500, 1});
        addPolygon(scene, {{0, -gap, 2}, {-400, -300, 2}, {400, -300, 2}}, kLoopTwoSided);
        EXPECT_NEAR(Drawing(scene, Transf3d::rotation(Line3d::kZAxis, 0.3)).length(true), 1020 + 1800, 1e-3) << gap;
    }
}

TEST(HideDisplay, NothingShowsThroughTheSeamBetweenFlushBodies) {
    // The two covers meet at y = 0, directly above one long side of the lower box. A ray slipping
    // between them would show that side.
    Body cover = together(boxBetween({0, 0, 2}, {7, 20, 3}), boxBetween({1, -20, 2}, {9, 0, 3}));
    Body below = shown(boxBetween({2, 0, 0}, {5, 1, 1}), kMarkHiddenLines);
    cover.setNext(&below);
    for (int step = 0; step < 300; ++step) {
        const Drawing drawing(cover, Transf3d::rotation(Line3d::kZAxis, 1.5 + step * 2e-4));
        // The covers start at height 2 and the lower box ends at 1, so 1.5 tells them apart. The
        // turn about the vertical axis leaves heights as they are.
        for (const Drawing::Piece& piece : drawing.pieces) ASSERT_TRUE(!piece.visible || piece.start.z > 1.5) << step;
    }
}

TEST(HideDisplay, CutsAnEdgeThatRisesPastASilhouetteOnTheSameLine) {
    Body scene = shown(boxBetween({0, 0, 0}, {4, 2, 2}), kMarkHiddenLines);
    // Seen from above, the first edge runs along the box's side at y = 0. It starts inside that
    // side at height 1 and passes the top at (2, 0, 2): one unit is hidden, and the 1.5 up to x =
    // 3.5 are visible.
    const Edge* rising = addPolygon(scene, {{1, 0, 1}, {3.5, 0, 3.5}, {2, -2, 2}}, kLoopTwoSided)->edgeLoop();
    std::vector<Drawing::Piece> pieces = Drawing(scene, Transf3d::kTopView).pieces;
    std::erase_if(pieces, [&](const Drawing::Piece& piece) { return !rising->hasPartner(piece.edge); });
    ASSERT_EQ(pieces.size(), 2u);
    for (const Drawing::Piece& piece : pieces) EXPECT_NEAR(piece.flatLength(), piece.visible ? 1.5 : 1, 1e-6);
}

TEST(HideDisplay, CutsAnEdgeWhereTheCrackThroughWhichItIsSeenCloses) {
    // The third box fills the notch under the overhang from x = 0 to 0.5. Looking up into the
    // notch, one sees the edge where the block meets the step just from x = 0.5 to 2, a length of
    // 1.5.
    Body step =
        boxBetween({0, 0, 0}, {2, 1, 1}) + boxBetween({0, 1, 1}, {2, 2, 2}) + boxBetween({0, 1, 0}, {0.5, 2, 1});
    Body block = boxBetween({0, 0, 1}, {2, 1, 2});
    step.setNext(&block);
    const Transf3d view(Transf3d::eParallel, {3, 2, -1.5}, Point3d::kNull, Vector3d::kNull);
    const Edge* inCrack = findEdge(block, {0, 1, 1}, {2, 1, 1});
    double length = 0;
    for (const Drawing::Piece& piece : Drawing(step, view, kSeparatePieces, false).pieces)
        if (inCrack->hasPartner(piece.edge)) length += piece.start.dist(piece.end);
    EXPECT_NEAR(length, 1.5, 1e-6);
}

TEST(HideDisplay, ShowsApproximatingEdgesOnFoldsOrOnRequest) {
    const auto drum = [] { return Body::cylinder(Line3d::kZAxis, 1, 12); };
    const Transf3d view(Transf3d::eParallel, {5, 1, 3}, Point3d::kNull, Vector3d::kNull);
    for (const HiddenLinesDisplay mode : {kMarkHiddenLines, kWireframe}) {
        Body plain = shown(drum(), mode), faceted = shown(drum(), mode, true);
        // Both rims have 12 edges, and the two side edges where the drum turns away from the
        // viewer are folds: 24 + 2 = 26. With the approximating edges requested, the other 10 side
        // edges join them.
        EXPECT_EQ(Drawing(plain, view).pieces.size(), 26u);
        EXPECT_EQ(Drawing(faceted, view).pieces.size(), 36u);
    }
}

TEST(HideDisplay, SeesThroughTheHolesOfAFaceAndShowsItsBridgesOnRequest) {
    constexpr int kHoles = 30;
    Body grille = boxBetween({0, 0, 2}, {2 * kHoles + 1, 5, 3});
    for (int i = 0; i < kHoles; ++i) grille -= Body::box({2.0 * i + 1, 1, 0}, {1, 3, 5});
    Body bar = boxBetween({0.5, 2, 0}, {2 * kHoles + 0.5, 3, 1});
    grille.setNext(&bar);
    const Drawing plain(grille, Transf3d::kTopView);
    // The slab measures 2 * (61 + 5) around and each hole 8. Through a hole both long sides of the
    // bar show for a length of 1, while its ends stay under the slab: 132 + 240 + 60 = 432.
    EXPECT_NEAR(plain.length(true), 2 * (2 * kHoles + 6) + 8 * kHoles + 2 * kHoles, 1e-4);

    grille.setHiddenLineParams(kOmitHiddenLines, false, true);
    // The upper face needs one bridge for each hole to join the hole's loop to its own. Those of
    // the lower face are hidden and omitted in this mode.
    EXPECT_EQ(Drawing(grille, Transf3d::kTopView).count(true), plain.count(true) + kHoles);
}

TEST(HideDisplay, AFaceWithABridgeToASingleInnerVertexHidesAndShowsThatBridgeOnRequest) {
    // The tetrahedron stands on its tip in the middle of the slab, which covers the far box.
    Body body = boxBetween({-2, -2, 0}, {2, 2, 1}) + Body::tetrahedron({0, 0, 1}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2});
    Body covered = boxBetween({-1.5, -1.5, -2}, {1.5, 1.5, -1});
    body.setNext(&covered);
    // At the tip the loop has nowhere to go but back, so the edge after the bridge is the bridge's
    // own other half.
    const Edge* bridge = firstOf(edgesOf(body), [](const Edge* edge) { return edge->next() == edge->partner(); });
    ASSERT_TRUE(bridge && bridge->isBridge());

    // The slab gives 16, the upper triangle 1 + 1 + sqrt(2), and two edges down to the tip 1 each.
    // The third edge to the tip runs under the faces above it and does not show.
    const double outlines = 16 + 4 + std::sqrt(2);
    for (const HiddenLineDrawingImprove improve : {kSeparatePieces, kPolylines, kPolylinesAndArcs}) {
        EXPECT_NEAR(Drawing(body, Transf3d::kTopView, improve).length(true), outlines, 1e-6);
        EXPECT_TRUE(bridge->isFlagOff(kEdgeDisplayed));
    }
    body.setHiddenLineParams(kMarkHiddenLines, false, true);
    double drawn = 0;
    // Hidden pieces are drawn in this mode as well, so the sum is the whole bridge even where the
    // tetrahedron covers part of it.
    for (const Drawing::Piece& piece : Drawing(body, Transf3d::kIsometricView, kSeparatePieces, false).pieces)
        if (bridge->hasPartner(piece.edge)) drawn += piece.start.dist(piece.end);
    EXPECT_NEAR(drawn, bridge->vector().length(), 1e-6);
}

TEST(HideDisplay, DrawsASheetSeenFaceOn) {
    Body flat = sheet(2, 7, kLoopTwoSided);
    const Drawing drawing(flat, Transf3d::kTopView);
    EXPECT_NEAR(drawing.length(true), 8, 1e-6);
    // There is no depth to stretch, so the scale is 0 and the offset alone carries the height 7.
    EXPECT_EQ(drawing.transform.zScale, 0);
    EXPECT_EQ(drawing.transform.zOffset, 7);
    EXPECT_EQ(flat.vertexList()->intPoint.z, 0);

    // Sheets in one plane do not hide each other, although rounding gives them different depths.
    Body tilted = together(sheet(2, 0, kLoopTwoSided), sheet(1, 0, kLoopTwoSided).translate({0.5, 0.5, 0}));
    tilted.transform(awkwardMotion());
    EXPECT_NEAR(Drawing(tilted, awkwardMotion().invert()).length(true), 12, 1e-6);
}

TEST(HideDisplay, SheetsInOnePlaneSeenFaceOnHideNothingWhereverTheyLie) {
    forEachSeed(100, [](Random& random) {
        const double size = random.between(0.5, 3);
        const double inner = random.between(0.1, 0.4);
        // The inner sheet stays within the outer one and may touch its border, so the edges of
        // both have to show in full.
        const double dx = random.between(0, size - inner);
        const double dy = random.between(0, size - inner);
        const double reach = random.between(0, 1000);
        const Transf3d motion = random.motion(reach);
        const bool inPerspective = random.integer(0, 1);
        Body pair = together(sheet(size, 0, kLoopTwoSided), sheet(inner, 0, kLoopTwoSided).translate({dx, dy, 0}));
        pair.transform(motion);
        // Undoing the motion first puts the sheets back at height 0, in front of the eye, wherever
        // the motion took them.
        const Transf3d view = inPerspective ? kPerspectiveFromAbove * motion.invert() : motion.invert();
        double drawn = 0;
        for (const Drawing::Piece& piece : Drawing(pair, view, kSeparatePieces, false).pieces)
            drawn += piece.visible ? piece.start.dist(piece.end) : 0;
        EXPECT_NEAR(drawn, 4 * (size + inner), 1e-6);
    });
}

TEST(HideDisplay, DrawsAThinBoxFarFromTheOriginAsNearIt) {
    for (const double x : {0.0, 1e6, -1e8}) {
        SCOPED_TRACE(x);
        // Doubles near 1e8 lie about 1.5e-8 apart, so the width that survives there differs from
        // 1e-5 by far more than the tolerance of the length below.
        const double width = (x + 1e-5) - x;  // as the coordinates have it
        Body wall = boxBetween({x, 0, 0}, {x + width, 1, 1});
        const Drawing drawing(wall, Transf3d::kTopView, kSeparatePieces, false);
        EXPECT_EQ(drawing.count(true), 4);
        EXPECT_NEAR(drawing.length(true), 2 + 2 * width, 1e-12);
        EXPECT_GT(drawing.transform.xScale, 0);
        const Face* top = wall.pickFace({x + 0.5e-5, 0.5, 0}, 0, drawing.transform);
        ASSERT_NE(top, nullptr);
        EXPECT_THAT(top->plane().normal, IsAt(0, 0, 1));
    }
}

TEST(HideDisplay, AnOpenSheetIsNotDrawnButHides) {
    Body scene = together(sheet(2, 5, kLoopForward), boxBetween({1, 1, 0}, {4, 4, 1}));
    // The box measures 12 around and the sheet covers a corner of it, 1 along each of two sides.
    // The sheet's own border of 8 is missing from the sum.
    EXPECT_NEAR(Drawing(scene, Transf3d::kTopView).length(true), 10, 1e-6);
}

TEST(HideDisplay, DrawsFacesOfManyEdgesOnASmallStack) {
    // Recursion or stack arrays that grow with the number of edges would show up here.
    constexpr int kFacets = 20000;
    Body drum = shown(Body::cylinder(lineAlong({0, 0, 0}, {0, 0, 1}), 1, kFacets), kMarkHiddenLines);
    Drawing above, inPerspective;
    onSmallStack([&] {
        drum.hideDisplay(Transf3d::kTopView, &above, true, kPolylinesAndArcs);
        drum.hideDisplay(kPerspectiveFromAbove, &inPerspective, false, kPolylines);
    });
    // From straight above the two rims coincide, and they give one arc, not two.
    ASSERT_EQ(above.arcs.size(), 1u);
    EXPECT_NEAR(above.arcs[0].radius, 1, 1e-9);
    EXPECT_TRUE(above.polylines.empty());

    // The bottom rim lies within the top one, under the top face.
    ASSERT_EQ(inPerspective.polylines.size(), 2u);
    for (const Drawing::Polyline& rim : inPerspective.polylines) {
        EXPECT_TRUE(rim.closed);
        // A closed line does not repeat its first point. The heights are exactly 1 or 0 in spite
        // of the perspective, because false as the third argument asks for points of the scene
        // itself.
        EXPECT_EQ(rim.points.size(), std::size_t(kFacets));
        for (const Point3d& point : rim.points) ASSERT_EQ(point.z, rim.visible ? 1 : 0);
    }
    EXPECT_NE(inPerspective.polylines[0].visible, inPerspective.polylines[1].visible);
}

TEST(HideDisplay, WithoutVerticesDoesNothing) {
    Body empty;
    Drawing drawing;
    // The call also receives this transform to fill in. The 5 must survive, which shows that an
    // empty scene leaves it untouched.
    drawing.transform.xScale = 5;
    empty.hideDisplay(Transf3d::kTopView, &drawing, true, kPolylines, &drawing.transform);
    EXPECT_TRUE(drawing.polylines.empty());
    EXPECT_EQ(drawing.transform.xScale, 5);
    // The missing callback is reported even though there is nothing to draw.
    EXPECT_THROWS_CODE(eCallbackObjectPointerIsNull, empty.hideDisplay(Transf3d::kTopView, nullptr, true, kPolylines));
}

TEST(HideDisplay, RefusesScenesThatHaveNoImage) {
    // At 10 a corner of the tower coincides with the eye, and at 11 its edge runs through it. Both
    // count as inside, although the second body in the chain is well below.
    for (const double top : {10, 11}) {
        Body tower = boxBetween({0, 0, 0}, {1, 1, top}), harmless = unitCube();
        tower.setNext(&harmless);
        EXPECT_THROWS_CODE(eViewPointLiesInsideScene, Drawing(tower, kPerspectiveFromAbove));
    }
    Body cube = unitCube();
    cube.vertexList()->setPoint({std::nan(""), 0, 0});
    EXPECT_THROWS_CODE(eBadBodyGeometry, Drawing(cube, Transf3d::kTopView));
}

TEST(HideDisplay, PassesOnWhatTheCallbackThrows) {
    struct : Drawing {
        void outputPolyline(Edge* const*, const Point3d*, const double*, int, bool, bool) override { throw eFail; }
    } failing;
    Body cube = unitCube();
    for (const HiddenLineDrawingImprove improve : {kSeparatePieces, kPolylines}) {
        EXPECT_THROWS_CODE(eFail, cube.hideDisplay(Transf3d::kIsometricView, &failing, true, improve));
        // The same cube is drawn again after the throw, so an interrupted call must not leave it
        // in a state that spoils the next one.
        EXPECT_EQ(Drawing(cube, Transf3d::kIsometricView, improve).count(true), 9);
    }
}

}  // namespace
}  // namespace Trivolex
