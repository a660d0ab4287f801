#include "construction/band.h"

#include "model/traversal.h"

namespace Trivolex {
namespace {

/// Adds the half-edge from `start` to the face: as the partner of the one that waits, or else to wait itself.
void addRingEdge(Face* face, Vertex* start, Edge*& waiting) {
    auto* edge = new Edge(start, face, nullptr, waiting, nullptr);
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
    for (const Edge* edge : ring.edges) ring.vertices.push_back(endOf(edge));
    return ring;
}

std::vector<Face*> addBand(VertexRing& from, VertexRing& to, Surface* surface, Body& body) {
    std::vector<Face*> faces;
    Edge *firstRung = nullptr, *lastRung = nullptr;
    for (std::size_t i = 0, size = from.vertices.size(); i < size; ++i) {
        const std::size_t next = (i + 1) % size;
        Face* const face = faces.emplace_back(new Face(surface, &body));
        if (from.vertices[i] != from.vertices[next]) addRingEdge(face, from.vertices[next], from.edges[i]);
        auto* rung = new Edge(from.vertices[i], face, nullptr, lastRung, nullptr);
        if (to.vertices[i] != to.vertices[next]) addRingEdge(face, to.vertices[i], to.edges[i]);
        lastRung = new Edge(to.vertices[next], face, nullptr, nullptr, nullptr);
        if (i == 0) firstRung = rung;
    }
    if (firstRung) firstRung->addPartner(lastRung);
    return faces;
}

}  // namespace Trivolex
