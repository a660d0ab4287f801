// Bands of faces between two rings of vertices, of which most round and swept bodies are made.
#pragma once

#include <trivolex/topology.h>

#include <vector>

namespace Trivolex {

/// Refuses a ring of `approx` vertices round a circle of this radius whose neighbours would lie within the tolerance of
/// each other, which no valid body has. @throws eBadInput
inline void throwUnlessRingIsWide(double radius, int approx) {
    throwUnless(2 * std::abs(radius) * std::sin(kPi / approx) > gEpsAbs, eBadInput);
}

/// A closed ring of vertices that separates two bands, or a band and a cap.
struct VertexRing {
    /// Through new vertices of the body, made in this order.
    static VertexRing through(const std::vector<Point3d>& points, Body& body);
    /// The ring shrunk to one vertex.
    static VertexRing apex(Vertex* vertex, int size);
    /// Along the loop of a cap, from the start of its head: with the loop, or against it.
    static VertexRing along(const Face* cap);
    static VertexRing against(const Face* cap);

    std::vector<Vertex*> vertices;
    /// The half-edge between vertices i and i + 1 that waits for its partner, or null while neither side has a face.
    std::vector<Edge*> edges;
};

/// Joins two rings P and N of one size by the faces P(i+1) P(i) N(i) N(i+1), and returns them in order of i. A face at
/// an apex is a triangle. The loop head of each is the edge from N(i+1) to P(i+1).
std::vector<Face*> addBand(VertexRing& from, VertexRing& to, Surface* surface, Body& body);

}  // namespace Trivolex
