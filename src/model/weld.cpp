// Welding shells that touch.
#include "geometry/skew_order.h"
#include "model/edge_index.h"

namespace Trivolex {
namespace {

void joinCoincidentRings(const Body& body) {
    EdgeIndex index;
    for (Edge* edge : edgesOf(body))
        // Two free edges that run the same way would pass for a manifold edge.
        if (Edge* twin = index.add(edge); twin && !(isFree(edge) && isFree(twin))) edge->addPartner(twin);
}

/// Whether the loop of `back` runs through the vertices of the loop of `front` the other way round.
bool liesBackToBack(const Edge* front, const Edge* back) {
    if (back->face() == front->face()) return false;
    const Edge* opposite = back;
    for (const Edge* edge : loopFrom(front)) {
        if (edge->vertex() != endOf(opposite)) return false;
        opposite = opposite->prev();
    }
    return opposite == back;
}

/// Returns whether there were any. The faces stay in the body, without loops.
bool emptyBackToBackFaces(const Body& body) {
    // Chosen beforehand, since the last pair around an edge is all that is left of its ring.
    std::vector<Face*> suspects = snapshot(facesOf(body));
    std::erase_if(suspects, [](const Face* face) { return !face->edgeLoop() || face->edgeLoop()->isManifold(); });

    bool found = false;
    for (Face* face : suspects) {
        const Edge* head = face->edgeLoop();
        if (!head) continue;
        if (const Edge* back =
                firstOf(partnersOf(head), [head](const Edge* edge) { return liesBackToBack(head, edge); })) {
            back->face()->deleteAllEdges();
            face->deleteAllEdges();
            found = true;
        }
    }
    return found;
}

}  // namespace

bool Body::mergeCoincidentVertices() {
    const SkewOrder<Vertex*> order(verticesOf(*this), [](const Vertex* vertex) { return vertex->point(); });
    const auto survivorOf = [](const Vertex* vertex) { return vertex->index.as<Vertex>(); };
    std::vector<std::unique_ptr<Vertex>> merged;
    merged.reserve(order.end() - order.begin());  // nothing may throw while the vertices are in no list
    setVertexList(nullptr);
    for (const auto& entry : order) {
        const auto* kept =
            order.coincidentBefore(entry, [&](const Vertex* other) { return survivorOf(other) == other; });
        entry.item->index.set(kept ? kept->item : entry.item);
        if (kept) {
            kept->item->modified();
            merged.emplace_back(entry.item);
        } else {
            addVertex(entry.item);
        }
    }
    if (merged.empty()) return false;

    for (Edge* edge : edgesOf(*this)) {
        if (survivorOf(edge->vertex()) == edge->vertex()) continue;
        edge->setVertex(survivorOf(edge->vertex()));
        edge->face()->modified();
    }
    modified();
    return true;
}

void Body::cleanUpNonManifoldEdgesAndCoincidentFaces() {
    if (!mergeCoincidentVertices()) return;
    joinCoincidentRings(*this);
    if (!emptyBackToBackFaces(*this)) return;
    deleteEmptyFaces();
    setAEFAndBEFFlags();
    mergeCoplanarEntities(false, true, nullptr);
}

}  // namespace Trivolex
