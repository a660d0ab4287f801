// The deep copy. Each entity points to its copy through a work slot while it runs.
#include "geometry/out_of_memory.h"
#include "model/lists.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

template <class Shape>
void copyShapes(const Shape* head, Body& target) {
    ListAppender<Shape> append(target);
    for (const Shape* shape : listFrom(head)) shape->scratch.set(append(shape->copy()));
}

template <class Shape>
Shape* copyOf(const Shape* shape) {
    return shape ? shape->scratch.template as<Shape>() : nullptr;
}

/// A vertex names its copy in its index slot, and everything else in its scratch slot.
Vertex* copyOf(const Vertex* vertex) { return vertex->index.as<Vertex>(); }

void copyVertices(const Body& source, Body& target) {
    ListAppender<Vertex> append(target);
    for (const Vertex* vertex : verticesOf(source)) {
        const Vertex* copy = append(new Vertex(*vertex));
        vertex->index.set(copy);
        for (VertexSurfaceData* record : recordsOf(copy)) record->setSurface(copyOf(record->surface()));
    }
}

void copyLoop(const Face* source, Face* target) {
    target->setEdgeLoop(nullptr);
    LoopBuilder loop(target, LoopHead::kLatest);
    for (const Edge* edge : loopOf(source)) {
        const Edge* copiedPartner = firstOf(partnersOf(edge), copyOf<Edge>);
        Edge* const copy = loop.add(copyOf(edge->vertex()), copyOf(copiedPartner), copyOf(edge->curve()));
        copy->setFlags(edge->flags());
        copy->setColor(edge->color(), false);
        edge->scratch.set(copy);
    }
    target->setEdgeLoop(copyOf(source->edgeLoop()));
}

void copyFaces(const Body& source, Body& target) {
    for (const Edge* edge : edgesOf(source)) edge->scratch.clear();
    ListAppender<Face> append(target);
    for (const Face* face : facesOf(source)) {
        Face* copy = append(new Face(*face));
        copy->setSurface(copyOf(face->surface()));
        copyLoop(face, copy);
    }
}

}  // namespace

Body Body::copy() const try {
    Body result;
    result.flags_ = flags_;
    result.contents_.interval = contents_.interval;
    copyShapes(surfaceList(), result);
    copyShapes(curveList(), result);
    copyVertices(*this, result);
    copyFaces(*this, result);
    return result;
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex
