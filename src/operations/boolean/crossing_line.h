// The line in which the planes of two faces meet, and where each face's loop comes onto it. Going along the line, a
// face's parity is 0 outside it, 1 on its boundary and 2 inside it; the faces meet wherever neither parity is 0.
#pragma once

#include "operations/boolean/codes.h"
#include "operations/boolean/loop_runs.h"
#include "operations/boolean/overlapping_faces.h"

#include <array>
#include <set>
#include <unordered_map>

namespace Trivolex {

/// The sine of the angle below which two planes are said to meet flat.
inline constexpr double kFlatSine = 0.01;

inline bool meetFlat(const Vector3d& normal, const Vector3d& other) { return sqr(normal % other) > 1 - sqr(kFlatSine); }

/// Whether two faces count as lying in one plane although their normals differ by more than gEpsNor: they meet at a
/// flat angle, and one is nowhere farther than gEpsAbs from the other's plane, or a little farther where it is flush so
/// with a neighbour of the other that meets it flat. Such faces have no common line to speak of, and their neighbours
/// take them for coplanar.
bool areFlush(const Face* a, const Face* b);

/// A place where a loop meets the other face's plane.
struct LoopCrossing {
    Edge* edge;
    double parameter;           ///< along the edge; 0 is its start vertex
    int signBefore, signAfter;  ///< the sides of the plane on which the neighbouring vertices lie; 0 is on it
    /// Where the faces meet flat: the loop comes onto the plane here, or leaves it, at one end of a run of sides that
    /// it reaches from one side of the plane and leaves to the same side.
    bool endsTouchingRun = false;

    bool isAtVertex() const { return parameter == 0; }
};

/// Room for one half-edge, or for the two of a bridge.
class UpToTwoEdges {
public:
    /// False when there is no room.
    bool add(Edge* edge) {
        if (edges_[1]) return false;
        edges_[edges_[0] ? 1 : 0] = edge;
        return true;
    }
    /// Null when there is none.
    Edge* first() const { return edges_[0]; }
    Edge** begin() { return edges_; }
    Edge** end() { return edges_ + (edges_[1] ? 2 : edges_[0] ? 1 : 0); }

private:
    Edge* edges_[2] = {};
};

/// What one of the two faces does at a point of the line.
struct CrossingHalf {
    UpToTwoEdges splitEdges;    ///< its half-edges that pass through the point
    UpToTwoEdges inPlaneEdges;  ///< those that lie on the line from here to the next point, in either direction
    int vertexEdgeCount = 0;    ///< how many start at the point
    int parityDelta = 0;
    int parity = 0;  ///< from here to the next point
    int touchingRunEnds = 0;
    bool present = false;

    bool hasSoundParity() const { return 0 <= parity && parity <= 2; }
    /// Whether all that the face does here is to come onto a touching run or leave it.
    bool onlyEndsTouchingRun() const { return touchingRunEnds == 1 && vertexEdgeCount == 1 && !splitEdges.first(); }
};

struct CrossingPoint {
    Point3d point;
    double key;  ///< the coordinate by which the points are ordered
    Vertex* vertex = nullptr;
    const Edge* fromVertex = nullptr;  ///< a half-edge of a loop that starts at the vertex, if one brought it
    CrossingHalf half[2] = {};

    bool liesOn(int k) const { return half[k].present || half[k].parity != 0; }
    /// Whether the stretch to the next point belongs to both faces.
    bool inBoth() const { return half[0].parity != 0 && half[1].parity != 0; }
};

/// Serves one pair of faces after the other, and keeps its memory between them.
class CrossingLine {
public:
    /// Calls add(crossing, k) for each crossing of the pair's face k, which is to pass it to pointOf() and enter().
    /// Returns false as soon as it is clear that the faces do not meet. @throws eBadPlane, eFacePairTooLarge
    bool trace(const FacePair& pair, auto add) {
        if (!computeVertexSigns(pair)) return false;
        clearCrossings();
        intersectionAxis(pair);
        for (const int k : {0, 1}) {
            range_[k].init();
            for (const LoopCrossing& crossing : crossings_[k]) add(crossing, k);
            if (range_[0].lo > range_[1].hi + gEpsAbs || range_[1].lo > range_[0].hi + gEpsAbs) return false;
        }
        return true;
    }

