/*
 * Checks how planar faces are cut into triangles, quads and strips. Small outline builders make
 * closed loops of points, sheet() turns a loop into a body of one face, and the pieces from
 * triangulated() are either compared number by number or handed to expectTiling(), which accepts
 * any cut that covers the face exactly. Random patches, stars and crossing loops come from seeded
 * generators, so a failing seed can be run again. Loops that run along a bridge or through a pinch
 * depend on sheet() giving equal points one shared vertex.
 */
#include "display/triangulation/tiling.h"
#include "geometry/planar.h"
#include "support/random.h"
#include "support/shapes.h"
#include "support/system.h"

#include <set>

namespace Trivolex {
namespace {

using Outline = std::vector<Point2d>;
using Numbers = std::vector<std::vector<int>>;

/// A body of one face, whose loop passes the same vertex wherever it comes to the same point.
Body sheet(const Outline& outline) {
    Body body;
    auto* face = new Face(&body);
    std::map<std::pair<double, double>, Vertex*> vertices;
    for (const Point2d& point : outline) {
        // The key compares coordinates exactly, so an outline that returns to a point must produce
        // the very same doubles. A difference in the last bit would make a second vertex there and
        // open the bridge or pinch.
        Vertex*& vertex = vertices[{point.x, point.y}];
        if (!vertex) vertex = new Vertex(point, &body);
        new Edge(vertex, face, nullptr, nullptr, nullptr);
    }
    // Moves the head on by one, so that places in the loop equal indices in the outline. The
    // numbers expected from piecesOf() rest on this.
    face->setEdgeLoop(face->edgeLoop()->next());
    return body;
}

/// The pieces of the only face, by the places of their corners in its loop.
Numbers piecesOf(const Body& body, TriangulationType type) {
    const Corners loop = snapshot(loopOf(body.faceList()));
    Numbers numbers;
    for (const Corners& piece : triangulated(body, type).pieces) {
        numbers.emplace_back();
        // A corner's number is its distance from the loop head. The search is linear, so the cost
        // grows with the square of the number of corners.
        for (Edge* corner : piece) numbers.back().push_back(int(std::ranges::find(loop, corner) - loop.begin()));
    }
    return numbers;
}

/// From every loop head, as it lies and in a general position.
void expectTiledFromEveryHead(const Outline& outline) {
    for (bool turned : {false, true}) {
        Body body = sheet(outline);
        if (turned) body.transform(awkwardMotion());
        // The loop is copied first because its head is moved while the heads are gone through.
        for (Edge* head : snapshot(loopOf(body.faceList()))) {
            body.faceList()->setEdgeLoop(head);
            // expectTilings() also asks for caching, so the change is announced; otherwise pieces
            // kept for the previous head could be replayed for this one.
            body.modified();
            // An ASSERT in a helper leaves just that helper. The wrapper ends this loop too,
            // instead of repeating the failure for each further head.
            ASSERT_NO_FATAL_FAILURE(expectTilings(body));
        }
    }
}

Point2d polar(double radius, double angle) { return {radius * std::cos(angle), radius * std::sin(angle)}; }

// Teeth one wide and five high on a bar one thick, counter-clockwise, with 4 * teeth + 2 corners.
// For one tooth: (0, -1), (2, -1), (2, 5), (1, 5), (1, 0), (0, 0).
Outline comb(int teeth) {
    Outline outline{{0, -1}, {2.0 * teeth, -1}};
    for (double x = 2 * teeth; x > 0; x -= 2)
        outline.insert(outline.end(), {{x, 5}, {x - 1, 5}, {x - 1, 0}, {x - 2, 0}});
    return outline;
}

// A band of width 1, out along the outer edge and back along the inner one, with 2 * steps
// corners. A full turn takes about 31.4 steps and adds 1.57 to the radius, more than the width, so
// neighbouring turns stay apart.
Outline spiral(int steps) {
    Outline outline;
    for (int i = 0; i < steps; ++i) outline.push_back(polar(2 + 0.05 * i, 0.2 * i));
    for (int i = steps - 1; i >= 0; --i) outline.push_back(polar(1 + 0.05 * i, 0.2 * i));
    return outline;
}

/// A square with rows of round holes. Each row hangs on the left side by a chain of bridges.
Outline plate(int perSide, int approx, double radius) {
    const double size = 3 * perSide + 3;
    Outline outline{{0, 0}, {size, 0}, {size, size}, {0, size}};
    for (int row = perSide; row > 0; --row) {
        // Goes clockwise from the leftmost point of the hole. With approx 4 and radius 1 the first
        // hole of row 1 gives (2, 3), (3, 4), (4, 3), (3, 2). The remainder makes i == approx
        // repeat the angle of i == 0; without it, the sines of kPi and -kPi would differ in sign
        // and sheet() would see two points.
        const auto rim = [&](int hole, int i) {
            return Point2d(3 * hole, 3 * row) + polar(radius, kPi - kTwoPi * (i % approx) / approx);
        };
        outline.emplace_back(0, 3 * row);
        // The way out follows the upper halves and the way back the lower ones. A hole with a
        // right-hand neighbour includes its rightmost point, where the next bridge starts; the
        // last hole leaves that point to the way back, which would otherwise repeat it. plate(1,
        // 4, 1) thus has 4 + 1 + 2 + 3 + 1 = 11 corners.
        for (int hole = 1; hole <= perSide; ++hole)
            for (int i = 0; i < approx / 2 + (hole < perSide); ++i) outline.push_back(rim(hole, i));
        for (int hole = perSide; hole >= 1; --hole)
            for (int i = approx / 2; i <= approx; ++i) outline.push_back(rim(hole, i));
        outline.emplace_back(0, 3 * row);
    }
    return outline;
}

/// The boundary of a random patch of a triangular grid, with collinear runs, holes, bridges, dead ends and pinches.
/// Each step adds a triangle to one side of the loop; a side that it meets again stays as a bridge unless it is a dead
/// end that chance takes away.
Outline gridPatch(Random& random, int steps) {
    constexpr int kSize = 9;
    Outline loop{{4, 4}, {5, 4}, {5, 5}};
    // The sum of its corners, three times the centroid, tells a grid triangle from all others. The
    // coordinates are small integers, so the sums are exact. The first triangle has the key (14,
    // 13).
    const auto keyOf = [](Point2d sum) { return std::pair(sum.x, sum.y); };
    std::set taken{keyOf(loop[0] + loop[1] + loop[2])};
    while (steps-- > 0) {
        std::rotate(loop.begin(), loop.begin() + random.integer(0, int(loop.size()) - 1), loop.end());
        const Vector2d side = loop.front() - loop.back();
        // The third corner of the grid triangle on the outer side of the loop. For the side from
        // (4, 4) to (5, 4) the apex is (4, 3). Pushed to the back, it lands between the two ends
        // of that side.
        const Point2d apex = loop.back() + Vector2d(side.y, side.y - side.x);
        // A step that would leave the grid is used up without adding anything, so the loop ends
        // even when the patch cannot grow.
        if (std::min(apex.x, apex.y) < 0 || std::max(apex.x, apex.y) > kSize) continue;
        if (taken.insert(keyOf(loop.back() + loop.front() + apex)).second) loop.push_back(apex);
    }
    for (int tries = random.integer(0, 4 * int(loop.size())); tries > 0; --tries) {
        std::rotate(loop.begin(), loop.begin() + 1, loop.end());
        // Equal points two places apart enclose the tip of a dead end. Erasing the first point and
        // the tip leaves one of the pair: P, Q, P becomes P. The patch always keeps some area, so
        // at least three corners remain.
        if (loop[0].isEqual(loop[2])) loop.erase(loop.begin(), loop.begin() + 2);
    }
    return loop;
}

TEST(FaceTriangulation, CutsSmallFacesInAFixedOrder) {
    const Outline square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Outline ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // Pieces are compared with their order and first corner. In "straight corner", corner 1 lies
    // on the line from 0 to 2, so both triangles use it and neither is flat. "pair" is "zig-zag"
    // with its first two triangles, {4, 0, 1} and {4, 1, 2}, joined to the quad {1, 2, 4, 0}.
    const struct {
        const char* name;
        Outline outline;
        TriangulationType type;
        Numbers pieces;
    } kCases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, kTrianglesAndQuads, {{0, 1, 2}}},
        {"square", square, kTriangles, {{0, 1, 2}, {2, 3, 0}}},
        {"square as a quad", square, kTrianglesAndQuads, {{0, 1, 2, 3}}},
        {"straight corner", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, kTrianglesAndQuads, {{1, 2, 3}, {3, 0, 1}}},
        {"all but straight", {{0, 0}, {1, -1e-8}, {2, 0}, {1, 1}}, kTriangles, {{1, 2, 3}, {3, 0, 1}}},
        {"small dart", {{0, 0}, {.001, .0005}, {0, .001}, {.0004, .0005}}, kTriangles, {{3, 0, 1}, {1, 2, 3}}},
        {"small square", {{0, 0}, {1e-3, 0}, {1e-3, 1e-3}, {0, 1e-3}}, kTrianglesAndQuads, {{0, 1, 2, 3}}},
        {"tiny square", {{0, 0}, {1e-4, 0}, {1e-4, 1e-4}, {0, 1e-4}}, kTrianglesAndQuads, {{0, 1, 2, 3}}},
        {"tiny dart", {{0, 0}, {4e-5, 5e-5}, {1e-4, 5e-5}, {0, 1e-4}}, kTriangles, {{1, 2, 3}, {3, 0, 1}}},
        {"zig-zag", {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}, kTriangles, {{4, 0, 1}, {4, 1, 2}, {3, 4, 2}}},
        {"one reflex corner", ell, kTriangles, {{1, 2, 3}, {0, 1, 3}, {3, 4, 5}, {3, 5, 0}}},
        {"no area", {{0, 0}, {1, 0}, {2, 0}}, kTriangles, {}},
        {"two edges", {{0, 0}, {1, 0}}, kTriangles, {}},
        {"pair", {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}, kTrianglesAndQuads, {{1, 2, 4, 0}, {3, 4, 2}}},
    };
    for (const auto& [name, outline, type, pieces] : kCases) EXPECT_EQ(piecesOf(sheet(outline), type), pieces) << name;
    EXPECT_THROWS_CODE(eCallbackObjectPointerIsNull, Face().triangulate(nullptr, kTriangles));
}

