/*
 * Checks how the display joins loose pieces into polylines, arcs and bulges when it is asked to
 * improve a drawing. The tests build small scenes whose picture is known from plain geometry, draw
 * them through Drawing, and compare point counts, lengths, radii, angles or areas. Point counts
 * are matched in any order, because the order in which polylines arrive is left open.
 */
#include "drawing.h"

#include "model/traversal.h"

namespace Trivolex {
namespace {

using testing::DoubleNear;
using testing::SizeIs;
using testing::UnorderedElementsAre;

// The rim has 16 straight sides, so a circle in the output must have been recognised from them.
Body drum(const Point3d& base, double radius) { return Body::cylinder(lineAlong(base, {0, 0, 1}), radius, 16); }

std::vector<std::size_t> pointCountsOf(const Drawing& drawing) {
    std::vector<std::size_t> counts;
    for (const Drawing::Polyline& line : drawing.polylines) counts.push_back(line.points.size());
    return counts;
}

TEST(Improve, ABoxFromAboveIsItsTopOutline) {
    for (const HiddenLinesDisplay mode : {kOmitHiddenLines, kMarkHiddenLines, kWireframe}) {
        // The mode makes no difference here: the lower outline lies exactly beneath the upper one
        // and the upright edges are seen end-on.
        Body box = shown(boxBetween({0, 0, 0}, {3, 2, 1}), mode);
        const Drawing drawing(box, Transf3d::kTopView, kPolylines);
        ASSERT_THAT(pointCountsOf(drawing), UnorderedElementsAre(4u));
        EXPECT_TRUE(drawing.polylines[0].closed && drawing.polylines[0].visible);
        for (const Drawing::Piece& piece : drawing.pieces) {
            EXPECT_EQ(piece.start.z, 1);
            EXPECT_THAT(piece.at(0.5), IsAt(pointAlong(piece.edge, 0.5)));
        }
    }
}

TEST(Improve, ChainsEndAtBranchesAndChangesOfColour) {
    Body cube = unitCube();
    // Nine edges are seen. Three meet at the near corner and end at branches on the outline, which
    // gives three lines of 2 points; the branches cut the outline's six edges into three chains of
    // 3 points.
    EXPECT_THAT(pointCountsOf({cube, Transf3d::kIsometricView, kPolylines}),
                UnorderedElementsAre(2u, 2u, 2u, 3u, 3u, 3u));

    // The recoloured side becomes a line of its own with 2 points, and the other three sides stay
    // one chain of 4.
    findEdge(cube, {0, 0, 1}, {1, 0, 1})->setColor(5, true);
    const Drawing drawing(cube, Transf3d::kTopView, kPolylines);
    EXPECT_THAT(pointCountsOf(drawing), UnorderedElementsAre(2u, 4u));
    for (const Drawing::Polyline& line : drawing.polylines) EXPECT_TRUE(!line.closed && !line.edges.back());
}

TEST(Improve, WeldsThePiecesOfACutEdge) {
    // The plates lie in one plane, so that each cuts two edges of the other without hiding them.
    Body plates = together(boxBetween({0, 0, 0}, {2, 2, 1}), boxBetween({1, 1, 0}, {3, 3, 1}));
    // Edges of the first plate start at x = 0 or 2 and those of the second at 1 or 3, so each
    // plate gets its own colour and no chain turns into the other plate at a crossing. The 6
    // points are four corners and two crossings.
    for (Edge* edge : edgesOf(plates)) edge->setColor(edge->point().x == 0 || edge->point().x == 2, false);
    EXPECT_THAT(pointCountsOf({plates, Transf3d::kTopView, kPolylines}), UnorderedElementsAre(6u, 6u));
}

TEST(Improve, KeepsTheNearerOfLinesThatCoverEachOther) {
    // The far edge runs from x = 0 to 10 and the near one covers its share of that: for -1 to 3
    // the overlap is 3, which leaves 7.
    const struct { double from, to, farLength; } cases[] = {{2, 3, 9}, {-1, 3, 7}, {8, 12, 8}, {0, 10, 0}, {-1, 11, 0}};
    for (const auto& [from, to, farLength] : cases) {
        Body scene = together(boxBetween({0, 0, 0}, {10, 1, 1}), boxBetween({from, -1, 2}, {to, 0, 3}));
        double far = 0, near = 0;
        for (const Drawing::Piece& piece : Drawing(scene, Transf3d::kTopView, kPolylines).pieces)
            if (std::abs(piece.at(0.5).y) < 1e-6) (piece.start.z < 2 ? far : near) += piece.flatLength();
        EXPECT_NEAR(far, farLength, 1e-6) << from;
        EXPECT_NEAR(near, to - from, 1e-6) << from;
    }
}

TEST(Arcs, ARimSeenAlongItsAxisIsACircle) {
    // The view undoes the motion, so the drum is seen straight along its axis although it is
    // tilted in the model.
    const Transf3d motion = awkwardMotion(), view = motion.invert();
    Body body = shown(drum({1, 2, 0}, 3) * motion, kMarkHiddenLines);
    for (const bool projected : {true, false}) {
        const Drawing drawing(body, view, kPolylinesAndArcs, projected);
        EXPECT_TRUE(drawing.polylines.empty());
        ASSERT_THAT(drawing.arcs, SizeIs(1));
        const Drawing::Arc& arc = drawing.arcs[0];
        // Projected output gives the centre in view coordinates, the other kind in the model's.
        EXPECT_THAT(arc.centre, IsAt(projected ? Point3d(1, 2, 1) : motion * Point3d(1, 2, 1)));
        EXPECT_NEAR(arc.radius, 3, 1e-9);
        EXPECT_TRUE(arc.visible && arc.edge->isOnCircle() && arc.startAngle == 0 && arc.endAngle == 0);
    }
    EXPECT_THAT(pointCountsOf({body, view, kPolylines}), UnorderedElementsAre(16u));
    EXPECT_TRUE(Drawing(body, Transf3d::kTopView, kPolylinesAndArcs).arcs.empty());
}

TEST(Arcs, InPerspectiveOnlyARimAtFullSizeIsACircle) {
    // The small drum's top lies at z = 1, level with the target, where the view keeps lengths. The
    // top of the large one, at z = -1, is further away and looks smaller, so its rim stays a
    // polyline.
    const Transf3d view(Transf3d::ePerspective, {4, 5, 10}, {4, 5, 1}, {0, 1, 0});
    Body body = together(drum({4, 5, 0}, 1), drum({4.5, 5, -2}, 4));
    const Drawing drawing(body, view, kPolylinesAndArcs, false);
    EXPECT_THAT(pointCountsOf(drawing), UnorderedElementsAre(16u));
    ASSERT_THAT(drawing.arcs, SizeIs(1));
    EXPECT_THAT(drawing.arcs[0].centre, IsAt(4, 5, 1));
    EXPECT_NEAR(drawing.arcs[0].radius, 1, 1e-9);
}

TEST(Arcs, APartlyHiddenRimIsAnArcThatRunsCounterClockwise) {
    for (const Transf3d& view : {Transf3d::kTopView, Transf3d::kBottomView}) {
        // One box covers a quarter of the rim from above, the other a quarter from below. Seen
        // from its own side, each leaves the arc from 90 to 360 degrees.
        Body body = together(together(drum({0, 0, 0}, 2), boxBetween({0, 0, 2}, {3, 3, 3})),
                             boxBetween({-3, 0, -3}, {0, 3, -2}));
        const Drawing drawing(body, view, kPolylinesAndArcs);
        ASSERT_THAT(drawing.arcs, SizeIs(1));
        EXPECT_NEAR(drawing.arcs[0].radius, 2, 1e-6);
        EXPECT_NEAR(drawing.arcs[0].startAngle, kHalfPi, 1e-6);
        // The remainder accepts 0 as well as a full turn as the end angle.
        EXPECT_NEAR(std::remainder(drawing.arcs[0].endAngle, kTwoPi), 0, 1e-6);
    }
}

TEST(Arcs, FacetsThatAreCutShortStayStraight) {
    Body body = together(drum({0, 0, 0}, 2), boxBetween({0.1, -3, 2}, {3, 3, 3}));
    const Drawing drawing(body, Transf3d::kTopView, kPolylinesAndArcs);
    ASSERT_THAT(pointCountsOf(drawing), UnorderedElementsAre(4u, 4u));
    // If the first polyline is closed, it is the box and the rim has index 1; otherwise the rim
    // has index 0.
    const Drawing::Polyline& rim = drawing.polylines[drawing.polylines[0].closed];
    // The box cuts the rim at x = 0.1, within the facets next to x = 0. Those stay straight, and
    // the half circle between them has bulge 1, or -1 when it runs clockwise.
    EXPECT_THAT(rim.bulges, testing::ElementsAre(0, DoubleNear(rim.points[0].y > 0 ? 1 : -1, 1e-6), 0, 0));
}

/// The area inside a closed polyline with bulges.
double areaOf(const Drawing& drawing) {
    double area = 0;
    for (const auto& [edge, start, end, bulge, visible] : drawing.pieces) {
        area += (start.x * end.y - end.x * start.y) / 2;
        // A bulge is the tangent of a quarter of the arc's angle, so bulge 1 gives half a turn.
        // With radius 2 the segment then adds 4 * pi / 2 = 2 pi; a negative bulge subtracts.
        const double angle = 4 * std::atan(bulge);
        if (bulge != 0) area += sqr(start.dist(end) / 2 / std::sin(angle / 2)) * (angle - std::sin(angle)) / 2;
    }
    return std::abs(area);
}

TEST(Arcs, RunsOnOneCircleBecomeBulges) {
    // The areas are those of true circles, which the facets alone would miss. The two drums meet
    // at (2, 0) and (0, 2), so three quarters of each disc and a square of 2 by 2 make 6 pi + 4.
    struct {
        Body body;
        std::size_t points;
        double area;
    } cases[] = {
        {drum({0, 0, 0}, 2) - boxBetween({0, -3, -1}, {3, 3, 2}), 2, 2 * kPi},
        {drum({0, 0, 0}, 2) - boxBetween({0, 0, -1}, {3, 3, 2}), 3, 3 * kPi},
        {drum({0, 0, 0}, 2) + drum({2, 2, 0}, 2), 2, 6 * kPi + 4},
        {boxBetween({0, 0, 0}, {4, 4, 1}) - drum({0, 0, 0}, 2), 5, 16 - kPi},
    };
    for (auto& [body, points, area] : cases) {
        const Drawing drawing(body, Transf3d::kTopView, kPolylinesAndArcs);
        EXPECT_THAT(pointCountsOf(drawing), UnorderedElementsAre(points));
        EXPECT_NEAR(areaOf(drawing), area, 1e-6);
    }
}

}  // namespace
}  // namespace Trivolex
