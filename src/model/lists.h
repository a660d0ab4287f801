// Editing the singly linked lists of a body.
#pragma once

#include "model/flag_bits.h"
#include "model/traversal.h"

namespace Trivolex {

/// Appends to one of the body's lists, which by themselves grow at the head. The body owns each node at once.
template <class Node>
class ListAppender {
public:
    explicit ListAppender(Body& body) : body_(body) {}

    /// The list must have been empty at first. Returns the node.
    Node* operator()(Node* node) {
        node->setNext(nullptr);
        last_ ? last_->setNext(node) : setHead(node);
        return last_ = node;
    }

private:
    void setHead(Face* head) { body_.setFaceList(head); }
    void setHead(Vertex* head) { body_.setVertexList(head); }
    void setHead(Surface* head) { body_.setSurfaceList(head); }
    void setHead(Curve* head) { body_.setCurveList(head); }

    Body& body_;
    Node* last_ = nullptr;
};

/// Unlinks the selected nodes and hands each to `take`. Returns the new head.
template <class Node>
[[nodiscard]] Node* unlinkIf(Node* head, auto selected, auto take) {
    Node* lastKept = nullptr;
    for (Node* node : deletable(listFrom(head))) {
        if (!selected(node)) {
            lastKept = node;
            continue;
        }
        if (lastKept)
            lastKept->setNext(node->next());
        else
            head = node->next();
        take(node);
    }
    return head;
}

template <class Node>
[[nodiscard]] Node* deleteIf(Node* head, auto selected) {
    return unlinkIf(head, selected, [](Node* node) { delete node; });
}

template <class Node>
void deleteAll(Node* head) {
    for (Node* node : deletable(listFrom(head))) delete node;
}

/// A predicate for the entities that carry any bit of the mask.
inline auto marked(Flags mask) {
    return [mask](const Entity* entity) { return entity->isFlagOn(mask); };
}

// ---- Deleting what no face uses, in parts, so that a caller that walks every vertex and half-edge anyway can do so in
// the same walks.

/// Gives every vertex, surface and curve the mark kUnusedEntity, and hands each vertex to `visit`.
void markAllUnused(const Body& body, auto visit) {
    for (Vertex* vertex : verticesOf(body)) {
        vertex->setFlagOn(kUnusedEntity);
        visit(vertex);
    }
    for (Surface* surface : surfacesOf(body)) surface->setFlagOn(kUnusedEntity);
    for (Curve* curve : curvesOf(body)) curve->setFlagOn(kUnusedEntity);
}

/// Takes the mark of markAllUnused off what the face uses, and hands each of its half-edges to `visit`.
void markUsedBy(const Face* face, auto visit) {
    if (face->surface()) face->surface()->setFlagOff(kUnusedEntity);
    for (Edge* edge : loopOf(face)) {
        edge->vertex()->setFlagOff(kUnusedEntity);
        if (edge->curve()) edge->curve()->setFlagOff(kUnusedEntity);
        visit(edge);
    }
}

/// Deletes the vertices, surfaces and curves that still carry the mark of markAllUnused, and the smooth normals
/// that the vertices which stay keep for such surfaces.
void deleteMarkedUnusedEntities(Body& body);

}  // namespace Trivolex
