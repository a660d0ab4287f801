/*
 * Cuts bodies with a plane and checks what is left by volume, face count, colour and validity.
 * Unit cubes give results that can be worked out by hand, a hollow cube shows how the cut is
 * capped, and a fork with two prongs shows how a point selects the piece to remove. The side that
 * the normal points to is the one that goes.
 */
#include "model/traversal.h"
#include "support/checks.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

TEST(Section, KeepsWhatLiesBehindThePlane) {
    // Where the plane is flush with a face, the normal decides: at z = 1 an upward one keeps the
    // whole cube, a downward one nothing. The slanted plane through (1, 0, 0) with normal (1, 1,
    // 1) keeps x + y + z < 1, a corner with 4 faces and volume 1/6.
    const struct {
        Point3d through;
        Vector3d normal;
        double volume;
        int faces;
    } kCases[] = {
        {{0, 0, 0.25}, {0, 0, 1}, 0.25, 6},  {{0, 0, 0.25}, {0, 0, -1}, 0.75, 6}, {{0.25, 0, 0}, {1, 0, 0}, 0.25, 6},
        {{0.25, 0, 0}, {-1, 0, 0}, 0.75, 6}, {{0, 0.25, 0}, {0, 1, 0}, 0.25, 6},  {{0, 0.25, 0}, {0, -1, 0}, 0.75, 6},
        {{0, 0, 1}, {0, 0, 1}, 1, 6},        {{0, 0, 1}, {0, 0, -1}, 0, 0},       {{0, 0, 99}, {0, 0, 1}, 1, 6},
        {{0, 0, 99}, {0, 0, -1}, 0, 0},      {{1, 0, 0}, {1, 1, 0}, 0.5, 5},      {{1, 0, 0}, {1, 1, 1}, 1.0 / 6, 4},
        {{1, 1, 1}, {1, 1, 1}, 1, 6},        {{1, 1, 0}, {-1, -1, 0}, 0, 0},
    };
    for (const auto& [through, normal, volume, faces] : kCases) {
        SCOPED_TRACE(testing::PrintToString(through) + testing::PrintToString(normal));
        Body cube = unitCube();
        const Body rest = cube - planeThrough(through, normal);
        EXPECT_THAT(rest, IsValidSolidOfVolume(volume));
        EXPECT_EQ(rest.faceCount(), faces);
        EXPECT_TRUE(cube.isNull());
    }
}

TEST(Section, CapsAHollowBodyInTheDefaultColour) {
    Body hollow = boxBetween({0, 0, 0}, {3, 3, 3}) - boxBetween({1, 1, 1}, {2, 2, 2});
    hollow.setColor(7);
    hollow.section(planeThrough({0, 0, 1.5}, {0, 0, 1}), false);
    // Half of 27 less half of the cavity: 13.5 - 0.5 = 13.
    EXPECT_THAT(hollow, IsValidSolidOfVolume(13));
    // Only the cap at z = 1.5 lies wholly above 1.4; the other faces that remain start at z = 0 or
    // 1 and keep their colour.
    for (const Face* face : facesOf(hollow)) EXPECT_EQ(face->color(), face->interval().lo.z > 1.4 ? gDefaultColor : 7);
}

TEST(Section, ChecksThePlaneOnlyForABodyWithFaces) {
    // The normal has length 1.1 instead of 1. The refusal must come before the cube is touched,
    // and an empty body must not get as far as the check.
    const Plane bad(Vector3d(0, 0, 1.1), -0.5);
    Body cube = unitCube();
    EXPECT_THROWS_CODE(eBadPlane, cube.section(bad, false));
    EXPECT_THROWS_CODE(eBadPlane, cube.section(bad, {0, 0, 0}, false));
    EXPECT_THAT(cube, IsValidSolidOfVolume(1));
    EXPECT_THROWS_CODE(eOk, Body().section(bad, false));
}

TEST(Section, WithAPointRemovesOnlyTheNearestPiece) {
    const auto volumeAfter = [](Body body, double height, const Point3d& point) {
        body.section(planeThrough({0, 0, height}, {0, 0, 1}), point, false);
        EXPECT_TRUE(body.isValid(2));
        return enclosedVolume(body);
    };
    // The volume is 12 - 2 = 10. Above z = 2 stand two prongs, of volume 1 at x < 1 and 2 at x >
    // 2, so the point's x decides between 9 and 8. Above z = 5 there is nothing to remove.
    const auto fork = [] { return boxBetween({0, 0, 0}, {4, 1, 3}) - boxBetween({1, 0, 1}, {2, 1, 3}); };
    EXPECT_DOUBLE_EQ(volumeAfter(fork(), 2, {0, 0, 3}), 9);
    EXPECT_DOUBLE_EQ(volumeAfter(fork(), 2, {4, 0, 0}), 8);
    EXPECT_DOUBLE_EQ(volumeAfter(fork(), 5, {4, 0, 0}), 10);
    EXPECT_DOUBLE_EQ(volumeAfter(boxBetween({0, 0, 0}, {3, 3, 3}) - boxBetween({1, 1, 1}, {2, 2, 2}), 0.5, {0, 0, 3}),
                     26);
}

}  // namespace
}  // namespace Trivolex
