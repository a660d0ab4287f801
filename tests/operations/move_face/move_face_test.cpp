/*
 * Moves a face of a solid in four modes and checks the solid and the face that come back. A
 * request ends in one of three ways: the face is relocated with its neighbours adjusted, material
 * is swept between its old and new places, or an error is thrown. A bad request leaves the body
 * alone, while a move that fails empties it. Tables of hand-worked cases come first, then colours,
 * surfaces and curves, and last random solids held to bounds on volume and position.
 */
#include "model/traversal.h"
#include "support/checks.h"
#include "support/random.h"
#include "support/shapes.h"

#include <limits>
#include <map>

namespace Trivolex {
namespace {

using testing::ElementsAre;

// The two flags passed to moveFace. With `alongNormal`, only the part of the vector along the
// normal counts: {5, 7, 1} lifts the block's top by 1. `translateFace` makes the face keep its
// shape. So a slide lets the corners follow the neighbouring sides, a lift raises the same
// outline, a shear carries the corners along and tilts the sides, and an extrusion adds a prism
// along the vector.
struct Mode {
    const char* name;
    bool alongNormal, translateFace;
    // The name is for messages only and takes no part in the comparison.
    bool operator==(const Mode& other) const {
        return alongNormal == other.alongNormal && translateFace == other.translateFace;
    }
};
constexpr Mode kSlide{"slide", true, false}, kLift{"lift", true, true}, kShear{"shear", false, true},
    kExtrude{"extrude", false, false};
constexpr Mode kModes[] = {kSlide, kLift, kShear, kExtrude};

constexpr Vector3d kUp = Vector3d::kZDir;

// Planes are compared with their direction, so a face at the same height that looks the other way
// is left out.
std::vector<Face*> facesOn(const Body& body, const Plane& plane) {
    std::vector<Face*> faces = snapshot(facesOf(body));
    std::erase_if(faces, [&](const Face* face) { return !face->plane().isEqual(plane); });
    return faces;
}
// The offset is -z because a plane holds the points where normal * p + d = 0. With no such face,
// `at` throws and the test stops there instead of going on with a bad pointer.
Face* topAt(const Body& body, double z) { return facesOn(body, {kUp, -z}).at(0); }

Face* move(Body& body, Face* face, const Vector3d& vector, const Mode& mode) {
    Face* moved = nullptr;
    body.moveFace(face, vector, mode.alongNormal, mode.translateFace, moved);
    return moved;
}

Body roundBar(const Point3d& base, double height, double baseRadius, double topRadius, int approx = 12) {
    return Body::cone(lineAlong(base, kUp * height), baseRadius, topRadius, approx);
}
// Holds only if both ends have the same shape, scaled. From 6 x 6 to 4 x 4 over a height of 2: 2 *
// (36 + 16 + 24) / 3 = 50.67. A top area of 0 gives a pyramid.
double frustumVolume(double baseArea, double topArea, double height) {
    return height * (baseArea + topArea + std::sqrt(baseArea * topArea)) / 3;
}
// The round solids are prisms and pyramids over a polygon of 12 sides, so expected volumes use the
// area of that polygon and not that of the circle.
double coneVolume(double baseRadius, double topRadius, double height) {
    return frustumVolume(polygonArea(baseRadius, 12), polygonArea(topRadius, 12), height);
}

// Each of these has a face that looks up at z = 2.
Body block() { return boxBetween({0, 0, 0}, {4, 3, 2}); }
Body cylinder() { return roundBar({0, 0, 0}, 2, 1, 1); }
Body cone() { return roundBar({0, 0, 0}, 2, 3, 2); }
Body frustum() {  // from 6 x 6 to 4 x 4
    Body base, top;
    addPolygon(base, {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}});
    addPolygon(top, {{-2, -2, 2}, {2, -2, 2}, {2, 2, 2}, {-2, 2, 2}});
    Body* profiles[] = {&base, &top};
    return Body::skin(profiles, 2, false, false, nullptr, false, true);
}
Body plate() { return block() - boxBetween({0.5, 1, -1}, {1.5, 2, 3}) - roundBar({3, 1.4, -1}, 4, 0.5, 0.5); }
Body piercedFrustum() { return frustum() - boxBetween({-0.5, -0.25, -1}, {0.5, 0.75, 3}); }
Body pocket() { return boxBetween({0, 0, 0}, {4, 4, 3}) - boxBetween({1, 1, 2}, {2, 3, 4}); }
Body step() { return boxBetween({0, 0, 0}, {4, 1, 3}) - boxBetween({1, -1, 2}, {5, 2, 4}); }
/// A ridge of 4 x 1 at z = 2 whose slopes meet at z = 3.
Body roof() {
    // The planes keep 2|y| + z < 3, which is |y| < 0.5 at z = 2 and |y| < 1.5 at the bottom. The
    // volume is 4 * (3 + 1) / 2 * 2 = 16, and sliding the top up to the ridge adds 2.
    return boxBetween({0, -2, 0}, {4, 2, 2}) - planeThrough({0, 0, 3}, {0, 2, 1}) - planeThrough({0, 0, 3}, {0, -2, 1});
}
/// The block with a slope of 1 in 10 from x = 2 on, which is too flat to guide the top.
Body bevelled() { return block() - planeThrough({2, 0, 2}, {0.1, 0, 1}); }

// The plate's top is 4 x 3 less a unit square and a polygon of radius 0.5, hence the 11.
const double kPlateArea = 11 - polygonArea(0.5, 12), kDisc = polygonArea(1, 12);

// Relocated means that the same Face comes back and the body's list of faces is unchanged. Swept
// means that a face comes back but one of those two does not hold. With the face gone, the result
// is null.
enum Outcome { kRelocated, kSwept, kFaceGone };

struct MoveCase {
    const char* name;
    // A function and not a body, since a move changes its body and the table is run through twice.
    Body (*make)();
    Mode mode;
    Vector3d vector;
    Outcome outcome;
    double volume;
};

// The step has volume 12 - 3 = 9 and a tread of area 3: raised by 1 it fills up to 12, raised by 2
// it gives 15. The pocket starts at 48 - 2 = 46 with a floor of area 2, so deepening by 1 gives
// 44, and a push of 3 cuts only through the 2 below it, giving 42. The frustum narrows by 1 per
// unit of height, so its 4 x 4 top shrinks to nothing after 4 more: 36 * 6 / 3 = 72.
const MoveCase kMoves[] = {
    {"block out", block, kSlide, {5, 7, 1}, kRelocated, 36},
    {"block in", block, kSlide, {0, 0, -1.5}, kRelocated, 6},
    {"block flattened", block, kSlide, {0, 0, -2}, kFaceGone, 0},
    {"block pushed through", block, kLift, {0, 0, -3}, kFaceGone, 0},
    {"block out", block, kLift, {5, 7, 1}, kRelocated, 36},
    {"block in", block, kLift, {0, 0, -1.5}, kRelocated, 6},
    {"block out", block, kShear, {5, 7, 1}, kRelocated, 36},
    {"block in", block, kShear, {1, 0, -1}, kRelocated, 12},
    {"block sideways", block, kShear, {1, 0, 0}, kRelocated, 24},
    {"block straight", block, kExtrude, {0, 0, 1}, kSwept, 36},
    {"block askew", block, kExtrude, {5, 7, 1}, kSwept, 36},

    {"frustum out", frustum, kSlide, {0, 0, 1}, kRelocated, frustumVolume(36, 9, 3)},
    {"frustum in", frustum, kSlide, {0, 0, -1}, kRelocated, frustumVolume(36, 25, 1)},
    {"frustum to its apex", frustum, kSlide, {0, 0, 4}, kFaceGone, 72},
    {"frustum out", frustum, kLift, {0, 0, 1}, kSwept, frustumVolume(36, 16, 2) + 16},
    {"frustum in", frustum, kLift, {0, 0, -1}, kSwept, frustumVolume(36, 16, 2) - 16},
    {"frustum out", frustum, kShear, {1, 2, 1}, kRelocated, frustumVolume(36, 16, 3)},
    {"frustum in", frustum, kShear, {1, 2, -1}, kRelocated, frustumVolume(36, 16, 1)},
    {"frustum", frustum, kExtrude, {1, 2, 1}, kSwept, frustumVolume(36, 16, 2) + 16},
    {"roof to its ridge", roof, kSlide, {0, 0, 1}, kFaceGone, 18},
    {"beside a flat slope", bevelled, kSlide, {0, 0, 1}, kSwept, 24 - 0.6 + 6},

    {"cylinder out", cylinder, kSlide, {0, 0, 1}, kRelocated, 3 * kDisc},
    {"cylinder in", cylinder, kSlide, {0, 0, -1}, kRelocated, kDisc},
    {"cylinder out", cylinder, kLift, {0, 0, 1}, kRelocated, 3 * kDisc},
    {"cylinder in", cylinder, kLift, {0, 0, -1}, kRelocated, kDisc},
    {"cylinder out", cylinder, kShear, {1, 0.3, 1}, kRelocated, 3 * kDisc},
    {"cylinder in", cylinder, kShear, {1, 0.3, -1}, kRelocated, kDisc},
    {"cylinder", cylinder, kExtrude, {1, 0.3, 1}, kSwept, 3 * kDisc},
    {"cone out", cone, kSlide, {0, 0, 2}, kRelocated, coneVolume(3, 1, 4)},
    {"cone to its apex", cone, kSlide, {0, 0, 4}, kFaceGone, coneVolume(3, 0, 6)},
    {"cone in", cone, kLift, {0, 0, -1}, kSwept, coneVolume(3, 2, 2) - 4 * kDisc},

    {"plate out", plate, kSlide, {0, 0, 1}, kSwept, 3 * kPlateArea},
    {"plate in", plate, kSlide, {0, 0, -1}, kSwept, kPlateArea},
    {"plate out", plate, kLift, {0, 0, 1}, kSwept, 3 * kPlateArea},
    {"plate in", plate, kLift, {0, 0, -1}, kSwept, kPlateArea},
    {"plate out", plate, kShear, {0.3, 0.2, 1}, kRelocated, 3 * kPlateArea},
    {"plate in", plate, kShear, {0.3, 0.2, -1}, kRelocated, kPlateArea},
    {"plate", plate, kExtrude, {0.3, 0.2, 1}, kSwept, 3 * kPlateArea},
    {"bridge that twists", piercedFrustum, kSlide, {0, 0, 1}, kSwept, frustumVolume(36, 9, 3) - 3},

    {"pocket deepened", pocket, kSlide, {0, 0, -1}, kRelocated, 44},
    {"pocket pushed through", pocket, kSlide, {0, 0, -3}, kFaceGone, 42},
    {"pocket filled flush", pocket, kSlide, {0, 0, 1}, kSwept, 48},
    {"pocket into a boss", pocket, kLift, {0, 0, 2}, kSwept, 50},
    {"step filled flush", step, kSlide, {0, 0, 1}, kSwept, 12},
    {"step overtaking", step, kSlide, {0, 0, 2}, kSwept, 15},
};

TEST(MoveFace, GivesTheExpectedSolidAndFace) {
    for (const Transf3d& place : {Transf3d::kIdentity, awkwardMotion()})
        for (const auto& [name, make, mode, vector, outcome, volume] : kMoves) {
            SCOPED_TRACE(std::string(name) + ", " + mode.name + (place.isIdentity() ? "" : ", askew"));
            Body body = make();
            // Looked up while the body is still upright, because topAt knows only horizontal
            // planes; the pointer outlives the transformation.
            Face* face = topAt(body, 2);
            body.transform(place);
            const std::vector<Face*> facesBefore = snapshot(facesOf(body));
            // Without a filled cache, the check after the move that it is gone would prove
            // nothing.
            cacheTriangles(body);

            const Face* moved = move(body, face, place * vector, mode);
            EXPECT_THAT(body, IsValidSolidOfVolume(volume));
            EXPECT_EQ(body.triangleCache(), nullptr);
            if (outcome == kFaceGone) {
                EXPECT_EQ(moved, nullptr);
            } else {
                // The top is level before placing, so only the z of the vector decides on which
                // plane it ends up, in each of the modes.
                const Plane target = planeThrough(place * Point3d(0, 0, 2 + vector.z), place * kUp);
                // There must be exactly one face on the target plane. Where a move ends flush with
                // a neighbour, as in the filled pocket, this demands that the two have been
                // merged.
                EXPECT_THAT(facesOn(body, target), ElementsAre(moved));
                EXPECT_EQ(moved == face && snapshot(facesOf(body)) == facesBefore, outcome == kRelocated);
            }
        }
}

TEST(MoveFace, LeavesTheBodyAloneWhenTheRequestIsBad) {
    Body body = block();
    Face* top = topAt(body, 2);
    // A slide or a lift needs enough movement along the normal, whatever the sideways part; 10 *
    // gEpsAbs is still too little. A shear may go sideways, but not by as little as 9 * gEpsAbs.
    // An extrusion must go outward, so neither an inward nor a level vector will do.
    const std::pair<Mode, Vector3d> requests[] = {
        {kSlide, {1, 1, 10 * gEpsAbs}},
        {kLift, {1, 0, 0}},
        {kShear, {9 * gEpsAbs, 0, 0}},
        {kExtrude, {0, 0, -1}},
        {kExtrude, {1, 0, 0}},
        {kSlide, {0, 0, std::numeric_limits<double>::quiet_NaN()}},
        {kShear, {0, 0, std::numeric_limits<double>::infinity()}},
    };
    for (const auto& request : requests)
        EXPECT_THROWS_CODE(eInvalidVector, move(body, top, request.second, request.first));

    Face loopless;
    Face* moved = top;
    // The vector is null as well, yet the complaint is about the face: that check comes first.
    // `moved` still points to the top from before, and must be reset although the call throws.
    EXPECT_THROWS_CODE(eFaceHasNoEdges, body.moveFace(&loopless, Vector3d::kNull, true, false, moved));
    EXPECT_EQ(moved, nullptr);
    EXPECT_THROWS_CODE(eFaceHasNoEdges, move(body, nullptr, kUp, kSlide));
    EXPECT_THAT(body, IsValidSolidOfVolume(24));
}

TEST(MoveFace, EmptiesTheBodyWhenTheMoveFails) {
    const auto touchingAlongAnEdge = [] { return block() + boxBetween({4, 0, 2}, {5, 3, 3}); };
    const auto underACeiling = [] { return together(cylinder(), boxBetween({-5, -5, 3}, {5, 5, 4})); };
    const auto narrowLedge = [] {  // the sides of the ledge meet at z = 1, and its corners can slide on past that
        // The sloping side runs from (0.5, 2) to (1.5, 4) in x and z, so it reaches x = 0 at z =
        // 1. At z = 0.5 it is at x = -0.25, and the ledge has turned over.
        const Point3d profile[] = {{0, 0, 0}, {3, 0, 0}, {3, 0, 4}, {1.5, 0, 4}, {0.5, 0, 2}, {0, 0, 2}};
        return Body::extrusion(profile, nullptr, 6, -Vector3d::kYDir, Vector3d::kYDir);
    };
    // The distance sets these apart from the moves that merely lose the face: the cone's apex is 4
    // above its top, so 4 succeeds and 5 fails. The block has only 2 below its top, so a shear by
    // -3 pulls it through its own bottom, where a lift by the same vector just removes everything.
    const std::tuple<const char*, Body (*)(), Mode, Vector3d> failures[] = {
        {"face turned over", narrowLedge, kSlide, {0, 0, -1.5}},
        {"inside out", block, kShear, {0, 0, -3}},
        {"into another lump, with surfaces set aside", underACeiling, kShear, {1, 0, 1.5}},
        {"beyond the apex", cone, kSlide, {0, 0, 5}},
        {"edge of four faces", touchingAlongAnEdge, kExtrude, {0, 0, 1}},
    };
    for (const auto& [name, make, mode, vector] : failures) {
        SCOPED_TRACE(name);
        Body body = make();
        Face* moved = topAt(body, 2);
        cacheTriangles(body);
        const auto attempt = [&](const Mode& how, const Vector3d& by) {
            // The same variable goes in as the face to move and comes back as the result, so the
            // face must be read before the result is cleared.
            return codeThrownBy([&] { body.moveFace(moved, by, how.alongNormal, how.translateFace, moved); });
        };
        EXPECT_EQ(attempt(mode, vector), eFaceCanNotBeMoved);
        EXPECT_EQ(moved, nullptr);
        // Vertices, surfaces and curves are counted too: none may stay behind without faces.
        EXPECT_EQ(body.faceCount() + body.vertexCount() + body.surfaceCount() + body.curveCount(), 0);
        EXPECT_EQ(body.triangleCache(), nullptr);
    }
}

TEST(MoveFace, KeepsAVertexAtItsShareOfAStraightRun) {
    Body body = frustum();
    // The vertex sits at 3/4 of the edge from x = -2 to x = 2. Raised by 2, the top shrinks to 2 x
    // 2 and that edge runs from -1 to 1, so 3/4 of the way is x = 0.5.
    const Vertex* onTop = breakEdge(body, {1, -2, 2})->vertex();
    move(body, topAt(body, 2), kUp * 2, kSlide);
    EXPECT_THAT(onTop->point(), IsAt(0.5, -1, 4));
}

// Both bridge ends lie inside straight runs, so the vertices may slide, until the face runs into the ceiling.
TEST(MoveFace, RestoresTheVerticesThatABridgeVisitsTwice) {
    Body ring, image;
    // A 4 x 4 square around a 2 x 2 hole, written as one loop. The bridge between (2, 0) and (2,
    // 1) is run along in both directions, so its two ends occur twice. The area is 16 - 4 = 12.
    const std::vector<Point3d> corners = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {3, 3, 0},
                                          {3, 1, 0}, {2, 1, 0}, {2, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    addPolygon(ring, corners);
    addPolygon(image, corners);
    image.translate(kUp * 2);
    Body* profiles[] = {&ring, &image};
    Body body = Body::skin(profiles, 2, false, false, nullptr, false, false);
    // The bridge leaves two coincident walls between the profiles, which have to go before the
    // body is a valid solid.
    body.cleanUpNonManifoldEdgesAndCoincidentFaces();
    ASSERT_THAT(body, IsValidSolidOfVolume(24));

    Face* top = topAt(body, 2);
    EXPECT_EQ(move(body, top, kUp, kSlide), top);
    // The top now stands at z = 3 and the ceiling begins at 4, so a rise of 2 runs into it. The
    // vertices must be put back before sweeping instead: 12 * 4 below the ceiling plus the slab's
    // 6 * 6 * 2.
    body = together(body, boxBetween({-1, -1, 4}, {5, 5, 6}));
    move(body, top, kUp * 2, kSlide);
    EXPECT_THAT(body, IsValidSolidOfVolume(48 + 72));
}

TEST(MoveFace, FlattensTheSidesThatATranslationBends) {
    // The block's top rises along x, so the long sides have top and bottom edges that are not parallel.
    Body body = boxBetween({0, 0, 0}, {4, 3, 5}) - planeThrough({0, 0, 2}, {-1, 0, 2});
    const Vertex* corner = findVertex(body, {0, 0, 0});
    const Vertex* midway = breakEdge(body, {1, 0, 0})->vertex();
    const Vertex* pivot = findVertex(body, {4, 0, 0});
    Face* top = facesOn(body, planeThrough({0, 0, 2}, {-1, 0, 2})).at(0);

    EXPECT_EQ(move(body, top, {0, 1, 0}, kShear), top);
    EXPECT_THAT(body, IsValidSolidOfVolume(36));
    // With the top shifted by 1, a side stays flat only if its bottom edge turns too. Here it
    // turns about (4, 0, 0): the far corner goes to y = 0.5, and the vertex at x = 1, three
    // quarters of the way there, to 0.375.
    EXPECT_THAT(pivot->point(), IsAt(4, 0, 0));
    EXPECT_THAT(corner->point(), IsAt(0, 0.5, 0));
    EXPECT_THAT(midway->point(), IsAt(1, 0.375, 0));
}

TEST(MoveFace, OpensTheSeamToACoplanarNeighbour) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        Body painted = boxBetween({4, 0, 0}, {6, 3, 2});
        painted.setColor(5);
        Body body = block() + painted;
        // Both tops lie on the plane z = 2, so only the colour tells the painted one from its
        // neighbour.
        Face* top =
            firstOf(facesOf(body), [](Face* face) { return face->color() == 5 && face->plane().normal.z > 0.5; });
        const Face* moved = move(body, top, kUp, mode);
        // The solid starts at 24 + 12 = 36, and raising the 2 x 3 top by 1 adds 6. A shear also
        // drags the shared edge at x = 4 upward, which tilts the block's top and adds a wedge of 4
        // * 3 / 2 = 6 more.
        EXPECT_THAT(body, IsValidSolidOfVolume(mode == kShear ? 48 : 42));
        for (const Edge* edge : loopOf(moved)) EXPECT_FALSE(edge->isBridge());
    }
}

