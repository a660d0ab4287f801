/*
 * Turns polygons whose vertices carry bulges, fillets or arcs into plain polygons and then into
 * faces, and pins the exact points, data pointers, curves and error codes that come out. Most
 * tests build an Outline, expand it or add it as a face, and compare the result with hand-computed
 * coordinates. The face tests also follow the curve pointer that building a face leaves in the
 * vertex data, since that pointer is shared state which outlasts a single body. Error tests often
 * combine two faults in one call, so that the order of the checks is fixed too.
 */
#include "construction/profiles.h"

namespace Trivolex {
namespace {

using testing::Each;
using testing::ElementsAre;
using Type = PolygonVertexData::Type;

// The sine and cosine of 45 degrees, for the points of a unit circle cut into eight steps.
const double kDiagonal = std::sqrt(0.5);

// Several calls break two or three rules at once, and the expected code shows which check comes
// first. For an arc by radius the type is checked before the radius and the radius before the
// approximation.
TEST(PolygonVertexData, ConstructorsCheckInOrder) {
    const Circle3d point(Line3d::kZAxis, 0), unit(Line3d::kZAxis, 1);
    EXPECT_THROWS_CODE(eUnspecifiedCurveTypeExpected, PolygonVertexData{Type::kArc3d});
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, PolygonVertexData(Type::kArc3d, 1.0, 3));
    EXPECT_THROWS_CODE(eFilletRadiusMustBePositive, fillet(-1));
    EXPECT_THROWS_CODE(eFilletByRadiusOrArcByBulgeTypeExpected, PolygonVertexData(Type::kArc3d, 1.0, 4));
    EXPECT_THROWS_CODE(eArcByRadiusTypeExpected, PolygonVertexData(Type::kArc3d, 0.0, true, 3));
    EXPECT_THROWS_CODE(eRadiusMustNotBeZero, arcByRadius(0, true, 3));
    // A negative radius passes the radius check here, so the approximation of 3 is what gets
    // reported.
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, arcByRadius(-1, true, 3));
    EXPECT_THROWS_CODE(eArc3dTypeExpected, PolygonVertexData(Type::kUnspecified, point, 3));
    EXPECT_THROWS_CODE(eRadiusMustNotBeZero, PolygonVertexData(Type::kArc3d, point, 3));
    EXPECT_THROWS_CODE(eApproximationMustBeAtLeastFour, PolygonVertexData(Type::kArc3d, unit, 3));
}

TEST(PolygonVertexData, SharedDataIsDeletedOnce) {
    auto* shared = new PolygonVertexData(Type::kUnspecified);
    // The same pointer stands at 0 and 2 with a null between them, so freeing entry by entry would
    // delete it twice.
    auto** data = new PolygonVertexData* [4] { shared, nullptr, shared, new PolygonVertexData(Type::kUnspecified) };
    deleteVertexData(data, 4, false);
    // Reading the array here relies on the call with false having left the array itself allocated.
    EXPECT_THAT(std::vector(data, data + 4), Each(nullptr));
    deleteVertexData(data, 4, true);
}

TEST(Expansion, ArcsKeepTheirDataAndTheFirstVertexStaysFirst) {
    // Named handles keep the data alive after the temporary rectangle is gone, because the
    // expansion returns raw pointers to it.
    const Data out = bulge(1, 8), closing = bulge(-0.5, 4), smooth = unspecified();
    const auto [points, data] = rectangle(2, 2, {out, smooth, bulge(0), closing}).expand();
    // Bulge 1 on the edge from (0, 0) to (2, 0) is a half circle about (1, 0). At 8 steps per turn
    // it has 4 edges, hence 3 new points at 45 degree steps. The closing arc adds only (0.5, 1),
    // and its end is the first vertex, which is not repeated.
    EXPECT_THAT(points, ElementsAre(IsAt(0, 0, 0), IsAt(1 - kDiagonal, -kDiagonal, 0), IsAt(1, -1, 0),
                                    IsAt(1 + kDiagonal, -kDiagonal, 0), IsAt(2, 0, 0), IsAt(2, 2, 0), IsAt(0, 2, 0),
                                    IsAt(0.5, 1, 0)));
    EXPECT_THAT(data, ElementsAre(out.get(), out.get(), out.get(), out.get(), smooth.get(), nullptr, closing.get(),
                                  closing.get()));
    // The closing edge has half length 1 and bulge -0.5, so the arc rises 0.5 into the square. Its
    // radius is (1 + 0.25) / (2 * 0.5) = 1.25 and its centre lies at x = 0.5 - 1.25 = -0.75. The
    // stored radius is negative, like the bulge.
    EXPECT_THAT(closing->circle.axis.point, IsAt(-0.75, 1, 0));
    EXPECT_DOUBLE_EQ(closing->circle.radius, -1.25);
}