TEST(FaceTriangulation, FansAWarpedFaceUnlessThatOverlaps) {
    Body ell = sheet({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    Body holed = sheet(plate(1, 4, 1));
    // Lifting one vertex takes the face out of its plane. The fan of the ell starts at its reflex
    // corner 3, which sees all the others. No corner of the holed plate sees the whole face, so
    // there the check is for a tiling and not for particular pieces.
    for (Body* body : {&ell, &holed}) body->vertexList()->setPoint(body->vertexList()->point() + Vector3d(0, 0, 0.01));
    EXPECT_EQ(piecesOf(ell, kTriangles), (Numbers{{3, 4, 5}, {3, 5, 0}, {3, 0, 1}, {3, 1, 2}}));
    expectTilings(holed);
}

TEST(FaceTriangulation, TilesAwkwardLoops) {
    const std::pair<const char*, Outline> kCases[] = {
        {"comb", comb(6)},
        {"spiral", spiral(70)},
        {"holes", plate(2, 4, 1)},
        {"collinear runs", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 1}, {1, 2}, {0, 3}, {0, 2}, {0, 1}}},
        {"almost collinear", {{1, 2.00000001}, {2, 2}, {5, 0}, {5, 5}, {3, 3}, {2, 3}, {4, 5}, {0, 2}}},
        {"bridge to a lone vertex", {{0, 0}, {1, 1}, {0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"hole touching the boundary", {{0, 0}, {1, 2}, {2, 1}, {0, 0}, {4, 0}, {4, 4}, {0, 4}}},
        {"touching hole with a bridge", {{0, 0}, {4, 0}, {4, 4}, {1, 2}, {2, 1}, {0, 0}, {1, 2}, {4, 4}, {0, 4}}},
        {"two lobes", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}},
    };
    for (const auto& [name, outline] : kCases) {
        SCOPED_TRACE(name);
        expectTiledFromEveryHead(outline);
    }
}

TEST(FaceTriangulation, TilesAKeyholeWhoseSidesHaveVerticesOfTheirOwn) {
    const Outline outline = plate(3, 6, 1);
    Body body;
    // The points go in without sheet(), so its map does not merge those that a bridge passes
    // twice.
    addPolygon(body, {outline.begin(), outline.end()});
    expectTilings(body);
}

TEST(FaceTriangulation, TilesGridPatches) {
    forEachSeed(300, [](Random& random) {
        Body body = sheet(gridPatch(random, random.integer(3, 600)));
        expectTilings(body);
        // The patch was exact, with integer coordinates. The motion brings rounding into every
        // collinear run and bridge.
        expectTilings(body.transform(random.motion(10)));
    });
}

TEST(FaceTriangulation, TilesGridPatchesWithNoiseAroundTheTolerance) {
    forEachSeed(300, [](Random& random) {
        const Body body = sheet(gridPatch(random, random.integer(3, 300)));
        const double noise = std::pow(10, random.between(-9, -4));
        for (Vertex* vertex : verticesOf(body)) {
            // Separate declarators are evaluated in order, unlike function arguments, so a seed
            // gives the same body with every compiler. Both ends of a bridge move together because
            // they share their vertices.
            const double dy = random.between(-noise, noise), dx = random.between(-noise, noise);
            vertex->setPoint(vertex->point() + Vector3d(dx, dy, 0));
        }
        expectTiling(body, triangulated(body, kTriangles).pieces);
    });
}

TEST(FaceTriangulation, TilesStarsOfAnySize) {
    forEachSeed(200, [](Random& random) {
        const int count = random.integer(5, 150);
        const double size = std::pow(10, random.between(-3, 3));
        Outline outline;
        // The angles only grow, and five or more corners keep neighbours at most 72 degrees apart,
        // so the loop goes round the centre once and never crosses itself.
        for (int i = 0; i < count; ++i) outline.push_back(polar(size * random.between(0.1, 1), kTwoPi * i / count));
        const Body body = sheet(outline);
        expectTiling(body, triangulated(body, kTriangles).pieces);
    });
}

TEST(FaceTriangulation, CutsARoundFaceIntoAZigZagHoweverFinelyItIsDivided) {
    // The finer ones have every corner within the tolerance of its neighbours' chord, but none is straight.
    const std::pair<int, double> kCases[] = {{64, 1}, {1000, 1}, {8000, 1}, {30000, 1}, {1000, 0.01}};
    for (const auto& [count, radius] : kCases) {
        SCOPED_TRACE(testing::Message() << count << "-gon of radius " << radius);
        Outline outline;
        for (int i = 0; i < count; ++i) outline.push_back(polar(radius, kTwoPi * i / count));
        const Body body = sheet(outline);
        const Numbers pieces = piecesOf(body, kTriangles);
        // A loop of n corners cuts into n - 2 triangles. They have 3 * (n - 2) corners in all,
        // just under three for each corner of the loop, so the limit of 3 below is as tight as it
        // can be.
        ASSERT_EQ(pieces.size(), std::size_t(count - 2));
        // A fan would put every triangle at one corner.
        std::vector<int> piecesAtCorner(count);
        for (const std::vector<int>& piece : pieces)
            for (int corner : piece) ++piecesAtCorner[corner];
        EXPECT_LE(std::ranges::max(piecesAtCorner), 3);
        expectTiling(body, triangulated(body, kTriangles).pieces);
    }
}

TEST(FaceTriangulation, TilesHugeFacesOnASmallStack) {
    // Each corner of the last hole is within the tolerance of its neighbours' chord.
    for (const Outline& outline : {comb(5000), spiral(10000), plate(25, 32, 1), plate(1, 20000, 1)}) {
        Body body = sheet(outline);
        // Taken now, because triangulateAllFaces() later replaces the single face by triangles.
        const double area = body.faceList()->area();
        Recorder strips, quads;
        // Only the triangulation runs on the small stack, where recursion as deep as the number of
        // corners, some 20000 here, would run out. The checks stay outside.
        onSmallStack([&] {
            body.triangulate(&strips, kTriangleStrips, true);
            body.triangulate(&quads, kTrianglesAndQuads, false);
        });
        EXPECT_EQ(strips.pieces.size(), outline.size() - 2);
        expectTiling(body, strips.pieces);
        expectTiling(body, quads.pieces);

        onSmallStack([&] { body.triangulateAllFaces(); });
        EXPECT_EQ(body.faceCount(), int(outline.size()) - 2);
        double areas = 0;
        for (const Face* face : facesOf(body)) {
            ASSERT_EQ(face->edgeCount(), 3);
            areas += face->area();
        }
        EXPECT_NEAR(areas, area, 1e-9 * area);
    }
}

TEST(FaceTriangulation, GetsThroughLoopsThatCrossThemselves) {
    forEachSeed(300, [](Random& random) {
        Outline outline(random.integer(5, 30));
        for (Point2d& point : outline) point = {double(random.integer(0, 5)), double(random.integer(0, 5))};
        Body body = sheet(outline);
        // Such a loop has no proper tiling, so just the number of pieces is bounded. Points drawn
        // twice share a vertex, and neighbours may even coincide.
        EXPECT_LE(triangulated(body, kTriangles, true).pieces.size(), outline.size() - 2);
        const Corners loop = snapshot(edgesOf(body));
        body.triangulateAllFaces();
        // Cutting the face for real may add edges but must keep each edge of the old loop in the
        // body exactly once.
        for (const Edge* edge : loop) ASSERT_EQ(std::ranges::count(edgesOf(body), edge), 1);
    });
}

}  // namespace
}  // namespace Trivolex
