// The half-edges around a vertex and along a border.
#include <algorithm>
#include <unordered_set>

#include "model/traversal.h"

namespace Trivolex {
namespace {

/// Spreads from one half-edge at a vertex to the others that are `accepted`, over its own ring and over that of the
/// neighbour with which it forms a corner there.
void gatherAround(Edge* first, Edge* (Edge::*cornerNeighbour)() const, auto accepted, std::vector<Edge*>& edges) {
    edges.assign(1, first);
    constexpr std::size_t kWorthAnIndex = 64;  // as at the apex of a fine cone
    std::unordered_set<const Edge*> index;
    const auto isNew = [&](Edge* edge) {
        if (!accepted(edge)) return false;
        if (edges.size() < kWorthAnIndex) return std::ranges::find(edges, edge) == edges.end();
        // The index covers the front part of edges, which has no duplicates, so its size tells
        // where to go on: the first time all 64 members are inserted, later just those appended
        // since.
        index.insert(edges.begin() + std::ssize(index), edges.end());
        return !index.contains(edge);
    };
    // The vector is both result and queue, so its size is read afresh and members are reached by
    // position, as push_back may move them. One visit takes at most one new half-edge from each
    // ring; the others follow when that one has its turn.
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (const Edge* side : {edges[i], (edges[i]->*cornerNeighbour)()})
            if (Edge* found = firstOf(partnersOf(side), isNew)) edges.push_back(found);
}

void keepRunAround(const Edge* edge, std::vector<Edge*>& edges) {
    // The edge must be among edges, or last would lie beyond the end.
    auto first = std::ranges::find(edges, edge), last = first + 1;
    while (first != edges.begin() && endOf(first[-1]) == first[0]->vertex()) --first;
    while (last != edges.end() && endOf(last[-1]) == last[0]->vertex()) ++last;
    edges = std::vector(first, last);
}

}  // namespace

// The predecessor ends at this vertex, so partners of it that run the other way start here. The
// filter drops those that run the same way.
void Edge::getAllEdgesStartingFromVertex(std::vector<Edge*>& edges) const {
    gatherAround(
        const_cast<Edge*>(this), &Edge::prev, [this](const Edge* edge) { return edge->vertex_ == vertex_; }, edges);
}

void Edge::getAllEdgesEndingInVertex(std::vector<Edge*>& edges) const {
    gatherAround(
        prev_, &Edge::next, [this](const Edge* edge) { return endOf(edge) == vertex_; }, edges);
}

void getAllConnectedEdgesSharingVertex(const Edge* edge, Darray& edges) {
    throwUnless(edge, ePointerIsNull);
    const auto mergeOutgoing = [&](auto members) {
        for (Edge* member : members)
            if (member->vertex() == edge->vertex()) edges.merge(member);
    };
    edges.init();
    mergeOutgoing(ringOf(edge));
    // The list grows during this walk, which ends once merging adds no more members.
    for (int i = 0; i < edges.length(); ++i) mergeOutgoing(partnersOf(static_cast<Edge*>(edges[i])->prev()));
}

void Edge::getAllEdgesSharingSameFaces(bool contiguous, std::vector<Edge*>& edges) const {
    edges.clear();
    for (Edge* edge : loopFrom(this))
        if (faceAcross(edge) == faceAcross(this)) edges.push_back(edge);

    // This half-edge is itself in edges, so there is a longest one, and that sets the direction of
    // the order. If it is (-5, 1, 0), axis is 0 and sense is -1, so a start at x = 9 comes before
    // one at x = 4.
    const Vector3d along =
        std::ranges::max(edges, {}, [](const Edge* edge) { return edge->vector().lengthSqrd(); })->vector();
    const int axis = along.dominantDirection();
    const double sense = along[axis] > 0 ? 1 : -1;
    std::ranges::stable_sort(edges, {}, [&](const Edge* edge) { return sense * edge->point()[axis]; });
    if (contiguous) keepRunAround(this, edges);
}

// Scans the whole body, and so also finds half-edges at the vertex that cannot be reached from one
// another over shared edges.
void Body::getAllEdgesReferencingVertex(const Vertex* vertex, std::vector<Edge*>& edges) const {
    edges.clear();
    for (Edge* edge : edgesOf(*this))
        if (edge->vertex() == vertex) edges.push_back(edge);
}

}  // namespace Trivolex
