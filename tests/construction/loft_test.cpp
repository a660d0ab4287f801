/*
 * Tests how a MorphingMap pairs the corners of two profiles, and how Body::skin turns such pairs
 * into the walls of a solid. The first half edits, normalizes, checks, derives and splits maps,
 * and compares their entries as plain triples of two indices and flags. The second half builds
 * lofts through the Loft helper and checks volume, face count and the number of smooth edges. A
 * map is cyclic throughout: the last entry runs on to the first, and together the runs must go
 * round both profiles once.
 */
#include "construction/profiles.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;
using Entries = std::vector<std::array<int, 3>>;

Entries entriesOf(const MorphingMap& map) {
    Entries entries(map.length());
    for (int k = 0; k < map.length(); ++k) map.get(k, entries[k][0], entries[k][1], entries[k][2]);
    return entries;
}

TEST(MorphingMap, EditsItsEntries) {
    MorphingMap map = mapOf({{0, 0, 1}, {2, 2}});
    // At first the pair (1, 1) is missing. Once it is inserted the map counts as identity,
    // although the first entry still carries a flag.
    EXPECT_FALSE(map.isIdentity());
    map.addAt(1, 1, 1);
    EXPECT_TRUE(map.isIdentity());
    EXPECT_THROWS_CODE(eNegativeIndexInMorphingMap, map.add(-1, 0));
    // Index 3 is past the end and changes nothing. Deleting entry 0 then leaves (1, 1) and (2, 2).
    map.del(3);
    map.del(0);
    // Index 1 becomes 8 and 5. Index 2 has no place in the two-element first list and stays 2,
    // while the second list turns it into 6.
    map.remapIndices({7, 8}, {4, 5, 6});
    EXPECT_EQ(entriesOf(map), (Entries{{8, 5, 0}, {2, 6, 0}}));

    int i1 = 1, i2 = 1, flags = 1;
    // Two entries are left, so index 2 is out of range, and the variables preset to 1 must come
    // back as 0.
    map.get(2, i1, i2, flags);
    EXPECT_EQ(i1 | i2 | flags, 0);

    testing::internal::CaptureStdout();
    mapOf({{1, 12, 3}}).print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MorphingMap:\n  1 --> 12,   3\n");
}