TEST(MoveFace, GivesNewFacesTheColoursAndAttributesOfThoseTheyProlong) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        Body body = block() - boxBetween({1, 1, -1}, {2, 2, 3});
        std::vector<Plane> planes;
        // The faces keep pointers into this vector as attributes, so it must not reallocate: room
        // for the 6 outer faces and the 4 walls of the hole is reserved first.
        planes.reserve(10);
        for (Face* face : facesOf(body)) {
            // The colour is 10 plus the index that the face's plane is about to get, so it leads
            // back to the plane below.
            face->setColor(static_cast<Color>(10 + planes.size()));
            face->setAttrib(&planes.emplace_back(face->plane()));
        }
        Face* top = topAt(body, 2);
        std::vector<std::pair<Point3d, Color>> edgeColors;
        Color color = 100;
        for (Edge* edge : loopOf(top)) edge->setColor(color++, true);
        // The sides are upright, so each edge is expected exactly one unit higher. Its raised
        // midpoint serves as the key, since the edges themselves may be new ones.
        for (const Edge* edge : loopOf(top)) edgeColors.emplace_back(pointAlong(edge, 0.5) + kUp, edge->color());

        const Face* moved = move(body, top, kUp, mode);
        // The prism has 8 sides, 4 outside and 4 in the hole. An extrusion leaves them as faces of
        // their own, while the other modes end up with the 10 faces there were.
        EXPECT_EQ(body.faceCount(), mode == kExtrude ? 18 : 10);
        for (const Face* face : facesOf(body)) {
            const Plane& source = planes.at(face->color() - 10);
            EXPECT_EQ(face->attrib(), &source);
            // The comparison counts as 1 for the moved face, whose plane has gone up by one unit,
            // and as 0 for the rest.
            EXPECT_TRUE(face->plane().isEqual({source.normal, source.d - (face == moved)}));
        }
        for (const Edge* edge : loopOf(moved)) {
            const auto before = std::ranges::find_if(
                edgeColors, [&](const auto& entry) { return entry.first.isEqual(pointAlong(edge, 0.5)); });
            ASSERT_NE(before, edgeColors.end());
            EXPECT_EQ(edge->color(), before->second);
        }
    }
}

