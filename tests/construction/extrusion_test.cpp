/*
 * Checks solids built from flat outlines (prisms, pyramids, tapered and twisted extrusions) and
 * the body that fills the corner between two walls. Bodies are compared with volumes worked out by
 * hand, and where order matters, with exact face, surface and attribute sequences. Extrusion tests
 * go through an outline helper or the two wrappers below, except where raw arguments are needed to
 * reach an error. Wall tests build a fixture whose constructor makes the body and keeps the planes
 * and trim flags returned with it.
 */
#include "construction/profiles.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;

// Taking the outline by value lets callers pass a const or a temporary one.
Body pyramidOn(Outline outline, const Point3d& apex) {
    return Body::pyramid(outline.points.data(), outline.data.data(), outline.count(), outline.normal, apex);
}

Body taper(Outline outline, const Vector3d& vector, const Point3d& fixedPoint, double scale, double twist) {
    return Body::extrusion(outline.points.data(), outline.data.data(), outline.count(), outline.normal, vector,
                           fixedPoint, scale, twist);
}

// Volumes follow from the height of 3 across the outline's plane: 3 * area for a prism, even a
// slanted one, and a third of that for a pyramid. The outline and the vectors go through the same
// motion, so the height survives any placement.
TEST(Extrusion, EveryOutlineInAnyPlacement) {
    forEachSeed(6, [](Random& random) {
        const Transf3d motion = random.motion(20);
        for (const auto& [name, flat] : variedOutlines()) {
            SCOPED_TRACE(name);
            Outline outline = flat.moved(motion);  // serves all the bodies below, one after another
            const double area = outline.area();
            for (const Vector3d& vector : {Vector3d(0, 0, 3), Vector3d(0, 0, -3), Vector3d(1, -2, 3)}) {
                const Body prism = outline.extrude(motion * vector);
                expectSolid(prism, 3 * area);
                EXPECT_TRUE(isSmoothJustWithinSurfaces(prism));

                const Body pyramid = pyramidOn(outline, motion * (Point3d(2, 1, 0) + vector));
                expectSolid(pyramid, area);
                EXPECT_TRUE(isSmoothJustWithinSurfaces(pyramid));
            }
            for (const double height : {3, -3}) {
                // Scale 2 makes the far end four times the base area, so the volume is 3 / 3 * (1
                // + 2 + 4) = 7 times the area.
                const Body frustum = taper(outline, motion * Vector3d(0, 0, height), motion * Point3d(1, 1, 0), 2, 0);
                expectSolid(frustum, 7 * area);
                EXPECT_TRUE(isSmoothJustWithinSurfaces(frustum));
                EXPECT_EQ(frustum.surfaceCount(), outline.extrude(motion * Vector3d::kZDir).surfaceCount());
            }
        }
    });
}

TEST(Extrusion, ListsSidesBackwardThenTopThenBottom) {
    // Extruding downward shows that "top" means the far end of the vector: the fifth face lies at
    // z = -3 and faces down, the last at z = 0 and faces up.
    const Body box = rectangle(1, 2).extrude({0, 0, -3});
    std::vector<Vector3d> normals;
    std::vector<Point3d> heads;
    for (const Face* face : facesOf(box)) {
        normals.push_back(face->plane().normal);
        heads.push_back(face->edgeLoop()->point());
        // The size is read after the push, so the four sides must carry the flag and the two caps
        // must not.
        EXPECT_EQ(face->isFlagOn(kFaceConvex), normals.size() <= 4);
    }
    EXPECT_THAT(normals, ElementsAre(IsAt(-1, 0, 0), IsAt(0, 1, 0), IsAt(1, 0, 0), IsAt(0, -1, 0), IsAt(0, 0, -1),
                                     IsAt(0, 0, 1)));
    EXPECT_THAT(heads, ElementsAre(IsAt(0, 0, -3), IsAt(0, 2, -3), IsAt(1, 2, -3), IsAt(1, 0, -3), IsAt(0, 2, -3),
                                   IsAt(0, 2, 0)));
}

TEST(Extrusion, ArcsGetExactSurfacesOnlyAlongTheirAxis) {
    const Outline outline = rectangle(2, 2, {bulge(1), unspecified(), bulge(0.5)});
    constexpr auto kSmooth = Surface::kUnspecified;
    EXPECT_THAT(surfaceTypes(Outline(outline).extrude({0, 0, 1})),
                ElementsAre(Surface::kCylinder, kSmooth, Surface::kCylinder));
    // A tilt of 1e-6 is already enough to lose the cylinders.
    EXPECT_THAT(surfaceTypes(Outline(outline).extrude({0, 1e-6, 1})), ElementsAre(kSmooth, kSmooth, kSmooth));
    // The apex stands over (1, 0), the centre of the first side's half circle, but not over the
    // centre of the other arc, so just one cone results.
    EXPECT_THAT(surfaceTypes(pyramidOn(outline, {1, 0, 5})), ElementsAre(Surface::kCone, kSmooth, kSmooth));

    const Data half = bulge(1);
    // Both halves lie on one circle and so share a single surface.
    EXPECT_EQ(Outline({{0, 0, 0}, {2, 0, 0}}, {half, half}).extrude({0, 0, 1}).surfaceCount(), 1);
}

