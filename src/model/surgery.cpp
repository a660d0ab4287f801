// The local operators that change the topology around one edge.
#include "model/surgery.h"

#include <algorithm>

namespace Trivolex {
namespace {

/// Leaves the loop head on the half-edge that followed.
void deleteFromLoop(Edge* edge) {
    // Once the edge is the head, its removal hands the head on to the half-edge after it,
    // whichever edge was the head before.
    edge->face()->setEdgeLoop(edge);
    edge->remove();
    delete edge;
}

}  // namespace

std::vector<Wing> wingsAround(const Edge* edge) {
    const auto intoFace = [](const Edge* member) {
        const Vector3d direction = member->normal();
        throwUnless(!direction.isExactNull(), eNullNormalVector);
        return direction;
    };
    // x points into the edge's own face and y into the solid. On a cube the neighbouring face runs
    // straight along y, so its angle is a quarter turn.
    const Vector3d x = intoFace(edge), y = -edge->plane().normal;
    std::vector<Wing> wings;
    for (Edge* partner : partnersOf(edge)) {
        const Vector3d direction = intoFace(partner);
        const double angle = std::atan2(direction % y, direction % x);
        wings.push_back({partner, angle < 0 ? angle + kTwoPi : angle});
    }
    return wings;
}

void Edge::split(Vertex* vertex) {
    throwUnless(vertex, eVertexPointerIsNull);
    splitRing(this, vertex, [](Edge*, Edge*) {});
}

bool Edge::canMergeWithPrevious(bool sameColor) const {
    // When the partner runs on directly into the previous edge's partner, no further edge leaves
    // the vertex between them, so dropping it affects only these two faces.
    const bool betweenSameFaces =
        prev_ != this && isManifold() && prev_->isManifold() && partner_->next_ == prev_->partner_;
    // The positive dot product rules out an edge that folds back on the previous one, which is
    // parallel too.
    return betweenSameFaces && isApprox() == prev_->isApprox() && isBridge() == prev_->isBridge() &&
           curve_ == prev_->curve_ && partner_->curve_ == prev_->partner_->curve_ && vector() % prev_->vector() > 0 &&
           vector().isParallel(prev_->vector()) && (!sameColor || color_ == prev_->color_);
}

void Edge::merge() {
    const Vertex* const between = vertex_;
    Vertex* const newStart = prev_->vertex_;
    for (Edge* member : ringOf(this)) {
        const bool runsThisWay = member->vertex_ == between;
        // A member that starts at the vertex between absorbs the half-edge before it and takes
        // over its start. One running the other way absorbs the half-edge after it and keeps its
        // own start.
        deleteFromLoop(runsThisWay ? member->prev_ : member->next_);
        if (runsThisWay) member->vertex_ = newStart;
    }
}

void Edge::collapse() {
    vertex_->modified();
    std::vector<Edge*> fromEnd;
    next_->getAllEdgesStartingFromVertex(fromEnd);
    for (Edge* edge : fromEnd) edge->vertex_ = vertex_;
    // The ring is copied first, because walking it would read the partner link of a half-edge
    // already deleted.
    for (Edge* member : snapshot(ringOf(this))) deleteFromLoop(member);
}

void Edge::mergeLoopsSharingEdge() {
    if (!isManifold() || partner_->face_ == face_) return;
    Face* const absorbed = partner_->face_;
    assignLoop(partner_, face_);
    link(prev_, partner_->next_);
    link(partner_->prev_, next_);

    // The head must not stay on a half-edge that is about to be deleted. The absorbed face
    // remains, without a loop.
    if (face_->edgeLoop() == this) face_->setEdgeLoop(prev_);
    face_->setFlagOff(kFaceConvex);
    face_->modified();
    absorbed->setEdgeLoop(nullptr);
    absorbed->modified();
    delete partner_;
    delete this;
}

void Edge::mergeLoopsAddBridgeEdge(Edge* other) {
    assignLoop(other, face_);
    Edge* const outward = new Edge(vertex_, nullptr, prev_, nullptr, nullptr);
    // Made before `outward` is linked to `other`, which overwrites other->prev_. The loop then
    // runs outward, round the other loop, back, and on to this edge.
    Edge* const back = new Edge(other->vertex_, nullptr, other->prev_, outward, nullptr);
    link(outward, other);
    link(back, this);
    outward->face_ = back->face_ = face_;
    outward->setBridgeFlag(kOn);
    face_->setFlagOff(kFaceConvex);
}

std::vector<Wing> alternatingWingsAround(const Edge* edge) {
    std::vector<Wing> wings = wingsAround(edge);
    wings.insert(wings.begin(), {const_cast<Edge*>(edge), 0});
    throwUnless(wings.size() % 2 == 0, eNonManifoldEdgesMustHaveEvenNumberOfPartners);

    // A selection sort: how it leaves faces of equal angle decides whether the ring alternates.
    for (auto place = wings.begin() + 1; place != wings.end(); ++place)
        std::iter_swap(place, std::ranges::min_element(place, wings.end(), {}, &Wing::angle));

    // Neighbours must start at opposite ends of the edge, and the last and the first count as
    // neighbours too.
    for (std::size_t i = 0; i < wings.size(); ++i)
        throwUnless(wings[i].edge->vertex() != wings[(i + 1) % wings.size()].edge->vertex(),
                    ePartnerEdgesOfNonManifoldEdgeCannotBeOrdered);
    return wings;
}

void Edge::orderPartnerEdgesAroundEulerEdge() {
    if (partner_->partner_ == this) return;
    // Everything that can throw happens here, before any partner link changes, so a failure leaves
    // the ring as it was.
    const std::vector<Wing> wings = alternatingWingsAround(this);
    for (std::size_t i = 0; i < wings.size(); ++i) wings[i].edge->partner_ = wings[(i + 1) % wings.size()].edge;
}

void fanIfWarped(Face* face, Body* body) {
    const int count = face->edgeCount();
    if (count < 4 || face->isPlanar()) return;
    Edge* first = face->edgeLoop();
    // Each cut takes one corner off what remains: five corners need two cuts and give three
    // triangles.
    for (int corners = count; corners > 3; --corners)
        first = first->face()->split(first, first->next()->next(), body)->edgeLoop();
}

}  // namespace Trivolex