/// How many facets there are on each kind of surface.
std::map<Surface::Type, int> facetsByKind(const Body& body) {
    // Faces without a surface, such as the flat ends, are not counted.
    std::map<Surface::Type, int> counts;
    for (const Face* face : facesOf(body))
        if (face->surface()) ++counts[face->surface()->type()];
    return counts;
}

Body pipe() { return cylinder() - boxBetween({-0.2, -0.2, -1}, {0.2, 0.2, 3}); }
Body ovalPipe() { return pipe().scale(Point3d::kNull, {2, 1, 1}); }
Body coneUnderACeiling() { return together(cone(), boxBetween({-5, -5, 3}, {5, 5, 5})); }

TEST(MoveFace, KeepsASurfaceAsFarAsTheFacetsStayOnIt) {
    constexpr auto kCylinder = Surface::kCylinder, kCone = Surface::kCone, kUnspecified = Surface::kUnspecified;
    // The counts show whether new facets were merged. The cone under the ceiling cannot be
    // relocated and is swept, but the new facets continue the old ones, so there are still 12. An
    // extrusion does not merge, hence 24 in all. A lift from the cone goes straight up, off its
    // slanting rulings, so the 12 new facets are no longer on a cone.
    const std::tuple<const char*, Body (*)(), Mode, Vector3d, std::map<Surface::Type, int>> cases[] = {
        {"along the axis", cylinder, kShear, kUp, {{kCylinder, 12}}},
        {"off the axis", cylinder, kShear, {0.3, 0.1, 1}, {{kUnspecified, 12}}},
        {"along the rulings", cone, kSlide, kUp, {{kCone, 12}}},
        {"swept along the rulings", coneUnderACeiling, kSlide, kUp * 2, {{kCone, 12}}},
        {"swept off the rulings", cone, kLift, kUp, {{kCone, 12}, {kUnspecified, 12}}},
        {"extruded along the axis", cylinder, kExtrude, kUp, {{kCylinder, 24}}},
        {"extruded off the axis", cylinder, kExtrude, {0.3, 0.1, 1}, {{kCylinder, 12}, {kUnspecified, 12}}},
        {"swept and merged", pipe, kSlide, kUp, {{kCylinder, 12}}},
        {"swept and given back", ovalPipe, kSlide, kUp, {{kUnspecified, 12}}},
    };
    for (const auto& [name, make, mode, vector, expected] : cases) {
        SCOPED_TRACE(name);
        Body body = make();
        move(body, topAt(body, 2), vector, mode);
        EXPECT_TRUE(body.isValid(2));
        EXPECT_EQ(facetsByKind(body), expected);
        // A slanting or upright edge between two facets of one surface must still be marked as an
        // approximation of it; the level rims are passed over.
        for (const Edge* edge : edgesOf(body))
            if (edge->surface() && edge->surface() == edge->partner()->surface() && edge->vector().z != 0) {
                EXPECT_TRUE(edge->isApprox());
            }
    }
}

