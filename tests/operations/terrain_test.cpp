/*
 * Checks convertToTerrainBody(), which turns a sheet of faces into solids by adding walls and a
 * flat bottom. The bottom lies the given height below the lowest point of the sheet, and each
 * connected part gets its own, returned in bottoms. The tests build sheets from squares or
 * triangles facing either way and compare volumes, face counts and bottoms with values worked out
 * by hand or by column. The second argument decides whether an invalid result is refused.
 */
#include "model/traversal.h"
#include "support/checks.h"
#include "support/random.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

void addSquare(Body& body, double x, double y, double z, int mode = kLoopForward) {
    addPolygon(body, {{x, y, z}, {x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z}}, mode);
}

TEST(Terrain, FlatSheets) {
    struct Case {
        std::vector<std::string> rows;  // '#' is a square facing up, 'v' one facing down
        int faces, bottoms;
    };
    // Faces are counted as squares plus walls plus bottoms. Walls in line count as one, so the
    // ring of 8 squares has 4 outer and 4 inner walls. Squares that meet in a corner alone are
    // separate parts, each with 6 faces.
    const Case cases[] = {
        {{"#"}, 6, 1},
        {{"v"}, 6, 1},
        {{"#v", "##"}, 4 + 4 + 1, 1},
        {{"###", "# #", "###"}, 8 + 8 + 1, 1},
        {{"# ", " #"}, 12, 2},
        {{"#####", "#   #", "# # #", "#   #", "#####"}, 17 + 12 + 2, 2},
    };
    for (const auto& [rows, faces, bottomCount] : cases) {
        SCOPED_TRACE(testing::PrintToString(rows));
        Body body;
        for (int y = 0; y < std::ssize(rows); ++y)
            for (int x = 0; x < std::ssize(rows[y]); ++x)
                if (rows[y][x] != ' ') addSquare(body, x, y, -3, rows[y][x] == 'v' ? kLoopReversed : kLoopForward);
        const int squares = body.faceCount();
        // The null entry must be gone afterwards, or the count below would be one too high.
        std::vector<Face*> bottoms{nullptr};
        cacheTriangles(body);
        body.convertToTerrainBody(2, true, bottoms);
        EXPECT_THAT(body, IsValidSolidOfVolume(2 * squares));
        EXPECT_EQ(body.triangleCache(), nullptr);
        EXPECT_EQ(body.faceCount(), faces);
        ASSERT_EQ(std::ssize(bottoms), bottomCount);
        for (const Face* bottom : bottoms) EXPECT_TRUE(bottom->plane().isEqual(planeThrough({0, 0, -5}, {0, 0, -1})));
    }
}

TEST(Terrain, DegenerateFacesAndEdgesAreDropped) {
    Body body;
    addPolygon(body, {{0, 0, 0}, {0, 0, 1e-7}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}});
    // This face has no area and must go before the lowest point is sought. Otherwise the bottom
    // would lie at -10 instead of -1 and the volume would be 10.
    addPolygon(body, {{0, 0, -9}, {1, 0, -9}, {2, 0, -9}});
    std::vector<Face*> bottoms;
    body.convertToTerrainBody(1, true, bottoms);
    EXPECT_NEAR(body.volume(), 1, 1e-6);
    EXPECT_EQ(body.edgeCount(), 24);

    // A flat sliver that is already stitched to the square leaves its edges free when it goes.
    Body stitched;
    addPolygon(stitched, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5, 1, 0}, {0, 1, 0}});
    addPolygon(stitched, {{0, 1, 0}, {0.5, 1, 0}, {1, 1, 0}});
    stitched.stitchFaces(false, false, false);
    // Two of the square's five edges are paired with the sliver, which leaves three free, plus the
    // sliver's own long edge. When the sliver goes, those two must become free again to get a
    // wall.
    ASSERT_EQ(std::ranges::count_if(edgesOf(stitched), isFree), 4);
    stitched.convertToTerrainBody(1, true, bottoms);
    EXPECT_THAT(stitched, IsValidSolidOfVolume(1));
}

TEST(Terrain, ACliffKeepsItsSideAtAnyAltitude) {
    for (const double z : {-10, 10}) {
        Body body;
        const Point3d left{0, 0, z}, right{2, 0, z}, peak{1, 0, z + 1};
        addPolygon(body, {left, {1, -1, z}, right});
        // This face is vertical, so its normal has no z to tell which way is up, and its side has
        // to follow from its neighbours. The volume is 1 under the front triangle, 1 under the
        // back and 1/3 for the pyramid above it.
        addPolygon(body, {left, right, peak});
        addPolygon(body, {left, peak, {1, 1, z}});
        addPolygon(body, {peak, right, {1, 1, z}});
        std::vector<Face*> bottoms;
        body.convertToTerrainBody(1, true, bottoms);
        EXPECT_THAT(body, IsValidSolidOfVolume(2 + 1.0 / 3));
    }
}

