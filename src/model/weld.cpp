// Welding shells that touch.
#include "model/weld.h"
#include "geometry/out_of_memory.h"

#include "geometry/skew_order.h"
#include "model/edge_index.h"
#include "model/flag_bits.h"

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

/// A vertex welded away holds the one that replaces it in its index slot.
Vertex* replacementOf(const Vertex* vertex) { return vertex->index.as<Vertex>(); }

}  // namespace

std::vector<Vertex*> weldVertices(Body& body) {
    std::vector<Vertex*> kept;
    SkewOrder<Vertex*>(verticesOf(body), &Vertex::point).weld([&](const auto& entry, const auto* survivor) {
        entry.item->setFlag(kVertexWelded, survivor);
        if (!survivor) return kept.push_back(entry.item);
        entry.item->index.set(survivor->item);
        survivor->item->modified();
    });
    if (std::ssize(kept) == body.vertexCount()) return kept;

    for (Edge* edge : edgesOf(body)) {
        if (edge->vertex()->isFlagOff(kVertexWelded)) continue;
        edge->setVertex(replacementOf(edge->vertex()));
        edge->face()->modified();
    }
    body.deleteMarkedVertices(kVertexWelded);
    body.modified();
    return kept;
}

bool Body::mergeCoincidentVertices() try {
    const int countBefore = vertexCount();
    const std::vector<Vertex*> kept = weldVertices(*this);
    // Relinked by hand, since addVertex would drop the caches of a body that keeps its shape.
    Vertex* head = nullptr;
    for (Vertex* vertex : kept) {
        vertex->setNext(head);
        head = vertex;
    }
    setVertexList(head);
    return std::ssize(kept) < countBefore;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void Body::cleanUpNonManifoldEdgesAndCoincidentFaces() try {
    if (!mergeCoincidentVertices()) return;
    joinCoincidentRings(*this);
    if (!emptyBackToBackFaces(*this)) return;
    deleteEmptyFaces();
    setAEFAndBEFFlags();
    mergeCoplanarEntities(false, true, nullptr);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex
