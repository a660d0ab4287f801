/*
 * Builds bands of faces between vertex rings and passes open half-edges from one band or cap to
 * the next. A slot in a ring's edges holds a half-edge without a partner; addBand fills an empty
 * slot, or partners the half-edge it finds there. A ring can therefore be `to` in one call and
 * `from` in the next, where its edges run the opposite way.
 */
#include "construction/band.h"

#include "model/surgery.h"

namespace Trivolex {
namespace {

/// Adds the half-edge from `start` to the loop: as the partner of the one that waits, or else to wait itself.
void addRingEdge(LoopBuilder& loop, Vertex* start, Edge*& waiting) {
    Edge* const edge = loop.add(start, waiting);
    if (!waiting) waiting = edge;
}

}  // namespace

VertexRing VertexRing::through(const std::vector<Point3d>& points, Body& body) {
    VertexRing ring{{}, std::vector<Edge*>(points.size())};
    for (const Point3d& point : points) ring.vertices.push_back(new Vertex(point, &body));
    return ring;
}

VertexRing VertexRing::apex(Vertex* vertex, int size) { return {std::vector(size, vertex), std::vector<Edge*>(size)}; }

VertexRing VertexRing::along(const Face* cap) {
    VertexRing ring{{}, snapshot(loopOf(cap))};
    for (const Edge* edge : ring.edges) ring.vertices.push_back(edge->vertex());
    return ring;
}

VertexRing VertexRing::against(const Face* cap) {
    VertexRing ring{{}, snapshot(loopBackwardFrom(cap->edgeLoop()->prev()))};
    // Each half-edge here runs from vertex i + 1 to vertex i, so the ring fits as `to`; one made
    // by along fits as `from`.
    for (const Edge* edge : ring.edges) ring.vertices.push_back(endOf(edge));
    return ring;
}

std::vector<Face*> addBand(VertexRing& from, VertexRing& to, Surface* surface, Body& body) {
    std::vector<Face*> faces;
    Edge *firstRung = nullptr, *lastRung = nullptr;
    for (std::size_t i = 0, size = from.vertices.size(); i < size; ++i) {
        const std::size_t next = (i + 1) % size;
        LoopBuilder loop(faces.emplace_back(new Face(surface, &body)), LoopHead::kLatest);
        if (from.vertices[i] != from.vertices[next]) addRingEdge(loop, from.vertices[next], from.edges[i]);
        Edge* const rung = loop.add(from.vertices[i], lastRung);
        if (to.vertices[i] != to.vertices[next]) addRingEdge(loop, to.vertices[i], to.edges[i]);
        lastRung = loop.add(to.vertices[next]);
        if (i == 0) firstRung = rung;
    }
    // The first face had no earlier rung to pair with, so its rung meets the last one here.
    if (firstRung) firstRung->addPartner(lastRung);
    return faces;
}

}  // namespace Trivolex
