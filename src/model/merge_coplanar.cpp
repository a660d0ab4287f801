// Joining coplanar faces, and tidying the edges that this leaves behind.
#include <trivolex/callbacks.h>

#include "geometry/out_of_memory.h"
#include "model/flag_bits.h"
#include "model/lists.h"
#include "model/traversal.h"

namespace Trivolex {
namespace {

bool haveEqualSurfaces(const Face* a, const Face* b) {
    return a->surface() && b->surface() ? a->surface()->isEqual(b->surface()) : a->surface() == b->surface();
}

/// The first face of a region absorbs all the others, so that each half-edge changes its face only once.
struct FaceMerger {
    bool bridgeOnly, sameColor;
    TopologyChangeCallback* callback;

    /// Each merge drops the face's plane, and measuring the whole loop again every time would be quadratic. So one
    /// round of the loop uses the plane it began with, and rounds go on until one finds nothing.
    bool absorbNeighbours(Face* face) const {
        bool absorbedAny = false;
        while (face->edgeLoop() && absorbAlongLoop(face)) absorbedAny = true;
        return absorbedAny;
    }

    bool absorbAlongLoop(Face* face) const {
        std::optional<Plane> plane;
        bool absorbedAny = false;
        for (Edge* edge = face->edgeLoop();;) {
            if (separatesAlikeFaces(edge)) {
                if (!plane) plane = face->plane();
                if (plane->isEqual(faceAcross(edge)->plane())) {
                    edge = absorbAcross(edge);
                    absorbedAny = true;
                    continue;
                }
            }
            edge = edge->next();
            if (edge == face->edgeLoop()) return absorbedAny;
        }
    }

    bool separatesAlikeFaces(const Edge* edge) const {
        if ((bridgeOnly && !edge->isBridge()) || !edge->isManifold()) return false;
        const Face *face = edge->face(), *other = faceAcross(edge);
        return other != face && haveEqualSurfaces(face, other) && (!sameColor || face->color() == other->color());
    }

    /// Returns the half-edge at which the round goes on.
    Edge* absorbAcross(Edge* edge) const {
        Face *face = edge->face(), *other = faceAcross(edge);
        if (callback) callback->facesMerged(face, other);
        other->setFlagOn(kFaceAbsorbed);
        face->setSurface(std::min(face->surface(), other->surface(), std::less<>()));
        Edge* const resume = edge == face->edgeLoop() ? edge->prev() : edge->partner()->next();
        edge->mergeLoopsSharingEdge();
        return resume;
    }
};

// While edges are tidied, each vertex counts the half-edges that start at it.
int valence(const Vertex* vertex) { return vertex->index.number(); }
void addToValence(const Vertex* vertex, int change) { vertex->index.setNumber(valence(vertex) + change); }

/// Whether the loop comes to this edge over its own partner, and there is more to the loop than these two.
bool turnsBack(const Edge* edge) {
    return edge->prev() == edge->partner() && edge->isManifold() && edge->next() != edge->prev();
}

void deleteSpike(Edge* fromTip) {
    for (Edge* edge : {fromTip, fromTip->prev()}) {
        edge->remove();
        delete edge;
    }
}

// Each change moves the loop head to where it happened, so that the next search begins there.

void deleteSpikes(Face* face) {
    const auto startsAtTip = [](const Edge* edge) { return turnsBack(edge) && valence(edge->vertex()) == 1; };
    while (Edge* edge = firstOf(loopOf(face), startsAtTip)) {
        addToValence(endOf(edge), -1);
        face->setEdgeLoop(edge->next());
        deleteSpike(edge);
    }
}

void mergeCollinearEdges(Face* face, bool sameColor) {
    const auto runsStraightOn = [&](const Edge* edge) {
        return valence(edge->vertex()) == 2 && edge->canMergeWithPrevious(sameColor);
    };
    while (Edge* edge = firstOf(loopOf(face), runsStraightOn)) edge->merge();
}

/// After an edge has gone from this vertex: takes back the spike that may end there, then joins what runs straight on.
void tidyEdgesAt(const Vertex* vertex, const Body& body) {
    std::vector<Edge*> edges;
    body.getAllEdgesReferencingVertex(vertex, edges);
    while (edges.size() == 1 && turnsBack(edges[0])) {
        vertex = endOf(edges[0]);
        deleteSpike(edges[0]);
        body.getAllEdgesReferencingVertex(vertex, edges);
    }
    if (!edges.empty() && edges.size() <= 2 && edges[0]->canMergeWithPrevious(true)) edges[0]->merge();
}

}  // namespace

void Body::mergeCoplanarEntities(bool bridgeOnly, bool sameColor, TopologyChangeCallback* callback) try {
    modified();  // first, since the callback may throw
    setFaceFlags(kOff, kFaceAbsorbed);
    const FaceMerger merger{bridgeOnly, sameColor, callback};
    // The half-edges at each vertex are counted, and what no face uses is marked, by the walk that looks for faces to
    // absorb, for as long as no face has absorbed another and no callback can see the marks; else by a walk of their
    // own.
    const auto startCount = [](const Vertex* vertex) { vertex->index.setNumber(0); };
    const auto count = [](const Edge* edge) { addToValence(edge->vertex(), 1); };
    const bool marksAlong = !callback;
    if (marksAlong) markAllUnused(*this, startCount);
    bool absorbedAny = false;
    for (Face* face : facesOf(*this)) {
        absorbedAny |= merger.absorbNeighbours(face);
        if (marksAlong && !absorbedAny) markUsedBy(face, count);
    }
    if (absorbedAny) deleteMarkedFaces(kFaceAbsorbed);
    if (!marksAlong || absorbedAny) {
        markAllUnused(*this, startCount);
        for (const Face* face : facesOf(*this)) markUsedBy(face, count);
    }
    const auto mayBeSurplus = [](const Vertex* vertex) { return valence(vertex) == 1 || valence(vertex) == 2; };
    if (firstOf(verticesOf(*this), mayBeSurplus)) {
        for (Face* face : facesOf(*this)) deleteSpikes(face);
        for (Face* face : facesOf(*this)) mergeCollinearEdges(face, sameColor);
        deleteUnusedVerticesSurfacesCurves();
    } else {
        deleteMarkedUnusedEntities(*this);
    }
    modified();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

void Body::mergeCoplanarFaces(Edge* edge) try {
    throwUnless(edge && edge->isManifold(), eManifoldEdgeExpected);
    Face *face = edge->face(), *other = faceAcross(edge);
    throwUnless(face != other, eEdgeSharedByTwoDifferentFacesExpected);
    throwUnless(face->plane().isEqual(other->plane()), eCoplanarFacesExpected);

    if (!haveEqualSurfaces(face, other)) face->setSurface(nullptr);
    const Vertex *start = edge->vertex(), *end = endOf(edge);
    edge->mergeLoopsSharingEdge();
    deleteFace(other);
    tidyEdgesAt(end, *this);
    tidyEdgesAt(start, *this);
    deleteUnusedVerticesSurfacesCurves();
    modified();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex
