// The local operators that the model shares with the algorithms built on it.
#pragma once

#include "geometry/planar.h"
#include "model/traversal.h"

#include <functional>

namespace Trivolex {

/// Splits every member of the edge's ring at the vertex, and calls onSplit(firstHalf, secondHalf) for each.
void splitRing(Edge* edge, Vertex* vertex, auto onSplit) {
    Edge* previous = nullptr;
    Edge* member = edge;
    do {
        Edge* const following = member->partner();
        member->setPartner(member);
        auto* second = new Edge(vertex, nullptr, member, nullptr, nullptr);
        second->setFace(member->face());
        second->setFlags(member->flags());
        second->setColor(member->color(), false);
        if (previous) {
            const bool sameWay = previous->vertex() == member->vertex();
            previous->addPartner(sameWay ? member : second);
            previous->next()->addPartner(sameWay ? second : member);
        }
        onSplit(member, second);
        previous = member;
        member = following;
    } while (member != edge);
}

/// Which edge a face's loop starts at once a LoopBuilder has made it: the first, or the latest made, as when a face is
/// handed its half-edges one at a time.
enum class LoopHead { kFirst, kLatest };
enum class LoopDirection { kForward, kBackward };

/// Makes one loop edge by edge, each after the one before it or, running backward, in front of that. Without a face
/// the edges still close into a loop.
class LoopBuilder {
public:
    LoopBuilder(Face* face, LoopHead head, LoopDirection direction = LoopDirection::kForward)
        : face_(face), head_(head), direction_(direction) {}

    /// The half-edge from `start`, in the partner ring of `partner` if that is given.
    Edge* add(Vertex* start, Edge* partner = nullptr, Curve* curve = nullptr) {
        Edge* const predecessor = last_ && direction_ == LoopDirection::kBackward ? last_->prev() : last_;
        last_ = new Edge(start, face_, predecessor, partner, curve);
        if (!last_->next()) link(last_, last_);
        if (!first_) first_ = last_;
        if (face_ && head_ == LoopHead::kFirst) face_->setEdgeLoop(first_);
        return last_;
    }
    Edge* first() const { return first_; }
    Edge* last() const { return last_; }

private:
    Face* face_;
    LoopHead head_;
    LoopDirection direction_;
    Edge *first_ = nullptr, *last_ = nullptr;
};

/// A partner of an edge, and the angle through which the edge's face must swing into the solid to reach its face.
struct Wing {
    Edge* edge;
    double angle;
};

/// In the order of the ring. @throws eNullNormalVector
std::vector<Wing> wingsAround(const Edge* edge);
/// The same, with the planes of the faces that `planeOf` gives.
std::vector<Wing> wingsAround(const Edge* edge, const std::function<Plane(const Face*)>& planeOf);

/// The members of a ring of more than two, the edge first, in the order about it in which each is partnered with the
/// next: Edge::orderPartnerEdgesAroundEulerEdge without the relinking.
/// @throws eNullNormalVector, eNonManifoldEdgesMustHaveEvenNumberOfPartners,
/// ePartnerEdgesOfNonManifoldEdgeCannotBeOrdered
std::vector<Wing> alternatingWingsAround(const Edge* edge);
std::vector<Wing> alternatingWingsAround(const Edge* edge, const std::function<Plane(const Face*)>& planeOf);

/// The face's plane and area, as Face::area measures them, leaving the cached plane as it was.
LoopMeasure::Result measureLoop(const Face* face);

/// The sides of one face in the order of its loop, each with its box in the face's plane and whether it has changed,
/// and room for the search of anyChangedSideConflicts; kept from one face to the next.
struct SideScratch {
    struct Side {
        const Edge* edge;
        const Vertex* start;  // the end is the start of the next
        Interval2d box;
        bool hasChanged;
    };
    PlaneProjection flat{Vector3d::kZDir};
    std::vector<Side> loop;
    std::vector<int> changed;  // positions in the loop
    std::vector<Interval2d> reaches;
    std::vector<int> near;
    std::vector<int> cellStarts, cellFilled, cellReaches, wideReaches;

    /// Begins a face that lies in the plane.
    void restart(const Plane& plane) {
        flat = PlaneProjection(plane.normal);
        loop.clear();
        changed.clear();
    }
    /// Takes the next side of the loop, from its start, with its box in space.
    void take(const Edge* side, const Vertex* start, const Interval3d& box, bool hasChanged) {
        if (hasChanged) changed.push_back(static_cast<int>(loop.size()));
        loop.push_back(
            {side, start, {box.lo.toPoint2d(flat.i, flat.j), box.hi.toPoint2d(flat.i, flat.j), 0}, hasChanged});
    }
};

/// Whether one of the changed sides crosses or touches another side of the face, or passes one of its corners in
/// conflict, as Face::isSelfIntersecting judges them in the face's plane. A face that was sound crosses itself, if at
/// all, there.
bool anyChangedSideConflicts(SideScratch& scratch);

/// Cuts a face that is not planar into a fan of triangles about the start of its loop head.
void fanIfWarped(Face* face, Body* body);

/// Whether closing the fold of the half-edge and the next one leaves sound faces: both are manifold, the faces across
/// them differ from each other and from this one, and at least three faces stay at the corner where the loop turns.
/// Two would close on each other there, with nothing between.
inline bool canCloseFold(const Edge* out) {
    const Edge* back = out->next();
    const Face *face = out->face(), *across = faceAcross(out), *other = faceAcross(back);
    if (!out->isManifold() || !back->isManifold() || across == face || other == face || across == other) return false;
    std::vector<Edge*> atCorner;
    back->getAllEdgesStartingFromVertex(atCorner);
    return atCorner.size() > 3;
}

/// Takes out the half-edge and the next one, which runs back along it, and makes the half-edges across the two
/// partners, so that the faces there become neighbours. Both must be manifold.
inline void closeFold(Edge* out) {
    Edge* const back = out->next();
    Edge *const across = out->partner(), *const other = back->partner();
    for (Edge* edge : {out, back}) {
        edge->remove();
        delete edge;
    }
    across->addPartner(other);
    if (across->isApprox() != other->isApprox()) {
        across->setApproxFlag(kOff);
        other->setApproxFlag(kOff);
    }
}

/// Gives every half-edge of the loop to the face.
inline void assignLoop(Edge* first, Face* face) {
    for (Edge* edge : loopFrom(first)) edge->setFace(face);
}

/// Makes an ordinary solid of a body whose faces look inward, whether or not it counts as negated.
inline void turnOutward(Body& body) { body.negate().setFlagOff(kBodyNegated); }

/// The same where only the sign of the volume tells which way they look.
inline void ensureOutward(Body& body) {
    if (body.volume() < 0) turnOutward(body);
}

/// Gives the edge the flags that it has between two faces of one smooth surface.
inline void markSmooth(Edge* edge) {
    if (edge->plane().isEqual(edge->partner()->plane())) edge->setBridgeFlag(kOn);
    edge->setApproxFlag(kOn);
}

}  // namespace Trivolex
