// The edges and corners that a person sees, whatever seams and extra vertices the representation has.
#include "geometry/out_of_memory.h"
#include "model/flag_bits.h"
#include "model/traversal.h"

namespace Trivolex {
namespace {

constexpr Flags kVertexIsNoCorner = kVertexPassedThrough | kVertexOnBridgesOnly;

// A vertex passed through holds one of the two half-edges that leave it in its scratch slot, and that one the other.
void noteWaysOn(const Vertex* vertex, Edge* one, Edge* other) {
    vertex->scratch.set(one);
    one->scratch.set(other);
    other->scratch.clear();
}
std::pair<Edge*, Edge*> waysOn(const Vertex* vertex) {
    Edge* const one = vertex->scratch.as<Edge>();
    return {one, one->scratch.as<Edge>()};
}

void markPhysicalVertices(const Body& body) {
    body.setEdgeFlags(kOff, kEdgeVisited | kEdgeInRun);
    body.setVertexFlags(kOff, kVertexVisited | kVertexIsNoCorner);
    std::vector<Edge*> around;
    for (const Edge* edge : edgesOf(body)) {
        if (edge->isFlagOn(kEdgeVisited)) continue;
        Vertex* const vertex = edge->vertex();
        if (vertex->isFlagOn(kVertexVisited)) {
            vertex->setFlagOff(kVertexIsNoCorner);  // a second fan of faces touches here
            continue;
        }
        vertex->setFlagOn(kVertexVisited);
        edge->getAllEdgesStartingFromVertex(around);
        for (Edge* outgoing : around) outgoing->setFlagOn(kEdgeVisited);

        std::erase_if(around, [](const Edge* outgoing) { return outgoing->isBridge(); });
        if (around.empty()) vertex->setFlagOn(kVertexOnBridgesOnly);
        if (around.size() != 2) continue;
        const Vector3d one = around[0]->vector(), other = around[1]->vector();
        if (one % other >= 0 || !one.isParallel(other)) continue;
        vertex->setFlagOn(kVertexPassedThrough);
        noteWaysOn(vertex, around[0], around[1]);
    }
}

/// The half-edge that goes straight on from the end of this one, or null at a corner.
Edge* continuationOf(const Edge* edge) {
    if (endOf(edge)->isFlagOff(kVertexPassedThrough)) return nullptr;
    const auto [one, other] = waysOn(endOf(edge));
    return edge->hasPartner(one) ? other : edge->hasPartner(other) ? one : nullptr;
}

void chainRunFrom(Edge* edge) {
    while (edge) {
        for (Edge* member : ringOf(edge)) member->setFlagOn(kEdgeInRun);
        Edge* following = continuationOf(edge);
        if (following && following->isFlagOn(kEdgeInRun)) following = nullptr;
        edge->scratch.set(following);
        edge = following;
    }
}

}  // namespace

void Body::getPhysicalEdgesAndVertices(bool wantEdges, bool wantVertices, std::vector<Edge*>& edges,
                                       std::vector<Vertex*>& vertices) const try {
    edges.clear();
    vertices.clear();
    if (!wantEdges && !wantVertices) return;
    markPhysicalVertices(*this);
    if (wantEdges) {
        for (Edge* edge : edgesOf(*this)) {
            if (edge->isFlagOn(kEdgeBridge | kEdgeInRun) || edge->vertex()->isFlagOn(kVertexPassedThrough)) continue;
            chainRunFrom(edge);
            edges.push_back(edge);
        }
    }
    if (wantVertices)
        for (Vertex* vertex : verticesOf(*this))
            if (vertex->isFlagOff(kVertexIsNoCorner)) vertices.push_back(vertex);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex
