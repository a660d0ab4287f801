/*
 * Checks picks of vertices, edges, faces and bodies against answers that can be read from the
 * coordinates. A drawing has to come first, since it yields the transform that the picks take and
 * decides which edges can be found. Picks start at the slab, go on to the block linked behind it,
 * and report through owner whose part was found.
 */
#include "drawing.h"

#include "model/traversal.h"

namespace Trivolex {
namespace {

/// From above, a small block stands over the corner of a slab.
class Picking : public testing::Test {
protected:
    Picking() {
        // The link must be there before the drawing is made, so that the transform covers both
        // bodies.
        slab.setNext(&block);
        transform = Drawing(slab, Transf3d::kTopView).transform;
    }

    Body slab = boxBetween({0, 0, 0}, {4, 4, 1});
    Body block = boxBetween({3, 3, 2}, {5, 5, 3});
    HideIntegerTransform transform;
    Body* owner = &slab;
};

TEST_F(Picking, TakesTheNearestVertexInTheWindow) {
    EXPECT_THAT(slab.pickVertex({0.05, -0.05, 99}, 0.1, transform, &owner)->point(), IsAt(0, 0, 1));
    EXPECT_EQ(owner, &slab);
    // The slab's corner at (4, 4) is 0.4 away and the block's at (3, 3) is 0.6, but within the
    // window the height decides, and the block is higher.
    EXPECT_THAT(slab.pickVertex({3.6, 3.6, 0}, 0.7, transform, &owner)->point(), IsAt(3, 3, 3));
    EXPECT_EQ(owner, &block);
    EXPECT_THAT(slab.pickVertex({5, 5, 0}, 0, transform)->point(), IsAt(5, 5, 3));
    // With all vertices in the window, the first of the equally high ones wins.
    EXPECT_EQ(slab.pickVertex({2, 2, 0}, 1e12, transform),
              firstOf(verticesOf(block), [](const Vertex* vertex) { return vertex->point().z == 3; }));
    EXPECT_FALSE(slab.pickVertex({0.05, 0.15, 0}, 0.1, transform));
}

TEST_F(Picking, TakesTheNearestDrawnEdge) {
    EXPECT_EQ(slab.pickEdge({4.05, 1, 0}, 0.1, transform, &owner), findEdge(slab, {4, 0, 1}, {4, 4, 1}));
    EXPECT_EQ(owner, &slab);
    EXPECT_EQ(slab.pickEdge({0, 1, 0}, 0, transform), findEdge(slab, {0, 0, 1}, {0, 4, 1}));
    // Either half of the edge is a right answer.
    EXPECT_TRUE(findEdge(slab, {0, 0, 1}, {4, 0, 1})->hasPartner(slab.pickEdge({2, 0, 0}, 0, transform)));
    EXPECT_THAT(pointAlong(slab.pickEdge({4, 3, 0}, 0.1, transform, &owner), 0.5), IsAt(4, 3, 3));
    EXPECT_EQ(owner, &block);
    EXPECT_FALSE(slab.pickEdge({4.15, 1, 0}, 0.1, transform));
}

TEST_F(Picking, FindsHiddenEdgesOnlyIfTheyWereDrawn) {
    const Point3d onBackEdge = Transf3d::kDimetricView * Point3d(0, 1, 0);
    for (const HiddenLinesDisplay mode : {kMarkHiddenLines, kOmitHiddenLines}) {
        slab.setHiddenLineParams(mode, false, false);
        const Drawing drawing(slab, Transf3d::kDimetricView);
        EXPECT_EQ(slab.pickEdge(onBackEdge, 0.01, drawing.transform) != nullptr, mode == kMarkHiddenLines);
    }
}

TEST_F(Picking, TakesAFaceByItsBoundaryButNotByTheAperture) {
    EXPECT_EQ(slab.pickBody({5, 4, 0}, 0, transform), &block);
    EXPECT_EQ(slab.pickBody({0, 0, 0}, 0, transform), &slab);
    // The point is 0.1 outside the slab; an aperture of 1 does not help, as it would for an edge.
    EXPECT_EQ(slab.pickBody({4.1, 1, 0}, 1, transform), nullptr);
}

TEST_F(Picking, AFaceMustBeClearlyNearerThanAnEarlierOne) {
    // A lead below 1e-6 counts as a tie, which the slab wins by coming first in the chain.
    for (const double lead : {5e-7, 2e-6}) {
        block = boxBetween({1, 1, 0}, {2, 2, 1 + lead});
        EXPECT_EQ(slab.pickBody({1.5, 1.5, 0}, 0, Drawing(slab, Transf3d::kTopView).transform),
                  lead < 1e-6 ? &slab : &block);
    }
}

TEST_F(Picking, FindsNothingFarOutsideTheDrawing) {
    for (const double x : {25.0, -1e9, 9e29}) {
        // Set anew for each point, because a pick that finds nothing must clear it.
        owner = &slab;
        EXPECT_FALSE(slab.pickVertex({x, 0, 0}, 0.1, transform, &owner) || owner);
        EXPECT_FALSE(slab.pickEdge({x, 0, 0}, 0.1, transform));
        EXPECT_FALSE(slab.pickFace({x, 1, 0}, 9e29, transform));
    }
}

TEST_F(Picking, NeedsADrawingWithWidthAndHeight) {
    Body sheet;
    addPolygon(sheet, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, kLoopTwoSided);
    EXPECT_TRUE(sheet.pickFace({0.2, 0.2, 0}, 0, Drawing(sheet, Transf3d::kTopView).transform));

    // Seen from the front, the flat sheet has no height, so there is no scale to pick with. The
    // owner is cleared even though the call throws.
    const HideIntegerTransform edgeOn = Drawing(sheet, Transf3d::kFrontView).transform;
    EXPECT_THROWS_CODE(ePickingNotPossible, sheet.pickVertex(Point3d::kNull, 1, edgeOn, &owner));
    EXPECT_EQ(owner, nullptr);
    EXPECT_THROWS_CODE(ePickingNotPossible, sheet.pickEdge(Point3d::kNull, 1, edgeOn));
    EXPECT_THROWS_CODE(ePickingNotPossible, sheet.pickBody(Point3d::kNull, 1, edgeOn));
}

}  // namespace
}  // namespace Trivolex