// Sliding a facet of a cylinder takes its two neighbours off the surface. That has to be undone when it hits the wall.
TEST(MoveFace, GivesSurfacesBackBeforeItSweeps) {
    for (const bool hitsWall : {false, true}) {
        Body body = roundBar({0, 0, 0}, 2, 1, 1, 8);
        Face* facet = firstOf(facesOf(body), [](const Face* face) { return face->surface(); });
        const Vector3d outward = facet->plane().normal;
        // The facet lies at -d from the origin, so this point is 0.1 beyond it. The wall is what
        // remains of the box from there outward, and a slide by 0.2 ends 0.1 inside it.
        const Point3d beyond = Point3d::kNull + outward * (0.1 - facet->plane().d);
        if (hitsWall) body = together(body, boxBetween({-3, -3, -1}, {3, 3, 3}) - planeThrough(beyond, -outward));

        const Face* moved = move(body, facet, outward * 0.2, kSlide);
        EXPECT_TRUE(body.isValid(2));
        if (hitsWall) {
            // After the sweep only the facet that moved is off the cylinder. A count of 5 would
            // mean that its two neighbours had not been given their surface back.
            EXPECT_EQ(facetsByKind(body)[Surface::kCylinder], 7);
            continue;
        }
        EXPECT_EQ(facetsByKind(body),
                  (std::map<Surface::Type, int>{{Surface::kUnspecified, 2}, {Surface::kCylinder, 5}}));
        for (const Edge* edge : loopOf(moved)) EXPECT_FALSE(edge->isApprox());
    }
}