// The half-circle side becomes two faces that share w, giving five side faces for four attributes.
// Sides are listed backward, so z comes first, and the caps get null. A list of the wrong length
// throws, while an empty one counts as no attributes.
TEST(Extrusion, GivesOneAttributeToEachRunOfSides) {
    // Left uninitialized because only their addresses are used, as distinct tags.
    int w, x, y, z;
    std::vector<void*> attributes{&w, &x, &y, &z}, found;
    Outline outline = rectangle(2, 2, {bulge(1, 4)});
    const Body body = outline.extrude({0, 0, 1}, &attributes);
    for (const Face* face : facesOf(body)) found.push_back(face->attrib());
    EXPECT_THAT(found, ElementsAre(&z, &y, &x, &w, &w, nullptr, nullptr));

    attributes.pop_back();
    EXPECT_THROWS_CODE(eBadInput, outline.extrude({0, 0, 1}, &attributes));
    attributes.clear();
    EXPECT_EQ(outline.extrude({0, 0, 1}, &attributes).faceList()->attrib(), nullptr);
}

TEST(Extrusion, TwistsAboutTheFixedPoint) {
    const Body body = taper(rectangle(2, 2), {0, 0, 5}, {1, 1, 0}, 0.5, kPi / 4);
    expectSolid(body, 5, 20);
    // Twisted sides are not flat, so each of the four splits into two triangles, plus two caps.
    EXPECT_EQ(body.faceCount(), 10);
    // Corner (0, 0) is (-1, -1) from the fixed point; halved and turned by 45 degrees that becomes
    // (0, -sqrt(0.5)).
    EXPECT_TRUE(findVertex(body, {1, 1 - std::sqrt(0.5), 5}));
}