TEST(Expansion, StartsAtTheFirstTangentPointOfAFillet) {
    // At a right angle the tangent points lie one radius from the corner, so corner (0, 0) gives
    // way to (0, 1) on the incoming edge and (1, 0) on the outgoing one.
    EXPECT_THAT(rectangle(3, 2, {fillet(1, 4)}).expand().points,
                ElementsAre(IsAt(0, 1, 0), IsAt(1, 0, 0), IsAt(3, 0, 0), IsAt(3, 2, 0), IsAt(0, 2, 0)));
    // Radius 2 uses up the whole left edge. Its tangent point falls on corner (0, 2), and the two
    // become one vertex, leaving four points instead of five.
    EXPECT_THAT(rectangle(3, 2, {fillet(2, 4)}).expand().points,
                ElementsAre(IsAt(0, 2, 0), IsAt(2, 0, 0), IsAt(3, 0, 0), IsAt(3, 2, 0)));
}

TEST(Expansion, FilletsMayUseUpTheClosingEdge) {
    Outline disc = rectangle(2, 2, {fillet(1, 4), fillet(1, 4), fillet(1, 4), fillet(1, 4)});
    const auto [points, data] = disc.expand();
    // Neighbouring fillets meet in the middle of the sides, so no straight edge remains and each
    // point starts the next arc.
    EXPECT_THAT(points, ElementsAre(IsAt(0, 1, 0), IsAt(1, 0, 0), IsAt(2, 1, 0), IsAt(1, 2, 0)));
    EXPECT_EQ(data, disc.data);
    // The fillet at (0, 2) ends exactly on the first vertex, which must appear once only.
    EXPECT_THAT(rectangle(3, 2, {nullptr, nullptr, nullptr, fillet(2, 4)}).expand().points,
                ElementsAre(IsAt(0, 0, 0), IsAt(3, 0, 0), IsAt(3, 2, 0), IsAt(2, 2, 0)));
}

TEST(Expansion, EachUseOfSharedDataHasItsOwnCircle) {
    const Data end = bulge(1), round = fillet(0.5);
    // Two half circles of radius 1 at opposite ends make one 16-gon beside the 4 by 2 rectangle. A
    // circle kept from the first use would put the second arc in the wrong place.
    EXPECT_NEAR(rectangle(4, 2, {nullptr, end, nullptr, end}).area(), 8 + polygonArea(1, 16), 1e-9);
    // The four corners lose 4 * 0.25 = 1 from the area of 8 and get back the quarters of one
    // 16-gon of radius 0.5.
    EXPECT_NEAR(rectangle(4, 2, {round, round, round, round}).area(), 7 + polygonArea(0.5, 16), 1e-9);
}

TEST(Expansion, DropsWhatIsTooSmallToSee) {
    // The second bulge is far below the tolerance but not zero, and its arc would have a radius of
    // about 5e299.
    EXPECT_THAT(rectangle(2, 2, {bulge(0.9 * gEpsAbs), bulge(-1e-300)}).expand().data,
                ElementsAre(nullptr, nullptr, nullptr, nullptr));
    EXPECT_NE(rectangle(2, 2, {bulge(1.1 * gEpsAbs)}).expand().data[0], nullptr);
    // Of two coinciding end points the first is dropped, so the result starts at (1, 0, 0).
    EXPECT_THAT(Outline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}).expand().points,
                ElementsAre(IsAt(1, 0, 0), IsAt(0, 1, 0), IsAt(0, 0, 0)));
}

