#pragma once

#include "model/traversal.h"

namespace Trivolex {

/// How far from the line of a side the end of a new edge may lie and still run along that side.
inline double sideReach() { return 16 * gEpsAbs; }

/// Whether p, seen from the corner, lies in the sector that turns counter-clockwise about the normal from b to a. Both
/// bounds count. @throws eNullDirection
bool isInSector(const Point3d& p, const Point3d& corner, const Point3d& a, const Point3d& b, const Vector3d& normal);

/// What becomes of a half-edge that points into no corner of the face at its start.
enum class OffCorner {
    kThrows,           // where the caller has a mend of its own, as for a new edge that doubles an old one
    kTakesSideBeside,  // it goes into the corner that has a side beside it
};

/// The half-edges of one face by their start vertices, so that another can be linked in between the right neighbours.
/// Uses Vertex::index.
class FaceCorners {
public:
    /// Starts over with the loop of this face.
    void reset(const Face* face);
    /// Enters a half-edge that is part of a loop already.
    void add(Edge* edge);
    /// Links in the start of a half-edge whose twin turns round into it, and enters it. Returns false if nothing else
    /// starts at that vertex, so that the turn stays. @throws eEdgeInTwoLoops if it points into no corner of the face
    /// and, where the caller lets it take a side beside it instead, its end lies beside none; or if the corners there
    /// overlap and, where the caller lets it, neither of the two nearest holds it.
    bool insertAtVertex(Edge* edge, OffCorner offCorner = OffCorner::kTakesSideBeside);

    /// The number of half-edges that start at the vertex.
    int countAt(const Vertex* vertex) const;
    /// An entered half-edge that runs from one of the vertices to the other, or null.
    Edge* joining(const Vertex* a, const Vertex* b) const;

private:
    static constexpr int kNone = -1;

    struct Entry {
        Edge* edge;
        const Vertex* vertex;
        int earlier;  // the entry before this one at the same vertex
    };

    int latestAt(const Vertex* vertex) const;
    Edge* cornerWithSideBeside(const Edge* edge, int latest) const;
    static Edge* overlappingCornerFor(const Edge* edge, Edge* out, Edge* in);

    std::vector<Entry> entries_;
};

// Entering a half-edge is most of the work of entering a whole loop, so it is inlined there.
inline void FaceCorners::add(Edge* edge) {
    const Vertex* vertex = edge->vertex();
    entries_.push_back({edge, vertex, latestAt(vertex)});
    vertex->index.setNumber(static_cast<int>(entries_.size()) - 1);
}

/// A vertex's slot counts only if the entry that it names points back, so the slots never need clearing.
inline int FaceCorners::latestAt(const Vertex* vertex) const {
    const int at = vertex->index.number();
    return 0 <= at && at < std::ssize(entries_) && entries_[at].vertex == vertex ? at : kNone;
}

}  // namespace Trivolex