TEST(MoveFace, TakesTheCirclesOfItsLoopAlong) {
    const auto withRimCurve = [](Body body, double radius) {
        auto* rim = new CircleCurve({lineAlong({0, 0, 2}, kUp), radius}, 12, &body);
        for (Edge* edge : loopOf(topAt(body, 2))) edge->setCurve(rim, true);
        body.deleteUnusedVerticesSurfacesCurves();
        return body;
    };
    Body shifted = withRimCurve(cylinder(), 1);
    const Curve* rim = move(shifted, topAt(shifted, 2), {1, 2, 3}, kShear)->edgeLoop()->curve();
    ASSERT_EQ(rim->type(), Curve::kCircle);
    // The centre starts at (0, 0, 2) and takes the whole vector, sideways part included.
    EXPECT_THAT(static_cast<const CircleCurve*>(rim)->origin(), IsAt(1, 2, 5));
    EXPECT_TRUE(shifted.isValid(2));

    Body narrowed = withRimCurve(cone(), 2);
    // Sliding up the cone makes the rim smaller, so the circle of radius 2 no longer fits and its
    // edges must not claim to lie on it.
    EXPECT_EQ(move(narrowed, topAt(narrowed, 2), kUp, kSlide)->edgeLoop()->curve()->type(), Curve::kUnspecified);
}

