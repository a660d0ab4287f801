/*
 * Links polygon nodes into a closed ring, classes corners by the turn between their sides, and
 * splits the ring along a diagonal. Linking works out the directions that classing reads, so it
 * comes first. A node that has left has a null next pointer, by which the box index skips it. The
 * index is built on demand, and a split refits just the leaves it changed.
 */
#include "display/triangulation/ring.h"

#include <bit>

namespace Trivolex {
namespace {

/// Whether the way from a to b is no longer than the way on from b to a.
bool isShorterWay(const Edge2d* a, const Edge2d* b) {
    // Both walks advance in step, so the shorter way sets the cost. On a tie the loop ends first,
    // giving true.
    for (const Edge2d *fromA = a, *fromB = b; fromA != b; fromA = fromA->next, fromB = fromB->next)
        if (fromB == a) return false;
    return true;
}

}  // namespace

Ring::Ring(std::vector<Edge2d> nodes, double tolerance) : nodes_(std::move(nodes)), tolerance_(tolerance) {
    start = &nodes_.front();
    Edge2d* previous = &nodes_.back();
    for (Edge2d& node : nodes_) link(std::exchange(previous, &node), &node);
}

void Ring::link(Edge2d* from, Edge2d* to) const {
    from->next = to;
    to->prev = from;
    const Vector2d side = to->point - from->point;
    const double length = side.length();
    from->direction = length > tolerance_ ? side / length : side;
}

void Ring::classify(Edge2d* node) const {
    const Edge2d* prev = node->prev;
    const double turn = cross(prev->direction, node->direction);
    // At a spike the sides run in opposite directions and the turn is near zero, so testing for
    // straight first would misclass it.
    if (isSpike(node))
        node->corner = Corner::kReflex;
    else if (std::abs(turn) <= gEpsNor)
        node->corner = Corner::kStraight;
    else
        node->corner = turn > 0 ? Corner::kConvex : Corner::kReflex;
}

void Ring::classifyAll() {
    for (Edge2d& node : nodes_) classify(&node);
}

void Ring::cutEar(Edge2d* tip) {
    link(tip->prev, tip->next);
    tip->next = nullptr;
}

std::pair<Ring, Ring> Ring::split(Ring ring, Edge2d* a, Edge2d* b) {
    if (isShorterWay(a, b)) {
        Ring piece = ring.cutOff(a, b);
        return {std::move(piece), std::move(ring)};
    }
    Ring piece = ring.cutOff(b, a);
    return {std::move(ring), std::move(piece)};
}

/// Returns the nodes from first to last as a ring. This one keeps those two, and starts at the last.
Ring Ring::cutOff(Edge2d* first, Edge2d* last) {
    std::vector<Edge2d> piece{*first};
    std::vector<std::size_t> changedLeaves{slotOf(first) / kLeafSize};
    for (Edge2d* node = first->next; node != last; node = std::exchange(node->next, nullptr)) {
        piece.push_back(*node);
        // Slots rise along the ring except where it wraps, so comparing with the last leaf
        // suffices. With first in slot 6 and last in 17, leaves 0, 1 and 2 are listed.
        if (const std::size_t leaf = slotOf(node) / kLeafSize; leaf != changedLeaves.back())
            changedLeaves.push_back(leaf);
    }
    piece.push_back(*last);
    // This must precede the refit, which reads the new side through the first node's next pointer.
    link(first, last);
    start = last;
    if (!boxes_.empty())
        for (std::size_t leaf : changedLeaves) refit(leaf);
    return {std::move(piece), tolerance_};
}

double Ring::diameter() {
    if (boxes_.empty()) buildIndex();
    return boxes_[kRoot].length();
}

void Ring::buildIndex() {
    // For 20 nodes, 3 leaves round up to 4: they take boxes 4 to 7, with the branches in 1 to 3.
    leafCount_ = std::bit_ceil((nodes_.size() + kLeafSize - 1) / kLeafSize);
    boxes_.resize(2 * leafCount_);
    for (std::size_t leaf = 0; leaf < leafCount_; ++leaf) fitLeaf(leaf);
    for (std::size_t branch = leafCount_ - 1; branch >= kRoot; --branch)
        boxes_[branch] = boxes_[2 * branch] + boxes_[2 * branch + 1];
}

void Ring::fitLeaf(std::size_t leaf) {
    Interval2d box;
    for (std::size_t slot = leaf * kLeafSize; slot < std::min((leaf + 1) * kLeafSize, nodes_.size()); ++slot)
        if (const Edge2d& node = nodes_[slot]; node.next) box += Interval2d(node.point, node.next->point);
    box.enlarge(tolerance_);
    boxes_[leafCount_ + leaf] = box;
}

void Ring::refit(std::size_t leaf) {
    fitLeaf(leaf);
    for (std::size_t branch = (leafCount_ + leaf) / 2; branch >= kRoot; branch /= 2)
        boxes_[branch] = boxes_[2 * branch] + boxes_[2 * branch + 1];
}

}  // namespace Trivolex