TEST(Terrain, OnlyABadHeightLeavesTheSheet) {
    const auto overlappingSquares = [] {
        Body body;
        addSquare(body, 0, 0, 0);
        addSquare(body, 0.5, 0.5, 1);
        return body;
    };
    Body body = overlappingSquares();
    std::vector<Face*> bottoms{nullptr};
    // A height this small is refused before the body is touched, but bottoms has already been
    // emptied. The later failure comes after the conversion has begun and leaves the body empty,
    // without vertices.
    EXPECT_THROWS_CODE(eHeightMustBePositive, body.convertToTerrainBody(10 * gEpsAbs, true, bottoms));
    EXPECT_EQ(body.faceCount(), 2);
    EXPECT_TRUE(bottoms.empty());
    EXPECT_THROWS_CODE(eInvalidTerrainBody, body.convertToTerrainBody(1, true, bottoms));
    EXPECT_TRUE(body.isNull() && !body.vertexList() && bottoms.empty());

    body = overlappingSquares();
    body.convertToTerrainBody(1, false, bottoms);
    EXPECT_EQ(bottoms.size(), 2u);
}

TEST(Terrain, SheetsThatCannotBeClosed) {
    Body upright;
    addPolygon(upright, {{0, 0, 0}, {2, 0, 0}, {1, 0, 1}});
    std::vector<Face*> bottoms;
    EXPECT_THROWS_CODE(eInvalidTerrainBody, upright.convertToTerrainBody(1, false, bottoms));
    EXPECT_TRUE(upright.isNull());

    Body folded;
    // Both triangles lie on the same side of their common edge, so once both face up they run
    // along it in the same direction and cannot be joined there.
    addPolygon(folded, {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}});
    addPolygon(folded, {{0, 0, 0}, {2, 0, 0}, {1, 2, 1}});
    EXPECT_THROWS_CODE(eCannotCreateLoopOfEdges, folded.convertToTerrainBody(1, false, bottoms));
    EXPECT_TRUE(folded.isNull());
}

/// Triangles are left out at random, which makes holes, islands, and parts that touch in a point.
TEST(Terrain, HeightFieldsHaveTheVolumeOfTheirColumns) {
    forEachSeed(200, [](Random& random) {
        const int size = random.integer(2, 8);
        const double density = random.between(0.4, 1), altitude = random.between(-20, 20);
        const int turns = random.integer(0, 1);
        const Transf3d turn = Transf3d::rotation(Line3d::kZAxis, turns * random.between(0, kTwoPi));
        std::vector<Point3d> grid;
        for (int i = 0; i < sqr(size + 1); ++i)
            grid.push_back(turn * Point3d(i % (size + 1), i / (size + 1), altitude + random.between(0, 2)));

        Body body;
        double area = 0, volumeAboveZero = 0, lowest = kMaxReal;
        for (int cell = 0; cell < size * size; ++cell) {
            // The grid has one more point per row than there are cells, so each finished row
            // shifts the index by one: with size 3, cell 4 starts at point 5. The value of first
            // chooses the diagonal that divides the cell.
            const int at = cell + cell / size, first = random.integer(0, 1);
            const Point3d corners[] = {grid[at], grid[at + 1], grid[at + size + 2], grid[at + size + 1]};
            for (const int k : {first, first + 2}) {
                if (random.between(0, 1) > density) continue;
                const Point3d a = corners[k], b = corners[(k + 1) % 4], c = corners[(k + 2) % 4];
                addPolygon(body, {a, b, c}, random.integer(kLoopForward, kLoopReversed));
                area += 0.5;
                // A column under a triangle has area 0.5 and the mean of three heights, hence the
                // sum divided by 6. This is measured from height 0; the expected volume below
                // shifts it to the bottom at lowest - 1.5.
                volumeAboveZero += (a.z + b.z + c.z) / 6;
                lowest = std::min({lowest, a.z, b.z, c.z});
            }
        }
        // At low density no triangle may be left, and then this seed has nothing to convert.
        if (body.isNull()) return;

        std::vector<Face*> bottoms;
        ASSERT_EQ(codeThrownBy([&] { body.convertToTerrainBody(1.5, true, bottoms); }), eOk);
        EXPECT_THAT(body, IsClosedWithVolume(volumeAboveZero - area * (lowest - 1.5)));
        for (const Face* bottom : bottoms) area -= bottom->area();
        EXPECT_NEAR(area, 0, 1e-9);
    });
}

}  // namespace
}  // namespace Trivolex
