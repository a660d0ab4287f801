#include "operations/boolean/undo_journal.h"
#include "operations/boolean/marks.h"

#include <trivolex/operations.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace Trivolex {

void deleteLoops(Face* face) {
    const auto deleteOldEdgesFrom = [](Edge* edge) {
        while (!isNew(edge)) delete std::exchange(edge, edge->next());
    };
    if (!firstOf(loopOf(face), isNew))
        for (Edge* edge : deletable(loopOf(face))) delete edge;
    for (Edge* edge : newEdgesOf(face)) deleteOldEdgesFrom(edge->next());
    for (Edge* edge = newestEdgeOf(face); edge;) delete std::exchange(edge, addedBefore(edge));
    face->setEdgeLoop(nullptr);
}

void UndoJournal::record(const std::vector<Face*> (&nearFaces)[2], const Body& a, const Body& b) {
    faces_.clear();
    sides_.clear();
    far_.clear();
    const auto isSetAside = [](const Edge* edge) { return edge->face()->isFlagOn(kFaceSetAside); };
    // Faces with many holes make long loops, and growing the list by halves would copy it many times over.
    std::size_t sideCount = 0;
    for (const int k : {0, 1})
        for (const Face* face : nearFaces[k]) sideCount += countOf(loopOf(face));
    sides_.reserve(sideCount);
    far_.reserve(sideCount);  // each near side records no more than the members of its ring beyond it
    faces_.reserve(nearFaces[0].size() + nearFaces[1].size());
    for (const int k : {0, 1})
        for (Face* face : nearFaces[k]) {
            const int first = static_cast<int>(sides_.size());
            for (Edge* edge : loopOf(face)) {
                sides_.push_back({edge, edge->vertex(), edge->partner(), edge->curve(), edge->flags(), edge->color()});
                // Each set-aside member is recorded once: by the near member that comes before it in the ring.
                for (Edge* member = edge->partner(); member != edge && isSetAside(member); member = member->partner())
                    far_.push_back({member, member->vertex(), member->next(), member->partner(), member->flags()});
            }
            faces_.push_back({face, face->flags(), first, static_cast<int>(sides_.size()) - first});
        }
    oldVertices_[0] = a.vertexList();
    oldVertices_[1] = b.vertexList();
    isOpen_ = true;
}

/// Whether each set-aside member of a recorded ring still starts where it did, and reaches its old successor over
/// second halves of its own face only, each from a new vertex.
bool UndoJournal::farSidesCanBeRestored(std::span<Vertex* const> newVertices) const {
    const auto isNewVertex = [&](Vertex* vertex) {
        return std::ranges::binary_search(newVertices, vertex, std::less<>());
    };
    for (const FarRecord& side : far_) {
        if (side.edge->vertex() != side.vertex) return false;
        const Face* face = side.edge->face();
        std::size_t steps = 0;
        for (const Edge* half = side.edge->next(); half != side.next; half = half->next())
            if (half->face() != face || half == face->edgeLoop() || !isNewVertex(half->vertex()) ||
                ++steps > newVertices.size())
                return false;
    }
    return true;
}

bool UndoJournal::undo(Body* const (&operands)[2], std::vector<Face*> (&nearFaces)[2], BoolOperType type) {
    if (!std::exchange(isOpen_, false)) return false;
    Body &a = *operands[0], &b = *operands[1];

    // Everything new to A stands in front of its old vertices, and B has none.
    std::vector<Vertex*> newVertices;
    bool reachesOld = oldVertices_[0] == nullptr;
    for (Vertex* vertex : verticesOf(a)) {
        if (vertex == oldVertices_[0]) {
            reachesOld = true;
            break;
        }
        newVertices.push_back(vertex);
    }
    if (!reachesOld || b.vertexList() != oldVertices_[1]) return false;
    std::ranges::sort(newVertices, std::less<>());
    if (!farSidesCanBeRestored(newVertices)) return false;

    // All that can fail comes before anything changes.
    std::vector<std::unique_ptr<Edge>> made(sides_.size());
    for (auto& edge : made) edge = std::make_unique<Edge>();
    std::vector<std::pair<const Edge*, Edge*>> madeFor(sides_.size());
    for (std::size_t i = 0; i < sides_.size(); ++i) madeFor[i] = {sides_[i].edge, made[i].get()};
    std::ranges::sort(madeFor, std::less<>(), [](const auto& pair) { return pair.first; });
    // A recorded partner is a near half-edge that is made again, or a set-aside one that stayed.
    const auto now = [&madeFor](Edge* partner) {
        const auto at =
            std::ranges::lower_bound(madeFor, partner, std::less<>(), [](const auto& pair) { return pair.first; });
        return at != madeFor.end() && at->first == partner ? at->second : partner;
    };

    for (const int k : {0, 1})
        for (Face* face : nearFaces[k]) deleteLoops(face);
    for (const FarRecord& side : far_) {
        for (Edge* half = side.edge->next(); half != side.next;) delete std::exchange(half, half->next());
        link(side.edge, side.next);
    }
    for (const FaceRecord& record : faces_) {
        Edge* first = nullptr;
        Edge* previous = nullptr;
        for (int i = record.firstSide; i < record.firstSide + record.sideCount; ++i) {
            const SideRecord& side = sides_[i];
            Edge* const edge = made[i].release();
            edge->setVertex(side.vertex);
            edge->setFace(record.face);
            edge->setPartner(now(side.partner));
            edge->setCurve(side.curve, false);
            edge->setColor(side.color, false);
            edge->setFlags(side.flags);
            if (previous) link(previous, edge);
            if (!first) first = edge;
            previous = edge;
        }
        if (first) link(previous, first);
        record.face->setEdgeLoop(first);
        record.face->setFlags(record.flags);
        record.face->id.clear();
        record.face->modified();
    }
    for (const FarRecord& side : far_) {
        side.edge->setPartner(now(side.partner));
        side.edge->setFlags(side.flags);
        side.edge->face()->modified();
    }
    a.setVertexList(oldVertices_[0]);
    for (Vertex* vertex : newVertices) delete vertex;
    for (Body* operand : operands) operand->modified();

    // As the operation turned them before preparation.
    if (type == kSubtraction || type == kIntersection) a.negate();
    if (type == kIntersection) b.negate();
    for (const int k : {0, 1}) nearFaces[k].clear();
    faces_.clear();
    sides_.clear();
    far_.clear();
    return true;
}

}  // namespace Trivolex
