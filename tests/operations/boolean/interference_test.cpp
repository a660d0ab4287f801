/*
 * Checks how two solids are classed as apart, touching or overlapping, and when a single body
 * counts as running into itself. A block with a cavity is queried against small bodies whose
 * placement fixes the answer, and is then measured to see that the queries left it as it was. The
 * self-intersection test builds the same pairs twice, once as loose shells in one body and once as
 * a union.
 */
#include "support/checks.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

TEST(Interference, TellsApartTouchingAndOverlapping) {
    const struct {
        const char* name;
        Body other;
        BodyInterferenceType expected;
    } kCases[] = {
        {"far away", boxBetween({7, 0, 0}, {8, 1, 1}), kBodiesApart},
        {"empty", Body(), kBodiesApart},
        {"loose in the cavity", boxBetween({2.2, 2.2, 2.2}, {2.8, 2.8, 2.8}), kBodiesApart},
        {"filling the cavity", boxBetween({2, 2, 2}, {3, 3, 3}), kBodiesTouch},
        {"resting on top", boxBetween({1, 1, 5}, {2, 2, 6}), kBodiesTouch},
        {"at a corner", boxBetween({5, 5, 5}, {6, 6, 6}), kBodiesTouch},
        {"on its tip", Body::tetrahedron({1, 1, 5}, {0, 0, 6}, {0, 3, 6}, {3, 0, 6}), kBodiesTouch},
        {"crossing", boxBetween({4, 4, 4}, {6, 6, 6}), kBodiesOverlap},
        {"buried", boxBetween({0.5, 0.5, 0.5}, {1, 1, 1}), kBodiesOverlap},
        {"buried on the bottom", boxBetween({1, 1, 0}, {2, 2, 1}), kBodiesOverlap},
        {"hanging by its tip", Body::tetrahedron({1, 1, 5}, {0.5, 0.5, 4}, {0.5, 3, 4}, {3, 0.5, 4}), kBodiesOverlap},
        {"with the same outside", boxBetween({0, 0, 0}, {5, 5, 5}), kBodiesOverlap},
    };
    // The volume is 125 - 1 = 124, and the 48 half-edges are 24 of the outer cube and 24 of the
    // cavity. Both are checked after the loop, so a query that split an edge or cut a face of its
    // operand would show.
    const Body hollow = boxBetween({0, 0, 0}, {5, 5, 5}) - boxBetween({2, 2, 2}, {3, 3, 3});
    for (const auto& [name, other, expected] : kCases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(hollow & other, expected);
        EXPECT_EQ(other.interfere(hollow), expected);
    }
    EXPECT_EQ(hollow & hollow, kBodiesOverlap);
    EXPECT_THAT(hollow, IsValidSolidOfVolume(124));
    EXPECT_EQ(hollow.edgeCount(), 48);
}

TEST(Interference, RefusesNegatedBodiesFirst) {
    // One operand is empty, which by itself gives kBodiesApart, so the refusal must come before
    // any shortcut for empty bodies.
    EXPECT_THROWS_CODE(eInputBodiesMustNotBeNegated, Body() & -unitCube());
    EXPECT_THROWS_CODE(eInputBodiesMustNotBeNegated, -Body() & unitCube());
}

TEST(SelfIntersection, IsAnyContactThatTheTopologyDoesNotKnow) {
    // In turn: a shared volume, a shared vertical edge at x = y = 1, a base resting within the top
    // face, and a tip standing on it.
    const Body neighbours[] = {
        boxBetween({0.5, 0.5, 0.5}, {2, 2, 2}),
        boxBetween({1, 1, 0}, {2, 2, 1}),
        boxBetween({0.2, 0.2, 1}, {0.8, 0.8, 2}),
        Body::tetrahedron({0.5, 0.5, 1}, {0, 0, 2}, {0, 3, 2}, {3, 0, 2}),
    };
    for (const Body& neighbour : neighbours) {
        const Body heaped = together(unitCube(), neighbour.copy()), united = unitCube() + neighbour.copy();
        EXPECT_TRUE(isBodySelfIntersecting(&heaped));
        EXPECT_FALSE(isBodySelfIntersecting(&united));
    }
    const Body sphere = Body::sphere({0, 0, 0}, 1, 32), empty;
    EXPECT_FALSE(isBodySelfIntersecting(&sphere));
    EXPECT_FALSE(isBodySelfIntersecting(&empty));
}

}  // namespace
}  // namespace Trivolex
