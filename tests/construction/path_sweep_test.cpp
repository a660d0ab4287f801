/*
 * Sweeps profiles along straight, mitred, rounded and closed paths and compares the volume with
 * area times path length, or with a range where walls are warped. The Sweep struct gathers the
 * arguments, and its build method places profile, path and reference point by one motion, so that
 * a case can be repeated in random positions. Further tests look at the surface types that arcs
 * produce, at scaling, twisting and morphing towards an end profile, at profiles that touch, and
 * at the error code for each kind of bad input.
 */
#include "construction/profiles.h"

namespace Trivolex {
namespace {

using testing::Each;
using testing::ElementsAre;

/// The arguments of Body::extrusionAlongPath.
struct Sweep {
    // The tests fill these fields by position as well as by name, so their order matters.
    Outline start;
    Outline path;
    bool closed = false;
    std::optional<Outline> end = {};
    MorphingMap map = {};
    bool autoMorph = false;
    double scale = 1;
    double twist = 0;
    bool strict = true;
    std::vector<int> endIndices = {};

    Body build(const Transf3d& motion = Transf3d::kIdentity) const {
        // The outlines are copied before use, so one Sweep can be built again with another motion.
        // The image of the origin is passed along with them, which keeps scaling and twisting tied
        // to the path after a move.
        Outline movedPath = path.moved(motion);
        return Body::extrusionAlongPath(Outline(start).profile() * motion,
                                        end ? Outline(*end).profile() * motion : Body(), movedPath.points.data(),
                                        movedPath.data.data(), path.count(), closed, strict, motion.origin(), scale,
                                        twist, map, autoMorph, {}, endIndices);
    }
};

// Turns the normal round. Just the points are reversed, not the data of the corners, so this suits
// plain polygons without arcs.
Outline reversed(Outline outline) {
    std::ranges::reverse(outline.points);
    return outline;
}

Outline raised(const Outline& outline, double height) { return outline.moved(Transf3d::translation({0, 0, height})); }

Outline square() { return regularPolygon(4, 1); }  // of area 2
// A single point whose side is a full circle of 8 chords: an octagon whose walls belong to a
// common curved surface.
Outline disc() { return {{{1, 0, 0}}, {arcAbout({0, 0, 0}, {0, 0, 1}, 1, 8)}}; }
Outline upright() { return {{{0, 0, 0}, {0, 0, 3}, {0, 0, 6}}}; }
Outline knee(const Data& rounding = nullptr) { return {{{0, 0, 0}, {0, 0, 8}, {8, 0, 8}}, {nullptr, rounding}}; }

TEST(PathSweep, MitresKeepTheCrossSection) {
    // The legs are 5, 5, 6 and 6 long, together 22; those of the closed frame below are 6, 8, 6
    // and 8, together 28.
    const Outline winding({{0, 0, 0}, {0, 0, 5}, {4, 0, 8}, {4, 6, 8}, {4, 6, 2}});
    const Outline frame({{0, 0, 0}, {0, 0, 6}, {8, 0, 6}, {8, 0, 0}});
    forEachSeed(5, [&](Random& random) {
        const Transf3d motion = random.motion(20);
        // Neither a normal against the path nor a start 4 below it matters: the profile is turned
        // and slid to where the path begins.
        for (const Outline& start : {square(), reversed(square()), raised(square(), -4)}) {
            expectSolid(Sweep{start, winding}.build(motion), 2 * 22);
            expectSolid(Sweep{start, frame, true}.build(motion), 2 * 28);
        }
        // The expected volume is not reduced by cos(0.5), about 0.88, so the profile is set square
        // to the path with its full area rather than projected onto it.
        const Outline tilted = square().moved(Transf3d::rotation(Line3d::kYAxis, 0.5));
        expectSolid(Sweep{tilted, frame, true}.build(motion), 2 * 28);

        const Body tube = Sweep{disc(), winding}.build(motion);
        expectSolid(tube, 22 * polygonArea(1, 8));
        EXPECT_THAT(surfaceTypes(tube), testing::AllOf(testing::SizeIs(4), Each(Surface::kCylinder)));
        EXPECT_TRUE(isSmoothJustWithinSurfaces(tube));
    });
}

TEST(PathSweep, ArcsOfThePathGiveSurfacesOfRevolution) {
    const Data round = fillet(3);
    const Outline loop({{0, 0, 0}, {0, 0, 8}, {9, 0, 8}, {9, 0, 0}}, {round, round, round, round});
    // A quarter turn in four chords counts as 4 * sin(90 / 4 degrees) times the radius 3, about
    // 4.59, a little less than the arc of 4.71.
    const double quarter = 4 * 3 * std::sin(kTwoPi / 16);

    const Body bend = Sweep{disc(), knee(round)}.build();
    // The fillet takes 3 from each leg of 8, which leaves 10 straight. The loop also keeps 10, as
    // 2 + 3 + 2 + 3.
    expectSolid(bend, polygonArea(1, 8) * (10 + quarter));
    EXPECT_THAT(surfaceTypes(bend), ElementsAre(Surface::kCylinder, Surface::kTorus, Surface::kCylinder));
    EXPECT_TRUE(isSmoothJustWithinSurfaces(bend));

    // The corner at the origin is rounded too, so the profile is placed where that fillet meets
    // the leg, 3 along x, with its normal along x.
    const Outline onLoop =
        square().moved(Transf3d::translation({3, 0, 0}) * Transf3d::rotation(Line3d::kYAxis, kHalfPi));
    const Body ring = Sweep{onLoop, loop, true}.build();
    expectSolid(ring, 2 * (10 + 4 * quarter));
    // Four bends times four sides of the square; a side that is slanted to the axis of the bend
    // sweeps a cone.
    EXPECT_THAT(surfaceTypes(ring), testing::AllOf(testing::SizeIs(16), Each(Surface::kCone)));
    EXPECT_TRUE(isSmoothJustWithinSurfaces(ring));
}

TEST(PathSweep, AMitreSwallowsTheFirstPointsOfAnArc) {
    // The arc leaves the corner at a right angle, in 32 chords of about 0.29. The mitre of a disc
    // of radius 1 reaches further than that.
    const Outline hook({{0, 0, 0}, {0, 0, 8}, {6, 0, 14}}, {nullptr, arcAbout({0, 0, 14}, {0, -1, 0}, 6, 128)});
    const Body body = Sweep{disc(), hook}.build();
    expectSolid(body, 16 * polygonArea(1, 8), 18 * polygonArea(1, 8));
    // The start and the 33 points of the arc would make 34 rings of 8 vertices. Fewer must remain,
    // since rings that the mitre overruns are left out.
    EXPECT_LT(body.vertexCount(), 8 * 34);
    EXPECT_THAT(surfaceTypes(body), ElementsAre(Surface::kCylinder, Surface::kUnspecified));

    const Outline pentagon = regularPolygon(5, 1).moved(Transf3d::translation({6, 0, 14}));
    expectSolid(Sweep{square(), hook, false, pentagon, {}, true}.build(), 30, 50);
}

TEST(PathSweep, ScalesAndTwistsInProportionToLength) {
    const Body flared = Sweep{.start = disc(), .path = upright(), .scale = 2}.build();
    // Scaling from 1 to 2 over a height of 6 gives 6 / 3 * (1 + 2 + 4) = 14 times the area.
    // Halfway up the scale is 1.5, hence the vertex looked for next.
    expectSolid(flared, 14 * polygonArea(1, 8));
    EXPECT_TRUE(findVertex(flared, {1.5, 0, 3}));
    EXPECT_THAT(surfaceTypes(flared), ElementsAre(Surface::kUnspecified, Surface::kUnspecified));

    const Body twisted = Sweep{.start = square(), .path = upright(), .twist = 0.6}.build();
    expectSolid(twisted, 10, 14);
    // Half the length has received half the twist, 0.3 of 0.6.
    EXPECT_TRUE(findVertex(twisted, {std::cos(0.3), std::sin(0.3), 3}));

    const Outline circle({{0, 0, 0}}, {arcAbout({9, 0, 0}, {0, 1, 0}, 9, 256)});
    // On a closed path the end must meet the start again, so whole turns are accepted, backwards
    // too. The exact value without twist would be near 2 * 56.5 = 113.
    expectSolid(Sweep{.start = square(), .path = circle, .closed = true, .twist = -3 * kTwoPi}.build(), 100, 125);
    // A full turn added up from sixths falls just short of kTwoPi, and is a full turn all the same.
    double fullTurn = 0;
    for (int k = 0; k < 6; ++k) fullTurn += kTwoPi / 6;
    ASSERT_LT(fullTurn, kTwoPi);
    expectSolid(Sweep{.start = square(), .path = circle, .closed = true, .twist = fullTurn}.build(), 100, 125);
}

TEST(PathSweep, QuadsWarpedByAboutTheToleranceDoNotCountAsContact) {
    forEachSeed(300, [](Random& random) {
        // The twist is spread over the whole path, so a single wall is warped by just a fraction
        // of it.
        const double twist = std::pow(10, random.between(-5, -3));
        const Sweep sweep{.start = regularPolygon(random.integer(3, 20), 1), .path = knee(fillet(4)), .twist = twist};
        EXPECT_TRUE(sweep.build(random.motion(20)).isValid(2));
    });
}

TEST(PathSweep, BlendsIntoTheEndProfile) {
    // The profile stands at 9 while the path ends at 6, so it has to be slid back. The volume is
    // then 6 / 3 * (2 + 8 + 4) = 28.
    const Outline wide = regularPolygon(4, 2, 9);
    forEachSeed(5, [&](Random& random) {
        const Transf3d motion = random.motion(20);
        expectSolid(Sweep{square(), upright(), false, wide}.build(motion), 28);
        expectSolid(Sweep{reversed(square()), upright(), false, reversed(wide), {}, true}.build(motion), 28);

        Outline shifted = wide;
        // Shifted corner k is now wide corner k + 1, so start corner 0 belongs to shifted corner
        // 3, and 2 to 1. The map and the list of end indices state the same pairing in two ways.
        std::rotate(shifted.points.begin(), shifted.points.begin() + 1, shifted.points.end());
        expectSolid(Sweep{square(), upright(), false, shifted, mapOf({{0, 3}, {2, 1}})}.build(motion), 28);
        expectSolid(
            Sweep{.start = square(), .path = upright(), .end = shifted, .endIndices = {3, 0, 1, 2}}.build(motion), 28);
    });
}

TEST(PathSweep, MorphsBetweenDifferentCornerCounts) {
    // Each side of the square has to make up for one more side of the octagon.
    const Outline octagon = regularPolygon(8, 1, 6);
    // Each run is 1 against 2, which is neither equal nor one-sided, so the sweep has to break the
    // runs up itself before it can use the map.
    const Sweep given{square(), upright(), false, octagon, mapOf({{0, 0}, {1, 2}, {2, 4}, {3, 6}})};
    expectSolid(given.build(awkwardMotion()), 12, 6 * polygonArea(1, 8));

    forEachSeed(10, [](Random& random) {
        const Transf3d tilt = Transf3d::rotation(Line3d::kYAxis, kHalfPi + random.between(-0.2, 0.2));
        // The path ends at x = 8, so the end profile may stand short of it or beyond it, tilted by
        // up to 0.2 either way. With random corner counts as well, a wide range is all that can be
        // asked of the volume.
        const Transf3d toEnd = Transf3d::translation({random.between(7, 12), 0, 8}) * tilt;
        const Outline start = regularPolygon(random.integer(3, 9), 1), end = regularPolygon(random.integer(3, 9), 1.2);
        const Body body = Sweep{start, knee(fillet(4)), false, end.moved(toEnd), {}, true}.build(random.motion(20));
        expectSolid(body, 15, 65);
    });
}

TEST(PathSweep, SlidesTheEndProfileAlongTheLastSegment) {
    const Outline beyond =
        square().moved(Transf3d::translation({20, 0, 8}) * Transf3d::rotation(Line3d::kYAxis, kHalfPi));
    // The end profile stands at x = 20, yet the length that counts is 8 + 8 = 16: the profile
    // comes to the path, the path is not extended.
    expectSolid(Sweep{square(), knee(), false, beyond}.build(), 2 * 16);
}

/// A bar bent with a leg as long as it is wide, or round a fillet of half its width, has profiles that touch.
TEST(PathSweep, ProfilesThatTouchGiveASolid) {
    const Outline bar({{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}});
    const Outline rod({{0.5, 0, 0}}, {arcAbout({0, 0, 0}, {0, 0, 1}, 0.5, 8)});
    const double rodArea = polygonArea(0.5, 8);
    const Outline zigzag({{0, 0, 0}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}});
    const Outline crank({{0, 0, 0}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {1, 1, 4}});
    const Outline ring({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    // A bend of angle a tessellated by n chords, with the profile in the radial planes at the ends of each, holds
    // n sin(a / n) times the area times the distance of its centroid from the axis.
    const auto bend = [](double area, int chords) { return chords * std::sin(kHalfPi / chords) * area * 0.5; };
    // The last argument is the number of chords for a full circle, so 4 gives one chord to the
    // right-angled bend and 16 gives four. The fillet takes 0.5 from two of the legs of 2, leaving
    // 5 straight. With one chord the bar has 5 + 1 * sin(90 degrees) * 0.5 = 5.5.
    const auto rounded = [](int approx) {
        return Outline({{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2}}, {nullptr, fillet(0.5, approx)});
    };
    const struct {
        const char* name;
        Outline profile, path;
        bool closed;
        double volume;
        bool anyPlacement;  // else the fillet has to keep its place on the grid of the circle
    } cases[] = {
        {"bar, zigzag", bar, zigzag, false, 4, true},
        {"bar, two short legs", bar, crank, false, 6, true},
        {"bar, closed square", bar, ring, true, 4, true},
        {"rod, zigzag", rod, zigzag, false, 4 * rodArea, true},
        {"rod, closed square", rod, ring, true, 4 * rodArea, true},
        {"bar, fillet of one chord", bar, rounded(4), false, 5 + bend(1, 1), false},
        {"bar, fillet of four chords", bar, rounded(16), false, 5 + bend(1, 4), false},
        {"rod, fillet of four chords", rod, rounded(16), false, 5 * rodArea + bend(rodArea, 4), false},
    };
    forEachSeed(3, [&](Random& random) {
        const Transf3d motion = random.motion(20);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            expectSolid(Sweep{c.profile, c.path, c.closed}.build(
                            c.anyPlacement ? motion : Transf3d::translation(motion.origin() - Point3d::kNull)),
                        c.volume);
        }
    });
}

TEST(PathSweep, RejectsBadInput) {
    // sideways runs within the plane of the square, so no sweep can start along it. The first leg
    // of tight is 0.5, shorter than the mitre at its end, which makes sections cross; the last
    // case shows that the same path passes when strict is off.
    const Outline frame({{0, 0, 0}, {0, 0, 6}, {8, 0, 6}}), sideways({{0, 0, 0}, {1, 0, 0}});
    const Outline top = raised(square(), 6), tight({{0, 0, 0}, {0, 0, 0.5}, {5, 0, 0.5}});
    // With a map the corners are tied to a direction, so a reversed start is refused here, though
    // without a map it is turned round.
    const MorphingMap shift = mapOf({{0, 1}, {2, 3}});
    const std::pair<ErrorCode, Sweep> cases[] = {
        {eEndProfileNotAllowedWhenPathIsClosed, {.start = square(), .path = frame, .closed = true, .end = top}},
        {eScaleFactorNotAllowedWhenPathIsClosed, {.start = square(), .path = frame, .closed = true, .scale = 0}},
        {eTwistAngleNotAllowedWhenPathIsClosed, {.start = square(), .path = frame, .closed = true, .twist = kPi}},
        {eScaleFactorMustBePositive, {.start = square(), .path = frame, .scale = -1}},
        {eBadPolygon, {square(), {{{0, 0, 0}}}}},
        {eStartProfileIsParallelWithFirstPathSegment, {square(), sideways}},
        {eStartProfileNormalHasOppositeDirectionThanFirstPathSegment,
         {reversed(square()), upright(), false, {}, shift}},
        {eEndProfileIsParallelWithLastPathSegment, {square(), knee(), false, top}},
        {eEndProfileNormalHasOppositeDirectionThanLastPathSegment, {square(), upright(), false, reversed(top)}},
        {eBadMorphingMap, {square(), upright(), false, regularPolygon(3, 1, 6)}},
        {eMorphingMapRequiresEndProfile, {square(), upright(), false, {}, shift}},
        {eBadPath, {square(), {{{0, 0, 0}, {0, 0, 6}, {0, 0, 3}}}}},
        {eExtrusionBodyLooksSelfIntersecting, {square(), tight}},
        {eOk, {.start = square(), .path = tight, .strict = false}},
    };
    for (const auto& row : cases) EXPECT_THROWS_CODE(row.first, row.second.build());

    // Both calls pass a null path. The cube is still reported for its six faces, so the profile is
    // checked before the path.
    const auto sweepWithoutPath = [](const Body& start) {
        Body::extrusionAlongPath(start, {}, nullptr, nullptr, 2, false, true, Point3d::kNull, 1, 0, {}, false, {}, {});
    };
    EXPECT_THROWS_CODE(eBodyProfileMustContainExactlyOneFace, sweepWithoutPath(unitCube()));
    EXPECT_THROWS_CODE(ePathPolygonPointerIsNull, sweepWithoutPath(square().profile()));
}

}  // namespace
}  // namespace Trivolex
