// Ranges over the model's linked lists, loops and rings:
//
//     for (Face* face : facesOf(body))
//         for (Edge* edge : loopOf(face)) ...
//
// They follow a link only after the body of the loop has run, so they see what it inserts behind the current element.
// To delete or relink the current element use deletable(range); for anything more drastic, snapshot(range).
#pragma once

#include <trivolex/topology.h>

#include <iterator>
#include <vector>

namespace Trivolex {

/// The range that a cursor walks. A cursor has `current`, which is null at the end, and `advance()`.
template <class Cursor>
class Walk {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = decltype(Cursor::current);
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;

        Iterator() = default;
        explicit Iterator(Cursor cursor) : cursor_(cursor) {}

        value_type operator*() const { return cursor_.current; }
        Iterator& operator++() {
            cursor_.advance();
            return *this;
        }
        Iterator operator++(int) {
            const Iterator before = *this;
            cursor_.advance();
            return before;
        }
        bool operator==(const Iterator& other) const { return cursor_.current == other.cursor_.current; }

    private:
        Cursor cursor_{};
    };

    explicit Walk(Cursor start) : start_(start) {}

    Iterator begin() const { return Iterator(start_); }
    Iterator end() const { return {}; }
    const Cursor& start() const { return start_; }

private:
    Cursor start_;
};

namespace cursors {

template <class Node>
struct List {
    Node* current = nullptr;
    void advance() { current = current->next(); }
};

template <Edge* (Edge::*step)() const>
struct Cycle {
    Edge* current = nullptr;
    const Edge* stop = nullptr;
    void advance() {
        current = (current->*step)();
        if (current == stop) current = nullptr;
    }
};
using Loop = Cycle<&Edge::next>;
using BackwardLoop = Cycle<&Edge::prev>;
using Ring = Cycle<&Edge::partner>;

struct ScratchChain {
    Edge* current = nullptr;
    void advance() { current = current->scratch.as<Edge>(); }
};

struct AllLoops {
    Edge* current = nullptr;
    const Face* face = nullptr;
    void enter(const Face* first) {
        for (face = first; face && !face->edgeLoop();) face = face->next();
        current = face ? face->edgeLoop() : nullptr;
    }
    void advance() {
        current = current->next();
        if (current == face->edgeLoop()) enter(face->next());
    }
};

/// Reads each link before its element is handed out, and stops after `last` or at the end of a list.
template <class Node>
struct ReadAhead {
    Node* current = nullptr;
    Node* following = nullptr;
    const Node* last = nullptr;
    void advance() {
        current = following;
        following = current && current != last ? current->next() : nullptr;
    }
    static ReadAhead over(Node* first, const Node* last) {
        ReadAhead cursor{nullptr, first, last};
        cursor.advance();
        return cursor;
    }
};

}  // namespace cursors

// ---- Lists

template <class Node>
auto listFrom(Node* head) {
    return Walk(cursors::List<Node>{head});
}
inline auto facesOf(const Body& body) { return listFrom(body.faceList()); }
inline auto verticesOf(const Body& body) { return listFrom(body.vertexList()); }
inline auto surfacesOf(const Body& body) { return listFrom(body.surfaceList()); }
inline auto curvesOf(const Body& body) { return listFrom(body.curveList()); }
inline auto recordsOf(const Vertex* vertex) { return listFrom(vertex->vertexSurfaceDataList()); }

// ---- Loops and rings. As with the links themselves, the constness of one edge does not reach the others.

inline auto loopFrom(const Edge* first) { return Walk(cursors::Loop{const_cast<Edge*>(first), first}); }
inline auto loopBackwardFrom(const Edge* first) { return Walk(cursors::BackwardLoop{const_cast<Edge*>(first), first}); }
/// Empty for a face without a loop.
inline auto loopOf(const Face* face) { return loopFrom(face->edgeLoop()); }
/// Every half-edge of the body, face by face.
inline auto edgesOf(const Body& body) {
    cursors::AllLoops cursor;
    cursor.enter(body.faceList());
    return Walk(cursor);
}
/// The edge itself, then its partners.
inline auto ringOf(const Edge* edge) { return Walk(cursors::Ring{const_cast<Edge*>(edge), edge}); }
/// The ring without the edge itself.
inline auto partnersOf(const Edge* edge) {
    return Walk(cursors::Ring{edge->partner() == edge ? nullptr : edge->partner(), edge});
}

