/*
 * Splits bodies into their separate solids and compares the volumes that come out with hand-worked
 * ones or with a model made of unit cells. The bodies are mostly put together from cube shells,
 * facing outward for a solid and inward for a cavity, so that nesting and shell order can be
 * chosen freely. Refusals and failures are checked for what they leave in the body and in the
 * list.
 */
#include "cell_model.h"
#include "support/checks.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;

/// The rounded volumes of the lumps, each of which must be a valid solid.
std::vector<double> lumpVolumes(Body body) {
    // The list starts with a stale null entry, which must be cleared out: the loop below
    // dereferences whatever it finds.
    std::vector<Body*> lumps{nullptr};
    body.decomposeIntoLumps(lumps);
    EXPECT_TRUE(body.isNull() && !body.vertexList());
    std::vector<double> volumes;
    for (Body* lump : lumps) {
        volumes.push_back(std::round(lump->volume()));
        EXPECT_THAT(*lump, IsValidSolidOfVolume(volumes.back()));
        // The lumps belong to the caller, while the body they came from has been emptied.
        delete lump;
    }
    return volumes;
}

/// Cubes as shells of one body, with their first faces in this order. A negative size makes one face inward.
Body cubes(const std::vector<std::pair<Point3d, double>>& centresAndSizes) {
    Body body;
    for (const auto& [centre, size] : centresAndSizes) {
        const Interval3d box(centre, std::abs(size) / 2);
        Body cube = boxBetween(box.lo, box.hi);
        // Negating turns the faces inward, and clearing the flag keeps the body from being refused
        // as negated, so the shell passes for a cavity.
        if (size < 0) cube.negate().setFlagOff(kBodyNegated);
        body = body.combine(cube);
    }
    return body;
}

constexpr Point3d kHere{0, 0, 0}, kThere{20, 0, 0};

TEST(Lumps, ComeInTheOrderOfTheirFirstFaces) {
    EXPECT_THAT(lumpVolumes(Body()), ElementsAre());
    EXPECT_THAT(lumpVolumes(cubes({{kHere, 2}, {kThere, 1}})), ElementsAre(8, 1));
    EXPECT_THAT(lumpVolumes(cubes({{kHere, 1}, {kHere, 3}})), ElementsAre(1, 27));
}

TEST(Lumps, ACavityGoesToTheSmallestSolidAroundIt) {
    // The cavity of size 1 lies within both solids and goes to the smaller, giving 8 - 1; that of
    // size 3 fits only the larger, giving 64 - 27. The cavity listed first does not bring its lump
    // forward: the solid shells set the order.
    EXPECT_THAT(lumpVolumes(cubes({{kHere, -1}, {kHere, 4}, {kHere, -3}, {kHere, 2}})), ElementsAre(64 - 27, 8 - 1));
    // A cavity with no solid around it yields no lump.
    EXPECT_THAT(lumpVolumes(cubes({{kHere, 2}, {kThere, -1}})), ElementsAre(8));
}

TEST(Lumps, ABlockWithHundredsOfCavities) {
    std::vector<std::pair<Point3d, double>> shells{{{6, 6, 6}, 16}};
    // Centres run from 0 to 12 in steps of 2 along each axis, so the unit cavities stay 1 apart,
    // inside a block from -2 to 14.
    for (int i = 0; i < 343; ++i) shells.push_back({Point3d(i % 7, i / 7 % 7, i / 49) * 2, -1});
    EXPECT_THAT(lumpVolumes(cubes(shells)), ElementsAre(16 * 16 * 16 - 343));
}

TEST(Lumps, ANegatedBodyIsRefused) {
    Body body = -unitCube();
    std::vector<Body*> lumps{nullptr};
    EXPECT_THROWS_CODE(eBodyIsNegative, body.decomposeIntoLumps(lumps));
    EXPECT_TRUE(lumps.empty());
    EXPECT_EQ(body.faceCount(), 6);
}

TEST(Lumps, AFailureLeavesNothing) {
    Body body = cubes({{kHere, 1}, {kThere, 1}});
    const Edge* edge = findEdge(body, {20.5, 0.5, -0.5}, {20.5, 0.5, 0.5});
    // The extra triangle gives one edge of the second cube a third half-edge, an odd number that
    // cannot be paired into solids. The sound first cube must not be handed out either.
    addPolygon(body, {{20.5, 0.5, -0.5}, {20.5, 0.5, 0.5}, {22, 2, 0}})->edgeLoop()->addPartner(edge->partner());
    std::vector<Body*> lumps;
    EXPECT_THROWS_CODE(eNonManifoldEdgesMustHaveEvenNumberOfPartners, body.decomposeIntoLumps(lumps));
    EXPECT_TRUE(lumps.empty());
    EXPECT_TRUE(body.isNull());
}

TEST(Lumps, AgreeWithTheCells) {
    forEachSeed(60, [](Random& random) {
        const CellModel model(random);
        EXPECT_THAT(lumpVolumes(model.body()), testing::UnorderedElementsAreArray(model.lumpVolumes()));
    });
}

}  // namespace
}  // namespace Trivolex