/// Blocks and bars on a coarse grid, so that faces are often flush, before the move and after it. Some are plainly
/// tilted: faces that are all but flush would try the Booleans that build the solid, not the move.
Body randomSolid(Random& random) {
    Body body = boxBetween({0, 0, 0}, {4, 4, 4});
    for (int cuts = random.integer(1, 4); cuts > 0; --cuts) {
        const Point3d corner = IntPoint3d{random.integer(-1, 3), random.integer(-1, 3), random.integer(-1, 3)};
        const Vector3d sizes = IntVector3d{random.integer(1, 3), random.integer(1, 3), random.integer(1, 3)};
        const int kind = random.integer(0, 5);
        // One kind in six is a round bar and one is a tilted box; the other four are boxes on the
        // grid, so flush faces stay frequent.
        Body tool = kind > 0 ? Body::box(corner, sizes) : roundBar(corner, sizes.z, 0.8, 0.4 * sizes.x, 8);
        const Line3d axis(corner, random.direction());
        if (kind == 1) tool.rotate(axis, random.between(0.05, 1));
        body = random.integer(0, 1) ? body + tool : body - tool;
    }
    return body;
}

/// Moves a random face of a random solid, checks what comes of it, and returns the code thrown. Half of the moves run
/// along the normal, off by `jitter`.
ErrorCode checkRandomMove(Random& random, const Mode& mode, double jitter = 0) {
    Body body = randomSolid(random);
    Face* face = snapshot(facesOf(body)).at(random.integer(0, body.faceCount() - 1));
    const Transf3d place = random.integer(0, 1) ? random.motion(5) : Transf3d::kIdentity;
    // The factor can be 0, so some requests are bad on purpose.
    const Vector3d straight = face->plane().normal * random.integer(-3, 3), free = random.point(-1.5, 1.5).toVector3d();
    const Vector3d vector = place * (random.integer(0, 1) ? straight + free * jitter : free);
    body.transform(place);
    // Measured after the placing, with the face's normal and the vector in the same space. `rise`
    // is signed, and negative for a move into the solid.
    const double volume = enclosedVolume(body), area = face->area(), rise = face->plane().normal % vector;
    const Plane start = face->plane();

    Face* moved = nullptr;
    const ErrorCode code = codeThrownBy([&] { moved = move(body, face, vector, mode); });
    if (code == eInvalidVector) {
        EXPECT_THAT(body, IsValidSolidOfVolume(volume));
        return code;
    }
    if (code != eOk) {
        EXPECT_EQ(code, eFaceCanNotBeMoved);
        EXPECT_TRUE(body.isNull());
        return code;
    }
    EXPECT_EQ(structuralFault(body), "");
    EXPECT_TRUE(body.isValid(2));
    // The face returned must be one that the body still has. If it is null, the search finds
    // nothing and returns null as well.
    EXPECT_EQ(moved, firstOf(facesOf(body), [&](const Face* live) { return live == moved; }));
    if (mode == kShear) return code;

    // Whatever the mode, shear aside, the face must end up parallel to its old plane at the
    // distance that the vector has along the normal.
    for (const Point3d& corner : moved ? cornersOf(moved) : std::vector<Point3d>())
        EXPECT_NEAR(start.dist(corner), rise, gEpsAbs);
    // Only a sliding face can grow on its way. Welding may shift any face by gEpsAbs, and none is larger than 50, so a
    // sliver thinner than that may sweep nothing at all.
    const double swept = (enclosedVolume(body) - volume) * (rise > 0 ? 1 : -1), slack = 50 * gEpsAbs;
    EXPECT_GT(swept, area * std::abs(rise) > slack ? 0 : -slack);
    // Lifting or extruding sweeps at most the face's area times the rise, and less where the way
    // is already filled or already empty.
    EXPECT_TRUE(mode == kSlide || swept < area * std::abs(rise) + slack);
    return code;
}

