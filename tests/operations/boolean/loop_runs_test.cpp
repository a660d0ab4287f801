#include "operations/boolean/loop_runs.h"
#include "model/surgery.h"
#include "support/random.h"
#include "support/shapes.h"

#include <gtest/gtest.h>

#include <map>

namespace Trivolex {
namespace {

/// Where the comb has a run of sides so short that all of them can go without moving the rest of the loop by more
/// than the margin of the boxes: the third run.
constexpr int kFirstShortSide = 2 * LoopRuns::kRunLength;

/// A comb of `teeth` teeth along x, one unit apart and of heights that vary, so that most planes cross it many times.
Face* comb(Body& body, int teeth, const Vector3d& offset) {
    std::vector<Point3d> corners{Point3d(0, -1, 0) + offset, Point3d(2.0 * teeth, -1, 0) + offset};
    for (int i = 2 * teeth; i >= 0; --i) {
        corners.push_back(Point3d(double(i), i % 2 ? 0.5 : 1.0 + (i * 7 % 5) * 0.25, 0) + offset);
        if (std::ssize(corners) == kFirstShortSide + 1)
            for (int k = 1; k <= LoopRuns::kRunLength; ++k) corners.push_back(corners.back() + Vector3d(5e-7, 0, 0));
    }
    return addPolygon(body, corners);
}

/// The half-edges that come within the tolerance of the plane, or pass through it.
std::vector<const Edge*> meeting(const Face* face, const Plane& plane) {
    std::vector<const Edge*> found;
    for (const Edge* edge : loopOf(face)) {
        const double a = plane.dist(edge->point()), b = plane.dist(endPointOf(edge));
        if (std::abs(a) <= gEpsAbs || std::abs(b) <= gEpsAbs || (a < 0) != (b < 0)) found.push_back(edge);
    }
    return found;
}

/// Checks that the runs visited hold every half-edge that meets the plane, none twice, and follow the loop from the
/// half-edge at which it was indexed.
void expectFindsAllInOrder(const LoopRuns& runs, const Face* face, const Edge* head, const Plane& plane) {
    std::map<const Edge*, int> position;
    for (const Edge* edge : loopFrom(head)) position.emplace(edge, static_cast<int>(position.size()));
    std::vector<const Edge*> visited;
    runs.forEachNear(plane, [&](Edge* first, const Edge* stop) {
        for (const Edge* edge : Walk(cursors::Loop{first, stop})) visited.push_back(edge);
    });
    for (std::size_t i = 1; i < visited.size(); ++i)
        ASSERT_LT(position.at(visited[i - 1]), position.at(visited[i])) << "at the " << i << "th half-edge visited";
    for (const Edge* edge : meeting(face, plane))
        EXPECT_TRUE(std::ranges::find(visited, edge) != visited.end()) << "the half-edge at " << position.at(edge);
}

// Far from the origin, rounding in the test of a block against a plane is larger than the tolerance.
TEST(LoopRuns, FindEveryHalfEdgeThatMeetsAPlaneOnceAndInLoopOrder) {
    for (const Vector3d& offset : {Vector3d::kNull, Vector3d(5e5, 6e6, 100)}) {
        SCOPED_TRACE(offset.y);
        Body body;
        Face* const face = comb(body, 300, offset);
        const Edge* const head = face->edgeLoop();
        LoopRuns runs(face);
        ASSERT_EQ(runs.edgeCount(), face->edgeCount());

        const auto at = [&](double x, double y) { return Point3d(x, y, 0) + offset; };
        std::vector<Plane> planes{
            planeThrough(at(0, 0), Vector3d::kZDir),                    // the face's own: every half-edge
            planeThrough(at(7, 0), Vector3d::kXDir),                    // through corners
            planeThrough(at(7 + 0.5 * gEpsAbs, 0), Vector3d::kXDir),    // within the tolerance of them
            planeThrough(at(0, 0.5 - 0.9 * gEpsAbs), Vector3d::kYDir),  // along every other corner
            planeThrough(at(-1, 0), Vector3d::kXDir),                   // nowhere near
            planeThrough(at(0, 0), Vector3d::kXDir),                    // at the end of the loop and its start
            planeThrough(at(256, 0), Vector3d::kXDir),                  // where one block of runs ends
        };
        forEachSeed(200, [&](Random& random) {
            planes.push_back(planeThrough(at(random.between(0, 600), random.between(-1, 2)), random.direction()));
        });
        for (const Plane& plane : planes) expectFindsAllInOrder(runs, face, head, plane);

        // Both halves of a split half-edge stay in its run. A half-edge taken out leaves the rest of its run; a run
        // that loses all of its half-edges keeps its place among the others, which go on to find theirs.
        Edge* const split = face->edge(100);
        splitRing(split, new Vertex(pointAlong(split, 0.5), &body), [](const Edge*, Edge*) {});
        runs.countSplit();
        for (int i = 0; i < LoopRuns::kRunLength; ++i) {
            Edge* const gone = face->edge(kFirstShortSide);
            ASSERT_LT(gone->vector().length(), gEpsAbs);
            runs.countRemoval(gone);
            face->removeEdge(gone);
            delete gone;
        }
        EXPECT_EQ(runs.edgeCount(), face->edgeCount());
        for (const Plane& plane : planes) expectFindsAllInOrder(runs, face, head, plane);
    }
}

}  // namespace
}  // namespace Trivolex
