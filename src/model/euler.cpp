// Building edges, loops and the faces on them.
#include <memory>
#include <unordered_map>

#include "geometry/planar.h"
#include "geometry/valid_numbers.h"
#include "model/surgery.h"

namespace Trivolex {
namespace {

/// The face's half-edge from one vertex to the other, made if need be; null without a face or if its loop passes
/// neither.
Edge* makeHalfEdge(Face* face, Vertex* from, Vertex* to) {
    if (!face) return nullptr;
    if (!face->edgeLoop()) {
        LoopBuilder loop(face, LoopHead::kLatest);
        // The half-edge from `to` closes the loop, so a face without one gets a loop of two
        // half-edges, there and back.
        Edge* const made = loop.add(from);
        loop.add(to);
        return made;
    }
    Edge* known = firstOf(loopFrom(face->edgeLoop()->next()),
                          [&](const Edge* edge) { return edge->vertex() == from || edge->vertex() == to; });
    if (!known) return nullptr;
    if (known->vertex() == from && endOf(known) == to) return known;
    if (known->vertex() == to && known->prev()->vertex() == from) return known->prev();
    // Either way the known half-edge now starts at `to`, with the new one just before it. In a
    // loop a b c, joining a to d turns a->b into d->b behind a new a->d, giving a d b c. Joining d
    // to a gives d a b c, and c->a has become c->d.
    known->setVertex(to);
    return new Edge(from, face, known->prev(), nullptr, nullptr);
}

// Partners the two half-edges with which a single loop runs along one line in both directions. A
// half-edge that arrives at a vertex is found as the predecessor of one that leaves it. In the
// loop 0 1 2 3 0 4 5 6 4, the side 0->4 finds the earlier 0->1, whose predecessor is 4->0.
void partnerBridges(const Edge* first) {
    std::unordered_multimap<const Vertex*, Edge*> earlierFrom;
    for (Edge* edge : loopFrom(first)) {
        const auto [begin, end] = earlierFrom.equal_range(edge->vertex());
        for (auto entry = edge->isBridge() ? end : begin; entry != end; ++entry) {
            Edge* const incoming = entry->second->prev();
            if (incoming->vertex() != endOf(edge)) continue;
            edge->addPartner(incoming);
            edge->setBridgeFlag(kOn);
        }
        // Entered after its own lookup, so that a side is not matched with its own predecessor.
        earlierFrom.emplace(edge->vertex(), edge);
    }
}

std::vector<Vertex*> makeVertices(const Point3d* points, int count, Body* body) {
    throwUnless(points || count <= 0, ePointerIsNull);
    // Tested before the first vertex is made, so that a bad point leaves no vertices behind.
    throwUnless(hasValidNumbers(std::span(points, std::max(count, 0))), eBadInput);
    std::vector<Vertex*> vertices(std::max(count, 0));
    for (int i = 0; i < count; ++i) vertices[i] = new Vertex(points[i], body);
    return vertices;
}

}  // namespace

Edge* me(Face* left, Face* right, Vertex* a, Vertex* b) {
    throwUnless(a && b, ePointerIsNull);
    Edge* const forth = makeHalfEdge(left, a, b);
    // If both faces are one face that was empty, the first call has made both halves already and
    // this one just finds b->a.
    Edge* const back = makeHalfEdge(right, b, a);
    if (forth) forth->addPartner(back);
    return forth;
}

Edge* makeEdgeLoop(Vertex* const* vertices, Curve* const* curves, Edge* const* partners, int count, int mode,
                   Face* face, Face* backFace) {
    throwUnless(count <= 0 || (vertices && std::all_of(vertices, vertices + count, std::identity())), ePointerIsNull);
    const LoopDirection direction = mode == kLoopReversed ? LoopDirection::kBackward : LoopDirection::kForward;
    LoopBuilder front(face, LoopHead::kFirst, direction);
    for (int i = 0; i < count; ++i)
        front.add(vertices[i], partners ? partners[i] : nullptr, curves ? curves[i] : nullptr);

    if (mode == kLoopTwoSided) {
        LoopBuilder back(backFace, LoopHead::kFirst, LoopDirection::kBackward);
        // Each back side starts where its front side ends, and the loop grows backward. For a
        // front of 0->1, 1->2, 2->0 the back sides are 1->0, 2->1, 0->2, each partnered with its
        // front side.
        for (Edge* edge : loopFrom(front.first())) back.add(endOf(edge), edge, edge->curve());
    }
    if (count >= 5) partnerBridges(front.first());
    return front.first();
}

Edge* makeEdgeLoop(const Circle3d& circle, int mode, int approx, Face* face, Face* backFace, Body* body) {
    throwUnless(circle.isValid() && hasValidNumbers(circle), eCircleIsNotValid);
    throwUnless(approx >= 4, eApproximationMustBeAtLeastFour);
    throwUnlessCountable(approx);
    // The curve is made once, and all the sides share it.
    const std::vector<Curve*> curves(approx, new CircleCurve(circle, approx, body));

    const Transf3d frame(circle.axis);
    std::vector<Vertex*> vertices;
    for (const Point3d& local : orbitOf({circle.radius, 0, 0}, kTwoPi / approx, approx))
        vertices.push_back(new Vertex(frame * local, body));
    return makeEdgeLoop(vertices.data(), curves.data(), nullptr, approx, mode, face, backFace);
}

Face::Face(Vertex* const* vertices, Curve* const* curves, Edge* const* partners, int count, int mode, bool split,
           Body* body, Edge** edges) {
    Face* const back = mode == kLoopTwoSided ? new Face(body) : nullptr;
    if (body) body->addFace(this);
    try {
        Edge* side = makeEdgeLoop(vertices, curves, partners, count, mode, this, back);
        for (int i = 0; edges && i < count; ++i) {
            edges[i] = side;
            // Follows the caller's order of vertices, which in a reversed loop runs against
            // next().
            side = mode == kLoopReversed ? side->prev() : side->next();
        }
        if (split) fanIfWarped(this, body);
    } catch (...) {  // out of memory: this face is about to be freed
        deleteAllEdges();
        // The destructor does not run when a constructor throws, so the body would keep a dangling
        // pointer.
        if (body) body->removeFace(this);
        throw;
    }
}

Face::Face(const Point3d* points, int count, int mode, bool split, Body* body, Edge** edges)
    : Face(makeVertices(points, count, body).data(), nullptr, nullptr, count, mode, split, body, edges) {}

Face::Face(const Circle3d& circle, int mode, int approx, Body* body) {
    auto back = mode == kLoopTwoSided ? std::make_unique<Face>() : nullptr;
    try {
        makeEdgeLoop(circle, mode, approx, this, back.get(), body);
    } catch (...) {  // out of memory: neither face is in the body yet, so their edges are ours to free
        deleteAllEdges();
        if (back) back->deleteAllEdges();
        throw;
    }
    Face* const backFace = back.release();  // without a body it stays reachable over the partners
    if (!body) return;
    body->addFace(backFace);
    body->addFace(this);
}

void Face::lift(const Transf3d& transform, bool split, Body* body) {
    throwUnless(transform.isValid(), eBadTransform);
    const std::vector<Edge*> rim = snapshot(loopOf(this));
    std::vector<Vertex*> left;
    // All corners are replaced before a wall is built, because endOf() reads the start of the
    // following side. The old vertices stay with the neighbours and become the feet of the walls.
    for (Edge* side : rim) {
        left.push_back(side->vertex());
        side->vertex()->modified();
        side->setVertex(new Vertex(transform * side->point(), body));
    }

    Edge *firstRung = nullptr, *lastRung = nullptr;
    for (std::size_t i = 0; i < rim.size(); ++i) {
        // Read before removePartner() cuts the link, since the foot of the wall takes over this
        // neighbour.
        Edge* const neighbour = isFree(rim[i]) ? nullptr : rim[i]->partner();
        rim[i]->removePartner();
        // The wall runs along the lifted side backward, down at its start, along the old side and
        // up at its end. Its second side meets the rung that the previous wall left open; its
        // fourth waits for the next wall.
        Vertex* const corners[] = {endOf(rim[i]), rim[i]->vertex(), left[i], left[(i + 1) % rim.size()]};
        Edge* const partners[] = {rim[i], lastRung, neighbour, nullptr};
        Edge* sides[4];
        new Face(corners, nullptr, partners, 4, kLoopForward, split, body, sides);
        if (i == 0) firstRung = sides[1];
        lastRung = sides[3];
    }
    // Closes the ring of walls: the last rung going up meets the first going down. A face without
    // sides has neither.
    if (lastRung) lastRung->addPartner(firstRung);
    modified();
    if (body) body->modified();
}

}  // namespace Trivolex