TEST(MoveFace, SucceedsValidlyOrSaysWhyNot) {
    std::map<const Mode*, std::map<ErrorCode, int>> tally;
    forEachSeed(1000, [&](Random& random) {
        const Mode& mode = kModes[random.integer(0, 3)];
        // The address serves as the key, which works because `mode` refers to an element of kModes
        // and not to a copy.
        ++tally[&mode][checkRandomMove(random, mode)];
    });
    for (auto& [mode, counts] : tally) {
        std::printf("%-8s moved %d, bad vector %d, cannot be moved %d\n", mode->name, counts[eOk],
                    counts[eInvalidVector], counts[eFaceCanNotBeMoved]);
        // Tilting sides and sliding corners often run into each other; a straight prism hardly ever fails.
        const double failuresPerMove = *mode == kShear ? 1.5 : *mode == kSlide ? 0.2 : 0.02;
        // The constant 5 keeps a mode with few successes from failing by chance. For a slide, 100
        // moves that succeed allow 5 + 0.2 * 100 = 25 that cannot be made.
        EXPECT_LE(counts[eFaceCanNotBeMoved], 5 + failuresPerMove * counts[eOk]);
    }
}

TEST(MoveFace, ReturnsNoSpoiltBodyFromAPrismThatGrazesAFace) {
    // The exponent is drawn evenly, so every size of offset from 1e-6 to 1e-3 gets its share.
    // Offsets that small make the prism's sides almost flush with the faces they rise from, and
    // the volume and validity checks must hold or the move must be refused.
    forEachSeed(2000, [](Random& random) { checkRandomMove(random, kExtrude, std::pow(10, random.between(-6, -3))); });
}

}  // namespace
}  // namespace Trivolex