// Several calls break more than one rule at once, which pins the order of the checks: the vector
// is tested before the normal, and the scale factor last.
TEST(Extrusion, RejectsBadInput) {
    const Vector3d null = Vector3d::kNull;
    const Point3d line[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_THROWS_CODE(eProfilePolygonPointerIsNull, Body::extrusion(nullptr, nullptr, 0, null, null));
    EXPECT_THROWS_CODE(eProfilePolygonMustContainAtLeastOnePoint, Body::extrusion(line, nullptr, 0, null, null));
    EXPECT_THROWS_CODE(eNullVector, Body::extrusion(line, nullptr, 3, null, null));
    EXPECT_THROWS_CODE(eBadNormal, Body::extrusion(line, nullptr, 3, null, {0, 0, 1}));
    EXPECT_THROWS_CODE(eBadPolygon, Body::extrusion(line, nullptr, 3, {0, 0, 1}, {0, 0, 1}));
    EXPECT_THROWS_CODE(eExtrusionVectorMustNotBeParallelToPolygon, rectangle(1, 1).extrude({1, 1, 0}));
    // A height of 1e-7 still counts as lying in the plane.
    EXPECT_THROWS_CODE(eApexMustNotLieInPolygon, pyramidOn(rectangle(1, 1), {5, 5, 1e-7}));
    EXPECT_THROWS_CODE(eNullVector, taper(rectangle(1, 1), null, {0, 0, 1}, 0, 0));
    EXPECT_THROWS_CODE(eExtrusionVectorMustNotBeParallelToPolygon, taper(rectangle(1, 1), {1, 0, 0}, {0, 0, 1}, 0, 0));
    EXPECT_THROWS_CODE(eFixedPointMustLieInPolygonPlane, taper(rectangle(1, 1), {0, 0, 1}, {0, 0, 1}, 0, 0));
    EXPECT_THROWS_CODE(eScaleFactorMustBePositive, taper(rectangle(1, 1), {0, 0, 1}, {0, 0, 0}, 0, 0));
}

/// The corner at the origin between a wall from (10, 0) and one to p3, three high.
struct WallCorner {
    static constexpr Color kContact = 7;

    WallCorner(Point2d p3, bool swap, double width2 = 1)
        : body(createWallCornerBody({10, 0}, {0, 0}, p3, swap, 1, width2, 3, kContact, plane1, plane2, trimmed1,
                                    trimmed2)) {}

    // Collects the normals of the faces where the corner body meets the walls, recognized by their
    // colour, in the body's face order.
    std::vector<Vector3d> contactNormals() const {
        std::vector<Vector3d> normals;
        for (const Face* face : facesOf(body))
            if (face->color() == kContact) normals.push_back(face->plane().normal);
        return normals;
    }

    Plane plane1, plane2;
    // Starting at true makes a false result prove that the call wrote it.
    bool trimmed1 = true, trimmed2 = true;
    // Must stay declared last: members are initialized in this order, and building the body fills
    // the four above. Declared earlier, the flags' initializers would overwrite the results.
    Body body;
};

TEST(WallCorner, AnInnerCornerTrimsBothWalls) {
    const WallCorner corner({0, 10}, false);
    expectSolid(corner.body, 3);
    EXPECT_TRUE(corner.trimmed1 && corner.trimmed2);
    // A plane holds where normal * point + d = 0, so these are x = 1 and y = 1, where the walls
    // now end.
    EXPECT_TRUE(corner.plane1.isEqual({{-1, 0, 0}, 1}) && corner.plane2.isEqual({{0, -1, 0}, 1}));
    EXPECT_THAT(corner.contactNormals(), ElementsAre(IsAt(0, 1, 0), IsAt(1, 0, 0)));
    // An edge between two contact faces keeps the default colour; one between a contact face and
    // another face takes the contact colour.
    EXPECT_EQ(findEdge(corner.body, {1, 1, 0}, {1, 1, 3})->color(), gDefaultColor);
    EXPECT_EQ(findEdge(corner.body, {1, 0, 0}, {1, 0, 3})->color(), WallCorner::kContact);
}

TEST(WallCorner, AnOuterCornerTrimsNeither) {
    const WallCorner corner({0, -10}, false);
    expectSolid(corner.body, 3);
    EXPECT_TRUE(findVertex(corner.body, {-1, 1, 0}));
    EXPECT_FALSE(corner.trimmed1 || corner.trimmed2);
    EXPECT_TRUE(corner.plane1.isEqual({{-1, 0, 0}, 0}) && corner.plane2.isEqual({{0, 1, 0}, 0}));
    EXPECT_THAT(corner.contactNormals(), testing::UnorderedElementsAre(IsAt(1, 0, 0), IsAt(0, -1, 0)));
    EXPECT_EQ(findEdge(corner.body, {0, 0, 0}, {0, 0, 3})->color(), gDefaultColor);
    EXPECT_EQ(findEdge(corner.body, {0, 1, 0}, {0, 1, 3})->color(), WallCorner::kContact);
}

TEST(WallCorner, SwappingPutsTheWallsOnTheOtherSide) {
    const WallCorner corner({0, 10}, true, 2);
    expectSolid(corner.body, 6);
    // The wall along x is now 2 wide and the other 1, so swapping exchanges the widths as well as
    // the side.
    EXPECT_TRUE(findVertex(corner.body, {-1, -2, 0}));
    EXPECT_FALSE(corner.trimmed1 || corner.trimmed2);
    EXPECT_TRUE(corner.plane1.isEqual({{-1, 0, 0}, 0}) && corner.plane2.isEqual({{0, -1, 0}, 0}));
}

// The walls meet at 120 degrees with widths 1 and 3. Their inner faces cross at (5 / sqrt(3), 1),
// which cuts 5 / sqrt(3) off the first wall but lies 1 / sqrt(3) short of the second wall's start.
TEST(WallCorner, UnequalWallsAtAnObtuseAngleTrimOnlyOne) {
    const WallCorner corner({-5, 5 * std::sqrt(3.0)}, false, 3);
    EXPECT_TRUE(corner.trimmed1);
    EXPECT_FALSE(corner.trimmed2);
    EXPECT_EQ(corner.contactNormals().size(), 2u);
    // The line from the origin to that crossing splits the base into right triangles with legs 5 /
    // sqrt(3) and 1, and 3 and 1 / sqrt(3); the height is 3.
    expectSolid(corner.body, 3 * (5 / std::sqrt(3.0) + 3 / std::sqrt(3.0)) / 2);
}

TEST(WallCorner, DegenerateCornersAreEmptyOrThrow) {
    // The second wall runs straight on, folds back over the first, or has no length. None of these
    // throws, unlike a first wall without length below.
    for (const Point2d p3 : {Point2d(-4, 0), Point2d(4, 0), Point2d(0, 0)}) {
        const WallCorner corner(p3, false);
        EXPECT_TRUE(corner.body.isNull());
        EXPECT_FALSE(corner.trimmed1 || corner.trimmed2);
    }
    Plane plane1, plane2;
    bool trimmed1, trimmed2;
    const auto make = [&](Point2d p1, double width, double height) {
        createWallCornerBody(p1, {0, 0}, {0, 1}, false, width, 1, height, 1, plane1, plane2, trimmed1, trimmed2);
    };
    EXPECT_THROWS_CODE(eWidthTooSmall, make({1, 0}, 0, 0));
    // The planes' normals are set before the width check, so plane2 is filled in even though the
    // call threw.
    EXPECT_THAT(plane2.normal, IsAt(0, -1, 0));
    EXPECT_THROWS_CODE(eHeightTooSmall, make({1, 0}, 1, 0));
    EXPECT_THROWS_CODE(eSourceArgumentsAreColinearOrCoincident, make({0, 0}, 1, 1));
}

}  // namespace
}  // namespace Trivolex