TEST(Expansion, RejectsBadPolygons) {
    const Vector3d up = Vector3d::kZDir, path = Vector3d::kNull;
    // A null normal asks for a path polygon, which has other rules than a planar one. Among the
    // fillet rows, 1.5 + 1 exceeds the side of length 2 although either would fit alone, and later
    // rows do the same on the closing edge. The bulge of -1 on the side of length 4 reaches 2
    // inwards and touches the opposite side.
    const struct {
        ErrorCode code;
        Outline outline;
        Vector3d normal;
    } cases[] = {
        {eBadPolygon, {{{0, 0, 0}}}, up},
        {eRadiusTooSmall, rectangle(4, 2, {arcByRadius(1, true)}), up},
        {eArcByRadiusNotAllowedForPathPolygons_UseArc3d, rectangle(1, 1, {arcByRadius(1, true)}), path},
        {eArcByBulgeNotAllowedForPathPolygons_UseArc3d, rectangle(1, 1, {bulge(1)}), path},
        {ePointsAreColinearOrCoincident, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {nullptr, fillet(1)}}, up},
        {eFilletRadiusTooLarge, rectangle(4, 2, {fillet(2.1)}), up},
        {eFilletRadiusTooLarge, rectangle(4, 2, {nullptr, fillet(1.5), fillet(1)}), up},
        {eFilletRadiusTooLarge, rectangle(4, 2, {nullptr, fillet(2), fillet(1)}), up},
        {eFilletRadiusTooLarge, rectangle(4, 2, {fillet(1.5), nullptr, nullptr, fillet(1)}), up},
        {eFilletRadiusTooLarge, rectangle(4, 2, {fillet(2), nullptr, nullptr, fillet(0.1)}), up},
        {ePolygonIsSelfIntersectingOrTouching, {{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}}, up},
        {ePolygonIsSelfIntersectingOrTouching, rectangle(4, 2, {bulge(-1)}), up},
        {eNonPlanarPolygon, {{{0, 0, 0}, {1, 0, 0}, {1, 1, -1e-5}, {0, 1, 0}}}, up},
        {ePolygonPointsCoincide, {{{0, 0, 0}, {0, 0, 0}}}, path},
        {ePolygonPointsCoincide, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {1, 0, 1e-7}, {3, 3, 3}}}, path},
    };
    // The row is copied because expand is not const. The copy shares ownership of the vertex data,
    // so its raw pointers stay valid.
    for (auto row : cases) EXPECT_THROWS_CODE(row.code, row.outline.expand(row.normal));
}

TEST(CheckPolygon, NeedsThePlaneOfTheNormal) {
    const Outline square = rectangle(1, 1);
    // The normal is neither of unit length nor on the same side as the plane's normal, yet the
    // first check below accepts it.
    const auto check = [&](const Plane& plane) { return checkPolygon(square.points.data(), 4, plane, {0, 0, -3}); };
    EXPECT_EQ(check(Plane(Vector3d::kZDir, 0)), eOk);
    EXPECT_EQ(check(Plane()), eBadPolygon);
    EXPECT_EQ(check(Plane(Vector3d::kXDir, 0)), ePolygonNormalNotPerpendicularToPolygonPlane);
    EXPECT_EQ(check(Plane(Vector3d::kZDir, 2 * gEpsAbs)), eNonPlanarPolygon);
    // Without the closing edge only three sides of the unit square count.
    EXPECT_EQ(polylineLength(square.points.data(), 4, false), 3);
    EXPECT_EQ(polylineLength(square.points.data(), 4, true), 4);
}

TEST(CheckProfile, WantsOnePlanarFace) {
    Body bare, line, warped;
    // The face has no loop yet, which tells a face without edges from a body without faces.
    new Face(&bare);
    addPolygon(line, {{0, 0, 0}, {1, 0, 0}});
    addPolygon(warped, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.1}, {0, 1, 0}});
    EXPECT_THROWS_CODE(eBodyProfileMustContainExactlyOneFace, checkProfile(Body()));
    EXPECT_THROWS_CODE(eBodyProfileMustContainExactlyOneFace, checkProfile(unitCube()));
    EXPECT_THROWS_CODE(eFaceHasNoEdges, checkProfile(bare));
    EXPECT_THROWS_CODE(eFaceMustHaveAtLeastThreeEdges, checkProfile(line));
    EXPECT_THROWS_CODE(eNonPlanarProfileFace, checkProfile(warped));
}

// Gives one entry per edge in loop order, with null for a straight edge, so a curve with several
// edges is repeated.
std::vector<Curve*> edgeCurves(const Face* face) {
    std::vector<Curve*> curves;
    for (const Edge* edge : loopOf(face)) curves.push_back(edge->curve());
    return curves;
}

TEST(PolygonFace, HasOneCurveForEachArcWithEdges) {
    // The third edge is straight, because a fillet follows it.
    Outline outline = rectangle(4, 4, {bulge(1, 4), unspecified(), bulge(0.5), fillet(1, 4)});
    Body body;
    const Face* face = outline.addFaceTo(body, kLoopTwoSided);
    Curve *arc = outline.data[0]->curve, *smooth = outline.data[1]->curve, *round = outline.data[3]->curve;
    // The half circle at 4 steps per turn gives two edges with one curve, and the quarter turn of
    // the fillet gives one edge.
    EXPECT_THAT(edgeCurves(face), ElementsAre(arc, arc, smooth, nullptr, round, nullptr));
    // The body lists its curves with the newest first.
    EXPECT_THAT(snapshot(curvesOf(body)), ElementsAre(round, smooth, arc));
    EXPECT_EQ(smooth->type(), Curve::kUnspecified);
    EXPECT_THAT(snapshot(facesOf(body)), ElementsAre(face, faceAcross(face->edgeLoop())));
    EXPECT_EQ(falseClaim(body), "");
}

