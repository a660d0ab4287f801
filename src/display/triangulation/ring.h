// The polygons that the face triangulator cuts up, in the projection plane of the face.
#pragma once

#include "geometry/planar.h"

#include <trivolex/topology.h>

#include <utility>
#include <vector>

namespace Trivolex {

enum class Corner { kConvex, kStraight, kReflex };

/// A corner of a ring, with the side that leaves it. The inside lies to the left of the sides.
struct Edge2d {
    /// Positive when the point lies to the left of the side's line.
    double distanceOf(Point2d p) const { return cross(direction, p - point); }
    bool isConvex() const { return corner == Corner::kConvex; }
    bool isReflex() const { return corner == Corner::kReflex; }

    Edge* edge = nullptr;  ///< a half-edge of the face that starts at this corner
    Point2d point = Point2d::kNull;
    Vector2d direction = Vector2d::kNull;
    Corner corner = Corner::kConvex;
    Edge2d* next = nullptr;  ///< null once the node has left its ring
    Edge2d* prev = nullptr;
};

/// The first accepted node on one walk round the ring, beginning with `start`; null if there is none.
inline Edge2d* firstFrom(Edge2d* start, auto accept) {
    if (accept(start)) return start;
    for (Edge2d* node = start->next; node != start; node = node->next)
        if (accept(node)) return node;
    return nullptr;
}

/// A counter-clockwise polygon that may touch itself. Its nodes keep their addresses when it is moved.
///
/// Cutting never reorders the nodes, and neighbours along a boundary lie close together. So a binary tree of boxes over
/// the array of nodes serves as a spatial index, and stays one while diagonals replace runs of sides.
class Ring {
public:
    /// Links the nodes in this order and works out their directions. They keep their corner classes.
    Ring(std::vector<Edge2d> nodes, double tolerance);
    Ring(Ring&&) = default;
    Ring& operator=(Ring&&) = default;

    /// The distance within which points coincide or lie on a line.
    double tolerance() const { return tolerance_; }
    bool coincide(const Edge2d* a, const Edge2d* b) const { return a->point.isEqual(b->point, sqr(tolerance_)); }
    /// Whether the boundary turns round at the node and goes back the way it came.
    bool isSpike(const Edge2d* node) const { return coincide(node->prev, node->next); }
    void classify(Edge2d* node) const;
    void classifyAll();

    /// Unlinks the node. This leaves the index behind, so the ring must not be searched or split any more.
    void cutEar(Edge2d* tip);
    /// Cuts along the diagonal between two nodes. The first ring runs from a to b and starts at a; the second runs
    /// from b to a and starts at b. The cost is that of the smaller one.
    static std::pair<Ring, Ring> split(Ring ring, Edge2d* a, Edge2d* b);

    /// Visits, in ring order from `first`, at least those nodes whose side has a box that `reaches` accepts. It must
    /// accept every box that encloses one that it accepts, and may become stricter on the way.
    void forEachReached(const Edge2d* first, auto reaches, auto visit) {
        if (boxes_.empty()) buildIndex();
        const std::size_t from = slotOf(first);
        search(kRoot, 0, leafCount_ * kLeafSize, {from, nodes_.size()}, reaches, visit);
        search(kRoot, 0, leafCount_ * kLeafSize, {0, from}, reaches, visit);
    }
    /// No two points of the ring are farther apart than this.
    double diameter();

    Edge2d* start = nullptr;  ///< where the work on this ring begins

private:
    static constexpr std::size_t kRoot = 1, kLeafSize = 8;
    struct Slots {
        std::size_t begin, end;
    };

    std::size_t slotOf(const Edge2d* node) const { return node - nodes_.data(); }
    void link(Edge2d* from, Edge2d* to) const;
    Ring cutOff(Edge2d* first, Edge2d* last);
    void buildIndex();
    void fitLeaf(std::size_t leaf);
    void refit(std::size_t leaf);

    /// The branch covers `width` slots from `low` on. The recursion is as deep as the logarithm of that.
    void search(std::size_t branch, std::size_t low, std::size_t width, Slots wanted, auto& reaches, auto& visit) {
        if (low >= wanted.end || low + width <= wanted.begin) return;
        if (boxes_[branch].isNull() || !reaches(boxes_[branch])) return;
        if (width > kLeafSize) {
            search(2 * branch, low, width / 2, wanted, reaches, visit);
            search(2 * branch + 1, low + width / 2, width / 2, wanted, reaches, visit);
            return;
        }
        for (std::size_t slot = std::max(low, wanted.begin); slot < std::min(low + width, wanted.end); ++slot)
            if (nodes_[slot].next) visit(&nodes_[slot]);
    }

    std::vector<Edge2d> nodes_;
    double tolerance_;
    std::vector<Interval2d> boxes_;  // branch k has the children 2k and 2k + 1; empty until it is first needed
    std::size_t leafCount_ = 0;
};

/// The face's loop as a ring that starts at its head.
Ring ringAlong(const Face& face, const PlaneProjection& project, double tolerance);

/// The regions that the loop encloses. That is one, unless the loop touches itself in such a way that the corners at a
/// vertex overlap: two lobes that meet in a point, or a hole that has a bridge and touches another boundary as well.
std::vector<Ring> regionsOf(const Face& face, const PlaneProjection& project, double tolerance);

/// The far end of a diagonal from the reflex node that stays inside the ring; null if the search finds none.
Edge2d* findDiagonal(Ring& ring, const Edge2d* reflex);

}  // namespace Trivolex