    /// The point within gEpsAbs of the crossing, or a new one. The first vertex to arrive becomes the point's own. A
    /// corner that lies on the same corner of the other face, as sharedCorner() tells, comes to that point too.
    CrossingPoint& pointOf(const LoopCrossing& crossing, int k);
    /// Enters the crossing as far as there is room, and returns the first limit that it broke, or eOk.
    ErrorCode enter(const LoopCrossing& crossing, int k, CrossingPoint& point) const;

    /// Where a face's loop passes through the other plane inside an edge, and the other face's loop comes onto the
    /// line at a point that lies on that edge within the tolerance, moves the first crossing onto that point, so that
    /// both loops pass through one vertex there. To be called after trace().
    void fuseCrossingsAlongEdges();

    /// In order along the line.
    std::span<CrossingPoint* const> points() const { return order_; }
    /// The farthest that a point of the line may lie from an edge along it for the edge to be split there.
    /// Measured only where asked, which few face pairs are.
    double splitReach() const;

    /// The order of the points, and the parity steps of both faces at each and their sides on the line.
    struct Order {
        std::vector<CrossingPoint*> points;
        std::vector<std::array<int, 2>> deltas;
        std::vector<std::array<UpToTwoEdges, 2>> inPlaneEdges;
    };
    /// Whether the faces meet flat.
    bool facesMeetFlat() const;
    /// Whether each side that lies on the line runs on from its point in the order along the line, as it did in the
    /// order of the coordinate.
    bool inPlaneEdgesRunOn() const;
    Order order() const;
    /// Puts the points, their parity steps and their sides on the line back as they were.
    void restore(const Order& order);
    /// Where the faces meet flat, the points within the tolerance of both spread over a band many tolerances wide
    /// across their line, and the coordinate by which they are ordered may take them out of their order along it. At
    /// any angle, so may points a tolerance or two apart, whose coordinates differ as much by their heights off the
    /// planes as by their distance along the line. Orders the points, as they were, by their distance along the line.
    /// A side that lies on the line and runs back along it from its point goes to the point at its other end, from
    /// which it runs on.
    void orderAlongLine(const Order& order);

    /// Where faces that meet flat have parities that go out of range in either order, and one of them lies within
    /// kMostNearlyFlushHeight tolerances of the other's plane, takes them as flush, and returns whether it did.
    bool takeAsFlushIfNearly(const FacePair& pair);

    /// Whether the faces are parallel, or were found to be flush when they were traced.
    bool areParallel(const Face* a, const Face* b) const;
    /// Whether the faces were taken as flush where their line could not be followed.
    bool wereTakenAsFlush(const Face* a, const Face* b) const;
    /// To be called when a half-edge of the face's loop has been split.
    void countSplit(const Face* face);
    /// To be called before a half-edge leaves the face's loop.
    void countRemoval(const Edge* edge);

private:
    class SideOfPlane;

    bool computeVertexSigns(const FacePair& pair);
    int findCrossings(const Face* face, const SideOfPlane& side, std::vector<LoopCrossing>& found);
    static void markTouchingRuns(std::vector<LoopCrossing>& crossings);
    void clearCrossings();
    void intersectionAxis(const FacePair& pair);
    std::size_t crossingOnEdgesOf(std::size_t crossing, int k) const;
    CrossingPoint* sharedCorner(const Edge* fromVertex) const;
    void turnInPlaneEdgesAlongLine();

    std::unordered_map<const Face*, LoopRuns> longLoops_;
    std::set<std::pair<const Face*, const Face*>> flushPairs_;
    std::set<std::pair<const Face*, const Face*>> takenAsFlush_;
    std::vector<LoopCrossing> crossings_[2];
    std::vector<CrossingPoint> store_;  // reserved in full, so that the points stay in place
    std::vector<CrossingPoint*> order_;
    Interval1d range_[2];  // of each face's keys
    int axis_ = 0;
    bool axisPositive_ = true;
    std::array<Vector3d, 2> normals_;  // of the two faces' planes
    Vector3d direction_;               // of the line, as long as the sine of the angle between the planes
};

}  // namespace Trivolex