/// Half-edges that an algorithm has chained through their scratch slots.
inline auto scratchChainFrom(Edge* first) { return Walk(cursors::ScratchChain{first}); }

// ---- Adaptors

template <class Node>
auto deletable(Walk<cursors::List<Node>> list) {
    return Walk(cursors::ReadAhead<Node>::over(list.start().current, nullptr));
}
inline auto deletable(Walk<cursors::Loop> loop) {
    Edge* head = loop.start().current;
    return Walk(cursors::ReadAhead<Edge>::over(head, head ? head->prev() : nullptr));
}

template <class Cursor>
auto snapshot(Walk<Cursor> range) {
    std::vector<decltype(Cursor::current)> elements;
    for (auto* element : range) elements.push_back(element);
    return elements;
}
template <class Cursor>
int countOf(Walk<Cursor> range) {
    return static_cast<int>(std::distance(range.begin(), range.end()));
}
/// The first element that is accepted, or null.
template <class Cursor>
auto firstOf(Walk<Cursor> range, auto accept) -> decltype(Cursor::current) {
    for (auto* element : range)
        if (accept(element)) return element;
    return nullptr;
}

/// Visits the elements of two independent ranges alternately, each in its own order, until both are done. A walk of
/// a linked list waits on memory for every link; two walks in step wait for two links at a time. Each link is read
/// before its element is visited, so the visits must not relink what they are given.
template <class CursorA, class CursorB>
void walkInStep(Walk<CursorA> a, auto visitA, Walk<CursorB> b, auto visitB) {
    auto nextA = a.begin();
    auto nextB = b.begin();
    while (nextA != a.end() || nextB != b.end()) {
        if (nextA != a.end()) visitA(*nextA++);
        if (nextB != b.end()) visitB(*nextB++);
    }
}

// ---- Single half-edges

inline Vertex* endOf(const Edge* edge) { return edge->next()->vertex(); }
inline const Point3d& endPointOf(const Edge* edge) { return endOf(edge)->point(); }
/// The point this fraction of the way along the edge.
inline Point3d pointAlong(const Edge* edge, double fraction) { return edge->point() + edge->vector() * fraction; }
/// Whether the loop of the face passes the vertex.
inline bool isCornerOf(const Face* face, const Vertex* vertex) {
    return firstOf(loopOf(face), [vertex](const Edge* edge) { return edge->vertex() == vertex; }) != nullptr;
}
/// The face on the other side of a manifold edge.
inline Face* faceAcross(const Edge* edge) { return edge->partner()->face(); }
inline bool isFree(const Edge* edge) { return edge->partner() == edge; }
/// Whether the edge joins a hole to the boundary of its own face, whatever its flags say.
inline bool isHoleBridge(const Edge* edge) { return edge->isManifold() && faceAcross(edge) == edge->face(); }
/// Makes `second` follow `first` in their loop.
inline void link(Edge* first, Edge* second) {
    first->setNext(second);
    second->setPrev(first);
}

inline std::vector<Point3d> cornersOf(const Face* face) {
    std::vector<Point3d> corners;
    for (const Edge* edge : loopOf(face)) corners.push_back(edge->point());
    return corners;
}

// ---- Regions

/// The faces that can be reached from the seed, breadth first. `crosses(edge, partner)` tells whether the region
/// continues from the edge's face into the partner's. Faces that carry the mark are not entered; the region gets it.
std::vector<Face*> growRegion(Face* seed, Flags mark, auto crosses) {
    std::vector<Face*> region{seed};
    seed->setFlagOn(mark);
    for (std::size_t i = 0; i < region.size(); ++i)
        for (Edge* edge : loopOf(region[i]))
            for (Edge* partner : partnersOf(edge))
                if (partner->face()->isFlagOff(mark) && crosses(edge, partner)) {
                    partner->face()->setFlagOn(mark);
                    region.push_back(partner->face());
                }
    return region;
}

}  // namespace Trivolex