TEST(PolygonFace, MakesNoCurveForDataThatGivesNoEdge) {
    // A flat bulge, and arcs that would end at a dropped vertex: the last point repeats the first.
    const std::pair<const char*, Outline> cases[] = {
        {"flat bulges", rectangle(4, 2, {bulge(0), bulge(gEpsAbs / 2), nullptr, unspecified()})},
        {"repeated first point",
         {{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 0}},
          {nullptr, nullptr, nullptr, unspecified(), arcAbout({0, 0, 0}, Vector3d::kZDir, 1)}}},
        {"repeated first point with data",
         {{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 0}},
          {nullptr, nullptr, unspecified(), nullptr, unspecified()}}},
    };
    for (auto row : cases) {
        SCOPED_TRACE(row.first);
        Outline& outline = row.second;
        Body body;
        outline.addFaceTo(body);
        // In each case just one unspecified entry still has an edge to lie on.
        EXPECT_EQ(body.curveCount(), 1);
        EXPECT_THAT(outline.extrude({0, 0, 1}), IsValidSolidOfVolume(8.0));
        const auto revolve = [&](PolygonVertexData** data) {
            return Body::axisRevolution(outline.points.data(), data, outline.count(), outline.normal,
                                        lineAlong({-1, 0, 0}, {0, 1, 0}), 2, 8);
        };
        // Passing null for the data gives the plain polygon, whose revolution must enclose the
        // same volume.
        EXPECT_THAT(revolve(outline.data.data()), IsValidSolidOfVolume(enclosedVolume(revolve(nullptr))));
    }
}

TEST(PolygonFace, FacesOfOneBodyShareTheCurvesOfEqualCircles) {
    const Data end = bulge(1);
    Outline outline = rectangle(4, 2, {unspecified(), end, nullptr, end});
    Body body, other;
    const Face* first = outline.addFaceTo(body);
    // Building in another body in between makes the data refer to curves that do not belong to the
    // first body, and the next face there must still find its own.
    outline.addFaceTo(other);
    EXPECT_EQ(edgeCurves(outline.addFaceTo(body)), edgeCurves(first));
    // One unspecified curve and a circle for each of the two uses of the bulge make 3.
    EXPECT_EQ(body.curveCount(), 3);

    for (Point3d& point : outline.points) point.z = 1;
    outline.addFaceTo(body);
    // The raised circles are new, which adds 2, while the unspecified curve is used again.
    EXPECT_EQ(body.curveCount(), 5);
}

TEST(PolygonFace, DataOutlivesItsBodies) {
    Outline outline = rectangle(4, 2, {unspecified(), bulge(1)}), stranger = rectangle(1, 1, {unspecified()});
    Body body;  // every round builds at this address
    for (int round = 0; round < 3; ++round) {
        body.init();
        const Face* strangersFace = stranger.addFaceTo(body);
        // As when the allocator hands the address of the dead curve to a new one.
        if (round > 0) outline.data[0]->curve = strangersFace->edgeLoop()->curve();
        const Face* face = outline.addFaceTo(body);
        // The stranger's curve, the outline's unspecified curve and its arc make 3 in every round,
        // also when the data points at a live curve of somebody else.
        EXPECT_EQ(body.curveCount(), 3);
        EXPECT_NE(face->edgeLoop()->curve(), strangersFace->edgeLoop()->curve());
    }
}

TEST(PolygonFace, FailureLeavesTheBodyEmpty) {
    Body body;
    const Point3d line[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_THROWS_CODE(eBadPolygon, new Face(line, nullptr, 0, Vector3d::kZDir, kLoopForward, false, &body));
    EXPECT_THROWS_CODE(eBadNormal, new Face(line, nullptr, 3, Vector3d::kNull, kLoopForward, false, &body));
    EXPECT_THROWS_CODE(ePolygonIsSelfIntersectingOrTouching, rectangle(4, 1, {bulge(-1)}).addFaceTo(body, 2));
    // The counts cannot be negative, so a zero sum shows that no failed constructor left a face,
    // vertex or curve behind.
    EXPECT_EQ(body.faceCount() + body.vertexCount() + body.curveCount(), 0);
}

}  // namespace
}  // namespace Trivolex