TEST(MorphingMap, NormalizeSpendsTheSurplusAtBothEndsOfARun) {
    const auto normalized = [](MorphingMap map, int count1, int count2) {
        map.normalize(count1, count2);
        return entriesOf(map);
    };
    // The first run advances 2 against 4. Its surplus of 2 is spent one step at each end, leaving
    // the equal stretch from (0, 1) to (2, 3).
    EXPECT_EQ(normalized(mapOf({{0, 0}, {2, 4}}), 4, 6), (Entries{{0, 0, 0}, {0, 1, 1}, {2, 3, 1}, {2, 4, 0}}));
    // From (1, 1) the run wraps to (6, 3), that is 5 against 2. Of the surplus of 3, two steps go
    // to the start and one to the end. The added entries keep flag 2 of their run and gain 1;
    // second index 3 wraps to 0.
    EXPECT_EQ(normalized(mapOf({{0, 0}, {1, 1, 2}}), 6, 3), (Entries{{0, 0, 0}, {1, 1, 2}, {3, 1, 3}, {5, 0, 3}}));
    EXPECT_EQ(normalized(mapOf({{0, 0}, {0, 0}, {1, 1}}), 3, 3), (Entries{{0, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(normalized(mapOf({{2, 1}}), 3, 3), Entries{});
}

TEST(MorphingMap, CheckWantsOneLapInEqualOrOneSidedRuns) {
    // For 4 and 3 edges. The bad maps hold, in order, a run of 2 against 1, an index out of range,
    // a repeated entry, and two that add up to 8 steps round the first profile instead of 4.
    const std::pair<ErrorCode, MorphingMap> cases[] = {
        {eOk, mapOf({{0, 0}, {1, 1}, {2, 1}, {3, 2}})},
        {eOk, mapOf({{2, 1}, {3, 1}, {0, 2}})},
        {eProfileFacesMustHaveTheSameNumberOfEdges, {}},
        {eBadMorphingMap, mapOf({{0, 0}, {2, 1}})},
        {eBadMorphingMap, mapOf({{4, 0}})},
        {eBadMorphingMap, mapOf({{0, 0}, {1, 1}, {1, 1}, {2, 1}})},
        {eBadMorphingMap, mapOf({{0, 0}, {3, 0}, {1, 0}, {1, 2}, {3, 2}})},
        {eBadMorphingMap, mapOf({{0, 0}, {2, 0}, {0, 0}, {1, 0}})},
    };
    for (const auto& row : cases) EXPECT_THROWS_CODE(row.first, checkMorphingMap(row.second, 4, 3));
    // Equal counts would do without a map, so it is the count of 2 that is refused.
    EXPECT_THROWS_CODE(eFaceMustHaveAtLeastThreeEdges, checkMorphingMap({}, 2, 2));
}

TEST(MorphingMap, FromPointLoopsGoesOnceRoundBoth) {
    MorphingMap map;
    const std::vector<Point2d> square{{0, 0}, {9, 0}, {9, 9}, {0, 9}};
    // The point (4, 0) is 4 away from corner 0 and 5 from corner 1, so corner 0 gets two entries,
    // for points 2 and 3.
    map.createFromTwoPointLoops(square, {{9, 9}, {0, 9}, {0, 0}, {4, 0}, {9, 0}});
    EXPECT_EQ(entriesOf(map), (Entries{{0, 2, 0}, {0, 3, 0}, {1, 4, 0}, {2, 0, 0}, {3, 1, 0}}));
    // All of this triangle is nearest to one corner.
    map.createFromTwoPointLoops(square, {{1, 1}, {2, 1}, {1, 2}});
    EXPECT_EQ(entriesOf(map), (Entries{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    // The entries of the previous call must be gone.
    map.createFromTwoPointLoops(square, {});
    EXPECT_TRUE(map.isNull());
}

TEST(MorphingMap, ListsThePairedEdges) {
    const Body pentagon = regularPolygon(5, 1).profile();
    // For each edge of a first profile with count edges, gives the position in the pentagon of the
    // edge that it is paired with.
    const auto paired = [&](int count, const MorphingMap& map) {
        Darray edges;
        makeIndexToEdgeMap(count, pentagon, map, edges);
        std::vector<int> indices;
        for (int k = 0; k < edges.length(); ++k)
            for (int index = 0; index < 5; ++index)
                if (pentagon.faceList()->edge(index) == edges[k]) indices.push_back(index);
        return indices;
    };
    EXPECT_THAT(paired(5, MorphingMap::kNull), ElementsAre(0, 1, 2, 3, 4));
    EXPECT_THAT(paired(5, mapOf({{1, 0}})), ElementsAre(4, 0, 1, 2, 3));
    // Edge 0 goes from (0, 2) to (1, 3) and takes edge 2. Edge 1 advances alone while the pentagon
    // stands at 3, and edges 2 and 3 take 3 and 4.
    EXPECT_THAT(paired(4, mapOf({{0, 0}, {0, 2}, {1, 3}, {2, 3}})), ElementsAre(2, 3, 3, 4));
    EXPECT_THROWS_CODE(eBadInput, paired(4, MorphingMap::kNull));
    EXPECT_THROWS_CODE(eBadMorphingMap, paired(4, mapOf({{0, 0}, {0, 2}})));
    EXPECT_THROWS_CODE(eBadMorphingMap, paired(4, mapOf({{0, 0}, {9, 2}})));
}

TEST(MorphingMap, SplitsIntoUnitSteps) {
    Body mid;
    MorphingMap midMap, startToMid, midToEnd;
    const Outline triangle = regularPolygon(3, 1);
    // The run from (1, 0) to (0, 2) is 2 against 2 and breaks into two unit steps, the new one
    // flagged 1. With the other two runs that makes four steps, so mid has four corners. Triangle
    // corner 0 serves two of them and appears twice.
    splitMorphingMap(Outline(triangle).profile(), regularPolygon(4, 1).profile(), mapOf({{1, 0, 2}, {0, 2}, {0, 3}}),
                     mid, midMap, startToMid, midToEnd);
    EXPECT_EQ(entriesOf(startToMid), (Entries{{1, 0, 0}, {2, 1, 1}, {0, 2, 0}, {0, 3, 0}}));
    EXPECT_EQ(entriesOf(midMap), (Entries{{0, 0, 2}, {1, 1, 3}, {2, 2, 0}, {3, 3, 0}}));
    EXPECT_EQ(entriesOf(midToEnd), (Entries{{0, 0, 2}, {1, 1, 3}, {2, 2, 0}, {3, 3, 0}}));
    const std::vector<Point3d>& p = triangle.points;
    EXPECT_THAT(cornersOf(mid.faceList()), ElementsAre(IsAt(p[1]), IsAt(p[2]), IsAt(p[0]), IsAt(p[0])));
}

// Owns the profiles for as long as the test needs them: after build, the scratch of their edges is
// read to find the matching edges of the body.
struct Loft {
    Loft(std::initializer_list<Outline> outlines) {
        for (Outline outline : outlines) profiles.push_back(outline.profile());
    }

    Body build(const std::vector<MorphingMap>& maps = {}, bool closed = false, bool smoothProfiles = false) {
        std::vector<Body*> bodies;
        // A slot that gets no map stays null. There is one slot per profile, so maps may be
        // shorter than profiles but not longer; maps[k] leads from profile k to the next.
        std::vector<const MorphingMap*> pointers(profiles.size());
        for (Body& profile : profiles) bodies.push_back(&profile);
        for (std::size_t k = 0; k < maps.size(); ++k) pointers[k] = &maps[k];
        return Body::skin(bodies.data(), static_cast<int>(bodies.size()), closed, true, pointers.data(), smoothProfiles,
                          true);
    }

    std::vector<Body> profiles;
};

// An edge is listed once in each direction, so the count is halved.
int smoothEdgeCount(const Body& body) {
    return static_cast<int>(std::ranges::count_if(edgesOf(body), &Edge::isApprox)) / 2;
}

TEST(Skin, JoinsProfilesAndTellsTheirEdgesWhere) {
    Loft loft{regularPolygon(4, 1, 0), regularPolygon(4, 2, 3), regularPolygon(4, 2, 4)};
    const Body body = loft.build();
    // The squares have areas 2, 8 and 8. The frustum of height 3 holds 3 / 3 * (2 + 8 + 4) = 14,
    // and the prism of height 1 holds 8.
    expectSolid(body, 14 + 8);
    EXPECT_EQ(body.faceCount(), 10);
    EXPECT_EQ(smoothEdgeCount(body), 0);
    // The edge noted in scratch lies on a wall, and across it all four edges must meet the same
    // face, the start cap.
    for (const Edge* edge : edgesOf(loft.profiles[0])) {
        EXPECT_THAT(edge->scratch.as<Edge>()->point(), IsAt(edge->point()));
        EXPECT_EQ(faceAcross(edge->scratch.as<Edge>()), body.faceList()->next());
    }
    // Of the three profiles just the middle one has walls on both sides, which gives four smooth
    // edges.
    EXPECT_EQ(smoothEdgeCount(loft.build({}, false, true)), 4);
    // Three rungs inside the run, and the four edges that it covers.
    EXPECT_EQ(smoothEdgeCount(loft.build({{}, mapOf({{0, 0, kMorphingMapApproxEdges}})})), 7);
    EXPECT_EQ(smoothEdgeCount(loft.build({mapOf({{0, 0, kMorphingMapInserted}})})), 4);
}

TEST(Skin, FansWhereOnlyOneProfileAdvances) {
    forEachSeed(4, [](Random& random) {
        const Transf3d motion = random.motion(20);
        const Outline square = rectangle(2, 2).moved(motion),
                      roof = Outline({{0, 0, 3}, {2, 0, 3}, {0, 2, 3}}).moved(motion);
        // The five unit steps make five walls, two of them quads and three triangles, plus two
        // caps. The roof lacks the corner (2, 2, 3), which cuts a tetrahedron of 2 * 2 * 3 / 6 = 2
        // off the box of 12.
        const Body body = Loft{square, roof}.build({mapOf({{0, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}})});
        expectSolid(body, 12 - 2);
        EXPECT_EQ(body.faceCount(), 7);
    });
}

TEST(Skin, ClosesIntoARing) {
    const auto at = [](int third) {
        const Outline section({{2, 0, 0}, {2, 0, 1}, {3, 0, 1}, {3, 0, 0}});
        Outline moved = section.moved(Transf3d::rotation(Line3d::kZAxis, third * kTwoPi / 3));
        moved.normal = Vector3d::kNull;
        return moved;
    };
    Loft loft{at(0), at(1), at(2)};
    // Each third is a wedge with mitred ends: section area 1, centroid at radius 2.5, times
    // sin(120 degrees).
    expectSolid(loft.build({}, true), 2.5 * 3 * std::sin(kTwoPi / 3));
    EXPECT_EQ(smoothEdgeCount(loft.build({}, true, true)), 12);
    // In a ring the first profile also has walls on both sides, so its edges may be marked: four
    // of them and three rungs make 7. The open loft below is refused for the same flag.
    const Body marked = loft.build({mapOf({{0, 0, kMorphingMapApproxEdges}})}, true);
    expectSolid(marked, 2.5 * 3 * std::sin(kTwoPi / 3));
    EXPECT_EQ(smoothEdgeCount(marked), 7);
}

TEST(Skin, RejectsBadInput) {
    Loft loft{regularPolygon(6, 1, 0), regularPolygon(3, 1, 1)};
    EXPECT_THROWS_CODE(eAtLeastTwoProfilesExpected, Loft{regularPolygon(3, 1)}.build());
    EXPECT_THROWS_CODE(eBodyCannotBeClosed, loft.build({}, true));
    EXPECT_THROWS_CODE(eProfileFacesMustHaveTheSameNumberOfEdges, loft.build());
    // The steps 3-0, 1-1 and 2-2 make one proper lap of 6 and 3, so the flag is the sole ground
    // for refusal.
    EXPECT_THROWS_CODE(eEdgesOfFirstProfileCannotBeMarkedApproximating,
                       loft.build({mapOf({{0, 0, kMorphingMapApproxEdges}, {3, 0}, {4, 1}})}));
    // These would go twice round the triangle, and not at all round the hexagon.
    EXPECT_THROWS_CODE(eBadMorphingMap, loft.build({mapOf({{0, 0}})}));
    EXPECT_THROWS_CODE(eBadMorphingMap, loft.build({mapOf({{0, 0}, {0, 1}})}));
}

}  // namespace
}  // namespace Trivolex
