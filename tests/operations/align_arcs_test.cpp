/*
 * Tests how the rim corners of one arc-shaped extrusion are made to coincide with those of an
 * overlapping one, so that a union of the two has no narrow leftover faces. The slices are cut
 * from the same round cake, one of them is aligned to the other, and the returned pair of flags
 * tells whether it was changed and whether all went well. The union is then judged by its volume
 * and by its count of plain faces. Where a slice is moved, the extrusion vector has to be turned
 * with it, since the operation compares the two.
 */
#include "model/traversal.h"
#include "support/checks.h"
#include "support/random.h"
#include "support/shapes.h"

namespace Trivolex {
namespace {

constexpr double kRadius = 5, kHeight = 2;
constexpr Vector3d kRise{0, 0, kHeight};

Point3d onRim(double degrees) {
    return {kRadius * std::cos(degrees * kDeg2Rad), kRadius * std::sin(degrees * kDeg2Rad), 0};
}

/// A slice of a round cake whose rim has a corner every 30 degrees.
Body sector(double fromDegrees, double toDegrees, int approx = 12) {
    // Twelve corners to the full circle give the 30 degree steps, and the two ends are added to
    // them: sector(10, 100) has rim corners at 10, 30, 60, 90 and 100. The arc belongs to the
    // second side of the outline; the null entries leave the other two straight.
    PolygonVertexData rim(PolygonVertexData::kArc3d, Circle3d(Line3d::kZAxis, kRadius), approx);
    const Point3d corners[] = {Point3d::kNull, onRim(fromDegrees), onRim(toDegrees)};
    PolygonVertexData* data[] = {nullptr, &rim, nullptr};
    return Body::extrusion(corners, data, 3, Vector3d::kZDir, kRise);
}

/// The volume of a slice whose rim has these corners.
double volumeThrough(const std::vector<double>& degrees) {
    // Adds up the triangles between the centre and each chord, so the angles must ascend. One
    // chord of 30 degrees gives 25 * 0.5 / 2 * 2 = 12.5.
    double twiceArea = 0;
    for (std::size_t i = 1; i < degrees.size(); ++i)
        twiceArea += sqr(kRadius) * std::sin((degrees[i] - degrees[i - 1]) * kDeg2Rad);
    return twiceArea / 2 * kHeight;
}

/// The upright plain faces that do not belong to the two straight sides of a united slice.
int sliverCount(const Body& body) {
    // Rim faces carry a surface and drop out. The 4 stands for the bottom, the top and the two
    // straight sides.
    return static_cast<int>(
               std::ranges::count_if(snapshot(facesOf(body)), [](const Face* face) { return !face->surface(); })) -
           4;
}

struct Report {
    // Both starting values are the opposite of kNothingToDo, so an early return has to write both
    // flags to match it.
    bool changed = true, ok = false;
    bool operator==(const Report&) const = default;
};
constexpr Report kAligned{true, true}, kNothingToDo{false, true}, kGaveUp{false, false}, kPartlyAligned{true, false};

Report align(Body& body, const Body& other, const Vector3d& direction = kRise) {
    Report report;
    body.makeArcTessellationsInExtrusionsCoincide(other, direction, report.changed, report.ok);
    return report;
}

TEST(AlignArcs, RemovesTheSliversOfAUnion) {
    for (const Transf3d& place : {Transf3d::kIdentity, awkwardMotion()}) {
        Body own = sector(10, 100) * place;
        Body other = sector(50, 170) * place;
        // Without slivers here, the check for zero below would prove nothing. Copies are united
        // because both slices are still needed.
        EXPECT_GT(sliverCount(own.copy() + other.copy()), 0);

        cacheTriangles(own);
        EXPECT_EQ(align(own, other, place * kRise), kAligned);
        EXPECT_EQ(own.triangleCache(), nullptr);
        EXPECT_TRUE(own.isValid(2));
        // The end at 100 degrees lay between the other slice's corners at 90 and 120 and is gone;
        // in return there is an upright edge at 50, where the other slice starts.
        EXPECT_EQ(findVertex(own, place * onRim(100)), nullptr);
        EXPECT_NE(findEdge(own, place * onRim(50), place * (onRim(50) + kRise)), nullptr);
        EXPECT_EQ(align(own, other, place * kRise), kNothingToDo);

        const Body united = own + other;
        EXPECT_THAT(united, IsValidSolidOfVolume(volumeThrough({10, 30, 50, 60, 90, 120, 150, 170})));
        EXPECT_EQ(sliverCount(united), 0);
    }
}

TEST(AlignArcs, AlignsExtrusionsThatStandOnDifferentLevels) {
    Body own = sector(10, 100);
    EXPECT_EQ(align(own, sector(50, 170).translate({0, 0, 1})), kAligned);
    EXPECT_TRUE(own.isValid(2));
    EXPECT_NE(findEdge(own, onRim(50), onRim(50) + kRise), nullptr);
}

TEST(AlignArcs, LeavesNoSliversBetweenAnyTwoSlices) {
    forEachSeed(100, [](Random& random) {
        // Keeps each end at least one degree away from the rim corners. The four ends lie in
        // different chords in the order a, b, c, d and span at most 298 degrees, so the union does
        // not close into a full disc.
        const auto angleInChord = [&](int chord) { return 30 * chord + random.between(1, 29); };
        const int ownStart = random.integer(0, 11), otherStart = ownStart + random.integer(1, 3);
        const int ownEnd = otherStart + random.integer(1, 3), otherEnd = ownEnd + random.integer(1, 3);
        const double a = angleInChord(ownStart), b = angleInChord(otherStart), c = angleInChord(ownEnd),
                     d = angleInChord(otherEnd);
        const Transf3d place = random.motion(10);
        const bool overlapping = random.integer(0, 1), swapped = random.integer(0, 1);
        Body own = sector(a, overlapping ? c : d) * place, other = sector(b, overlapping ? d : c) * place;

        EXPECT_EQ(swapped ? align(other, own, place * kRise) : align(own, other, place * kRise), kAligned);
        const Body united = own + other;
        EXPECT_TRUE(united.isValid(2));
        EXPECT_EQ(sliverCount(united), 0);
    });
}

TEST(AlignArcs, LeavesTheBodyUntouchedWhenItChangesNothing) {
    const auto expectUntouched = [](Body own, const Body& other, const Vector3d& direction, Report expected) {
        const std::vector<Face*> faces = snapshot(facesOf(own));
        const double volume = enclosedVolume(own);
        EXPECT_EQ(align(own, other, direction), expected);
        // Compares the face pointers, so even a rebuilt body of the same shape would fail.
        EXPECT_EQ(snapshot(facesOf(own)), faces);
        EXPECT_THAT(own, IsValidSolidOfVolume(volume));
    };
    const auto disc = [] { return Body::cylinder(lineAlong(Point3d::kNull, kRise), kRadius, 12); };
    expectUntouched(sector(10, 100), unitCube(), Vector3d::kNull, kNothingToDo);
    // From here on: a different rim division, slices that do not overlap and full discs without
    // ends leave nothing to do. A direction that is askew or twice as long makes the operation
    // give up instead.
    expectUntouched(sector(10, 100), sector(50, 170, 16), kRise, kNothingToDo);
    expectUntouched(sector(10, 100), sector(130, 170), kRise, kNothingToDo);
    expectUntouched(disc(), disc(), kRise, kNothingToDo);
    expectUntouched(sector(10, 100), sector(50, 170), {1, 1, 1}, kGaveUp);
    expectUntouched(sector(10, 100), sector(50, 170), kRise * 2, kGaveUp);

    Body own = sector(10, 100);
    EXPECT_EQ(align(own, own, Vector3d::kNull), kNothingToDo);
    // The null direction is refused here, where two slices could be aligned; with the cube, or
    // with the body itself, the call ends before that matters.
    EXPECT_THROWS_CODE(eNullVector, align(own, sector(50, 170), Vector3d::kNull));
}

TEST(AlignArcs, GoesOnAfterAnEditThatItMustRefuse) {
    // The other slice's start would fall within 10 gEpsAbs of this one's.
    Body own = sector(40, 100);
    // Turns a distance along the rim into degrees: length over radius gives radians.
    const double nudge = 8 * gEpsAbs / kRadius / kDeg2Rad;
    EXPECT_EQ(align(own, sector(40 + nudge, 170)), kPartlyAligned);
    EXPECT_EQ(findVertex(own, onRim(100)), nullptr);
    EXPECT_TRUE(own.isValid(2));
}

TEST(AlignArcs, DiscardsAResultThatIsInvalid) {
    Body own = sector(10, 100);
    // A vertex that no face uses makes the result invalid, so the finished alignment is dropped
    // and the corner at 100 degrees is still there.
    new Vertex({9, 9, 9}, &own);
    EXPECT_EQ(align(own, sector(50, 170)), kGaveUp);
    EXPECT_NE(findVertex(own, onRim(100)), nullptr);
}

}  // namespace
}  // namespace Trivolex
